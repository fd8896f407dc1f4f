#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace config_test {

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace config_test
