#include "platform/linux/services/global_shortcut_service.h"

#include "platform/linux/keybinder_shortcuts.h"
#include "platform/linux/services/events_service.h"

namespace dw::desktop {

namespace {

// One shortcut or a list of them.
Result<std::vector<std::string>> shortcuts_of(const CommandArgs& args) {
  DW_TRY(Json value, args.get<Json>("shortcuts"));
  if (value.is_string()) return std::vector<std::string>{value.as_string()};
  return args.get<std::vector<std::string>>("shortcuts");
}

}  // namespace

void GlobalShortcutService::add_to(OperationTable& table) {
  add_operations(table, "global_shortcut",
                 {
                     {"register", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
                        DW_TRY(std::vector<std::string> shortcuts, shortcuts_of(a));
                        std::vector<std::string> added;
                        for (const std::string& shortcut : shortcuts) {
                          auto done = shortcuts_.add_shortcut(
                              shortcut, [events = &events_, shortcut](ShortcutState state) {
                                (void)events->deliver(
                                    kShortcutEvent,
                                    Json::object({{"shortcut", Json(shortcut)},
                                                  {"state", Json(state == ShortcutState::kPressed
                                                                     ? "Pressed"
                                                                     : "Released")}}));
                              });
                          if (!done.ok()) {
                            // All or nothing.
                            for (const std::string& undo : added)
                              (void)shortcuts_.remove_shortcut(undo);
                            return std::move(done).take_error();
                          }
                          added.push_back(shortcut);
                        }
                        return Json();
                      })},
                     {"unregister", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
                        DW_TRY(std::vector<std::string> shortcuts, shortcuts_of(a));
                        for (const std::string& shortcut : shortcuts) {
                          DW_CHECK(shortcuts_.remove_shortcut(shortcut));
                        }
                        return Json();
                      })},
                 });
}

}  // namespace dw::desktop
