// The decision table of a tracking pass, row by row, as a pure function of what the pass saw.

#include "tracking/event_decision.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace dw {
namespace {

// One letter per fact: A sample, C current application, E open event, S split at midnight,
// D other application, X other page, I idle now, i the event is idle, V the event is an idle
// event of the current application.
PassFacts facts(std::string_view letters) {
  PassFacts f;
  for (char c : letters) {
    switch (c) {
      case 'A':
        f.has_sample = true;
        break;
      case 'C':
        f.has_current_app = true;
        break;
      case 'E':
        f.has_event = true;
        break;
      case 'S':
        f.split = true;
        break;
      case 'D':
        f.app_differs = true;
        break;
      case 'X':
        f.page_differs = true;
        break;
      case 'I':
        f.is_idle = true;
        break;
      case 'i':
        f.event_idle = true;
        break;
      case 'V':
        f.event_is_idle_of_current_app = true;
        break;
      default:
        ADD_FAILURE() << "unknown fact " << c;
    }
  }
  return f;
}

constexpr EventDecision kNew{EventAction::kSwitch, true};
constexpr EventDecision kSwitch{EventAction::kSwitch, false};
constexpr EventDecision kExtend{EventAction::kExtend, false};
constexpr EventDecision kNothing{EventAction::kNothing, false};

TEST(EventDecision, EveryRow) {
  struct Case {
    std::string_view facts;
    EventDecision expected;
    const char* row;
  };
  const std::vector<Case> cases = {
      {"A", kNew, "first sample"},
      {"AE", kNew, "a sample and an event, but no application known"},
      {"ACED", kNew, "another application"},
      {"ACEX", kNew, "another page"},
      {"ACEXI", kNew, "another page while idle"},
      {"CE", kNew, "nothing in front, active"},
      {"CEI", kNew, "nothing in front, idle, the event active"},
      {"CEIiV", kExtend, "nothing in front, idle, the idle event of that application"},
      {"CI", kNew, "nothing in front, idle, no event"},
      {"ACS", kNew, "split, same application"},
      {"S", kNew, "split, nothing in front, no application"},
      {"ACEI", kSwitch, "the event turns idle"},
      {"ACEi", kSwitch, "the event turns active"},
      {"EI", kSwitch, "nothing known in front, idle, the event active"},
      {"ACE", kExtend, "unchanged"},
      {"E", kExtend, "nothing known in front, active"},
      {"EIi", kExtend, "nothing known in front, idle, the event idle"},
      {"ACI", kSwitch, "no event, idle"},
      {"I", kSwitch, "nothing at all, idle"},
      {"AC", kNew, "no event (its insert failed), same application, active"},
      {"", kNothing, "nothing at all"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decide_event_action(facts(c.facts)), c.expected) << c.facts << ": " << c.row;
  }
}

}  // namespace
}  // namespace dw
