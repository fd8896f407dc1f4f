#include "fs_service.h"

#include <QDir>

#include "framework/fs_commands.h"
#include "framework/runtime.h"

namespace fw {

Result<void> FsService::start(const AppHandle& app) {
    if (const auto* context = app.context()) {
        m_acl = std::make_shared<const Acl>(context->acl);
        m_handoff = context->byteHandoff;
    }
    m_home = QDir::homePath().toStdString();
    return {};
}

bool FsService::handle(CommandCall& call) {
    if (!fs::isCommand(call.command)) return false;
    runtime::spawnBlockingCommand(call, [acl = m_acl, home = m_home, handoff = m_handoff](const CommandCall& call) {
        const Result<Json> reply = fs::runCommand(call.command, call.args, *acl, home, *handoff);
        if (reply)
            call.responder.resolve(reply.value());
        else
            call.responder.reject(reply.error());
    });
    return true;
}

}  // namespace fw
