#include "tracking/app_icons.h"

#include <fstream>
#include <system_error>

#include "core/json.h"
#include "core/log.h"
#include "core/log_targets.h"
#include "core/utf8.h"
#include "platform/main_thread_request.h"
#include "storage/statement.h"

namespace dw {

namespace {

constexpr std::string_view kAppColumns =
    "SELECT app_id, process_name, display_name, icon_path, bundle_id, bundle_path, exe_path, "
    "desktop_id FROM apps";

std::optional<std::vector<uint8_t>> icon_png(Platform& platform, Clock& clock, const AppInfo& app) {
  AppIcons& icons = platform.app_icons();
  IconSource source{app.process_name, app.bundle_path, app.bundle_id, app.exe_path, app.desktop_id};
  auto reply = request_on_main_thread<std::optional<std::vector<uint8_t>>>(
      platform.main_thread(), clock, kIconTimeout,
      [&icons, source] { return icons.app_icon_png(source); });
  switch (reply.status) {
    case MainThreadStatus::kAnswered:
      return std::move(*reply.value);
    case MainThreadStatus::kDispatchFailed:
      return std::nullopt;
    case MainThreadStatus::kTimedOut:
    case MainThreadStatus::kDropped:
      log::warn(kIconExtractorLogTarget, "主线程提取图标超时/失败: {}", reply.reason());
      return std::nullopt;
  }
  return std::nullopt;
}

// Written beside the target and renamed over it, so a reader never sees half a picture.
bool write_icon(const std::filesystem::path& target, const std::vector<uint8_t>& png) {
  std::filesystem::path partial = target;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out.flush()) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(partial, target, ec);
  if (ec) std::filesystem::remove(partial, ec);
  return !ec;
}

}  // namespace

std::optional<std::string> get_app_icon(Platform& platform, Clock& clock,
                                        const std::filesystem::path& app_data_dir,
                                        const AppInfo& app) {
  std::error_code ec;
  std::filesystem::create_directories(app_data_dir / kIconDirName, ec);
  if (ec) return std::nullopt;
  const std::filesystem::path path = icon_file_path(app_data_dir, app.app_id);
  const std::string text = sanitize_utf8(path.string());
  if (std::filesystem::exists(path, ec)) return text;
  auto png = icon_png(platform, clock, app);
  if (!png || png->empty() || !write_icon(path, *png)) return std::nullopt;
  return text;
}

Result<void> update_icon_path(Database& db, std::string_view app_id, std::string_view path) {
  auto conn = db.lock();
  DW_CHECK(execute(conn, "UPDATE apps SET icon_path = ?2 WHERE app_id = ?1", app_id, path));
  return ok();
}

Result<std::vector<AppInfo>> list_known_apps(Database& db) {
  auto conn = db.lock();
  return query_skip(conn, kAppColumns, map_app_row);
}

Result<std::optional<AppInfo>> find_known_app(Database& db, std::string_view app_id) {
  auto conn = db.lock();
  return query_optional(conn, std::string(kAppColumns) + " WHERE app_id = ?1", map_app_row, app_id);
}

}  // namespace dw
