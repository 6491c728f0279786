/*
 * Splits a script's text into numbered lines of words, and joins words again for messages.
 */
#include "Script.h"

#include "UserText.h"

#include <sstream>
#include <utility>

std::vector<ScriptLine> readScript(const std::string& text)
{
    std::vector<ScriptLine> lines;
    std::istringstream input(text);
    std::string line;
    // The number also advances over lines that are dropped, so it stays the line's place in the
    // file: after a blank first line, the next one is 2.
    for (int number = 1; std::getline(input, line); ++number) {
        std::istringstream words(withoutComment(line));
        ScriptLine scriptLine{number, {}};
        for (std::string word; words >> word;)
            scriptLine.words.push_back(word);
        if (!scriptLine.words.empty())
            lines.push_back(std::move(scriptLine));
    }
    return lines;
}

std::string joinWords(std::vector<std::string>::const_iterator first, std::vector<std::string>::const_iterator last)
{
    std::string joined;
    for (auto word = first; word != last; ++word)
        joined += (joined.empty() ? "" : " ") + *word;
    return joined;
}
