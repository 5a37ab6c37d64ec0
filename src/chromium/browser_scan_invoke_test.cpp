// `corvane-invoke scan_browsers` on a generated profile set: the answer
// agrees with counts taken from the fixtures by SQL of their own, the events
// come in order, the browsers' files stay byte-identical and nothing is left
// in the temporary folder.
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chromium/browser_store_fixtures.h"
#include "platform/fs.h"
#include "testing/invoke_runner.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using testing::FixtureDb;
using testing::ScopedEnv;
using testing::shell_quote;
using testing::TempTree;

// One-row, one-column answers and whole result sets from a fixture store.
struct Sql {
  FixtureDb db;
  explicit Sql(const std::string& path) : db(path) {}
  // Reads every row of q as text, giving SQL NULL columns as "null". A failed prepare is reported
  // as a test failure and yields no rows.
  std::vector<std::vector<std::string>> rows(const std::string& q) {
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.get(), q.c_str(), -1, &st, nullptr), SQLITE_OK) << q;
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        row.push_back(t ? reinterpret_cast<const char*>(t) : "null");
      }
      out.push_back(row);
    }
    sqlite3_finalize(st);
    return out;
  }
  // Parses the first column of the first row as an integer; at() throws when the query returned no
  // row.
  int64_t num(const std::string& q) { return std::stoll(rows(q).at(0).at(0)); }
};

// Host of a fixture url (they all start with a scheme and may carry "www.").
const char kHostSql[] =
    "substr(replace(replace(replace(url, 'https://', ''), 'http://', ''), 'www.', ''), 1, "
    "instr(replace(replace(replace(url, 'https://', ''), 'http://', ''), 'www.', '') || '/', '/') - 1)";

// Sizes grow with seed: seed 0 gives 300 urls, 120 cookies, 2 logins and 5 autofill entries, seed
// 1 gives 350, 130, 3 and 8, and seed 2 gives 400, 140, 4 and 11, so each profile's totals differ.
void make_chromium_stores(const std::string& p, int seed, bool cookies_in_network) {
  {
    FixtureDb h(join_path(p, "History"), testing::kChromeHistorySchema);
    h.exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " + std::to_string(300 + seed * 50) +
           ") INSERT INTO urls(url, title, visit_count, typed_count, last_visit_time, hidden) SELECT "
           "CASE i % 3 WHEN 0 THEN 'https://www.' WHEN 1 THEN 'http://' ELSE 'https://' END || 'h' || ((i * " +
           std::to_string(seed + 7) + ") % 23) || '.example/p' || i, 'Title ' || i, (i * 13) % 17, 0, " +
           std::to_string(testing::chrome_time(1400000000 + seed * 1000)) + " + i * 86400000000, 0 FROM c");
    // Every fifth url gets one of 13 terms, so terms repeat across urls.
    h.exec("INSERT INTO keyword_search_terms SELECT 2, id, 'term ' || (id % 13), 'term ' || (id % 13) FROM urls WHERE id % 5 = 0");
  }
  {
    if (cookies_in_network) testing::make_dirs(join_path(p, "Network"));
    FixtureDb c(join_path(p, cookies_in_network ? "Network/Cookies" : "Cookies"), testing::kChromeCookiesSchema);
    // A quarter of the hosts are .adsN.doubleclick.net, a quarter are pxN.criteo.com with no
    // leading dot, and the rest are .siteN.example.
    c.exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " + std::to_string(120 + seed * 10) +
           ") INSERT INTO cookies SELECT 0, CASE i % 4 WHEN 0 THEN '.ads' || (i % 5) || '.doubleclick.net' WHEN 1 THEN "
           "'px' || (i % 3) || '.criteo.com' ELSE '.site' || (i % 9) || '.example' END, '', 'c' || i, '', x'', '/', "
           "0, 1, 1, 0, 1, 1, 1, 0, 2, 443, 0, 0, 0 FROM c");
  }
  {
    FixtureDb l(join_path(p, "Login Data"), testing::kChromeLoginsSchema);
    for (int i = 0; i < 2 + seed; ++i) l.login("https://l" + std::to_string(i) + ".example/");
  }
  {
    FixtureDb w(join_path(p, "Web Data"), testing::kChromeWebDataSchema);
    for (int i = 0; i < 5 + seed * 3; ++i) w.autofill("f", "v" + std::to_string(i));
  }
}

// Expected record of one Chromium profile, counted by SQL on the fixtures.
struct Expected {
  uint64_t history = 0, cookies = 0, unique = 0, trackers = 0, passwords = 0, autofill = 0;
  int64_t oldest = 0, newest = 0;
  double span = 0;
  std::map<std::string, uint64_t> site_counts, tracker_counts;
  std::vector<uint64_t> top_site_counts, top_tracker_counts;
  std::vector<std::string> recent_urls, recent_terms;
};

// Works out each figure with plain SQL on the fixture files, apart from the scanner's own reading.
Expected expect_chromium(const std::string& p, const std::string& cookie_store) {
  Expected e;
  Sql h(join_path(p, "History"));
  e.history = h.num("SELECT COUNT(*) FROM urls");
  // Subtracts the time the time test maps to 0, giving whole seconds.
  e.oldest = h.num("SELECT (MIN(last_visit_time) - 11644473600000000) / 1000000 FROM urls");
  e.newest = h.num("SELECT (MAX(last_visit_time) - 11644473600000000) / 1000000 FROM urls");
  // The span is in years of 31557600 seconds, rounded to one decimal.
  e.span = std::stod(h.rows("SELECT ROUND((MAX(last_visit_time) - MIN(last_visit_time)) / 1000000 / 31557600.0, 1) FROM urls")[0][0]);
  // Per-host sums of visit counts, with negative counts taken as 0 and hosts cut out by kHostSql.
  for (auto& r : h.rows(std::string("SELECT ") + kHostSql + ", SUM(MAX(visit_count, 0)) FROM urls GROUP BY 1 ORDER BY 2 DESC"))
    e.site_counts[r[0]] = std::stoull(r[1]);
  for (auto& r : h.rows(std::string("SELECT SUM(MAX(visit_count, 0)) FROM urls GROUP BY ") + kHostSql + " ORDER BY 1 DESC LIMIT 10"))
    e.top_site_counts.push_back(std::stoull(r[0]));
  // Equal visit times fall back to id order.
  for (auto& r : h.rows("SELECT url FROM urls ORDER BY last_visit_time DESC, id LIMIT 8")) e.recent_urls.push_back(r[0]);
  // Each distinct term is ranked by the latest visit of any url it was searched on.
  for (auto& r : h.rows("SELECT k.term FROM keyword_search_terms k, urls u WHERE u.id = k.url_id GROUP BY k.term ORDER BY MAX(u.last_visit_time) DESC LIMIT 8"))
    e.recent_terms.push_back(r[0]);
  Sql c(join_path(p, cookie_store));
  e.cookies = c.num("SELECT COUNT(*) FROM cookies");
  // Leading dots are stripped, so ".x" and "x" count as one domain.
  e.unique = c.num("SELECT COUNT(DISTINCT ltrim(host_key, '.')) FROM cookies");
  // Hosts count as trackers here when their name contains doubleclick.net or criteo.com, which
  // matches both tracker families the fixtures create.
  const std::string tracker_hosts =
      "SELECT ltrim(host_key, '.') h, COUNT(*) n FROM cookies GROUP BY h "
      "HAVING instr(h, 'doubleclick.net') > 0 OR instr(h, 'criteo.com') > 0";
  for (auto& r : c.rows(tracker_hosts)) e.tracker_counts[r[0]] = std::stoull(r[1]);
  // COALESCE gives 0 when no host matches.
  e.trackers = c.num("SELECT COALESCE(SUM(n), 0) FROM (" + tracker_hosts + ")");
  for (auto& r : c.rows("SELECT n FROM (" + tracker_hosts + ") ORDER BY n DESC LIMIT 8")) e.top_tracker_counts.push_back(std::stoull(r[0]));
  e.passwords = Sql(join_path(p, "Login Data")).num("SELECT COUNT(*) FROM logins");
  e.autofill = Sql(join_path(p, "Web Data")).num("SELECT COUNT(*) FROM autofill");
  return e;
}

// Only the sequence of counts is compared with the expected top lists, since hosts with equal sums
// may come in either order. Each listed host's own count is checked against its sum instead.
void check_lists(const nlohmann::json& b, const Expected& e, bool firefox) {
  std::vector<uint64_t> counts;
  for (auto& s : b["top_sites"]) {
    counts.push_back(s["visit_count"].get<uint64_t>());
    EXPECT_EQ(e.site_counts.at(s["host"].get<std::string>()), counts.back()) << s;
  }
  EXPECT_EQ(counts, e.top_site_counts) << b["browser"];
  std::vector<std::string> urls;
  for (auto& v : b["recent_visits"]) urls.push_back(v["url"].get<std::string>());
  EXPECT_EQ(urls, e.recent_urls) << b["browser"];
  // For Firefox only the sites and recent visits are checked.
  if (firefox) return;
  std::vector<std::string> terms;
  for (auto& s : b["recent_searches"]) terms.push_back(s["query"].get<std::string>());
  EXPECT_EQ(terms, e.recent_terms) << b["browser"];
  counts.clear();
  for (auto& t : b["top_trackers"]) {
    counts.push_back(t["cookie_count"].get<uint64_t>());
    EXPECT_EQ(e.tracker_counts.at(t["host"].get<std::string>()), counts.back()) << t;
  }
  EXPECT_EQ(counts, e.top_tracker_counts) << b["browser"];
}

// HOME, LOCALAPPDATA, APPDATA and TMPDIR all point into the temporary tree, so the scan finds only
// the fixtures and its copies land in tmp.
TEST(ScanBrowsersCommand, AnswerAgreesWithTheFixturesAndLeavesNothingBehind) {
  TempTree t;
  ScopedEnv home("HOME", t.root());
  ScopedEnv local("LOCALAPPDATA", t.path("local"));
  ScopedEnv roaming("APPDATA", t.path("roaming"));
  ScopedEnv tmp("TMPDIR", t.mkdir("tmp"));

  // Chrome, Brave (cookies under Network) and Vivaldi; Edge and Opera absent.
  struct Profile {
    size_t index;
    std::string dir;
    bool network;
  };
  // Indexes are rows of CHROMIUM_BROWSERS, and they receive seeds 0, 1 and 2 in this order.
  std::vector<Profile> profiles = {{0, t.mkdir("local/Google/Chrome/User Data/Default"), false},
                                   {2, t.mkdir("local/BraveSoftware/Brave-Browser/User Data/Default"), true},
                                   {4, t.mkdir("local/Vivaldi/User Data/Default"), false}};
  int seed = 0;
  for (const Profile& p : profiles) make_chromium_stores(p.dir, seed++, p.network);
  std::string ff = t.mkdir("roaming/Mozilla/Firefox/Profiles/q1.default-release");
  {
    FixtureDb f(join_path(ff, "places.sqlite"), testing::kFirefoxPlacesSchema);
    f.exec("PRAGMA journal_mode=WAL");
    // 400 places are made, with a null title on every seventh and a null visit date on every
    // ninth, which the expected history excludes.
    f.exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 400) "
           "INSERT INTO moz_places(url, title, visit_count, last_visit_date, guid) SELECT 'https://' || "
           "CASE i % 2 WHEN 0 THEN 'www.' ELSE '' END || 'f' || (i % 31) || '.example/' || i, CASE WHEN i % 7 = 0 "
           "THEN NULL ELSE 'T' || i END, i % 11, CASE WHEN i % 9 = 0 THEN NULL ELSE 1500000000000000 + i * 3600000000 END, "
           "'g' || i FROM c");
  }
  // A second, smaller Firefox profile that must lose.
  {
    // The profile gets the schema but no rows, and the answer's profile_path must still be the q1
    // profile.
    FixtureDb f(join_path(t.mkdir("roaming/Mozilla/Firefox/Profiles/old.default"), "places.sqlite"),
                testing::kFirefoxPlacesSchema);
  }

  // Records the bytes of every file under both profile roots, walking folders with an explicit
  // stack.
  std::map<std::string, std::string> before;
  for (const std::string& root : {t.path("local"), t.path("roaming")}) {
    std::vector<std::string> stack = {root};
    while (!stack.empty()) {
      std::string d = stack.back();
      stack.pop_back();
      auto listing = list_dir(d);
      ASSERT_TRUE(listing.ok()) << d;
      for (const DirEntry& e : listing.value()) {
        std::string path = join_path(d, e.name);
        if (e.is_dir)
          stack.push_back(path);
        else
          before[path] = read_file(path).value();
      }
    }
  }

  std::string events = t.path("events.jsonl");
  // The events path is quoted because it becomes part of a command line.
  auto run = testing::run_invoke("scan_browsers --events " + shell_quote(events));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // After the run no browser file has changed and no snapshot is left in tmp.
  for (const auto& [path, bytes] : before) EXPECT_EQ(read_file(path).value(), bytes) << path;
  EXPECT_TRUE(list_dir(t.path("tmp")).value().empty());
  nlohmann::json m = nlohmann::json::parse(run.out);
  // The five Chromium rows plus Firefox, listed whether installed or not.
  ASSERT_EQ(m["browsers"].size(), 6u);

  uint64_t urls = 0, cookies = 0, passwords = 0, trackers = 0, autofill = 0;
  std::vector<std::string> want_events = {R"({"stage":"browsers","status":"started","label":"Browser histories"})"};
  // Running totals after each browser, compared as text, so key order matters. Autofill is summed
  // but is not part of the event.
  auto counts_event = [&] {
    return R"({"stage":"browsers","status":"active","counts":{"urls":)" + std::to_string(urls) +
           ",\"cookies\":" + std::to_string(cookies) + ",\"passwords\":" + std::to_string(passwords) +
           ",\"trackers\":" + std::to_string(trackers) + "}}";
  };
  const char* names[] = {"Chrome", "Microsoft Edge", "Brave", "Opera", "Vivaldi"};
  for (size_t i = 0; i < 5; ++i) {
    const nlohmann::json& b = m["browsers"][i];
    EXPECT_EQ(b["browser"], names[i]);
    const Profile* p = nullptr;
    for (const Profile& q : profiles)
      if (q.index == i) p = &q;
    // An absent browser is still listed, as not installed with a null path, and still sends a
    // counts event with the totals unchanged.
    if (!p) {
      EXPECT_EQ(b["installed"], false);
      EXPECT_TRUE(b["profile_path"].is_null());
      want_events.push_back(counts_event());
      continue;
    }
    Expected e = expect_chromium(p->dir, p->network ? "Network/Cookies" : "Cookies");
    EXPECT_EQ(b["installed"], true);
    EXPECT_EQ(b["profile_path"], p->dir);
    EXPECT_EQ(b["history_total"], e.history);
    EXPECT_EQ(b["history_oldest_unix"], e.oldest);
    EXPECT_EQ(b["history_newest_unix"], e.newest);
    EXPECT_EQ(b["history_years_span"].get<double>(), e.span);
    EXPECT_EQ(b["cookies_total"], e.cookies);
    EXPECT_EQ(b["cookies_unique_domains"], e.unique);
    EXPECT_EQ(b["cookies_third_party_estimate"], e.trackers);
    EXPECT_EQ(b["passwords_count"], e.passwords);
    EXPECT_EQ(b["autofill_entries"], e.autofill);
    EXPECT_EQ(b["warnings"], nlohmann::json::array());
    check_lists(b, e, false);
    // One active event per store copied, in this order. For Brave, whose cookies are under
    // Network, no "Cookie jar" event is expected.
    for (const char* label : {"History database", "Cookie jar", "Login store", "Form-data store"}) {
      if (p->network && std::string(label) == "Cookie jar") continue;
      want_events.push_back(std::string(R"({"stage":"browsers","status":"active","label":")") + names[i] +
                            R"(","path":")" + label + "\"}");
    }
    urls += e.history, cookies += e.cookies, passwords += e.passwords, trackers += e.trackers, autofill += e.autofill;
    want_events.push_back(counts_event());
  }

  const nlohmann::json& f = m["browsers"][5];
  Sql places(join_path(ff, "places.sqlite"));
  Expected e;
  // Only places with a visit date count as history. Their times are microseconds from the Unix
  // epoch, so no offset is subtracted.
  const std::string visited = " FROM moz_places WHERE last_visit_date IS NOT NULL";
  e.history = places.num("SELECT COUNT(*)" + visited);
  e.oldest = places.num("SELECT MIN(last_visit_date) / 1000000" + visited);
  e.newest = places.num("SELECT MAX(last_visit_date) / 1000000" + visited);
  // Top sites sum visit counts over all places, visited or not.
  for (auto& r : places.rows(std::string("SELECT ") + kHostSql + ", SUM(MAX(visit_count, 0)) FROM moz_places GROUP BY 1"))
    e.site_counts[r[0]] = std::stoull(r[1]);
  for (auto& r : places.rows(std::string("SELECT SUM(MAX(visit_count, 0)) FROM moz_places GROUP BY ") + kHostSql + " ORDER BY 1 DESC LIMIT 10"))
    e.top_site_counts.push_back(std::stoull(r[0]));
  for (auto& r : places.rows("SELECT url" + visited + " ORDER BY last_visit_date DESC LIMIT 8")) e.recent_urls.push_back(r[0]);
  EXPECT_EQ(f["browser"], "Firefox");
  EXPECT_EQ(f["installed"], true);
  EXPECT_EQ(f["profile_path"], ff);
  EXPECT_EQ(f["history_total"], e.history);
  EXPECT_EQ(f["history_oldest_unix"], e.oldest);
  EXPECT_EQ(f["history_newest_unix"], e.newest);
  EXPECT_EQ(f["cookies_total"], 0);
  check_lists(f, e, true);
  // Firefox sends a single store event, for its places file.
  want_events.push_back(R"x({"stage":"browsers","status":"active","label":"Firefox","path":"places.sqlite (history)"})x");
  urls += e.history;
  want_events.push_back(counts_event());
  want_events.push_back(R"({"stage":"browsers","status":"done"})");

  // Each total is the sum of the per-browser expectations, and Firefox adds only history.
  EXPECT_EQ(m["total_history"], urls);
  EXPECT_EQ(m["total_cookies"], cookies);
  EXPECT_EQ(m["total_third_party"], trackers);
  EXPECT_EQ(m["total_passwords"], passwords);
  EXPECT_EQ(m["total_autofill"], autofill);
  // Chrome, Brave, Vivaldi and Firefox.
  EXPECT_EQ(m["installed_count"], 4);

  std::vector<std::string> got_events;
  std::string text = testing::slurp(events);
  // Splits the events file at newlines; any text after the last newline is not collected.
  for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    got_events.push_back(text.substr(at, nl - at));
  EXPECT_EQ(got_events, want_events);
}

}  // namespace
}  // namespace corvane
