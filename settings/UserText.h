#pragma once

#include <optional>
#include <string>
#include <vector>

// The rules every file a user writes for the programs follows, scripts and
// settings files alike, so that the two read the same way.

// The problem of a file with a NUL byte, which no editor writes into text:
// a program or a picture given by mistake.
constexpr const char* notTextProblem = "not a text file";

// What some editors, most on Windows, put first in a UTF-8 file.
constexpr const char* byteOrderMark = "\xEF\xBB\xBF";
bool startsWithByteOrderMark(const std::string& text);

// The text of a user's file without the UTF-8 byte order mark that some
// editors put first; nothing when it is not text.
std::optional<std::string> userText(const std::string& contents);

// line up to its comment: "#" at the start of the line or after white space
// begins one, so that a "#" inside a word, such as a port name, is kept.
std::string withoutComment(const std::string& line);

// The most problems listed for one file; the rest are counted.
constexpr std::size_t problemsListed = 20;

// problems, one message each, as a program lists them for the file named:
// beyond problemsListed, one line saying how many more there are.
std::vector<std::string> listedProblems(std::vector<std::string> problems, const std::string& fileName);

// The longest word a message quotes whole.
constexpr std::size_t longestQuotedWord = 100;

// word as a message quotes it: a longer one is cut after its first
// longestQuotedWord characters and marked with "...".
std::string quotedWord(const std::string& word);
