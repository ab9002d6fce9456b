#pragma once
// Calls a display-free page service's operation by name, as the bridge does: the arguments read
// through CommandArgs under the name "service.operation".

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "commands/command.h"
#include "platform/linux/services/service_support.h"

namespace dw::testing {

template <class Service, size_t N>
Result<Json> call_operation(Service& service, const desktop::NamedOperation<Service> (&table)[N],
                            std::string_view service_name, std::string_view name,
                            const Json& args) {
  for (const auto& op : table) {
    if (op.name != name) continue;
    const std::string command = std::string(service_name) + "." + std::string(name);
    return (service.*op.run)(CommandArgs(command, args));
  }
  ADD_FAILURE() << "no operation " << name;
  return make_error("no operation");
}

inline std::string error_of(const Result<Json>& result) {
  return result.ok() ? "" : result.error();
}

}  // namespace dw::testing
