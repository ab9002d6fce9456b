#include "platform/linux/services/process_service.h"

#include <fcntl.h>
#include <glib.h>
#include <limits.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "core/log.h"
#include "core/log_targets.h"
#include "platform/linux/background_cost.h"
#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

namespace {

// $1 is this process's id, the rest the command. The first loop ends when this process has
// closed its end of the pipe (at its end); the second waits until it is gone (or a zombie, which
// holds no files).
constexpr const char* kWaiter =
    "while read -r _; do :; done; "
    "while [ -e /proc/\"$1\"/status ] && ! grep -q '^State:[[:space:]]*Z' /proc/\"$1\"/status; "
    "do sleep 0.05; done; shift; exec \"$@\" </dev/null";

}  // namespace

Result<std::pair<std::string, std::vector<std::string>>> this_process_command() {
  char target[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", target, sizeof target - 1);
  if (n <= 0) return make_error("cannot find the program's own path");
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\0', at);
    args.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (args.empty()) return make_error("cannot read the program's arguments");
  args.erase(args.begin());
  return std::pair{std::string(target, static_cast<size_t>(n)), std::move(args)};
}

Result<void> start_after_this_process(const std::string& program,
                                      const std::vector<std::string>& arguments) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return make_error("cannot make a pipe");
  std::vector<std::string> argv = {"/bin/sh", "-c", kWaiter, "sh", std::to_string(::getpid()),
                                   program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> environment = environment_for_children();
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD the waiter is no child of this process and outlives it.
  const gboolean started =
      g_spawn_async_with_fds(nullptr, args.data(), envp.data(), G_SPAWN_DEFAULT, nullptr, nullptr,
                             nullptr, fds[0], -1, -1, &error);
  ::close(fds[0]);
  if (!started) {
    ::close(fds[1]);
    std::string text = error != nullptr ? error->message : "the waiter could not start";
    g_clear_error(&error);
    return make_error(std::move(text));
  }
  // fds[1] stays open until the process ends; only then does the waiter go on.
  return ok();
}

void ProcessService::add_to(OperationTable& table) {
  add_operations(table, "process",
                 {
                     {"exit", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
                        DW_TRY(auto code, a.get_optional<int32_t>("code"));
                        // Answered first: the exit is queued behind the answer.
                        request_exit_(code.value_or(0));
                        return Json();
                      })},
                     {"restart", on_main_thread([this](const CommandArgs&) -> Result<Json> {
                        auto command = this_process_command();
                        Result<void> started =
                            command.ok() ? start_after_this_process(command->first, command->second)
                                         : Result<void>(std::move(command).take_error());
                        if (!started.ok()) {
                          log::warn(kShellLogTarget, "{}: {}", kRestartFailed, started.error());
                          return service_error(kRestartFailed);
                        }
                        log::info(kShellLogTarget, "页面请求重启: 新进程将在本进程结束后启动");
                        request_exit_(0);
                        return Json();
                      })},
                 });
}

}  // namespace dw::desktop
