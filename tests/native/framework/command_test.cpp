#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "framework/command.h"

namespace {

fw::CommandCall call(fw::Json args, int& replies) {
    return fw::CommandCall{"portable_update", std::move(args), "main", {},
                           fw::Responder([&replies](bool, const fw::Json&) { ++replies; })};
}

TEST(Command, theNotFoundTextNamesTheCommand) {
    EXPECT_EQ(fw::commandNotFound("Portable_data_dir"), "Command Portable_data_dir not found");
}

TEST(Command, aMissingOrMistypedTextArgumentNamesTheArgumentAndTheCommand) {
    int replies = 0;
    for (const fw::Json& args : {fw::Json::object(), fw::Json{{"url", 5}}, fw::Json{{"url", nullptr}}}) {
        auto result = fw::stringArg(call(args, replies), "url");
        ASSERT_FALSE(result.ok()) << args.dump();
        EXPECT_NE(result.error().find("`url`"), std::string::npos) << result.error();
        EXPECT_NE(result.error().find("portable_update"), std::string::npos) << result.error();
    }
    auto good = fw::stringArg(call(fw::Json{{"url", "https://x"}, {"extra", 1}}, replies), "url");
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, "https://x");
}

TEST(Command, aResponderAnswersOnceEvenFromSeveralThreads) {
    int replies = 0;
    auto c = call(fw::Json::object(), replies);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&c, i] { i % 2 ? c.responder.resolve(i) : c.responder.reject(i); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(replies, 1);
    EXPECT_TRUE(c.responder.replied());
}

TEST(Command, aReplyLeftWithoutAnAnswerFailsTheCallOnceUnlessItsCommandEndsTheProgram) {
    std::vector<std::pair<bool, fw::Json>> replies;
    const auto sink = [&replies](bool ok, const fw::Json& v) { replies.push_back({ok, v}); };
    {
        fw::Responder r(sink);
        const fw::Responder copy = r;  // a copy still held keeps the call open
        { fw::Responder gone = r; }
        EXPECT_TRUE(replies.empty());
    }
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(replies[0].first);
    EXPECT_EQ(replies[0].second, fw::Json(std::string(fw::kNoAnswer)));

    { fw::Responder(sink).resolve(1); }
    { fw::Responder(sink).endsTheProgram(); }
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_TRUE(replies[1].first);
}

struct ArgumentCase {
    const char* name;
    fw::Json args;
    std::string error;  // "" = accepted
};

// The checked forms refuse a missing, mistyped, fractional, out-of-range or huge argument
// with the argument error, never a cast of it.
TEST(Command, integerAndFieldArgumentsAreCheckedForPresenceTypeAndRange) {
    int replies = 0;
    const std::string pre = "invalid args `rid` for command `portable_update`: ";
    const ArgumentCase rows[] = {
        {"missing", fw::Json::object(), pre + "command portable_update missing required key rid"},
        {"null", {{"rid", nullptr}}, pre + "command portable_update missing required key rid"},
        {"text", {{"rid", "3"}}, pre + "invalid type: expected a number"},
        {"list", {{"rid", {3}}}, pre + "invalid type: expected a number"},
        {"fraction", {{"rid", 2.5}}, pre + "invalid value: expected an integer"},
        {"below", {{"rid", -1}}, pre + "out of range: expected a number from 0 to 100"},
        {"above", {{"rid", 101}}, pre + "out of range: expected a number from 0 to 100"},
        {"huge", {{"rid", 1e300}}, pre + "out of range: expected a number from 0 to 100"},
        {"hugeInteger", {{"rid", 18446744073709551615ull}}, pre + "out of range: expected a number from 0 to 100"},
        {"good", {{"rid", 100}}, ""},
    };
    for (const auto& row : rows) {
        const auto result = fw::intArg(call(row.args, replies), "rid", 0, 100);
        if (row.error.empty()) {
            ASSERT_TRUE(result.ok()) << row.name << ": " << result.error();
            EXPECT_EQ(*result, 100);
        } else {
            ASSERT_FALSE(result.ok()) << row.name;
            EXPECT_EQ(result.error(), row.error) << row.name;
        }
    }

    const fw::Json options = {{"width", -5}, {"title", 3}, {"visible", "sim"}, {"x", 1.5}};
    const auto width = fw::numberField("c", options, "width", 0, 10);
    ASSERT_FALSE(width.ok());
    EXPECT_EQ(width.error(), "invalid args `width` for command `c`: out of range: expected a number from 0 to 10");
    const auto title = fw::textField("c", options, "title", "");
    ASSERT_FALSE(title.ok());
    EXPECT_EQ(title.error(), "invalid args `title` for command `c`: invalid type: expected a string");
    const auto visible = fw::flagField("c", options, "visible", true);
    ASSERT_FALSE(visible.ok());
    EXPECT_EQ(visible.error(), "invalid args `visible` for command `c`: invalid type: expected a boolean");
    const auto x = fw::numberField("c", options, "x", -10, 10);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(**x, 1.5);
    const auto absent = fw::numberField("c", options, "y", -10, 10);
    ASSERT_TRUE(absent.ok());
    EXPECT_FALSE((*absent).has_value());
    const auto required = fw::numberField("c", options, "y", -10, 10, true);
    ASSERT_FALSE(required.ok());
    EXPECT_EQ(required.error(), "invalid args `y` for command `c`: command c missing required key y");
}

}  // namespace
