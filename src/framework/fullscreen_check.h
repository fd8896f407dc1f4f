#pragma once

namespace fw {

// A rectangle on the virtual desktop, in physical pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// What a full-screen window needs once the window manager has settled it, when it was asked
// to fill `monitor`. Window managers place a newly mapped window by their own rules and fill
// the monitor it happens to be on; some keep every window on the monitors they list
// themselves, which need not be all that the system reports.
enum class FullscreenStep {
    Done,              // it fills the monitor
    AskAgain,          // once: leave full screen, move onto the monitor, go full screen again
    LeaveTheManager,   // the manager keeps it elsewhere: place it on the monitor past the manager
    GiveUp,            // a window that must stay the manager's (it has a frame) stays where it is
};

// `attempts` counts the requests made so far (the first one is 1); a window without a frame
// (`frameless`) may be taken out of the window manager's hands. A pixel of difference, from
// scaled coordinates, still counts as filling the monitor.
FullscreenStep nextFullscreenStep(const ScreenRect& actual, const ScreenRect& monitor, int attempts, bool frameless);

}  // namespace fw
