#include "semver.h"

#include <algorithm>
#include <charconv>

namespace update {

namespace {

bool isDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isIdentifier(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

std::optional<std::uint64_t> number(std::string_view s) {
    if (!isDigits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = s.find(sep);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        for (auto part : split(text.substr(plus + 1), '.'))
            if (!isIdentifier(part)) return std::nullopt;
        text = text.substr(0, plus);
    }
    std::string_view pre;
    bool hasPre = false;
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        pre = text.substr(dash + 1);
        hasPre = true;
        text = text.substr(0, dash);
    }
    const auto core = split(text, '.');
    if (core.size() != 3) return std::nullopt;
    SemVer v;
    const auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    if (hasPre) {
        for (auto part : split(pre, '.')) {
            if (!isIdentifier(part) || (isDigits(part) && !number(part))) return std::nullopt;
            v.preRelease.emplace_back(part);
        }
    }
    return v;
}

int compare_semver(const SemVer& a, const SemVer& b) {
    for (auto [x, y] : {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}})
        if (x != y) return x < y ? -1 : 1;
    // A release ranks above its pre-releases.
    if (a.preRelease.empty() || b.preRelease.empty())
        return a.preRelease.empty() == b.preRelease.empty() ? 0 : (a.preRelease.empty() ? 1 : -1);
    const std::size_t n = std::min(a.preRelease.size(), b.preRelease.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto& x = a.preRelease[i];
        const auto& y = b.preRelease[i];
        const bool xn = isDigits(x), yn = isDigits(y);
        if (xn && yn) {
            const auto nx = *number(x), ny = *number(y);
            if (nx != ny) return nx < ny ? -1 : 1;
        } else if (xn != yn) {
            return xn ? -1 : 1;  // numeric identifiers rank below alphanumeric ones
        } else if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.preRelease.size() == b.preRelease.size()) return 0;
    return a.preRelease.size() < b.preRelease.size() ? -1 : 1;
}

}  // namespace update
