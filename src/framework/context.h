#pragma once

#include <optional>
#include <string>

#include "acl.h"
#include "assets.h"
#include "config.h"

namespace fw {

// Everything the framework is given at build time, made once on the context thread.
struct AppContext {
    AppConfig config;
    AssetTable assets;
    std::optional<std::string> defaultWindowIcon;  // PNG bytes
    PackageInfo package;
    Acl acl;
};

}  // namespace fw
