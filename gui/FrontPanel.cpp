#include "FrontPanel.h"

#include "MainMenu.h"
#include "PanelPicture.xpm"
#include "Pmc10.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>

#include <iostream>

namespace {

// The key grid in picture coordinates: the caps are drawn inside these cells.
constexpr int gridLeft = 48;
constexpr int gridTop = 102;
constexpr int columnWidth = 68;
constexpr int rowHeight = 40;
constexpr int gridColumns = 3;
constexpr int gridRows = 5;

// Wider than the window, which clips it: the menu bar needs no resizing.
constexpr int menuBarWidth = 640;

int areaId(int column, int row)
{
    return 10 * column + row;
}

void reportPortStatus(const Pmc10& device)
{
    if (device.isPortReady()) {
        std::cout << "WinIo initialization ok." << std::endl;
        return;
    }
    std::cout << "Error during initialization of WinIo." << std::endl;
    std::cerr << "keypanel: " << device.portFailureReason() << std::endl;
}

} // namespace

// Row by row from the top, left to right, as on the unit.
const char* const FrontPanel::keyNames[] = {
    "SET",  "MENU", "ENTER",
    "BANK", "SEND", "0",
    "1",    "2",    "3",
    "4",    "5",    "6",
    "7",    "8",    "9",
};

FrontPanel::FrontPanel()
    : Fl_Box(0, 0, 1, 1)
{
    reportPortStatus(*Pmc10::instance());
    fillKeyAreas();
    buildMenu();
}

void FrontPanel::fillKeyAreas()
{
    for (int row = 0; row < gridRows; ++row)
        for (int column = 0; column < gridColumns; ++column)
            keyAreas[areaId(column, row)] = keyNames[gridColumns * row + column];
}

void FrontPanel::buildMenu()
{
    auto* menuBar = new Fl_Menu_Bar(0, 0, menuBarWidth, menuHeight);
    menuBar->copy(mainMenu);
}

void FrontPanel::loadPicture()
{
    picture = std::make_unique<Fl_Pixmap>(panelPicture);
    image(picture.get());
    size(picture->w(), picture->h());
}

int FrontPanel::handle(int event)
{
    if (event == FL_PUSH)
        onPress(Fl::event_x(), Fl::event_y());
    else if (event == FL_RELEASE)
        onRelease(Fl::event_x(), Fl::event_y());
    return 0;
}

void FrontPanel::onPress(int x, int y)
{
    const Point point = toPictureCoords(x, y);
    pressedKey = keyAt(point.x, point.y);
}

void FrontPanel::onRelease(int x, int y)
{
    const Point point = toPictureCoords(x, y);
    const std::string word = keyAt(point.x, point.y);
    if (!pressedKey.empty() && word == pressedKey) {
        std::cout << word << std::endl;
        Pmc10::instance()->sendCommand(word, false);
    }
    pressedKey.clear();
}

FrontPanel::Point FrontPanel::toPictureCoords(int x, int y)
{
    return {x, y - menuHeight};
}

// The divisions truncate toward zero, so the first column and row also take
// the margin left of and above the grid.
std::string FrontPanel::keyAt(int x, int y) const
{
    const int column = (x - gridLeft) / columnWidth;
    const int row = (y - gridTop) / rowHeight;
    const auto area = keyAreas.find(areaId(column, row));
    return area == keyAreas.end() ? std::string() : area->second;
}
