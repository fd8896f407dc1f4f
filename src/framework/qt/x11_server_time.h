#pragma once

#include <cstdint>
#include <optional>

namespace fw::detail::x11 {

// The X server's time now, in its milliseconds, on the display that $DISPLAY names: what
// a launch without a startup id puts forward as the time of the user action that started
// it. Read on a connection of its own, not the toolkit's, whose event thread would take
// the answer first. nullopt without an X display, or when the server has not answered
// within `timeoutMs`.
std::optional<std::uint32_t> serverTimeNow(int timeoutMs);

}  // namespace fw::detail::x11
