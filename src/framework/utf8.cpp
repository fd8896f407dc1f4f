#include "utf8.h"

namespace fw {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the valid sequence starting at `i`, or 0 with `invalid` set to the number of
// bytes that form the maximal invalid part to replace.
std::size_t validSequenceAt(std::string_view s, std::size_t i, std::size_t& invalid) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    invalid = 1;
    if (b0 < 0x80) return 1;

    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }

    std::size_t seen = 1;
    for (std::size_t k = 0; k < need; ++k) {
        if (i + seen >= s.size()) {
            invalid = seen;
            return 0;
        }
        const auto b = static_cast<unsigned char>(s[i + seen]);
        const bool ok = k == 0 ? (b >= lo && b <= hi) : isContinuation(b);
        if (!ok) {
            invalid = seen;
            return 0;
        }
        ++seen;
    }
    return seen;
}

}  // namespace

std::string lossyUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t invalid = 0;
        const std::size_t len = validSequenceAt(bytes, i, invalid);
        if (len > 0) {
            out.append(bytes.substr(i, len));
            i += len;
        } else {
            out.append(kReplacement);
            i += invalid;
        }
    }
    return out;
}

}  // namespace fw
