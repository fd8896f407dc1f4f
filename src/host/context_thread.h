#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "framework/context.h"

namespace host {

// Stack of the thread that builds the application context.
inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

struct ContextThreadOutcome {
    std::optional<fw::AppContext> context;  // none when the body failed
    std::string failure;                    // why the thread could not start, or what the body threw
    bool started = false;
};

// Runs `body` on a new thread with exactly kContextThreadStack bytes of stack and waits
// for it.
ContextThreadOutcome run_context_thread(std::function<fw::AppContext()> body);

}  // namespace host
