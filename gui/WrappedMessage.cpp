#include "WrappedMessage.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace {

// Room the window manager's frame and the desktop's panels may take.
constexpr int screenReserve = 80;
// The text's inset in the field, each side.
constexpr int textInset = 3;

} // namespace

WrappedMessage::WrappedMessage(int x, int y, int w, int h)
    : Fl_Multiline_Output(x, y, w, h)
    , shortest(h)
{
    wrap(1);
    box(FL_FLAT_BOX);
    color(FL_BACKGROUND_COLOR);
}

void WrappedMessage::showText(const std::string& text)
{
    value(text.c_str());
    Fl_Window* dialog = window();
    if (!dialog)
        return;
    fl_font(textfont(), textsize());
    int width = w() - 2 * (Fl::box_dx(box()) + textInset);
    int height = 0;
    fl_measure(text.c_str(), width, height, 0);
    // A line to spare: the field's own wrapping may break a line earlier.
    const int wanted = std::max(shortest, height + fl_height() + Fl::box_dh(box()));
    const int rest = dialog->h() - h();
    const int tallestWindow = std::max(rest + shortest, Fl::h() - screenReserve);
    dialog->resizable(this);
    dialog->size(dialog->w(), std::min(rest + wanted, tallestWindow));
}
