#include <gtest/gtest.h>

#include <thread>

#include "framework/command.h"
#include "framework/utf8.h"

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

TEST(Utf8, invalidSequencesBecomeReplacementCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"Ecr\xC3\xA3", "Ecr\xC3\xA3"},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xC3", "\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a lone surrogate: each byte
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
        {"\xF0\x9F\x8E\xAD", "\xF0\x9F\x8E\xAD"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(fw::lossyUtf8(in), out);
}

}  // namespace
