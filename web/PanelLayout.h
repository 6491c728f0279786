#pragma once

// Where the fifteen keys lie on the panel's picture, in picture pixels, and
// what their caps say. The keys sit in a grid of equal cells, row by row from
// the top, left to right, as on the unit.
struct PanelKey {
    const char* word;  // the word on the cap
    const char* label; // the small print above the cap first, as the picture shows it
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

constexpr PanelKey panelKeys[] = {
    {"SET", "+ / SET"},   {"MENU", "NEXT / MENU"}, {"ENTER", "ENTER"},
    {"BANK", "- / BANK"}, {"SEND", "PREV / SEND"}, {"0", "0"},
    {"1", "PC / 1"},      {"2", "CC / 2"},         {"3", "N-ON / 3"},
    {"4", "KP / 4"},      {"5", "CP / 5"},         {"6", "N-OFF / 6"},
    {"7", "PB / 7"},      {"8", "SYS / 8"},        {"9", "MODE / 9"},
};

struct PanelRect {
    int left;
    int top;
    int width;
    int height;
};

// Where a key's cap lies in its cell, below the key's second name.
constexpr PanelRect capInCell = {5, 15, 57, 21};

// The strip at the picture's foot where the port's mark or name stands.
constexpr PanelRect portStrip = {20, 386, 260, 24};
