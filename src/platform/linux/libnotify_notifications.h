#pragma once
// Desktop notifications through libnotify, shown on a thread of their own: a notification
// daemon that hangs blocks the call for up to 25 s, and nobody should wait for that.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/platform.h"

namespace dw::desktop {

class LibnotifyNotifications final : public Notifications {
 public:
  explicit LibnotifyNotifications(std::string app_name);
  ~LibnotifyNotifications() override;

  void show_notification(Notification notification) override;

 private:
  void run(std::stop_token stop);

  std::string app_name_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Notification> queue_;
  std::jthread worker_;
};

}  // namespace dw::desktop
