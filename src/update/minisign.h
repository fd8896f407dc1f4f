#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/result.h"

namespace update {

// A minisign public key: the key line of a public-key file.
struct MinisignPublicKey {
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 32> key{};
};

// A minisign signature file: the file's signature, the trusted comment (without its
// prefix) and the global signature over the two.
struct MinisignSignature {
    bool prehashed = false;  // "ED": over the BLAKE2b-512 digest; "Ed": over the file itself
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 64> signature{};
    std::string trustedComment;
    std::array<std::uint8_t, 64> globalSignature{};
};

// The texts of minisign files (their lines, not base64 of them). Failures: "Invalid
// encoding in minisign data" for a wrong structure or size, "This signature algorithm is
// not supported by this implementation" for other algorithm bytes.
fw::Result<MinisignPublicKey> decode_minisign_public_key(std::string_view fileText);
fw::Result<MinisignSignature> decode_minisign_signature(std::string_view fileText);

// Legacy ("Ed") signatures are accepted, as are prehashed ones. False when the key ids
// differ, the file's signature fails or the trusted comment was altered.
bool minisign_verify(const MinisignPublicKey& key, const MinisignSignature& signature, std::string_view data);

}  // namespace update
