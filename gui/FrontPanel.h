#pragma once

#include "PortState.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Pixmap.H>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Height of the menu strip; the picture starts this far below the window's top.
constexpr int menuHeight = 30;

struct PanelContext;
class Walks;
struct WorkerState;

// The picture of the programmer unit's face, under the menu bar. A press and
// a release on the same key of the picture press that key on the PMC10. As
// the device worker's state shows, the key the device holds is drawn lit, and
// a port that cannot be used is marked; one that works is named at the foot,
// its start when the name is long, and whole in the foot's tooltip.
class FrontPanel : public Fl_Box {
public:
    struct Point {
        int x;
        int y;
    };

    // Builds the menu bar into the current group, beside the panel, its
    // items acting on context; clicks go to the context's walks. The context
    // must outlive the panel.
    explicit FrontPanel(PanelContext& context);

    // Shows the picture and takes its size.
    void loadPicture();

    // Never claims a click: clicks are only watched, so the window and the
    // menu bar see them as if the panel were not there. Pointer motion is
    // claimed, to show the tooltip of the key under the pointer.
    int handle(int event) override;
    void draw() override;

    // Positions are main-window coordinates, as Fl::event_x/event_y give them.
    void onPress(int x, int y);
    void onRelease(int x, int y);

    static Point toPictureCoords(int x, int y);
    // The key word at a picture point, or "" where there is no key.
    std::string keyAt(int x, int y) const;

    const std::map<int, std::string>& areas() const { return keyAreas; }

    // The key's words as its tooltip shows them ("NEXT / MENU"), or nullptr
    // where there is no key; picture coordinates.
    const char* tooltipAt(int x, int y) const;

    // Draws the cap of the key with this code lit; a code that is none of the
    // fifteen keys, e.g. 0, lights nothing.
    void lightKey(std::int32_t code);
    // The key word drawn lit, or "".
    std::string litKey() const;

    // The lasting mark of a port that cannot be used, or nullptr when it works;
    // after a click that reached nothing it says so, until the port changes.
    const char* portMark() const;
    // Called on the window's thread once a clicked key's walk is over.
    void showKeyOutcome(const std::string& word, bool reached);

    // Shows the held key and the port of the worker's state.
    void showState(const WorkerState& state);

private:
    void fillKeyAreas();
    void buildMenu(PanelContext& context);
    void damageCap(int area);
    void drawLitCap() const;
    void drawPortMark() const;
    void drawPortName() const;
    static bool isOnFoot(const Point& point);

    Walks& walks;
    std::map<int, std::string> keyAreas; // area id (10 * column + row) -> key word
    std::map<int, std::string> tooltips; // area id -> the key's words
    int litArea = noArea;
    static constexpr int noArea = -1;
    std::string pressedKey;              // key under the last press, "" for none
    std::unique_ptr<Fl_Pixmap> picture;
    std::string footTooltip;             // the port's whole name while the pointer is on the foot
    PortState port;                      // as last shown
    std::string unsentMark;              // "NO PORT: SET not sent", "" for none
    // A click's outcome may reach the window's thread after the panel has
    // gone (closed during the walk): it is shown only while this lives.
    const std::shared_ptr<bool> lifetime = std::make_shared<bool>(true);
};
