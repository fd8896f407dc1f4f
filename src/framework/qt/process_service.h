#pragma once

#include "framework/plugin.h"

namespace fw {

// The service "process": `restart` ends the program in its orderly way and starts it
// again from the path it was started from, with the same arguments. The call gets no
// answer: the page goes away with the program.
class ProcessService final : public Plugin {
public:
    std::string_view name() const override { return "process"; }
    bool handle(CommandCall& call) override {
        if (call.command != "restart") return false;
        call.app.restart();
        return true;
    }
};

}  // namespace fw
