#include "PagePicture.h"

#include "PanelPicture.xpm"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string_view>

namespace {

constexpr int bmpHeaderSize = 14 + 40;
constexpr int paletteEntries = 256;
constexpr int pixelsPerMetre = 2835; // 72 dots an inch

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct XpmHeader {
    int width = 0;
    int height = 0;
    int colours = 0;
    int charsPerPixel = 0;
};

bool readHeader(const char* line, XpmHeader& header)
{
    return std::sscanf(line, "%d %d %d %d", &header.width, &header.height, &header.colours, &header.charsPerPixel)
        == 4
        && header.width > 0 && header.height > 0 && header.colours > 0 && header.colours <= paletteEntries
        && header.charsPerPixel > 0;
}

} // namespace

std::string bmpFromXpm(const char* const* xpm, int& width, int& height)
{
    XpmHeader header;
    if (!readHeader(xpm[0], header))
        return {};
    std::map<std::string_view, int> indexOf;
    std::string palette;
    for (int i = 0; i < header.colours; ++i) {
        const std::string_view line(xpm[1 + i]);
        unsigned rgb = 0;
        const std::string_view rest = line.substr(std::min(line.size(), std::size_t(header.charsPerPixel)));
        if (line.size() < std::size_t(header.charsPerPixel) || std::sscanf(std::string(rest).c_str(), " c #%6x", &rgb) != 1)
            return {};
        indexOf[line.substr(0, header.charsPerPixel)] = i;
        appendLittleEndian(palette, rgb & 0xFFFFFF, 4); // blue, green, red, unused
    }
    palette.resize(4 * paletteEntries, '\0');

    const int rowBytes = (header.width + 3) / 4 * 4;
    const std::uint32_t pixelBytes = std::uint32_t(rowBytes) * std::uint32_t(header.height);
    const std::uint32_t offset = bmpHeaderSize + std::uint32_t(palette.size());
    std::string bmp = "BM";
    appendLittleEndian(bmp, offset + pixelBytes, 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, offset, 4);
    appendLittleEndian(bmp, 40, 4);
    appendLittleEndian(bmp, std::uint32_t(header.width), 4);
    appendLittleEndian(bmp, std::uint32_t(header.height), 4);
    appendLittleEndian(bmp, 1, 2);
    appendLittleEndian(bmp, 8, 2);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, pixelBytes, 4);
    appendLittleEndian(bmp, pixelsPerMetre, 4);
    appendLittleEndian(bmp, pixelsPerMetre, 4);
    appendLittleEndian(bmp, paletteEntries, 4);
    appendLittleEndian(bmp, 0, 4);
    bmp += palette;

    // BMP rows run from the bottom up.
    for (int row = header.height - 1; row >= 0; --row) {
        const std::string_view pixels(xpm[1 + header.colours + row]);
        if (pixels.size() != std::size_t(header.width) * std::size_t(header.charsPerPixel))
            return {};
        for (int column = 0; column < header.width; ++column) {
            const auto colour = indexOf.find(pixels.substr(std::size_t(column) * header.charsPerPixel,
                                                           std::size_t(header.charsPerPixel)));
            if (colour == indexOf.end())
                return {};
            bmp += static_cast<char>(colour->second);
        }
        bmp.append(std::size_t(rowBytes - header.width), '\0');
    }
    width = header.width;
    height = header.height;
    return bmp;
}

const PagePicture& pagePicture()
{
    static const PagePicture picture = [] {
        PagePicture made{};
        made.bmp = bmpFromXpm(::panelPicture, made.width, made.height);
        return made;
    }();
    return picture;
}
