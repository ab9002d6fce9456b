// The setup routine on the fake desktop: its order, its hidden start, its fatal failures and the
// start-up permission task.

#include "app/setup.h"

#include <gtest/gtest.h>

#include <mutex>

#include "platform/fake/headless_app.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace dw {
namespace {

using namespace std::chrono_literals;

// One ordered trace of the start-up: the stand-in services' steps and the log lines.
class Journal {
 public:
  void add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  std::vector<std::string> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;
};

class SetupTest : public ::testing::Test {
 protected:
  StartupServices recording_services() {
    StartupServices s = default_startup_services();
    s.accessibility_granted = [this](AppState& state) {
      journal.add("accessibility_granted");
      return state.platform.accessibility().accessibility_trusted();
    };
    s.request_accessibility_prompt = [this](AppState&) {
      journal.add("request_accessibility_prompt");
      return false;
    };
    s.build_tray = [this](AppState&, const TrayLabels& labels) -> Result<void> {
      journal.add("build_tray " + labels.start_focus);
      if (tray_error) return make_error(*tray_error);
      return ok();
    };
    s.cancel_stale_focus_sessions = [this](Database&, const Clock&) -> Result<void> {
      journal.add("cancel_stale_focus_sessions");
      if (stale_error) return make_error(*stale_error);
      return ok();
    };
    s.spawn_tray_title_task = [this](AppState&) { journal.add("spawn_tray_title_task"); };
    s.start_tracker = [this](Tracker& t) {
      journal.add("start_tracker");
      t.running = true;
    };
    s.spawn_tracking_loop = [this](AppState& state) {
      journal.add("spawn_tracking_loop");
      state.tracking_loop_started->store(true);
    };
    return s;
  }

  Result<std::unique_ptr<HeadlessApp>> start(bool trusted = true, bool hidden = false) {
    HeadlessApp::Options options;
    options.data_dir = dir / "nested/data";
    options.start = parse_rfc3339("2025-03-01T09:00:00Z").value();
    options.start_hidden = hidden;
    options.services = recording_services();
    // The desktop is scripted before setup runs through the services' first call.
    options.services.accessibility_granted = [this, trusted](AppState&) {
      journal.add("accessibility_granted");
      return trusted;
    };
    return HeadlessApp::start(std::move(options));
  }

  std::vector<std::string> steps() { return journal.entries(); }

  testing::TempDir dir;
  Journal journal;
  testing::LogCapture log{"info", [this](const std::string& line) { journal.add(line); }};
  std::optional<std::string> tray_error;
  std::optional<std::string> stale_error;
};

TEST_F(SetupTest, StepsRunInOrder) {
  auto app = start();
  ASSERT_TRUE(app.ok()) << app.error();
  EXPECT_EQ(steps(), (std::vector<std::string>{
                         "accessibility_granted",
                         "INFO [dayweaver_lib] 权限状态: accessibility=true",
                         "build_tray ▶ 开始专注 (25分钟)",
                         "cancel_stale_focus_sessions",
                         "spawn_tray_title_task",
                         "INFO [dayweaver_lib] Dayweaver 启动成功",
                     }));
  AppState& state = (*app)->state();
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "nested/data/dayweaver.db"));
  EXPECT_EQ(state.app_data_dir, dir / "nested/data");
  EXPECT_EQ(state.db->path(), (dir / "nested/data/dayweaver.db").string());
  EXPECT_FALSE(state.tracking_loop_started->load());
  EXPECT_FALSE(state.tray_user->read()->name);
  EXPECT_FALSE(state.tray_items->read()->has_value());
  EXPECT_EQ(state.tray_labels->read()->quit, "退出 Dayweaver");
  {
    auto tracker = state.tracker->lock();
    EXPECT_FALSE(tracker->running);
    EXPECT_EQ(tracker->db, state.db);
    EXPECT_EQ(tracker->app_data_dir, state.app_data_dir);
    EXPECT_EQ(tracker->platform, &(*app)->platform());
  }
  EXPECT_EQ((*app)->platform().shortcut(), "Super+Shift+F");
  EXPECT_TRUE((*app)->platform().window("main").visible);
  EXPECT_TRUE((*app)->platform().take_recorded().as_array().empty());
}

TEST_F(SetupTest, PermissionGrantedStartsTrackingTwoSecondsLater) {
  auto app = start();
  ASSERT_TRUE(app.ok());
  const size_t before = steps().size();
  (*app)->advance(1999ms);
  EXPECT_EQ(steps().size(), before);
  (*app)->advance(1ms);
  auto all = steps();
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
            (std::vector<std::string>{
                "accessibility_granted",
                "INFO [dayweaver_lib] 权限已授予，开始追踪",
                "start_tracker",
                "spawn_tracking_loop",
            }));
  EXPECT_TRUE((*app)->state().tracker->lock()->running);
  (*app)->advance(60s);
  EXPECT_EQ(steps().size(), all.size());  // one check only
}

TEST_F(SetupTest, NoPermissionAsksAndLeavesTrackingOff) {
  auto app = start(/*trusted=*/false);
  ASSERT_TRUE(app.ok());
  auto first = steps();
  ASSERT_GE(first.size(), 4u);
  EXPECT_EQ(first[1], "INFO [dayweaver_lib] 权限状态: accessibility=false");
  EXPECT_EQ(first[2], "WARN [dayweaver_lib] 无法读取前台窗口（需要 X11 会话），正在重新检查...");
  EXPECT_EQ(first[3], "request_accessibility_prompt");
  (*app)->advance(2s);
  // What the permission report says: log in to an X11 session, not a settings pane to visit.
  EXPECT_EQ(steps().back(),
            "WARN [dayweaver_lib] 权限未授予，追踪器未启动。Dayweaver 需要 X11 "
            "会话来读取前台窗口，追踪您的应用使用时间。请注销后在登录界面选择 X11 会话（如「GNOME "
            "on Xorg」或「Plasma (X11)」）再登录。");
  EXPECT_FALSE((*app)->state().tracking_loop_started->load());
  EXPECT_FALSE((*app)->state().tracker->lock()->running);
}

TEST_F(SetupTest, DefaultServicesPromptThroughTheDesktop) {
  HeadlessApp::Options options;
  options.data_dir = dir / "d";
  auto app = HeadlessApp::start(std::move(options));
  ASSERT_TRUE(app.ok());
  EXPECT_EQ((*app)->platform().accessibility_prompts(), 0);  // trusted: no prompt
}

TEST_F(SetupTest, HiddenStartHidesTheMainWindowAfterTheTray) {
  auto app = start(true, /*hidden=*/true);
  ASSERT_TRUE(app.ok());
  auto s = steps();
  auto at = [&](const std::string& e) { return std::find(s.begin(), s.end(), e) - s.begin(); };
  const auto hidden_line = at("INFO [dayweaver_lib] 启动参数生效: 主窗口已隐藏到托盘");
  ASSERT_LT(hidden_line, static_cast<long>(s.size()));
  EXPECT_LT(at("build_tray ▶ 开始专注 (25分钟)"), hidden_line);
  EXPECT_LT(hidden_line, at("cancel_stale_focus_sessions"));
  EXPECT_FALSE((*app)->platform().window("main").visible);
  EXPECT_EQ((*app)->platform().take_recorded().dump(),
            R"([{"call":"window.hide","label":"main"}])");
}

TEST_F(SetupTest, HiddenStartWithoutMainWindowDoesNothing) {
  ManualClock clock(DateTime{}, nullptr);
  FakePlatform desktop(clock);
  desktop.set_app_data_dir(dir / "data");
  desktop.set_window_exists("main", false);
  TaskRuntime tasks;
  auto state = setup_app(SetupInputs{.platform = desktop,
                                     .clock = clock,
                                     .tasks = tasks,
                                     .exit_tracker = nullptr,
                                     .start_hidden = true,
                                     .services = recording_services()});
  ASSERT_TRUE(state.ok());
  EXPECT_TRUE(desktop.take_recorded().as_array().empty());
  EXPECT_FALSE(log.has("INFO [dayweaver_lib] 启动参数生效: 主窗口已隐藏到托盘"));
}

TEST_F(SetupTest, TrayFailureEndsSetupBeforeTheLaterSteps) {
  tray_error = "menu failed";
  auto app = start();
  ASSERT_FALSE(app.ok());
  EXPECT_EQ(app.error(), "menu failed");
  auto s = steps();
  EXPECT_EQ(s.back(), "build_tray ▶ 开始专注 (25分钟)");
}

TEST_F(SetupTest, StaleSessionFailureIsLoggedAndSetupGoesOn) {
  stale_error = "disk I/O error";
  auto app = start();
  ASSERT_TRUE(app.ok());
  EXPECT_TRUE(log.has("WARN [dayweaver_lib] 清理悬挂专注会话失败: disk I/O error"));
  EXPECT_EQ(steps().back(), "INFO [dayweaver_lib] Dayweaver 启动成功");
}

TEST_F(SetupTest, SecondStartOverTheSameDatabase) {
  ASSERT_TRUE(start().ok());
  auto again = start();
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE((*again)->state().db);
}

// The three fatal failures end the process through the panic path with their message.
class SetupDeathTest : public ::testing::Test {
 protected:
  void start_over(const std::optional<std::filesystem::path>& data_dir) {
    ManualClock clock(DateTime{}, nullptr);
    FakePlatform desktop(clock);
    desktop.set_app_data_dir(data_dir);
    TaskRuntime tasks;
    (void)setup_app(SetupInputs{.platform = desktop,
                                .clock = clock,
                                .tasks = tasks,
                                .exit_tracker = nullptr,
                                .start_hidden = false,
                                .services = default_startup_services()});
  }
  testing::TempDir dir;
};

TEST_F(SetupDeathTest, NoDataDirectory) {
  EXPECT_DEATH(start_over(std::nullopt), "无法获取应用数据目录: ");
}

TEST_F(SetupDeathTest, DataDirectoryCannotBeMade) {
  testing::write_file(dir / "file", "x");
  EXPECT_DEATH(start_over(dir / "file" / "data"), "无法创建应用数据目录: ");
}

TEST_F(SetupDeathTest, DatabaseThatIsNotSqlite) {
  std::filesystem::create_directories(dir / "data");
  testing::write_file(dir / "data/dayweaver.db", std::string(4096, 'x'));
  EXPECT_DEATH(start_over(dir / "data"), "无法初始化数据库: ");
}

}  // namespace
}  // namespace dw
