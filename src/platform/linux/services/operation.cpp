#include "platform/linux/services/operation.h"

#include <fmt/format.h>

namespace dw::desktop {

namespace {

Operation answering(RunOn where, SyncBody body) {
  return Operation{
      where, [body = std::move(body)](const CommandArgs& args, Reply reply) { reply(body(args)); }};
}

}  // namespace

Operation on_main_thread(SyncBody body) { return answering(RunOn::kMainThread, std::move(body)); }

Operation on_worker(SyncBody body) { return answering(RunOn::kWorker, std::move(body)); }

Operation answered_later(std::function<void(const CommandArgs& args, Reply reply)> body) {
  return Operation{RunOn::kMainThread, std::move(body)};
}

void add_operations(OperationTable& table, std::string_view service,
                    std::initializer_list<std::pair<std::string_view, Operation>> ops) {
  for (const auto& [name, op] : ops) table[fmt::format("{}.{}", service, name)] = op;
}

}  // namespace dw::desktop
