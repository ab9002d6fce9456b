#include "platform/linux/page_view.h"

#include <fmt/format.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>
#include <optional>

#include "config/serve_asset.h"
#include "core/log.h"
#include "core/log_targets.h"
#include "platform/linux/asset_protocol.h"
#include "platform/linux/bridge_protocol.h"
#include "platform/linux/command_bridge.h"
#include "platform/linux/xdg_dirs.h"

namespace dw::desktop {

namespace {

// A web process that keeps dying is not restarted more often than this.
constexpr auto kReloadPause = std::chrono::seconds(5);
// The folder name WebKit gives the page's stored data and cache after the program's name.
constexpr const char* kWebDataFolder = "dayweaver";

struct ViewState {
  const AppContext* context = nullptr;
  std::function<std::filesystem::path()> app_data_dir;
  std::optional<AssetScope> scope;
  std::chrono::steady_clock::time_point last_crash{};
};

// The URL's path (still percent-encoded) with its query; empty for another host.
std::optional<std::string> request_path(WebKitURISchemeRequest* request, std::string_view host) {
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  if (uri == nullptr) return std::nullopt;
  std::optional<std::string> path;
  const char* uri_host = g_uri_get_host(uri);
  if (uri_host != nullptr && std::string_view(uri_host) == host) {
    path = g_uri_get_path(uri);
    if (path->empty()) *path = "/";
    if (const char* query = g_uri_get_query(uri)) *path += std::string("?") + query;
  }
  g_uri_unref(uri);
  return path;
}

void finish(WebKitURISchemeRequest* request, int status, const std::string& mime, std::string body,
            const std::string& policy) {
  const gsize size = body.size();
  auto* bytes = new std::string(std::move(body));
  GBytes* data = g_bytes_new_with_free_func(
      bytes->data(), size, [](gpointer p) { delete static_cast<std::string*>(p); }, bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
  g_bytes_unref(data);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (!policy.empty()) {
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  }
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void serve_page(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<ViewState*>(data);
  auto path = request_path(request, kPageHost);
  if (!path) {
    finish(request, 404, "text/plain", "not found", "");
    return;
  }
  ServedAsset asset = serve_asset(state->context->assets,
                                  state->context->config.security.content_security_policy, *path);
  if (asset.status != 200) {
    log::warn(kShellLogTarget, "页面资源不可用: {} status={}", *path, asset.status);
  }
  finish(request, asset.status, asset.mime_type.empty() ? "text/plain" : asset.mime_type,
         std::move(asset.body), asset.content_security_policy);
}

void serve_asset_file(WebKitURISchemeRequest* request, gpointer data) {
  auto* state = static_cast<ViewState*>(data);
  auto path = request_path(request, "localhost");
  if (!path) {
    finish(request, 404, "text/plain", "not found", "");
    return;
  }
  if (!state->scope) {
    // Resolved on first use: the data directory exists only once setup has run.
    const std::vector<std::string>& patterns = state->context->config.security.asset_protocol_scope;
    std::vector<std::string_view> views(patterns.begin(), patterns.end());
    state->scope =
        AssetScope::resolve(views, ScopeDirs{.app_data = state->app_data_dir(), .resource = {}});
  }
  ServedFile file = serve_scoped_file(*state->scope, *path);
  finish(request, file.status, file.mime_type, std::move(file.body), "");
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string_view target = uri != nullptr ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      (is_program_page(target) || target == "about:blank")) {
    webkit_policy_decision_use(decision);
  } else {
    // The window shows the program's pages only; nothing else opens in it or beside it.
    log::info(kShellLogTarget, "页面导航被阻止: {}", target);
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
  auto* state = static_cast<ViewState*>(data);
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit"
                                                                         : "terminated";
  log::error(kShellLogTarget, "页面进程已结束: {}", why);
  const auto now = std::chrono::steady_clock::now();
  if (now - state->last_crash < kReloadPause) return;
  state->last_crash = now;
  webkit_web_view_reload(view);
}

void on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  log::warn(kShellLogTarget, "页面加载失败: {} {}", uri != nullptr ? uri : "",
            error != nullptr ? error->message : "");
}

// WebKit left to itself finds its folders through GLib, which takes a relative XDG_DATA_HOME or
// XDG_CACHE_HOME as it stands and so writes below the current folder. These are the folders it
// uses otherwise, so stored page data stays where it was.
WebKitWebContext* new_web_context() {
  auto data = xdg_data_home();
  auto cache = xdg_cache_home();
  WebKitWebsiteDataManager* manager = nullptr;
  if (data.ok() && cache.ok()) {
    manager = webkit_website_data_manager_new(
        "base-data-directory", (*data / kWebDataFolder).c_str(), "base-cache-directory",
        (*cache / kWebDataFolder).c_str(), nullptr);
  } else {
    log::warn(kShellLogTarget, "页面数据不保存: {}", data.ok() ? cache.error() : data.error());
    manager = webkit_website_data_manager_new_ephemeral();
  }
  WebKitWebContext* web = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  return web;
}

}  // namespace

std::string program_page_url(std::string_view page) {
  return fmt::format("{}://{}/{}", kPageScheme, kPageHost, page);
}

GtkWidget* create_page_view(const PageViewSetup& setup) {
  auto* state = new ViewState;
  state->context = &setup.context;
  state->app_data_dir = setup.app_data_dir;

  WebKitWebContext* web = new_web_context();
  webkit_web_context_set_sandbox_enabled(web, TRUE);
  // One page of its own, never browsed: keep no back-forward or page cache.
  webkit_web_context_set_cache_model(web, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  const std::string page_scheme(kPageScheme);
  const std::string asset_scheme(kAssetScheme);
  webkit_web_context_register_uri_scheme(web, page_scheme.c_str(), serve_page, state, nullptr);
  webkit_web_context_register_uri_scheme(web, asset_scheme.c_str(), serve_asset_file, state,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
  webkit_security_manager_register_uri_scheme_as_secure(security, page_scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_secure(security, asset_scheme.c_str());

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web,
                                            "user-content-manager", content, nullptr));
  g_object_unref(content);
  g_object_unref(web);

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // The window stays open in the background all day: composited drawing would keep a GL context
  // (hundreds of MB under software rendering) for a page that does not need it.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  setup.bridge.attach(content, view);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), state);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), state);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), state);
  return GTK_WIDGET(view);
}

}  // namespace dw::desktop
