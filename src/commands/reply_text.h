#pragma once
// A command's answer as the page receives it: {"ok":RESULT} or {"err":TEXT}.

#include <string>

#include "core/json.h"
#include "core/result.h"

namespace dw {

// A result written ahead as JSON text (Json::raw) becomes the reply in its own buffer, not
// copied: a whole-history reply is hundreds of megabytes.
std::string reply_text(Result<Json> result);

}  // namespace dw
