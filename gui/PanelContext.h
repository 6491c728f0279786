#pragma once

class CalibrationWindow;
class Fl_Widget;
class PortChooser;
class PortDialog;
class SetupTransfers;
class Walks;

// The parts of keypanel that its menu, its main window's close box and its
// port dialog's buttons act on; the application owns each of them.
struct PanelContext {
    Walks& walks;
    SetupTransfers& transfers;
    PortChooser& chooser;
    CalibrationWindow& calibration;
    PortDialog& portDialog;
};

// The context of a callback: the user data of the widget that calls it, the
// menu bar for a menu item (whose own user data is the item's number) or
// the button or window itself.
PanelContext& contextOf(Fl_Widget* widget);
