#include "KeysendMain.h"
#include "ProgramRun.h"
#include "RecordingSystemCalls.h"
#include "SimulatedTrace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

const std::string keysendSim = KEYSEND_SIM_PATH;
constexpr const char* kSetValues = "ioctl GPIO_V2_LINE_SET_VALUES bits 0x";
constexpr const char* kOnTheLines = " mask 0xf on the lines";

// Outlives the device object, which the port layer keeps until the process
// ends.
RecordingSystemCalls pi;

// The levels of D0 to D3 at each set-values call, as one hex digit each.
std::string dataLinesOf(const std::vector<std::string>& calls)
{
    const std::string prefix = kSetValues;
    std::string digits;
    for (const std::string& call : calls) {
        if (call.rfind(prefix, 0) == 0 && call.size() == prefix.size() + 1 + std::string(kOnTheLines).size())
            digits += call[prefix.size()];
    }
    return digits;
}

std::string dataLinesOf(const std::vector<PortWrite>& writes)
{
    std::string digits;
    for (const PortWrite& write : writes)
        digits += "0123456789abcdef"[write.value & 0x0F];
    return digits;
}

int runKeysendWith(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return runKeysend(static_cast<int>(arguments.size()), argv.data());
}

// The words of the quick start on a Raspberry Pi's lines 17, 27, 22 and 23
// put on D0 to D3 what the parallel port puts on them, stroke for stroke.
// This run really waits, as keysend does: about 0.8 s.
TEST(KeysendOnGpio, PressesTheSameKeysAsTheParallelPort)
{
    ScratchDirectory scratch;
    const std::string trace = scratch.path("trace");
    const ProgramResult parallel = runProgram({keysendSim, {"r", "editpatchname"}, {{"PMC10_SIM_TRACE", trace}}, ""});
    ASSERT_EQ(parallel.status, 0) << parallel.errors;
    const std::string parallelLines = dataLinesOf(parseTrace(readFile(trace)));
    ASSERT_FALSE(parallelLines.empty());

    pi.directories["/dev"] = {"gpiochip0"};
    pi.gpioChips["/dev/gpiochip0"] = FakeGpioChip::withLines("gpiochip0", "pinctrl-bcm2711", 58);
    replaceSystemCalls(&pi);
    const int status = runKeysendWith({"keysend", "--port", "gpio:gpiochip0:17,27,22,23", "r", "editpatchname"});
    std::vector<std::string> run = pi.calls;
    replaceSystemCalls(nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(run.at(2), "ioctl GPIO_V2_GET_LINE offsets 17,27,22,23 consumer " + std::string(program_invocation_short_name)
                             + " flags OUTPUT, OUTPUT_VALUES 0xf mask 0xf");
    // The run gives the lines back, idle, when it ends.
    ASSERT_GE(run.size(), 2u);
    const std::vector<std::string> givenBack(run.end() - 2, run.end());
    run.resize(run.size() - 2);
    EXPECT_EQ(dataLinesOf(run), parallelLines);
    EXPECT_EQ(givenBack, (std::vector<std::string>{std::string(kSetValues) + "f" + kOnTheLines, "close on the lines"}));
    EXPECT_EQ(pi.gpioLines.levels, (std::map<unsigned, bool>{{17, true}, {22, true}, {23, true}, {27, true}}));
}

} // namespace
