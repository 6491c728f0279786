#pragma once

#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Window.H>

#include <string>

// A dialog's message: wrapped at its width, selectable to be copied, and as
// tall as its text needs. The window it lies in grows or shrinks with it, up
// to the screen's height; beyond that the text scrolls inside.
class WrappedMessage : public Fl_Multiline_Output {
public:
    // Never shorter than h.
    WrappedMessage(int x, int y, int w, int h);

    // Shows text whole, resizing the window the message lies in.
    void showText(const std::string& text);

private:
    int shortest;
};
