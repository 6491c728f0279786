#include "Script.h"

#include <sstream>
#include <utility>

std::vector<ScriptLine> readScript(std::istream& text)
{
    std::vector<ScriptLine> lines;
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        std::istringstream words(line.substr(0, line.find('#')));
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
