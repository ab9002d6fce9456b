#include "platform/fake/headless_app.h"

#include <mutex>

#include "app/setup.h"
#include "commands/dispatch.h"

namespace dw {

Result<std::unique_ptr<HeadlessApp>> HeadlessApp::start(Options options) {
  std::unique_ptr<HeadlessApp> app(new HeadlessApp());
  app->activity_ = std::make_unique<TaskActivity>();
  app->last_real_ = std::chrono::steady_clock::now();
  app->clock_ = std::make_unique<ManualClock>(options.start.value_or(system_clock().now()),
                                              app->activity_.get(), app->last_real_);
  app->platform_ = std::make_unique<FakePlatform>(*app->clock_);
  app->platform_->set_app_data_dir(options.data_dir);
  FakePlatform* platform = app->platform_.get();
  app->activity_->set_pump([platform] { return platform->run_main_thread_once(); },
                           [platform] { return platform->main_thread_idle(); });
  TaskActivity* activity = app->activity_.get();
  platform->set_post_hook([activity] { activity->notify(); });
  app->tasks_ = std::make_unique<TaskRuntime>(app->activity_.get());
  DW_TRY(app->state_, setup_app(SetupInputs{
                          .platform = *app->platform_,
                          .clock = *app->clock_,
                          .tasks = *app->tasks_,
                          .exit_tracker = nullptr,
                          .start_hidden = options.start_hidden,
                          .services = std::move(options.services),
                      }));
  // Real time counts from here: a slow first start (a new database on a busy disk) must not use
  // up the start-up delays before the first request is even read.
  app->last_real_ = std::chrono::steady_clock::now();
  if (!options.start) app->clock_->set_wall(system_clock().now());
  return app;
}

HeadlessApp::~HeadlessApp() {
  // Main-thread work nobody will serve is dropped, so its waiters give up at once.
  if (platform_) platform_->close_main_thread();
  if (tasks_) {
    tasks_->request_stop();
    // A task asleep on the pinned clock for a reason of its own still needs time to pass.
    while (!tasks_->wait_all(std::chrono::milliseconds(10))) {
      if (auto next = clock_->next_deadline()) clock_->advance(*next - clock_->monotonic());
    }
  }
  tasks_.reset();
  state_.reset();
}

Result<Json> HeadlessApp::call(std::string_view name, std::string_view args_json) {
  struct Slot {
    std::mutex mutex;
    std::optional<Result<Json>> reply;
  };
  auto slot = std::make_shared<Slot>();
  TaskActivity* activity = activity_.get();
  dispatch_async(*state_, CommandCall{std::string(name), std::string(args_json),
                                      [slot, activity](Result<Json> reply) {
                                        {
                                          std::lock_guard lock(slot->mutex);
                                          slot->reply = std::move(reply);
                                        }
                                        activity->notify();
                                      }});
  for (;;) {
    // Read before looking: any reply, post or task ending after this ends the wait below.
    const uint64_t seen = activity_->events();
    {
      std::unique_lock lock(slot->mutex);
      if (slot->reply) return std::move(*slot->reply);
    }
    if (platform_->run_main_thread_once()) continue;
    if (!pinned_) {
      follow_real_time();
    } else if (activity_->runnable() == 0) {
      std::unique_lock lock(slot->mutex);
      if (slot->reply) continue;
      lock.unlock();
      if (platform_->run_main_thread_once()) continue;
      // Everything waits for time: give the earliest sleeper its deadline.
      if (auto next = clock_->next_deadline()) {
        clock_->advance(*next - clock_->monotonic());
        continue;
      }
    }
    // On the real clock sleepers fall due as time passes, which no event announces.
    const std::chrono::milliseconds slice =
        pinned_ ? std::chrono::milliseconds(60'000) : std::chrono::milliseconds(1);
    activity_->wait_event(seen, std::chrono::steady_clock::now() + slice);
  }
}

bool HeadlessApp::settle() { return activity_->wait_idle(); }

bool HeadlessApp::pin(DateTime t) {
  if (!pinned_) {
    if (!clock_->set_wall(t)) return false;
    pinned_ = true;
    clock_->restart_sleeps();
  } else if (!clock_->set(t)) {
    return false;
  }
  settle();
  return true;
}

bool HeadlessApp::advance(std::chrono::nanoseconds d) {
  if (!clock_->advance(d)) return false;
  settle();
  return true;
}

void HeadlessApp::follow_real_time() {
  const auto now = std::chrono::steady_clock::now();
  const auto elapsed = now - last_real_;
  last_real_ = now;
  if (elapsed > std::chrono::nanoseconds::zero()) clock_->advance(elapsed);
}

}  // namespace dw
