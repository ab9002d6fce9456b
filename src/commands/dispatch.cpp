#include "commands/dispatch.h"

#include <fmt/format.h>

#include <memory>

#include "commands/command_table.h"

namespace dw {

namespace {

Error not_found(std::string_view name) { return Error{fmt::format("Command {} not found", name)}; }

Result<Json> run_command(const CommandHandler& handler, AppState& state, std::string_view name,
                         std::string_view args_json) {
  auto args = parse_json(args_json);
  if (!args.ok()) {
    return Error{fmt::format("invalid args for command `{}`: {}", name, args.error())};
  }
  return handler(state, CommandArgs(name, *args));
}

}  // namespace

Result<Json> dispatch(const CommandTable& table, AppState& state, std::string_view name,
                      std::string_view args_json) {
  const CommandHandler* handler = table.find(name);
  if (!handler) return not_found(name);
  return run_command(*handler, state, name, args_json);
}

Result<Json> dispatch(AppState& state, std::string_view name, std::string_view args_json) {
  return dispatch(command_table(), state, name, args_json);
}

void dispatch_async(const CommandTable& table, AppState& state, CommandCall call) {
  const CommandHandler* handler = table.find(call.name);
  if (!handler) {
    call.answer(not_found(call.name));
    return;
  }
  if (call.name == "log_frontend") {
    call.answer(run_command(*handler, state, call.name, call.args_json));
    return;
  }
  auto shared = std::make_shared<CommandCall>(std::move(call));
  auto started = state.tasks.spawn(shared->name, [handler, &state, shared] {
    shared->answer(run_command(*handler, state, shared->name, shared->args_json));
  });
  if (!started.ok()) {
    shared->answer(
        Error{fmt::format("command {} could not start: {}", shared->name, started.error())});
  }
}

void dispatch_async(AppState& state, CommandCall call) {
  dispatch_async(command_table(), state, std::move(call));
}

}  // namespace dw
