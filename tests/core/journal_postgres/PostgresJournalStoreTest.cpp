#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/journal/postgres/PostgresJournalStore.h"
#include "core/journal/postgres/PostgresLocation.h"
#include "core/journal/postgres/PostgresOpen.h"
#include "support/PostgresServer.h"

namespace kt90 {
namespace {

JournalRecord record(const std::string& time, const std::string& port, bool passed, const std::string& model,
                     std::optional<std::int64_t> checksum) {
  JournalRecord r;
  r.time = time;
  r.host = "station-a";
  r.operation = "download";
  r.port = port;
  r.passed = passed;
  r.model = model;
  r.fileChecksum = checksum;
  r.resultCode = passed ? std::nullopt : std::optional<std::int64_t>{3};
  r.log = {"first line", "second, \"quoted\" line"};
  return r;
}

using PostgresJournalTest = test::PostgresSchemaTest;

TEST_F(PostgresJournalTest, RecordsComeBackFilteredAndSummarised) {
  PostgresJournalStore store(uri);
  const std::vector<JournalRecord> written = {record("2024-05-01T08:00:00.000Z", "A", true, "K1", 0x1234),
                                              record("2024-05-01T08:00:01.000Z", "B", false, "K1", 0x1234),
                                              record("2024-05-01T08:00:02.000Z", "A", true, "K2", std::nullopt)};
  for (const JournalRecord& r : written) ASSERT_TRUE(store.append(r).stored());

  std::vector<JournalRecord> read;
  ASSERT_EQ(store.query({}, read, false), "");
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1].time, written[1].time);
  EXPECT_EQ(read[1].resultCode, 3);
  EXPECT_FALSE(read[1].passed);
  EXPECT_EQ(read[1].log, written[1].log);
  EXPECT_EQ(read[2].fileChecksum, std::nullopt);

  JournalFilter portA;
  portA.port = "A";
  portA.limit = 1;
  ASSERT_EQ(store.query(portA, read, true), "");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].model, "K2");

  JournalFilter failed;
  failed.passed = false;
  ASSERT_EQ(store.query(failed, read, false), "");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].port, "B");

  std::vector<JournalSummaryRow> rows;
  ASSERT_EQ(store.summarise({}, rows), "");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].model, "K1");
  EXPECT_EQ(rows[0].operations, 2);
  EXPECT_EQ(rows[0].failed, 1);
  EXPECT_DOUBLE_EQ(rows[0].yieldPercent, 50.0);
}

TEST_F(PostgresJournalTest, ARecordForwardedAgainIsStoredOnce) {
  PostgresJournalStore store(uri);
  const auto deadline = postgres::Clock::now() + std::chrono::seconds(5);
  const JournalAppend first = store.forward(record("2024-05-01T08:00:00.000Z", "A", true, "K1", 1), "o1", 7, deadline);
  const JournalAppend again = store.forward(record("2024-05-01T08:00:00.000Z", "A", true, "K1", 1), "o1", 7, deadline);
  const JournalAppend other = store.forward(record("2024-05-01T08:00:00.000Z", "A", true, "K1", 1), "o2", 7, deadline);
  ASSERT_TRUE(first.stored()) << first.error;
  EXPECT_EQ(again.id, first.id);
  EXPECT_NE(other.id, first.id);
  std::vector<JournalRecord> read;
  ASSERT_EQ(store.query({}, read, false), "");
  EXPECT_EQ(read.size(), 2u);
}

TEST_F(PostgresJournalTest, BlocksFollowEachOtherUntilTheSeriesEnds) {
  PostgresJournalStore store(uri);
  SerialSeries series;
  series.model = "K1";
  series.length = 1;
  series.addresses = {0x3F0};
  series.step = 2;
  series.start = 248;
  const SerialBlockOwner owner{"2024-05-01T08:00:00.000Z", "station-a", "A", "UID1", "a.kt90"};

  const SerialReservation first = store.reserveSerials(series, 2, owner);
  ASSERT_TRUE(first.block) << first.error;
  EXPECT_EQ(first.block->first, 248u);
  EXPECT_EQ(first.block->last, 250u);
  const SerialReservation tooMany = store.reserveSerials(series, 3, owner);
  EXPECT_FALSE(tooMany.block);
  EXPECT_EQ(tooMany.remaining, 2u);  // 252 and 254 are left
  const SerialReservation rest = store.reserveSerials(series, 2, owner);
  ASSERT_TRUE(rest.block) << rest.error;
  EXPECT_EQ(rest.block->first, 252u);
  EXPECT_EQ(rest.block->last, 254u);

  std::vector<SerialSeriesState> states;
  ASSERT_EQ(store.listSeries(states), "");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_TRUE(states[0].exhausted);
  EXPECT_EQ(states[0].series.addresses, series.addresses);
  ASSERT_EQ(states[0].blocks.size(), 2u);
  EXPECT_EQ(states[0].blocks[1].owner.programmerUid, "UID1");
}

// A port where something accepts connections and never says a word.
int silentListener(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::listen(fd, 8);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return fd;
}

TEST_F(PostgresJournalTest, AServerThatCannotBeUsedGivesAReasonWithoutThePassword) {
  int silentPort = 0;
  const int silent = silentListener(silentPort);
  std::string wrongPassword = uri;
  wrongPassword.replace(wrongPassword.find(":kt90-test@"), 11, ":not-the-password@");
  const struct {
    std::string uri;
    std::string reason;
  } cases[] = {
      {wrongPassword, "password authentication failed"},
      {"postgresql://kt90:not-the-password@127.0.0.1:" + std::to_string(silentPort) + "/kt90",
       "did not answer in time"},
  };
  for (const auto& c : cases) {
    PostgresJournalStore store(c.uri);
    const JournalAppend outcome = store.append(record("2024-05-01T08:00:00.000Z", "A", true, "K1", 1));
    EXPECT_FALSE(outcome.stored());
    EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << outcome.error;
    EXPECT_EQ(outcome.error.find("not-the-password"), std::string::npos) << outcome.error;
    EXPECT_EQ(store.describe().find("not-the-password"), std::string::npos);
  }
  ::close(silent);
}

TEST(PostgresLocationTest, ThePasswordNeverShows) {
  const struct {
    std::string uri;
    std::string shown;
  } cases[] = {
      {"postgresql://kt90:secret@db.local:5432/kt90", "postgresql://kt90@db.local:5432/kt90"},
      {"postgres://kt90@db.local/kt90", "postgres://kt90@db.local/kt90"},
      {"postgresql://db.local/kt90?password=secret&sslmode=require", "postgresql://db.local/kt90?sslmode=require"},
      {"postgresql://u:p%40ss@h/kt90?connect_timeout=1&password=p%40ss", "postgresql://u@h/kt90?connect_timeout=1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(postgres::withoutPassword(c.uri), c.shown);
    EXPECT_TRUE(isDatabaseLocation(c.uri));
  }
  EXPECT_FALSE(isDatabaseLocation("/home/op/postgresql://journal.sqlite"));
  EXPECT_EQ(postgres::maskPassword("bad secret here", "postgresql://u:secret@h/db"), "bad *** here");
}

}  // namespace
}  // namespace kt90
