// The real keysend with the real libftdi on a machine without an FTDI board,
// as on the build machines. Without a USB bus at all (a container) libusb
// finds nothing either way, so the messages only need to say there is no board.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

const std::string keysend = KEYSEND_PATH;

// A board plugged into the machine running the tests would be used.
bool ftdiBoardAttached()
{
    return runProgram({keysend, {"--list-ports"}, {}, std::nullopt}).output.find("ftdi:") != std::string::npos;
}

TEST(KeysendWithoutFtdiBoard, SaysSoAndExitsWithNoPortStatus)
{
    if (ftdiBoardAttached())
        GTEST_SKIP() << "an FTDI board is attached";
    const ProgramResult result = runProgram({keysend, {"--port", "ftdi", "menu"}, {}, std::nullopt});

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(std::regex_match(result.errors, std::regex("Error during initialization of WinIo\\.\n"
                                                           "keysend: no FTDI device found: [^\n]*\n")))
        << result.errors;
}

TEST(KeysendWithoutFtdiBoard, ListsNoFtdiDevice)
{
    if (ftdiBoardAttached())
        GTEST_SKIP() << "an FTDI board is attached";
    const ProgramResult result = runProgram({keysend, {"--list-ports"}, {}, std::nullopt});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.find("ftdi"), std::string::npos) << result.output;
    EXPECT_TRUE(std::regex_search(result.errors, std::regex("(^|\n)no FTDI device found[^\n]*\n"))) << result.errors;
}

} // namespace
