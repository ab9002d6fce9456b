#pragma once
// Notifications for the page, through libnotify. Linux asks no permission, so it is always
// granted; channels and action types belong to mobile systems and answer empty lists or null.
// Pending and active lists hold what was handed over in this run.

#include "platform/linux/services/operation.h"

namespace dw::desktop {

class EventsService;
class LibnotifyNotifications;

class NotificationsService {
 public:
  NotificationsService(LibnotifyNotifications& notifications, EventsService& events)
      : notifications_(notifications), events_(events) {}

  void add_to(OperationTable& table);

 private:
  Result<Json> show(const Json& options);

  LibnotifyNotifications& notifications_;
  EventsService& events_;
};

}  // namespace dw::desktop
