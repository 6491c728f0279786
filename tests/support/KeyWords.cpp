/*
 * Turns a line of key words into the code string that tests compare with the strokes seen at the
 * fake port. Each word loses its repeat mark, is looked up, and is appended once per press. A word
 * not in the table comes out as "?" and the word, so a typing slip shows in the comparison.
 */
#include "KeyWords.h"

#include <map>
#include <sstream>

std::string codesOf(const std::string& keyWords)
{
    // The lookup is exact, so words must be in upper case.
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
            // The sign takes two bytes in UTF-8, so the digits start times.size() after it:
            // "MENU×3" gives 3 and "fb fb fb". std::stoi throws if no number follows.
            repeat = std::stoi(word.substr(mark + times.size()));
            word = word.substr(0, mark);
        }
        const auto code = codes.find(word);
        for (int n = 0; n < repeat; ++n)
            result += (result.empty() ? "" : " ") + (code == codes.end() ? "?" + word : code->second);
    }
    return result;
}
