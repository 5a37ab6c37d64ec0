/*
 * Checks the privacy score against a worked example and against a table of single penalties at
 * their edges. It also checks that totals are used as given, and that the three progress events
 * come in order. Failed deliveries must be ignored. The command is run both directly and through
 * the headless runner, where a refused scan argument exits with an error and writes no events.
 */
#include "chromium/privacy_score.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "chromium/scan_records_json.h"
#include "lib/app_handle.h"
#include "testing/invoke_runner.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using nlohmann::json;

// Records each emit as the event name, a space and its payload, so whole events compare as
// strings; it reports no failure.
class RecordingApp : public AppHandle {
 public:
  std::vector<std::string> events;
  std::optional<std::string> emit(std::string_view event, const std::string& payload) override {
    events.push_back(std::string(event) + " " + payload);
    return std::nullopt;
  }
  std::shared_ptr<Window> get_main_window() override { return nullptr; }
};

// Fails every emit and counts the calls, showing that the scorer goes on after a delivery error.
class FailingApp : public AppHandle {
 public:
  int calls = 0;
  std::optional<std::string> emit(std::string_view, const std::string&) override {
    ++calls;
    return std::string("delivery failed");
  }
  std::shared_ptr<Window> get_main_window() override { return nullptr; }
};

// A browser with `trackers` identical tracker entries and the given history span; other fields
// keep their defaults.
BrowserScan browser_with(size_t trackers, std::optional<double> span) {
  BrowserScan b;
  b.browser = "Chrome";
  b.top_trackers.resize(trackers, TopTracker{"t.net", 1});
  b.history_years_span = span;
  return b;
}

// Totals 12345 / 3000 / 450, 8 + 5 tracker entries, 3 passwords, 120
// autofill rows and a largest span of 4.2.
MultiScan worked_example() {
  MultiScan m;
  m.browsers = {browser_with(8, 4.2), browser_with(5, 1.5), browser_with(0, std::nullopt)};
  m.total_history = 12345;
  m.total_cookies = 3000;
  m.total_third_party = 450;
  m.total_passwords = 3;
  m.total_autofill = 120;
  m.installed_count = 3;
  return m;
}

// History 12345/1000 = 12, cookies 3000/200 = 15, and third party 450/20 = 22 capped to 20. The 13
// tracker entries are capped to 8. That is 55 off a base of 94 for the passwords, giving 39.
// Autofill takes 4, and the 4.2 span reaches two thresholds for 8 more, leaving 27.
TEST(PrivacyScore, WorkedExample) { EXPECT_EQ(privacy_score(nullptr, worked_example()), 27); }

TEST(PrivacyScore, Penalties) {
  // Each case turns mostly on one input. 'all at maximum' traces 94 - (40+20+20+8) - 4 - 12 = -10,
  // clamped to 0. 'negative span only' stays at 100 because the largest span starts at 0.
  const struct {
    const char* what;
    uint64_t history, cookies, third_party, passwords, autofill;
    std::vector<size_t> trackers;
    std::vector<std::optional<double>> spans;
    int score;
  } cases[] = {
      {"nothing found", 0, 0, 0, 0, 0, {}, {}, 100},
      {"history 999", 999, 0, 0, 0, 0, {}, {}, 100},
      {"history 1000", 1000, 0, 0, 0, 0, {}, {}, 99},
      {"history 40000", 40000, 0, 0, 0, 0, {}, {}, 60},
      {"history max", UINT64_MAX, 0, 0, 0, 0, {}, {}, 60},
      {"cookies 199", 0, 199, 0, 0, 0, {}, {}, 100},
      {"cookies 4000", 0, 4000, 0, 0, 0, {}, {}, 80},
      {"cookies huge", 0, 1'000'000, 0, 0, 0, {}, {}, 80},
      {"third party 19", 0, 0, 19, 0, 0, {}, {}, 100},
      {"third party 400", 0, 0, 400, 0, 0, {}, {}, 80},
      {"trackers 8", 0, 0, 0, 0, 0, {8}, {}, 92},
      {"trackers 9 over browsers", 0, 0, 0, 0, 0, {4, 5}, {}, 92},
      {"trackers 3", 0, 0, 0, 0, 0, {1, 0, 2}, {}, 97},
      {"one password", 0, 0, 0, 1, 0, {}, {}, 94},
      {"one autofill", 0, 0, 0, 0, 1, {}, {}, 96},
      {"span 0.9", 0, 0, 0, 0, 0, {}, {0.9}, 100},
      {"span 1.0", 0, 0, 0, 0, 0, {}, {1.0}, 96},
      {"span 3.0", 0, 0, 0, 0, 0, {}, {3.0}, 92},
      {"span 5.0", 0, 0, 0, 0, 0, {}, {5.0}, 88},
      {"span 30", 0, 0, 0, 0, 0, {}, {30.0}, 88},
      {"largest span counts", 0, 0, 0, 0, 0, {}, {1.2, std::nullopt, 3.4, -7.0}, 92},
      {"negative span only", 0, 0, 0, 0, 0, {}, {-4.0}, 100},
      {"all at maximum", 99999, 9999, 999, 1, 1, {10}, {6.0}, 0},
      {"empty browsers", 5000, 0, 0, 0, 0, {}, {}, 95},
  };
  for (const auto& c : cases) {
    MultiScan m;
    m.total_history = c.history;
    m.total_cookies = c.cookies;
    m.total_third_party = c.third_party;
    m.total_passwords = c.passwords;
    m.total_autofill = c.autofill;
    // Tracker counts and spans go on separate browsers, so tracker browsers have no span and span
    // browsers list no trackers.
    for (size_t t : c.trackers) m.browsers.push_back(browser_with(t, std::nullopt));
    for (auto s : c.spans) m.browsers.push_back(browser_with(0, s));
    EXPECT_EQ(privacy_score(nullptr, m), c.score) << c.what;
  }
}

TEST(PrivacyScore, UsesTotalsAsSent) {
  MultiScan m = worked_example();
  // Changing per-browser counts and installed_count still leaves 27, because only the MultiScan
  // totals feed the penalties.
  m.browsers[0].history_total = 999'999;  // browser counts are not summed again
  m.browsers[0].passwords_count = 0;
  m.installed_count = 0;
  EXPECT_EQ(privacy_score(nullptr, m), 27);
}

TEST(PrivacyScore, SendsThreeScoreEvents) {
  RecordingApp app;
  EXPECT_EQ(privacy_score(&app, worked_example()), 27);
  EXPECT_EQ(app.events, (std::vector<std::string>{
                            R"(scan-progress {"stage":"score","status":"started","label":"Computing privacy score"})",
                            R"(scan-progress {"stage":"score","status":"active","counts":{"privacy_score":27}})",
                            R"(scan-progress {"stage":"score","status":"done"})",
                        }));
}

TEST(PrivacyScore, DeliveryFailuresAreIgnored) {
  FailingApp app;
  // An empty scan scores 100, and all three events are still attempted though each fails.
  EXPECT_EQ(privacy_score(&app, MultiScan{}), 100);
  EXPECT_EQ(app.calls, 3);
}

TEST(PrivacyScoreCommand, AnswersDecimalOrRefusesWithoutEvents) {
  RecordingApp app;
  // The argument goes through the JSON writer and back, as the page would send it.
  auto ok = privacy_score_command(app, json::parse(write_multi_scan(worked_example())));
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value(), "27");
  EXPECT_EQ(app.events.size(), 3u);

  RecordingApp refused;
  // A scan without total_history is refused by the reader, and since reading comes first no event
  // is sent.
  auto bad = privacy_score_command(refused, json::parse(R"({"browsers":[]})"));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().reason, "missing field `total_history`");
  EXPECT_TRUE(refused.events.empty());
}

// Through the headless runner, as the page would call it.
TEST(PrivacyScoreInvoke, WorkedExampleWithEvents) {
  testing::TempTree t;
  const std::string events = t.path("events.jsonl");
  json args = {{"scan", json::parse(write_multi_scan(worked_example()))}};
  // The runner prints the answer on stdout and writes each event payload as one JSON line to the
  // --events file.
  auto r = testing::run_invoke("privacy_score " + testing::shell_quote(args.dump()) + " --events " + events);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "27\n");
  EXPECT_EQ(testing::slurp(events),
            "{\"stage\":\"score\",\"status\":\"started\",\"label\":\"Computing privacy score\"}\n"
            "{\"stage\":\"score\",\"status\":\"active\",\"counts\":{\"privacy_score\":27}}\n"
            "{\"stage\":\"score\",\"status\":\"done\"}\n");
}

TEST(PrivacyScoreInvoke, RefusedScanSendsNoEvent) {
  const struct {
    const char* args;
    const char* err;
  } cases[] = {
      {"'{}'", "invalid args `scan` for command `privacy_score`: command privacy_score missing required key scan"},
      {"--bytes",
       "invalid args `scan` for command `privacy_score`: command privacy_score expected a value for key scan but the "
       "IPC call used a bytes payload"},
      {R"('{"scan":null}')", "invalid args `scan` for command `privacy_score`: invalid type: null, expected struct MultiScan"},
      {R"('{"scan":[[],0,0,0,0,0]}')",
       "invalid args `scan` for command `privacy_score`: invalid length 6, expected struct MultiScan with 7 elements"},
      {R"('{"scan":{"browsers":[],"total_history":1.0}}')",
       "invalid args `scan` for command `privacy_score`: invalid type: floating point `1.0`, expected u64"},
  };
  // Each malformed argument, from a missing key to a float where an integer is expected, must exit
  // 1 with the exact message on stderr. It must also print nothing and leave the events file
  // empty.
  for (const auto& c : cases) {
    testing::TempTree t;
    const std::string events = t.path("events.jsonl");
    auto r = testing::run_invoke(std::string("privacy_score ") + c.args + " --events " + events);
    EXPECT_EQ(r.exit_code, 1) << c.args;
    EXPECT_EQ(r.err, std::string(c.err) + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(testing::slurp(events), "") << c.args;
  }
}

}  // namespace
}  // namespace corvane
