/*
 * Checks the words of one line and gathers what is wrong with them as a list of problems. The
 * first word, upper-cased, picks the path: a special word has its number, its use of standard
 * input and its surplus words checked against its rule, while in any other line each word is
 * looked up on its own. Comparisons use upper-cased copies; the word field of a problem keeps the
 * spelling given.
 */
#include "LineCheck.h"

#include "Script.h"
#include "SpecialWordRules.h"
#include "TextHelpers.h"
#include "UserText.h"
#include "Vocabulary.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

using Kind = LineProblem::Kind;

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

bool isPlainNumber(const std::string& text)
{
    // The cast is needed because isdigit is undefined for a negative char, which a byte of UTF-8
    // text can be. A sign is no digit, so "-1" counts as malformed, not as out of range.
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A number is given whole: "12abc", which stringToInt reads as 12, is more
// likely a slip than a twelve. Digits too many for 32 bits, which stringToInt
// reads as 0, count as no number, so that no message names a 0 never typed.
std::optional<LineProblem> problemWithNumber(const std::string& word, const NumberArgument& argument,
                                             const std::string& text)
{
    const std::string message = word + " needs " + argument.meaning + ", not " + quotedWord(text);
    const std::int32_t value = isPlainNumber(text) ? stringToInt(text) : 0;
    // Tells a typed zero from the 0 that stands for a failed reading. With a lowest value of 1,
    // "00" goes on to be out of range, while "99999999999" is malformed.
    const bool isZero = isPlainNumber(text) && text.find_first_not_of('0') == std::string::npos;
    if (value == 0 && !isZero)
        return LineProblem{Kind::malformedNumber, text, message};
    if (value < argument.lowest || value > argument.highest)
        return LineProblem{Kind::numberOutOfRange, text, message};
    return std::nullopt;
}

std::vector<LineProblem> problemsWithSpecialLine(const SpecialWordRule& special, const std::vector<std::string>& words,
                                                 bool inputHoldsScript)
{
    std::vector<LineProblem> problems;
    const std::string& word = words.front();
    // The size is tested first because the other branch reads words[1].
    if (special.number && words.size() < 2) {
        problems.push_back({Kind::missingNumber, "", word + " needs " + special.number->meaning + " after it"});
    } else if (special.number) {
        if (std::optional<LineProblem> problem = problemWithNumber(word, *special.number, words[1]))
            problems.push_back(*problem);
    }
    if (special.readsInput && inputHoldsScript)
        problems.push_back({Kind::inputHoldsScript, "",
                            word + " reads its answers from standard input, which holds the script: "
                                   "give the script as a file, or use startcalibratepedal"});
    // Counts the special word itself. A line that lacks its number holds one word, fewer than 2,
    // so it is not reported for extra words as well, and the iterators below stay in range.
    const std::size_t wordsTaken = special.number ? 2 : 1;
    if (words.size() > wordsTaken)
        problems.push_back({Kind::extraWords, "",
                            joinWords(words.begin(), words.begin() + wordsTaken) + " takes no more words: "
                                + quotedWords(words.begin() + wordsTaken, words.end())});
    return problems;
}

} // namespace

std::vector<LineProblem> problemsWithLine(const std::vector<std::string>& words, bool inputHoldsScript)
{
    if (const SpecialWordRule* special = findSpecialWordRule(upperCase(words.front())))
        return problemsWithSpecialLine(*special, words, inputHoldsScript);

    std::vector<LineProblem> problems;
    // Only a leading R or RD is skipped: in "rd r" the loop starts at 1 and reports the r as
    // misplaced.
    const std::size_t firstSent = isRecordWord(upperCase(words.front())) ? 1 : 0;
    for (std::size_t i = firstSent; i < words.size(); ++i) {
        const std::string word = upperCase(words[i]);
        if (isRecordWord(word) || findSpecialWordRule(word))
            problems.push_back({Kind::misplacedWord, words[i], words[i] + " must be the first word of its line"});
        else if (!vocabulary::knowsWord(word))
            problems.push_back({Kind::unknownWord, words[i], "unknown command: <" + quotedWord(word) + ">"});
    }
    return problems;
}
