#include "WordCheck.h"

#include "LineCheck.h"
#include "Script.h"
#include "SpecialWordRules.h"
#include "TextHelpers.h"
#include "UserText.h"

#include <optional>

namespace {

// The page has no console: the words that print there or ask their
// questions there are keysend's alone.
std::vector<std::string> problemsOnPage(const std::vector<std::string>& words)
{
    std::string first = words.front();
    toUpperCase(first);
    const SpecialWordRule* special = findSpecialWordRule(first);
    if (special && special->readsInput)
        return {words.front() + " asks its questions on a console: use the pedal calibration of the page, "
                                "or startcalibratepedal"};
    if (special && !special->pressesKeys)
        return {words.front() + " prints on a console: run keysend " + words.front() + " there"};
    std::vector<std::string> messages;
    for (const LineProblem& problem : problemsWithLine(words, false))
        messages.push_back(problem.message);
    return messages;
}

CheckedWords checkLines(const std::vector<ScriptLine>& lines)
{
    CheckedWords checked;
    for (const ScriptLine& line : lines) {
        for (std::string& problem : problemsOnPage(line.words))
            checked.problems.push_back({line.number, std::move(problem)});
        checked.lines.push_back(line.words);
    }
    if (lines.empty())
        checked.problems.push_back({1, "there are no words to send"});
    if (!checked.problems.empty())
        checked.lines.clear();
    return checked;
}

} // namespace

CheckedWords checkWords(const std::vector<std::string>& words)
{
    if (words.empty())
        return checkLines({});
    return checkLines({ScriptLine{1, words}});
}

CheckedWords checkScript(const std::string& contents)
{
    const std::optional<std::string> text = userText(contents);
    if (!text)
        return {{}, {{1, notTextProblem}}};
    return checkLines(readScript(*text));
}
