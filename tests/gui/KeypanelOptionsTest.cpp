#include "ProgramRun.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// keypanel's options as a user gives them, with no display at all: every
// one of these must be handled before the toolkit looks for one.
struct OptionsCase {
    const char* name;
    const char* program;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    int status;
    std::string output;       // the whole of it, or its start when it ends in "..."
    std::string errors;
};

class KeypanelOptions : public ::testing::TestWithParam<OptionsCase> {
protected:
    static void SetUpTestSuite()
    {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
};

bool matches(const std::string& actual, const std::string& expected)
{
    const std::string open = "...";
    if (expected.size() >= open.size() && expected.compare(expected.size() - open.size(), open.size(), open) == 0)
        return actual.rfind(expected.substr(0, expected.size() - open.size()), 0) == 0;
    return actual == expected;
}

TEST_P(KeypanelOptions, NeedNoDisplay)
{
    const OptionsCase& run = GetParam();
    const ProgramResult result = runProgram({run.program, run.arguments, run.environment, std::nullopt});
    EXPECT_EQ(result.status, run.status);
    EXPECT_TRUE(matches(result.output, run.output)) << result.output;
    EXPECT_TRUE(matches(result.errors, run.errors)) << result.errors;
}

const std::string hint = " (see keypanel-sim --help)\n";
const std::string version = std::string(projectVersion) + "\n";

const OptionsCase optionsCases[] = {
    {"Help", KEYPANEL_SIM_PATH, {"--help"}, {}, 0,
     "  Usage: keypanel-sim [OPTION]...\n  Opens a window with the key panel...", ""},
    {"VersionOfTheRealProgram", KEYPANEL_PATH, {"--version"}, {}, 0, "keypanel " + version, ""},
    {"VersionAfterAPort", KEYPANEL_SIM_PATH, {"--port=/dev/parport0", "--version"}, {}, 0, "keypanel-sim " + version, ""},
    {"ListPorts", KEYPANEL_SIM_PATH, {"--list-ports"}, {}, 0, "(simulated)  the simulated port  <- used (no port named)\n",
     "only the simulated port is used here..."},
    {"AWord", KEYPANEL_SIM_PATH, {"menu"}, {}, 2, "",
     "keypanel-sim: unexpected argument 'menu': keypanel-sim takes no words" + hint},
    {"AnOptionAfterTheEndOfOptions", KEYPANEL_SIM_PATH, {"--", "--help"}, {}, 2, "",
     "keypanel-sim: unexpected argument '--help': keypanel-sim takes no words" + hint},
    {"UnknownOption", KEYPANEL_SIM_PATH, {"--verbose"}, {}, 2, "", "keypanel-sim: unknown option '--verbose'" + hint},
    {"PortWithoutSpec", KEYPANEL_SIM_PATH, {"--port"}, {}, 2, "",
     "keypanel-sim: option '--port' needs a port, e.g. --port=/dev/parport0" + hint},
    {"UnknownPort", KEYPANEL_SIM_PATH, {"--port", "lpt1"}, {}, 2, "", "keypanel-sim: --port: unknown port \"lpt1\"..."},
    {"UnknownPortFromTheEnvironment", KEYPANEL_SIM_PATH, {}, {{"KEYSEND_PORT", "lpt1"}}, 2, "",
     "keypanel-sim: KEYSEND_PORT: unknown port \"lpt1\"..."},
};

INSTANTIATE_TEST_SUITE_P(Runs, KeypanelOptions, ::testing::ValuesIn(optionsCases),
                         [](const ::testing::TestParamInfo<OptionsCase>& info) { return info.param.name; });

// Without any display the window cannot open: said before the port is
// touched, so that no status line and no trace of a port opened come first.
TEST(KeypanelWithoutDisplay, SaysSoAndTouchesNoPort)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ScratchDirectory scratch;
    for (const char* program : {KEYPANEL_SIM_PATH, KEYPANEL_PATH}) {
        const ProgramResult result =
            runProgram({program, {}, {{"PMC10_SIM_TRACE", scratch.path("trace")}}, std::nullopt});
        const std::string name = program == std::string(KEYPANEL_PATH) ? "keypanel" : "keypanel-sim";
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_EQ(result.output, "") << name;
        EXPECT_EQ(result.errors, name + ": needs a graphical session (DISPLAY or WAYLAND_DISPLAY is not set); "
                                        "keysend works without one\n");
    }
    EXPECT_FALSE(std::ifstream(scratch.path("trace"))) << "the simulated port was opened";
}

} // namespace
