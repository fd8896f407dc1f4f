#include "acl.h"

#include <filesystem>
#include <utility>

namespace fw {

namespace detail {

namespace {

constexpr std::string_view kHomeVariable = "$HOME";

bool isGlobstarAt(std::string_view pattern, std::size_t i) {
    return pattern.substr(i, 2) == "**" && (i == 0 || pattern[i - 1] == '/') &&
           (i + 2 == pattern.size() || pattern[i + 2] == '/');
}

bool matchFrom(std::string_view pattern, std::size_t pi, std::string_view text, std::size_t ti) {
    while (pi < pattern.size()) {
        if (isGlobstarAt(pattern, pi)) {
            if (pi + 2 == pattern.size()) return true;
            // "**/": zero or more whole segments, then the rest of the pattern.
            const std::size_t rest = pi + 3;
            if (matchFrom(pattern, rest, text, ti)) return true;
            for (std::size_t k = ti; k < text.size(); ++k)
                if (text[k] == '/' && matchFrom(pattern, rest, text, k + 1)) return true;
            return false;
        }
        const char c = pattern[pi];
        if (c == '*') {
            while (pi < pattern.size() && pattern[pi] == '*') ++pi;
            for (std::size_t k = ti;; ++k) {
                if (matchFrom(pattern, pi, text, k)) return true;
                if (k == text.size() || text[k] == '/') return false;
            }
        }
        if (ti == text.size()) return false;
        if (c == '?' ? text[ti] == '/' : text[ti] != c) return false;
        ++pi;
        ++ti;
    }
    return ti == text.size();
}

std::string normalPath(std::string_view path) {
    std::string normal = std::filesystem::path(path).lexically_normal().generic_string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

// The pattern with $HOME replaced; std::nullopt when it needs a home that is unknown.
std::optional<std::string> expandHome(std::string_view pattern, std::string_view home) {
    if (!pattern.starts_with(kHomeVariable)) return std::string(pattern);
    const std::string_view rest = pattern.substr(kHomeVariable.size());
    if (!rest.empty() && rest.front() != '/') return std::string(pattern);  // e.g. $HOMEPATH
    if (home.empty()) return std::nullopt;
    return normalPath(home) + std::string(rest);
}

bool anyMatches(const std::vector<std::string>& patterns, const std::string& path, std::string_view home) {
    for (const std::string& pattern : patterns) {
        const std::optional<std::string> expanded = expandHome(pattern, home);
        if (expanded && globMatch(*expanded, path)) return true;
    }
    return false;
}

}  // namespace

}  // namespace detail

Acl::Acl(PermissionSet set) : m_set(std::move(set)) {}

std::optional<std::string> Acl::checkCommand(std::string_view command, std::string_view windowLabel,
                                             bool ownOrigin) const {
    if (ownOrigin) {
        const auto it = m_set.grants.find(command);
        if (it != m_set.grants.end())
            for (const Grant& grant : it->second)
                if (globMatch(grant.windowPattern, windowLabel)) return std::nullopt;
    }
    return "Command " + std::string(command) + " not allowed by ACL";
}

std::optional<std::string> Acl::checkPath(std::string_view path, std::string_view home) const {
    const std::string normal = detail::normalPath(path);
    if (!detail::anyMatches(m_set.fsDeny, normal, home) && detail::anyMatches(m_set.fsAllow, normal, home))
        return std::nullopt;
    return "forbidden path: " + std::string(path);
}

bool globMatch(std::string_view pattern, std::string_view text) { return detail::matchFrom(pattern, 0, text, 0); }

}  // namespace fw
