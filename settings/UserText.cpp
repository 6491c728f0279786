#include "UserText.h"

#include <cstring>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A byte that continues a UTF-8 character: the cut must not fall before one.
bool continuesCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::optional<std::string> userText(const std::string& contents)
{
    if (contents.find('\0') != std::string::npos)
        return std::nullopt;
    if (startsWithByteOrderMark(contents))
        return contents.substr(std::strlen(byteOrderMark));
    return contents;
}

bool startsWithByteOrderMark(const std::string& text)
{
    return text.compare(0, std::strlen(byteOrderMark), byteOrderMark) == 0;
}

std::string withoutComment(const std::string& line)
{
    for (std::size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) {
        if (at == 0 || isBlank(line[at - 1]))
            return line.substr(0, at);
    }
    return line;
}

std::vector<std::string> listedProblems(std::vector<std::string> problems, const std::string& fileName)
{
    if (problems.size() <= problemsListed)
        return problems;
    const std::size_t more = problems.size() - problemsListed;
    problems.resize(problemsListed);
    problems.push_back(fileName + ": " + std::to_string(more) + " more problem" + (more == 1 ? "" : "s")
                       + " not listed");
    return problems;
}

std::string quotedWord(const std::string& word)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < word.size(); ++at) {
        if (continuesCharacter(word[at]))
            continue;
        if (characters == longestQuotedWord)
            return word.substr(0, at) + "...";
        ++characters;
    }
    return word;
}
