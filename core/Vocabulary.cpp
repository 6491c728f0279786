#include "Pmc10.h"

// The two vocabulary tables. Both start empty and are filled once, when the
// device object is built or a word is checked before it; compoundCommands is
// defined after keyCodes so that it is destroyed first.
std::map<std::string, std::int32_t> Pmc10::keyCodes;
std::map<std::string, std::string> Pmc10::compoundCommands;

namespace {

struct KeyRow {
    const char* word;
    const char* otherWord; // nullptr for the two keys with a single word
    std::int32_t code;
};

// The fifteen keys of the front panel; bits 0 to 3 of the code drive the cable.
const KeyRow keyRows[] = {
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

struct CompoundRow {
    const char* word;
    const char* expansion;
};

// The PMC10 menu tree: each page is the page before it plus one key, so a word
// expands to the whole walk from performance mode. The END rows are fixed walks
// back. Rows are in menu order; every word used in an expansion comes earlier.
const CompoundRow compoundRows[] = {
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

} // namespace

void Pmc10::fillTables()
{
    if (!keyCodes.empty())
        return;
    fillKeyCodes();
    fillCompoundCommands();
}

void Pmc10::fillKeyCodes()
{
    for (const KeyRow& row : keyRows) {
        keyCodes[row.word] = row.code;
        if (row.otherWord)
            keyCodes[row.otherWord] = row.code;
    }
}

void Pmc10::fillCompoundCommands()
{
    for (const CompoundRow& row : compoundRows)
        compoundCommands[row.word] = row.expansion;
}
