#pragma once

#include "FakePortAccess.h"
#include "KeyWords.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// Redirects a standard stream into a string for the life of the object.
class StreamCapture {
public:
    explicit StreamCapture(std::ios& stream)
        : stream(stream)
        , saved(stream.rdbuf(captured.rdbuf()))
    {
    }
    ~StreamCapture() { stream.rdbuf(saved); }
    std::string text() const { return captured.str(); }

private:
    std::ios& stream;
    std::ostringstream captured;
    std::streambuf* saved;
};

// Feeds a fixed text to std::cin for the life of the object.
class InputFeed {
public:
    explicit InputFeed(const std::string& text)
        : input(text)
        , saved(std::cin.rdbuf(input.rdbuf()))
    {
        std::cin.clear();
    }
    ~InputFeed()
    {
        std::cin.rdbuf(saved);
        std::cin.clear();
    }

private:
    std::istringstream input;
    std::streambuf* saved;
};

// Reads the fake port's events as key strokes: each complete stroke (six
// writes and two waits of 15 ms) becomes its code in hex, a lone sleep becomes
// "pause <ms>", and anything else is shown as "?<event>" so a test fails on it.
inline std::string strokes(const std::vector<std::string>& events)
{
    std::string result;
    auto add = [&result](const std::string& item) { result += (result.empty() ? "" : " ") + item; };
    std::size_t i = 0;
    while (i < events.size()) {
        const bool stroke = i + 8 <= events.size() && events[i] == "w ff" && events[i + 1].size() == 4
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
