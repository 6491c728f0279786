#include "PortChecks.h"

#include "FakePort.h"
#include "Pmc10.h"

#include <sstream>

namespace {

const std::string returnPause = std::to_string(Pmc10::returnPause);

// The items of strokes(): two-digit codes, "pause <ms>" and "?<event>".
std::vector<std::string> itemsOf(const std::vector<std::string>& events)
{
    std::istringstream words(strokes(events));
    std::vector<std::string> items;
    for (std::string word; words >> word;) {
        std::string ms;
        if (word == "pause" && words >> ms)
            word += " " + ms;
        items.push_back(word);
    }
    return items;
}

} // namespace

std::string strokeFault(const std::vector<std::string>& events, bool pauseAllowed)
{
    for (const std::string& item : itemsOf(events)) {
        const bool stroke = item.size() == 2;
        const bool allowedPause = pauseAllowed && item == "pause " + returnPause;
        if (!stroke && !allowedPause)
            return "not part of a whole stroke: " + item + " (" + strokes(events) + ")";
    }
    if (!events.empty() && events.back() != "w ff")
        return "the lines are not left idle";
    return "";
}

std::string walkBackFault(const std::vector<std::string>& events)
{
    const std::vector<std::string> items = itemsOf(events);
    if (items.empty() || items.front() != "pause " + returnPause)
        return "the walk back does not begin with the pause";
    const std::string prevCode = "f5";
    const std::string enterCode = "f3";
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (items[i] != prevCode && items[i] != enterCode)
            return "the walk back presses " + items[i];
    }
    return items.back() == enterCode ? "" : "the walk back does not end with ENTER";
}
