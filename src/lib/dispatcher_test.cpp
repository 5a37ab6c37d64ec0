/*
 * Drives the dispatcher only through `invoke_handler`, with fake windows, apps and responders that
 * record what the bodies saw and how each call was answered. `DispatcherTest` builds one
 * dispatcher over a table of small bodies and turns each call into an optional `Outcome` by
 * waiting on a promise. `DirectScanTest` writes body starts, ends, emitted events and answers into
 * one ordered `Log`, so the order and the thread of the direct scans can be checked. Argument
 * texts, rejection prefixes and the reports for thrown exceptions are compared word for word, so
 * any change to a message format in the dispatcher must be made here too.
 */
#include "lib/dispatcher.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using nlohmann::json;

// `ok` is true for `resolve` and false for `reject`; `text` is the JSON text or the rejection
// text.
struct Outcome {
  bool ok;
  std::string text;
};

// A `std::promise` can be set only once, so a second answer to one call would throw
// `std::future_error` from `set_value`; these tests therefore also fail on a double answer.
class FutureResponder : public Responder {
 public:
  // May be called only once per responder: a second `get_future` on the same promise throws.
  std::future<Outcome> future() { return p_.get_future(); }
  void resolve(std::string t) override { p_.set_value({true, std::move(t)}); }
  void reject(std::string t) override { p_.set_value({false, std::move(t)}); }

 private:
  std::promise<Outcome> p_;
};

// Counts calls; each method returns the configured error text, or nullopt for success.
class FakeWindow : public Window {
 public:
  std::optional<std::string> hide_error, drag_error;
  int hides = 0, drags = 0;
  std::optional<std::string> hide() override {
    ++hides;
    return hide_error;
  }
  std::optional<std::string> start_drag() override {
    ++drags;
    return drag_error;
  }
};

// Drops every event; `main` stays null until a test sets it, which is how "no main window" is
// tested.
class FakeApp : public AppHandle {
 public:
  std::shared_ptr<Window> main;
  std::optional<std::string> emit(std::string_view, const std::string&) override { return std::nullopt; }
  std::shared_ptr<Window> get_main_window() override { return main; }
};

// What the test bodies saw.
struct Seen {
  // Locked because background bodies run on runtime threads, not on the test thread.
  std::mutex mu;
  std::vector<std::string> calls;
  void add(std::string s) {
    std::lock_guard<std::mutex> l(mu);
    calls.push_back(std::move(s));
  }
};

// The bodies capture `seen` by reference, so the table must not outlive that `Seen`.
CommandTable test_table(Seen& seen) {
  CommandTable t;
  t.scan_browsers = [&](AppHandle&) -> Answer {
    seen.add("scan_browsers");
    return std::string("{\"browsers\":[]}");
  };
  t.privacy_score = [&](AppHandle&, const json& scan) -> Result<std::string, ArgError> {
    // `type_name()` gives the library's type name, e.g. a null `scan` yields "invalid type: null,
    // expected struct MultiScan", to which the dispatcher adds its `invalid args` prefix.
    if (!scan.is_object()) return fail(ArgError{"invalid type: " + std::string(scan.type_name()) + ", expected struct MultiScan"});
    seen.add("privacy_score");
    return std::string("27");
  };
  t.scan_ai_history = [&](AppHandle&) -> Answer { return fail("no tools"); };
  // An absent `n` is logged as "none", so the tests can tell "no topN" apart from `topN` 0.
  t.classify_history = [&](std::shared_ptr<AppHandle>, std::optional<uint32_t> n) -> Answer {
    seen.add("classify_history " + (n ? std::to_string(*n) : std::string("none")));
    return std::string("{}");
  };
  t.classify_ai_prompts = [&](std::shared_ptr<AppHandle>, uint32_t n) -> Answer {
    seen.add("classify_ai_prompts " + std::to_string(n));
    return std::string("{\"n\":" + std::to_string(n) + "}");
  };
  // Throws a `std::runtime_error` whose message holds quotes, to check how a thrown message is
  // quoted in the rejection.
  t.estimate_ai_cache_size = []() -> Answer { throw std::runtime_error("disk \"vanished\""); };
  t.clear_ai_caches = []() -> Answer {
    // The sleep keeps two overlapping calls in flight at the same time.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::string("{\"bytes_freed\":0}");
  };
  return t;
}

class DispatcherTest : public ::testing::Test {
 protected:
  Seen seen;
  TaskRuntime runtime;
  // Members are built in declaration order and destroyed in reverse, so `seen` and `runtime` exist
  // before the dispatcher and outlive it.
  Dispatcher dispatcher{test_table(seen), runtime};
  std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();

  // Sends a call; returns nullopt when the dispatcher did not handle it.
  std::optional<Outcome> call(const std::string& name, Payload payload = json::object(),
                              std::shared_ptr<Window> window = nullptr) {
    // A fresh responder per call, because its promise can be answered only once.
    auto r = std::make_shared<FutureResponder>();
    auto f = r->future();
    // On false the responder is never answered, so its future is simply dropped.
    if (!dispatcher.invoke_handler(Invocation{name, std::move(payload), app, std::move(window), r})) return std::nullopt;
    // A 10-second limit turns a missing answer into a failed `Outcome` with "<no answer>" instead
    // of a hung test.
    if (f.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return Outcome{false, "<no answer>"};
    return f.get();
  }
};

// Names match exactly: a changed case, a missing letter, a trailing space and the empty name are
// all unhandled.
TEST_F(DispatcherTest, UnknownNamesAreNotHandled) {
  for (const char* name : {"scan_Browsers", "scan_browser", "scan_browsers ", "is_running_from_dmg",
                           "install_to_applications", ""}) {
    EXPECT_FALSE(call(name).has_value()) << name;
  }
  EXPECT_EQ(not_found_text("is_running_from_dmg"), "Command is_running_from_dmg not found");
}

// With no bodies in the table, even known names are unhandled; one responder serves both calls
// because neither call answers it.
TEST_F(DispatcherTest, EmptyRowsAreNotHandled) {
  TaskRuntime rt;
  Dispatcher empty(CommandTable{}, rt);
  auto r = std::make_shared<FutureResponder>();
  EXPECT_FALSE(empty.invoke_handler(Invocation{"scan_browsers", json::object(), app, nullptr, r}));
  EXPECT_FALSE(empty.invoke_handler(Invocation{"clear_ai_caches", json::object(), app, nullptr, r}));
}

// Extra keys, even ones named like `Invocation` fields, are ignored, and a command that takes no
// arguments also accepts a bytes payload.
TEST_F(DispatcherTest, DirectCommandsAnswerAndIgnoreExtraKeys) {
  auto a = call("scan_browsers", json{{"extra", 1}, {"app", "x"}, {"window", 2}});
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->ok);
  EXPECT_EQ(a->text, "{\"browsers\":[]}");
  auto b = call("scan_browsers", BytesPayload{{1, 2, 3}});
  EXPECT_EQ(b->text, "{\"browsers\":[]}");
  auto e = call("scan_ai_history");
  EXPECT_FALSE(e->ok);
  EXPECT_EQ(e->text, "no tools");  // a body's error passes unchanged
}

// An array payload counts as a missing key, and the key match is case-sensitive. A bytes payload
// has its own text. A `scan` that is present but null reaches the body, whose `ArgError` then gets
// the same prefix.
TEST_F(DispatcherTest, PrivacyScoreArgumentRules) {
  struct Case {
    Payload payload;
    bool ok;
    std::string text;
  } cases[] = {
      {json{{"scan", json::object()}}, true, "27"},
      {json::object(), false,
       "invalid args `scan` for command `privacy_score`: command privacy_score missing required key scan"},
      {json::array(), false,
       "invalid args `scan` for command `privacy_score`: command privacy_score missing required key scan"},
      {json{{"Scan", json::object()}}, false,
       "invalid args `scan` for command `privacy_score`: command privacy_score missing required key scan"},
      {BytesPayload{}, false,
       "invalid args `scan` for command `privacy_score`: command privacy_score expected a value for key scan but "
       "the IPC call used a bytes payload"},
      {json{{"scan", nullptr}}, false,
       "invalid args `scan` for command `privacy_score`: invalid type: null, expected struct MultiScan"},
  };
  for (auto& c : cases) {
    auto o = call("privacy_score", c.payload);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->ok, c.ok);
    EXPECT_EQ(o->text, c.text);
  }
  EXPECT_EQ(seen.calls.size(), 1u);  // the body ran only for the good call
}

// Worked limits: 0 and 4294967295 (u32 max) pass, while -1 and 4294967296 fail with integer texts.
// 8.0 fails as a float even though it is whole, and `topn` is a different key, so it counts as
// absent.
TEST_F(DispatcherTest, TopNRules) {
  const std::string pre = "invalid args `topN` for command `classify_history`: ";
  struct Case {
    json payload;
    std::string expect;  // "ok:<seen>" or the rejection
  } cases[] = {
      {json::object(), "ok:classify_history none"},
      {json{{"topN", nullptr}}, "ok:classify_history none"},
      {json{{"topN", 8}}, "ok:classify_history 8"},
      {json{{"topN", 0}}, "ok:classify_history 0"},
      {json{{"topN", 4294967295u}}, "ok:classify_history 4294967295"},
      {json{{"topn", 3}}, "ok:classify_history none"},
      {json{{"topN", -1}}, pre + "invalid value: integer `-1`, expected u32"},
      {json{{"topN", 4294967296u}}, pre + "invalid value: integer `4294967296`, expected u32"},
      {json{{"topN", 1.5}}, pre + "invalid type: floating point `1.5`, expected u32"},
      {json{{"topN", 8.0}}, pre + "invalid type: floating point `8.0`, expected u32"},
      {json{{"topN", "8"}}, pre + "invalid type: string \"8\", expected u32"},
      {json{{"topN", true}}, pre + "invalid type: boolean `true`, expected u32"},
      {json{{"topN", json::array()}}, pre + "invalid type: sequence, expected u32"},
      {json{{"topN", json::object()}}, pre + "invalid type: map, expected u32"},
  };
  for (auto& c : cases) {
    // Cleared per case so the size check counts only this call's body; the previous call has
    // already been answered.
    seen.calls.clear();
    auto o = call("classify_history", c.payload);
    ASSERT_TRUE(o);
    // `rfind(p, 0) == 0` is a prefix test.
    if (c.expect.rfind("ok:", 0) == 0) {
      EXPECT_TRUE(o->ok) << o->text;
      ASSERT_EQ(seen.calls.size(), 1u);
      EXPECT_EQ(seen.calls[0], c.expect.substr(3));
    } else {
      EXPECT_FALSE(o->ok);
      EXPECT_EQ(o->text, c.expect);
      EXPECT_TRUE(seen.calls.empty()) << "body ran after an argument error";
    }
  }
}

// Without `topN` this command gets 8, unlike `classify_history`, which gets none. `useFm` does not
// reach this test body, so both values give the same text. With two bad keys only the `topN` error
// is reported, and a bytes payload also fails on `topN` first.
TEST_F(DispatcherTest, PromptCommandDefaultsAndUseFm) {
  EXPECT_EQ(call("classify_ai_prompts")->text, "{\"n\":8}");
  EXPECT_EQ(call("classify_ai_prompts", json{{"topN", 0}})->text, "{\"n\":0}");
  EXPECT_EQ(call("classify_ai_prompts", json{{"useFm", false}})->text, call("classify_ai_prompts", json{{"useFm", true}})->text);
  auto bad = call("classify_ai_prompts", json{{"useFm", "yes"}});
  EXPECT_FALSE(bad->ok);
  EXPECT_EQ(bad->text, "invalid args `useFm` for command `classify_ai_prompts`: invalid type: string \"yes\", expected a boolean");
  auto both = call("classify_ai_prompts", json{{"topN", "x"}, {"useFm", "y"}});
  EXPECT_EQ(both->text, "invalid args `topN` for command `classify_ai_prompts`: invalid type: string \"x\", expected u32");
  auto bytes = call("classify_ai_prompts", BytesPayload{});
  EXPECT_EQ(bytes->text,
            "invalid args `topN` for command `classify_ai_prompts`: command classify_ai_prompts expected a value for "
            "key topN but the IPC call used a bytes payload");
  // Commands without arguments take a bytes payload.
  EXPECT_TRUE(call("clear_ai_caches", BytesPayload{})->ok);
}

// A throwing background body is rejected with "estimate task failed: task <id> panicked with
// message <quoted text>"; the id is not checked. The message is JSON-quoted, so its inner quotes
// come back escaped. The later calls show that the runtime keeps serving after a throw.
TEST_F(DispatcherTest, ThrowingBodyIsReportedWithPrefixAndOthersStillAnswer) {
  auto r = std::make_shared<FutureResponder>();
  auto f = r->future();
  ASSERT_TRUE(dispatcher.invoke_handler(Invocation{"estimate_ai_cache_size", json::object(), app, nullptr, r}));
  Outcome o = f.get();
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.text.rfind("estimate task failed: task ", 0) == 0) << o.text;
  EXPECT_NE(o.text.find(" panicked with message \"disk \\\"vanished\\\"\""), std::string::npos) << o.text;
  EXPECT_TRUE(call("clear_ai_caches")->ok);
  EXPECT_TRUE(call("scan_browsers")->ok);
}

// A thrown value that is not a `std::exception` gives the same prefix but ends at " panicked",
// with no message.
TEST_F(DispatcherTest, NonStandardThrowGivesBarePanicText) {
  CommandTable t;
  t.estimate_ai_cache_size = []() -> Answer { throw 42; };
  TaskRuntime rt;
  Dispatcher d(t, rt);
  auto r = std::make_shared<FutureResponder>();
  auto f = r->future();
  ASSERT_TRUE(d.invoke_handler(Invocation{"estimate_ai_cache_size", json::object(), app, nullptr, r}));
  std::string text = f.get().text;
  EXPECT_TRUE(text.rfind("estimate task failed: task ", 0) == 0);
  EXPECT_EQ(text.substr(text.size() - 9), " panicked");
}

// Two background calls are started before either is awaited, so both are in flight at once and
// each must get its own answer.
TEST_F(DispatcherTest, OverlappingCallsBothAnswer) {
  std::vector<std::future<Outcome>> fs;
  for (int i = 0; i < 2; ++i) {
    auto r = std::make_shared<FutureResponder>();
    fs.push_back(r->future());
    ASSERT_TRUE(dispatcher.invoke_handler(Invocation{"clear_ai_caches", json::object(), app, nullptr, r}));
  }
  for (auto& f : fs) {
    ASSERT_EQ(f.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(f.get().text, "{\"bytes_freed\":0}");
  }
}

// The gate holds the body until after the 20 ms check, so a timeout there shows that
// `invoke_handler` returned before answering; the gate is opened before `get` so the test cannot
// hang.
TEST_F(DispatcherTest, BackgroundCallReturnsBeforeTheWorkIsDone) {
  std::promise<void> gate;
  auto opened = gate.get_future().share();
  CommandTable t;
  t.clear_ai_caches = [opened]() -> Answer {
    opened.wait();
    return std::string("{}");
  };
  TaskRuntime rt;
  Dispatcher d(t, rt);
  auto r = std::make_shared<FutureResponder>();
  auto f = r->future();
  ASSERT_TRUE(d.invoke_handler(Invocation{"clear_ai_caches", json::object(), app, nullptr, r}));
  EXPECT_EQ(f.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  gate.set_value();
  EXPECT_TRUE(f.get().ok);
}

// With no main window, `tray_hide_window` still resolves "null". A hide error text becomes the
// rejection text unchanged. `start_window_drag` uses the invocation's window, not the app's main
// window: with a null window it rejects even though `main` is set.
TEST_F(DispatcherTest, WindowCommands) {
  EXPECT_EQ(call("tray_hide_window")->text, "null");  // no main window
  auto w = std::make_shared<FakeWindow>();
  app->main = w;
  EXPECT_EQ(call("tray_hide_window")->text, "null");
  EXPECT_EQ(w->hides, 1);
  w->hide_error = "window gone";
  auto failed = call("tray_hide_window");
  EXPECT_FALSE(failed->ok);
  EXPECT_EQ(failed->text, "window gone");

  auto none = call("start_window_drag");
  EXPECT_FALSE(none->ok);
  EXPECT_EQ(call("start_window_drag", json::object(), w)->text, "null");
  EXPECT_EQ(w->drags, 1);
}

// A log of what happened, in order, from any thread: the bodies' starts and
// ends, the events they sent and the answers.
struct Log {
  // `snapshot` copies the lines under the lock, so a test can compare them while other threads may
  // still add.
  std::mutex mu;
  std::vector<std::string> lines;
  void add(std::string s) {
    std::lock_guard<std::mutex> l(mu);
    lines.push_back(std::move(s));
  }
  std::vector<std::string> snapshot() {
    std::lock_guard<std::mutex> l(mu);
    return lines;
  }
};

// Events go into the same `Log` as body starts and answers, which makes their order against the
// answers visible.
class LoggingApp : public AppHandle {
 public:
  explicit LoggingApp(Log& log) : log_(log) {}
  std::optional<std::string> emit(std::string_view event, const std::string& payload) override {
    log_.add(std::string(event) + " " + payload);
    return std::nullopt;
  }
  std::shared_ptr<Window> get_main_window() override { return nullptr; }

 private:
  Log& log_;
};

// Logs every answer as "<id> ok|err <text>" and counts them.
class LoggingResponder : public Responder {
 public:
  // `answers_` is atomic because answers may come from worker threads. The promise is set only on
  // the first answer, so a second answer is counted instead of throwing, and `answers() == 1`
  // catches it.
  LoggingResponder(Log& log, std::string id) : log_(log), id_(std::move(id)) {}
  void resolve(std::string t) override { record("ok " + t); }
  void reject(std::string t) override { record("err " + t); }
  int answers() const { return answers_; }
  std::future<void> answered() { return done_.get_future(); }

 private:
  void record(std::string what) {
    log_.add(id_ + " " + what);
    if (++answers_ == 1) done_.set_value();
  }
  Log& log_;
  std::string id_;
  std::atomic<int> answers_{0};
  std::promise<void> done_;
};

// The direct scans run away from the caller, one at a time in call order,
// each answered once with the text a body run in place would give.
class DirectScanTest : public ::testing::Test {
 protected:
  Log log;
  std::shared_ptr<LoggingApp> app = std::make_shared<LoggingApp>(log);
  // Captured while the fixture is built, which is on the test's own thread.
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex threads_mu;
  std::set<std::thread::id> body_threads;

  // A body that logs its start, sends two events, waits until `gate` (if
  // given) is opened, logs its end and answers `answer`. The wait has no time
  // limit: a test that checks what holds while the body waits must not see
  // the body go on by itself because the machine was slow.
  std::function<Answer(AppHandle&)> body(std::string id, Answer answer,
                                         std::shared_future<void> gate = {}) {
    // Captures `this`, so the fixture must outlive every call of the body; `run_calls` ensures
    // this by destroying the dispatcher inside the test.
    return [this, id, answer, gate](AppHandle& a) -> Answer {
      {
        std::lock_guard<std::mutex> l(threads_mu);
        body_threads.insert(std::this_thread::get_id());
      }
      log.add(id + " start");
      a.emit("scan-progress", "{\"n\":\"" + id + ".1\"}");
      if (gate.valid()) gate.wait();
      a.emit("scan-progress", "{\"n\":\"" + id + ".2\"}");
      log.add(id + " end");
      return answer;
    };
  }

  // Uses `EXPECT_TRUE` rather than `ASSERT_TRUE` because gtest's fatal assertions can only be used
  // in functions that return void.
  std::shared_ptr<LoggingResponder> send(Dispatcher& d, const std::string& name, const std::string& id,
                                         Payload payload = json::object()) {
    auto r = std::make_shared<LoggingResponder>(log, id);
    EXPECT_TRUE(d.invoke_handler(Invocation{name, std::move(payload), app, nullptr, r}));
    return r;
  }

  struct Call {
    std::string name, id;
    Payload payload = json::object();
  };

  // Sends `calls` in order through a dispatcher of `t`, runs `then` while
  // they are in flight, waits for every answer and lets the dispatcher go (so
  // no late answer can come after this); each call is answered exactly once.
  void run_calls(CommandTable t, std::vector<Call> calls, const std::function<void()>& then = {}) {
    std::vector<std::shared_ptr<LoggingResponder>> rs;
    {
      TaskRuntime rt;
      Dispatcher d(std::move(t), rt);
      for (Call& c : calls) rs.push_back(send(d, c.name, c.id, std::move(c.payload)));
      if (then) then();
      for (auto& r : rs) ASSERT_EQ(r->answered().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    }
    for (auto& r : rs) EXPECT_EQ(r->answers(), 1);
  }
};

// The body waits on the gate without a time limit, so `answers()` reading 0 just after `send`
// shows that `invoke_handler` returned without running the body on the caller.
TEST_F(DirectScanTest, RunOffTheCallerAndReturnAtOnce) {
  std::promise<void> open;
  std::shared_future<void> gate = open.get_future().share();
  CommandTable t;
  t.scan_browsers = body("a", std::string("{\"browsers\":[]}"), gate);
  TaskRuntime rt;
  Dispatcher d(t, rt);
  auto r = send(d, "scan_browsers", "a");
  // The caller is free while the body waits; the body has not answered.
  EXPECT_EQ(r->answers(), 0);
  open.set_value();
  ASSERT_EQ(r->answered().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(body_threads.size(), 1u);
  EXPECT_EQ(body_threads.count(caller), 0u);
}

// Call 1 blocks on the gate while calls 2 to 5 queue behind it. The argument rejections of calls 3
// and 4 appear after call 2's answer and before "score start", so argument errors also wait their
// turn and are answered in call order.
TEST_F(DirectScanTest, RunOneAtATimeInCallOrderOnOneThreadWithTheirEventsAndTexts) {
  std::promise<void> open;
  std::shared_future<void> gate = open.get_future().share();
  CommandTable t;
  t.scan_browsers = body("browsers", std::string("{\"browsers\":[]}"), gate);
  t.scan_ai_history = body("ai", fail("no AI tools found"));
  auto score = body("score", std::string("42"));
  t.privacy_score = [score](AppHandle& a, const json& scan) -> Result<std::string, ArgError> {
    if (!scan.is_object()) return fail(ArgError{"invalid type: sequence, expected struct MultiScan"});
    return score(a).value();
  };
  run_calls(t,
            {{"scan_browsers", "1"},
             {"scan_ai_history", "2"},
             {"privacy_score", "3", json{{"scan", json::array()}}},
             {"privacy_score", "4"},
             {"privacy_score", "5", json{{"scan", json::object()}}}},
            [&] { open.set_value(); });
  EXPECT_EQ(body_threads.size(), 1u);
  EXPECT_EQ(body_threads.count(caller), 0u);
  EXPECT_EQ(log.snapshot(), (std::vector<std::string>{
                                "browsers start",
                                "scan-progress {\"n\":\"browsers.1\"}",
                                "scan-progress {\"n\":\"browsers.2\"}",
                                "browsers end",
                                "1 ok {\"browsers\":[]}",
                                "ai start",
                                "scan-progress {\"n\":\"ai.1\"}",
                                "scan-progress {\"n\":\"ai.2\"}",
                                "ai end",
                                "2 err no AI tools found",
                                "3 err invalid args `scan` for command `privacy_score`: invalid type: sequence, "
                                "expected struct MultiScan",
                                "4 err invalid args `scan` for command `privacy_score`: command privacy_score "
                                "missing required key scan",
                                "score start",
                                "scan-progress {\"n\":\"score.1\"}",
                                "scan-progress {\"n\":\"score.2\"}",
                                "score end",
                                "5 ok 42",
                            }));
}

// On the serial worker a `std::exception` is reported as "command <name> failed: <what>", and any
// other thrown value as "command <name> failed" with no colon. The third call still runs after two
// throws.
TEST_F(DirectScanTest, ABodyThatThrowsIsAnsweredOnceWithItsTextAndTheNextStillRuns) {
  CommandTable t;
  t.scan_browsers = [](AppHandle&) -> Answer { throw std::runtime_error("store vanished"); };
  t.scan_ai_history = [](AppHandle&) -> Answer { throw 7; };
  t.privacy_score = [](AppHandle&, const json&) -> Result<std::string, ArgError> { return std::string("0"); };
  run_calls(t, {{"scan_browsers", "1"}, {"scan_ai_history", "2"}, {"privacy_score", "3", json{{"scan", json::object()}}}});
  EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"1 err command scan_browsers failed: store vanished",
                                                      "2 err command scan_ai_history failed", "3 ok 0"}));
}

// An empty table still handles both window commands, unlike the scans in `EmptyRowsAreNotHandled`,
// and each is answered before `invoke_handler` returns, on the caller's thread.
TEST_F(DirectScanTest, WindowCommandsStayOnTheCallingThread) {
  class ThreadWindow : public Window {
   public:
    std::thread::id hid, dragged;
    std::optional<std::string> hide() override {
      hid = std::this_thread::get_id();
      return std::nullopt;
    }
    std::optional<std::string> start_drag() override {
      dragged = std::this_thread::get_id();
      return std::nullopt;
    }
  };
  // Supplies a main window so that `tray_hide_window` has something to hide.
  class WindowApp : public LoggingApp {
   public:
    using LoggingApp::LoggingApp;
    std::shared_ptr<Window> w;
    std::shared_ptr<Window> get_main_window() override { return w; }
  };
  auto w = std::make_shared<ThreadWindow>();
  auto wapp = std::make_shared<WindowApp>(log);
  wapp->w = w;
  TaskRuntime rt;
  Dispatcher d(CommandTable{}, rt);
  for (const char* name : {"tray_hide_window", "start_window_drag"}) {
    auto r = std::make_shared<LoggingResponder>(log, name);
    ASSERT_TRUE(d.invoke_handler(Invocation{name, json::object(), wapp, w, r}));
    EXPECT_EQ(r->answers(), 1) << name << " was not answered before invoke_handler returned";
  }
  EXPECT_EQ(w->hid, caller);
  EXPECT_EQ(w->dragged, caller);
  EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"tray_hide_window ok null", "start_window_drag ok null"}));
}

}  // namespace
}  // namespace corvane
