#include "Json.h"

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace {

constexpr int deepestNesting = 16;

// What breaks one of our rules beyond the grammar's, thrown from the
// parser's callback so that the reading stops there.
struct Refusal {
    std::string reason;
};

// The parser's text without its exception id: "parse error at line 1, column 4: ...".
std::string parseErrorText(const Json::parse_error& error)
{
    const std::string text = error.what();
    const std::size_t idEnd = text.find("] ");
    return idEnd == std::string::npos ? text : text.substr(idEnd + 2);
}

} // namespace

std::optional<Json> readRequestJson(std::string_view text, std::string& error)
{
    std::vector<std::set<std::string>> namesSeen; // one set per object open
    const Json::parser_callback_t check = [&namesSeen](int depth, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
            namesSeen.emplace_back();
            [[fallthrough]];
        case Json::parse_event_t::array_start:
            if (depth >= deepestNesting)
                throw Refusal{"nested deeper than " + std::to_string(deepestNesting) + " levels"};
            break;
        case Json::parse_event_t::key:
            if (!namesSeen.back().insert(parsed.get<std::string>()).second)
                throw Refusal{"the member name \"" + parsed.get<std::string>() + "\" comes twice"};
            break;
        case Json::parse_event_t::object_end: namesSeen.pop_back(); break;
        default: break;
        }
        return true;
    };
    try {
        return Json::parse(text, check);
    } catch (const Json::parse_error& problem) {
        error = parseErrorText(problem);
    } catch (const Refusal& refusal) {
        error = refusal.reason;
    }
    return std::nullopt;
}

std::optional<int> intOf(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            return static_cast<int>(number);
    }
    return std::nullopt;
}

const Json* memberOf(const Json& value, const char* name)
{
    if (!value.is_object())
        return nullptr;
    const auto found = value.find(name);
    return found == value.end() ? nullptr : &*found;
}

std::string jsonText(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}
