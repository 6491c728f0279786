#include "FittedText.h"

namespace {

const std::string ellipsis = "\xE2\x80\xA6";

bool continuesCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string fittedText(const std::string& text, double width, const std::function<double(const std::string&)>& widthOf)
{
    if (widthOf(text) <= width)
        return text;
    std::size_t kept = text.size();
    while (kept > 0) {
        do
            --kept;
        while (kept > 0 && continuesCharacter(text[kept]));
        const std::string shortened = text.substr(0, kept) + ellipsis;
        if (widthOf(shortened) <= width)
            return shortened;
    }
    return ellipsis;
}
