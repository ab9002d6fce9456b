#include "platform/linux/services/operation_router.h"

#include <fmt/format.h>

#include <memory>

#include "platform/linux/main_queue.h"
#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

namespace {

// What a call needs while it runs on another thread.
struct RunningCall {
  std::string name;
  Json args;
  Reply reply;
};

void run_call(const Operation& op, const std::shared_ptr<RunningCall>& call) {
  const Reply& reply = call->reply;
  op.run(CommandArgs(call->name, call->args),
         [call, reply](Result<Json> result) { reply(std::move(result)); });
}

}  // namespace

OperationRouter::OperationRouter(MainQueue& main, OperationTable table)
    : main_(main), table_(std::move(table)) {}

void OperationRouter::run(const std::string& name, const std::string& args_json, Reply reply) {
  const auto found = table_.find(name);
  if (found == table_.end()) {
    reply(service_error(kNotOffered));
    return;
  }
  auto args = parse_json(args_json.empty() ? "{}" : args_json);
  if (!args.ok()) {
    // The same text as for the program's own commands.
    reply(make_error(fmt::format("invalid args for command `{}`: {}", name, args.error())));
    return;
  }
  auto call = std::make_shared<RunningCall>(RunningCall{name, std::move(*args), std::move(reply)});
  const Operation& op = found->second;
  if (op.run_on == RunOn::kMainThread) {
    (void)main_.run_or_post([&op, call] { run_call(op, call); });
    return;
  }
  auto started = workers_.spawn(name, [&op, call] { run_call(op, call); });
  if (!started.ok()) call->reply(service_error(kBusy));
}

std::vector<std::string> OperationRouter::names() const {
  std::vector<std::string> out;
  for (const auto& [name, op] : table_) out.push_back(name);
  return out;
}

}  // namespace dw::desktop
