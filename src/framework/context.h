#pragma once

#include <memory>
#include <optional>
#include <string>

#include "acl.h"
#include "assets.h"
#include "byte_handoff.h"
#include "config.h"

namespace fw {

// Everything the framework is given at build time, made once on the context thread.
struct AppContext {
    AppConfig config;
    AssetTable assets;
    std::optional<std::string> defaultWindowIcon;  // PNG bytes
    PackageInfo package;
    Acl acl;
    // Shared by every copy of the context: the file commands put bytes in, the scheme serves them.
    std::shared_ptr<ByteHandoff> byteHandoff = std::make_shared<ByteHandoff>();
};

}  // namespace fw
