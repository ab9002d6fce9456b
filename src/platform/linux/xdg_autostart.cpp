#include "platform/linux/xdg_autostart.h"

#include <fmt/format.h>
#include <glib.h>
#include <limits.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

#include "config/app_config.h"
#include "platform/linux/xdg_dirs.h"

namespace dw::desktop {

namespace {

constexpr std::string_view kNeedsQuotes = " \t\"'\\><~|&;$*?#()`";

Result<std::string> own_program() {
  char target[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", target, sizeof target - 1);
  if (n <= 0) return make_error("cannot find the program's own path");
  return std::string(target, static_cast<size_t>(n));
}

bool entry_flag(GKeyFile* file, const char* key, bool fallback) {
  GError* error = nullptr;
  const gboolean value = g_key_file_get_boolean(file, G_KEY_FILE_DESKTOP_GROUP, key, &error);
  if (error != nullptr) {
    g_error_free(error);
    return fallback;
  }
  return value != FALSE;
}

// Whether a login starts the entry, as the XDG autostart rules read it.
bool entry_starts_at_login(const std::filesystem::path& entry) {
  GKeyFile* file = g_key_file_new();
  // An entry the session cannot read is not started either.
  bool on = g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr) != FALSE;
  // Desktops switch an entry off in place: Hidden=true (the XDG rule for a removed entry) or
  // X-GNOME-Autostart-enabled=false.
  on = on && !entry_flag(file, G_KEY_FILE_DESKTOP_KEY_HIDDEN, false) &&
       entry_flag(file, "X-GNOME-Autostart-enabled", true);
  g_key_file_free(file);
  return on;
}

}  // namespace

Result<std::string> desktop_exec_argument(std::string_view argument) {
  for (unsigned char c : argument) {
    if (c < 0x20 || c == 0x7f) {
      return make_error("the path cannot be written into a desktop entry");
    }
  }
  std::string quoted;
  const bool quote =
      argument.empty() || argument.find_first_of(kNeedsQuotes) != std::string_view::npos;
  if (quote) quoted += '"';
  for (char c : argument) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  if (quote) quoted += '"';
  // The string rule is applied before the quoting rule: every backslash is written twice.
  std::string out;
  for (char c : quoted) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

Result<std::string> autostart_entry_text(std::string_view product_name, std::string_view program,
                                         const std::vector<std::string>& arguments) {
  auto exec = desktop_exec_argument(program);
  if (!exec.ok()) return exec;
  std::string line = *exec;
  for (const std::string& argument : arguments) {
    auto quoted = desktop_exec_argument(argument);
    if (!quoted.ok()) return quoted;
    line += ' ';
    line += *quoted;
  }
  return fmt::format(
      "[Desktop Entry]\nType=Application\nName={}\nExec={}\nTerminal=false\n"
      "X-GNOME-Autostart-enabled=true\n",
      product_name, line);
}

XdgAutostart::XdgAutostart(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

Result<std::filesystem::path> XdgAutostart::entry_path() {
  auto config = xdg_config_home();
  if (!config.ok()) return config;
  return *config / "autostart" / (std::string(kAppIdentifier) + ".desktop");
}

Result<void> XdgAutostart::enable_autostart() {
  auto path = entry_path();
  if (!path.ok()) return std::move(path).take_error();
  auto program = own_program();
  if (!program.ok()) return std::move(program).take_error();
  auto text = autostart_entry_text(kProductName, *program, arguments_);
  if (!text.ok()) return std::move(text).take_error();

  std::error_code ec;
  std::filesystem::create_directories(path->parent_path(), ec);
  if (ec) return make_error(fmt::format("{}: {}", path->parent_path().string(), ec.message()));
  // Written aside and renamed, so a login never meets half an entry.
  const std::filesystem::path temp = path->string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << *text;
    out.close();
    if (!out) {
      std::filesystem::remove(temp, ec);
      return make_error(fmt::format("{}: cannot write", temp.string()));
    }
  }
  std::filesystem::rename(temp, *path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return make_error(fmt::format("{}: {}", path->string(), ec.message()));
  }
  return ok();
}

Result<void> XdgAutostart::disable_autostart() {
  auto path = entry_path();
  if (!path.ok()) return std::move(path).take_error();
  std::error_code ec;
  std::filesystem::remove(*path, ec);
  if (ec) return make_error(fmt::format("{}: {}", path->string(), ec.message()));
  return ok();
}

Result<bool> XdgAutostart::autostart_enabled() {
  auto path = entry_path();
  if (!path.ok()) return std::move(path).take_error();
  std::error_code ec;
  const bool exists = std::filesystem::is_regular_file(*path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    return make_error(fmt::format("{}: {}", path->string(), ec.message()));
  }
  return exists && entry_starts_at_login(*path);
}

}  // namespace dw::desktop
