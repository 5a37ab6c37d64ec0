// Strict column reading and the one-row count.
#include "chromium/sqlite_query.h"

#include <gtest/gtest.h>

#include "chromium/browser_store_fixtures.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using testing::Blob;
using testing::FixtureDb;

// The seven rows are read in rowid order. Only INTEGER 42 reads as an integer. The REAL 2.5, the
// invalid UTF-8 text, the blob and NULL read as neither. Empty text reads as an empty view rather
// than none.
TEST(SqlQuery, ColumnsAreReadOnlyAsTheirStoredType) {
  testing::TempTree t;
  FixtureDb db(t.path("x.sqlite"), "CREATE TABLE v(a)");
  db.run("INSERT INTO v VALUES(?)", {int64_t{42}});
  db.run("INSERT INTO v VALUES(?)", {2.5});
  db.run("INSERT INTO v VALUES(?)", {std::string("caf\xc3\xa9")});
  db.run("INSERT INTO v VALUES(?)", {std::string("bad\xff")});
  db.run("INSERT INTO v VALUES(?)", {std::string("")});
  db.run("INSERT INTO v VALUES(?)", {Blob{"b"}});
  db.run("INSERT INTO v VALUES(?)", {nullptr});
  auto q = SqlQuery::prepare(db.get(), "SELECT a FROM v ORDER BY rowid");
  ASSERT_TRUE(q.ok());
  struct Want {
    std::optional<int64_t> i;
    std::optional<std::string_view> s;
  } want[] = {{42, std::nullopt},       {std::nullopt, std::nullopt}, {std::nullopt, "caf\xc3\xa9"},
              {std::nullopt, std::nullopt}, {std::nullopt, ""},       {std::nullopt, std::nullopt},
              {std::nullopt, std::nullopt}};
  for (const Want& w : want) {
    // ASSERT stops the loop at the first missing row instead of failing every later expectation.
    ASSERT_EQ(q->step(), SqlQuery::Step::row);
    EXPECT_EQ(q->int64_at(0), w.i);
    EXPECT_EQ(q->text_at(0), w.s);
  }
  // After the seventh row the statement must report done, which shows there are no extra rows.
  EXPECT_EQ(q->step(), SqlQuery::Step::done);
}

TEST(SqlQuery, TextsOfEveryLengthAreCheckedAtEveryByte) {
  // The ASCII fast path reads whole words: a bad byte or a valid multi-byte
  // character must be seen at any length and at any place, the last bytes
  // included.
  testing::TempTree t;
  FixtureDb db(t.path("x.sqlite"), "CREATE TABLE v(a)");
  // Replaces the table's only row with `text` and returns an owned copy, because the view from
  // text_at dies with the query at the end of the lambda.
  auto read_back = [&](const std::string& text) {
    db.run("DELETE FROM v", {});
    db.run("INSERT INTO v VALUES(?)", {text});
    auto q = SqlQuery::prepare(db.get(), "SELECT a FROM v");
    EXPECT_EQ(q->step(), SqlQuery::Step::row);
    auto got = q->text_at(0);
    return got ? std::optional<std::string>(std::string(*got)) : std::nullopt;
  };
  // Lengths 0 through 33 cross several word boundaries. At each position a 0xFF byte must be
  // rejected and a two-byte é must survive, which makes the accented text one byte longer than
  // `plain`.
  for (size_t n = 0; n <= 33; ++n) {
    const std::string plain(n, 'a');
    EXPECT_EQ(read_back(plain), plain) << n;
    for (size_t at = 0; at < n; ++at) {
      std::string bad = plain, accented = plain;
      bad[at] = '\xff';
      accented.replace(at, 1, "\xc3\xa9");
      EXPECT_EQ(read_back(bad), std::nullopt) << n << " bytes, bad byte at " << at;
      EXPECT_EQ(read_back(accented), accented) << n << " bytes, accent at " << at;
    }
  }
}

// prepare must surface SQLite's own message. query_count must give 0 for a missing table, a
// negative value, a text value and an empty result, and 3 for the real count.
TEST(SqlQuery, PrepareErrorsAndCounts) {
  testing::TempTree t;
  FixtureDb db(t.path("x.sqlite"), "CREATE TABLE v(a); INSERT INTO v VALUES(1),(2),(3);");
  auto bad = SqlQuery::prepare(db.get(), "SELECT nope FROM v");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "no such column: nope");
  EXPECT_EQ(query_count(db.get(), "SELECT COUNT(*) FROM v"), 3u);
  EXPECT_EQ(query_count(db.get(), "SELECT COUNT(*) FROM missing"), 0u);
  EXPECT_EQ(query_count(db.get(), "SELECT -4"), 0u);
  EXPECT_EQ(query_count(db.get(), "SELECT 'x'"), 0u);
  EXPECT_EQ(query_count(db.get(), "SELECT a FROM v WHERE a > 9"), 0u);
}

}  // namespace
}  // namespace corvane
