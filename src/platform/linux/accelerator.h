#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace dw::desktop {

// "Super+Shift+F" as GTK writes accelerators: "<Super><Shift>f". Modifiers are matched without
// regard to case; the key is the last part.
Result<std::string> gtk_accelerator_text(std::string_view accelerator);

}  // namespace dw::desktop
