#include "InpOutPort.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class InpOutPortTest : public ::testing::Test {
protected:
    void SetUp() override { setVariable("KEYSEND_FAKE_INPOUT_LOG", log.c_str()); }
    void TearDown() override
    {
        setVariable("KEYSEND_FAKE_INPOUT_LOG", nullptr);
        setVariable("KEYSEND_FAKE_INPOUT_DRIVER", nullptr);
    }

    const std::string log = freshTemporaryFile("inpout-log");
    InpOutLibrary library{besideTests(L"..\\fakes\\inpout\\inpoutx64.dll")};
    InpOutPort port{library};
};

TEST_F(InpOutPortTest, WritesTheDataRegisterAndLeavesItIdle)
{
    ASSERT_TRUE(port.open("io:0x278")) << port.failure();
    EXPECT_EQ(port.name(), "io:0x278");
    EXPECT_TRUE(port.write(0xFE));
    port.close();
    port.close();
    EXPECT_FALSE(port.write(0xFE));
    EXPECT_THAT(loggedCalls(log), ElementsAre("IsInpOutDriverOpen 1", "Out32 0x278 0xfe", "Out32 0x278 0xff"));
}

TEST_F(InpOutPortTest, TheAutomaticChoiceIsLpt1)
{
    ASSERT_TRUE(port.open(""));
    EXPECT_EQ(port.name(), "io:0x378");
}

TEST_F(InpOutPortTest, ADriverNotRunningSaysHowToStartIt)
{
    setVariable("KEYSEND_FAKE_INPOUT_DRIVER", "stopped");
    EXPECT_FALSE(port.open("io:0x378"));
    EXPECT_THAT(port.failure(), HasSubstr("cannot open io:0x378: the driver of "));
    EXPECT_THAT(port.failure(), HasSubstr("inpoutx64.dll is not running: run keysend once as administrator"));
    EXPECT_FALSE(port.write(0xFE));
}

TEST(InpOutDriver, MissingSaysWhatToInstallAndWhere)
{
    InpOutLibrary library{L"no-such-inpoutx64.dll"};
    InpOutPort port{library};
    EXPECT_FALSE(port.open("io:0x378"));
    EXPECT_EQ(port.failure(), "cannot open io:0x378: no port I/O driver found (no-such-inpoutx64.dll): install "
                              "InpOut32 (highrez.co.uk, free): put its 64-bit inpoutx64.dll beside keysend.exe or "
                              "in a folder on PATH, then run keysend once as administrator so that the DLL installs "
                              "its driver");
}

TEST(InpOutDriver, TakesTheSameSpecsAsOnLinux)
{
    InpOutLibrary library;
    InpOutPort port{library};
    EXPECT_EQ(port.checkSpec("io:0x378"), "");
    EXPECT_EQ(port.checkSpec("io:378"), "");
    EXPECT_EQ(port.checkSpec("io:0x12345"), "\"io:0x12345\" is not an I/O address; write it as io:0xADDR with up to "
                                            "four hex digits, for example io:0x378");
    EXPECT_THAT(port.whereToLook(), HasSubstr("Device Manager"));
}

} // namespace
