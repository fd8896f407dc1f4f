#include "framework/mirrored_monitors.h"

#include <gtest/gtest.h>

namespace fw {

// Failures show the monitors, not their bytes.
void PrintTo(const FoldedMonitor& m, std::ostream* os) {
    *os << "{standing " << m.standing << ", outputs";
    for (auto i : m.outputs) *os << ' ' << i;
    *os << '}';
}

}  // namespace fw

namespace {

using fw::FoldedMonitor;
using fw::ListedOutput;

ListedOutput output(const char* name, int x, int y, int width = 1920, int height = 1080, bool primary = false) {
    return {name, x, y, width, height, primary};
}

struct FoldCase {
    const char* name;
    std::vector<ListedOutput> outputs;
    std::vector<std::string> stoodBefore;
    std::vector<FoldedMonitor> monitors;
};

void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }

class FoldMirroredOutputs : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldMirroredOutputs, countsOutputsShowingTheSamePlaceAsOneMonitor) {
    const FoldCase& c = GetParam();
    EXPECT_EQ(fw::foldMirroredOutputs(c.outputs, c.stoodBefore), c.monitors);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FoldMirroredOutputs,
    ::testing::Values(
        FoldCase{"noOutputs", {}, {}, {}},
        FoldCase{"sideBySideStayTwo",
                 {output("A", 0, 0, 1920, 1080, true), output("B", 1920, 0)}, {}, {{0, {0}}, {1, {1}}}},
        FoldCase{"mirroredAreOneStoodForByThePrimary",
                 {output("A", 0, 0, 1920, 1080, true), output("B", 0, 0)}, {}, {{0, {0, 1}}}},
        FoldCase{"thePrimaryStandsWhereverItIsListed",
                 {output("A", 0, 0), output("B", 0, 0, 1920, 1080, true)}, {}, {{1, {0, 1}}}},
        FoldCase{"withoutAPrimaryTheLargestStands",
                 {output("A", 0, 0, 1280, 720), output("B", 0, 0, 1920, 1080)}, {}, {{1, {0, 1}}}},
        FoldCase{"thePrimaryStandsThoughSmaller",
                 {output("A", 0, 0, 1280, 720, true), output("B", 0, 0, 1920, 1080)}, {}, {{0, {0, 1}}}},
        FoldCase{"equalClonesWithoutAPrimaryTheFirstListed",
                 {output("B", 1920, 0), output("C", 1920, 0)}, {}, {{0, {0, 1}}}},
        // The projector B stood for its place; a confidence monitor C cloned onto it, or B
        // going down in mode, must not rename the monitor the projection is on.
        FoldCase{"theOutputThatStoodKeepsStanding",
                 {output("A", 0, 0, 1920, 1080, true), output("B", 1920, 0, 1280, 720), output("C", 1920, 0)},
                 {"A", "B"}, {{0, {0}}, {1, {1, 2}}}},
        FoldCase{"stoodBeforeOutranksThePrimary",
                 {output("A", 0, 0), output("B", 0, 0, 1920, 1080, true)}, {"A"}, {{0, {0, 1}}}},
        // Extended to mirrored: both stood for monitors of their own.
        FoldCase{"twoThatStoodJoinedThePrimaryStands",
                 {output("A", 0, 0, 1920, 1080, true), output("B", 0, 0)}, {"A", "B"}, {{0, {0, 1}}}},
        FoldCase{"aNamelessOutputNeverStoodBefore",
                 {output("", 0, 0, 1280, 720), output("B", 0, 0)}, {""}, {{1, {0, 1}}}},
        FoldCase{"inTheOrderOfTheirFirstOutputs",
                 {output("B", 1920, 0), output("A", 0, 0, 1920, 1080, true), output("C", 1920, 0)}, {},
                 {{0, {0, 2}}, {1, {1}}}},
        FoldCase{"sameLeftEdgeOtherTopIsAnotherMonitor",
                 {output("A", 0, 0), output("B", 0, 1080)}, {}, {{0, {0}}, {1, {1}}}},
        FoldCase{"overlappingFromAnotherPointIsAnotherMonitor",
                 {output("A", 0, 0), output("B", 960, 0)}, {}, {{0, {0}}, {1, {1}}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
