#include "Trace.h"

namespace {

constexpr unsigned idle = 0xFF;
constexpr int writesPerStroke = 6;
// A gap this long before a stroke is the pause of a return to performance mode.
constexpr long long pauseThresholdMicros = 250000;

bool isStrokeAt(const std::vector<PortWrite>& writes, std::size_t i)
{
    if (i + writesPerStroke > writes.size() || writes[i].value != idle)
        return false;
    for (std::size_t k = 2; k < writesPerStroke; ++k) {
        if (writes[i + k].value != idle)
            return false;
    }
    return true;
}

std::string hexByte(unsigned value)
{
    static const char digits[] = "0123456789abcdef";
    return {digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

} // namespace

std::string strokesOf(const std::vector<PortWrite>& writes)
{
    std::string result;
    auto add = [&result](const std::string& item) { result += (result.empty() ? "" : " ") + item; };
    std::size_t i = 0;
    while (i < writes.size()) {
        const long long previous = i > 0 ? writes[i - 1].micros : 0;
        if (writes[i].micros - previous >= pauseThresholdMicros)
            add("pause");
        if (isStrokeAt(writes, i)) {
            add(hexByte(writes[i + 1].value));
            i += writesPerStroke;
        } else {
            add("?" + hexByte(writes[i].value));
            ++i;
        }
    }
    return result;
}

std::string shortestIntervalFault(const std::vector<PortWrite>& writes, long long holdMicros, long long pauseMicros)
{
    for (std::size_t i = 0; i + writesPerStroke <= writes.size(); i += writesPerStroke) {
        const long long hold = writes[i + 2].micros - writes[i + 1].micros;
        const long long rest = writes[i + 5].micros - writes[i + 4].micros;
        if (hold < holdMicros || rest < holdMicros)
            return "stroke at " + std::to_string(writes[i].micros) + " us: hold " + std::to_string(hold)
                + " us, rest " + std::to_string(rest) + " us";
        const long long gap = writes[i].micros - (i > 0 ? writes[i - 1].micros : 0);
        if (gap >= pauseThresholdMicros && gap < pauseMicros)
            return "pause of " + std::to_string(gap) + " us before " + std::to_string(writes[i].micros);
    }
    return "";
}
