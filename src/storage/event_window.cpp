#include "storage/event_window.h"

namespace dw {

EventWindow day_window(const Day& day) {
  auto [start, end] = local_day_bounds(day);
  return {start, end};
}

EventWindow days_window(const Day& first, const Day& last) {
  return {local_day_start(first), local_day_start(add_days(last, 1))};
}

}  // namespace dw
