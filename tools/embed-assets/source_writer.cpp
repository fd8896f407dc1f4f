#include "source_writer.h"

#include <cstdio>

namespace embed {

namespace {

constexpr std::size_t kBytesPerLine = 24;

void writeByteArray(std::ostream& out, std::string_view name, std::string_view bytes) {
    out << "constexpr unsigned char " << name << "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % kBytesPerLine == 0) out << "\n   ";
        out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
    }
    out << "\n};\n";
}

void writePreamble(std::ostream& out, std::string_view header) {
    out << "// Generated at build time by tools/embed-assets; edits are overwritten.\n"
        << "#include \"" << header << "\"\n\n";
}

}  // namespace

std::string stringLiteral(std::string_view text) {
    std::string literal = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || c == '?') {
            literal += '\\';
            literal += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
            literal += escaped;
        } else {
            literal += c;
        }
    }
    return literal + "\"";
}

void writeAssetTable(std::ostream& out, const std::vector<CompressedFile>& files, std::string_view header,
                     std::string_view function) {
    writePreamble(out, header);
    out << "#include <span>\n\n#include \"framework/assets.h\"\n\nnamespace {\n\n";
    for (std::size_t i = 0; i < files.size(); ++i)
        writeByteArray(out, "kFile" + std::to_string(i), files[i].brotli);
    out << "\nconstexpr fw::AssetEntry kEntries[] = {\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = "kFile" + std::to_string(i);
        out << "    {" << stringLiteral(files[i].path) << ", " << name << ", sizeof " << name << ", "
            << stringLiteral(files[i].mimeType) << "},\n";
    }
    out << "};\n\n}  // namespace\n\n"
        << "fw::AssetTable " << function << "() { return fw::AssetTable(std::span<const fw::AssetEntry>(kEntries)); }\n";
}

void writeBlob(std::ostream& out, std::string_view bytes, std::string_view header, std::string_view function) {
    writePreamble(out, header);
    if (bytes.empty()) {  // C++ has no empty arrays
        out << "#include <span>\n\nstd::span<const unsigned char> " << function << "() { return {}; }\n";
        return;
    }
    out << "#include <span>\n\nnamespace {\n\n";
    writeByteArray(out, "kBytes", bytes);
    out << "\n}  // namespace\n\n"
        << "std::span<const unsigned char> " << function << "() { return kBytes; }\n";
}

}  // namespace embed
