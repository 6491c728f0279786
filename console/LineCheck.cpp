#include "LineCheck.h"

#include "Pmc10.h"
#include "Request.h"
#include "Script.h"
#include "SpecialWords.h"
#include "TextHelpers.h"
#include "UserText.h"

#include <algorithm>
#include <cctype>

namespace {

std::string upperCase(std::string word)
{
    toUpperCase(word);
    return word;
}

// The words from first to last as messages show them, each quoted whole or shortened.
std::string quotedWords(std::vector<std::string>::const_iterator first, std::vector<std::string>::const_iterator last)
{
    std::vector<std::string> quoted;
    for (auto word = first; word != last; ++word)
        quoted.push_back(quotedWord(*word));
    return joinWords(quoted.begin(), quoted.end());
}

// A script gives a number whole: "12abc", which the command line reads as 12,
// is more likely a slip than a twelve.
bool isNumberIn(const std::string& text, const NumberArgument& argument)
{
    const bool digitsOnly = !text.empty()
        && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!digitsOnly)
        return false;
    const std::int32_t value = stringToInt(text); // 0, out of every range, when too large
    return value >= argument.lowest && value <= argument.highest;
}

std::vector<std::string> problemsWithSpecialLine(const SpecialWord& special, const std::vector<std::string>& words,
                                                 bool inputHoldsScript)
{
    std::vector<std::string> problems;
    const std::string& word = words.front();
    if (special.number && words.size() < 2)
        problems.push_back(word + " needs " + special.number->meaning + " after it");
    else if (special.number && !isNumberIn(words[1], *special.number))
        problems.push_back(word + " needs " + special.number->meaning + ", not " + quotedWord(words[1]));
    if (special.readsInput && inputHoldsScript)
        problems.push_back(word + " reads its answers from standard input, which holds the script: "
                                  "give the script as a file, or use startcalibratepedal");
    const std::size_t wordsTaken = special.number ? 2 : 1;
    if (words.size() > wordsTaken)
        problems.push_back(joinWords(words.begin(), words.begin() + wordsTaken) + " takes no more words: "
                           + quotedWords(words.begin() + wordsTaken, words.end()));
    return problems;
}

} // namespace

std::vector<std::string> problemsWithLine(const std::vector<std::string>& words, bool inputHoldsScript)
{
    if (const SpecialWord* special = findSpecialWord(upperCase(words.front())))
        return problemsWithSpecialLine(*special, words, inputHoldsScript);

    std::vector<std::string> problems;
    const std::size_t firstSent = isRecordWord(upperCase(words.front())) ? 1 : 0;
    for (std::size_t i = firstSent; i < words.size(); ++i) {
        const std::string word = upperCase(words[i]);
        if (isRecordWord(word) || findSpecialWord(word))
            problems.push_back(words[i] + " must be the first word of its line");
        else if (!Pmc10::knowsWord(word))
            problems.push_back("unknown command: <" + quotedWord(word) + ">");
    }
    return problems;
}
