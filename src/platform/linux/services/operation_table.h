#pragma once
// A service of the page's shell operations: its operations by name. Each takes the call's JSON
// arguments (an object) and answers JSON or one of the service's fixed error texts; each may
// block and is safe on any thread.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/json_decode.h"
#include "core/result.h"

namespace dw::desktop {

using ServiceOperation = std::function<Result<Json>(const Json& args)>;
using OperationTable = std::map<std::string, ServiceOperation, std::less<>>;

// `service`'s member `op` as a table entry; the service outlives its table.
template <class Service>
ServiceOperation bind_operation(Service* service, Result<Json> (Service::*op)(const Json&)) {
  return [service, op](const Json& args) { return (service->*op)(args); };
}

inline constexpr std::string_view kInvalidArguments = "The operation's arguments are not valid.";

inline Error service_error(std::string_view text) { return make_error(std::string(text)); }

// Reads the arguments; any fault (a missing key, a value of the wrong type) is answered with
// kInvalidArguments, and its detail goes to the debug log.
Result<void> read_arguments(const RecordReader& reader, const Json& args);
// The one text argument `key` of an operation that takes only that.
Result<std::string> read_text_argument(const Json& args, std::string_view key);

}  // namespace dw::desktop
