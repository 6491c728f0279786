#pragma once

#include <string>

// The picture of the programmer unit's face, the one keypanel shows, as a
// BMP file for the page: made once from the same XPM data.
struct PagePicture {
    int width;
    int height;
    std::string bmp;
};

const PagePicture& pagePicture();

// An XPM image of at most 256 colours, all given as #RRGGBB, as an 8-bit BMP
// file; empty when the data is not of that form.
std::string bmpFromXpm(const char* const* xpm, int& width, int& height);
