#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The words the PMC10 understands, as constant data: the keys of its front
// panel and the compound commands that walk its menu tree. Looking words up,
// listing and naming keys need no device and no port.
namespace vocabulary {

struct Key {
    const char* word;
    const char* otherWord; // the word on the cap; nullptr for the two keys with a single word
    std::int32_t code;     // bits 0 to 3 drive the cable
};

// The fifteen keys, row by row from the top, left to right, as on the unit.
inline constexpr Key keys[] = {
    {"+", "SET", 0xF7},
    {"NEXT", "MENU", 0xFB},
    {"ENTER", nullptr, 0xF3},
    {"-", "BANK", 0xFD},
    {"PREV", "SEND", 0xF5},
    {"0", nullptr, 0xF9},
    {"PC", "1", 0xF1},
    {"CC", "2", 0xFE},
    {"N-ON", "3", 0xF6},
    {"KP", "4", 0xFA},
    {"CP", "5", 0xF2},
    {"N-OFF", "6", 0xFC},
    {"PB", "7", 0xF4},
    {"SYS", "8", 0xF8},
    {"MODE", "9", 0xF0},
};

// The word printed on the key's cap: its second word where it has two.
inline const char* capWord(const Key& key)
{
    return key.otherWord ? key.otherWord : key.word;
}

// A word that walks the menu tree: the words it expands to, upper case.
struct Compound {
    const char* word;
    const char* expansion;
};

// The compound commands in the order of the device's menu tree.
std::vector<Compound> compoundCommandList();

// The code of a key word in upper case such as "MENU", or 0 for a word that
// is no key.
std::int32_t keyCode(const std::string& upperWord);

// The code an upper-case word sends on its own: a key word or a hex byte
// ("0XFB": "0X" and one or two hex digits, the whole word, as "0X1G" or
// "0XFB0" is more likely a slip than the byte its first digits name); 0 for
// neither.
std::int32_t codeForWord(const std::string& upperWord);

// The words a compound command in upper case expands to, or "" for a word
// that is none.
std::string expansionOf(const std::string& upperWord);

// Whether the device would send the word (in any letter case) rather than
// warn about it.
bool knowsWord(std::string word);

// A compound command that changes the setup stored in the PMC10: the windowed
// and web front ends ask before it runs, naming its action and what it does.
struct SetupChange {
    const char* word;
    const char* action; // the answer that carries it out
    const char* effect; // what is lost, as a sentence's end
};

// The setup change a word (in any letter case) carries out, or nullptr.
const SetupChange* setupChangeOf(std::string word);

// The question asked before a setup change runs.
std::string setupChangeQuestion(const SetupChange& change);

// Both tables, one word a line in byte order, as "keysend commands" shows them.
void listWords(std::ostream& out);

} // namespace vocabulary
