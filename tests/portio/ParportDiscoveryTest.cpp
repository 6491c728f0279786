/*
 * Checks which /dev/parportN findParportDevice picks for the port at 0x378. Each case maps parport
 * names to the text of their base-addr files, and the test puts these into a RecordingSystemCalls,
 * so the machine's own ports play no part. The files give the address in decimal: 888 is 0x378,
 * 632 is 0x278.
 */
#include "ParportDiscovery.h"
#include "RecordingSystemCalls.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace {

struct DiscoveryCase {
    const char* name;
    std::map<std::string, std::string> baseAddressFiles; // parport name -> contents
    const char* expectedDevice;
};

void PrintTo(const DiscoveryCase& discoveryCase, std::ostream* out)
{
    *out << discoveryCase.name;
}

class ParportDiscoveryTest : public testing::TestWithParam<DiscoveryCase> {
};

TEST_P(ParportDiscoveryTest, FindsTheDeviceOfPort0x378)
{
    RecordingSystemCalls system;
    for (const auto& [port, contents] : GetParam().baseAddressFiles)
        system.files["/proc/sys/dev/parport/" + port + "/base-addr"] = contents;

    EXPECT_EQ(findParportDevice(system, 0x378), GetParam().expectedDevice);
}

// With no file that says 888, /dev/parport0 is expected, even when parport0 is listed at another
// address. "0x378" counts as garbage because the number must be decimal.
const DiscoveryCase kDiscoveryCases[] = {
    {"SecondPortAt0x378", {{"parport0", "632\t-1\n"}, {"parport1", "888\t1912\n"}}, "/dev/parport1"},
    {"FirstPortAt0x378", {{"parport0", "888\t1912\n"}, {"parport1", "632\t-1\n"}}, "/dev/parport0"},
    {"GapInNumbering", {{"parport3", "888\t1912\n"}}, "/dev/parport3"},
    {"NumberWithoutEcpBase", {{"parport2", "888"}}, "/dev/parport2"},
    {"NoPortListed", {}, "/dev/parport0"},
    {"NoPortAt0x378", {{"parport0", "632\t-1\n"}, {"parport1", "956\t-1\n"}}, "/dev/parport0"},
    {"GarbageSkipped", {{"parport0", "garbage\n"}, {"parport1", ""}, {"parport2", "888\t1912\n"}}, "/dev/parport2"},
    {"OnlyGarbage", {{"parport1", "0x378\n"}}, "/dev/parport0"},
};

INSTANTIATE_TEST_SUITE_P(ProcFiles, ParportDiscoveryTest, testing::ValuesIn(kDiscoveryCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
