#include "platform/linux/background_cost.h"

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <system_error>

extern char** environ;

namespace dw::desktop {

namespace {

constexpr std::string_view kRenderNodePrefix = "renderD";
constexpr const char* kFirstRenderNode = "/dev/dri/renderD128";

// Written once before any other thread starts, read only afterwards.
std::vector<std::string>& names_set_here() {
  static std::vector<std::string> names;
  return names;
}

void set_unless_user_did(const char* name, const std::string& value) {
  if (::getenv(name) != nullptr) return;
  ::setenv(name, value.c_str(), /*overwrite=*/0);
  names_set_here().emplace_back(name);
}

}  // namespace

std::string render_device_in(const std::filesystem::path& dri_dir) {
  std::vector<std::string> nodes;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dri_dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(kRenderNodePrefix)) nodes.push_back(it->path().string());
  }
  if (nodes.empty()) return kFirstRenderNode;
  // renderD128 before renderD129; the numbers have three digits on Linux.
  return *std::min_element(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
}

void reduce_background_cost() {
  set_unless_user_did("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1");
  set_unless_user_did("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
  set_unless_user_did("WEBKIT_WEB_RENDER_DEVICE_FILE", render_device_in("/dev/dri"));
  set_unless_user_did("GDK_GL", "disable");
  if (::getenv("MALLOC_ARENA_MAX") == nullptr) ::mallopt(M_ARENA_MAX, 2);
}

std::vector<std::string> environment_for_children() {
  const auto& ours = names_set_here();
  std::vector<std::string> out;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    if (std::find(ours.begin(), ours.end(), name) == ours.end()) out.emplace_back(text);
  }
  return out;
}

}  // namespace dw::desktop
