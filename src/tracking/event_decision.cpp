#include "tracking/event_decision.h"

namespace dw {

EventDecision decide_event_action(const PassFacts& f) {
  if (f.has_sample && !f.has_current_app) return {EventAction::kSwitch, true};
  if (f.has_sample && (f.app_differs || f.page_differs)) return {EventAction::kSwitch, true};
  if (!f.has_sample && f.has_current_app) {
    // Idle with nothing in front: the idle event of the last application keeps growing, instead
    // of a new row every pass.
    if (f.is_idle && f.has_event && f.event_is_idle_of_current_app) {
      return {EventAction::kExtend, false};
    }
    return {EventAction::kSwitch, true};
  }
  if (f.split) return {EventAction::kSwitch, true};
  if (f.has_event && f.is_idle != f.event_idle) return {EventAction::kSwitch, false};
  if (f.has_event) return {EventAction::kExtend, false};
  if (f.is_idle) return {EventAction::kSwitch, false};
  // An application in front and no open event, because the last insert failed: the event it
  // needs opens now instead of waiting for the application, page or idle state to change.
  if (f.has_sample) return {EventAction::kSwitch, true};
  return {EventAction::kNothing, false};
}

}  // namespace dw
