#include "FuzzSupport.h"


#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

namespace {

class DiscardingBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

DiscardingBuffer discarded;
std::istringstream noInput;

} // namespace

std::vector<std::string> linesOf(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines;
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (std::getline(text, line))
        lines.push_back(line);
    return lines;
}

void silenceStandardStreams()
{
    std::cout.rdbuf(&discarded);
    std::cerr.rdbuf(&discarded);
    std::cin.rdbuf(noInput.rdbuf());
}

void isolateSettings()
{
    static std::string folder = "/tmp/keysend-fuzz-XXXXXX";
    if (!mkdtemp(folder.data()))
        std::abort();
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("KEYSEND_TEST_SYSTEM_CONF", (folder + "/system.conf").c_str(), 1);
}

void rewindStandardInput()
{
    std::cin.clear();
}


void require(bool ok, const std::string& what, const std::string& input)
{
    if (ok)
        return;
    std::fprintf(stderr, "FINDING: %s\n  input (%zu bytes): ", what.c_str(), input.size());
    for (unsigned char c : input)
        std::fprintf(stderr, c >= 0x20 && c < 0x7F && c != '\\' ? "%c" : "\\x%02x", c);
    std::fprintf(stderr, "\n");
    std::abort();
}
