#include "Json.h"

#include <cstdio>
#include <limits>

namespace {

constexpr int deepestNesting = 16;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, unsigned codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The length of the well-formed UTF-8 sequence at text[at], 0 for none
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned lowest = 0;
    unsigned codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, lowest = 0x80, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, lowest = 0x800, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, lowest = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint < lowest || codePoint > 0x10FFFF || surrogate ? 0 : length;
}

} // namespace

class JsonReader {
public:
    explicit JsonReader(std::string_view text)
        : text(text)
    {
    }

    std::optional<JsonValue> document(std::string& error)
    {
        JsonValue value;
        if (readValue(value, 0)) {
            skipBlanks();
            if (at == text.size())
                return value;
            problem = "text after the value";
        }
        error = problem + " at offset " + std::to_string(at);
        return std::nullopt;
    }

private:
    bool fail(const char* what)
    {
        if (problem.empty())
            problem = what;
        return false;
    }

    void skipBlanks()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }

    bool readWord(const char* word, JsonValue::Type type, JsonValue& value)
    {
        const std::string_view expected(word);
        if (text.substr(at, expected.size()) != expected)
            return fail("not a JSON value");
        at += expected.size();
        value.kind = type;
        value.scalar = word;
        return true;
    }

    bool readValue(JsonValue& value, int depth)
    {
        skipBlanks();
        if (at == text.size())
            return fail("the text ends where a value should be");
        switch (text[at]) {
        case '{': return readObject(value, depth + 1);
        case '[': return readArray(value, depth + 1);
        case '"': value.kind = JsonValue::Type::string; return readString(value.scalar);
        case 't': return readWord("true", JsonValue::Type::boolean, value);
        case 'f': return readWord("false", JsonValue::Type::boolean, value);
        case 'n': return readWord("null", JsonValue::Type::null, value);
        default: return readNumber(value);
        }
    }

    bool readObject(JsonValue& value, int depth)
    {
        value.kind = JsonValue::Type::object;
        return readItems('}', depth, [&] {
            skipBlanks();
            std::string name;
            if (at == text.size() || text[at] != '"')
                return fail("a member name should be here");
            if (!readString(name))
                return false;
            skipBlanks();
            if (at == text.size() || text[at] != ':')
                return fail("a colon should be here");
            ++at;
            JsonValue member;
            if (!readValue(member, depth))
                return false;
            return value.fields.emplace(std::move(name), std::move(member)).second || fail("a member name comes twice");
        });
    }

    bool readArray(JsonValue& value, int depth)
    {
        value.kind = JsonValue::Type::array;
        return readItems(']', depth, [&] {
            JsonValue item;
            if (!readValue(item, depth))
                return false;
            value.elements.push_back(std::move(item));
            return true;
        });
    }

    // The items of an object or an array, each read by readItem, from the
    // opening bracket to the closing one.
    template <class ReadItem>
    bool readItems(char closing, int depth, ReadItem readItem)
    {
        if (depth > deepestNesting)
            return fail("nested too deeply");
        ++at;
        skipBlanks();
        if (at < text.size() && text[at] == closing) {
            ++at;
            return true;
        }
        for (;;) {
            if (!readItem() || !endOfItem(closing))
                return false;
            if (text[at - 1] == closing)
                return true;
        }
    }

    // After a member or an item: a comma, or the closing bracket, taken.
    bool endOfItem(char closing)
    {
        skipBlanks();
        if (at < text.size() && (text[at] == ',' || text[at] == closing)) {
            ++at;
            return true;
        }
        return fail("a comma or a closing bracket should be here");
    }

    bool readHex4(unsigned& codeUnit)
    {
        if (at + 4 > text.size())
            return fail("a \\u escape needs four hex digits");
        codeUnit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(text[at++]);
            if (digit < 0)
                return fail("a \\u escape needs four hex digits");
            codeUnit = codeUnit * 16 + static_cast<unsigned>(digit);
        }
        return true;
    }

    bool readEscape(std::string& out)
    {
        if (at == text.size())
            return fail("the text ends inside a string");
        const char c = text[at++];
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return fail("an unknown escape");
        }
        unsigned first = 0;
        if (!readHex4(first))
            return false;
        if (first >= 0xDC00 && first <= 0xDFFF)
            return fail("a lone surrogate");
        if (first < 0xD800 || first > 0xDBFF) {
            appendUtf8(out, first);
            return true;
        }
        unsigned second = 0;
        if (text.substr(at, 2) != "\\u" || (at += 2, !readHex4(second)) || second < 0xDC00 || second > 0xDFFF)
            return fail("a lone surrogate");
        appendUtf8(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
        return true;
    }

    bool readString(std::string& out)
    {
        ++at;
        while (at < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            if (c == '"') {
                ++at;
                return true;
            }
            if (c < 0x20)
                return fail("a control character inside a string");
            if (c == '\\') {
                ++at;
                if (!readEscape(out))
                    return false;
            } else if (c < 0x80) {
                out += static_cast<char>(c);
                ++at;
            } else {
                const std::size_t length = utf8SequenceLength(text, at);
                if (length == 0)
                    return fail("not UTF-8");
                out.append(text.substr(at, length));
                at += length;
            }
        }
        return fail("the text ends inside a string");
    }

    bool readDigits()
    {
        const std::size_t first = at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        return at > first;
    }

    bool readNumber(JsonValue& value)
    {
        const std::size_t first = at;
        if (text[at] == '-')
            ++at;
        if (at < text.size() && text[at] == '0')
            ++at;
        else if (!readDigits())
            return fail("not a JSON value");
        if (at < text.size() && text[at] == '.' && (++at, !readDigits()))
            return fail("digits should follow the point");
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-'))
                ++at;
            if (!readDigits())
                return fail("digits should follow the exponent");
        }
        value.kind = JsonValue::Type::number;
        value.scalar = std::string(text.substr(first, at - first));
        return true;
    }

    std::string_view text;
    std::size_t at = 0;
    std::string problem;
};

std::optional<int> JsonValue::asInt() const
{
    if (kind != Type::number || scalar.find_first_of(".eE") != std::string::npos || scalar.size() > 11)
        return std::nullopt;
    const long long number = std::stoll(scalar);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

const JsonValue* JsonValue::member(const std::string& name) const
{
    const auto found = fields.find(name);
    return found == fields.end() ? nullptr : &found->second;
}

std::optional<JsonValue> parseJson(std::string_view text, std::string& error)
{
    return JsonReader(text).document(error);
}

void JsonWriter::beforeValue()
{
    if (needsComma)
        out += ',';
    needsComma = true;
}

void JsonWriter::open(char bracket)
{
    beforeValue();
    out += bracket;
    needsComma = false;
}

void JsonWriter::close(char bracket)
{
    out += bracket;
    needsComma = true;
}

JsonWriter& JsonWriter::beginObject()
{
    open('{');
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    close('}');
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    open('[');
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    close(']');
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    value(name);
    out += ':';
    needsComma = false;
    return *this;
}

// Bytes that are not UTF-8 (a port's details, say) become U+FFFD, so that the
// answer stays JSON whatever the text holds.
JsonWriter& JsonWriter::value(std::string_view text)
{
    beforeValue();
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(text, at);
            out += length ? text.substr(at, length) : std::string_view("\xEF\xBF\xBD");
            at += length ? length : 1;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
        ++at;
    }
    out += '"';
    return *this;
}

JsonWriter& JsonWriter::value(int number)
{
    beforeValue();
    out += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(bool truth)
{
    beforeValue();
    out += truth ? "true" : "false";
    return *this;
}
