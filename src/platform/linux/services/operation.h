#pragma once
// One operation of the shell's services as the bridge runs it: where it runs and its body. Each
// service file offers its operations as a table from operation name to one of these.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "commands/command.h"
#include "core/json.h"
#include "core/result.h"

namespace dw::desktop {

// Called exactly once, from any thread.
using Reply = std::function<void(Result<Json>)>;

enum class RunOn {
  kMainThread,  // touches the toolkit; must not block
  kWorker,      // may block (files, the network, the notification daemon)
};

struct Operation {
  RunOn run_on = RunOn::kMainThread;
  // Answers through `reply`, at once or later (a dialog answers when the user does).
  std::function<void(const CommandArgs& args, Reply reply)> run;
};

using OperationTable = std::map<std::string, Operation, std::less<>>;

using SyncBody = std::function<Result<Json>(const CommandArgs& args)>;

// An operation that answers before it returns.
Operation on_main_thread(SyncBody body);
Operation on_worker(SyncBody body);
// An operation on the main thread that answers later.
Operation answered_later(std::function<void(const CommandArgs& args, Reply reply)> body);

// Adds "service.name" for every entry of `ops`.
void add_operations(OperationTable& table, std::string_view service,
                    std::initializer_list<std::pair<std::string_view, Operation>> ops);

}  // namespace dw::desktop
