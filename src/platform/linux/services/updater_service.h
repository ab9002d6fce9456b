#pragma once
// The page's updater: reads the release manifest, and downloads an update only to keep it once
// its signature holds for the build's key. Nothing is ever installed: a program built from
// source is updated by rebuilding it. Without a key every operation is refused and nothing is
// fetched. Addresses must be https; plain http is taken only for 127.0.0.1, without redirects.
//
// Operations (arguments → result):
//   check                 {}          → null when the manifest offers nothing newer, else
//                                       {version, currentVersion, notes, pubDate} (notes and
//                                       pubDate null when the manifest has none)
//   download              {version}   → {path, version, size}: the verified file, kept in the
//                                       program's cache folder; `version` is the one check found
//   install               {}          → always the error kUpdateBuiltFromSource
//   download_and_install  {}          → the same, without downloading
//
// The release manifest (JSON):
//   {"version": "0.2.0", "notes": "...", "pub_date": "2025-01-31T12:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "<Base64>"}}}
// where the signature is Base64 of the minisign signature text of the file at `url`. Only
// "version" is required, and the platform entry once the version is newer. Arguments that
// cannot be read are refused as the program's own commands are.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "commands/http_get.h"
#include "config/generated_config.h"
#include "config/package_details.h"
#include "core/json.h"
#include "core/result.h"
#include "platform/linux/services/service_support.h"

namespace dw::desktop {

inline constexpr std::string_view kUpdatesOff =
    "updates are off: this build has no key to check an update's signature";
inline constexpr std::string_view kUpdateBuiltFromSource =
    "this program was built from source: update it by building the new version from source";
inline constexpr std::string_view kUpdateKeyInvalid = "the update key of this build is not valid";
inline constexpr std::string_view kUpdateAddressNotHttps = "an update address must use https";
inline constexpr std::string_view kUpdateServerUnreachable =
    "the update server could not be reached";
inline constexpr std::string_view kUpdateServerError = "the update server answered with an error";
inline constexpr std::string_view kManifestInvalid = "the release manifest is not valid";
inline constexpr std::string_view kNoNewerVersion = "there is no newer version to download";
inline constexpr std::string_view kVersionNotOffered =
    "the release manifest does not offer this version";
inline constexpr std::string_view kDownloadIncomplete = "the download did not complete";
inline constexpr std::string_view kDownloadTooLarge = "the download is larger than allowed";
inline constexpr std::string_view kSignatureInvalid = "the update's signature is not valid";
inline constexpr std::string_view kSignatureOtherKey =
    "the update was signed with another key than this build's";
inline constexpr std::string_view kDownloadNotSaved = "the downloaded update could not be saved";

inline constexpr std::string_view kUpdateTarget = "linux-x86_64";

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // release manifests, tried in order
  std::string pubkey_base64;           // Base64 of the minisign key text; empty: updates off
  std::string current_version;         // a semantic version
  std::filesystem::path download_dir;  // where verified downloads are kept
  HttpLimits manifest_limits{.connect_timeout = std::chrono::seconds(10),
                             .total_timeout = std::chrono::seconds(30),
                             .max_redirects = 5,
                             .max_body = size_t{1} << 20};
  HttpLimits download_limits{.connect_timeout = std::chrono::seconds(10),
                             .total_timeout = std::chrono::minutes(15),
                             .max_redirects = 5,
                             .max_body = size_t{512} << 20};
};

// The program's own: the configured endpoints and key, its version, and a folder of the
// program's XDG cache.
UpdaterSettings shipped_updater_settings(const ::dw::UpdaterSettings& configured);

class UpdaterService {
 public:
  explicit UpdaterService(UpdaterSettings settings);

  Result<Json> check(const CommandArgs& args);
  Result<Json> download(const CommandArgs& args);
  Result<Json> install(const CommandArgs& args);
  Result<Json> download_and_install(const CommandArgs& args);

 private:
  struct Manifest;
  // The body at `url`; a body past the limit, or one that broke off, fails with the text given.
  Result<std::string> fetch(const std::string& url, const HttpLimits& limits,
                            std::string_view too_large, std::string_view broken_off) const;
  Result<Manifest> fetch_manifest() const;
  Result<Manifest> fetch_manifest_from(const std::string& endpoint) const;

  const UpdaterSettings settings_;
  const SemanticVersion current_;
};

// The service's operations, for the bridge as "updater.<name>".
inline constexpr NamedOperation<UpdaterService> kUpdaterOperations[] = {
    {"check", &UpdaterService::check},
    {"download", &UpdaterService::download},
    {"install", &UpdaterService::install},
    {"download_and_install", &UpdaterService::download_and_install},
};

}  // namespace dw::desktop
