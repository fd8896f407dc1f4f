// The pages' file-system commands on a temporary folder: scope, reading, writing, metadata
// and the error texts the pages receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../host/temp_folder.h"
#include "child_process.h"
#include "framework/acl.h"
#include "framework/byte_handoff.h"
#include "framework/fs_commands.h"

namespace {

namespace stdfs = std::filesystem;
using fw::Json;
using testing_support::dropSuperuser;
using testing_support::inChildProcess;
using testing_support::TempFolder;

fw::Acl scopeOf(std::vector<std::string> allow, std::vector<std::string> deny = {}) {
    fw::PermissionSet set;
    set.fsAllow = std::move(allow);
    set.fsDeny = std::move(deny);
    return fw::Acl(std::move(set));
}

// The program's own scope: any path.
const fw::Acl kProgramScope = scopeOf({"$HOME", "$HOME/**", "/Volumes/**", "**"});

fw::ByteHandoff& handoff() {
    static fw::ByteHandoff table;
    return table;
}

fw::Result<Json> run(std::string_view command, const Json& args, const fw::Acl& acl = kProgramScope,
                     std::string_view home = "/home/tecnico") {
    return fw::fs::runCommand(command, args, acl, home, handoff());
}

// What the page fetches at the path a read answers.
std::optional<std::string> handedBytes(const fw::Result<Json>& reply, fw::ByteHandoff& table = handoff()) {
    if (!reply.ok() || !reply.value().is_string()) return std::nullopt;
    const std::string path = reply.value().get<std::string>();
    const auto name = fw::ByteHandoff::nameOfPath(path);
    if (!name) return std::nullopt;
    return table.take(*name);
}

std::string contentOf(const stdfs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every name below `folder`, links not followed, hidden ones too, relative and sorted.
std::vector<std::string> namesIn(const stdfs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder))
        names.push_back(entry.path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// The page's answer to one write, as a text: "ok" or the error.
std::string replyOf(const fw::Result<Json>& reply) { return reply.ok() ? "ok" : reply.error(); }

stdfs::perms modeOf(const stdfs::path& file) { return stdfs::status(file).permissions() & stdfs::perms::mask; }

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
    const auto fromBytes = handedBytes(bytes);
    ASSERT_TRUE(fromBytes) << bytes.value();
    EXPECT_EQ(*fromBytes, text);
    // "ç" is two bytes in UTF-8, "ã" two more.
    EXPECT_EQ((*fromBytes).size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>((*fromBytes)[22]), 0xC3);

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
    EXPECT_EQ(handedBytes(bytes), raw);
    // As text the broken byte becomes one replacement character.
    const auto text = run("read_text_file", {{"path", at("raw.bin")}});
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value().get<std::string>(), std::string("\xEF\xBB\xBF{}\xEF\xBF\xBD\x00", 9));
}

// A file of several read blocks and a part of one comes back whole and in order.
TEST_F(FsCommands, readsAFileOfManyBlocksWhole) {
    std::string raw(3 * (1 << 20) + 7, '\0');
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<char>((i * 131) ^ (i >> 11));
    folder.write("big.bin", raw);
    const auto bytes = run("read_file", {{"path", at("big.bin")}});
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    const auto handed = handedBytes(bytes);
    ASSERT_TRUE(handed);
    EXPECT_TRUE(*handed == raw);
}

// The answer is a path of the application's origin under a new name each time, and the
// bytes behind it are handed out once.
TEST_F(FsCommands, readAnswersAOneTimePathForTheBytes) {
    folder.write("perfil.json", "{}");
    const auto first = run("read_file", {{"path", at("perfil.json")}});
    const auto second = run("read_file", {{"path", at("perfil.json")}});
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_TRUE(std::regex_match(first.value().get<std::string>(), std::regex("/\\.bytes/[0-9a-f]{32}"))) << first.value();
    EXPECT_NE(first.value(), second.value());
    EXPECT_EQ(handedBytes(first), "{}");
    EXPECT_EQ(handedBytes(first), std::nullopt);
    EXPECT_EQ(handedBytes(second), "{}");
    EXPECT_EQ(handoff().heldBytes(), 0u);
}

// A file the table cannot hold is refused with the system's text for it and is not kept;
// once the table has room again the same read succeeds.
TEST_F(FsCommands, refusesAFileTheHandOverCannotHold) {
    fw::ByteHandoff small(std::chrono::steady_clock::now, 10);
    const auto read = [&](const std::string& name) {
        return fw::fs::runCommand("read_file", {{"path", at(name)}}, kProgramScope, "/home/tecnico", small);
    };
    folder.write("onze.bin", std::string(11, 'x'));
    folder.write("seis.bin", std::string(6, 'y'));
    folder.write("quatro.bin", std::string(4, 'z'));

    EXPECT_EQ(read("onze.bin").error(), "cannot read " + at("onze.bin") + ": File too large");
    EXPECT_EQ(small.heldBytes(), 0u);
    const auto six = read("seis.bin");
    ASSERT_TRUE(six.ok()) << six.error();
    EXPECT_EQ(read("seis.bin").error(), "cannot read " + at("seis.bin") + ": File too large");
    const auto four = read("quatro.bin");  // exactly the limit together
    ASSERT_TRUE(four.ok()) << four.error();
    EXPECT_EQ(handedBytes(six, small), std::string(6, 'y'));
    EXPECT_EQ(handedBytes(read("seis.bin"), small), std::string(6, 'y'));
    EXPECT_EQ(handedBytes(four, small), std::string(4, 'z'));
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

// A save cut short part-way (here by a file-size limit, as by a full disk or a pulled stick)
// costs neither the old file nor leaves anything beside it.
struct CutShortCase {
    const char* name;
    std::optional<std::string> before;  // the file's content before; none: no file
    bool throughALink = false;          // written as "ligacao.json", a link to the file
};

class FsCutShort : public FsCommands, public ::testing::WithParamInterface<CutShortCase> {};

TEST_P(FsCutShort, writeLeavesTheFileAsItWasAndNothingBeside) {
    constexpr rlim_t kLargestFile = 4096;
    const CutShortCase& c = GetParam();
    const auto file = folder.path() / "sala.json";
    if (c.before) folder.write("sala.json", *c.before);
    if (c.throughALink) stdfs::create_symlink("sala.json", folder.path() / "ligacao.json");
    const std::string written = at(c.throughALink ? "ligacao.json" : "sala.json");
    const std::string larger = "{\n  \"notas\": \"" + std::string(3 * kLargestFile, 'n') + "\"\n}\n";

    const std::string reply = inChildProcess([&] {
        const rlimit limit{kLargestFile, kLargestFile};
        // Ignored, the signal lets the write fail with EFBIG instead of ending the process.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || ::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) return std::string("no limit");
        return replyOf(run("write_text_file", {{"path", written}, {"data", larger}}));
    });
    EXPECT_EQ(reply, "cannot write " + written + ": File too large");
    std::vector<std::string> expected;
    if (c.throughALink) expected.push_back("ligacao.json");
    if (c.before) {
        const std::string now = contentOf(file);
        EXPECT_TRUE(now == *c.before) << "the file holds " << now.size() << " bytes: " << now.substr(0, 24) << "…";
        expected.push_back("sala.json");
    }
    EXPECT_EQ(namesIn(folder.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FsCutShort,
    ::testing::Values(CutShortCase{"overAnExistingFile", "{\n  \"nome\": \"" + std::string(2000, 's') + "\"\n}\n"},
                      CutShortCase{"throughALinkToAnExistingFile", "{\n  \"nome\": \"Sala\"\n}\n", true},
                      CutShortCase{"toANewFile", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FsCommands, replacingKeepsThePermissionBitsAndANewFileFollowsTheUmask) {
    const auto file = folder.write("perfil.json", "antes");
    stdfs::permissions(file, stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::group_read);
    ASSERT_TRUE(run("write_text_file", {{"path", file.string()}, {"data", "depois"}}).ok());
    EXPECT_EQ(contentOf(file), "depois");
    EXPECT_EQ(modeOf(file), stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::group_read);

    const mode_t previous = ::umask(077);
    const auto reply = run("write_text_file", {{"path", at("novo.json")}, {"data", "novo"}});
    ::umask(previous);
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(modeOf(at("novo.json")), stdfs::perms::owner_read | stdfs::perms::owner_write);
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"novo.json", "perfil.json"}));
}

// Writing through a link replaces the file it leads to, wherever that is, and the link stays.
// Every folder holds "perfil.json" ("antes", mode 0640) before the write.
struct LinkCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // link -> target, made in this order
    const char* written;  // the path the page writes
    const char* reached;  // the file that must hold the text
};

class FsLinks : public FsCommands, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(FsLinks, writeThroughALinkReplacesTheFileItLeadsToAndKeepsTheLink) {
    const LinkCase& c = GetParam();
    constexpr auto kMode = stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::group_read;
    for (const char* file : {"perfil.json", "outra/perfil.json", "outra/sub/perfil.json"})
        stdfs::permissions(folder.write(file, "antes"), kMode);
    // "@/" stands for the temporary folder, for a link that names its target absolutely.
    const auto targetText = [&](const char* target) {
        return std::string(target).starts_with("@/") ? at(target + 2) : std::string(target);
    };
    for (const auto& [link, target] : c.links) stdfs::create_symlink(targetText(target), folder.path() / link);
    const auto before = namesIn(folder.path());

    const auto reply = run("write_text_file", {{"path", at(c.written)}, {"data", "depois"}});
    ASSERT_TRUE(reply.ok()) << reply.error();

    EXPECT_EQ(contentOf(folder.path() / c.reached), "depois");
    if (std::find(before.begin(), before.end(), c.reached) != before.end()) {
        EXPECT_EQ(modeOf(folder.path() / c.reached), kMode);
    }
    for (const auto& [link, target] : c.links) {
        ASSERT_TRUE(stdfs::is_symlink(stdfs::symlink_status(folder.path() / link))) << link;
        EXPECT_EQ(stdfs::read_symlink(folder.path() / link).string(), targetText(target)) << link;
    }
    for (const char* file : {"perfil.json", "outra/perfil.json", "outra/sub/perfil.json"}) {
        if (std::string_view(file) == c.reached) continue;
        EXPECT_EQ(contentOf(folder.path() / file), "antes") << file;
    }
    auto expected = before;
    if (std::find(before.begin(), before.end(), c.reached) == before.end()) expected.push_back(c.reached);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FsLinks,
    ::testing::Values(
        LinkCase{"relativeLinkBeside", {{"ligacao.json", "perfil.json"}}, "ligacao.json", "perfil.json"},
        LinkCase{"absoluteLinkIntoAnotherFolder", {{"ligacao.json", "@/outra/perfil.json"}}, "ligacao.json", "outra/perfil.json"},
        LinkCase{"relativeLinkClimbingOut", {{"outra/sub/ligacao.json", "../../perfil.json"}}, "outra/sub/ligacao.json", "perfil.json"},
        LinkCase{"chainOfLinks", {{"b.json", "outra/perfil.json"}, {"a.json", "b.json"}}, "a.json", "outra/perfil.json"},
        // ".." in the link's target climbs from where the link really lies, not from the
        // linked folder's name.
        LinkCase{"linkInsideALinkedFolder", {{"pasta", "outra/sub"}, {"outra/sub/ligacao.json", "../perfil.json"}},
                 "pasta/ligacao.json", "outra/perfil.json"},
        LinkCase{"danglingLinkCreatesItsTarget", {{"ligacao.json", "novo.json"}}, "ligacao.json", "novo.json"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FsCommands, aPipeIsWrittenIntoAndStaysAPipe) {
    const auto pipe = folder.path() / "tubo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const auto reply = run("write_text_file", {{"path", pipe.string()}, {"data", "pelo tubo"}});
    char buffer[64];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "pelo tubo");
    EXPECT_TRUE(stdfs::is_fifo(stdfs::symlink_status(pipe)));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"tubo"});
}

// Writes by a user whom the modes bind (the superuser drops to "nobody" in a child process),
// where the folder or the file is closed: a folder that takes no new file lets a writable
// file be written in place, as does another user's file, which a new one would take from
// them; what the file itself refuses stays refused.
enum class Owner { writer, superuser };

struct ClosedCase {
    const char* name;
    stdfs::perms folder;
    std::optional<stdfs::perms> file;  // none: no file
    bool written;                      // else "Permission denied"
    Owner owner = Owner::writer;
};

class FsClosed : public FsCommands, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(FsClosed, writeFallsBackInPlaceOrIsRefused) {
    const ClosedCase& c = GetParam();
    if (c.owner == Owner::superuser && ::geteuid() != 0) GTEST_SKIP() << "only the superuser can own a file apart";
    const auto writer = testing_support::unprivilegedUser();
    const auto file = folder.path() / "perfil.json";
    struct stat before {};
    if (c.file) {
        folder.write("perfil.json", "antes");
        stdfs::permissions(file, *c.file);
        if (c.owner == Owner::writer) {
            ASSERT_EQ(::chown(file.c_str(), writer.uid, writer.gid), 0);
        }
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
    }
    stdfs::permissions(folder.path(), c.folder);
    const std::string reply = inChildProcess([&] {
        if (!dropSuperuser()) return std::string("cannot drop the superuser");
        return replyOf(run("write_text_file", {{"path", file.string()}, {"data", "depois"}}));
    });
    stdfs::permissions(folder.path(), stdfs::perms::owner_all);  // so that it can be removed

    EXPECT_EQ(reply, c.written ? "ok" : "cannot write " + file.string() + ": Permission denied");
    if (c.file) {
        EXPECT_EQ(contentOf(file), c.written ? "depois" : "antes");
        // Written where it is: the same file, with its mode and its owner.
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"perfil.json"});
    } else {
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{});
    }
}

constexpr auto kReadable = stdfs::perms::owner_read | stdfs::perms::group_read | stdfs::perms::others_read;
constexpr auto kWritable = stdfs::perms::owner_write | stdfs::perms::group_write | stdfs::perms::others_write;
constexpr auto kSearchable = stdfs::perms::owner_exec | stdfs::perms::group_exec | stdfs::perms::others_exec;

INSTANTIATE_TEST_SUITE_P(
    Table, FsClosed,
    ::testing::Values(
        ClosedCase{"closedFolderWritableFile", kReadable | kSearchable, kReadable | kWritable, true},
        ClosedCase{"closedFolderNoFile", kReadable | kSearchable, std::nullopt, false},
        ClosedCase{"closedFolderReadOnlyFile", kReadable | kSearchable, kReadable, false},
        ClosedCase{"openFolderReadOnlyFile", stdfs::perms::all, kReadable, false},
        ClosedCase{"openFolderAnotherUsersWritableFile", stdfs::perms::all, kReadable | kWritable, true, Owner::superuser}),
    [](const auto& info) { return std::string(info.param.name); });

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
