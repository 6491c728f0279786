#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Pixmap.H>

#include <map>
#include <memory>
#include <string>

// Height of the menu strip; the picture starts this far below the window's top.
constexpr int menuHeight = 30;

// The picture of the programmer unit's face, under the menu bar. A press and
// a release on the same key of the picture press that key on the PMC10.
class FrontPanel : public Fl_Box {
public:
    struct Point {
        int x;
        int y;
    };

    // Opens the device, prints the port status line and builds the menu bar
    // into the current group, beside the panel.
    FrontPanel();

    // Shows the picture and takes its size.
    void loadPicture();

    // Never claims an event: clicks are only watched, so the window and the
    // menu bar see them as if the panel were not there.
    int handle(int event) override;

    // Positions are main-window coordinates, as Fl::event_x/event_y give them.
    void onPress(int x, int y);
    void onRelease(int x, int y);

    static Point toPictureCoords(int x, int y);
    // The key word at a picture point, or "" where there is no key.
    std::string keyAt(int x, int y) const;

    const std::map<int, std::string>& areas() const { return keyAreas; }

private:
    static const char* const keyNames[];

    void fillKeyAreas();
    void buildMenu();

    std::map<int, std::string> keyAreas; // area id (10 * column + row) -> key word
    std::string pressedKey;              // key under the last press, "" for none
    std::unique_ptr<Fl_Pixmap> picture;
};
