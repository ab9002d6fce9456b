#include "platform/linux/libnotify_notifications.h"

#include <libnotify/notify.h>
#include <pthread.h>

#include "core/log.h"
#include "core/log_targets.h"

namespace dw::desktop {

namespace {

// Behind a daemon that does not answer, newer notifications are dropped rather than piled up.
constexpr size_t kQueueLimit = 16;

void show_now(const Notification& n) {
  NotifyNotification* shown = notify_notification_new(n.title.c_str(), n.body.c_str(), nullptr);
  if (n.sound) {
    // "default" is the platform's word for the usual alert sound.
    const char* sound = *n.sound == "default" ? "message-new-instant" : n.sound->c_str();
    notify_notification_set_hint_string(shown, "sound-name", sound);
  }
  GError* error = nullptr;
  if (!notify_notification_show(shown, &error)) {
    log::debug(kShellLogTarget, "notification not shown: {}",
               error != nullptr ? error->message : "unknown error");
    g_clear_error(&error);
  }
  g_object_unref(shown);
}

}  // namespace

LibnotifyNotifications::LibnotifyNotifications(std::string app_name)
    : app_name_(std::move(app_name)), worker_([this](std::stop_token stop) { run(stop); }) {}

LibnotifyNotifications::~LibnotifyNotifications() {
  worker_.request_stop();
  wake_.notify_all();
}

void LibnotifyNotifications::show_notification(Notification notification) {
  {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= kQueueLimit) return;
    queue_.push_back(std::move(notification));
  }
  wake_.notify_one();
}

void LibnotifyNotifications::run(std::stop_token stop) {
  pthread_setname_np(pthread_self(), "notifications");
  bool initialised = false;
  for (;;) {
    Notification next;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    if (!initialised) initialised = notify_init(app_name_.c_str());
    if (initialised) show_now(next);
  }
}

}  // namespace dw::desktop
