#pragma once

#include <cstdint>
#include <string>

// Upper-cases every byte with toupper in the default locale: only a to z change.
void toUpperCase(std::string& text);

// text as a sentence starts: its first byte upper-cased the same way.
std::string sentenceStart(std::string text);

// Reads a hexadecimal number the way a stream set to hex reads an int: optional
// leading white space, sign and "0x"/"0X" prefix, then as many hex digits as
// there are. Anything after the digits is ignored. No digits, or a value that
// does not fit 32 bits, gives 0.
std::int32_t hexToInt(const std::string& text);

// The decimal counterpart of hexToInt: "12abc" gives 12, "0x10" gives 0.
std::int32_t stringToInt(const std::string& text);

// Plain decimal text with a minus sign for negative values.
std::string intToString(std::int32_t value);
