#include "platform/linux/libnotify_notifications.h"

#include <libnotify/notify.h>
#include <pthread.h>

#include <algorithm>

#include "core/log.h"
#include "core/log_targets.h"

namespace dw::desktop {

namespace {

// Behind a daemon that does not answer, newer notifications are dropped rather than piled up.
constexpr size_t kQueueLimit = 16;
// Past this many, the active notification of the lowest id is forgotten (not closed).
constexpr size_t kActiveLimit = 64;

bool contains(const std::vector<int32_t>& ids, int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

LibnotifyNotifications::LibnotifyNotifications(std::string app_name)
    : app_name_(std::move(app_name)), worker_([this](std::stop_token stop) { run(stop); }) {}

LibnotifyNotifications::~LibnotifyNotifications() {
  worker_.request_stop();
  wake_.notify_all();
  worker_.join();
  for (auto& [id, active] : active_) g_object_unref(active.shown);
}

void LibnotifyNotifications::show_notification(Notification notification) {
  (void)show(std::move(notification), std::nullopt, "");
}

bool LibnotifyNotifications::enqueue(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= kQueueLimit) return false;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

std::optional<int32_t> LibnotifyNotifications::show(Notification notification,
                                                    std::optional<int32_t> id, std::string icon) {
  Job job;
  {
    std::lock_guard lock(mutex_);
    job.record.id = id.value_or(next_id_);
    if (!id) ++next_id_;
  }
  job.record.title = std::move(notification.title);
  job.record.body = std::move(notification.body);
  job.sound = std::move(notification.sound);
  job.icon = std::move(icon);
  const int32_t shown = job.record.id;
  if (!enqueue(std::move(job))) return std::nullopt;
  return shown;
}

std::vector<NotificationRecord> LibnotifyNotifications::pending() {
  std::lock_guard lock(mutex_);
  std::vector<NotificationRecord> out;
  for (const Job& job : queue_) {
    if (!job.close) out.push_back(job.record);
  }
  return out;
}

std::vector<NotificationRecord> LibnotifyNotifications::active() {
  std::lock_guard lock(mutex_);
  std::vector<NotificationRecord> out;
  for (const auto& [id, active] : active_) out.push_back(active.record);
  return out;
}

void LibnotifyNotifications::cancel(const std::vector<int32_t>& ids) {
  std::lock_guard lock(mutex_);
  std::erase_if(queue_, [&](const Job& job) { return !job.close && contains(ids, job.record.id); });
}

void LibnotifyNotifications::remove_active(const std::optional<std::vector<int32_t>>& ids) {
  std::vector<int32_t> closing;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, active] : active_) {
      if (!ids || contains(*ids, id)) closing.push_back(id);
    }
  }
  for (int32_t id : closing) {
    Job job;
    job.record.id = id;
    job.close = true;
    (void)enqueue(std::move(job));
  }
}

void LibnotifyNotifications::show_now(const Job& job) {
  const NotificationRecord& r = job.record;
  const char* icon = job.icon.empty() ? nullptr : job.icon.c_str();
  NotifyNotification* shown = nullptr;
  {
    std::lock_guard lock(mutex_);
    auto it = active_.find(r.id);
    if (it != active_.end()) shown = it->second.shown;
  }
  if (shown != nullptr) {
    notify_notification_update(shown, r.title.c_str(), r.body.c_str(), icon);
  } else {
    shown = notify_notification_new(r.title.c_str(), r.body.c_str(), icon);
  }
  if (job.sound) {
    // "default" is the platform's word for the usual alert sound.
    const char* sound = *job.sound == "default" ? "message-new-instant" : job.sound->c_str();
    notify_notification_set_hint_string(shown, "sound-name", sound);
  }
  GError* error = nullptr;
  if (!notify_notification_show(shown, &error)) {
    log::debug(kShellLogTarget, "notification not shown: {}",
               error != nullptr ? error->message : "unknown error");
    g_clear_error(&error);
  }
  std::lock_guard lock(mutex_);
  Active& active = active_[r.id];
  if (active.shown == nullptr) active.shown = shown;
  active.record = r;
  if (active_.size() > kActiveLimit) {
    auto oldest = active_.begin()->first != r.id ? active_.begin() : std::next(active_.begin());
    g_object_unref(oldest->second.shown);
    active_.erase(oldest);
  }
}

void LibnotifyNotifications::close_now(int32_t id) {
  NotifyNotification* shown = nullptr;
  {
    std::lock_guard lock(mutex_);
    auto it = active_.find(id);
    if (it == active_.end()) return;
    shown = it->second.shown;
    active_.erase(it);
  }
  GError* error = nullptr;
  if (!notify_notification_close(shown, &error)) g_clear_error(&error);
  g_object_unref(shown);
}

void LibnotifyNotifications::run(std::stop_token stop) {
  pthread_setname_np(pthread_self(), "notifications");
  bool initialised = false;
  for (;;) {
    Job next;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    if (!initialised) initialised = notify_init(app_name_.c_str());
    if (!initialised) continue;
    if (next.close) {
      close_now(next.record.id);
    } else {
      show_now(next);
    }
  }
}

}  // namespace dw::desktop
