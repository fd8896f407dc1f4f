#pragma once

#include <functional>

#include "framework/application.h"
#include "framework/context.h"

namespace host {

// The program: assembles the application, builds its context on the context thread,
// builds it and runs the event loop. Does not come back.
[[noreturn]] void run(int argc, char** argv);

// The same with another context builder (a test build makes one that fails).
[[noreturn]] void run_with_context_builder(int argc, char** argv, std::function<fw::AppContext()> buildContext);

// Ends the program when the window `main` is gone; keeps it alive while `main` exists.
void on_run_event(const fw::AppHandle& app, fw::RunEvent& event);

}  // namespace host
