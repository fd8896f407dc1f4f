#include "framework/acl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct GlobCase {
    std::string pattern;
    std::string text;
    bool matches;
};

class GlobMatch : public testing::TestWithParam<GlobCase> {};

TEST_P(GlobMatch, matchesLikeAPathGlob) {
    const GlobCase& c = GetParam();
    EXPECT_EQ(fw::globMatch(c.pattern, c.text), c.matches) << "pattern '" << c.pattern << "' text '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlobMatch,
    testing::Values(GlobCase{"main", "main", true}, GlobCase{"main", "mainx", false},
                    GlobCase{"main", "projection", false}, GlobCase{"main", "", false}, GlobCase{"", "", true},
                    GlobCase{"", "a", false}, GlobCase{"*", "main", true}, GlobCase{"*", "a/b", false},
                    GlobCase{"proj*", "projection", true}, GlobCase{"proj*", "main", false},
                    GlobCase{"?", "a", true}, GlobCase{"?", "/", false}, GlobCase{"?", "", false},
                    GlobCase{"a?c", "abc", true}, GlobCase{"a?c", "ac", false}, GlobCase{"*.json", "a.json", true},
                    GlobCase{"*.json", "dir/a.json", false}, GlobCase{"**", "", true},
                    GlobCase{"**", "/any/deep/path.txt", true}, GlobCase{"**", "relative/path", true},
                    GlobCase{"/home/u/**", "/home/u/a/b", true}, GlobCase{"/home/u/**", "/home/u/", true},
                    GlobCase{"/home/u/**", "/home/u", false}, GlobCase{"/home/u/**", "/home/uv/a", false},
                    GlobCase{"**/x.txt", "x.txt", true}, GlobCase{"**/x.txt", "a/b/x.txt", true},
                    GlobCase{"**/x.txt", "a/bx.txt", false}, GlobCase{"a/**/b", "a/b", true},
                    GlobCase{"a/**/b", "a/x/y/b", true}, GlobCase{"a/**/b", "a/xb", false},
                    // "**" inside a segment is two single stars
                    GlobCase{"a**b", "axxb", true}, GlobCase{"a**b", "ax/xb", false},
                    GlobCase{"/Volumes/**", "/Volumes/USB/f.json", true},
                    GlobCase{"/Volumes/**", "/home/Volumes/f", false}));

fw::PermissionSet commandFixture() {
    fw::PermissionSet set;
    set.grants["plugin:event|emit"] = {fw::Grant{"main"}, fw::Grant{"projection"}};
    set.grants["plugin:window|show"] = {fw::Grant{"main"}};
    set.grants["plugin:window|title"] = {fw::Grant{"main"}, fw::Grant{"main"}};  // granted twice
    set.grants["plugin:path|join"] = {fw::Grant{"proj*"}};
    return set;
}

struct CommandCase {
    std::string command;
    std::string window;
    bool ownOrigin;
    bool allowed;
};

class CheckCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(CheckCommand, allowsOnlyGrantedCommandsOfOwnPagesOfMatchingWindows) {
    const CommandCase& c = GetParam();
    const fw::Acl acl(commandFixture());
    const std::optional<std::string> rejection = acl.checkCommand(c.command, c.window, c.ownOrigin);
    if (c.allowed)
        EXPECT_EQ(rejection, std::nullopt);
    else
        EXPECT_EQ(rejection, "Command " + c.command + " not allowed by ACL");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckCommand,
    testing::Values(CommandCase{"plugin:event|emit", "main", true, true},
                    CommandCase{"plugin:event|emit", "projection", true, true},
                    CommandCase{"plugin:event|emit", "settings", true, false},
                    CommandCase{"plugin:event|emit", "", true, false},
                    CommandCase{"plugin:window|show", "main", true, true},
                    CommandCase{"plugin:window|show", "projection", true, false},
                    CommandCase{"plugin:window|show", "main", false, false},  // foreign page
                    CommandCase{"plugin:window|title", "main", true, true},
                    CommandCase{"plugin:window|title", "projection", true, false},
                    CommandCase{"plugin:path|join", "projection", true, true},
                    CommandCase{"plugin:path|join", "main", true, false},
                    // names are compared exactly
                    CommandCase{"plugin:window|Show", "main", true, false},
                    CommandCase{"plugin:window|show ", "main", true, false},
                    CommandCase{"window|show", "main", true, false},
                    CommandCase{"plugin:window|minimize", "main", true, false}));

TEST(CheckCommand, rejectsEverythingWithAnEmptySet) {
    const fw::Acl acl;
    EXPECT_EQ(acl.checkCommand("plugin:event|emit", "main", true), "Command plugin:event|emit not allowed by ACL");
}

struct PathCase {
    std::string path;
    bool allowed;
};

class CheckPath : public testing::TestWithParam<PathCase> {};

fw::Acl homeOnlyScope() {
    fw::PermissionSet set;
    set.fsAllow = {"$HOME", "$HOME/**"};
    set.fsDeny = {"$HOME/secret/**"};
    return fw::Acl(set);
}

TEST_P(CheckPath, keepsPathsInsideTheScope) {
    const PathCase& c = GetParam();
    const std::optional<std::string> rejection = homeOnlyScope().checkPath(c.path, "/home/ana");
    if (c.allowed)
        EXPECT_EQ(rejection, std::nullopt);
    else
        EXPECT_EQ(rejection, "forbidden path: " + c.path);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckPath,
                         testing::Values(PathCase{"/home/ana", true}, PathCase{"/home/ana/", true},
                                         PathCase{"/home/ana/notes.json", true},
                                         PathCase{"/home/ana/a/b/c.txt", true}, PathCase{"/home/ana/./doc", true},
                                         PathCase{"/home/anabel/x", false}, PathCase{"/etc/passwd", false},
                                         PathCase{"/home", false},
                                         // ".." cannot climb out of the folder the scope names
                                         PathCase{"/home/ana/../bob/x", false},
                                         PathCase{"/home/ana/a/../../../etc/passwd", false},
                                         // the deny list wins, also when reached through ".."
                                         PathCase{"/home/ana/secret/key", false},
                                         PathCase{"/home/ana/docs/../secret/key", false},
                                         PathCase{"/home/ana/secrets/key", true}));

TEST(CheckPath, expandsAHomeGivenWithATrailingSlash) {
    EXPECT_EQ(homeOnlyScope().checkPath("/home/ana/x", "/home/ana/"), std::nullopt);
}

TEST(CheckPath, homePatternsMatchNothingWithoutAHome) {
    EXPECT_EQ(homeOnlyScope().checkPath("/home/ana/x", ""), "forbidden path: /home/ana/x");
    EXPECT_EQ(homeOnlyScope().checkPath("$HOME/x", ""), "forbidden path: $HOME/x");
}

TEST(CheckPath, rejectsEveryPathWithAnEmptyScope) {
    const fw::Acl acl;
    EXPECT_EQ(acl.checkPath("/tmp/x", "/home/ana"), "forbidden path: /tmp/x");
}

}  // namespace
