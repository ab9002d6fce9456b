#include "core/panic.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace dw {

namespace {

std::atomic<PanicHandler> g_handler{nullptr};

void write_stderr(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

std::string compose_panic_message(const PanicLocation& where,
                                  std::optional<std::string_view> text) {
  std::string out = "panicked at ";
  out.append(where.file ? where.file : "");
  out.push_back(':');
  out.append(std::to_string(where.line));
  out.push_back(':');
  out.append(std::to_string(where.column));
  if (text) {
    out.append(":\n");
    out.append(*text);
  }
  return out;
}

void panic_at(const PanicLocation& where, std::optional<std::string_view> text) {
  if (PanicHandler handler = g_handler.load()) handler(where, text);
  write_stderr(compose_panic_message(where, text) + "\n");
  std::abort();
}

void panic(std::string_view message, std::source_location where) {
  panic_at(PanicLocation{where.file_name(), static_cast<unsigned>(where.line()),
                         static_cast<unsigned>(where.column())},
           message);
}

void set_panic_handler(PanicHandler handler) { g_handler.store(handler); }

}  // namespace dw
