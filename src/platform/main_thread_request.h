#pragma once
// Having the main thread do a piece of work and waiting for its answer until a deadline on the
// monotonic clock. The wait blocks the calling thread; an answer that comes after the deadline
// is dropped.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "core/clock.h"
#include "platform/platform.h"

namespace dw {

inline constexpr std::string_view kTimedOutReason = "timed out waiting on channel";
inline constexpr std::string_view kDroppedReason = "channel is empty and sending half is closed";

enum class MainThreadStatus {
  kAnswered,
  kDispatchFailed,  // the work could not be posted
  kTimedOut,        // no answer by the deadline
  kDropped,         // the work was discarded without an answer
};

template <class T>
struct MainThreadReply {
  MainThreadStatus status = MainThreadStatus::kTimedOut;
  std::optional<T> value;      // kAnswered
  std::string dispatch_error;  // kDispatchFailed: the shell's text

  bool answered() const { return status == MainThreadStatus::kAnswered; }
  // The reason text of kTimedOut and kDropped.
  std::string_view reason() const {
    return status == MainThreadStatus::kDropped ? kDroppedReason : kTimedOutReason;
  }
};

namespace detail {

template <class T>
struct ReplyChannel {
  std::mutex mutex;
  std::optional<T> value;
  bool closed = false;
  std::stop_source done;  // fired by the answer or by the work being dropped

  void send(T v) {
    {
      std::lock_guard lock(mutex);
      if (closed) return;
      value = std::move(v);
      closed = true;
    }
    done.request_stop();
  }
  void close() {
    {
      std::lock_guard lock(mutex);
      if (closed) return;
      closed = true;
    }
    done.request_stop();
  }
};

// Closes the channel when the last copy of the posted work goes away unanswered.
template <class T>
struct ReplySender {
  explicit ReplySender(std::shared_ptr<ReplyChannel<T>> c) : channel(std::move(c)) {}
  ReplySender(const ReplySender&) = delete;
  ReplySender& operator=(const ReplySender&) = delete;
  ~ReplySender() { channel->close(); }
  std::shared_ptr<ReplyChannel<T>> channel;
};

}  // namespace detail

template <class T>
MainThreadReply<T> request_on_main_thread(MainThread& main, Clock& clock,
                                          std::chrono::nanoseconds timeout,
                                          std::function<T()> work) {
  auto channel = std::make_shared<detail::ReplyChannel<T>>();
  auto sender = std::make_shared<detail::ReplySender<T>>(channel);
  MainThreadReply<T> reply;
  const Clock::MonoTime deadline = clock.monotonic() + timeout;
  auto posted = main.post([sender, work = std::move(work)] { sender->channel->send(work()); });
  sender.reset();
  if (!posted.ok()) {
    reply.status = MainThreadStatus::kDispatchFailed;
    reply.dispatch_error = posted.error();
    return reply;
  }
  clock.sleep_until(deadline, channel->done.get_token());
  std::lock_guard lock(channel->mutex);
  if (channel->value) {
    reply.status = MainThreadStatus::kAnswered;
    reply.value = std::move(channel->value);
  } else if (channel->closed) {
    reply.status = MainThreadStatus::kDropped;
  } else {
    channel->closed = true;  // a late answer finds nobody waiting
    reply.status = MainThreadStatus::kTimedOut;
  }
  return reply;
}

// As request_on_main_thread, but done at once on the calling thread when `here`: work that
// bounds its own wait and needs no main thread.
template <class T>
MainThreadReply<T> request_here_or_on_main_thread(bool here, MainThread& main, Clock& clock,
                                                  std::chrono::nanoseconds timeout,
                                                  std::function<T()> work) {
  if (!here) return request_on_main_thread<T>(main, clock, timeout, std::move(work));
  MainThreadReply<T> reply;
  reply.status = MainThreadStatus::kAnswered;
  reply.value = work();
  return reply;
}

}  // namespace dw
