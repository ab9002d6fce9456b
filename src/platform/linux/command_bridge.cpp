#include "platform/linux/command_bridge.h"

#include <fmt/format.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <string>

#include "commands/reply_text.h"
#include "config/app_config.h"
#include "core/log.h"
#include "core/log_targets.h"
#include "platform/linux/bridge_protocol.h"
#include "platform/linux/main_queue.h"
#include "platform/linux/page_interfaces.h"
#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

namespace {

// One call waiting for its answer. WebKit objects are let go on the main thread only.
struct PendingReply {
  WebKitScriptMessageReply* reply = nullptr;
  JSCContext* context = nullptr;
  std::string name;
  std::atomic<bool> answered{false};

  void send(const std::string& text, bool ok) {
    JSCValue* value = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    log::debug(kShellLogTarget, "页面命令已答复: {} ok={}", name, ok);
  }
  void release() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
};

std::shared_ptr<PendingReply> hold_reply(MainQueue& main, JSCValue* value,
                                         WebKitScriptMessageReply* reply, std::string name) {
  auto* pending = new PendingReply;
  pending->reply = webkit_script_message_reply_ref(reply);
  pending->context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  pending->name = std::move(name);
  return std::shared_ptr<PendingReply>(pending, [&main](PendingReply* p) {
    auto release = [p] {
      p->release();
      delete p;
    };
    if (main.on_main_thread()) {
      release();
      return;
    }
    // Refused only once the loop has ended, when the process is ending: then they stay.
    (void)main.post(release);
  });
}

void answer_on_main(MainQueue& main, const std::shared_ptr<PendingReply>& pending,
                    Result<Json> result) {
  if (pending->answered.exchange(true)) return;
  const bool ok = result.ok();
  (void)main.run_or_post(
      [pending, text = reply_text(std::move(result)), ok] { pending->send(text, ok); });
}

}  // namespace

CommandBridge::CommandBridge(MainQueue& main, const AccessList& access,
                             std::function<void(CommandCall)> on_command)
    : main_(main), access_(access), on_command_(std::move(on_command)) {}

void CommandBridge::attach(WebKitUserContentManager* content, WebKitWebView* view) {
  view_ = view;
  const std::string pattern(kPagePattern);
  const char* allow[] = {pattern.c_str(), nullptr};
  const std::string world(kBridgeWorld);
  const std::string handler(kBridgeHandler);

  WebKitUserScript* page = webkit_user_script_new(
      std::string(page_bridge_script()).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  WebKitUserScript* relay = webkit_user_script_new_for_world(
      std::string(relay_script()).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(), allow, nullptr);
  webkit_user_content_manager_add_script(content, page);
  webkit_user_content_manager_add_script(content, relay);
  webkit_user_script_unref(page);
  webkit_user_script_unref(relay);
  // In this order, after the bridge they are built on.
  for (std::string_view source : page_interface_scripts()) {
    WebKitUserScript* script =
        webkit_user_script_new(std::string(source).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }

  const std::string signal = "script-message-with-reply-received::" + handler;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(&CommandBridge::on_message), this);
  // In the relay's world only: the page's own scripts, and any other page, cannot post to it.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, handler.c_str(),
                                                                         world.c_str());
}

int CommandBridge::on_message(WebKitUserContentManager*, JSCValue* value,
                              WebKitScriptMessageReply* reply, void* self) {
  static_cast<CommandBridge*>(self)->handle(value, reply);
  return TRUE;
}

void CommandBridge::handle(JSCValue* value, WebKitScriptMessageReply* reply) {
  const char* uri = webkit_web_view_get_uri(view_);
  if (uri == nullptr || !is_program_page(uri)) {
    log::warn(kShellLogTarget, "页面命令被拒绝: 来源不是程序自己的页面 ({})",
              uri != nullptr ? uri : "");
    webkit_script_message_reply_return_error_message(reply, "not a page of this program");
    return;
  }
  char* text = jsc_value_to_string(value);
  auto call = parse_bridge_message(text != nullptr ? text : "");
  g_free(text);
  if (!call.ok()) {
    webkit_script_message_reply_return_error_message(reply, call.error().c_str());
    return;
  }
  auto pending = hold_reply(main_, value, reply, call->name);

  MainQueue& main = main_;
  if (is_shell_operation(call->name)) {
    auto allowed = authorize(access_, call->name, kMainWindowLabel, PageOrigin::kLocal);
    if (!allowed.ok()) {
      answer_on_main(main_, pending, std::move(allowed).take_error());
    } else if (!run_operation_) {
      answer_on_main(main_, pending, service_error(kNotOffered));
    } else {
      run_operation_(call->name, call->args_json, [&main, pending](Result<Json> result) {
        answer_on_main(main, pending, std::move(result));
      });
    }
    return;
  }
  on_command_(CommandCall{
      .name = std::move(call->name),
      .args_json = std::move(call->args_json),
      .answer = [&main, pending](
                    Result<Json> result) { answer_on_main(main, pending, std::move(result)); },
  });
}

Result<void> CommandBridge::emit(std::string_view name, const Json& payload) {
  if (view_ == nullptr) return make_error("window not found");
  return main_.run_or_post([this, script = event_script(name, payload),
                            line = fmt::format("{} {}", name, payload.dump())] {
    const char* uri = webkit_web_view_get_uri(view_);
    if (uri == nullptr || !is_program_page(uri)) return;
    log::debug(kShellLogTarget, "页面事件: {}", line);
    const std::string world(kBridgeWorld);
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, world.c_str(), nullptr, nullptr,
                                        nullptr, nullptr);
  });
}

}  // namespace dw::desktop
