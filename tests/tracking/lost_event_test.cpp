// The open event's row removed under the tracking loop (the user cleared the data): the next
// pass starts a new event rather than extending a row that no longer exists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_fixture.h"

namespace dw::testing {
namespace {

using Lines = std::vector<std::string>;

class LostEventTest : public LoopTest {};

TEST_F(LostEventTest, TheNextPassStartsANewEventAndStoresTheApplicationAgain) {
  front("Safari");
  page("https://github.com/a", "A");
  start_tracking();  // 09:00:00
  advance(2);
  exec("DELETE FROM activity_events; DELETE FROM apps");
  advance(2);  // 09:00:04: new event
  advance(2);  // extended as usual
  EXPECT_EQ(event_lines(), Lines{"safari 09:00:04..09:00:06 active github.com A"});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM apps WHERE app_id = 'safari'"), 1);
}

TEST_F(LostEventTest, AnIdleEventOfTheLastApplicationStartsAgain) {
  front("Safari");
  start_tracking();
  no_front();
  idle(200);
  advance(2);  // 09:00:02 idle event of the last application
  exec("DELETE FROM activity_events; DELETE FROM apps");
  advance(2);  // 09:00:04
  advance(2);
  EXPECT_EQ(event_lines(), Lines{"safari 09:00:04..09:00:06 idle - -"});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM apps WHERE app_id = 'safari'"), 1);
}

TEST_F(LostEventTest, WithNothingInFrontNothingIsChargedUntilAnApplicationReturns) {
  front("Safari");
  start_tracking();
  no_front();
  advance(2);  // the active event grows without an application
  exec("DELETE FROM activity_events");
  advance(2);
  EXPECT_EQ(event_lines(), Lines{});
  front("Terminal");
  advance(2);  // 09:00:06
  EXPECT_EQ(event_lines(), Lines{"terminal 09:00:06..09:00:06 active - -"});
}

}  // namespace
}  // namespace dw::testing
