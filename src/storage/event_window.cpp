#include "storage/event_window.h"

namespace dw {

std::string bound_text(const DateTime& t) {
  std::string text = to_stored_text(t);
  if (!text.empty() && text.front() == '+') return "9999-12-31T24";
  return text;
}

EventWindow day_window(const Day& day) { return days_window(day, day); }

EventWindow days_window(const Day& first, const Day& last) {
  return {bound_text(local_day_start(first)), bound_text(local_day_start(add_days(last, 1)))};
}

}  // namespace dw
