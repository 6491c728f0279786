#pragma once

#include "PortSetting.h"

#include <functional>
#include <string>

class Pmc10;

// What switching to another port came to.
struct PortSwitch {
    enum class Step {
        refused,          // spec names no port; nothing was touched
        opened,           // the new port is in use
        notOpened,        // the new port did not open, and none worked before
        notOpenedOldKept, // the new port did not open; the one that worked is in use again
        notOpenedOldLost, // the new port did not open, and the old one did not open again
    };
    Step step;
    std::string problem;    // what is wrong with spec, or why the new port did not open
    std::string oldName;    // the port that worked before, for the two Old steps
    std::string oldFailure; // why it did not open again (notOpenedOldLost)
};

// Opens the port spec names in place of the one in use. When it does not
// open, a port that worked is opened again and stays in use: a click after a
// mistyped name must not find no port.
PortSwitch switchPort(Pmc10& device, const std::string& spec);

// Switches the device to the port spec names and, when it works, saves spec
// in the user's settings file. told gives what the switch came to in the
// front end's words, empty when the port opened.
PortUseAndSave switchAndSavePort(Pmc10& device, const std::string& spec,
                                 const std::function<std::string(const PortSwitch&)>& told);

// The labels of the port actions in the device worker's queue.
extern const char* const reopenPortLabel;
std::string usePortLabel(const std::string& spec);

// How a front end words what follows from a problem: in one line after
// semicolons (a page's status line), or in sentences of their own lines (a
// dialog). The words are the same.
enum class TextLayout { oneLine, sentences };

// problem, followed by what became of the port that worked before when the
// new one did not open.
std::string withOldPortFate(const std::string& problem, const PortSwitch& outcome, TextLayout layout);
// What went wrong in a use and save, empty when the port was saved.
std::string useAndSaveText(const PortUseAndSave& outcome, TextLayout layout);
