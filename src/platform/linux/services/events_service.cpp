#include "platform/linux/services/events_service.h"

#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

bool valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

namespace {

Result<std::string> event_name(const CommandArgs& args) {
  DW_TRY(std::string name, args.get<std::string>("event"));
  if (!valid_event_name(name)) return service_error(kBadEventName);
  return name;
}

}  // namespace

Result<uint32_t> EventsService::listen(const CommandArgs& args) {
  DW_TRY(std::string name, event_name(args));
  std::lock_guard lock(mutex_);
  const uint32_t id = next_id_++;
  listeners_.emplace(std::move(name), id);
  return id;
}

Result<Json> EventsService::unlisten(const CommandArgs& args) {
  DW_TRY(std::string name, event_name(args));
  DW_TRY(uint32_t id, args.get<uint32_t>("id"));
  std::lock_guard lock(mutex_);
  listeners_.erase({name, id});  // an id already gone is no error: unlistening twice is harmless
  return Json();
}

Result<Json> EventsService::emit(const CommandArgs& args, bool to_target) {
  DW_TRY(std::string name, event_name(args));
  if (name.starts_with(kShellEventPrefix)) return service_error(kReservedEventName);
  DW_TRY(auto payload, args.get_optional<Json>("payload"));
  if (to_target) {
    // A label, or {"kind": ..., "label": ...}; an event for a window that does not exist reaches
    // nobody, as with any event system.
    DW_TRY(Json target, args.get<Json>("target"));
    const Json* label = target.is_object() ? target.find("label") : &target;
    const Json* kind = target.is_object() ? target.find("kind") : nullptr;
    const bool anywhere = kind != nullptr && kind->is_string() &&
                          (kind->as_string() == "Any" || kind->as_string() == "App");
    if (!anywhere) {
      if (label == nullptr || !label->is_string()) return service_error(kBadTarget);
      if (label->as_string() != window_label_) return Json();
    }
  }
  if (!deliver_(name, payload.value_or(Json())).ok()) {
    return service_error(kWindowNotFound);
  }
  return Json();
}

void EventsService::add_to(OperationTable& table) {
  add_operations(
      table, "event",
      {
          {"emit", on_main_thread([this](const CommandArgs& a) { return emit(a, false); })},
          {"emit_to", on_main_thread([this](const CommandArgs& a) { return emit(a, true); })},
          {"listen", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(uint32_t id, listen(a));
             return Json(id);
           })},
          {"unlisten", on_main_thread([this](const CommandArgs& a) { return unlisten(a); })},
      });
}

}  // namespace dw::desktop
