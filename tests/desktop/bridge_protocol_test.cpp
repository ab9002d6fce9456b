// The page side of the bridge runs in a bare JavaScript context with a stand-in document and
// message handler, so the promise and event paths are checked without a display.

#include "platform/linux/bridge_protocol.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>

#include "commands/reply_text.h"

namespace dw::desktop {
namespace {

// A document with DOM-style events and a handler that answers from `replies` by command name.
constexpr const char* kStandIns = R"js(
var window = this;
function CustomEvent(type, init) { this.type = type; this.detail = init.detail; }
var document = {
  listeners: {},
  addEventListener: function (t, f) { (this.listeners[t] = this.listeners[t] || []).push(f); },
  dispatchEvent: function (e) { (this.listeners[e.type] || []).forEach(function (f) { f(e); }); }
};
var posted = [];
var replies = {};
window.webkit = { messageHandlers: { dayweaver: { postMessage: function (text) {
  posted.push(text);
  var name = JSON.parse(text)[0];
  if (name === 'crash') return Promise.reject(new Error('handler failed'));
  return Promise.resolve(replies[name]);
} } } };
)js";

class BridgeScripts : public ::testing::Test {
 protected:
  BridgeScripts() : context_(jsc_context_new()) {
    eval(kStandIns);
    eval(std::string(page_bridge_script()));
    eval(std::string(relay_script()));
  }
  ~BridgeScripts() override { g_object_unref(context_); }

  std::string eval(const std::string& script) {
    JSCValue* value = jsc_context_evaluate(context_, script.c_str(), -1);
    if (JSCException* e = jsc_context_get_exception(context_)) {
      ADD_FAILURE() << jsc_exception_get_message(e) << " in: " << script;
      jsc_context_clear_exception(context_);
    }
    char* text = jsc_value_to_string(value);
    std::string out = text != nullptr ? text : "";
    g_free(text);
    g_object_unref(value);
    return out;
  }
  void reply(const std::string& name, const Result<Json>& result) {
    eval("replies[" + Json(name).dump() + "] = " + Json(reply_text(result)).dump() + ";");
  }
  // Invokes and records how the promise settled, as "ok:<JSON>" or "err:<text>".
  std::string invoke(const std::string& name, const std::string& args_js) {
    eval("var settled = 'pending'; window.__DW__.invoke(" + Json(name).dump() + ", " + args_js +
         ").then(function (v) { settled = 'ok:' + JSON.stringify(v); },"
         " function (e) { settled = 'err:' + e; });");
    return eval("settled");  // microtasks have run once evaluation returned
  }

  JSCContext* context_;
};

TEST_F(BridgeScripts, InvokeResolvesWithTheResultAndRejectsWithTheErrorText) {
  reply("get_x", Json::object({{"a", Json(1)}, {"b", Json("é\"\n")}}));
  reply("bad", make_error("读取失败: \"quoted\" \\ text"));
  EXPECT_EQ(invoke("get_x", "{q: [1, 2]}"), R"(ok:{"a":1,"b":"é\"\n"})");
  EXPECT_EQ(invoke("bad", "{}"), "err:读取失败: \"quoted\" \\ text");
  EXPECT_EQ(invoke("crash", "{}"), "err:handler failed");
  // What the handler received: the name and the arguments' own JSON text; none means {}.
  EXPECT_EQ(eval("posted[0]"), R"(["get_x","{\"q\":[1,2]}"])");
  invoke("get_x", "undefined");
  EXPECT_EQ(eval("posted[posted.length - 1]"), R"(["get_x","{}"])");
}

TEST_F(BridgeScripts, ConcurrentCallsSettleTheirOwnPromises) {
  reply("one", Json(1));
  reply("two", make_error("no"));
  eval(
      "var r = []; window.__DW__.invoke('one', {}).then(function (v) { r.push('one:' + v); });"
      "window.__DW__.invoke('two', {}).catch(function (e) { r.push('two:' + e); });");
  EXPECT_EQ(eval("r.sort().join(',')"), "one:1,two:no");
}

TEST_F(BridgeScripts, EventsReachListenersUntilTheyStopListening) {
  eval(
      "var got = []; var stop = window.__DW__.listen('navigate', function (p) { got.push(p); });"
      "window.__DW__.listen('other', function (p) { got.push('other'); });");
  const Json payload("/focus \u2028 \"x\" </script>");
  eval(event_script("navigate", payload));
  eval(event_script("navigate", Json::object({{"n", Json(1.5)}})));
  EXPECT_EQ(eval("JSON.stringify(got)"), "[\"/focus \u2028 \\\"x\\\" </script>\",{\"n\":1.5}]");
  eval("stop();");
  eval(event_script("navigate", Json("/login")));
  EXPECT_EQ(eval("got.length"), "2");
}

TEST_F(BridgeScripts, TheBridgeCannotBeReplacedByThePage) {
  eval(
      "try { window.__DW__ = null; } catch (e) {} try { window.__DW__.invoke = null; } catch (e) "
      "{}");
  EXPECT_EQ(eval("typeof window.__DW__.invoke"), "function");
}

TEST(BridgeMessage, ParsesNameAndArgumentsAndRefusesAnythingElse) {
  auto call = parse_bridge_message(R"(["log_frontend","{\"a\":1,\"a\":2}"])");
  ASSERT_TRUE(call.ok()) << call.error();
  EXPECT_EQ(call->name, "log_frontend");
  EXPECT_EQ(call->args_json, R"({"a":1,"a":2})");  // passed on as sent
  for (const char* bad :
       {"", "not json", "{}", R"(["only"])", R"(["a","b","c"])", R"([1,"{}"])", R"(["a",{}])"}) {
    EXPECT_FALSE(parse_bridge_message(bad).ok()) << bad;
  }
}

TEST(BridgeMessage, OnlyTheProgramsOwnPagesCount) {
  EXPECT_TRUE(is_program_page("dayweaver://app/index.html"));
  EXPECT_TRUE(is_program_page("dayweaver://app/"));
  for (const char* other : {"dayweaver://evil/index.html", "dayweaver://app", "https://app/",
                            "dayweaver://app.example/", "about:blank", "data:text/html,x", ""}) {
    EXPECT_FALSE(is_program_page(other)) << other;
  }
}

}  // namespace
}  // namespace dw::desktop
