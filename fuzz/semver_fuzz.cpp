// Feeds arbitrary version texts, three to an input (split at line feeds), to the version
// reader and checks that the order it gives is an order.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/semver.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<update::SemVer> versions;
    for (int i = 0; i < 3; ++i) {
        const auto lf = rest.find('\n');
        const auto text = rest.substr(0, lf);
        if (const auto v = update::parse_semver(text)) {
            versions.push_back(*v);
            // Build metadata never takes part in the order.
            const auto withBuild = update::parse_semver(std::string(text.substr(0, text.find('+'))) + "+b.1");
            require(withBuild && update::compare_semver(*v, *withBuild) == 0);
        }
        if (lf == std::string_view::npos) break;
        rest.remove_prefix(lf + 1);
    }

    for (const auto& a : versions) {
        require(update::compare_semver(a, a) == 0);
        for (const auto& b : versions) {
            const int ab = sign(update::compare_semver(a, b));
            require(ab == -sign(update::compare_semver(b, a)));
            for (const auto& c : versions) {
                const int bc = sign(update::compare_semver(b, c));
                if (ab <= 0 && bc <= 0) require(update::compare_semver(a, c) <= 0);
            }
        }
    }
    return 0;
}
