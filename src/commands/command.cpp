#include "commands/command.h"

#include <fmt/format.h>

#include "core/panic.h"

namespace dw {

const Json* CommandArgs::lookup(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  const auto& members = args_.as_object();
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->first == key) return &it->second;
  }
  return nullptr;
}

Error CommandArgs::missing(std::string_view key) const {
  return wrap(key, fmt::format("command {} missing required key {}", command_, key));
}

Error CommandArgs::wrap(std::string_view key, std::string_view reason) const {
  return Error{fmt::format("invalid args `{}` for command `{}`: {}", key, command_, reason)};
}

Error command_failed(std::string_view what, std::string_view cause) {
  return Error{fmt::format("{}: {}", what, cause)};
}

Result<Json> null_or_failed(const Result<void>& done, std::string_view what) {
  if (!done.ok()) return command_failed(what, done.error());
  return Json();
}

void CommandTable::add(std::string_view name, CommandHandler handler) {
  auto index = command_index(name);
  if (!index) panic(fmt::format("no command is named {}", name));
  handlers_[*index] = std::move(handler);
}

const CommandHandler* CommandTable::find(std::string_view name) const {
  auto index = command_index(name);
  if (!index || !handlers_[*index]) return nullptr;
  return &handlers_[*index];
}

}  // namespace dw
