#include "HelpTexts.h"

#include "OptionActions.h"
#include "SystemTexts.h"
#include "Vocabulary.h"

#include <initializer_list>
#include <iostream>

namespace {

void printLines(std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        std::cout << line << std::endl;
}

} // namespace

void printUsage(const std::string& programName)
{
    std::cout << std::endl;
    std::cout << "  Usage: " << programName << " ( [r] { <PMC 10 command> } | cable | commands ) " << std::endl;
    printLines({
        "",
        "  Using this software and an appropriate wire connected ",
        "  to the parallel port of your PC you can send ",
        "  commands to your Digitech PMC 10 MIDI Footcontroller. ",
        "",
        "  How to build the cable: see the archives of the PMC 10 user group.",
        "  Or call this program with cable as the first argument.",
        "",
        "  You can either send hex bytes, e.g. 0xfb or PMC 10 commands, e.g. menu.",
        "  Available commands: Call this program with commands as the",
        "  first argument. You can also mix them and send entire command sequences.",
        "  \"r\" as the first argument will have the PMC 10 return to performance mode.",
        "",
    });
    for (const char* line : systemtext::portAccess)
        std::cout << line << std::endl;
    printLines({
        "",
        "  Thanks to the PMC10 user group and the messages in its archives,",
        "  and to the members who worked out the background information.",
        "",
        "  ",
    });
}

void printHelp(const std::string& programName)
{
    printUsage(programName);
    printOptionsHelp(programName, true);
    printLines({
        "  The words are checked whole before the first key is pressed: a word that",
        "  is no command, an unknown option, a channel number other than 1 to 16 or",
        "  a pedal number other than 1 or 2 presses nothing. When standard input ends",
        "  before calibratepedal has its answer, it stops on the calibration page of",
        "  the pedal, to be finished with the keys or with endcalibratepedal1 or 2.",
        "  Exit status: 0 done, 1 no access to the port or a calibration stopped",
        "  without an answer or a restore not confirmed, 2 usage error (nothing was",
        "  pressed), 3 the port was lost during the run; --backup and --restore:",
        "  4 no MIDI interface or not the port named, 5 the MIDI port is busy,",
        "  6 no permission for the MIDI port, 7 the backup or restore failed on the",
        "  way (a backup writes nothing), 8 the file was refused (an existing one",
        "  without --force, or not a good .syx file): nothing pressed or sent.",
    });
}

void printCable()
{
    printLines({
        "",
        "  How To Build the Cable",
        "",
        "  There are only 4 pins that contain signal values.",
        "  The 5th is ground. ",
        "  ",
        "  If you look at the 5-pin male DIN connector, with the orientation",
        "  tabs at the 4 and 8 o'clock position and the pins pointing toward",
        "  your face, I refer to the pins according to the table below.",
        "  The colors Red, Yellow, Black, Orange, Green refer to Radio Shack ",
        "  6-pin DIN keyboard extender cable (26-149A). ",
        "  The colors Red, Brown, Orange, Green, Black refer to Australian Jay Car ",
        "  6-pin DIN keyboard extender cable. ",
        "  Beware that your cable may be using different colors! ",
        "  ",
        "  PIN      POSITION      RADIO SHACK COLOR    PIN ON PAR.PORT   JAYCAR COLOR",
        "  ==============================================================================",
        "  Pin A =~  9 o'clock    Red                   2                Red",
        "  Pin B =~ 10 o'clock    Yellow                3                Brown",
        "  Pin C =~  7 o'clock    Black                18 (ground)       Orange",
        "  Pin D =~  3 o'clock    Orange                4                Green",
        "  Pin E =~  2 o'clock    Green                 5                Black",
        "",
        "  details:",
        "     README of this program, section \"The cable\"",
        "     manual page keysend(1), section CABLE",
        "     the PMC10 user group's message archives on the remote socket",
        "",
    });
}

// The listing is the one scripts know; the words that change the stored
// setup are marked in lines after it.
void printCommands()
{
    std::cout << std::endl << "  Available Commands" << std::endl;
    vocabulary::listWords(std::cout);
    std::cout << std::endl;
    printLines({
        "  These change the PMC10's stored setup (back it up first: --backup FILE):",
        "  RESETCOMPLETE is a factory reset that erases every patch, bank and set;",
        "  EXPNDCOMPLETE and SHRNKCOMPLETE change how its memory is divided.",
    });
}
