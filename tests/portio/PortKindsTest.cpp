/*
 * Tests the check of port names, the ppdev port and the direct I/O port against
 * RecordingSystemCalls instead of real hardware. A test queues an errno under the exact text of a
 * call, drives the port, and then compares the messages and the whole list of calls. The order and
 * number of system calls are therefore part of what is tested, and an extra call fails a test just
 * as a missing one does.
 */
#include "DirectIoPort.h"
#include "PortKinds.h"
#include "PpdevPort.h"
#include "RecordingSystemCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

struct SpecCase {
    const char* spec;
    const char* problem; // "" when the port is well formed
};

void PrintTo(const SpecCase& specCase, std::ostream* out)
{
    *out << '"' << specCase.spec << '"';
}

class PortSpecTest : public testing::TestWithParam<SpecCase> {};

TEST_P(PortSpecTest, ChecksTheFormWithoutTouchingAnything)
{
    // checkPortSpec takes no SystemCalls, so the fake is put in place for the whole process. It is
    // a local object and must be taken out again before the test returns. EXPECT_EQ goes on after
    // a mismatch, where ASSERT_EQ would return and skip that step.
    RecordingSystemCalls system;
    replaceSystemCalls(&system);
    EXPECT_EQ(checkPortSpec(GetParam().spec), GetParam().problem);
    replaceSystemCalls(nullptr);
    EXPECT_EQ(system.calls, Calls{});
}

// An empty name is well formed. After "io:" come one to four hex digits with an optional 0x or 0X,
// so "278" passes and "0x10000", with five digits, does not. After /dev/parport only a number may
// follow, which rules out longer paths that merely begin like a device.
const SpecCase kSpecCases[] = {
    {"", ""},
    {"/dev/parport0", ""},
    {"/dev/parport12", ""},
    {"io:0x378", ""},
    {"io:0X3BC", ""},
    {"io:278", ""},
    {"io:0xffff", ""},
    {"/dev/parport", "\"/dev/parport\" is not a ppdev device; write it as /dev/parportN, for example /dev/parport0"},
    {"/dev/parportx", "\"/dev/parportx\" is not a ppdev device; write it as /dev/parportN, for example /dev/parport0"},
    {"/dev/parport0/../../etc/passwd",
     "\"/dev/parport0/../../etc/passwd\" is not a ppdev device; write it as /dev/parportN, for example /dev/parport0"},
    {"io:", "\"io:\" is not an I/O address; write it as io:0xADDR with up to four hex digits, for example io:0x378"},
    {"io:0x10000",
     "\"io:0x10000\" is not an I/O address; write it as io:0xADDR with up to four hex digits, for example io:0x378"},
    {"io:-1", "\"io:-1\" is not an I/O address; write it as io:0xADDR with up to four hex digits, for example io:0x378"},
    {"lpt1", "unknown port \"lpt1\"; a port is one of: /dev/parportN, io:0xADDR, ftdi[:DESC], gpio:CHIP:L0,L1,L2,L3"},
    {"/dev/ttyUSB0", "unknown port \"/dev/ttyUSB0\"; a port is one of: /dev/parportN, io:0xADDR, ftdi[:DESC], gpio:CHIP:L0,L1,L2,L3"},
};

INSTANTIATE_TEST_SUITE_P(Forms, PortSpecTest, testing::ValuesIn(kSpecCases));

TEST(PpdevPortTest, OpensOnlyTheNamedDeviceAndNamesItWhenItFails)
{
    RecordingSystemCalls system;
    system.errors["open /dev/parport3 O_RDWR|O_CLOEXEC"] = {ENOENT};
    PpdevPort port(system);

    EXPECT_FALSE(port.open("/dev/parport3"));
    EXPECT_EQ(port.failure(),
              "cannot open /dev/parport3: No such file or directory; there is no such port: load the ppdev "
              "module (sudo modprobe ppdev) and check that the PC has a built-in or PCI parallel port (USB "
              "printer adapters cannot drive the data lines)");
    // After a failed open, write must fail and close must do nothing. The single open in the list
    // of calls shows that neither reached the system.
    EXPECT_FALSE(port.write(0xFF));
    port.close();
    EXPECT_EQ(system.calls, Calls{"open /dev/parport3 O_RDWR|O_CLOEXEC"});
}

TEST(PpdevPortTest, WritesTheNamedDeviceAndReportsALostWrite)
{
    RecordingSystemCalls system;
    // The queue is used up one entry per call: the 0 lets the first write of 0xfb succeed and
    // ENODEV fails the second.
    system.errors["ioctl PPWDATA 0xfb"] = {0, ENODEV};
    PpdevPort port(system);

    ASSERT_TRUE(port.open("/dev/parport1"));
    EXPECT_EQ(port.name(), "/dev/parport1");
    EXPECT_TRUE(port.write(0xFB));
    EXPECT_FALSE(port.write(0xFB));
    EXPECT_EQ(port.failure(), "No such device");
    port.close();
    // The lock comes before the claim, and the claim before the direction and the data, since the
    // fake refuses both on an unclaimed port. The lost write does not shorten the closing:
    // release, unlock and close still follow in that order.
    EXPECT_EQ(system.calls, (Calls{"open /dev/parport1 O_RDWR|O_CLOEXEC", "flock LOCK_EX|LOCK_NB", "ioctl PPCLAIM",
                                   "ioctl PPDATADIR 0", "ioctl PPWDATA 0xfb", "ioctl PPWDATA 0xfb",
                                   "ioctl PPRELEASE", "flock LOCK_UN", "close"}));
}

TEST(PpdevPortTest, ListsEveryPortTheKernelKnowsWithItsAddressAndHolder)
{
    // No directory listing is set up and parport1 is missing, so the ports must be found through
    // their files, across the gap. The holder "none" is left out of the details, while "lp" is
    // named.
    RecordingSystemCalls system;
    system.files["/proc/sys/dev/parport/parport0/base-addr"] = "888\t1912\n";
    system.files["/proc/sys/dev/parport/parport0/devices/active"] = "none\n";
    system.files["/proc/sys/dev/parport/parport2/base-addr"] = "53248\t-1\n";
    system.files["/proc/sys/dev/parport/parport2/devices/active"] = "lp\n";
    PpdevPort port(system);

    const std::vector<FoundPort> found = port.list();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].spec, "/dev/parport0");
    EXPECT_EQ(found[0].details, "parallel port at 0x378 (888)");
    EXPECT_EQ(found[1].spec, "/dev/parport2");
    EXPECT_EQ(found[1].details, "parallel port at 0xd000 (53248), held by lp");
    EXPECT_EQ(system.calls, Calls{});
}

TEST(DirectIoPortTest, WritesItsAddressAndSaysWhyWhenRefused)
{
    RecordingSystemCalls system;
    DirectIoPort refused(system);
    // The key is the text of the call: first port, number of ports, and 1 to enable. Each refusal
    // uses up its entry, so the errno is queued anew for each attempt below.
    system.errors["ioperm 0x3bc 1 1"] = {EPERM};
    EXPECT_FALSE(refused.open("io:0x3bc"));
    EXPECT_EQ(refused.failure(), "cannot use direct I/O at port 0x3bc: Operation not permitted (direct I/O needs root)");

    // ioperm exists only on x86; elsewhere the system calls say ENOSYS. On
    // x86 ENOSYS comes from a system that forbids it.
    DirectIoPort forbidden(system);
    system.errors["ioperm 0x3bc 1 1"] = {ENOSYS};
    EXPECT_FALSE(forbidden.open("io:0x3bc"));
    EXPECT_EQ(forbidden.failure(), "cannot use direct I/O at port 0x3bc: Function not implemented (the system does "
                                   "not allow direct I/O here, as in many containers and virtual machines)");
    // The errno stays ENOSYS; only the answer of processorHasIoPorts changes, and with it the
    // reason given in the message.
    system.ioPorts = false;
    DirectIoPort withoutIoPorts(system);
    system.errors["ioperm 0x3bc 1 1"] = {ENOSYS};
    EXPECT_FALSE(withoutIoPorts.open("io:0x3bc"));
    EXPECT_EQ(withoutIoPorts.failure(),
              "cannot use direct I/O at port 0x3bc: Function not implemented (this machine has no I/O ports)");
    system.ioPorts = true;

    DirectIoPort port(system);
    ASSERT_TRUE(port.open("io:0x3bc"));
    EXPECT_EQ(port.name(), "io:0x3bc");
    EXPECT_TRUE(port.write(0xF3));
    port.close();
    // Three refused requests and one granted. Only the granted one is followed by an outb and by
    // an ioperm with 0, which gives the permission back.
    EXPECT_EQ(system.calls, (Calls{"ioperm 0x3bc 1 1", "ioperm 0x3bc 1 1", "ioperm 0x3bc 1 1", "ioperm 0x3bc 1 1",
                             "outb 0xf3 0x3bc", "ioperm 0x3bc 1 0"}));
}

} // namespace
