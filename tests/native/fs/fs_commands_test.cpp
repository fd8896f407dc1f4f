// The pages' file-system commands on a temporary folder: scope, reading, writing, metadata
// and the error texts the pages receive.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "../host/temp_folder.h"
#include "framework/acl.h"
#include "framework/fs_commands.h"

namespace {

namespace stdfs = std::filesystem;
using fw::Json;
using testing_support::TempFolder;

fw::Acl scopeOf(std::vector<std::string> allow, std::vector<std::string> deny = {}) {
    fw::PermissionSet set;
    set.fsAllow = std::move(allow);
    set.fsDeny = std::move(deny);
    return fw::Acl(std::move(set));
}

// The program's own scope: any path.
const fw::Acl kProgramScope = scopeOf({"$HOME", "$HOME/**", "/Volumes/**", "**"});

fw::Result<Json> run(std::string_view command, const Json& args, const fw::Acl& acl = kProgramScope,
                     std::string_view home = "/home/tecnico") {
    return fw::fs::runCommand(command, args, acl, home);
}

std::string contentOf(const stdfs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FsCommands : public ::testing::Test {
protected:
    TempFolder folder;
    std::string at(const std::string& name) const { return (folder.path() / name).string(); }
};

TEST_F(FsCommands, writesTextAsUtf8AndReadsItBackAsBytesAndText) {
    const std::string text = "{\n  \"nome\": \"Configuração\"\n}\n";
    ASSERT_TRUE(run("write_text_file", {{"path", at("perfil.json")}, {"data", text}}).ok());
    EXPECT_EQ(contentOf(at("perfil.json")), text);

    const auto bytes = run("read_file", {{"path", at("perfil.json")}});
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    std::string fromBytes;
    for (const Json& b : bytes.value()) fromBytes.push_back(static_cast<char>(b.get<int>()));
    EXPECT_EQ(fromBytes, text);
    // "ç" is two bytes in UTF-8, "ã" two more.
    EXPECT_EQ(bytes.value().size(), text.size());
    EXPECT_EQ(bytes.value()[22].get<int>(), 0xC3);

    const auto read = run("read_text_file", {{"path", at("perfil.json")}});
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().get<std::string>(), text);
}

TEST_F(FsCommands, writingReplacesALongerFileEntirely) {
    folder.write("perfil.json", std::string(500, 'x'));
    ASSERT_TRUE(run("write_text_file", {{"path", at("perfil.json")}, {"data", "curto"}}).ok());
    EXPECT_EQ(contentOf(at("perfil.json")), "curto");
}

TEST_F(FsCommands, readsBytesOutsideAsciiAndInvalidUtf8Unchanged) {
    const std::string raw = std::string("\xEF\xBB\xBF{}\xFF\x00", 7);
    folder.write("raw.bin", raw);
    const auto bytes = run("read_file", {{"path", at("raw.bin")}});
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes.value(), Json::parse("[239,187,191,123,125,255,0]"));
    // As text the broken byte becomes one replacement character.
    const auto text = run("read_text_file", {{"path", at("raw.bin")}});
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value().get<std::string>(), std::string("\xEF\xBB\xBF{}\xEF\xBF\xBD\x00", 9));
}

TEST_F(FsCommands, statGivesKindSizeAndModificationTimeInMilliseconds) {
    const auto file = folder.write("perfil.json", "12345");
    const auto when = stdfs::file_time_type::clock::now() - std::chrono::hours(30);
    stdfs::last_write_time(file, when);
    const auto expected = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::file_clock::to_sys(when).time_since_epoch())
                              .count();

    const auto info = run("stat", {{"path", file.string()}});
    ASSERT_TRUE(info.ok()) << info.error();
    EXPECT_EQ(info.value(), (Json{{"isFile", true},
                                  {"isDirectory", false},
                                  {"isSymlink", false},
                                  {"size", 5},
                                  {"mtime", expected}}));

    const auto dir = run("stat", {{"path", folder.path().string()}});
    ASSERT_TRUE(dir.ok());
    EXPECT_EQ(dir.value()["isFile"], false);
    EXPECT_EQ(dir.value()["isDirectory"], true);
}

TEST_F(FsCommands, statFollowsALinkAndSaysItIsOne) {
    const auto file = folder.write("perfil.json", "abc");
    stdfs::create_symlink(file, folder.path() / "ligacao.json");
    const auto info = run("stat", {{"path", at("ligacao.json")}});
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info.value()["isFile"], true);
    EXPECT_EQ(info.value()["isSymlink"], true);
    EXPECT_EQ(info.value()["size"], 3);
}

TEST_F(FsCommands, existsTellsFilesAndFoldersFromMissingPaths) {
    folder.write("perfil.json");
    EXPECT_EQ(run("exists", {{"path", at("perfil.json")}}).value(), true);
    EXPECT_EQ(run("exists", {{"path", folder.path().string()}}).value(), true);
    EXPECT_EQ(run("exists", {{"path", at("nada.json")}}).value(), false);
    // Below a file is not an error either: nothing is there.
    EXPECT_EQ(run("exists", {{"path", at("perfil.json/x")}}).value(), false);
}

struct Failure {
    const char* name;
    const char* command;
    const char* relative;  // inside the temporary folder
    const char* expectedEnd;
};

class FsFailures : public FsCommands, public ::testing::WithParamInterface<Failure> {};

TEST_P(FsFailures, rejectWithTheOperationThePathAndTheSystemsText) {
    folder.write("perfil.json");
    stdfs::create_directories(folder.path() / "pasta");
    const Failure& f = GetParam();
    const std::string path = at(f.relative);
    Json args = {{"path", path}};
    if (std::string_view(f.command) == "write_text_file") args["data"] = "x";
    const auto reply = run(f.command, args);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), std::string(f.expectedEnd).replace(std::string(f.expectedEnd).find("@"), 1, path));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FsFailures,
    ::testing::Values(Failure{"readMissing", "read_file", "nada.json", "cannot read @: No such file or directory"},
                      Failure{"readTextMissing", "read_text_file", "nada.json", "cannot read @: No such file or directory"},
                      Failure{"readFolder", "read_file", "pasta", "cannot read @: Is a directory"},
                      Failure{"statMissing", "stat", "nada.json", "cannot stat @: No such file or directory"},
                      Failure{"writeIntoMissingFolder", "write_text_file", "falta/perfil.json",
                              "cannot write @: No such file or directory"},
                      Failure{"writeOverFolder", "write_text_file", "pasta", "cannot write @: Is a directory"},
                      Failure{"writeBelowFile", "write_text_file", "perfil.json/x", "cannot write @: Not a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FsCommands, writingToAReadOnlyFileIsRefusedAndLeavesItAlone) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write anywhere";
    const auto file = folder.write("perfil.json", "antes");
    stdfs::permissions(file, stdfs::perms::owner_read);
    const auto reply = run("write_text_file", {{"path", file.string()}, {"data", "depois"}});
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "cannot write " + file.string() + ": Permission denied");
    EXPECT_EQ(contentOf(file), "antes");
}

struct ScopeCase {
    const char* name;
    std::vector<std::string> allow;
    std::vector<std::string> deny;
    const char* path;
    bool allowed;
};

class FsScope : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(FsScope, judgesEveryCommandsPathBeforeTouchingIt) {
    const ScopeCase& c = GetParam();
    const fw::Acl acl = scopeOf(c.allow, c.deny);
    for (const char* command : {"exists", "read_file", "read_text_file", "stat", "write_text_file"}) {
        const auto reply = run(command, {{"path", c.path}, {"data", "x"}}, acl, "/home/tecnico");
        const bool forbidden = !reply.ok() && reply.error() == std::string("forbidden path: ") + c.path;
        EXPECT_EQ(forbidden, !c.allowed) << command << " " << c.path << ": "
                                         << (reply.ok() ? reply.value().dump() : reply.error());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FsScope,
    ::testing::Values(
        // Missing paths: an allowed one fails for its own reason (or exists says false), not the scope.
        ScopeCase{"anyPathInTheProgramScope", {"$HOME", "$HOME/**", "/Volumes/**", "**"}, {}, "/nao/existe/perfil.json", true},
        ScopeCase{"insideHome", {"$HOME/**"}, {}, "/home/tecnico/nao/existe.json", true},
        ScopeCase{"outsideHome", {"$HOME/**"}, {}, "/etc/nao-existe.json", false},
        ScopeCase{"climbingOutOfHome", {"$HOME/**"}, {}, "/home/tecnico/../outro/nao-existe.json", false},
        ScopeCase{"deniedWinsOverAllowed", {"**"}, {"$HOME/segredo/**"}, "/home/tecnico/segredo/nao-existe", false},
        ScopeCase{"emptyScope", {}, {}, "/home/tecnico/nao-existe.json", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FsCommandsScope, aRefusedWriteCreatesNothing) {
    TempFolder folder;
    const auto target = folder.path() / "perfil.json";
    const auto reply = run("write_text_file", {{"path", target.string()}, {"data", "x"}}, scopeOf({"$HOME/**"}),
                           "/home/tecnico");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), "forbidden path: " + target.string());
    EXPECT_FALSE(stdfs::exists(target));
}

// The system stops reading a path at a NUL character, so the part after one must not be
// what the scope judges: "<outside>\0/../../<home>/x" reads as a path inside the home folder.
TEST(FsCommandsScope, aPathWithANulCharacterIsRefusedAndTouchesNothing) {
    TempFolder home;
    TempFolder outside;
    const auto secret = outside.write("segredo.txt", "segredo");
    std::string path = secret.string() + std::string(1, '\0');
    for (auto it = secret.begin(); it != secret.end(); ++it)
        if (*it != "/") path += "/..";
    path += home.path().string() + "/perfil.json";
    ASSERT_EQ(stdfs::path(path).lexically_normal(), home.path() / "perfil.json") << "the path must look inside home";

    const fw::Acl acl = scopeOf({"$HOME/**"});
    for (const char* command : {"exists", "read_file", "read_text_file", "stat", "write_text_file"}) {
        const auto reply = run(command, {{"path", path}, {"data", "escrito"}}, acl, home.path().string());
        ASSERT_FALSE(reply.ok()) << command << ": " << reply.value().dump();
        EXPECT_EQ(reply.error(), "forbidden path: " + path) << command;
    }
    EXPECT_EQ(contentOf(secret), "segredo");
    EXPECT_FALSE(stdfs::exists(home.path() / "perfil.json"));
}

// The scope judges "<home>/ligacao/../segredo.txt" as "<home>/segredo.txt"; the system, going
// through the link first, would reach the folder beside the one the link names.
TEST(FsCommandsScope, aClimbAfterALinkTouchesThePathTheScopeJudged) {
    TempFolder home;
    TempFolder outside;
    const auto secret = outside.write("segredo.txt", "segredo");
    stdfs::create_directories(outside.path() / "sub");
    stdfs::create_directory_symlink(outside.path() / "sub", home.path() / "ligacao");
    const std::string path = (home.path() / "ligacao" / ".." / "segredo.txt").string();
    const fw::Acl acl = scopeOf({"$HOME/**"});
    const auto call = [&](const char* command) {
        return run(command, {{"path", path}, {"data", "escrito"}}, acl, home.path().string());
    };
    const auto errorOf = [&](const char* command) {
        const auto reply = call(command);
        return reply.ok() ? "answered " + reply.value().dump() : reply.error();
    };

    EXPECT_EQ(call("exists").value(), false);
    EXPECT_EQ(errorOf("read_file"), "cannot read " + path + ": No such file or directory");
    EXPECT_EQ(errorOf("stat"), "cannot stat " + path + ": No such file or directory");
    ASSERT_TRUE(call("write_text_file").ok());
    EXPECT_EQ(contentOf(secret), "segredo");
    EXPECT_EQ(contentOf(home.path() / "segredo.txt"), "escrito");
}

TEST(FsCommandsArguments, missingOrMistypedArgumentsNameTheKeyAndTheCommand) {
    EXPECT_EQ(run("read_file", Json::object()).error(),
              "invalid args `path` for command `read_file`: command read_file missing required key path");
    EXPECT_EQ(run("stat", {{"path", 3}}).error(),
              "invalid args `path` for command `stat`: invalid type: expected a string");
    EXPECT_EQ(run("write_text_file", {{"path", "/tmp/x"}}).error(),
              "invalid args `data` for command `write_text_file`: command write_text_file missing required key data");
}

TEST(FsCommandsNames, onlyTheServedCommandsAreKnown) {
    for (const char* known : {"exists", "read_file", "read_text_file", "stat", "write_text_file"})
        EXPECT_TRUE(fw::fs::isCommand(known)) << known;
    for (const char* other : {"rename", "copy_file", "watch", "truncate", "read"})
        EXPECT_FALSE(fw::fs::isCommand(other)) << other;
    EXPECT_EQ(run("rename", {{"path", "/tmp/x"}}).error(), "Command plugin:fs|rename not found");
}

}  // namespace
