#include "FuzzSupport.h"
#include "TextHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string upper = text;
    toUpperCase(upper);
    require(upper.size() == text.size(), "toUpperCase changes the length", text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char expected = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        require(upper[i] == expected, "toUpperCase changes byte " + std::to_string(i) + " wrongly", text);
    }
    return 0;
}
