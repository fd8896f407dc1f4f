#include "mirrored_monitors.h"

#include <algorithm>
#include <tuple>

namespace fw {

std::vector<FoldedMonitor> foldMirroredOutputs(const std::vector<ListedOutput>& outputs,
                                               const std::vector<std::string>& stoodBefore) {
    std::vector<FoldedMonitor> monitors;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto samePoint = [&](const FoldedMonitor& m) {
            const ListedOutput& first = outputs[m.outputs.front()];
            return first.x == outputs[i].x && first.y == outputs[i].y;
        };
        if (auto it = std::find_if(monitors.begin(), monitors.end(), samePoint); it != monitors.end())
            it->outputs.push_back(i);
        else
            monitors.push_back({i, {i}});
    }

    const auto rank = [&](std::size_t i) {
        const ListedOutput& o = outputs[i];
        const bool stood =
            !o.name.empty() && std::find(stoodBefore.begin(), stoodBefore.end(), o.name) != stoodBefore.end();
        return std::tuple(stood, o.primary, static_cast<long long>(o.width) * o.height);
    };
    // max_element keeps the first of equals: the first listed.
    for (FoldedMonitor& m : monitors)
        m.standing = *std::max_element(m.outputs.begin(), m.outputs.end(),
                                       [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
    return monitors;
}

}  // namespace fw
