#include "FuzzSupport.h"
#include "StreamReference.h"
#include "TextHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::int32_t expected = streamReading(text, std::dec);
    const std::int32_t read = stringToInt(text);
    require(read == expected,
            "stringToInt gives " + std::to_string(read) + ", a decimal stream " + std::to_string(expected), text);
    return 0;
}
