/*
 * Holds the command words to the keys they press, to their listing and to the question asked
 * before a change of the stored setup. The compound commands are sent through a device on the fake
 * port, and the strokes recorded there are compared with a table written out by hand. The listing
 * and the questions are taken from the vocabulary directly, without a device. The table has 72
 * rows, the same number the listing test expects, so a new compound command touches both places.
 */
#include "CoreTestSupport.h"
#include "Pmc10.h"
#include "Vocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

namespace {

// One row of the table: the walk is written out in plain key words, with ×n for a key pressed n
// times in a row. The count is given separately as a second check on the walk: MENU ENTER NEXT×2
// makes 4.
struct CompoundCase {
    const char* word;
    const char* keyPresses; // the key words the walk ends up pressing
    std::size_t count;
};

// Every compound command with the keys it must press, from the PMC10 menu tree.
const CompoundCase compoundCases[] = {
    {"EDITPATCH", "MENU", 1},
    {"EDITPATCHNR", "MENU ENTER", 2},
    {"EDITPATCHNAME", "MENU ENTER NEXT", 3},
    {"EDITPATCHNAMEENTER", "MENU ENTER NEXT ENTER", 4},
    {"EDITMIDISTRINGA", "MENU ENTER NEXT×2", 4},
    {"EDITMIDISTRINGAENTER", "MENU ENTER NEXT×2 ENTER", 5},
    {"EDITMIDISTRINGB", "MENU ENTER NEXT×3", 5},
    {"EDITMIDISTRINGBENTER", "MENU ENTER NEXT×3 ENTER", 6},
    {"EDITEXPRPDL1", "MENU ENTER NEXT×4", 6},
    {"EDITEXPRPDL2", "MENU ENTER NEXT×5", 7},
    {"PDLACTIONSWITCH", "MENU ENTER NEXT×6", 8},
    {"RECORDMIDISTRINGA", "MENU ENTER NEXT×7", 9},
    {"RECORDMIDISTRINGB", "MENU ENTER NEXT×8", 10},
    {"COPYPATCH", "MENU ENTER NEXT×9", 11},
    {"ERASEPATCH", "MENU ENTER NEXT×10", 12},
    {"EXITEDITPATCH", "MENU ENTER NEXT×11", 13},
    {"EDITBANK", "MENU×2", 2},
    {"EDITBANKNR", "MENU×2 ENTER", 3},
    {"EDITBANKNAME", "MENU×2 ENTER NEXT", 4},
    {"BANKMODE", "MENU×2 ENTER NEXT×2", 5},
    {"BANKASSPEDALS", "MENU×2 ENTER NEXT×3", 6},
    {"COPYBANK", "MENU×2 ENTER NEXT×4", 7},
    {"ERASEBANK", "MENU×2 ENTER NEXT×5", 8},
    {"EXITEDITBANK", "MENU×2 ENTER NEXT×6", 9},
    {"EDITSET", "MENU×3", 3},
    {"EDITSETNR", "MENU×3 ENTER", 4},
    {"EDITSETSEQ", "MENU×3 ENTER NEXT", 5},
    {"COPYSET", "MENU×3 ENTER NEXT×2", 6},
    {"ERASESET", "MENU×3 ENTER NEXT×3", 7},
    {"EXITEDITSET", "MENU×3 ENTER NEXT×4", 8},
    {"UTILITIES", "MENU×4", 4},
    {"MIDI", "MENU×4 ENTER", 5},
    {"MIDIMERGING", "MENU×4 ENTER×2", 6},
    {"FILTEREXTRAPC", "MENU×4 ENTER×2 NEXT", 7},
    {"PMC10CHANNEL", "MENU×4 ENTER×2 NEXT×2", 8},
    {"DEFAULTCHANNEL", "MENU×4 ENTER×2 NEXT×3", 9},
    {"MIDIFILTERS", "MENU×4 ENTER×2 NEXT×4", 10},
    {"MIDIDATADUMP", "MENU×4 ENTER×2 NEXT×5", 11},
    {"MIDIPRESSENTERDUMP", "MENU×4 ENTER×2 NEXT×5 ENTER", 12},
    {"MIDIDATADUMPCOMPLETE", "MENU×4 ENTER×2 NEXT×5 ENTER×2", 13},
    {"ENDMIDIDATADUMPCOMPLETE", "PREV×6 ENTER PREV ENTER PREV×4 ENTER", 14},
    {"MIDIPATCHDUMP", "MENU×4 ENTER×2 NEXT×6", 12},
    {"SRCPATCH1", "MENU×4 ENTER×2 NEXT×6 ENTER", 13},
    {"DSTPATCH1", "MENU×4 ENTER×2 NEXT×6 ENTER×2", 14},
    {"MIDIPATCHDUMPCOMPLETE", "MENU×4 ENTER×2 NEXT×6 ENTER×3", 15},
    {"MIDIEXIT", "MENU×4 ENTER×2 NEXT×7", 13},
    {"GLOBEXPRPDL1", "MENU×4 ENTER NEXT", 6},
    {"GLOBEXPRPDL2", "MENU×4 ENTER NEXT×2", 7},
    {"HEXPATCHEDIT", "MENU×4 ENTER NEXT×3", 8},
    {"EXPNDRNSTAT", "MENU×4 ENTER NEXT×4", 9},
    {"EXPNDPATCH", "MENU×4 ENTER NEXT×4 ENTER", 10},
    {"EXPNDCOMPLETE", "MENU×4 ENTER NEXT×4 ENTER×2", 11},
    {"SHRNKRNSTAT", "MENU×4 ENTER NEXT×5", 10},
    {"SHRNKPATCH", "MENU×4 ENTER NEXT×5 ENTER", 11},
    {"SHRNKCOMPLETE", "MENU×4 ENTER NEXT×5 ENTER×2", 12},
    {"FACTORYPRESETS", "MENU×4 ENTER NEXT×6", 11},
    {"PRESSENTERRESET", "MENU×4 ENTER NEXT×6 ENTER", 12},
    {"RESETCOMPLETE", "MENU×4 ENTER NEXT×6 ENTER×2", 13},
    {"MISCSETUP", "MENU×4 ENTER NEXT×7", 12},
    {"MEMORY", "MENU×4 ENTER NEXT×7 ENTER", 13},
    {"LEDDISPLAY", "MENU×4 ENTER NEXT×7 ENTER NEXT", 14},
    {"POWERUPPATCH", "MENU×4 ENTER NEXT×7 ENTER NEXT×2", 15},
    {"SYSEXEDIT", "MENU×4 ENTER NEXT×7 ENTER NEXT×3", 16},
    {"SETUPEXPRPEDL1", "MENU×4 ENTER NEXT×7 ENTER NEXT×4", 17},
    {"SETUPEXPRPEDL1ENTER", "MENU×4 ENTER NEXT×7 ENTER NEXT×4 ENTER", 18},
    {"SETUPEXPRPEDL2", "MENU×4 ENTER NEXT×7 ENTER NEXT×5", 18},
    {"SETUPEXPRPEDL2ENTER", "MENU×4 ENTER NEXT×7 ENTER NEXT×5 ENTER", 19},
    {"EXITMISCSETUP", "MENU×4 ENTER NEXT×7 ENTER NEXT×6", 19},
    {"EXITUTILS", "MENU×4 ENTER NEXT×8", 13},
    {"EXITEDITMENU", "MENU×5", 5},
    {"ENDCALIBRATEPEDAL1", "PREV×5 ENTER PREV×8 ENTER PREV×4 ENTER", 20},
    {"ENDCALIBRATEPEDAL2", "PREV×6 ENTER PREV×8 ENTER PREV×4 ENTER", 21},
};

class CompoundCommand : public ::testing::TestWithParam<CompoundCase> {};

TEST_P(CompoundCommand, PressesItsWholeWalkWithoutWarnings)
{
    const CompoundCase& c = GetParam();
    const std::unique_ptr<Pmc10> device = fakeport::device();
    // Making the device may leave events of its own, so they go before the command. Both captures
    // must be in place before it is sent, or a warning would slip past the checks below.
    fakeport::clearEvents();
    StreamCapture error(std::cerr);
    StreamCapture output(std::cout);
    device->sendCommand(c.word, false);

    const std::string sent = strokes(fakeport::events());
    EXPECT_EQ(sent, codesOf(c.keyPresses));
    // A key press leaves eight events, so EDITPATCHNAME with its 3 presses must leave 24. This
    // also catches events that the strokes alone do not show.
    EXPECT_EQ(fakeport::events().size(), 8 * c.count);
    // Words within an expansion may be compound themselves, so one misspelt word would be reported
    // here for each command built on it.
    EXPECT_EQ(error.text(), "") << "an expansion names a word in neither table";
    EXPECT_EQ(output.text(), "");
}

// Makes one test of each row, so a wrong expansion fails under its own row and the others still
// run.
INSTANTIATE_TEST_SUITE_P(Table, CompoundCommand, ::testing::ValuesIn(compoundCases));

TEST(Vocabulary, LowerCaseCompoundWordPressesTheSameKeys)
{
    const std::unique_ptr<Pmc10> device = fakeport::device();
    fakeport::clearEvents();
    device->sendCommand("editpatchname", false);
    EXPECT_EQ(strokes(fakeport::events()), codesOf("MENU ENTER NEXT"));
}

TEST(Vocabulary, ListingShowsBothTablesInByteOrderWithoutOpeningThePort)
{
    // Other tests of the same process may have opened the port already, so the count is compared
    // with its earlier value and not with zero.
    const int initialisationsBefore = fakeport::initialisations();
    StreamCapture output(std::cout);
    vocabulary::listWords(std::cout);
    EXPECT_EQ(fakeport::initialisations(), initialisationsBefore);
    std::istringstream listing(output.text());
    std::vector<std::string> lines;
    for (std::string line; std::getline(listing, line);)
        lines.push_back(line);

    // 28 key words at 0 to 27, an empty line and a heading at 28 and 29, then 72 compound commands
    // at 30 to 101. The size is asserted first because the fixed indices below would otherwise
    // reach past the end.
    ASSERT_EQ(lines.size(), 28u + 2u + 72u);
    // In byte order + (0x2B) comes before - (0x2D), and both before the digits and letters.
    EXPECT_EQ(lines[0], "  +                    -> 0xf7");
    EXPECT_EQ(lines[1], "  -                    -> 0xfd");
    EXPECT_EQ(lines[2], "  0                    -> 0xf9");
    EXPECT_EQ(lines[27], "  SYS                  -> 0xf8");
    EXPECT_EQ(lines[28], "");
    EXPECT_EQ(lines[29], "  Compound commands");
    // The listing shows an expansion as one step, not resolved to keys: BANKMODE stands for five
    // presses, and NEXT makes the six of the table above.
    EXPECT_EQ(lines[30], "  BANKASSPEDALS        -> BANKMODE NEXT");
    EXPECT_EQ(lines[101], "  UTILITIES            -> EDITSET MENU");
    // Words are padded to 20 characters. MIDIDATADUMPCOMPLETE fills that width exactly, and the
    // two longer ones push the arrow to the right uncut. The double space before the last ENTER
    // belongs to the expansion as listed and adds no key: that walk has 14 presses in the table
    // above.
    const std::vector<std::string> expectedLines = {
        "  ENDMIDIDATADUMPCOMPLETE -> PREV PREV PREV PREV PREV PREV ENTER PREV ENTER PREV PREV PREV PREV  ENTER",
        "  MIDIPATCHDUMPCOMPLETE -> DSTPATCH1 ENTER",
        "  MIDIDATADUMPCOMPLETE -> MIDIPRESSENTERDUMP ENTER",
        "  N-OFF                -> 0xfc",
    };
    for (const std::string& expected : expectedLines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;

    // Gives the index of the first line that starts with the word, or lines.size() if there is
    // none. The space after the word keeps EDITMIDISTRINGA from matching the line of
    // EDITMIDISTRINGAENTER.
    auto position = [&lines](const std::string& word) {
        return std::find_if(lines.begin(), lines.end(),
                            [&word](const std::string& line) { return line.rfind("  " + word + " ", 0) == 0; })
            - lines.begin();
    };
    // The hyphen sorts before any letter, which puts both N- words ahead of NEXT, and F before N
    // settles the order between them.
    EXPECT_LT(position("N-OFF"), position("N-ON"));
    EXPECT_LT(position("N-ON"), position("NEXT"));
    // A word sorts before a longer one that begins with it, and the A before the B decides the
    // next pair, whatever follows it.
    EXPECT_LT(position("EDITMIDISTRINGA"), position("EDITMIDISTRINGAENTER"));
    EXPECT_LT(position("EDITMIDISTRINGAENTER"), position("EDITMIDISTRINGB"));
}

// Only the three pages that carry out a change of the stored setup are asked
// about; the pages on the way to them press ENTER nowhere that changes it.
TEST(Vocabulary, OnlyTheCompletedSetupChangesAreAskedAbout)
{
    // A null action marks a word that must not be asked about. The rows in lower and mixed case
    // show that the lookup does not depend on case.
    const struct {
        const char* word;
        const char* action;
    } cases[] = {
        {"RESETCOMPLETE", "Reset"}, {"resetcomplete", "Reset"}, {"ExpndComplete", "Expand"},
        {"SHRNKCOMPLETE", "Shrink"}, {"PRESSENTERRESET", nullptr}, {"FACTORYPRESETS", nullptr},
        {"EXPNDPATCH", nullptr}, {"MIDIDATADUMPCOMPLETE", nullptr}, {"ENTER", nullptr}, {"0xF3", nullptr},
    };
    for (const auto& c : cases) {
        const vocabulary::SetupChange* change = vocabulary::setupChangeOf(c.word);
        if (!c.action) {
            EXPECT_EQ(change, nullptr) << c.word;
            // There is no change to look at for such a word, and the checks below would follow a
            // null pointer.
            continue;
        }
        // An assertion and not an expectation, since it ends the test before the lines below use
        // the pointer.
        ASSERT_NE(change, nullptr) << c.word;
        EXPECT_STREQ(change->action, c.action);
        const std::string question = vocabulary::setupChangeQuestion(*change);
        // rfind with position 0 tries only the start of the text, so a result of 0 means that the
        // question opens with the word.
        EXPECT_EQ(question.rfind(change->word, 0), 0u) << question;
        EXPECT_NE(question.find(std::string(c.action) + " now?"), std::string::npos) << question;
    }
    // The loop has already asserted that RESETCOMPLETE is found, so its result can be used here
    // without another check. The question for the reset must also say how much is lost.
    EXPECT_NE(vocabulary::setupChangeQuestion(*vocabulary::setupChangeOf("RESETCOMPLETE")).find("every patch, bank and set"),
              std::string::npos);
}

} // namespace
