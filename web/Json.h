#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The few JSON shapes of the panel's requests and answers. Requests are read
// strictly (RFC 8259, UTF-8, no duplicate keys, a bounded depth): whatever is
// unusual is refused rather than guessed at.
class JsonValue {
public:
    enum class Type { null, boolean, number, string, array, object };

    Type type() const { return kind; }
    bool isString() const { return kind == Type::string; }
    // For a string, the text; for a number, its digits as written.
    const std::string& text() const { return scalar; }
    bool isTrue() const { return kind == Type::boolean && scalar == "true"; }
    // A number written as a whole number within int's range.
    std::optional<int> asInt() const;
    const std::vector<JsonValue>& items() const { return elements; }
    // The member named, or nullptr; nullptr too when this is no object.
    const JsonValue* member(const std::string& name) const;
    const std::map<std::string, JsonValue>& members() const { return fields; }

private:
    friend class JsonReader;
    Type kind = Type::null;
    std::string scalar;
    std::vector<JsonValue> elements;
    std::map<std::string, JsonValue> fields;
};

// The value text holds, or nothing with error saying what is wrong.
std::optional<JsonValue> parseJson(std::string_view text, std::string& error);

// Builds JSON text; the caller gives a well-formed order of calls.
class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(int number);
    JsonWriter& value(bool truth);

    const std::string& text() const { return out; }

private:
    void beforeValue();
    void open(char bracket);
    void close(char bracket);

    std::string out;
    bool needsComma = false;
};
