#pragma once
// Desktop notifications through libnotify, shown on a thread of their own: a notification
// daemon that hangs blocks the call for up to 25 s, and nobody should wait for that. Each one
// has an id; those waiting for the daemon are pending, those handed over in this run (and not
// removed since) active.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

typedef struct _NotifyNotification NotifyNotification;

namespace dw::desktop {

struct NotificationRecord {
  int32_t id = 0;
  std::string title;
  std::string body;
};

class LibnotifyNotifications final : public Notifications {
 public:
  explicit LibnotifyNotifications(std::string app_name);
  ~LibnotifyNotifications() override;

  void show_notification(Notification notification) override;

  // Shows a notification under `id` (a new one when absent), replacing an active one of the
  // same id; `icon` is an icon name of the theme. Returns the id; false when too many wait.
  std::optional<int32_t> show(Notification notification, std::optional<int32_t> id,
                              std::string icon);
  std::vector<NotificationRecord> pending();
  std::vector<NotificationRecord> active();
  // Drops pending ones before they are shown.
  void cancel(const std::vector<int32_t>& ids);
  // Closes active ones (all of them when `ids` is absent).
  void remove_active(const std::optional<std::vector<int32_t>>& ids);

 private:
  struct Job {
    NotificationRecord record;
    std::optional<std::string> sound;
    std::string icon;
    bool close = false;  // close the active one of this id instead of showing
  };
  struct Active {
    NotificationRecord record;
    NotifyNotification* shown = nullptr;
  };

  bool enqueue(Job job);
  void run(std::stop_token stop);
  void show_now(const Job& job);
  void close_now(int32_t id);

  std::string app_name_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Job> queue_;
  std::map<int32_t, Active> active_;
  int32_t next_id_ = 1;
  std::jthread worker_;
};

}  // namespace dw::desktop
