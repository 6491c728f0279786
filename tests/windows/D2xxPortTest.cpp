#include "D2xxPort.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

constexpr const char* ft232r = "0403:6001,A1,FT232R USB UART,5,0";
constexpr const char* secondFt232r = "0403:6001,B2,FT232R USB UART,5,0";
constexpr const char* ft232h = "0403:6014,C3,Single RS232-HS,8,0";

// The port on the fake D2XX DLL, with the boards given attached.
class D2xxPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setVariable("KEYSEND_FAKE_D2XX_LOG", log.c_str());
        setVariable("KEYSEND_FAKE_D2XX_FAIL", nullptr);
        attach("");
    }
    void TearDown() override
    {
        setVariable("KEYSEND_FAKE_D2XX_LOG", nullptr);
        setVariable("KEYSEND_FAKE_D2XX_FAIL", nullptr);
        setVariable("KEYSEND_FAKE_D2XX_BOARDS", nullptr);
    }

    static void attach(const std::string& boards) { setVariable("KEYSEND_FAKE_D2XX_BOARDS", boards.c_str()); }
    static void failFrom(const char* call) { setVariable("KEYSEND_FAKE_D2XX_FAIL", call); }

    // The calls after the boards were listed.
    std::vector<std::string> callsOnTheBoard() const
    {
        std::vector<std::string> calls = loggedCalls(log);
        std::vector<std::string> onBoard;
        for (const std::string& call : calls) {
            if (call.rfind("FT_CreateDeviceInfoList", 0) != 0 && call.rfind("FT_GetDeviceInfoDetail", 0) != 0)
                onBoard.push_back(call);
        }
        return onBoard;
    }

    const std::string log = freshTemporaryFile("d2xx-log");
    D2xxLibrary library{{besideTests(L"..\\fakes\\d2xx\\ftd2xx64.dll")}};
    D2xxPort port{library};
};

TEST_F(D2xxPortTest, TakesTheOnlyBoardOverIdleAndGivesItBackIdle)
{
    attach(ft232r);
    ASSERT_TRUE(port.open("ftdi")) << port.failure();
    EXPECT_EQ(port.name(), "ftdi:s:0x0403:0x6001:A1");
    EXPECT_TRUE(port.write(0xFE));
    EXPECT_TRUE(port.write(0xFE));
    EXPECT_TRUE(port.write(0xFF));
    port.close();
    port.close();
    EXPECT_THAT(callsOnTheBoard(),
                ElementsAre("FT_Open 0", "FT_SetTimeouts 1000 1000", "FT_SetBitMode 0x00 0x01", "FT_Write 0xff",
                            "FT_SetBitMode 0x0f 0x01", "FT_Write 0xfe", "FT_Write 0xff", "FT_SetBitMode 0x00 0x00",
                            "FT_Close"));
}

TEST_F(D2xxPortTest, ClosingLeavesTheLinesIdleFirst)
{
    attach(ft232r);
    ASSERT_TRUE(port.open("ftdi"));
    port.write(0xF7);
    port.close();
    const std::vector<std::string> calls = callsOnTheBoard();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(calls.end() - 3, calls.end()),
                ElementsAre("FT_Write 0xff", "FT_SetBitMode 0x00 0x00", "FT_Close"));
}

struct Choice {
    const char* boards;
    const char* spec;
    const char* opened; // the FT_Open call, or nullptr when none is opened
    const char* text;   // part of the name when opened, else of the failure
};

class D2xxChoiceTest : public D2xxPortTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(D2xxChoiceTest, ChoosesTheBoardTheSpecNames)
{
    const Choice& choice = GetParam();
    attach(choice.boards);
    const bool opened = port.open(choice.spec);
    if (choice.opened) {
        ASSERT_TRUE(opened) << port.failure();
        EXPECT_EQ(callsOnTheBoard().front(), choice.opened);
        EXPECT_EQ(port.name(), choice.text);
    } else {
        EXPECT_FALSE(opened);
        EXPECT_THAT(port.failure(), HasSubstr(choice.text));
        for (const std::string& call : callsOnTheBoard())
            EXPECT_NE(call.rfind("FT_Open", 0), 0u) << call;
    }
}

const std::string twoBoards = std::string(ft232r) + ";" + secondFt232r + ";" + ft232h;
const std::string sameSerials = std::string(ft232r) + ";0403:6001,A1,FT232R USB UART,5,0";

INSTANTIATE_TEST_SUITE_P(
    Specs, D2xxChoiceTest,
    ::testing::Values(
        Choice{"", "ftdi", nullptr, "no FTDI device found: plug the USB board in (FT232R, FT232H, FT2232H or "
                                    "FT4232H), or name it with --port ftdi:DESC"},
        Choice{twoBoards.c_str(), "ftdi", nullptr,
               "3 FTDI devices found; choose one with --port: ftdi:s:0x0403:0x6001:A1 FT232R/FT245R, FT232R USB "
               "UART, serial A1 (USB 0403:6001, location 256); ftdi:s:0x0403:0x6001:B2 "},
        Choice{twoBoards.c_str(), "ftdi:s:0403:6001:B2", "FT_Open 1", "ftdi:s:0403:6001:B2"},
        Choice{twoBoards.c_str(), "ftdi:i:0x0403:0x6014", "FT_Open 2", "ftdi:i:0x0403:0x6014"},
        Choice{twoBoards.c_str(), "ftdi:i:0403:6001:1", "FT_Open 1", "ftdi:i:0403:6001:1"},
        Choice{sameSerials.c_str(), "ftdi:i:0403:6001:1", "FT_Open 1", "ftdi:i:0403:6001:1"},
        Choice{twoBoards.c_str(), "ftdi:s:0403:6001:ZZ", nullptr,
               "no FTDI device matches ftdi:s:0403:6001:ZZ; the FTDI devices attached: ftdi:s:0x0403:0x6001:A1 "},
        Choice{"", "ftdi:i:0403:6001", nullptr,
               "no FTDI device matches ftdi:i:0403:6001, and none is attached; plug the USB board in"},
        Choice{twoBoards.c_str(), "ftdi:d:001/004", nullptr,
               "ftdi:d:001/004 names a board by its place on a Linux USB bus; on Windows name it by serial "
               "number or index: ftdi:s:0x0403:0x6001:A1 "},
        Choice{"0403:6001,A1,FT232R USB UART,5,1", "ftdi", nullptr,
               "ftdi:s:0x0403:0x6001:A1 is busy: another program holds it; close that program and try again"},
        Choice{"0403:6001,,USB <-> Serial,1,0", "ftdi", nullptr,
               "ftdi:i:0x0403:0x6001:0 is an FT8U232AM, which has no bit-bang mode"}));

TEST_F(D2xxPortTest, ListsEveryBoardByTheSpecThatNamesIt)
{
    attach(sameSerials + ";" + ft232h);
    const std::vector<FoundPort> found = port.list();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(listingLine(found[0]),
              "ftdi:i:0x0403:0x6001:0  FT232R/FT245R, FT232R USB UART, serial A1 (USB 0403:6001, location 256)");
    EXPECT_EQ(found[1].spec, "ftdi:i:0x0403:0x6001:1");
    EXPECT_EQ(listingLine(found[2]),
              "ftdi:s:0x0403:0x6014:C3  FT232H, Single RS232-HS, serial C3 (USB 0403:6014, location 258)");
    EXPECT_THAT(port.whereToLook(), IsEmpty());
}

TEST_F(D2xxPortTest, ListingNothingSaysWhatToDo)
{
    EXPECT_THAT(port.list(), IsEmpty());
    EXPECT_EQ(port.whereToLook(), "no FTDI device found: plug the USB board in (FT232R, FT232H, FT2232H or FT4232H)");
}

TEST_F(D2xxPortTest, ABoardUnpluggedMidWalkIsTriedOnceMoreThenLeftAlone)
{
    attach(ft232r);
    failFrom("FT_Write:3");
    ASSERT_TRUE(port.open("ftdi"));
    EXPECT_TRUE(port.write(0xFE));
    EXPECT_FALSE(port.write(0xFF));
    EXPECT_EQ(port.failure(), "I/O error (was the USB board unplugged?)");
    EXPECT_FALSE(port.write(0xFD));
    EXPECT_FALSE(port.write(0xFF));
    port.close();
    EXPECT_THAT(callsOnTheBoard(),
                ElementsAre("FT_Open 0", "FT_SetTimeouts 1000 1000", "FT_SetBitMode 0x00 0x01", "FT_Write 0xff",
                            "FT_SetBitMode 0x0f 0x01", "FT_Write 0xfe", "FT_Write 0xff", "FT_Write 0xfd",
                            "FT_SetBitMode 0x00 0x00", "FT_Close"));
}

TEST_F(D2xxPortTest, ABoardThatRefusesBitBangIsGivenBack)
{
    attach(ft232r);
    failFrom("FT_SetBitMode:1");
    EXPECT_FALSE(port.open("ftdi"));
    EXPECT_EQ(port.failure(), "cannot switch ftdi:s:0x0403:0x6001:A1 to bit-bang mode: I/O error");
    EXPECT_EQ(callsOnTheBoard().back(), "FT_Close");
    EXPECT_FALSE(port.write(0xFE));
}

TEST_F(D2xxPortTest, ABoardThatCannotBeOpenedSaysSo)
{
    attach(ft232r);
    failFrom("FT_Open:1");
    EXPECT_FALSE(port.open("ftdi"));
    EXPECT_EQ(port.failure(), "cannot open ftdi:s:0x0403:0x6001:A1: device not found; unplug the board and plug it "
                              "in again, and see --list-ports for the boards found");
}

TEST(D2xxDriver, MissingSaysWhichDriverToInstall)
{
    D2xxLibrary library{{L"no-such-ftd2xx64.dll", L"no-such-ftd2xx.dll"}};
    D2xxPort port{library};
    EXPECT_FALSE(port.open("ftdi"));
    EXPECT_EQ(port.failure(), "no FTDI D2XX driver found (no-such-ftd2xx64.dll): install FTDI's D2XX driver for "
                              "Windows (the CDM driver package from ftdichip.com, which Windows Update also "
                              "installs when the board is first plugged in)");
    EXPECT_THAT(port.list(), IsEmpty());
    EXPECT_EQ(port.whereToLook(), port.failure());
}

TEST(D2xxDriver, AFunctionMissingFromItSaysWhichOneAndWhatToInstall)
{
    D2xxLibrary library{{besideTests(L"..\\fakes\\d2xx-partial\\ftd2xx64.dll")}};
    D2xxPort port{library};
    EXPECT_FALSE(port.open("ftdi"));
    EXPECT_THAT(port.failure(), HasSubstr("ftd2xx64.dll has no FT_SetBitMode; install FTDI's D2XX driver"));
}

TEST(D2xxDriver, TakesTheSameSpecsAsOnLinux)
{
    D2xxLibrary library;
    D2xxPort port{library};
    EXPECT_THAT(port.checkSpec("ftdi"), IsEmpty());
    EXPECT_THAT(port.checkSpec("ftdi:s:0403:6001:A1"), IsEmpty());
    EXPECT_THAT(port.checkSpec("ftdi:x"), HasSubstr("\"ftdi:x\" is not an FTDI device"));
}

} // namespace
