/*
 * Checks the text helpers that work on what a user wrote or is shown: cleaning a text that was
 * read, cutting comments, and keeping lists of problems and quoted words short. Each is called
 * directly with literal input, and the cases sit at the edges, such as 20 against 21 problems.
 */
#include "UserText.h"

#include <gtest/gtest.h>

namespace {

TEST(UserText, SkipsAByteOrderMarkOnlyAtTheStart)
{
    EXPECT_EQ(userText("\xEF\xBB\xBFmenu\n"), "menu\n");
    EXPECT_EQ(userText("menu \xEF\xBB\xBF\n"), "menu \xEF\xBB\xBF\n");
    EXPECT_EQ(userText(""), "");
}

TEST(UserText, IsNoneWithANulByteAnywhere)
{
    // The lengths are given because the constructor without one would stop at the NUL; 6 and 9
    // count every byte, the NUL included.
    EXPECT_EQ(userText(std::string("\0menu\n", 6)), std::nullopt);
    EXPECT_EQ(userText(std::string("\xEF\xBB\xBFmenu\n\0", 9)), std::nullopt);
}

// A line and what must be left of it. White space before the hash stays, so trimming is left to
// the caller.
struct CommentCase {
    const char* line;
    const char* kept;
};

class Comment : public ::testing::TestWithParam<CommentCase> {};

TEST_P(Comment, BeginsAtAHashAfterWhiteSpaceOrAtTheStart)
{
    EXPECT_EQ(withoutComment(GetParam().line), GetParam().kept);
}

// In "port = a#b\t# and a note" the first hash follows a letter and is kept, while the second
// follows a tab and starts the comment.
INSTANTIATE_TEST_SUITE_P(Lines, Comment,
                         ::testing::Values(CommentCase{"#!/usr/bin/keysend -f", ""},
                                           CommentCase{"r editpatchname   # look at the name", "r editpatchname   "},
                                           CommentCase{"port = ftdi:d:Board#2", "port = ftdi:d:Board#2"},
                                           CommentCase{"port = a#b\t# and a note", "port = a#b\t"},
                                           CommentCase{"menu", "menu"}));

TEST(UserText, ListsTwentyProblemsAndCountsTheRest)
{
    std::vector<std::string> problems;
    for (int line = 1; line <= 20; ++line)
        problems.push_back("s:" + std::to_string(line) + ": unknown command: <X>");
    // Exactly twenty problems come back unchanged, with no closing count.
    EXPECT_EQ(listedProblems(problems, "s"), problems);

    std::vector<std::string> more = problems;
    more.push_back("s:21: unknown command: <X>");
    std::vector<std::string> listed = problems;
    listed.push_back("s: 1 more problem not listed");
    EXPECT_EQ(listedProblems(more, "s"), listed);

    // Grows the list from 21 to 4000 entries; 20 are listed, so 3980 remain, and the wording turns
    // plural.
    more.resize(4000, "s:22: unknown command: <X>");
    listed.back() = "s: 3980 more problems not listed";
    EXPECT_EQ(listedProblems(more, "s"), listed);
}

TEST(UserText, ShortensAWordOverAHundredCharactersWithoutSplittingOne)
{
    EXPECT_EQ(quotedWord(std::string(100, 'a')), std::string(100, 'a'));
    EXPECT_EQ(quotedWord(std::string(101, 'a')), std::string(100, 'a') + "...");
    // Each é is two bytes, so 60 of them make 120 bytes but 60 characters and stay whole. Doubled,
    // they are 120 characters, and the cut after 100 keeps all of the first 60 and 40 more, which
    // is 80 bytes.
    std::string accented;
    for (int i = 0; i < 60; ++i)
        accented += "\xC3\xA9"; // é
    EXPECT_EQ(quotedWord(accented), accented);
    EXPECT_EQ(quotedWord(accented + accented), accented + accented.substr(0, 80) + "...");
}

} // namespace
