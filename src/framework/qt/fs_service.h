#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/acl.h"
#include "framework/byte_handoff.h"
#include "framework/plugin.h"

namespace fw {

// The file-system service "fs": the pages' file access within the context's scope. The
// work runs on the run-time's blocking pool, so a large file never holds the UI up.
class FsService final : public Plugin {
public:
    std::string_view name() const override { return "fs"; }
    Result<void> start(const AppHandle& app) override;
    bool handle(CommandCall& call) override;

private:
    // A copy of the context's permission set, shared with the workers; never changed after start.
    std::shared_ptr<const Acl> m_acl = std::make_shared<const Acl>();
    std::string m_home;  // the value of $HOME in the scope's patterns
    std::shared_ptr<ByteHandoff> m_handoff = std::make_shared<ByteHandoff>();  // the context's
};

}  // namespace fw
