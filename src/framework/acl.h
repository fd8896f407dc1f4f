#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// One grant of a framework command: to the application's own pages of the windows whose
// label matches the pattern.
struct Grant {
    std::string windowPattern;
};

struct PermissionSet {
    std::vector<std::string> manifests;  // names of the permission manifests carried
    // By full command name, in name order. A command granted twice to one window holds
    // two grants for it; the second changes nothing.
    std::map<std::string, std::vector<Grant>, std::less<>> grants;
    std::vector<std::string> fsAllow;  // file-system scope, glob patterns ($HOME allowed)
    std::vector<std::string> fsDeny;   // wins over fsAllow
};

// Decides which "plugin:" commands a window may call and which paths the file-system
// service may touch. The program's own commands (plain names) are not checked here.
class Acl {
public:
    Acl() = default;
    explicit Acl(PermissionSet set);

    // std::nullopt when the call may run: a grant for the command whose window pattern
    // matches the label, for a page of the application's own origin. Otherwise the
    // rejection text ("Command <name> not allowed by ACL").
    std::optional<std::string> checkCommand(std::string_view command, std::string_view windowLabel,
                                            bool ownOrigin) const;

    // std::nullopt when the path lies inside the file-system scope; otherwise
    // "forbidden path: <path>". `home` is the value of $HOME; with an empty `home` the
    // patterns that start with $HOME match nothing. The path is judged in its lexically
    // normal form, so "a/../b" cannot slip out of a folder it names.
    std::optional<std::string> checkPath(std::string_view path, std::string_view home) const;

    const PermissionSet& set() const { return m_set; }

private:
    PermissionSet m_set;
};

// Glob match with "*" (inside one path segment), "**" (any number of segments, when it is
// a whole segment) and "?" (one character other than "/"); every other character is literal.
bool globMatch(std::string_view pattern, std::string_view text);

}  // namespace fw
