#pragma once

#include <string>
#include <vector>

// One thing that keeps a line of words (a script line or the command line)
// from running as it reads.
struct LineProblem {
    enum class Kind {
        unknownWord,      // not a key word, a hex byte or a compound command
        misplacedWord,    // R, RD or a special word after the first word
        missingNumber,    // a special word without the number it takes
        malformedNumber,  // that number is no plain decimal number of 32 bits
        numberOutOfRange, // that number is a plain one, outside its range
        extraWords,       // words after all that a special word takes
        inputHoldsScript, // a dialogue on the standard input that holds the script
    };
    Kind kind;
    // The word at fault, as given: for the two number kinds the number's
    // text, else the word itself; empty for the others.
    std::string word;
    // As a script reports it, after the line's place.
    std::string message;
};

// What keeps one line (its words, at least one) from running: words the
// interpreter does not know, a special word out of place, without its number
// or with one that is no plain decimal number in range, words a special word
// would ignore. Nothing for a good line. A script and the command line are
// each checked whole with it before any key is pressed.
// inputHoldsScript: standard input is where the script came from, so no line
// may ask the user there.
std::vector<LineProblem> problemsWithLine(const std::vector<std::string>& words, bool inputHoldsScript);
