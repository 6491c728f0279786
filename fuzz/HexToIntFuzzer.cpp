#include "FuzzSupport.h"
#include "StreamReference.h"
#include "TextHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::int32_t expected = streamReading(text, std::hex);
    const std::int32_t read = hexToInt(text);
    require(read == expected,
            "hexToInt gives " + std::to_string(read) + ", a hex stream " + std::to_string(expected), text);
    return 0;
}
