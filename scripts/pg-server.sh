#!/usr/bin/env bash
# A throwaway PostgreSQL server for the factory journal's tests and benchmark.
#   pg-server.sh start DIR   makes a cluster in DIR, starts it on a free local port and
#                            prints the journal URI (user kt90, password kt90-test, db kt90)
#   pg-server.sh stop DIR    stops it (the folder stays for the caller to remove)
#   pg-server.sh restart DIR starts a stopped cluster again on its port
# The server runs as an unprivileged user: as root, the postgres account made by the package.
set -euo pipefail
action=${1:?start, stop or restart}
dir=${2:?the folder of the server}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq postgresql >/dev/null
  bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1)
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start_server() {
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-p $(cat "$dir/port") -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null
}

case "$action" in
  start)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust --no-sync >/dev/null
    # Local socket for the setup below; TCP only with a password, as a factory would run it.
    printf 'local all all trust\nhost all all 127.0.0.1/32 scram-sha-256\n' | as_owner tee "$dir/data/pg_hba.conf" >/dev/null
    free_port >"$dir/port"
    start_server
    as_owner "$bin/psql" -q -h "$dir" -p "$(cat "$dir/port")" -U postgres -d postgres \
      -c "CREATE ROLE kt90 LOGIN PASSWORD 'kt90-test'" -c "CREATE DATABASE kt90 OWNER kt90" >/dev/null
    echo "postgresql://kt90:kt90-test@127.0.0.1:$(cat "$dir/port")/kt90"
    ;;
  restart)
    start_server
    ;;
  stop)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
    ;;
  *)
    echo "usage: $0 start|stop|restart DIR" >&2
    exit 2
    ;;
esac
