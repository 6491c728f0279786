#pragma once

#include <string>
#include <vector>

// One line of a script that holds words: the words of one keysend call.
struct ScriptLine {
    int number; // counted from 1, as editors count
    std::vector<std::string> words;
};

// The lines of a script's text that hold words, split at white space.
// Comments are left out as in every file a user writes (see withoutComment),
// so that a "#!" line makes the script executable; lines left without words
// are not kept.
std::vector<ScriptLine> readScript(const std::string& text);

// The words joined by single blanks, as a line shows in messages.
std::string joinWords(std::vector<std::string>::const_iterator first, std::vector<std::string>::const_iterator last);
