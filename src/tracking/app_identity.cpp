#include "tracking/app_identity.h"

#include <algorithm>

#include "core/unicode_trim.h"
#include "core/unicode_lower.h"

namespace dw {

std::string app_id_from_name(std::string_view name) {
  std::string id = unicode_lower(name);
  std::replace(id.begin(), id.end(), ' ', '_');
  return id;
}

std::optional<AppInfo> sample_from_front_app(const FrontApp& front) {
  if (trim_unicode(front.name).empty()) return std::nullopt;
  AppInfo app;
  app.app_id = app_id_from_name(front.name);
  app.process_name = front.name;
  app.display_name = front.name;
  app.bundle_id = front.bundle_id;
  app.bundle_path = front.bundle_path;
  app.exe_path = front.exe_path;
  app.desktop_id = front.desktop_id;
  return app;
}

}  // namespace dw
