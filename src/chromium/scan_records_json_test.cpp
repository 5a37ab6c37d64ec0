/*
 * Tests the scan record JSON writer and readers. They cover round trips of a sample scan, exact
 * written text, number formatting and invalid UTF-8. They also cover the reader's rules for extra,
 * missing and wrongly typed members, positional forms, and which error is reported first. Most
 * reader tests start from the valid JSON of sample_scan, change one value through a JSON pointer,
 * and compare the error text, or "(accepted)", with the expected one.
 */
#include "chromium/scan_records_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

using nlohmann::json;

// A scan with every kind of member: present and absent optionals, texts that
// need escaping, extreme integers and a whole-number years span.
MultiScan sample_scan() {
  // The first browser fills every member, including texts with quotes, tabs, newlines and
  // backslashes that the writer must escape.
  BrowserScan chrome;
  chrome.browser = "Chrome";
  chrome.installed = true;
  chrome.profile_path = "/home/u/.config/google-chrome/Default";
  chrome.history_total = 12345;
  chrome.history_oldest_unix = 1'500'000'000;
  chrome.history_newest_unix = 1'700'000'000;
  chrome.history_years_span = 3.0;
  // A zero visit count and host bytes outside ASCII must survive the round trip.
  chrome.top_sites = {{"example.com", 42}, {"\xc3\xa9t\xc3\xa9.fr", 0}};
  chrome.recent_visits = {{"https://example.com/?q=\"x\"", "Tab\there\n", 1'700'000'000},
                          {"https://x.org/", "", std::nullopt},
                          {"u", "t", std::numeric_limits<int64_t>::min()}};
  chrome.recent_searches = {{"weather \\ \u2603", 1'699'999'999}, {"old", std::nullopt}};
  chrome.cookies_total = 3000;
  chrome.cookies_unique_domains = 300;
  chrome.cookies_third_party_estimate = 450;
  // The largest u64 count must be written and read back without losing precision.
  chrome.top_trackers = {{"doubleclick.net", std::numeric_limits<uint64_t>::max()}};
  chrome.passwords_count = 3;
  chrome.autofill_entries = 120;
  chrome.warnings = {"open Cookies: database is locked"};

  BrowserScan edge;
  edge.browser = "Microsoft Edge";
  edge.installed = true;
  // A negative time and the largest int64 sit beside a span that is not a whole number.
  edge.history_oldest_unix = -5;
  edge.history_newest_unix = std::numeric_limits<int64_t>::max();
  edge.history_years_span = 4.2;

  BrowserScan firefox;
  // The third browser keeps every default, so its optionals are written as null and its lists as
  // [].
  firefox.browser = "Firefox";

  MultiScan m;
  m.browsers = {chrome, edge, firefox};
  m.total_history = 12345;
  m.total_cookies = 3000;
  m.total_third_party = 450;
  m.total_passwords = std::numeric_limits<uint64_t>::max();
  m.total_autofill = 120;
  // installed_count at the 32-bit maximum exercises read_u32's upper bound.
  m.installed_count = std::numeric_limits<uint32_t>::max();
  return m;
}

// The JSON of a valid scan with one member of one record replaced.
json valid_scan_json() { return json::parse(write_multi_scan(sample_scan())); }

// Returns the reader's error text, or "(accepted)", so that success and failure are compared with
// the same EXPECT_EQ.
std::string read_error(const json& v) {
  auto r = read_multi_scan(v);
  return r.ok() ? std::string("(accepted)") : r.error();
}

TEST(ScanRecordsJson, RoundTripIsEqual) {
  const MultiScan m = sample_scan();
  const std::string text = write_multi_scan(m);
  auto back = read_multi_scan(json::parse(text));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value(), m);
  // Writing the read-back value gives identical text, so nothing changes across a round trip.
  EXPECT_EQ(write_multi_scan(back.value()), text);
}

TEST(ScanRecordsJson, WholeSpanSentBackAsIntegerReadsEqual) {
  const MultiScan m = sample_scan();
  std::string text = write_multi_scan(m);
  const std::string written_span = "\"history_years_span\":3.0,";
  ASSERT_NE(text.find(written_span), std::string::npos);
  // A client may send a whole span as the integer 3. read_opt_f64 turns it into 3.0, so the record
  // still compares equal.
  text.replace(text.find(written_span), written_span.size(), "\"history_years_span\":3,");
  auto back = read_multi_scan(json::parse(text));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value(), m);
}

TEST(ScanRecordsJson, WritesEveryMemberInOrderAbsentAsNull) {
  BrowserScan b;
  b.browser = "Opera";
  // Every member appears even when empty or absent, in declaration order.
  EXPECT_EQ(write_browser_scan(b),
            R"({"browser":"Opera","installed":false,"profile_path":null,"history_total":0,)"
            R"("history_oldest_unix":null,"history_newest_unix":null,"history_years_span":null,)"
            R"("top_sites":[],"recent_visits":[],"recent_searches":[],"cookies_total":0,)"
            R"("cookies_unique_domains":0,"cookies_third_party_estimate":0,"top_trackers":[],)"
            R"("passwords_count":0,"autofill_entries":0,"warnings":[]})");
  EXPECT_EQ(write_top_site({"a.com", 7}), R"({"host":"a.com","visit_count":7})");
  EXPECT_EQ(write_top_tracker({"t.net", 2}), R"({"host":"t.net","cookie_count":2})");
  EXPECT_EQ(write_recent_visit({"u", "", std::nullopt}), R"({"url":"u","title":"","last_visit_unix":null})");
  EXPECT_EQ(write_recent_search({"q", -3}), R"({"query":"q","last_used_unix":-3})");
  MultiScan m;
  m.total_history = 1;
  m.installed_count = 2;
  EXPECT_EQ(write_multi_scan(m),
            R"({"browsers":[],"total_history":1,"total_cookies":0,"total_third_party":0,)"
            R"("total_passwords":0,"total_autofill":0,"installed_count":2})");
}

TEST(ScanRecordsJson, YearsSpanText) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::optional<double> span;
    const char* text;
  } cases[] = {
      {3.0, "3.0"},
      {4.2, "4.2"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {12.3, "12.3"},
      {0.001, "0.001"},
      {1e15, "1000000000000000.0"},
      {9007199254740992.0, "9007199254740992.0"},
      {1e16, "1e16"},
      {1.25e17, "1.25e17"},
      {1.5e-7, "1.5e-7"},
      {std::nullopt, "null"},
      {inf, "null"},
      {-inf, "null"},
      {std::nan(""), "null"},
  };
  for (const auto& c : cases) {
    BrowserScan b;
    b.history_years_span = c.span;
    const std::string text = write_browser_scan(b);
    json j = json::parse(text);
    const std::string key = "\"history_years_span\":";
    // The span's text runs from after its key to the next comma, which exists because top_sites
    // follows it.
    size_t at = text.find(key) + key.size();
    EXPECT_EQ(text.substr(at, text.find(',', at) - at), c.text);
    // Reparsing must give back exactly the same double, which shows the shortest text still round
    // trips. -0.0 compares equal to 0.0 here.
    if (c.span && std::isfinite(*c.span)) {
      EXPECT_EQ(j["history_years_span"].get<double>(), *c.span);
    }
  }
}

TEST(ScanRecordsJson, InvalidUtf8IsWrittenWithoutThrowing) {
  BrowserScan b;
  b.browser = "Chrome";
  b.recent_visits = {{"https://x/\xff", "bad \xc3", 1}};
  b.warnings = {"open History: \xfe"};
  MultiScan m;
  m.browsers = {b};
  std::string text;
  // Invalid bytes in the url, the title and a warning must not make the writer throw.
  ASSERT_NO_THROW(text = write_multi_scan(m));
  json j = json::parse(text);  // the writer's output is valid JSON
  // The url's trailing invalid byte comes back replaced, and the rest of the text is kept.
  EXPECT_EQ(j["browsers"][0]["recent_visits"][0]["url"], "https://x/\xef\xbf\xbd");
}

TEST(ScanRecordsJson, ExtraKeysAreSkippedWhateverTheirValue) {
  json j = valid_scan_json();
  // An unknown key with a nested value is skipped without its contents being checked.
  j["unknown"] = json::parse(R"({"deep":[1,"x",null]})");
  j["browsers"][0]["Browser"] = 1.5;  // names differ in letter case: not a field
  j["browsers"][0]["top_sites"][0]["extra"] = nullptr;
  auto r = read_multi_scan(j);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), sample_scan());
}

TEST(ScanRecordsJson, OptionalMembersMayBeMissing) {
  json j = valid_scan_json();
  json& b = j["browsers"][0];
  // Removing optional keys yields absent values rather than errors, while the required members
  // still read.
  for (const char* k : {"profile_path", "history_oldest_unix", "history_newest_unix", "history_years_span"}) b.erase(k);
  b["recent_visits"][0].erase("last_visit_unix");
  b["recent_searches"][0].erase("last_used_unix");
  auto r = read_multi_scan(j);
  ASSERT_TRUE(r.ok()) << r.error();
  const BrowserScan& got = r.value().browsers[0];
  EXPECT_FALSE(got.profile_path);
  EXPECT_FALSE(got.history_oldest_unix);
  EXPECT_FALSE(got.history_newest_unix);
  EXPECT_FALSE(got.history_years_span);
  EXPECT_FALSE(got.recent_visits[0].last_visit_unix);
  EXPECT_FALSE(got.recent_searches[0].last_used_unix);
  EXPECT_EQ(got.history_total, 12345u);
}

TEST(ScanRecordsJson, RequiredMembersMustBePresent) {
  const struct {
    const char* record;  // "" = the MultiScan, else a path into the first browser
    const char* key;
  } cases[] = {
      {"", "browsers"},      {"", "installed_count"},       {"b", "warnings"},
      {"b", "browser"},      {"b", "top_trackers"},         {"b", "installed"},
      {"site", "host"},      {"visit", "title"},            {"search", "query"},
      {"tracker", "cookie_count"},
  };
  for (const auto& c : cases) {
    json j = valid_scan_json();
    json& b = j["browsers"][0];
    std::string rec = c.record;
    // Picks the object the key is deleted from: the scan, its first browser, or the first element
    // of one of that browser's lists.
    json& target = rec.empty()          ? j
                   : rec == "b"         ? b
                   : rec == "site"      ? b["top_sites"][0]
                   : rec == "visit"     ? b["recent_visits"][0]
                   : rec == "search"    ? b["recent_searches"][0]
                                        : b["top_trackers"][0];
    target.erase(c.key);
    // Every other member stays valid, so the reported error names exactly the erased key, even
    // from a nested record.
    EXPECT_EQ(read_error(j), std::string("missing field `") + c.key + "`") << c.key;
  }
}

TEST(ScanRecordsJson, ValueRules) {
  const struct {
    const char* path;  // JSON pointer into the valid scan
    const char* value;
    const char* error;  // nullptr = accepted
  } cases[] = {
      // u64
      {"/total_history", "-1", "invalid value: integer `-1`, expected u64"},
      {"/total_history", "1.0", "invalid type: floating point `1.0`, expected u64"},
      {"/total_history", "1e3", "invalid type: floating point `1000.0`, expected u64"},
      {"/total_history", "\"5\"", "invalid type: string \"5\", expected u64"},
      {"/total_history", "null", "invalid type: null, expected u64"},
      {"/total_history", "18446744073709551616",
       "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
      {"/total_history", "18446744073709551615", nullptr},
      {"/total_history", "-0", nullptr},
      {"/browsers/0/top_sites/0/visit_count", "true", "invalid type: boolean `true`, expected u64"},
      // u32
      {"/installed_count", "4294967296", "invalid value: integer `4294967296`, expected u32"},
      {"/installed_count", "-1", "invalid value: integer `-1`, expected u32"},
      {"/installed_count", "2.0", "invalid type: floating point `2.0`, expected u32"},
      {"/installed_count", "4294967295", nullptr},
      // optional i64
      {"/browsers/0/history_oldest_unix", "9223372036854775808",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {"/browsers/0/history_oldest_unix", "-9223372036854775809",
       "invalid type: floating point `-9.223372036854776e+18`, expected i64"},
      {"/browsers/0/history_oldest_unix", "-5", nullptr},
      {"/browsers/0/history_oldest_unix", "-9223372036854775808", nullptr},
      {"/browsers/0/history_oldest_unix", "9223372036854775807", nullptr},
      {"/browsers/0/history_newest_unix", "1.5", "invalid type: floating point `1.5`, expected i64"},
      {"/browsers/0/recent_visits/0/last_visit_unix", "\"1\"", "invalid type: string \"1\", expected i64"},
      // optional f64
      {"/browsers/0/history_years_span", "\"3\"", "invalid type: string \"3\", expected f64"},
      {"/browsers/0/history_years_span", "[]", "invalid type: sequence, expected f64"},
      {"/browsers/0/history_years_span", "18446744073709551615", nullptr},
      {"/browsers/0/history_years_span", "-2", nullptr},
      // text and optional text
      {"/browsers/0/browser", "null", "invalid type: null, expected a string"},
      {"/browsers/0/browser", "7", "invalid type: integer `7`, expected a string"},
      {"/browsers/0/warnings/0", "{}", "invalid type: map, expected a string"},
      {"/browsers/0/profile_path", "false", "invalid type: boolean `false`, expected a string"},
      // bool
      {"/browsers/0/installed", "1", "invalid type: integer `1`, expected a boolean"},
      {"/browsers/0/installed", "\"true\"", "invalid type: string \"true\", expected a boolean"},
      // lists
      {"/browsers", "null", "invalid type: null, expected a sequence"},
      {"/browsers", "[]", nullptr},
      {"/browsers/0/warnings", "\"w\"", "invalid type: string \"w\", expected a sequence"},
      {"/browsers/0/top_sites", "{}", "invalid type: map, expected a sequence"},
  };
  for (const auto& c : cases) {
    // Each case starts from fresh valid JSON, so no case affects another.
    json j = valid_scan_json();
    // The pointer assignment replaces the existing value in place.
    j[json::json_pointer(c.path)] = json::parse(c.value);
    EXPECT_EQ(read_error(j), c.error ? c.error : "(accepted)") << c.path << " = " << c.value;
  }
}

TEST(ScanRecordsJson, IntegerValuesKeepTheirWidth) {
  json j = valid_scan_json();
  // 9007199254740993 is 2^53 + 1, which has no exact double, so the reader stores the nearest one.
  j["browsers"][0]["history_years_span"] = json::parse("9007199254740993");
  j["browsers"][0]["history_oldest_unix"] = json::parse("-9223372036854775808");
  // "-0" is stored as a signed zero, and read_u64 accepts it as 0.
  j["total_history"] = json::parse("-0");
  auto r = read_multi_scan(j);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r.value().browsers[0].history_years_span, 9007199254740992.0);  // nearest double
  EXPECT_EQ(*r.value().browsers[0].history_oldest_unix, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(r.value().total_history, 0u);
}

TEST(ScanRecordsJson, RecordsAreNamedInTheirErrors) {
  const struct {
    const char* path;  // "" = the whole scan
    const char* value;
    const char* error;
  } cases[] = {
      {"", "\"x\"", "invalid type: string \"x\", expected struct MultiScan"},
      {"", "12", "invalid type: integer `12`, expected struct MultiScan"},
      {"", "null", "invalid type: null, expected struct MultiScan"},
      {"", "[[],0,0,0,0,0]", "invalid length 6, expected struct MultiScan with 7 elements"},
      {"", "[]", "invalid length 0, expected struct MultiScan with 7 elements"},
      {"", "[[],0,0,0,0,0,0,0]", "invalid length 8, expected fewer elements in array"},
      {"/browsers/0", "true", "invalid type: boolean `true`, expected struct BrowserScan"},
      {"/browsers/0", "[\"Chrome\",true]", "invalid length 2, expected struct BrowserScan with 17 elements"},
      {"/browsers/0/top_sites/0", "\"a.com\"", "invalid type: string \"a.com\", expected struct TopSite"},
      {"/browsers/0/top_sites/0", "[\"a.com\"]", "invalid length 1, expected struct TopSite with 2 elements"},
      {"/browsers/0/top_trackers/0", "null", "invalid type: null, expected struct TopTracker"},
      {"/browsers/0/top_trackers/0", "[]", "invalid length 0, expected struct TopTracker with 2 elements"},
      {"/browsers/0/recent_visits/0", "1.5", "invalid type: floating point `1.5`, expected struct RecentVisit"},
      {"/browsers/0/recent_visits/0", "[\"u\",\"t\"]",
       "invalid length 2, expected struct RecentVisit with 3 elements"},
      {"/browsers/0/recent_searches/0", "[[]]", "invalid type: sequence, expected a string"},
      {"/browsers/0/recent_searches/0", "[\"q\"]", "invalid length 1, expected struct RecentSearch with 2 elements"},
      {"/browsers/0/recent_searches/0", "[\"q\",null,3]", "invalid length 3, expected fewer elements in array"},
  };
  for (const auto& c : cases) {
    json j = valid_scan_json();
    j[json::json_pointer(c.path)] = json::parse(c.value);
    // The type and length errors name the innermost record that failed, except that a bad element
    // inside a positional record reports that element's own expectation.
    EXPECT_EQ(read_error(j), c.error) << c.path << " = " << c.value;
  }
}

TEST(ScanRecordsJson, PositionalForms) {
  const MultiScan m = sample_scan();
  // Each browser as an array of its 17 values, the scan itself as 7 values.
  json named = valid_scan_json();
  json browsers = json::array();
  for (const json& b : named["browsers"]) {
    json row = json::array();
    for (const char* k : {"browser", "installed", "profile_path", "history_total", "history_oldest_unix",
                          "history_newest_unix", "history_years_span", "top_sites", "recent_visits",
                          "recent_searches", "cookies_total", "cookies_unique_domains",
                          "cookies_third_party_estimate", "top_trackers", "passwords_count", "autofill_entries",
                          "warnings"})
      row.push_back(b[k]);
    browsers.push_back(row);
  }
  browsers[1] = named["browsers"][1];  // neighbours may use different forms
  // A top site inside a positional browser may itself be positional.
  browsers[0][7][0] = json::array({"example.com", 42});
  // total_passwords is copied from the named JSON so that it keeps the u64 maximum.
  json positional = json::array({browsers, 12345, 3000, 450, named["total_passwords"], 120, 4294967295u});
  auto r = read_multi_scan(positional);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), m);

  // Too long: the record's own elements are read before the length is refused.
  json longer = positional;
  longer.push_back(0);
  EXPECT_EQ(read_error(longer), "invalid length 8, expected fewer elements in array");
  // With a bad element at index 1, that element's error wins over the length error.
  longer[1] = "bad";
  EXPECT_EQ(read_error(longer), "invalid type: string \"bad\", expected u64");
  // Too short: earlier elements are read first as well.
  json shorter = json::array({"nope", 1});
  // The first element must be the browsers list, so "nope" fails before the short length is
  // noticed.
  EXPECT_EQ(read_error(shorter), "invalid type: string \"nope\", expected a sequence");
  // A null in an optional place is absent.
  json nulls = json::parse(R"([[["Opera",false,null,0,null,null,null,[],[],[],0,0,0,[],0,0,[]]],0,0,0,0,0,0])");
  auto n = read_multi_scan(nulls);
  ASSERT_TRUE(n.ok()) << n.error();
  BrowserScan opera;
  opera.browser = "Opera";
  EXPECT_EQ(n.value().browsers, std::vector<BrowserScan>{opera});
}

TEST(ScanRecordsJson, FirstErrorWins) {
  // Named form: ascending key order, whatever the text's order.
  json a = json::parse(
      R"({"total_passwords":"p","total_cookies":-1,"browsers":[],"total_history":0,"total_third_party":0,)"
      R"("total_autofill":0,"installed_count":0})");
  // "total_cookies" sorts before "total_passwords", so -1 is reported even though "p" comes first
  // in the text.
  EXPECT_EQ(read_error(a), "invalid value: integer `-1`, expected u64");
  // A present bad key is reported before a missing field that sorts earlier.
  json b = json::parse(R"({"total_history":"h"})");
  EXPECT_EQ(read_error(b), "invalid type: string \"h\", expected u64");
  // Missing fields in declaration order, after every present key.
  json c = json::parse(R"({"total_autofill":0,"installed_count":0})");
  EXPECT_EQ(read_error(c), "missing field `browsers`");
  // "browsers" sorts before "installed_count": its nested error comes first.
  json d = valid_scan_json();
  d["installed_count"] = -1;
  d["browsers"][2]["warnings"] = nullptr;
  EXPECT_EQ(read_error(d), "invalid type: null, expected a sequence");
  // Within a browser: "autofill_entries" < "browser" < "cookies_total".
  json e = valid_scan_json();
  e["browsers"][0]["cookies_total"] = "c";
  e["browsers"][0]["browser"] = 1;
  e["browsers"][0]["autofill_entries"] = -2;
  EXPECT_EQ(read_error(e), "invalid value: integer `-2`, expected u64");
  // Positional form: element order.
  json f = json::parse(R"([[],"x",-1,0,0,0,0])");
  EXPECT_EQ(read_error(f), "invalid type: string \"x\", expected u64");
  // An earlier browser's error before a later one's.
  json g = valid_scan_json();
  g["browsers"][2]["installed"] = 0;
  g["browsers"][0]["top_sites"][0]["visit_count"] = 1.5;
  EXPECT_EQ(read_error(g), "invalid type: floating point `1.5`, expected u64");
}

TEST(ScanRecordsJson, RecordListReadsArraysOnly) {
  // One list may mix named and positional elements.
  auto sites = read_record_list(json::parse(R"([{"host":"a","visit_count":1},["b",2]])"), read_top_site);
  ASSERT_TRUE(sites.ok()) << sites.error();
  EXPECT_EQ(sites.value(), (std::vector<TopSite>{{"a", 1}, {"b", 2}}));
  // An empty array gives an empty list, not an error.
  auto empty = read_record_list(json::array(), read_browser_scan);
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().empty());
  auto bad = read_record_list(json::object(), read_recent_visit);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "invalid type: map, expected a sequence");
  auto bad_element = read_record_list(json::parse(R"([["q",1],5])"), read_recent_search);
  ASSERT_FALSE(bad_element.ok());
  // The element error names the record type, not the list or the element's index.
  EXPECT_EQ(bad_element.error(), "invalid type: integer `5`, expected struct RecentSearch");
}

TEST(ScanRecordsJson, ArgumentErrorCarriesTheReaderText) {
  auto ok = read_multi_scan_argument(json::parse("[[],1,2,3,4,5,6]"));
  ASSERT_TRUE(ok.ok());
  // The last of the seven positional values is installed_count.
  EXPECT_EQ(ok.value().installed_count, 6u);
  auto bad = read_multi_scan_argument(json::parse(R"({"browsers":[]})"));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().reason, "missing field `total_history`");
  // A JSON string holding an invalid byte is not a record, so the read fails.
  auto bad_utf8 = read_multi_scan_argument(json(std::string("\xff")));
  ASSERT_FALSE(bad_utf8.ok());
  // The quoted value appears with its invalid byte replaced.
  EXPECT_EQ(bad_utf8.error().reason, "invalid type: string \"\xef\xbf\xbd\", expected struct MultiScan");
}

}  // namespace
}  // namespace corvane
