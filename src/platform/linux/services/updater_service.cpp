#include "platform/linux/services/updater_service.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "config/app_config.h"
#include "core/base64.h"
#include "core/log.h"
#include "core/log_targets.h"
#include "platform/linux/services/minisign.h"
#include "platform/linux/xdg_dirs.h"

namespace dw::desktop {

namespace fs = std::filesystem;

struct UpdaterService::Manifest {
  std::string version_text;
  SemanticVersion version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::optional<std::string> url;
  std::optional<std::string> signature;  // Base64 of the signature text
};

namespace {

Error failed(std::string_view text, std::string_view detail) {
  log::warn(kShellLogTarget, "更新操作失败: {} ({})", text, detail);
  return service_error(text);
}

// The build's key; without one, updates are off.
Result<MinisignKey> update_key(const UpdaterSettings& settings) {
  if (settings.pubkey_base64.empty()) return service_error(kUpdatesOff);
  const auto text = base64_decode(settings.pubkey_base64);
  const auto key = text ? parse_minisign_key(*text) : std::nullopt;
  if (!key) return service_error(kUpdateKeyInvalid);
  return *key;
}

bool all_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Https anywhere, through https redirects only; plain http only to 127.0.0.1 and not redirected.
Result<HttpGet> update_request(std::string_view url, const HttpLimits& limits,
                               const std::string& user_agent) {
  HttpGet get;
  get.url = std::string(url);
  get.user_agent = user_agent;
  get.limits = limits;
  if (url.starts_with("https://")) {
    get.https_only = true;
    return get;
  }
  constexpr std::string_view kLocal = "http://";
  if (url.starts_with(kLocal)) {
    const std::string_view rest = url.substr(kLocal.size());
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    constexpr std::string_view kLoopback = "127.0.0.1";
    if (authority == kLoopback || (authority.starts_with("127.0.0.1:") &&
                                   all_digits(authority.substr(kLoopback.size() + 1)))) {
      get.limits.max_redirects = 0;
      return get;
    }
  }
  return failed(kUpdateAddressNotHttps, url);
}

std::optional<std::string> optional_text(const Json& object, std::string_view key, bool& valid) {
  const Json* value = object.find(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) valid = false;
  return value->as_string();
}

std::optional<SemanticVersion> version_of(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  auto version = parse_semantic_version(text);
  if (!version.ok()) return std::nullopt;
  return *version;
}

// The last part of the address's path, in characters safe for a file name.
std::string file_name_for(std::string_view url, std::string_view version) {
  std::string_view path = url.substr(0, url.find_first_of("?#"));
  path = path.substr(path.rfind('/') + 1);
  std::string name;
  for (char c : path) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
    name += safe ? c : '_';
  }
  if (name.empty() || name.front() == '.') name = "dayweaver-" + std::string(version) + name;
  return name;
}

// Written beside its final name and renamed into place, so no partial file is ever kept.
Result<fs::path> keep_file(const fs::path& dir, const std::string& name, std::string_view bytes) {
  std::error_code ec;
  if (dir.empty()) return failed(kDownloadNotSaved, "no cache folder");
  fs::create_directories(dir, ec);
  if (ec) return failed(kDownloadNotSaved, ec.message());
  std::string temp = (dir / ".download-XXXXXX").string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return failed(kDownloadNotSaved, std::strerror(errno));
  bool written = true;
  for (std::string_view rest = bytes; written && !rest.empty();) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) rest.remove_prefix(static_cast<size_t>(n));
  }
  written = written && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  const fs::path target = dir / name;
  if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return failed(kDownloadNotSaved, std::strerror(error));
  }
  return target;
}

}  // namespace

UpdaterSettings shipped_updater_settings(const ::dw::UpdaterSettings& configured) {
  UpdaterSettings settings;
  settings.endpoints = configured.endpoints;
  settings.pubkey_base64 = configured.pubkey;
  settings.current_version = std::string(kAppVersion);
  auto cache = program_cache_dir();
  if (cache.ok()) settings.download_dir = *cache / "updates";
  return settings;
}

UpdaterService::UpdaterService(UpdaterSettings settings)
    : settings_(std::move(settings)),
      current_(version_of(settings_.current_version).value_or(SemanticVersion{})) {}

Result<std::string> UpdaterService::fetch(const std::string& url, const HttpLimits& limits,
                                          std::string_view too_large,
                                          std::string_view broken_off) const {
  DW_TRY(const HttpGet get, update_request(url, limits, "Dayweaver/" + settings_.current_version));
  HttpResult got = http_get(get);
  switch (got.failure) {
    case HttpResult::Failure::kNone:
      return std::move(got.response.body);
    case HttpResult::Failure::kStatus:
      return failed(kUpdateServerError, got.error);
    case HttpResult::Failure::kRead:
      return failed(got.body_too_large ? too_large : broken_off, got.error);
    default:
      return failed(kUpdateServerUnreachable, got.error);
  }
}

Result<UpdaterService::Manifest> UpdaterService::fetch_manifest_from(
    const std::string& endpoint) const {
  DW_TRY(const std::string body,
         fetch(endpoint, settings_.manifest_limits, kManifestInvalid, kUpdateServerUnreachable));
  auto json = parse_json(body);
  if (!json.ok() || !json->is_object()) return failed(kManifestInvalid, "not a JSON object");
  Manifest m;
  bool valid = true;
  const auto version_text = optional_text(*json, "version", valid);
  const auto version = version_text ? version_of(*version_text) : std::nullopt;
  if (!version) return failed(kManifestInvalid, "no semantic version");
  m.version_text = *version_text;
  m.version = *version;
  m.notes = optional_text(*json, "notes", valid);
  m.pub_date = optional_text(*json, "pub_date", valid);
  if (const Json* platforms = json->find("platforms"); platforms && platforms->is_object()) {
    if (const Json* entry = platforms->find(kUpdateTarget); entry && entry->is_object()) {
      m.url = optional_text(*entry, "url", valid);
      m.signature = optional_text(*entry, "signature", valid);
    }
  }
  if (!valid) return failed(kManifestInvalid, "a field is not a text");
  if (precedence(m.version, current_) > 0 && (!m.url || !m.signature)) {
    return failed(kManifestInvalid, "no download for this platform");
  }
  return m;
}

Result<UpdaterService::Manifest> UpdaterService::fetch_manifest() const {
  Result<Manifest> last = service_error(kUpdateServerUnreachable);
  for (const std::string& endpoint : settings_.endpoints) {
    last = fetch_manifest_from(endpoint);
    if (last.ok()) break;
  }
  return last;
}

Result<Json> UpdaterService::check(const CommandArgs&) {
  DW_CHECK(update_key(settings_));
  DW_TRY(const Manifest m, fetch_manifest());
  if (precedence(m.version, current_) <= 0) return Json();
  return Json::object({{"version", m.version_text},
                       {"currentVersion", settings_.current_version},
                       {"notes", m.notes},
                       {"pubDate", m.pub_date}});
}

Result<Json> UpdaterService::download(const CommandArgs& args) {
  DW_TRY(const MinisignKey key, update_key(settings_));
  DW_TRY(const std::string wanted_text, args.get<std::string>("version"));
  const auto wanted = version_of(wanted_text);
  if (!wanted) return args.wrap("version", "invalid semantic version: " + wanted_text);

  DW_TRY(const Manifest m, fetch_manifest());
  if (precedence(m.version, current_) <= 0) return service_error(kNoNewerVersion);
  if (precedence(m.version, *wanted) != 0) return service_error(kVersionNotOffered);
  const auto signature = base64_decode(*m.signature);
  if (!signature) return failed(kManifestInvalid, "the signature is not Base64");

  DW_TRY(const std::string bytes,
         fetch(*m.url, settings_.download_limits, kDownloadTooLarge, kDownloadIncomplete));
  switch (verify_minisign(key, *signature, bytes)) {
    case MinisignCheck::kValid:
      break;
    case MinisignCheck::kOtherKey:
      return failed(kSignatureOtherKey, *m.url);
    default:
      return failed(kSignatureInvalid, *m.url);
  }
  DW_TRY(const fs::path kept,
         keep_file(settings_.download_dir, file_name_for(*m.url, m.version_text), bytes));
  log::info(kShellLogTarget, "更新已下载并验证: {} {}", m.version_text, kept.string());
  return Json::object(
      {{"path", kept.string()}, {"version", m.version_text}, {"size", bytes.size()}});
}

Result<Json> UpdaterService::install(const CommandArgs&) {
  DW_CHECK(update_key(settings_));
  return service_error(kUpdateBuiltFromSource);
}

Result<Json> UpdaterService::download_and_install(const CommandArgs& args) { return install(args); }

}  // namespace dw::desktop
