#include "MainMenu.h"

#include "AboutText.h"
#include "CalibrationWindow.h"
#include "PortChooser.h"
#include "Procedure.h"
#include "SetupChangeQuestion.h"
#include "SetupTransfers.h"
#include "Walks.h"

#include <FL/Enumerations.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_ask.H>

#include <cstdlib>

namespace {

// The numbers the channel and pedal items hand to their callbacks.
constexpr int channels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int pedals[] = {1, 2};

// FLTK takes the user data as a plain pointer; the callbacks only read through it.
constexpr void* number(const int& value)
{
    return const_cast<int*>(&value);
}

// Label type, font, size and colour stay 0: the toolkit's defaults.
constexpr Fl_Menu_Item item(const char* label, int shortcut, Fl_Callback* callback, void* data, int flags)
{
    return {label, shortcut, callback, data, flags, 0, 0, 0, 0};
}

// An item without a label closes a menu level.
constexpr Fl_Menu_Item endOfLevel = item(nullptr, 0, nullptr, nullptr, 0);

// A click on the item alone would erase the setup: the user is asked first,
// and again once a backup asked for has ended.
void askAndReset(PanelContext& context)
{
    const Procedure reset{Procedure::factoryReset, 0, {}};
    switch (askSetupChange(*setupChangeOf(reset))) {
    case SetupChangeAnswer::carryOut: context.walks.post(reset); return;
    case SetupChangeAnswer::backUpFirst: context.transfers.backUp([&context] { askAndReset(context); }); return;
    case SetupChangeAnswer::cancel: return;
    }
}

} // namespace

PanelContext& contextOf(Fl_Widget* widget)
{
    return *static_cast<PanelContext*>(widget->user_data());
}

// "Channel  1" to "Channel  9" have two blanks so that the numbers line up.
// The pedal items share their keys with channels 1 and 2; the channels come
// first, so those keys set the channel.
constexpr Fl_Menu_Item mainMenu[] = {
    //   label                                  shortcut                  callback       user data             flags
    item("&File",                               0,                        nullptr,       nullptr,              FL_SUBMENU),
    item("&About",                              0,                        about_cb,      nullptr,              0),
    item("&Reopen port",                        0,                        reopen_cb,     nullptr,              0),
    item("&Choose Port…",                       0,                        choosePort_cb, nullptr,              0),
    item("&Back Up PMC10 Setup…",               0,                        backup_cb,     nullptr,              0),
    item("Re&store PMC10 Setup…",               0,                        restore_cb,    nullptr,              0),
    item("E&xit",                               FL_CTRL + 'q',            exit_cb,       nullptr,              0),
    endOfLevel,
    item("&Compound Commands",                  0,                        nullptr,       nullptr,              FL_SUBMENU),
    item("&Set PMC10 Device Channel",           FL_CTRL + 'u',            nullptr,       nullptr,              FL_SUBMENU),
    item("Channel  1",                          '1',                      channel_cb,    number(channels[0]),  0),
    item("Channel  2",                          '2',                      channel_cb,    number(channels[1]),  0),
    item("Channel  3",                          '3',                      channel_cb,    number(channels[2]),  0),
    item("Channel  4",                          '4',                      channel_cb,    number(channels[3]),  0),
    item("Channel  5",                          '5',                      channel_cb,    number(channels[4]),  0),
    item("Channel  6",                          '6',                      channel_cb,    number(channels[5]),  0),
    item("Channel  7",                          '7',                      channel_cb,    number(channels[6]),  0),
    item("Channel  8",                          '8',                      channel_cb,    number(channels[7]),  0),
    item("Channel  9",                          '9',                      channel_cb,    number(channels[8]),  0),
    item("Channel 10",                          'a',                      channel_cb,    number(channels[9]),  0),
    item("Channel 11",                          'b',                      channel_cb,    number(channels[10]), 0),
    item("Channel 12",                          'c',                      channel_cb,    number(channels[11]), 0),
    item("Channel 13",                          'd',                      channel_cb,    number(channels[12]), 0),
    item("Channel 14",                          'e',                      channel_cb,    number(channels[13]), 0),
    item("Channel 15",                          'f',                      channel_cb,    number(channels[14]), 0),
    item("Channel 16",                          'g',                      channel_cb,    number(channels[15]), 0),
    endOfLevel,
    item("&Calibrate Pedal",                    0,                        nullptr,       nullptr,              FL_SUBMENU | FL_MENU_DIVIDER),
    item("1",                                   '1',                      calibrate_cb,  number(pedals[0]),    0),
    item("2",                                   '2',                      calibrate_cb,  number(pedals[1]),    0),
    endOfLevel,
    item("Initiate Midi Data D&ump from PMC10", 0,                        nullptr,       nullptr,              FL_SUBMENU),
    item("Start Midi Data D&ump",               FL_CTRL + FL_SHIFT + 'u', dumpStart_cb,  nullptr,              0),
    item("Return from Midi Data D&ump",         FL_CTRL + FL_SHIFT + 'r', dumpReturn_cb, nullptr,              0),
    endOfLevel,
    item("Reset PMC10 (please backup BEFORE!)", 0,                        reset_cb,      nullptr,              0),
    endOfLevel,
    endOfLevel,
};

// The box runs an event loop of its own, which serves the worker's state too.
void about_cb(Fl_Widget*, void*)
{
    fl_message("%s", aboutText);
}

// The port is reopened when the walk under way is over.
void reopen_cb(Fl_Widget* widget, void*)
{
    contextOf(widget).walks.reopenPort();
}

void choosePort_cb(Fl_Widget* widget, void*)
{
    contextOf(widget).chooser.open();
}

void backup_cb(Fl_Widget* widget, void*)
{
    contextOf(widget).transfers.backUp({});
}

void restore_cb(Fl_Widget* widget, void*)
{
    contextOf(widget).transfers.restore();
}

// During a walk the walk ends first, at a stroke boundary.
void exit_cb(Fl_Widget* widget, void*)
{
    if (!contextOf(widget).walks.endAndClose())
        std::exit(0);
}

void channel_cb(Fl_Widget* widget, void* channel)
{
    contextOf(widget).walks.post(Procedure{Procedure::channel, *static_cast<const int*>(channel), {}});
}

void calibrate_cb(Fl_Widget* widget, void* pedal)
{
    contextOf(widget).calibration.open(*static_cast<const int*>(pedal));
}

void dumpStart_cb(Fl_Widget* widget, void*)
{
    contextOf(widget).walks.post(Procedure{Procedure::dumpStart, 0, {}});
}

void dumpReturn_cb(Fl_Widget* widget, void*)
{
    contextOf(widget).walks.post(Procedure{Procedure::dumpReturn, 0, {}});
}

void reset_cb(Fl_Widget* widget, void*)
{
    askAndReset(contextOf(widget));
}
