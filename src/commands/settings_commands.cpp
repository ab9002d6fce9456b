#include "commands/settings_commands.h"

#include <optional>
#include <string>
#include <utility>

#include "commands/app_state.h"
#include "storage/kv_settings.h"
#include "tracking/tracker_control.h"

namespace dw {

Result<Json> get_settings_command(Database& db) { return to_json(load_settings(db)); }

Result<Json> update_settings_command(Database& db, const CommandArgs& args,
                                     const std::function<void(const Settings&)>& apply) {
  DW_TRY(Settings settings, args.get<Settings>("settings"));
  auto saved = save_settings(db, settings);
  if (!saved.ok()) return command_failed("保存设置失败", saved.error());
  // The database lock is released by now: the tracker's lock is always taken first.
  if (apply) apply(settings);
  return Json();
}

Result<Json> get_kv_setting_command(Database& db, const CommandArgs& args) {
  DW_TRY(std::string key, args.get<std::string>("key"));
  auto value = get_kv_setting(db, key);
  if (!value.ok()) return command_failed("读取设置失败", value.error());
  return Json(*value);
}

Result<Json> set_kv_setting_command(Database& db, const CommandArgs& args) {
  DW_TRY(std::string key, args.get<std::string>("key"));
  DW_TRY(std::string value, args.get<std::string>("value"));
  auto written = set_kv_setting(db, key, value);
  if (!written.ok()) return command_failed("写入设置失败", written.error());
  return Json();
}

void register_settings_commands(CommandTable& table) {
  table.add("get_settings",
            [](AppState& state, const CommandArgs&) { return get_settings_command(*state.db); });
  table.add("update_settings", [](AppState& state, const CommandArgs& args) {
    return update_settings_command(*state.db, args, [&](const Settings& settings) {
      auto tracker = state.tracker->lock();
      apply_settings_to_tracker(*tracker, settings);
    });
  });
  table.add("get_kv_setting", [](AppState& state, const CommandArgs& args) {
    return get_kv_setting_command(*state.db, args);
  });
  table.add("set_kv_setting", [](AppState& state, const CommandArgs& args) {
    return set_kv_setting_command(*state.db, args);
  });
}

}  // namespace dw
