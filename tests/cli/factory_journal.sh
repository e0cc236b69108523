#!/usr/bin/env bash
# The factory journal on a real PostgreSQL server (KT90_TEST_POSTGRES, its folder in
# KT90_TEST_POSTGRES_DIR, from scripts/pg-server.sh): two stations at once, the server
# stopped in the middle of a gang download and restarted, serials reserved ahead and a
# rolling-code download refused without them, a server that never answers, a
# wrong password. Skipped without a server.
#   factory_journal.sh KT90CTL DATADIR PG_SERVER_SCRIPT
set -u
ctl=$1
data=$2
pgserver=$3
[ -n "${KT90_TEST_POSTGRES:-}" ] || { echo "skip: no test server (KT90_TEST_POSTGRES)"; exit 0; }
. "$(dirname "$0")/common.sh"
unset KT90_JOURNAL KT90_STATION
export PGOPTIONS="-c client_min_messages=warning"
cp "$data/samples/blink_vk1620.vk" "$work/" || exit 1
sample="$work/blink_vk1620.vk"
# A database of this run alone: a schema first in the search path.
schema="factory_$$"
psql -q "$KT90_TEST_POSTGRES" -c "CREATE SCHEMA $schema" || exit 1
uri="$KT90_TEST_POSTGRES?options=-csearch_path%3D$schema"
sql() { psql -qAt "$uri" -c "$1"; }
# A station: its own data folder (and so its own outbox), its name.
station() {  # NAME ARGS...
  local name=$1
  shift
  XDG_DATA_HOME="$work/home-$name" "$ctl" --data-dir "$data" --journal "$uri" --station "$name" "$@"
}

# Two stations downloading at once: every record arrives, once.
for s in st1 st2; do
  ( for i in $(seq 6); do station $s download "$sample" --sim "$work/$s.state" >/dev/null 2>>"$work/err-$s" \
      || echo "$s download $i failed" >>"$work/errors"; done ) &
done
wait
[ -e "$work/errors" ] && fail "$(cat "$work/errors" "$work"/err-st*)"
[ "$(sql "SELECT count(*) FROM record")" = 12 ] || fail "two stations: $(sql "SELECT host, count(*) FROM record GROUP BY host")"
[ "$(sql "SELECT count(*) FROM record WHERE host = 'st1'")" = 6 ] || fail "station st1's records"
[ "$(station st1 journal --pending --json)" = '{"ok":true,"pending":0}' ] || fail "nothing should wait"
station st2 journal --json | python3 -c 'import json,sys; d=json.load(sys.stdin); assert len(d["records"])==12, d' \
  || fail "reading the factory's records"

# The server stopped in the middle of a gang download: downloads pass, records wait, and
# after the restart --sync forwards each once.
gang=(--sim "$work/g1.state" --sim "$work/g2.state" --sim "$work/g3.state")
station st1 download "$sample" "${gang[@]}" >/dev/null 2>"$work/up.err" || fail "gang before the stop"
# A server slower than the 2 s budget leaves a record waiting (said on stderr); it counts.
before=$(station st1 journal --pending --json | sed 's/.*"pending":\([0-9]*\).*/\1/')
[ "$before" = 0 ] || echo "note: $before records waited before the stop: $(cat "$work/up.err")"
"$pgserver" stop "$KT90_TEST_POSTGRES_DIR"
station st1 download "$sample" "${gang[@]}" >/dev/null 2>"$work/down.err" || fail "gang while the server is down"
station st1 download "$sample" "${gang[@]}" >/dev/null 2>>"$work/down.err" || fail "second gang while down"
pending=$(station st1 journal --pending --json)
[ "$pending" = "{\"ok\":true,\"pending\":$((before + 6))}" ] || fail "waiting records: $pending"
station st1 journal --sync >/dev/null 2>&1 && fail "--sync passed without a server"
"$pgserver" restart "$KT90_TEST_POSTGRES_DIR"
station st1 journal --sync --json >"$work/sync" || fail "--sync after the restart: $(cat "$work/sync")"
grep -q "\"forwarded\":$((before + 6))," "$work/sync" || fail "forwarded: $(cat "$work/sync")"
station st1 journal --sync >/dev/null || fail "a second --sync"
[ "$(sql "SELECT count(*) FROM record WHERE host = 'st1'")" = 15 ] || fail "after the restart: $(sql "SELECT count(*) FROM record WHERE host = 'st1'") records of st1, 15 expected"
[ "$(sql "SELECT count(DISTINCT (origin, station_record)) FROM record")" = "$(sql "SELECT count(*) FROM record")" ] \
  || fail "a record arrived twice"

# The rolling code: eight stations reserving blocks of one series at once get disjoint
# blocks; with the server down a download is refused unless serials were reserved ahead.
"$ctl" --data-dir "$data" --journal off convert "$sample" "$work/rolling.vk" --rolling-code 1000:1:100,101 >/dev/null \
  || fail "making a rolling-code file"
for i in $(seq 8); do station r$i serials --reserve 5 "$work/rolling.vk" --json >"$work/reserve$i" & done
wait
for i in $(seq 8); do grep -q '"stock":5' "$work/reserve$i" || fail "reserve r$i: $(cat "$work/reserve$i")"; done
[ "$(sql "SELECT count(*) FROM serial_block a JOIN serial_block b ON a.series = b.series AND a.id < b.id
          AND a.first <= b.last AND b.first <= a.last")" = 0 ] || fail "overlapping blocks: $(sql "SELECT host, first, last FROM serial_block")"
station st1 serials --json | python3 -c '
import json, sys
blocks = sorted((b["first"], b["last"]) for s in json.load(sys.stdin)["series"] for b in s["blocks"])
assert len(blocks) == 8, blocks
assert all(a[1] < b[0] for a, b in zip(blocks, blocks[1:])), blocks' || fail "serials --json: the blocks overlap"
for bad in "0 $work/rolling.vk" "x $work/rolling.vk"; do
  station r1 serials --reserve $bad >/dev/null 2>&1; [ $? = 2 ] || fail "--reserve $bad: not a usage error"
done
station r1 serials --reserve 5 "$sample" >/dev/null 2>&1 && fail "--reserve with the rolling code off passed"
"$pgserver" stop "$KT90_TEST_POSTGRES_DIR"
station r9 download "$work/rolling.vk" --serials 2 --sim "$work/r9.state" >"$work/r9.out" 2>&1 \
  && fail "a rolling-code download without a server or stock passed"
grep -q "cannot be reached" "$work/r9.out" || fail "no clear refusal: $(cat "$work/r9.out")"
station r1 download "$work/rolling.vk" --serials 2 --sim "$work/r1.state" >"$work/r1.out" 2>&1 \
  || fail "a download from the station's stock: $(cat "$work/r1.out")"
station r1 serials --reserve 5 "$work/rolling.vk" >/dev/null 2>&1 && fail "--reserve passed without a server"
"$pgserver" restart "$KT90_TEST_POSTGRES_DIR"
station r1 journal --sync >/dev/null || fail "--sync of the stock's download"
[ "$(sql "SELECT count(*) FROM record WHERE host = 'r1' AND operation = 'download'")" = 1 ] \
  || fail "the download from stock was not recorded: $(sql "SELECT host, operation FROM record ORDER BY id DESC LIMIT 3")"

# A port where something accepts and never answers: at most 2 s more, the record kept.
python3 - >"$work/silent.port" <<'PY' &
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(16)
print(s.getsockname()[1], flush=True)
held = []
while True:
    c, _ = s.accept()
    held.append(c)
PY
silentpid=$!
for _ in $(seq 50); do [ -s "$work/silent.port" ] && break; sleep 0.1; done
silent="postgresql://kt90:never-shown@127.0.0.1:$(cat "$work/silent.port")/kt90"
elapsed() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>>"$work/silent.err"; t1=$(date +%s%N); echo $(((t1 - t0) / 1000000)); }
base=$(elapsed env XDG_DATA_HOME="$work/home-silent" "$ctl" --data-dir "$data" --journal off download "$sample" "${gang[@]}")
slow=$(elapsed env XDG_DATA_HOME="$work/home-silent" "$ctl" --data-dir "$data" --journal "$silent" download "$sample" "${gang[@]}")
echo "silent server: $slow ms against $base ms without a journal"
[ $((slow - base)) -le 2000 ] || fail "a silent server cost $((slow - base)) ms (base $base ms)"
pending=$(XDG_DATA_HOME="$work/home-silent" "$ctl" --journal "$silent" journal --pending --json)
[ "$pending" = '{"ok":true,"pending":3}' ] || fail "silent server, waiting: $pending"
kill "$silentpid"

# A wrong password: a clear message, the operation goes on, the record waits.
wrong=${uri/:kt90-test@/:not-the-password@}
XDG_DATA_HOME="$work/home-pw" "$ctl" --data-dir "$data" --journal "$wrong" download "$sample" --sim "$work/pw.state" \
  >"$work/pw.out" 2>"$work/pw.err" || fail "download with a wrong journal password: $(cat "$work/pw.err")"
grep -q "password authentication failed" "$work/pw.out" "$work/pw.err" || fail "no clear message: $(cat "$work/pw.out" "$work/pw.err")"
cat "$work"/*.err "$work"/*.out "$work/sync" | grep -q -e never-shown -e not-the-password -e kt90-test && fail "a password was shown"

[ "$failures" -eq 0 ] && echo "all factory journal checks passed"
psql -q "$KT90_TEST_POSTGRES" -c "DROP SCHEMA $schema CASCADE"
exit "$failures"
