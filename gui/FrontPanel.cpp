#include "FrontPanel.h"

#include "FittedText.h"
#include "LineInterpreter.h"
#include "MainMenu.h"
#include "PanelLayout.h"
#include "PanelPicture.xpm"
#include "Pmc10.h"
#include "Vocabulary.h"
#include "Walks.h"
#include "WindowThread.h"
#include "WorkerState.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>

#include <iostream>

namespace {

constexpr int capFontSize = 12;
const Fl_Color litCapColour = fl_rgb_color(255, 176, 32);

// A port that cannot be used is marked in red in the port strip.
constexpr int markFontSize = 14;
// While the port works its name stands there instead, in the colours of the
// picture's own small print.
const Fl_Color footColour = fl_rgb_color(0x26, 0x28, 0x2d);
const Fl_Color portNameColour = fl_rgb_color(0xa0, 0xa5, 0xad);
constexpr int portNameFontSize = 12;
constexpr int portNamePadding = 6;

// Wider than the window, which clips it: the menu bar needs no resizing.
constexpr int menuBarWidth = 640;

int areaId(int column, int row)
{
    return 10 * column + row;
}

// The divisions truncate toward zero, so the first column and row also take
// the margin left of and above the grid.
int areaAt(int x, int y)
{
    return areaId((x - panelGrid.left) / panelGrid.columnWidth, (y - panelGrid.top) / panelGrid.rowHeight);
}

int cellLeft(int area)
{
    return panelGrid.left + area / 10 * panelGrid.columnWidth;
}

int cellTop(int area)
{
    return panelGrid.top + area % 10 * panelGrid.rowHeight;
}

} // namespace

FrontPanel::FrontPanel(PanelContext& context)
    : Fl_Box(0, 0, 1, 1)
    , walks(context.walks)
{
    fillKeyAreas();
    buildMenu(context);
}

void FrontPanel::fillKeyAreas()
{
    for (const PanelKey& key : panelKeys()) {
        const int area = areaId(key.column, key.row);
        keyAreas[area] = key.word;
        tooltips[area] = key.tooltip;
    }
}

// The items' callbacks find the context in the menu bar's user data.
void FrontPanel::buildMenu(PanelContext& context)
{
    auto* menuBar = new Fl_Menu_Bar(0, 0, menuBarWidth, menuHeight);
    menuBar->copy(mainMenu);
    menuBar->user_data(&context);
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
    // The toolkit leaves an area's tooltip up when the pointer leaves the window.
    if (event == FL_LEAVE)
        Fl_Tooltip::enter_area(this, 0, 0, 0, 0, nullptr);
    if (event != FL_ENTER && event != FL_MOVE)
        return 0;
    const Point point = toPictureCoords(Fl::event_x(), Fl::event_y());
    if (isOnFoot(point)) {
        // The foot may show the name shortened.
        footTooltip = portMark() ? std::string() : port.name;
        Fl_Tooltip::enter_area(this, portStrip.left, portStrip.top, portStrip.width, portStrip.height,
                               footTooltip.empty() ? nullptr : footTooltip.c_str());
        return 1;
    }
    const int area = areaAt(point.x, point.y);
    Fl_Tooltip::enter_area(this, cellLeft(area), cellTop(area), panelGrid.columnWidth, panelGrid.rowHeight, tooltipAt(point.x, point.y));
    return 1;
}

void FrontPanel::draw()
{
    Fl_Box::draw();
    drawLitCap();
    drawPortMark();
}

void FrontPanel::drawLitCap() const
{
    if (litArea == noArea)
        return;
    const int capX = x() + cellLeft(litArea) + capInCell.left;
    const int capY = y() + cellTop(litArea) + capInCell.top;
    fl_draw_box(FL_ROUNDED_BOX, capX, capY, capInCell.width, capInCell.height, litCapColour);
    fl_color(FL_BLACK);
    fl_font(FL_HELVETICA_BOLD, capFontSize);
    fl_draw(keyAreas.at(litArea).c_str(), capX, capY, capInCell.width, capInCell.height, FL_ALIGN_CENTER);
}

void FrontPanel::drawPortMark() const
{
    const char* mark = portMark();
    if (!mark) {
        drawPortName();
        return;
    }
    fl_draw_box(FL_ROUNDED_BOX, x() + portStrip.left, y() + portStrip.top, portStrip.width, portStrip.height, FL_RED);
    fl_color(FL_WHITE);
    fl_font(FL_HELVETICA_BOLD, markFontSize);
    fl_draw(mark, x() + portStrip.left, y() + portStrip.top, portStrip.width, portStrip.height, FL_ALIGN_CENTER);
}

void FrontPanel::drawPortName() const
{
    const std::string& name = port.name;
    if (name.empty())
        return;
    fl_draw_box(FL_FLAT_BOX, x() + portStrip.left, y() + portStrip.top, portStrip.width, portStrip.height, footColour);
    fl_color(portNameColour);
    fl_font(FL_HELVETICA, portNameFontSize);
    const std::string shown = fittedText(name, portStrip.width - 2 * portNamePadding,
                                         [](const std::string& text) { return fl_width(text.c_str()); });
    fl_draw(shown.c_str(), x() + portStrip.left, y() + portStrip.top, portStrip.width, portStrip.height, FL_ALIGN_CENTER | FL_ALIGN_CLIP);
}

bool FrontPanel::isOnFoot(const Point& point)
{
    return point.x >= portStrip.left && point.x < portStrip.left + portStrip.width && point.y >= portStrip.top
        && point.y < portStrip.top + portStrip.height;
}

const char* FrontPanel::portMark() const
{
    if (!port.isDown())
        return nullptr;
    return unsentMark.empty() ? port.markText() : unsentMark.c_str();
}

void FrontPanel::showKeyOutcome(const std::string& word, bool reached)
{
    const bool unsent = !reached && port.isDown();
    const std::string mark = unsent ? std::string(port.markText()) + ": " + word + " not sent" : std::string();
    if (mark == unsentMark)
        return;
    unsentMark = mark;
    redraw();
}

void FrontPanel::showState(const WorkerState& state)
{
    lightKey(state.heldKeyCode);
    const PortState& shown = state.port;
    if (shown.mark == port.mark && shown.name == port.name)
        return;
    port = shown;
    unsentMark.clear();
    redraw();
}

void FrontPanel::lightKey(std::int32_t code)
{
    int area = noArea;
    for (const auto& [id, word] : keyAreas) {
        if (vocabulary::keyCode(word) == code)
            area = id;
    }
    if (area == litArea)
        return;
    damageCap(litArea);
    litArea = area;
    damageCap(litArea);
}

// Only the cap is drawn again: a walk lights dozens of keys a second.
void FrontPanel::damageCap(int area)
{
    if (area != noArea)
        damage(FL_DAMAGE_ALL, x() + cellLeft(area) + capInCell.left, y() + cellTop(area) + capInCell.top, capInCell.width,
           capInCell.height);
}

std::string FrontPanel::litKey() const
{
    return litArea == noArea ? std::string() : keyAreas.at(litArea);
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
        const std::weak_ptr<bool> panelLives = lifetime;
        walks.post(word, [this, word, panelLives](Pmc10& device) {
            std::cout << word << std::endl;
            walkLine(device, interpretLine({word}));
            const bool reached = !portStateOf(device).isDown();
            onWindowThread([this, word, reached, panelLives] {
                if (panelLives.lock())
                    showKeyOutcome(word, reached);
            });
        });
    }
    pressedKey.clear();
}

FrontPanel::Point FrontPanel::toPictureCoords(int x, int y)
{
    return {x, y - menuHeight};
}

std::string FrontPanel::keyAt(int x, int y) const
{
    const auto area = keyAreas.find(areaAt(x, y));
    return area == keyAreas.end() ? std::string() : area->second;
}

const char* FrontPanel::tooltipAt(int x, int y) const
{
    const auto tooltip = tooltips.find(areaAt(x, y));
    return tooltip == tooltips.end() ? nullptr : tooltip->second.c_str();
}
