#include "FuzzSupport.h"
#include "GpioSpec.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    GpioSpec spec;
    const std::string problem = parseGpioSpec(text, spec);
    if (!problem.empty()) {
        require(problem.find("gpio:CHIP:L0,L1,L2,L3") != std::string::npos, "a refusal shows the form: " + problem, text);
        return 0;
    }
    require("gpio:" + spec.chip + ":" + spec.lineList() == text, "the parts make up the SPEC again", text);
    require(!spec.chip.empty(), "a chip is named", text);
    for (const std::string& line : spec.lines) {
        require(!line.empty() && line.find(',') == std::string::npos && line.find(':') == std::string::npos,
                "each line is one non-empty item: " + line, text);
        require(std::count(spec.lines.begin(), spec.lines.end(), line) == 1, "each line once: " + line, text);
        require(!isLineOffset(line) || line.size() <= 5, "an offset fits the chip's numbering: " + line, text);
    }
    return 0;
}
