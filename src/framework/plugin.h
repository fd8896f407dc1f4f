#pragma once

#include <string_view>

#include "command.h"
#include "result.h"

namespace fw {

// A service of the framework: started in the order of registration when the application
// is built, and asked for the commands named "plugin:<name>|<command>".
class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::string_view name() const = 0;

    // Runs at build time on the main thread. The single-instance service ends a further
    // launch here, before any later service starts.
    virtual Result<void> start(const AppHandle& app) {
        (void)app;
        return {};
    }

    // `call.command` holds the part after the bar. Returns false for an unknown command.
    virtual bool handle(CommandCall& call) {
        (void)call;
        return false;
    }
};

}  // namespace fw
