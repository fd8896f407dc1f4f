// The one-time hand-over of bytes: names, a single take, the limit and the unclaimed
// lifetime on a clock the test moves.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/byte_handoff.h"

namespace {

using fw::ByteHandoff;
using namespace std::chrono_literals;

struct ManualClock {
    std::chrono::steady_clock::time_point now{};
    ByteHandoff::Clock source() {
        return [this] { return now; };
    }
};

TEST(ByteHandoff, givesTheBytesOnceUnderANewNameEachTime) {
    ByteHandoff table;
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        const auto name = table.put("bytes " + std::to_string(i));
        ASSERT_TRUE(name);
        ASSERT_EQ(name->size(), 32u);
        EXPECT_EQ(name->find_first_not_of("0123456789abcdef"), std::string::npos) << *name;
        names.insert(*name);
    }
    EXPECT_EQ(names.size(), 200u);

    const auto name = table.put(std::string("\0\xFF" "a", 3));
    ASSERT_TRUE(name);
    EXPECT_EQ(table.take(*name), std::string("\0\xFF" "a", 3));
    EXPECT_EQ(table.take(*name), std::nullopt);
    EXPECT_EQ(table.take("0123456789abcdef0123456789abcdef"), std::nullopt);
}

TEST(ByteHandoff, keepsAnEmptyFileAsBytesToHandOut) {
    ByteHandoff table;
    const auto name = table.put("");
    ASSERT_TRUE(name);
    EXPECT_EQ(table.take(*name), std::string());
    EXPECT_EQ(table.take(*name), std::nullopt);
}

TEST(ByteHandoff, holdsNoMoreThanItsLimitAndFreesWhatIsTaken) {
    ByteHandoff table(std::chrono::steady_clock::now, 10);
    EXPECT_EQ(table.put(std::string(11, 'a')), std::nullopt);
    const auto six = table.put(std::string(6, 'b'));
    ASSERT_TRUE(six);
    EXPECT_EQ(table.put(std::string(5, 'c')), std::nullopt);
    const auto four = table.put(std::string(4, 'd'));
    ASSERT_TRUE(four);
    EXPECT_EQ(table.heldBytes(), 10u);
    EXPECT_EQ(table.put("e"), std::nullopt);
    EXPECT_TRUE(table.take(*six));
    EXPECT_EQ(table.heldBytes(), 4u);
    EXPECT_TRUE(table.put(std::string(6, 'f')));
}

TEST(ByteHandoff, dropsANameNotClaimedInItsLifetime) {
    ManualClock clock;
    ByteHandoff table(clock.source(), 10);
    const auto early = table.put(std::string(6, 'a'));
    clock.now += 30s;
    const auto later = table.put(std::string(4, 'b'));
    ASSERT_TRUE(early && later);

    clock.now += ByteHandoff::kUnclaimedLifetime - 30s - 1ms;
    EXPECT_EQ(table.heldBytes(), 10u);
    clock.now += 1ms;
    // The early one's time is up: its room is free for a new one, the later one still there.
    const auto next = table.put(std::string(6, 'c'));
    EXPECT_TRUE(next);
    EXPECT_EQ(table.take(*early), std::nullopt);
    EXPECT_EQ(table.take(*later), std::string(4, 'b'));
    clock.now += ByteHandoff::kUnclaimedLifetime;
    EXPECT_EQ(table.take(*next), std::nullopt);
    EXPECT_EQ(table.heldBytes(), 0u);
}

TEST(ByteHandoff, namesOnlyItsOwnPaths) {
    const std::string name = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(ByteHandoff::pathOf(name), "/.bytes/" + name);
    EXPECT_EQ(ByteHandoff::nameOfPath("/.bytes/" + name), std::optional<std::string_view>(name));
    for (const std::string& path : std::vector<std::string>{"/.bytes/", "/.bytes/" + name.substr(1), "/.bytes/" + name + "0",
                                   "/.bytes/" + name + "/", "/.bytes/0123456789ABCDEF0123456789abcdef",
                                   "/.bytes/../index.html", "/bytes/" + name, "/x/.bytes/" + name,
                                   "/.empty-document.html", "/index.html", std::string()})
        EXPECT_EQ(ByteHandoff::nameOfPath(path), std::nullopt) << path;
}

}  // namespace
