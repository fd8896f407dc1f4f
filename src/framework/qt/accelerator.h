#pragma once

#include <QKeySequence>

#include <string_view>

#include "framework/result.h"

namespace fw::detail {

// A shortcut in the framework's notation ("CmdOrCtrl+Shift+S", "Alt+F4", "Ctrl+/") as a
// key sequence. Modifier names are case-insensitive; "CmdOrCtrl" is the Ctrl key here.
// An unknown modifier or key, an empty text or a text without a key is an error.
Result<QKeySequence> parseAccelerator(std::string_view text);

}  // namespace fw::detail
