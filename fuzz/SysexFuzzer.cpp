// The .syx check and the recording's parser on any bytes: a file they take
// is its messages one after another, and both see the same messages in it.

#include "FuzzSupport.h"
#include "SysexParser.h"
#include "SyxFile.h"

namespace {

bool wellFormed(const MidiBytes& message)
{
    if (message.size() < 2 || message.front() != sysexStart || message.back() != sysexEnd)
        return false;
    for (std::size_t i = 1; i + 1 < message.size(); ++i)
        if (message[i] >= 0x80)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const MidiBytes bytes(data, data + size);
    const std::string input(bytes.begin(), bytes.end());

    SysexParser parser;
    for (const std::uint8_t byte : bytes)
        parser.feed(byte);
    std::size_t parsed = 0;
    for (const MidiBytes& message : parser.messages()) {
        require(wellFormed(message), "the parser keeps only complete messages", input);
        parsed += message.size();
    }
    require(parsed + parser.openBytes() == parser.sysexBytes(), "the parser counts what it kept", input);

    const SyxContent content = checkSyx(bytes);
    if (!content.problem.empty()) {
        require(content.messages.empty(), "a refused file gives no message", input);
        require(content.problem.compare(0, 5, "byte ") == 0 || (size == 0 && !content.problem.empty()),
                "a refusal names the byte: " + content.problem, input);
        return 0;
    }
    MidiBytes joined;
    for (const MidiBytes& message : content.messages) {
        require(wellFormed(message), "the check takes only complete messages", input);
        joined.insert(joined.end(), message.begin(), message.end());
    }
    require(joined == bytes, "the messages make up the file", input);
    require(parser.messages() == content.messages && !parser.broken() && !parser.inMessage(),
            "the parser sees the same messages in a good file", input);
    return 0;
}
