#include "PanelApp.h"

#include "FrontPanel.h"

#include <FL/Fl.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/Fl_Window.H>

PanelApp::PanelApp()
{
    fl_register_images();
}

int PanelApp::run()
{
    Fl_Window window(1, 1, "Fennowick");
    FrontPanel panel;
    panel.loadPicture();
    // The window fits the picture plus the menu strip above it.
    window.size(panel.w(), panel.h() + menuHeight);
    panel.position(0, menuHeight);
    window.end();
    // Lets desktops match the window to keypanel.desktop and its icon.
    window.xclass("keypanel");
    window.show();
    return Fl::run();
}
