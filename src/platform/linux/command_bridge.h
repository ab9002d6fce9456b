#pragma once
// The command bridge of the main window's web view: calls from the page go to the program's
// command handler, or, for the shell's own operations, through the access list to the shell's
// services; answers resolve or reject the page's promise, and events are evaluated into the
// page. Only pages of the program's own scheme are answered.

#include <functional>
#include <string>
#include <string_view>

#include "config/access_list.h"
#include "platform/platform.h"

typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _JSCValue JSCValue;
typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;

namespace dw::desktop {

class MainQueue;

// Runs an operation of the shell's services that the access list let through; main thread.
using RunOperation = std::function<void(const std::string& name, const std::string& args_json,
                                        std::function<void(Result<Json>)> answer)>;

class CommandBridge {
 public:
  // `on_command` runs on the main thread for every call; `access` governs the shell's own
  // operations (names with a dot), which the program's commands never are.
  CommandBridge(MainQueue& main, const AccessList& access,
                std::function<void(CommandCall)> on_command);

  // Main thread, before the page calls. Without it every allowed operation answers that it is
  // not offered.
  void set_operations(RunOperation run) { run_operation_ = std::move(run); }

  // Adds the bridge scripts, the page interfaces and the message handler; main thread, before
  // the page loads.
  void attach(WebKitUserContentManager* content, WebKitWebView* view);
  // Any thread; the event is lost when the page is not (yet) one of the program's.
  Result<void> emit(std::string_view name, const Json& payload);

 private:
  static int on_message(WebKitUserContentManager* content, JSCValue* value,
                        WebKitScriptMessageReply* reply, void* self);
  void handle(JSCValue* value, WebKitScriptMessageReply* reply);

  MainQueue& main_;
  const AccessList& access_;
  std::function<void(CommandCall)> on_command_;
  RunOperation run_operation_;
  WebKitWebView* view_ = nullptr;
};

}  // namespace dw::desktop
