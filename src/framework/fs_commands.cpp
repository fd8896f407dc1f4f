#include "fs_commands.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "atomic_file.h"
#include "byte_handoff.h"
#include "command.h"
#include "utf8.h"

namespace fw::fs {

namespace detail {

namespace {

namespace stdfs = std::filesystem;

Result<std::string> textArg(std::string_view command, const Json& args, std::string_view key) {
    const auto it = args.find(key);
    if (it == args.end() || it->is_null())
        return error(argumentError(command, key,
                                   "command " + std::string(command) + " missing required key " + std::string(key)));
    if (!it->is_string()) return error(argumentError(command, key, "invalid type: expected a string"));
    return it->get<std::string>();
}

// Paths arrive as UTF-8 from the pages, whatever the system's own encoding. The scope judges
// a path in its lexically normal form, so that form is what is touched: "link/../x" must not
// reach beside the folder a link names.
stdfs::path pathOf(const std::string& text) {
    return stdfs::path(std::u8string(text.begin(), text.end())).lexically_normal();
}

std::string failure(std::string_view what, const std::string& path, const std::error_code& ec) {
    return std::string(what) + " " + lossyUtf8(path) + ": " + lossyUtf8(ec.message());
}

std::error_code lastOsError() { return {errno ? errno : EIO, std::generic_category()}; }

// `expected` is the size the file is believed to have, to size the buffer once.
Result<std::string> readBytes(const std::string& path, std::uintmax_t expected = 0) {
    std::error_code ec;
    if (stdfs::is_directory(pathOf(path), ec)) return error(failure("cannot read", path, make_error_code(std::errc::is_a_directory)));
    errno = 0;
    std::ifstream in(pathOf(path), std::ios::binary);
    if (!in) return error(failure("cannot read", path, lastOsError()));
    // In blocks, not byte by byte: a file of tens of megabytes is read at the disk's pace.
    std::string bytes;
    constexpr std::size_t kBlock = 1 << 20;
    bytes.reserve(static_cast<std::size_t>(expected) + kBlock);
    for (;;) {
        const std::size_t have = bytes.size();
        bytes.resize(have + kBlock);
        in.read(bytes.data() + have, static_cast<std::streamsize>(kBlock));
        bytes.resize(have + static_cast<std::size_t>(in.gcount()));
        if (!in) break;
    }
    if (in.bad()) return error(failure("cannot read", path, lastOsError()));
    return bytes;
}

// The bytes go to the page through the hand-over table, not as text in the reply; a file
// the table cannot hold is refused before it is read.
Result<Json> readFile(const std::string& path, ByteHandoff& handoff) {
    std::error_code ec;
    const std::uintmax_t size = stdfs::file_size(pathOf(path), ec);
    if (!ec && size > handoff.maxHeldBytes() - handoff.heldBytes())
        return error(failure("cannot read", path, make_error_code(std::errc::file_too_large)));
    auto bytes = readBytes(path, ec ? 0 : size);
    if (!bytes) return error(bytes.error());
    const auto name = handoff.put(std::move(*bytes));
    if (!name) return error(failure("cannot read", path, make_error_code(std::errc::file_too_large)));
    return Json(ByteHandoff::pathOf(*name));
}

Result<Json> readTextFile(const std::string& path) {
    auto bytes = readBytes(path);
    if (!bytes) return error(bytes.error());
    return Json(lossyUtf8(*bytes));
}

Result<Json> writeTextFile(const std::string& path, const std::string& data) {
    std::error_code ec;
    if (stdfs::is_directory(pathOf(path), ec)) return error(failure("cannot write", path, make_error_code(std::errc::is_a_directory)));
    // Replaced whole or not at all: a save that fails part-way must not cost the old file.
    if (const std::error_code failed = replaceFile(pathOf(path), data)) return error(failure("cannot write", path, failed));
    return Json(nullptr);
}

Json millisecondsOf(stdfs::file_time_type time) {
    using namespace std::chrono;
    const auto system = file_clock::to_sys(time);
    return duration_cast<milliseconds>(system.time_since_epoch()).count();
}

Result<Json> stat(const std::string& text) {
    const stdfs::path path = pathOf(text);
    std::error_code ec;
    const stdfs::file_status status = stdfs::status(path, ec);
    if (ec) return error(failure("cannot stat", text, ec));
    if (!stdfs::exists(status)) return error(failure("cannot stat", text, make_error_code(std::errc::no_such_file_or_directory)));
    const bool isLink = stdfs::is_symlink(stdfs::symlink_status(path, ec));
    const bool isFile = stdfs::is_regular_file(status);
    std::uintmax_t size = 0;
    if (isFile) {
        size = stdfs::file_size(path, ec);
        if (ec) return error(failure("cannot stat", text, ec));
    }
    Json mtime = nullptr;
    const auto written = stdfs::last_write_time(path, ec);
    if (!ec) mtime = millisecondsOf(written);
    return Json{{"isFile", isFile},
                {"isDirectory", stdfs::is_directory(status)},
                {"isSymlink", isLink},
                {"size", size},
                {"mtime", mtime}};
}

Result<Json> exists(const std::string& text) {
    std::error_code ec;
    const stdfs::file_status status = stdfs::status(pathOf(text), ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        return error(failure("cannot look up", text, ec));
    return Json(stdfs::exists(status));
}

}  // namespace

}  // namespace detail

bool isCommand(std::string_view command) {
    return command == "exists" || command == "read_file" || command == "read_text_file" || command == "stat" ||
           command == "write_text_file";
}

Result<Json> runCommand(std::string_view command, const Json& args, const Acl& acl, std::string_view home,
                        ByteHandoff& handoff) {
    if (!isCommand(command)) return error(commandNotFound("plugin:fs|" + std::string(command)));
    auto path = detail::textArg(command, args, "path");
    if (!path) return error(path.error());
    // The system ends a path at a NUL, so the scope would judge another path than the one opened.
    if (path->find('\0') != std::string::npos) return error("forbidden path: " + *path);
    if (auto forbidden = acl.checkPath(*path, home)) return error(*forbidden);

    if (command == "exists") return detail::exists(*path);
    if (command == "read_file") return detail::readFile(*path, handoff);
    if (command == "read_text_file") return detail::readTextFile(*path);
    if (command == "stat") return detail::stat(*path);
    auto data = detail::textArg(command, args, "data");
    if (!data) return error(data.error());
    return detail::writeTextFile(*path, *data);
}

}  // namespace fw::fs
