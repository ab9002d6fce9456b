#include "tracking/distraction_interception.h"

namespace dw {

void intercept_distraction(Tracker&) {}

}  // namespace dw
