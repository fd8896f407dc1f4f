#include "config.h"

namespace fw {

std::string PackageInfo::version() const {
    return std::to_string(versionMajor) + "." + std::to_string(versionMinor) + "." + std::to_string(versionPatch);
}

}  // namespace fw
