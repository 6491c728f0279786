#pragma once

#include <string>
#include <vector>

// The key panel as every front end draws it over the picture of the
// programmer unit's face (PanelPicture.xpm), in picture pixels. The keys sit
// in a grid of equal cells, row by row from the top, left to right, as on the
// unit.
struct PanelRect {
    int left;
    int top;
    int width;
    int height;
};

struct PanelGrid {
    int left;
    int top;
    int columnWidth;
    int rowHeight;
    int columns;
    int rows;
};

constexpr PanelGrid panelGrid = {48, 102, 68, 40, 3, 5};

// Where a key's cap lies in its cell, below the key's second name.
constexpr PanelRect capInCell = {5, 15, 57, 21};

// The strip at the picture's foot, over its line of small print, where the
// port's mark or name stands.
constexpr PanelRect portStrip = {20, 386, 260, 24};

struct PanelKey {
    std::string word;    // the word on the cap
    std::string tooltip; // the small print above the cap first, as the picture shows it ("NEXT / MENU")
    int column;
    int row;

    PanelRect cell() const;
};

// The fifteen keys of the vocabulary, in the unit's order, row by row.
const std::vector<PanelKey>& panelKeys();
