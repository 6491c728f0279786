#pragma once

#include "PanelContext.h"

#include <FL/Fl_Menu_Item.H>

class Fl_Widget;

// The menu bar's items, one row per item in menu order, ended by an empty item.
// The menu bar works on its own copy.
extern const Fl_Menu_Item mainMenu[];

// The callbacks act on the context the calling widget holds as its user data
// (see PanelContext.h). The walks are posted to the device worker (see
// Walks.h), behind a walk under way; Exit is not, it ends the walk.
void about_cb(Fl_Widget* widget, void* data);
void reopen_cb(Fl_Widget* widget, void* data);
// Opens the port chooser beside the main window.
void choosePort_cb(Fl_Widget* widget, void* data);
void backup_cb(Fl_Widget* widget, void* data);
void restore_cb(Fl_Widget* widget, void* data);
void exit_cb(Fl_Widget* widget, void* data);
// The item's own user data points to the channel number, 1 to 16.
void channel_cb(Fl_Widget* widget, void* channel);
// The item's own user data points to the pedal number. Opens the calibration
// window, starting over.
void calibrate_cb(Fl_Widget* widget, void* pedal);
void dumpStart_cb(Fl_Widget* widget, void* data);
void dumpReturn_cb(Fl_Widget* widget, void* data);
void reset_cb(Fl_Widget* widget, void* data);
