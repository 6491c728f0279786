// Which MIDI port a name means, and what the user is told when none does.

#include "MidiPortChoice.h"
#include "PortHolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

MidiPortEntry port(int card, const std::string& id, int device, bool input, bool output)
{
    return {"hw:CARD=" + id + ",DEV=" + std::to_string(device), card, id, device, -1, id + " MIDI", input, output};
}

MidiPortEntry socket(int card, const std::string& id, int subdevice)
{
    MidiPortEntry entry = port(card, id, 0, true, true);
    entry.subdevice = subdevice;
    entry.name += ",SUBDEV=" + std::to_string(subdevice);
    return entry;
}

const std::vector<MidiPortEntry> twoSockets{socket(3, "UM2", 0), socket(3, "UM2", 1)};

const std::vector<MidiPortEntry> twoInterfaces{port(1, "UM1", 0, true, true), port(2, "Out2", 0, false, true),
                                               port(2, "Out2", 1, true, true)};

struct ChoiceCase {
    const char* name;
    std::string requested;
    std::vector<MidiPortEntry> ports;
    MidiDirection direction;
    const char* chosen; // empty when none is
    MidiProblem problem;
};

void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

const ChoiceCase choiceCases[] = {
    {"TheOnlyInput", "", twoInterfaces, MidiDirection::input, "", MidiProblem::choiceNeeded},
    {"TheOnlyPort", "", {port(1, "UM1", 0, true, true)}, MidiDirection::input, "hw:CARD=UM1,DEV=0", MidiProblem::none},
    {"AnOutputOnlyPortIsNoInput", "", {port(1, "UM1", 0, false, true)}, MidiDirection::input, "",
     MidiProblem::noInterface},
    {"NoPortAtAll", "", {}, MidiDirection::output, "", MidiProblem::noInterface},
    {"ByIdAsListed", "hw:CARD=Out2,DEV=1", twoInterfaces, MidiDirection::input, "hw:CARD=Out2,DEV=1",
     MidiProblem::none},
    {"ByNumbers", "hw:2,1", twoInterfaces, MidiDirection::output, "hw:CARD=Out2,DEV=1", MidiProblem::none},
    {"ByIdWithoutKeys", "hw:UM1,0", twoInterfaces, MidiDirection::output, "hw:CARD=UM1,DEV=0", MidiProblem::none},
    {"CardAloneIsDeviceZero", "hw:1", twoInterfaces, MidiDirection::input, "hw:CARD=UM1,DEV=0", MidiProblem::none},
    {"NamedWithoutTheDirection", "hw:2,0", twoInterfaces, MidiDirection::input, "", MidiProblem::noSuchPort},
    {"Absent", "hw:CARD=UM2,DEV=0", twoInterfaces, MidiDirection::input, "", MidiProblem::noSuchPort},
    {"AbsentWithNoneThere", "hw:1,0", {}, MidiDirection::input, "", MidiProblem::noSuchPort},
    {"ASocketByName", "hw:CARD=UM2,DEV=0,SUBDEV=1", twoSockets, MidiDirection::input, "hw:CARD=UM2,DEV=0,SUBDEV=1",
     MidiProblem::none},
    {"ASocketByNumbers", "hw:3,0,1", twoSockets, MidiDirection::output, "hw:CARD=UM2,DEV=0,SUBDEV=1",
     MidiProblem::none},
    {"NoSubdeviceMeansTheFirstSocket", "hw:UM2,0", twoSockets, MidiDirection::output, "hw:CARD=UM2,DEV=0,SUBDEV=0",
     MidiProblem::none},
    {"SubdeviceZeroOfAOneSocketPort", "hw:1,0,0", twoInterfaces, MidiDirection::input, "hw:CARD=UM1,DEV=0",
     MidiProblem::none},
    {"AnAbsentSocket", "hw:3,0,2", twoSockets, MidiDirection::input, "", MidiProblem::noSuchPort},
    {"TwoSocketsNeedAName", "", twoSockets, MidiDirection::input, "", MidiProblem::choiceNeeded},
    {"FourFields", "hw:1,0,0,0", twoInterfaces, MidiDirection::input, "", MidiProblem::badName},
    {"NotAName", "/dev/snd/midiC1D0", twoInterfaces, MidiDirection::input, "", MidiProblem::badName},
    {"BadDevice", "hw:1,x", twoInterfaces, MidiDirection::input, "", MidiProblem::badName},
};

class MidiPortChoice_ : public testing::TestWithParam<ChoiceCase> {};

TEST_P(MidiPortChoice_, FindsThePortOrSaysWhyNot)
{
    const MidiPortChoice choice = chooseMidiPort(GetParam().requested, GetParam().ports, GetParam().direction);
    EXPECT_EQ(choice.port ? choice.port->name : "", GetParam().chosen);
    EXPECT_EQ(choice.failure.problem, GetParam().problem);
    EXPECT_EQ(choice.failure.message.empty(), GetParam().problem == MidiProblem::none);
}

INSTANTIATE_TEST_SUITE_P(Cases, MidiPortChoice_, testing::ValuesIn(choiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

TEST(MidiPortChoiceMessages, AnAbsentPortListsTheOnesThere)
{
    EXPECT_EQ(chooseMidiPort("hw:CARD=UM2,DEV=0", twoInterfaces, MidiDirection::input).failure.message,
              "there is no MIDI port hw:CARD=UM2,DEV=0; the ones there are:\n"
              "  hw:CARD=UM1,DEV=0   UM1 MIDI\n"
              "  hw:CARD=Out2,DEV=1  Out2 MIDI");
    EXPECT_EQ(chooseMidiPort("", {}, MidiDirection::input).failure.message,
              "no MIDI interface with an input found: connect one (a USB MIDI interface shows up at once)");
}

// Windows names its ports as the driver does, beyond ASCII too.
TEST(MidiPortChoiceMessages, TheColumnsCountCharactersNotBytes)
{
    MidiPortEntry umlaut{"\xc3\x9c" "ber MIDI 1"}, ascii{"UM-ONE"};
    umlaut.details = "(in)";
    ascii.details = "(in, out)";
    EXPECT_EQ(midiPortLines({ascii, umlaut}), "  UM-ONE       (in, out)\n"
                                              "  \xc3\x9c" "ber MIDI 1  (in)");
}

// /proc/asound names the process that holds a busy port.
TEST(MidiPortHolder, IsTheOwnerOfTheDirectionAsked)
{
    const std::filesystem::path proc =
        std::filesystem::temp_directory_path() / ("midi-holder-" + std::to_string(getpid()));
    std::filesystem::create_directories(proc / "asound" / "card1");
    std::filesystem::create_directories(proc / "4242");
    std::ofstream(proc / "asound" / "card1" / "midi0") << "UM-ONE\n\n"
                                                          "Output 0\n  Tx bytes     : 0\n"
                                                          "Input 0\n  Rx bytes     : 12\n  Owner PID    : 4242\n"
                                                          "  Buffer size  : 4096\n";
    std::ofstream(proc / "4242" / "comm") << "pipewire\n";

    const MidiPortEntry held = port(1, "UM1", 0, true, true);
    EXPECT_EQ(midiPortHolder(proc.string(), held, MidiDirection::input), "pipewire (process 4242)");
    EXPECT_EQ(midiPortHolder(proc.string(), held, MidiDirection::output), "");
    EXPECT_EQ(midiPortHolder(proc.string(), port(2, "Out2", 0, true, true), MidiDirection::input), "");
    EXPECT_EQ(midiPortHolder(proc.string(), socket(1, "UM1", 0), MidiDirection::input), "pipewire (process 4242)");
    EXPECT_EQ(midiPortHolder(proc.string(), socket(1, "UM1", 1), MidiDirection::input), "");
    std::filesystem::remove_all(proc);
}

} // namespace
