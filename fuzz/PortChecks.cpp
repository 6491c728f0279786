#include "PortChecks.h"

#include "Pmc10.h"

#include <cstddef>

namespace {

constexpr std::size_t eventsPerStroke = 8;
constexpr std::size_t codeEvent = 1;

const std::string idleWrite = "w ff";
const std::string keyDelay = "s " + std::to_string(Pmc10::defaultKeyDelay);
const std::string returnPause = "s " + std::to_string(Pmc10::returnPause);

bool isStrokeAt(const std::vector<std::string>& events, std::size_t at)
{
    if (at + eventsPerStroke > events.size())
        return false;
    const std::string expected[eventsPerStroke] = {idleWrite, "", keyDelay, idleWrite,
                                                   idleWrite, idleWrite, keyDelay, idleWrite};
    for (std::size_t i = 0; i < eventsPerStroke; ++i) {
        const std::string& event = events[at + i];
        const bool fits = i == codeEvent ? event.size() == idleWrite.size() && event.compare(0, 2, "w ") == 0
                                         : event == expected[i];
        if (!fits)
            return false;
    }
    return true;
}

std::string codeOfStrokeAt(const std::vector<std::string>& events, std::size_t at)
{
    return events[at + codeEvent].substr(2);
}

} // namespace

std::string strokeFault(const std::vector<std::string>& events, bool pauseAllowed)
{
    std::size_t at = 0;
    while (at < events.size()) {
        if (isStrokeAt(events, at))
            at += eventsPerStroke;
        else if (pauseAllowed && events[at] == returnPause)
            ++at;
        else
            return "event " + std::to_string(at) + " (" + events[at] + ") is not part of a whole stroke";
    }
    if (!events.empty() && events.back() != idleWrite)
        return "the lines are not left idle";
    return "";
}

std::string walkBackFault(const std::vector<std::string>& events)
{
    if (events.empty() || events.front() != returnPause)
        return "the walk back does not begin with the pause";
    const std::string prevCode = "f5";
    const std::string enterCode = "f3";
    std::string lastCode;
    for (std::size_t at = 1; at < events.size(); at += eventsPerStroke) {
        if (!isStrokeAt(events, at))
            return "event " + std::to_string(at) + " (" + events[at] + ") is not part of a whole stroke";
        lastCode = codeOfStrokeAt(events, at);
        if (lastCode != prevCode && lastCode != enterCode)
            return "the walk back presses " + lastCode;
    }
    return lastCode == enterCode ? "" : "the walk back does not end with ENTER";
}
