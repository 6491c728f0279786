#include "InterruptedWalkNote.h"

#include "DeviceWorker.h"
#include "InterruptGuard.h"
#include <cctype>
#include <utility>

InterruptedWalkNote::InterruptedWalkNote(DeviceWorker& worker, std::string programName)
    : worker(worker)
    , program(std::move(programName))
{
    worker.addObserver(*this);
}

InterruptedWalkNote::~InterruptedWalkNote()
{
    worker.removeObserver(*this);
    setInterruptNote(nullptr);
}

// The way back is recorded as "r" records it: PREV for each MENU or NEXT,
// PREV ENTER for each ENTER, and a last ENTER. A walk that takes the next
// step of the way back (as "r" and pmcchannel do) uses it up.
void InterruptedWalkNote::wordSent(const std::string& word)
{
    pressed += (pressed.empty() ? "" : " ") + word;
    if (!wayBack.empty() && word == wayBack.front()) {
        wayBack.pop_front();
    } else if (word == "MENU" || word == "NEXT") {
        wayBack.push_front("PREV");
        inMenu = true;
    } else if (word == "ENTER" && inMenu) {
        if (wayBack.empty())
            inMenu = false;
        else {
            wayBack.push_front("ENTER");
            wayBack.push_front("PREV");
        }
    }
    setInterruptNote(nullptr);
    if (!inMenu)
        return;
    std::string steps;
    for (const std::string& step : wayBack)
        steps += step + " ";
    steps += "ENTER";
    std::string words = steps;
    for (char& c : words)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    note = program + ": stopped after pressing " + pressed + "\n" + program
        + ": the PMC10 may be left in its menu; the way back from there is " + steps + ": " + program + " " + words
        + " (a walk started with " + program + " r walks back by itself)\n";
    setInterruptNote(note.c_str());
}
