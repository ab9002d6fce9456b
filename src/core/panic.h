#pragma once
// A broken invariant ends the process through one path. The application points that path at its
// panic handler (exit marker, panic log); until it does, the message goes to stderr. Either way
// the process aborts: nothing unwinds and nothing is caught.

#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace dw {

struct PanicLocation {
  const char* file = "";
  unsigned line = 0;
  unsigned column = 0;
};

// Receives the place and, when there is one, the text. Must not return.
using PanicHandler = void (*)(const PanicLocation& where, std::optional<std::string_view> text);

[[noreturn]] void panic(std::string_view message,
                        std::source_location where = std::source_location::current());
// A panic that carries no text (std::terminate without an exception, for one).
[[noreturn]] void panic_at(const PanicLocation& where, std::optional<std::string_view> text);

void set_panic_handler(PanicHandler handler);

// "panicked at FILE:LINE:COLUMN", followed by ":\n" and the text when there is one.
std::string compose_panic_message(const PanicLocation& where, std::optional<std::string_view> text);

}  // namespace dw
