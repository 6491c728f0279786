#include "FakePortAccess.h"

#include "PortAccess.h"

#include <cstdio>

namespace {

struct FakePortState {
    std::vector<std::string> events;
    int initialisations = 0;
    bool initSucceeds = true;
    std::string failure;
    int writesLeft = -1;
    bool lost = false;
    std::string chosen;
    std::string missing;
    std::string missingFailure;
    bool chosenIsMissing = false;
};

FakePortState& state()
{
    static FakePortState fake;
    return fake;
}

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02x", value);
    return text;
}

} // namespace

namespace fakeport {

std::vector<std::string>& events()
{
    return state().events;
}

void clearEvents()
{
    state().events.clear();
}

int initialisations()
{
    return state().initialisations;
}

void setInitialisationResult(bool succeeds, const std::string& failure)
{
    state().initSucceeds = succeeds;
    state().failure = failure;
}

void setMissingPort(const std::string& spec, const std::string& failure)
{
    state().missing = spec;
    state().missingFailure = failure;
}

void failWritesAfter(int count)
{
    state().writesLeft = count;
    state().lost = false;
}

} // namespace fakeport

std::string strokes(const std::vector<std::string>& events)
{
    std::string result;
    auto add = [&result](const std::string& item) { result += (result.empty() ? "" : " ") + item; };
    std::size_t i = 0;
    while (i < events.size()) {
        const bool stroke = i + 8 <= events.size() && events[i] == "w ff" && events[i + 1].size() == 4 && events[i + 1][0] == 'w'
            && events[i + 2] == "s 15" && events[i + 3] == "w ff" && events[i + 4] == "w ff"
            && events[i + 5] == "w ff" && events[i + 6] == "s 15" && events[i + 7] == "w ff";
        if (stroke) {
            add(events[i + 1].substr(2));
            i += 8;
        } else if (events[i].rfind("s ", 0) == 0) {
            add("pause " + events[i].substr(2));
            ++i;
        } else {
            add("?" + events[i]);
            ++i;
        }
    }
    return result;
}

std::string choosePort(const std::string& spec)
{
    state().chosen = spec;
    return {};
}

std::string chosenPort()
{
    return state().chosen;
}

void refusePort(const std::string&)
{
}

std::string openPortName()
{
    if (!state().initSucceeds || state().lost || state().chosenIsMissing)
        return {};
    return state().chosen.empty() ? "fake" : state().chosen;
}

std::string portForms()
{
    return "sim";
}

bool portIsSimulated()
{
    return false;
}

bool InitializeWinIo()
{
    ++state().initialisations;
    state().lost = false;
    state().writesLeft = -1;
    state().chosenIsMissing = !state().missing.empty() && state().chosen == state().missing;
    return state().initSucceeds && !state().chosenIsMissing;
}

bool SetPortVal(std::uint16_t portAddress, std::uint32_t value, std::uint8_t size)
{
    const bool fails = state().writesLeft == 0;
    if (state().writesLeft > 0)
        --state().writesLeft;
    std::string event = (fails ? "x " : "w ") + hex(value & 0xFF);
    if (portAddress != 0x378 || size != 1)
        event += " at " + hex(portAddress) + " size " + std::to_string(size);
    state().events.push_back(event);
    state().lost = state().lost || fails;
    return !fails;
}

void ShutdownWinIo()
{
    state().events.push_back("shutdown");
}

std::string portAccessFailure()
{
    if (state().lost)
        return "lost the port fake: No such device";
    if (state().chosenIsMissing)
        return state().missingFailure;
    return state().initSucceeds ? std::string() : state().failure;
}

std::vector<FoundPort> listPorts(std::string& whereToLook)
{
    whereToLook.clear();
    return {};
}

bool leaveIdleFromSignalHandler(int)
{
    SetPortVal(0x378, 0xFF, 1);
    return true;
}

void actOnDeferredSignal()
{
}

void sleepMilliseconds(int ms)
{
    state().events.push_back("s " + std::to_string(ms));
}
