#pragma once
// What a command handler sees: its invocation's arguments, read by key the way the page has
// always been answered, and the table through which each subsystem routes its commands.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_names.h"
#include "core/json.h"
#include "core/json_decode.h"
#include "core/result.h"

namespace dw {

struct AppState;

class CommandArgs {
 public:
  CommandArgs(std::string_view command, const Json& args) : command_(command), args_(args) {}

  std::string_view command() const { return command_; }
  const Json& raw() const { return args_; }

  // A required argument. Missing → "invalid args `k` for command `c`: command c missing
  // required key k"; unreadable → "invalid args `k` for command `c`: <reader's text>".
  template <class T>
  Result<T> get(std::string_view key) const {
    const Json* v = lookup(key);
    if (!v) return missing(key);
    T out{};
    auto r = decode(*v, out);
    if (!r.ok()) return wrap(key, r.error());
    return out;
  }

  // An optional argument: missing or null → absent.
  template <class T>
  Result<std::optional<T>> get_optional(std::string_view key) const {
    const Json* v = lookup(key);
    if (!v || v->is_null()) return std::optional<T>();
    T out{};
    auto r = decode(*v, out);
    if (!r.ok()) return wrap(key, r.error());
    return std::optional<T>(std::move(out));
  }

  // A record or other value read by a reader of its own.
  template <class T, class Reader>
  Result<T> get_with(std::string_view key, Reader read) const {
    const Json* v = lookup(key);
    if (!v) return missing(key);
    T out{};
    auto r = read(*v, out);
    if (!r.ok()) return wrap(key, r.error());
    return out;
  }

  Error missing(std::string_view key) const;
  Error wrap(std::string_view key, std::string_view reason) const;

 private:
  // A key repeated at the top level: its last value counts, as with any JSON object map.
  const Json* lookup(std::string_view key) const;

  std::string_view command_;
  const Json& args_;
};

// A command's failure reply: what failed, then the cause ("获取日汇总失败: no such table: x").
Error command_failed(std::string_view what, std::string_view cause);
// Null when `done` succeeded, else the failure reply.
Result<Json> null_or_failed(const Result<void>& done, std::string_view what);

// A command's body: its JSON result or its error text (the whole reply to the page).
using CommandHandler = std::function<Result<Json>(AppState&, const CommandArgs&)>;

// The handlers of the commands built so far, by command name. A name without a handler is
// answered "Command {} not found", like a name that is no command at all.
class CommandTable {
 public:
  // `name` must be one of the program's command names (command_names.h).
  void add(std::string_view name, CommandHandler handler);
  // Allocation-free: the handler of a routed command name, or null.
  const CommandHandler* find(std::string_view name) const;

 private:
  std::array<CommandHandler, kCommandCount> handlers_;
};

}  // namespace dw
