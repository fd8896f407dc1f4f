#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

// Recorded output of a console program, byte for byte.
inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(PROBE_FIXTURES_DIR) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
