#pragma once
// Minisign public keys and signatures, checked with OpenSSL's Ed25519 and BLAKE2b-512.
//
// Key text: "untrusted comment: ..." then Base64 of "Ed", the 8-byte key id and the 32-byte key.
// Signature text: "untrusted comment: ...", Base64 of the algorithm ("Ed": over the file, "ED":
// over its BLAKE2b-512 hash), the key id and the 64-byte signature; then "trusted comment: ..."
// and Base64 of the global signature over the signature and the trusted comment's text.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dw::desktop {

struct MinisignKey {
  std::array<uint8_t, 8> key_id{};
  std::array<uint8_t, 32> public_key{};
};

std::optional<MinisignKey> parse_minisign_key(std::string_view text);

enum class MinisignCheck {
  kValid,
  kMalformed,    // not a signature text
  kOtherKey,     // signed with a key of another id
  kBadSignature  // the file or the trusted comment does not match the signature
};

MinisignCheck verify_minisign(const MinisignKey& key, std::string_view signature_text,
                              std::string_view data);

}  // namespace dw::desktop
