#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// The panel's requests and answers, members in the order written.
using Json = nlohmann::ordered_json;

// A request's JSON, read strictly (RFC 8259, UTF-8, no duplicate keys, a
// bounded depth): whatever is unusual is refused rather than guessed at.
// Nothing, with error saying what is wrong, for a text that breaks a rule.
std::optional<Json> readRequestJson(std::string_view text, std::string& error);

// A number written as a whole number within int's range.
std::optional<int> intOf(const Json& value);

// The member named, or nullptr; nullptr too when value is no object.
const Json* memberOf(const Json& value, const char* name);

// An answer's text. Bytes that are not UTF-8 (a port's details, say) become
// U+FFFD, so that the answer stays JSON whatever the text holds.
std::string jsonText(const Json& value);
