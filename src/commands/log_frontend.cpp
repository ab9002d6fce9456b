#include "commands/log_frontend.h"

#include <map>

#include "core/log.h"
#include "core/log_targets.h"
#include "core/unicode_trim.h"

namespace dw {

Json sorted_json(const Json& value) {
  if (value.is_array()) {
    Json::Array items;
    items.reserve(value.as_array().size());
    for (const Json& item : value.as_array()) items.push_back(sorted_json(item));
    return Json(std::move(items));
  }
  if (!value.is_object()) return value;
  std::map<std::string, Json> members;  // std::string orders by unsigned bytes
  for (const auto& [key, member] : value.as_object()) {
    members.insert_or_assign(key, sorted_json(member));
  }
  Json::Object out;
  out.reserve(members.size());
  for (auto& [key, member] : members) out.emplace_back(key, std::move(member));
  return Json(std::move(out));
}

Result<Json> log_frontend(AppState&, const CommandArgs& args) {
  DW_TRY(std::string scope_arg, args.get<std::string>("scope"));
  DW_TRY(std::string message_arg, args.get<std::string>("message"));
  DW_TRY(std::optional<Json> meta_arg, args.get_optional<Json>("meta"));

  std::string_view scope = trim_unicode(scope_arg);
  std::string_view message = trim_unicode(message_arg);
  if (scope.empty() || message.empty()) return make_error("log_message_invalid");

  std::optional<Json> meta;
  if (meta_arg) meta = sorted_json(*meta_arg);
  bool error_code = false;
  if (meta && meta->is_object()) {
    const Json* code = meta->find("errorCode");
    error_code = code && code->is_string();
  }
  const log::Level level = scope.find("error") != std::string_view::npos || error_code
                               ? log::Level::kError
                               : log::Level::kInfo;
  if (meta) {
    log::at(level, kCommandsLogTarget, "[{}] {} {}", scope, message, meta->dump());
  } else {
    log::at(level, kCommandsLogTarget, "[{}] {}", scope, message);
  }
  return Json();
}

}  // namespace dw
