#pragma once

#include <string>
#include <vector>

// A problem of a script or of words, with the line it is on, counted from 1.
struct WordProblem {
    int line;
    std::string message;
};

// Words checked whole with the script rules before any key is pressed: the
// lines to run when there are no problems.
struct CheckedWords {
    std::vector<std::vector<std::string>> lines;
    std::vector<WordProblem> problems;
};

// The words of one keysend call, as line 1.
CheckedWords checkWords(const std::vector<std::string>& words);

// The text of a keysend script, "#" comments included; every problem is
// reported with its line.
CheckedWords checkScript(const std::string& text);
