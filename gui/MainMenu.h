#pragma once

#include <FL/Fl_Menu_Item.H>

class Fl_Widget;

// The menu bar's items, one row per item in menu order, ended by an empty item.
// The menu bar works on its own copy.
extern const Fl_Menu_Item mainMenu[];

// The walks are posted to the device worker (see Walks.h), behind a walk
// under way; Exit is not, it ends the walk.
void about_cb(Fl_Widget* widget, void* data);
void reopen_cb(Fl_Widget* widget, void* data);
void exit_cb(Fl_Widget* widget, void* data);
// The user data points to the channel number, 1 to 16.
void channel_cb(Fl_Widget* widget, void* channel);
void dumpStart_cb(Fl_Widget* widget, void* data);
void dumpReturn_cb(Fl_Widget* widget, void* data);
void reset_cb(Fl_Widget* widget, void* data);
