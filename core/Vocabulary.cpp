#include "Vocabulary.h"

#include "TextHelpers.h"

#include <algorithm>
#include <iomanip>
#include <iterator>
#include <ostream>
#include <sstream>
#include <vector>

namespace vocabulary {

namespace {

// The PMC10 menu tree: each page is the page before it plus one key, so a word
// expands to the whole walk from performance mode. The END rows are fixed walks
// back. Rows are in menu order; every word used in an expansion comes earlier.
constexpr Compound compoundCommands[] = {
    // Edit patch
    {"EDITPATCH", "MENU"},
    {"EDITPATCHNR", "EDITPATCH ENTER"},
    {"EDITPATCHNAME", "EDITPATCHNR NEXT"},
    {"EDITPATCHNAMEENTER", "EDITPATCHNAME ENTER"},
    {"EDITMIDISTRINGA", "EDITPATCHNAME NEXT"},
    {"EDITMIDISTRINGAENTER", "EDITMIDISTRINGA ENTER"},
    {"EDITMIDISTRINGB", "EDITMIDISTRINGA NEXT"},
    {"EDITMIDISTRINGBENTER", "EDITMIDISTRINGB ENTER"},
    {"EDITEXPRPDL1", "EDITMIDISTRINGB NEXT"},
    {"EDITEXPRPDL2", "EDITEXPRPDL1 NEXT"},
    {"PDLACTIONSWITCH", "EDITEXPRPDL2 NEXT"},
    {"RECORDMIDISTRINGA", "PDLACTIONSWITCH NEXT"},
    {"RECORDMIDISTRINGB", "RECORDMIDISTRINGA NEXT"},
    {"COPYPATCH", "RECORDMIDISTRINGB NEXT"},
    {"ERASEPATCH", "COPYPATCH NEXT"},
    {"EXITEDITPATCH", "ERASEPATCH NEXT"},
    // Edit bank
    {"EDITBANK", "EDITPATCH MENU"},
    {"EDITBANKNR", "EDITBANK ENTER"},
    {"EDITBANKNAME", "EDITBANKNR NEXT"},
    {"BANKMODE", "EDITBANKNAME NEXT"},
    {"BANKASSPEDALS", "BANKMODE NEXT"},
    {"COPYBANK", "BANKASSPEDALS NEXT"},
    {"ERASEBANK", "COPYBANK NEXT"},
    {"EXITEDITBANK", "ERASEBANK NEXT"},
    // Edit set
    {"EDITSET", "EDITBANK MENU"},
    {"EDITSETNR", "EDITSET ENTER"},
    {"EDITSETSEQ", "EDITSETNR NEXT"},
    {"COPYSET", "EDITSETSEQ NEXT"},
    {"ERASESET", "COPYSET NEXT"},
    {"EXITEDITSET", "ERASESET NEXT"},
    // Utilities, with the MIDI list and the miscellaneous setup list
    {"UTILITIES", "EDITSET MENU"},
    {"MIDI", "UTILITIES ENTER"},
    {"MIDIMERGING", "MIDI ENTER"},
    {"FILTEREXTRAPC", "MIDIMERGING NEXT"},
    {"PMC10CHANNEL", "FILTEREXTRAPC NEXT"},
    {"DEFAULTCHANNEL", "PMC10CHANNEL NEXT"},
    {"MIDIFILTERS", "DEFAULTCHANNEL NEXT"},
    {"MIDIDATADUMP", "MIDIFILTERS NEXT"},
    {"MIDIPRESSENTERDUMP", "MIDIDATADUMP ENTER"},
    {"MIDIDATADUMPCOMPLETE", "MIDIPRESSENTERDUMP ENTER"},
    {"ENDMIDIDATADUMPCOMPLETE", "PREV PREV PREV PREV PREV PREV ENTER PREV ENTER PREV PREV PREV PREV  ENTER"},
    {"MIDIPATCHDUMP", "MIDIDATADUMP NEXT"},
    {"SRCPATCH1", "MIDIPATCHDUMP ENTER"},
    {"DSTPATCH1", "SRCPATCH1 ENTER"},
    {"MIDIPATCHDUMPCOMPLETE", "DSTPATCH1 ENTER"},
    {"MIDIEXIT", "MIDIPATCHDUMP NEXT"},
    {"GLOBEXPRPDL1", "MIDI NEXT"},
    {"GLOBEXPRPDL2", "GLOBEXPRPDL1 NEXT"},
    {"HEXPATCHEDIT", "GLOBEXPRPDL2 NEXT"},
    {"EXPNDRNSTAT", "HEXPATCHEDIT NEXT"},
    {"EXPNDPATCH", "EXPNDRNSTAT ENTER"},
    {"EXPNDCOMPLETE", "EXPNDPATCH ENTER"},
    {"SHRNKRNSTAT", "EXPNDRNSTAT NEXT"},
    {"SHRNKPATCH", "SHRNKRNSTAT ENTER"},
    {"SHRNKCOMPLETE", "SHRNKPATCH ENTER"},
    {"FACTORYPRESETS", "SHRNKRNSTAT NEXT"},
    {"PRESSENTERRESET", "FACTORYPRESETS ENTER"},
    {"RESETCOMPLETE", "PRESSENTERRESET ENTER"},
    {"MISCSETUP", "FACTORYPRESETS NEXT"},
    {"MEMORY", "MISCSETUP ENTER"},
    {"LEDDISPLAY", "MEMORY NEXT"},
    {"POWERUPPATCH", "LEDDISPLAY NEXT"},
    {"SYSEXEDIT", "POWERUPPATCH NEXT"},
    {"SETUPEXPRPEDL1", "SYSEXEDIT NEXT"},
    {"SETUPEXPRPEDL1ENTER", "SETUPEXPRPEDL1 ENTER"},
    {"SETUPEXPRPEDL2", "SETUPEXPRPEDL1 NEXT"},
    {"SETUPEXPRPEDL2ENTER", "SETUPEXPRPEDL2 ENTER"},
    {"EXITMISCSETUP", "SETUPEXPRPEDL2 NEXT"},
    {"EXITUTILS", "MISCSETUP NEXT"},
    // End of the top-level menu cycle
    {"EXITEDITMENU", "UTILITIES MENU"},
    // Back from pedal calibration
    {"ENDCALIBRATEPEDAL1", "PREV PREV PREV PREV PREV ENTER PREV PREV PREV PREV PREV PREV PREV PREV ENTER PREV PREV PREV PREV ENTER"},
    {"ENDCALIBRATEPEDAL2", "PREV ENDCALIBRATEPEDAL1"},
};

// The pages reached by confirming these actions carry them out.
constexpr SetupChange setupChanges[] = {
    {"RESETCOMPLETE", "Reset", "erases every patch, bank and set stored in the PMC10 and brings back its factory presets"},
    {"EXPNDCOMPLETE", "Expand",
     "rewrites every patch stored in the PMC10 with expanded running status, which changes how its memory is divided"},
    {"SHRNKCOMPLETE", "Shrink",
     "rewrites every patch stored in the PMC10 with shrunk running status, which changes how its memory is divided"},
};

constexpr int listingWordWidth = 20;

void printListingWord(std::ostream& out, const std::string& word)
{
    out << "  " << std::left << std::setw(listingWordWidth) << word << std::right;
}

// The words in byte order, as a sorted table would list them.
template <typename Row, std::size_t count, typename Text>
std::vector<std::pair<std::string, std::string>> sortedRows(const Row (&rows)[count], Text text)
{
    std::vector<std::pair<std::string, std::string>> sorted;
    for (const Row& row : rows)
        text(row, sorted);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

std::string hexCode(std::int32_t code)
{
    std::ostringstream text;
    text << "0x" << std::hex << code;
    return text.str();
}

} // namespace

std::int32_t keyCode(const std::string& upperWord)
{
    for (const Key& key : keys) {
        if (upperWord == key.word || (key.otherWord && upperWord == key.otherWord))
            return key.code;
    }
    return 0;
}

std::int32_t codeForWord(const std::string& upperWord)
{
    const bool isHexByte = upperWord.size() > 2 && upperWord.size() <= 4 && upperWord.compare(0, 2, "0X") == 0
        && upperWord.find_first_not_of("0123456789ABCDEF", 2) == std::string::npos;
    return isHexByte ? hexToInt(upperWord) : keyCode(upperWord);
}

std::vector<Compound> compoundCommandList()
{
    return {std::begin(compoundCommands), std::end(compoundCommands)};
}

std::string expansionOf(const std::string& upperWord)
{
    for (const Compound& compound : compoundCommands) {
        if (upperWord == compound.word)
            return compound.expansion;
    }
    return {};
}

bool knowsWord(std::string word)
{
    toUpperCase(word);
    return codeForWord(word) != 0 || !expansionOf(word).empty();
}

const SetupChange* setupChangeOf(std::string word)
{
    toUpperCase(word);
    for (const SetupChange& change : setupChanges) {
        if (word == change.word)
            return &change;
    }
    return nullptr;
}

std::string setupChangeQuestion(const SetupChange& change)
{
    return std::string(change.word) + " " + change.effect
        + ". Only a backup of the setup brings back what it replaces. " + change.action + " now?";
}

void listWords(std::ostream& out)
{
    const auto keyWords = sortedRows(keys, [](const Key& key, auto& rows) {
        rows.emplace_back(key.word, hexCode(key.code));
        if (key.otherWord)
            rows.emplace_back(key.otherWord, hexCode(key.code));
    });
    for (const auto& [word, code] : keyWords) {
        printListingWord(out, word);
        out << " -> " << code << std::endl;
    }
    out << std::endl << "  Compound commands" << std::endl;
    const auto compoundWords = sortedRows(compoundCommands, [](const Compound& compound, auto& rows) {
        rows.emplace_back(compound.word, compound.expansion);
    });
    for (const auto& [word, expansion] : compoundWords) {
        printListingWord(out, word);
        out << " -> " << expansion << std::endl;
    }
}

} // namespace vocabulary
