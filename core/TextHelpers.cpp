#include "TextHelpers.h"

#include <cctype>
#include <limits>

namespace {

int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

bool isStreamSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Formatted int extraction in the given base; 0 when nothing or too much is read.
std::int32_t readInteger(const std::string& text, int base)
{
    std::size_t pos = 0;
    while (pos < text.size() && isStreamSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (base == 16 && pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X'))
        pos += 2;

    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    bool anyDigit = false;
    for (; pos < text.size(); ++pos) {
        const int digit = digitValue(text[pos], base);
        if (digit < 0)
            break;
        anyDigit = true;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return 0;
    }
    if (!anyDigit)
        return 0;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

void toUpperCase(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string sentenceStart(std::string text)
{
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::int32_t hexToInt(const std::string& text)
{
    return readInteger(text, 16);
}

std::int32_t stringToInt(const std::string& text)
{
    return readInteger(text, 10);
}

std::string intToString(std::int32_t value)
{
    return std::to_string(value);
}
