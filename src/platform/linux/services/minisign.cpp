#include "platform/linux/services/minisign.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/base64.h"

namespace dw::desktop {

namespace {

constexpr std::string_view kUntrustedComment = "untrusted comment:";
constexpr std::string_view kTrustedComment = "trusted comment: ";

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::optional<std::string> decoded(std::string_view line, size_t size) {
  auto bytes = base64_decode(line);
  if (!bytes || bytes->size() != size) return std::nullopt;
  return bytes;
}

const unsigned char* bytes_of(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

bool ed25519_verify(const MinisignKey& key, std::string_view signature, std::string_view message) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.public_key.data(),
                                  key.public_key.size()),
      &EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  return pkey && ctx &&
         EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) == 1 &&
         EVP_DigestVerify(ctx.get(), bytes_of(signature), signature.size(), bytes_of(message),
                          message.size()) == 1;
}

std::optional<std::string> blake2b512(std::string_view data) {
  std::string digest(64, '\0');
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(digest.data()), &size,
                 EVP_blake2b512(), nullptr) != 1 ||
      size != digest.size()) {
    return std::nullopt;
  }
  return digest;
}

}  // namespace

std::optional<MinisignKey> parse_minisign_key(std::string_view text) {
  const auto lines = lines_of(text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedComment)) return std::nullopt;
  const auto bytes = decoded(lines[1], 2 + 8 + 32);
  if (!bytes || !bytes->starts_with("Ed")) return std::nullopt;
  MinisignKey key;
  std::copy_n(bytes->data() + 2, 8, key.key_id.begin());
  std::copy_n(bytes->data() + 10, 32, key.public_key.begin());
  return key;
}

MinisignCheck verify_minisign(const MinisignKey& key, std::string_view signature_text,
                              std::string_view data) {
  const auto lines = lines_of(signature_text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedComment) ||
      !lines[2].starts_with(kTrustedComment)) {
    return MinisignCheck::kMalformed;
  }
  const auto signature = decoded(lines[1], 2 + 8 + 64);
  const auto global = decoded(lines[3], 64);
  if (!signature || !global) return MinisignCheck::kMalformed;
  const std::string_view algorithm = std::string_view(*signature).substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") return MinisignCheck::kMalformed;
  if (!std::equal(key.key_id.begin(), key.key_id.end(),
                  reinterpret_cast<const uint8_t*>(signature->data() + 2))) {
    return MinisignCheck::kOtherKey;
  }
  const std::string_view signed_part = std::string_view(*signature).substr(10);
  std::optional<std::string> hashed;
  if (algorithm == "ED") {
    hashed = blake2b512(data);
    if (!hashed) return MinisignCheck::kBadSignature;
  }
  const std::string trusted =
      std::string(signed_part) + std::string(lines[2].substr(kTrustedComment.size()));
  const bool valid = ed25519_verify(key, signed_part, hashed ? std::string_view(*hashed) : data) &&
                     ed25519_verify(key, *global, trusted);
  return valid ? MinisignCheck::kValid : MinisignCheck::kBadSignature;
}

}  // namespace dw::desktop
