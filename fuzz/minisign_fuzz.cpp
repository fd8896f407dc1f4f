// Feeds arbitrary file texts to the minisign public-key and signature readers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "update/minisign.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

bool isDecoderText(const std::string& text) {
    return text == "Invalid encoding in minisign data" ||
           text == "This signature algorithm is not supported by this implementation";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    auto key = update::decode_minisign_public_key(text);
    if (!key) require(isDecoderText(key.error()));
    auto signature = update::decode_minisign_signature(text);
    if (!signature) require(isDecoderText(signature.error()));

    if (signature) {
        // The trusted comment is one line of the input.
        require(signature->trustedComment.find('\n') == std::string::npos);
        require(text.find("trusted comment: " + signature->trustedComment) != std::string_view::npos);
        // A signature under the same key id as this made-up key never verifies over the input.
        update::MinisignPublicKey forged;
        forged.keyId = signature->keyId;
        require(!update::minisign_verify(forged, *signature, text));
    }
    if (key && signature) (void)update::minisign_verify(*key, *signature, text);
    return 0;
}
