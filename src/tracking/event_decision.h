#pragma once
// What a tracking pass does with the activity events, from what it saw and what the tracker holds.

namespace dw {

struct PassFacts {
  bool has_sample = false;       // an application is in front
  bool has_current_app = false;  // the tracker knows the application of the open event
  bool has_event = false;        // an event is open
  bool split = false;            // the open event was split at midnight in this pass
  bool app_differs = false;      // the sample's app id differs from the current application's
  bool page_differs = false;     // the sample's filtered domain or title differs from the stored
  bool is_idle = false;
  bool event_idle = false;  // the open event's idle flag
  // The open event is an idle event of the current application.
  bool event_is_idle_of_current_app = false;
};

enum class EventAction { kSwitch, kExtend, kNothing };

struct EventDecision {
  EventAction action = EventAction::kNothing;
  bool should_create_new = false;  // logged with a switch
  friend bool operator==(const EventDecision&, const EventDecision&) = default;
};

EventDecision decide_event_action(const PassFacts& facts);

}  // namespace dw
