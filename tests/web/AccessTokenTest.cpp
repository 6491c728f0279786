/*
 * Runs the token file code against a fresh temporary folder for each fixture test: a token is made
 * on first use, read back on the next, and never written over a file that holds something else.
 * The path test needs no folder, only the environment.
 */
#include "AccessToken.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class AccessTokenTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/keyweb-token-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The keysend folder does not exist yet; loading the token has to create it.
        path = folder + "/keysend/keyweb.token";
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    std::string folder;
    std::string path;
};

TEST_F(AccessTokenTest, IsMadeOnceAndKeptForTheUserAlone)
{
    std::string problem;
    const std::string token = loadOrMakeToken(path, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    struct stat kept {};
    ASSERT_EQ(stat(path.c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & 07777, 0600u);
    EXPECT_EQ(loadOrMakeToken(path, problem), token);
    const std::string other = folder + "/other.token";
    EXPECT_NE(loadOrMakeToken(other, problem), token);
}

TEST_F(AccessTokenTest, AFileWithoutATokenIsNotReplaced)
{
    std::string problem;
    loadOrMakeToken(path, problem);
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the next load.
    std::ofstream(path) << "not a token\n";
    EXPECT_EQ(loadOrMakeToken(path, problem), "");
    EXPECT_EQ(problem, path + " holds no access token; remove it, and a new one is made");
}

TEST(AccessTokenPath, LiesBesideTheUserSettings)
{
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(accessTokenPath(), "/somewhere/config/keysend/keyweb.token");
}

} // namespace
