#pragma once

#include "framework/plugin.h"

namespace fw {

// The service "process": `restart` ends the program in its orderly way and starts it
// again from the path it was started from, with the same arguments. The call gets no
// answer, as the page goes away with the program, unless the system would not start the
// executable: then it fails with the system's text and the program goes on.
class ProcessService final : public Plugin {
public:
    std::string_view name() const override { return "process"; }
    bool handle(CommandCall& call) override {
        if (call.command != "restart") return false;
        if (auto restarted = call.app.restart(); !restarted) call.responder.reject(restarted.error());
        else call.responder.endsTheProgram();
        return true;
    }
};

}  // namespace fw
