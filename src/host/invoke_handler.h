#pragma once

#include "framework/command.h"

namespace host {

// The program's own commands, by exact name; false for every other name.
bool invoke_handler(fw::CommandCall& call);

}  // namespace host
