#pragma once

#include "FakePortAccess.h"

#include <iostream>
#include <map>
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

// The codes the key words press, as strokes() shows them; "WORD×N" repeats.
inline std::string codesOf(const std::string& keyWords)
{
    static const std::map<std::string, std::string> codes = {
        {"+", "f7"}, {"SET", "f7"}, {"NEXT", "fb"}, {"MENU", "fb"}, {"ENTER", "f3"}, {"-", "fd"},
        {"BANK", "fd"}, {"PREV", "f5"}, {"SEND", "f5"}, {"0", "f9"}, {"PC", "f1"}, {"1", "f1"},
        {"CC", "fe"}, {"2", "fe"}, {"N-ON", "f6"}, {"3", "f6"}, {"KP", "fa"}, {"4", "fa"},
        {"CP", "f2"}, {"5", "f2"}, {"N-OFF", "fc"}, {"6", "fc"}, {"PB", "f4"}, {"7", "f4"},
        {"SYS", "f8"}, {"8", "f8"}, {"MODE", "f0"}, {"9", "f0"},
    };
    std::istringstream words(keyWords);
    std::string word;
    std::string result;
    while (words >> word) {
        int repeat = 1;
        const std::string times = "\xC3\x97"; // the multiplication sign
        const std::size_t mark = word.find(times);
        if (mark != std::string::npos) {
            repeat = std::stoi(word.substr(mark + times.size()));
            word = word.substr(0, mark);
        }
        const auto code = codes.find(word);
        for (int n = 0; n < repeat; ++n)
            result += (result.empty() ? "" : " ") + (code == codes.end() ? "?" + word : code->second);
    }
    return result;
}
