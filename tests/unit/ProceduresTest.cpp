#include "ConsoleCalibration.h"
#include "CoreTestSupport.h"
#include "Pmc10.h"
#include "Procedure.h"

#include <gtest/gtest.h>

namespace {

const char* const wayBack = "PREV PREV PREV ENTER PREV ENTER PREV PREV PREV PREV  ENTER";
const std::string channelWalk = codesOf("MENU×4 ENTER×2 NEXT×2");
const std::string walkBack = "pause 500 " + codesOf("PREV×3 ENTER PREV ENTER PREV×4 ENTER");
const std::string startPedal1 = codesOf("MENU×4 ENTER NEXT×7 ENTER NEXT×4 ENTER");
const std::string startPedal2 = codesOf("MENU×4 ENTER NEXT×7 ENTER NEXT×5 ENTER");
const std::string endPedal1 = codesOf("PREV×5 ENTER PREV×8 ENTER PREV×4 ENTER");
const std::string endPedal2 = codesOf("PREV×6 ENTER PREV×8 ENTER PREV×4 ENTER");

// The calibration with the console's dialogue on the standard streams, each
// step walked on the device at once.
bool calibrateOnConsole(Pmc10& device, std::int32_t pedal)
{
    ConsoleCalibration dialogue(std::cin, std::cout);
    return calibrateWithDialogue(pedal, dialogue, [&device](const Procedure& step) {
        runProcedure(device, step);
        return !device.isPortLost();
    });
}

struct Outcome {
    std::string keys;
    std::string output;
    std::string errors;
};

template <typename Procedure>
Outcome run(Procedure procedure, const std::string& input = "")
{
    const std::unique_ptr<Pmc10> device = fakeport::device();
    ConsoleTelling telling;
    device->setKeyObserver(&telling);
    fakeport::clearEvents();
    InputFeed feed(input);
    StreamCapture output(std::cout);
    StreamCapture errors(std::cerr);
    procedure(*device);
    return {strokes(fakeport::events()), output.text(), errors.text()};
}

struct ChannelCase {
    std::int32_t channel;
    const char* digits;
};

class Channel : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(Channel, WalksToTheChannelPageTypesItAndWalksBack)
{
    const Outcome result = run([](Pmc10& device) { device.setPmc10Channel(GetParam().channel); });
    EXPECT_EQ(result.keys, channelWalk + " " + codesOf(GetParam().digits) + " " + walkBack);
    EXPECT_EQ(result.output, wayBack);
    EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Valid, Channel,
                         ::testing::Values(ChannelCase{1, "1"}, ChannelCase{7, "7"}, ChannelCase{9, "9"},
                                           ChannelCase{10, "1 0"}, ChannelCase{16, "1 6"}));

TEST(ChannelOutOfRange, IsReportedAndPressesNothing)
{
    for (std::int32_t channel : {0, 17, -1}) {
        const Outcome result = run([channel](Pmc10& device) { device.setPmc10Channel(channel); });
        EXPECT_EQ(result.keys, "");
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors,
                  "Pmc10::setPmc10Channel called with invalid channel : <" + std::to_string(channel) + ">\n");
    }
}

TEST(PedalSteps, StartAndEndWalkForEachPedal)
{
    EXPECT_EQ(run([](Pmc10& d) { d.startCalibratePedal(1); }).keys, startPedal1);
    EXPECT_EQ(run([](Pmc10& d) { d.startCalibratePedal(2); }).keys, startPedal2);
    EXPECT_EQ(run([](Pmc10& d) { d.endCalibratePedal(1); }).keys, endPedal1);
    EXPECT_EQ(run([](Pmc10& d) { d.endCalibratePedal(2); }).keys, endPedal2);
}

TEST(PedalSteps, InvalidPedalIsReportedByEveryProcedure)
{
    using Procedure = void (*)(Pmc10& device, std::int32_t pedal);
    const Procedure procedures[] = {
        [](Pmc10& device, std::int32_t pedal) { device.startCalibratePedal(pedal); },
        [](Pmc10& device, std::int32_t pedal) { device.endCalibratePedal(pedal); },
    };
    for (Procedure procedure : procedures) {
        for (std::int32_t pedal : {0, 3}) {
            const Outcome result = run([&](Pmc10& device) { procedure(device, pedal); }, "ok\nok\n");
            EXPECT_EQ(result.keys, "");
            EXPECT_EQ(result.output, "");
            EXPECT_EQ(result.errors,
                      "Pmc10::calibratePedal called with invalid pedal : <" + std::to_string(pedal) + ">\n");
        }
    }
}

const char* const dialogue = "Place pedal 1 down, then\n"
                             "type \"ok\" followed by return key when done.\n"
                             "Place pedal 1 up, then\n"
                             "type \"ok\" followed by return key when done.\n"
                             "done.\n";

TEST(CalibrationDialogue, AnyWordConfirmsEachPosition)
{
    for (const char* input : {"ok\nok\n", "\n\n  x\ny\n", "ok ok"}) {
        const Outcome result = run([](Pmc10& device) { EXPECT_TRUE(calibrateOnConsole(device, 1)); }, input);
        EXPECT_EQ(result.keys, startPedal1 + " f3 f3 " + endPedal1) << "input: " << input;
        EXPECT_EQ(result.output, dialogue);
        EXPECT_EQ(result.errors, "");
    }
}

struct UnansweredCase {
    const char* name;
    const char* input;
    std::string keys;
    std::string output;
};

class CalibrationAtEndOfInput : public ::testing::TestWithParam<UnansweredCase> {};

// Nobody placed the pedal: the ENTER that would store the position is not
// pressed, nor anything after it, and the PMC10 stays on the calibration page.
TEST_P(CalibrationAtEndOfInput, StopsBeforeTheUnansweredEnter)
{
    const UnansweredCase& c = GetParam();
    const Outcome result = run([](Pmc10& device) { EXPECT_FALSE(calibrateOnConsole(device, 1)); }, c.input);
    EXPECT_EQ(result.keys, c.keys);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, "");
}

const std::string promptDown = "Place pedal 1 down, then\ntype \"ok\" followed by return key when done.\n";
const std::string promptUp = "Place pedal 1 up, then\ntype \"ok\" followed by return key when done.\n";

INSTANTIATE_TEST_SUITE_P(Inputs, CalibrationAtEndOfInput,
                         ::testing::Values(UnansweredCase{"Empty", "", startPedal1, promptDown},
                                           UnansweredCase{"Blank", " \n\t\n", startPedal1, promptDown},
                                           UnansweredCase{"OneAnswer", "ok\n", startPedal1 + " f3", promptDown + promptUp}),
    [](const auto& info) { return info.param.name; });

TEST(CalibrationDialogue, ReadsOneWordPerPosition)
{
    InputFeed feed("one two three\n");
    StreamCapture output(std::cout);
    calibrateOnConsole(*fakeport::device(), 2);
    std::string rest;
    std::cin >> rest;
    EXPECT_EQ(rest, "three");
}

// A port lost on the way ends the dialogue at once: nobody is asked to place
// the pedal for nothing.
TEST(CalibrationDialogue, EndsWhenAStepLosesThePort)
{
    struct Case {
        int writesLeft;
        std::string output;
    };
    // The walk to the page takes 18 strokes of six writes, ENTER one more.
    for (const Case& c : {Case{8, ""}, Case{18 * 6 + 2, promptDown}, Case{19 * 6 + 2, promptDown + promptUp}}) {
        Pmc10 losingDevice{fakeport::open(), fakeport::opener()};
        const Outcome result = run(
            [&](Pmc10&) {
                fakeport::failWritesAfter(c.writesLeft);
                EXPECT_TRUE(calibrateOnConsole(losingDevice, 1));
            },
            "ok\nok\n");
        EXPECT_EQ(result.output, c.output) << c.writesLeft << " writes";
        EXPECT_TRUE(losingDevice.isPortLost());
        fakeport::failWritesAfter(-1);
        losingDevice.reopenPort();
    }
}

} // namespace
