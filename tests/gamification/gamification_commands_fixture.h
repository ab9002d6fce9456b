#pragma once
// The gamification commands as the page reaches them, through the dispatcher.

#include <memory>
#include <string>
#include <string_view>

#include "commands/app_state.h"
#include "commands/dispatch.h"
#include "commands/gamification_commands.h"
#include "core/task_runtime.h"
#include "gamification_fixture.h"
#include "platform/fake/fake_platform.h"

namespace dw::testing {

class GamificationCommands : public testing::GamificationTest {
 protected:
  void SetUp() override {
    GamificationTest::SetUp();
    register_gamification_commands(table_);
    state_ = make_app_state(db, clock, platform_, tasks_);
  }
  void TearDown() override {
    state_.reset();
    GamificationTest::TearDown();
  }
  // The page's view: the JSON text, or "error: " and the text.
  std::string call(std::string_view name, std::string_view args = "{}") {
    auto r = dispatch(table_, *state_, name, args);
    return r.ok() ? r->dump() : "error: " + r.error();
  }

 private:
  CommandTable table_;
  FakePlatform platform_{clock};
  TaskRuntime tasks_;
  std::shared_ptr<AppState> state_;
};

}  // namespace dw::testing
