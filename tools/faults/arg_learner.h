#pragma once
// Valid arguments of any command, learnt from the reasons its argument readers give when they
// refuse: a missing key or field is added, a value of the wrong type is replaced by one of the
// type the reader names. Commands added later are covered without a line here.

#include <functional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"
#include "fuzz_value.h"

namespace dw::faults {

using CallCommand = std::function<Result<Json>(std::string_view name, std::string_view args)>;

// A text that fits the key's name: a day for "date", an instant for "...At", a path for "path".
Value text_for_key(std::string_view key);

// The arguments the readers accept (the command may still refuse their content), and the number
// of calls it took.
struct Learnt {
  Value args;
  int calls = 0;
  bool complete = false;  // the last reply was no argument error
};
Learnt learn_arguments(std::string_view name, const CallCommand& call);

}  // namespace dw::faults
