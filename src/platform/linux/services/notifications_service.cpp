#include "platform/linux/services/notifications_service.h"

#include "platform/linux/libnotify_notifications.h"
#include "platform/linux/services/events_service.h"
#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

namespace {

Json records_json(const std::vector<NotificationRecord>& records) {
  Json out = Json::array();
  for (const NotificationRecord& r : records) {
    out.push_back(Json::object({{"id", r.id}, {"title", r.title}, {"body", r.body}}));
  }
  return out;
}

// Ids as a list of numbers or of {"id": n} objects.
Result<std::vector<int32_t>> ids_of(const Json& list) {
  if (!list.is_array()) return service_error(kBadNotificationIds);
  std::vector<int32_t> ids;
  for (const Json& item : list.as_array()) {
    const Json* id = item.is_object() ? item.find("id") : &item;
    if (id == nullptr || !id->is_int()) return service_error(kBadNotificationIds);
    ids.push_back(static_cast<int32_t>(id->as_int()));
  }
  return ids;
}

}  // namespace

Result<Json> NotificationsService::show(const Json& options) {
  const CommandArgs args("notification.notify", options);
  DW_TRY(auto id, args.get_optional<int32_t>("id"));
  DW_TRY(std::string title, args.get<std::string>("title"));
  DW_TRY(auto body, args.get_optional<std::string>("body"));
  DW_TRY(auto icon, args.get_optional<std::string>("icon"));
  DW_TRY(auto sound, args.get_optional<std::string>("sound"));
  // An icon name of the theme; a path would have the daemon read a file the page names.
  if (icon && icon->find('/') != std::string::npos) {
    return service_error(kNotificationIconNotAName);
  }
  auto shown = notifications_.show(
      Notification{.title = std::move(title), .body = body.value_or(""), .sound = sound}, id,
      icon.value_or(""));
  if (!shown) return service_error(kTooManyNotifications);
  return Json(*shown);
}

void NotificationsService::add_to(OperationTable& table) {
  auto constant = [](Json value) {
    return on_main_thread([value](const CommandArgs&) -> Result<Json> { return value; });
  };
  auto show_one = on_main_thread([this](const CommandArgs& a) { return show(a.raw()); });
  add_operations(
      table, "notification",
      {
          {"is_permission_granted", constant(Json(true))},
          {"request_permission", constant(Json("granted"))},
          {"permission_state", constant(Json("granted"))},
          {"check_permissions", constant(Json::object({{"display", Json("granted")}}))},
          {"notify", show_one},
          {"show", show_one},
          {"batch", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(Json list, a.get<Json>("notifications"));
             if (!list.is_array()) return service_error(kBadNotificationIds);
             Json ids = Json::array();
             for (const Json& options : list.as_array()) {
               DW_TRY(Json id, show(options));
               ids.push_back(std::move(id));
             }
             return ids;
           })},
          {"register_action_types", constant(Json())},
          {"register_listener", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(uint32_t id, events_.listen(a));
             return Json(id);
           })},
          {"get_pending", on_main_thread([this](const CommandArgs&) -> Result<Json> {
             return records_json(notifications_.pending());
           })},
          {"get_active", on_main_thread([this](const CommandArgs&) -> Result<Json> {
             return records_json(notifications_.active());
           })},
          {"cancel", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(Json list, a.get<Json>("notifications"));
             DW_TRY(std::vector<int32_t> ids, ids_of(list));
             notifications_.cancel(ids);
             return Json();
           })},
          {"remove_active", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(auto list, a.get_optional<Json>("notifications"));
             std::optional<std::vector<int32_t>> ids;
             if (list) {
               DW_TRY(ids, ids_of(*list));
             }
             notifications_.remove_active(ids);
             return Json();
           })},
          {"list_channels", constant(Json::array())},
          {"create_channel", constant(Json())},
          {"delete_channel", constant(Json())},
      });
}

}  // namespace dw::desktop
