#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fw {

// One output as the system lists it; its area in physical pixels of the virtual desktop.
struct ListedOutput {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool primary = false;
};

// Outputs whose areas begin at the same point show the same part of the desktop (a projector
// that mirrors the main monitor, a cloned display): to the program they are one monitor, as
// a duplicated display is one monitor on other systems.
struct FoldedMonitor {
    std::size_t standing = 0;          // the output that stands for the monitor (an index)
    std::vector<std::size_t> outputs;  // every output of it, in the listed order

    bool operator==(const FoldedMonitor&) const = default;
};

// The monitors, in the order in which their first outputs are listed. The output that stands
// for one, and gives it its name and area, is the first listed of those ranking highest by:
//  1. it stood for a monitor at the last look (`stoodBefore`, by name): a monitor keeps its
//     name, which the pages know it by, when a clone joins it or changes its mode;
//  2. it is the primary output, the one the desktop treats as the main monitor;
//  3. the largest area: clones of different sizes show the same top-left part of the desktop,
//     and the largest shows all that the others show.
// The monitor's area is the standing output's own; a clone's area is not added to it.
std::vector<FoldedMonitor> foldMirroredOutputs(const std::vector<ListedOutput>& outputs,
                                               const std::vector<std::string>& stoodBefore);

}  // namespace fw
