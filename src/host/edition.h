#pragma once

#include <string_view>

namespace host {

// This edition is recognised by its application identifier: exactly this text.
inline constexpr std::string_view kEditionIdentifier = "pt.vadrel.pralvedor";

inline bool is_this_edition(std::string_view identifier) { return identifier == kEditionIdentifier; }

// Run in the main frame of `main` before the page's scripts; the page reads the flag.
inline constexpr char kEditionScript[] = "window.__PRALVEDOR = true;";

}  // namespace host
