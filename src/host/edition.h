#pragma once

#include <string_view>

#include "config/edition_identifier.h"

namespace host {

// This edition is recognised by its application identifier: exactly that text.
inline bool is_this_edition(std::string_view identifier) { return identifier == config::kEditionIdentifier; }

// Run in the main frame of `main` before the page's scripts. No page script reads the flag:
// the pages serve this edition only. It marks this edition's main frame, which the
// end-to-end test of the edition flag checks, and no frame inside it.
inline constexpr char kEditionScript[] = "window.__PRALVEDOR = true;";

}  // namespace host
