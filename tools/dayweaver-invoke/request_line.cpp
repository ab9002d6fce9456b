#include "request_line.h"

#include <cmath>
#include <set>

#include "commands/reply_text.h"
#include "core/datetime.h"
#include "core/json.h"

namespace dw::invoke {

namespace {

constexpr std::string_view kBadRequest = "bad request line";
constexpr std::string_view kOutOfRange = "the clock cannot reach that instant";
// Ten years: beyond that an advance is a typing mistake, not a test.
constexpr double kMaxAdvanceSeconds = 10.0 * 366 * 24 * 3600;

std::string ok_line(Json result) { return reply_text(std::move(result)); }
std::string err_line(std::string_view text) { return reply_text(Error{std::string(text)}); }

void skip_blanks(std::string_view s, size_t& i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
}

void skip_string(std::string_view s, size_t& i) {
  ++i;  // opening quote
  while (i < s.size() && s[i] != '"') i += s[i] == '\\' ? 2 : 1;
  ++i;
}

void skip_value(std::string_view s, size_t& i) {
  if (i >= s.size()) return;
  if (s[i] == '"') {
    skip_string(s, i);
    return;
  }
  if (s[i] == '{' || s[i] == '[') {
    int depth = 0;
    while (i < s.size()) {
      if (s[i] == '"') {
        skip_string(s, i);
        continue;
      }
      if (s[i] == '{' || s[i] == '[') ++depth;
      if (s[i] == '}' || s[i] == ']') --depth;
      ++i;
      if (depth == 0) return;
    }
    return;
  }
  while (i < s.size() && s.substr(i, 1).find_first_of(",}] \t\r\n") == std::string_view::npos) ++i;
}

// Every key, each once; false for anything but an object or a repeated key.
bool distinct_keys(const Json& request, std::set<std::string>& keys) {
  if (!request.is_object()) return false;
  for (const auto& [key, value] : request.as_object()) {
    if (!keys.insert(key).second) return false;
  }
  return true;
}

bool read_optional_text(const Json& object, std::string_view key, std::optional<std::string>& out) {
  const Json* v = object.find(key);
  if (!v || v->is_null()) {
    out.reset();
    return true;
  }
  if (!v->is_string()) return false;
  out = v->as_string();
  return true;
}

bool only_keys(const Json& object, std::initializer_list<std::string_view> allowed) {
  std::set<std::string> seen;
  if (!distinct_keys(object, seen)) return false;
  for (const std::string& key : seen) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) return false;
  }
  return true;
}

std::optional<std::optional<FrontApp>> read_front(const Json& v) {
  if (v.is_null()) return std::optional<FrontApp>();
  if (!only_keys(v, {"name", "bundleId", "bundlePath", "exePath", "desktopId", "pid"})) {
    return std::nullopt;
  }
  FrontApp app;
  const Json* name = v.find("name");
  const Json* pid = v.find("pid");
  if (!name || !name->is_string() || !pid || !pid->is_int()) return std::nullopt;
  if (pid->as_int() < INT32_MIN || pid->as_int() > INT32_MAX) return std::nullopt;
  app.name = name->as_string();
  app.pid = static_cast<int32_t>(pid->as_int());
  if (!read_optional_text(v, "bundleId", app.bundle_id) ||
      !read_optional_text(v, "bundlePath", app.bundle_path) ||
      !read_optional_text(v, "exePath", app.exe_path) ||
      !read_optional_text(v, "desktopId", app.desktop_id)) {
    return std::nullopt;
  }
  return std::optional<FrontApp>(std::move(app));
}

std::optional<std::optional<BrowserPage>> read_page(const Json& v) {
  if (v.is_null()) return std::optional<BrowserPage>();
  if (!only_keys(v, {"url", "title"})) return std::nullopt;
  BrowserPage page;
  if (!read_optional_text(v, "url", page.url) || !read_optional_text(v, "title", page.title)) {
    return std::nullopt;
  }
  return std::optional<BrowserPage>(std::move(page));
}

// Checks the whole line before changing anything: a bad part leaves the desktop as it was.
bool apply_desktop(FakePlatform& desktop, const Json& v) {
  if (!only_keys(v, {"front", "page", "idle", "trusted"})) return false;
  std::optional<std::optional<FrontApp>> front;
  std::optional<std::optional<BrowserPage>> page;
  std::optional<uint64_t> idle;
  std::optional<bool> trusted;
  if (const Json* f = v.find("front")) {
    front = read_front(*f);
    if (!front) return false;
  }
  if (const Json* p = v.find("page")) {
    page = read_page(*p);
    if (!page) return false;
  }
  if (const Json* i = v.find("idle")) {
    if (i->is_int() && i->as_int() >= 0) {
      idle = static_cast<uint64_t>(i->as_int());
    } else if (i->is_uint()) {
      idle = i->as_uint();
    } else {
      return false;
    }
  }
  if (const Json* t = v.find("trusted")) {
    if (!t->is_bool()) return false;
    trusted = t->as_bool();
  }
  if (front) desktop.set_front_app(*front);
  if (page) desktop.set_browser_page(*page);
  if (idle) desktop.set_idle_seconds(*idle);
  if (trusted) desktop.set_trusted(*trusted);
  return true;
}

}  // namespace

std::optional<std::string_view> raw_member(std::string_view s, std::string_view key) {
  size_t i = 0;
  skip_blanks(s, i);
  if (i >= s.size() || s[i] != '{') return std::nullopt;
  ++i;
  for (;;) {
    skip_blanks(s, i);
    if (i >= s.size() || s[i] != '"') return std::nullopt;
    const size_t key_start = i;
    skip_string(s, i);
    auto decoded = parse_json(s.substr(key_start, i - key_start));
    skip_blanks(s, i);
    if (i >= s.size() || s[i] != ':') return std::nullopt;
    ++i;
    skip_blanks(s, i);
    const size_t value_start = i;
    skip_value(s, i);
    if (decoded.ok() && decoded->is_string() && decoded->as_string() == key) {
      return s.substr(value_start, i - value_start);
    }
    skip_blanks(s, i);
    if (i >= s.size() || s[i] != ',') return std::nullopt;
    ++i;
  }
}

std::string answer_line(HeadlessApp& app, std::string_view line) {
  auto parsed = parse_json(line);
  std::set<std::string> keys;
  if (!parsed.ok() || !distinct_keys(*parsed, keys)) return err_line(kBadRequest);
  const Json& request = *parsed;

  if (keys.count("cmd")) {
    const Json* name = request.find("cmd");
    if (!name->is_string() || keys.size() > 2 || (keys.size() == 2 && !keys.count("args"))) {
      return err_line(kBadRequest);
    }
    std::string_view args = "{}";
    if (keys.count("args")) {
      auto raw = raw_member(line, "args");
      if (!raw) return err_line(kBadRequest);
      args = *raw;
    }
    auto reply = app.call(name->as_string(), args);
    return reply_text(std::move(reply));
  }
  if (keys.size() != 1) return err_line(kBadRequest);

  if (const Json* when = request.find("clock")) {
    if (!when->is_string()) return err_line(kBadRequest);
    auto t = parse_rfc3339(when->as_string());
    if (!t.ok()) return err_line(kBadRequest);
    if (!app.pin(*t)) return err_line(kOutOfRange);
    return ok_line(Json());
  }
  if (const Json* seconds = request.find("advance")) {
    if (!seconds->is_number()) return err_line(kBadRequest);
    const double s = seconds->as_number();
    if (!std::isfinite(s) || s < 0 || s > kMaxAdvanceSeconds) return err_line(kBadRequest);
    if (!app.pinned()) return err_line("the clock is not pinned");
    if (!app.advance(std::chrono::nanoseconds(std::llround(s * 1e9)))) {
      return err_line(kOutOfRange);
    }
    return ok_line(Json());
  }
  if (const Json* desktop = request.find("desktop")) {
    if (!apply_desktop(app.platform(), *desktop)) return err_line(kBadRequest);
    return ok_line(Json());
  }
  if (const Json* recorded = request.find("recorded")) {
    if (!recorded->is_bool() || !recorded->as_bool()) return err_line(kBadRequest);
    return ok_line(app.platform().take_recorded());
  }
  return err_line(kBadRequest);
}

}  // namespace dw::invoke
