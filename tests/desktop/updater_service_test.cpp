#include "platform/linux/services/updater_service.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/base64.h"
#include "desktop/service_call.h"
#include "platform/linux/services/minisign.h"
#include "support/local_http_server.h"
#include "support/temp_dir.h"

namespace dw::desktop {
namespace {

namespace fs = std::filesystem;

using testing::error_of;

Result<Json> call(UpdaterService& updater, std::string_view op, const Json& args = Json::object()) {
  return testing::call_operation(updater, kUpdaterOperations, "updater", op, args);
}
Result<Json> check_with(UpdaterSettings settings) {
  UpdaterService updater(std::move(settings));
  return call(updater, "check");
}
Result<Json> download_with(UpdaterSettings settings, const char* version) {
  UpdaterService updater(std::move(settings));
  return call(updater, "download", Json::object({{"version", version}}));
}

std::string blake2b512(std::string_view data) {
  std::string digest(64, '\0');
  unsigned int size = 0;
  EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(digest.data()), &size,
             EVP_blake2b512(), nullptr);
  return digest;
}

// A throwaway Ed25519 key written as minisign writes its key and signature texts.
class TestKey {
 public:
  TestKey() : pkey_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {
    key_id_.resize(8);
    RAND_bytes(reinterpret_cast<unsigned char*>(key_id_.data()), 8);
    public_key_.resize(32);
    size_t size = 32;
    EVP_PKEY_get_raw_public_key(pkey_, reinterpret_cast<unsigned char*>(public_key_.data()), &size);
  }
  ~TestKey() { EVP_PKEY_free(pkey_); }

  std::string key_text() const {
    return "untrusted comment: minisign public key\n" +
           base64_encode("Ed" + key_id_ + public_key_) + "\n";
  }
  // "ED": over the file's BLAKE2b-512 hash; "Ed": over the file itself.
  std::string sign(std::string_view data, std::string_view algorithm = "ED",
                   std::string trusted = "timestamp:1700000000\tfile:update") const {
    const std::string signature =
        raw_sign(algorithm == "ED" ? blake2b512(data) : std::string(data));
    return "untrusted comment: signature from minisign secret key\n" +
           base64_encode(std::string(algorithm) + key_id_ + signature) +
           "\ntrusted comment: " + trusted + "\n" + base64_encode(raw_sign(signature + trusted)) +
           "\n";
  }
  std::string raw_sign(std::string_view message) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::string signature(64, '\0');
    size_t size = signature.size();
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, pkey_);
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(message.data()), message.size());
    EVP_MD_CTX_free(ctx);
    return signature;
  }

 private:
  EVP_PKEY* pkey_;
  std::string key_id_;
  std::string public_key_;
};

struct Route {
  int status = 200;
  std::string body;
  bool truncated = false;  // claims twice the body's length, then hangs up
};

class UpdaterTest : public ::testing::Test {
 protected:
  static constexpr std::string_view kArtifact = "/files/dayweaver_0.2.0_amd64.AppImage";

  UpdaterTest()
      : server_([this](const testing::HttpRequest& request, testing::HttpConnection& connection) {
          Route route{404, "missing"};
          {
            std::lock_guard lock(mutex_);
            if (auto it = routes_.find(request.target); it != routes_.end()) route = it->second;
          }
          if (!route.truncated) {
            connection.respond(route.status, "Answer", {}, route.body);
            return;
          }
          connection.send(
              "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(route.body.size() * 2) +
              "\r\nConnection: close\r\n\r\n" + route.body);
        }) {}

  void serve(const std::string& target, Route route) {
    std::lock_guard lock(mutex_);
    routes_[target] = std::move(route);
  }
  // A manifest of 0.2.0 that offers `url` with `signature` (a signature text, Base64-encoded).
  void serve_manifest(const std::string& url, const std::string& signature_text) {
    serve("/latest.json",
          {200,
           Json::object(
               {{"version", "0.2.0"},
                {"notes", "Faster reports"},
                {"pub_date", "2025-01-31T12:00:00Z"},
                {"platforms",
                 Json::object({{"linux-x86_64",
                                Json::object({{"url", url},
                                              {"signature", base64_encode(signature_text)}})}})}})
               .dump()});
  }

  UpdaterSettings settings() const {
    UpdaterSettings s;
    s.endpoints = {server_.url("/latest.json")};
    s.pubkey_base64 = base64_encode(key_.key_text());
    s.current_version = "0.1.70";
    s.download_dir = downloads_;
    s.manifest_limits.total_timeout = std::chrono::seconds(5);
    s.download_limits.total_timeout = std::chrono::seconds(5);
    s.download_limits.max_body = 1 << 20;
    return s;
  }
  std::vector<fs::path> kept() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(downloads_, ec)) files.push_back(entry.path());
    return files;
  }
  static Json version_args(const char* version) { return Json::object({{"version", version}}); }

  TestKey key_;
  testing::TempDir cache_;
  const fs::path downloads_ = cache_.path() / "updates";
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  testing::LocalHttpServer server_;
};

TEST_F(UpdaterTest, NoNewerVersionIsNoUpdate) {
  for (const char* version : {"0.1.70", "0.1.9", "v0.1.70"}) {
    serve("/latest.json", {200, Json::object({{"version", version}}).dump()});
    UpdaterService updater(settings());
    auto checked = call(updater, "check");
    ASSERT_TRUE(checked.ok()) << version << ": " << checked.error();
    EXPECT_TRUE(checked->is_null()) << version;
    EXPECT_EQ(error_of(call(updater, "download", version_args("0.1.70"))), kNoNewerVersion);
  }
  EXPECT_TRUE(kept().empty());
}

TEST_F(UpdaterTest, AWellSignedUpdateIsDescribedDownloadedAndKept) {
  const std::string artifact = "the new program \x01\x02";
  for (std::string_view algorithm : {"ED", "Ed"}) {
    serve(std::string(kArtifact), {200, artifact});
    serve_manifest(server_.url(kArtifact), key_.sign(artifact, algorithm));
    UpdaterService updater(settings());
    auto checked = call(updater, "check");
    ASSERT_TRUE(checked.ok()) << checked.error();
    EXPECT_EQ(*checked, Json::object({{"version", "0.2.0"},
                                      {"currentVersion", "0.1.70"},
                                      {"notes", "Faster reports"},
                                      {"pubDate", "2025-01-31T12:00:00Z"}}));
    auto downloaded = call(updater, "download", version_args("0.2.0"));
    ASSERT_TRUE(downloaded.ok()) << algorithm << ": " << downloaded.error();
    const fs::path path = downloads_ / "dayweaver_0.2.0_amd64.AppImage";
    EXPECT_EQ(
        *downloaded,
        Json::object({{"path", path.string()}, {"version", "0.2.0"}, {"size", artifact.size()}}));
    EXPECT_EQ(testing::read_file(path), artifact);
    EXPECT_EQ(kept(), std::vector<fs::path>{path});  // nothing else left behind
    EXPECT_EQ(error_of(call(updater, "download", version_args("0.3.0"))), kVersionNotOffered);
  }
}

TEST_F(UpdaterTest, AnythingButAGoodDownloadKeepsNothing) {
  const std::string artifact = "the new program";
  TestKey other_key;
  std::string no_global = key_.sign(artifact);
  no_global.replace(no_global.find("timestamp"), 9, "timestamq");  // the trusted comment changed
  // The artifact's route in flat fields: with a nested Route, GCC 12 at -O3 warns falsely that
  // its text may be used uninitialised.
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool truncated;
    std::string signature_text;
    std::string_view error;
  };
  const Case cases[] = {
      {"signature of other bytes", 200, artifact, false, key_.sign("other bytes"),
       kSignatureInvalid},
      {"trusted comment changed", 200, artifact, false, no_global, kSignatureInvalid},
      {"another key", 200, artifact, false, other_key.sign(artifact), kSignatureOtherKey},
      {"not a signature", 200, artifact, false, "untrusted comment: x\nAAAA\n", kSignatureInvalid},
      {"truncated", 200, artifact, true, key_.sign(artifact), kDownloadIncomplete},
      {"too large", 200, std::string((1 << 20) + 1, 'x'), false, key_.sign(artifact),
       kDownloadTooLarge},
      {"error status", 500, artifact, false, key_.sign(artifact), kUpdateServerError},
  };
  for (const Case& c : cases) {
    serve(std::string(kArtifact), {c.status, c.body, c.truncated});
    serve_manifest(server_.url(kArtifact), c.signature_text);
    UpdaterService updater(settings());
    EXPECT_EQ(error_of(call(updater, "download", version_args("0.2.0"))), c.error) << c.name;
    EXPECT_TRUE(kept().empty()) << c.name;
  }
}

TEST_F(UpdaterTest, ABadManifestOrEndpointIsAnError) {
  const std::string platform_entry =
      R"("platforms":{"linux-x86_64":{"url":"https://x/a","signature":"QQ=="}})";
  struct Case {
    const char* name;
    Route manifest;
    std::string_view error;
  };
  const Case cases[] = {
      {"not JSON", {200, "<html>latest</html>"}, kManifestInvalid},
      {"truncated JSON", {200, R"({"version":"0.2.0",)"}, kManifestInvalid},
      {"no version", {200, "{" + platform_entry + "}"}, kManifestInvalid},
      {"not a version", {200, R"({"version":"two",)" + platform_entry + "}"}, kManifestInvalid},
      {"newer without this platform", {200, R"({"version":"0.2.0"})"}, kManifestInvalid},
      {"notes not a text",
       {200, R"({"version":"0.2.0","notes":5,)" + platform_entry + "}"},
       kManifestInvalid},
      {"not found", {404, "{}"}, kUpdateServerError},
  };
  for (const Case& c : cases) {
    serve("/latest.json", c.manifest);
    UpdaterService updater(settings());
    EXPECT_EQ(error_of(call(updater, "check")), c.error) << c.name;
    EXPECT_EQ(error_of(call(updater, "download", version_args("0.2.0"))), c.error) << c.name;
  }

  // A port where nothing listens: the next endpoint is tried.
  UpdaterSettings s = settings();
  {
    testing::LocalHttpServer closed([](auto&, auto&) {});
    s.endpoints = {closed.url("/latest.json")};
  }
  EXPECT_EQ(error_of(check_with(s)), kUpdateServerUnreachable);
  serve("/latest.json", {200, R"({"version":"0.1.0"})"});
  s.endpoints.push_back(server_.url("/latest.json"));
  EXPECT_TRUE(check_with(s).ok());
}

TEST_F(UpdaterTest, OnlyHttpsOrThisMachinesLoopbackIsFetched) {
  serve("/latest.json", {200, R"({"version":"0.1.0"})"});
  const std::string port = server_.origin().substr(server_.origin().rfind(':'));
  for (const std::string& endpoint :
       {"http://localhost" + port + "/latest.json", "http://127.0.0.1" + port + "@evil/latest.json",
        "http://127.0.0.1.evil" + port + "/latest.json", "ftp://127.0.0.1" + port + "/latest.json",
        "HTTP://127.0.0.1" + port + "/latest.json"}) {
    UpdaterSettings s = settings();
    s.endpoints = {endpoint};
    EXPECT_EQ(error_of(check_with(s)), kUpdateAddressNotHttps) << endpoint;
  }
  EXPECT_TRUE(server_.requests().empty());

  // The artifact's address is held to the same rule.
  const std::string artifact = "bytes";
  serve_manifest("http://localhost" + port + std::string(kArtifact), key_.sign(artifact));
  EXPECT_EQ(error_of(download_with(settings(), "0.2.0")), kUpdateAddressNotHttps);
  EXPECT_EQ(server_.requests().size(), 1u);  // the manifest alone
  EXPECT_TRUE(kept().empty());
}

TEST_F(UpdaterTest, WithoutAKeyNothingIsFetchedAndNothingIsEverInstalled) {
  serve("/latest.json", {200, R"({"version":"0.1.0"})"});
  UpdaterSettings off = settings();
  off.pubkey_base64.clear();
  UpdaterService no_key(off);
  for (const auto& op : kUpdaterOperations) {
    EXPECT_EQ(error_of(call(no_key, op.name, version_args("0.2.0"))), kUpdatesOff) << op.name;
  }
  UpdaterSettings bad = settings();
  for (const std::string& text :
       {std::string("not base64"), base64_encode("just one line"),
        base64_encode("untrusted comment: x\n" + base64_encode("Ed" + std::string(39, 'k'))),
        base64_encode("untrusted comment: x\n" + base64_encode("Xx" + std::string(40, 'k')))}) {
    bad.pubkey_base64 = text;
    EXPECT_EQ(error_of(check_with(bad)), kUpdateKeyInvalid) << text;
  }

  UpdaterService updater(settings());
  EXPECT_EQ(error_of(call(updater, "install")), kUpdateBuiltFromSource);
  EXPECT_EQ(error_of(call(updater, "download_and_install")), kUpdateBuiltFromSource);
  EXPECT_TRUE(server_.requests().empty());

  EXPECT_EQ(error_of(call(updater, "download")),
            "invalid args `version` for command `updater.download`: command updater.download "
            "missing required key version");
  EXPECT_EQ(error_of(call(updater, "download", version_args("latest"))),
            "invalid args `version` for command `updater.download`: invalid semantic version: "
            "latest");
}

TEST_F(UpdaterTest, AFolderThatCannotBeMadeKeepsNothing) {
  const std::string artifact = "bytes";
  serve(std::string(kArtifact), {200, artifact});
  serve_manifest(server_.url(kArtifact), key_.sign(artifact));
  testing::write_file(cache_.path() / "file", "");
  UpdaterSettings s = settings();
  s.download_dir = cache_.path() / "file/updates";
  EXPECT_EQ(error_of(download_with(s, "0.2.0")), kDownloadNotSaved);
}

TEST(UpdaterSettings, TheShippedOnesAreTheConfiguredEndpointAndKeyWithThisVersion) {
  ::dw::UpdaterSettings configured;
  configured.endpoints = {"https://download.example.test/latest.json"};
  configured.pubkey = "a2V5";
  const UpdaterSettings s = shipped_updater_settings(configured);
  EXPECT_EQ(s.endpoints, configured.endpoints);
  EXPECT_EQ(s.pubkey_base64, "a2V5");
  EXPECT_EQ(s.current_version, "0.1.70");
  EXPECT_EQ(s.download_dir.filename(), "updates");
  EXPECT_EQ(s.download_dir.parent_path().filename(), "com.dayweaver.desktop");
}

}  // namespace
}  // namespace dw::desktop
