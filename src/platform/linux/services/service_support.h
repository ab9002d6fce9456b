#pragma once
// What the page's services that need no display share: their operations by name, each a member
// function that reads its arguments by key and answers JSON or a fixed English error text. The
// operations may block and are safe on any thread.

#include <string>
#include <string_view>

#include "commands/command.h"
#include "core/json.h"
#include "core/result.h"
#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

template <class Service>
struct NamedOperation {
  std::string_view name;
  Result<Json> (Service::*run)(const CommandArgs& args);
};

}  // namespace dw::desktop
