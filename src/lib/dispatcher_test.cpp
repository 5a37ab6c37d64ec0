#include "lib/dispatcher.h"

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using nlohmann::json;

struct Outcome {
  bool ok;
  std::string text;
};

class FutureResponder : public Responder {
 public:
  std::future<Outcome> future() { return p_.get_future(); }
  void resolve(std::string t) override { p_.set_value({true, std::move(t)}); }
  void reject(std::string t) override { p_.set_value({false, std::move(t)}); }

 private:
  std::promise<Outcome> p_;
};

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

class FakeApp : public AppHandle {
 public:
  std::shared_ptr<Window> main;
  std::optional<std::string> emit(std::string_view, const std::string&) override { return std::nullopt; }
  std::shared_ptr<Window> get_main_window() override { return main; }
};

// What the test bodies saw.
struct Seen {
  std::mutex mu;
  std::vector<std::string> calls;
  void add(std::string s) {
    std::lock_guard<std::mutex> l(mu);
    calls.push_back(std::move(s));
  }
};

CommandTable test_table(Seen& seen) {
  CommandTable t;
  t.scan_browsers = [&](AppHandle&) -> Answer {
    seen.add("scan_browsers");
    return std::string("{\"browsers\":[]}");
  };
  t.privacy_score = [&](AppHandle&, const json& scan) -> Result<std::string, ArgError> {
    if (!scan.is_object()) return fail(ArgError{"invalid type: " + std::string(scan.type_name()) + ", expected struct MultiScan"});
    seen.add("privacy_score");
    return std::string("27");
  };
  t.scan_ai_history = [&](AppHandle&) -> Answer { return fail("no tools"); };
  t.classify_history = [&](std::shared_ptr<AppHandle>, std::optional<uint32_t> n) -> Answer {
    seen.add("classify_history " + (n ? std::to_string(*n) : std::string("none")));
    return std::string("{}");
  };
  t.classify_ai_prompts = [&](std::shared_ptr<AppHandle>, uint32_t n) -> Answer {
    seen.add("classify_ai_prompts " + std::to_string(n));
    return std::string("{\"n\":" + std::to_string(n) + "}");
  };
  t.estimate_ai_cache_size = []() -> Answer { throw std::runtime_error("disk \"vanished\""); };
  t.clear_ai_caches = []() -> Answer {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::string("{\"bytes_freed\":0}");
  };
  return t;
}

class DispatcherTest : public ::testing::Test {
 protected:
  Seen seen;
  TaskRuntime runtime;
  Dispatcher dispatcher{test_table(seen), runtime};
  std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();

  // Sends a call; returns nullopt when the dispatcher did not handle it.
  std::optional<Outcome> call(const std::string& name, Payload payload = json::object(),
                              std::shared_ptr<Window> window = nullptr) {
    auto r = std::make_shared<FutureResponder>();
    auto f = r->future();
    if (!dispatcher.invoke_handler(Invocation{name, std::move(payload), app, std::move(window), r})) return std::nullopt;
    if (f.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return Outcome{false, "<no answer>"};
    return f.get();
  }
};

TEST_F(DispatcherTest, UnknownNamesAreNotHandled) {
  for (const char* name : {"scan_Browsers", "scan_browser", "scan_browsers ", "is_running_from_dmg",
                           "install_to_applications", ""}) {
    EXPECT_FALSE(call(name).has_value()) << name;
  }
  EXPECT_EQ(not_found_text("is_running_from_dmg"), "Command is_running_from_dmg not found");
}

TEST_F(DispatcherTest, EmptyRowsAreNotHandled) {
  TaskRuntime rt;
  Dispatcher empty(CommandTable{}, rt);
  auto r = std::make_shared<FutureResponder>();
  EXPECT_FALSE(empty.invoke_handler(Invocation{"scan_browsers", json::object(), app, nullptr, r}));
  EXPECT_FALSE(empty.invoke_handler(Invocation{"clear_ai_caches", json::object(), app, nullptr, r}));
}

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
    seen.calls.clear();
    auto o = call("classify_history", c.payload);
    ASSERT_TRUE(o);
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

}  // namespace
}  // namespace corvane
