// keysend itself, in this process, on the real port layer over recorded system
// calls. Each run makes its own device and gives its port back at its end.

#include "KeysendMain.h"
#include "RecordingFtdiLibrary.h"
#include "RecordingSystemCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

struct Outcome {
    int status;
    std::string output;
    std::string errors;
};

class KeysendOnPpdev : public testing::Test {
protected:
    void SetUp() override
    {
        // No settings file: the automatic choice, unless a test names a port.
        setenv("XDG_CONFIG_HOME", "/nonexistent/keysend-tests", 1);
        setenv("KEYSEND_TEST_SYSTEM_CONF", "/nonexistent/keysend-tests/system.conf", 1);
        replaceSystemCalls(&system);
        replaceFtdiLibrary(&noBoards);
    }
    void TearDown() override
    {
        replaceSystemCalls(nullptr);
        replaceFtdiLibrary(nullptr);
    }

    Outcome run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "keysend");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = runKeysend(static_cast<int>(arguments.size()), argv.data());
        std::string output = testing::internal::GetCapturedStdout();
        return {status, output, testing::internal::GetCapturedStderr()};
    }

    // The bytes written, in order, from the recorded calls.
    Calls writes() const
    {
        Calls bytes;
        for (const std::string& call : system.calls) {
            if (call.rfind("ioctl PPWDATA ", 0) == 0)
                bytes.push_back(call.substr(14));
        }
        return bytes;
    }

    RecordingSystemCalls system;
    RecordingFtdiLibrary noBoards;
};

const Calls kClaim = {"open /dev/parport1 O_RDWR|O_CLOEXEC", "flock LOCK_EX|LOCK_NB", "ioctl PPCLAIM",
                      "ioctl PPDATADIR 0"};

TEST_F(KeysendOnPpdev, UsesOnlyTheNamedDevice)
{
    system.files["/proc/sys/dev/parport/parport0/base-addr"] = "888\t1912\n";
    const Outcome outcome = run({"--port", "/dev/parport1", "menu"});

    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "");
    Calls expected = kClaim;
    for (const char* byte : {"0xff", "0xfb", "0xff", "0xff", "0xff", "0xff"})
        expected.push_back(std::string("ioctl PPWDATA ") + byte);
    for (const char* release : {"ioctl PPRELEASE", "flock LOCK_UN", "close"})
        expected.push_back(release);
    EXPECT_EQ(system.calls, expected);
}

TEST_F(KeysendOnPpdev, MissingNamedDeviceIsReportedAndNothingElseIsTried)
{
    system.files["/proc/sys/dev/parport/parport0/base-addr"] = "888\t1912\n";
    system.errors["open /dev/parport7 O_RDWR|O_CLOEXEC"] = {ENOENT};
    const Outcome outcome = run({"--port=/dev/parport7", "menu"});

    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, "Error during initialization of WinIo.\n"
                              "keysend: cannot open /dev/parport7: No such file or directory; there is no such "
                              "port: load the ppdev module (sudo modprobe ppdev) and check that the PC has a "
                              "built-in or PCI parallel port (USB printer adapters cannot drive the data lines)\n");
    EXPECT_EQ(system.calls, Calls{"open /dev/parport7 O_RDWR|O_CLOEXEC"});
}

// Another program holds the port: keysend says on standard error why it
// waits, and goes on once the port is free.
TEST_F(KeysendOnPpdev, APortHeldByAnotherProgramIsWaitedForAfterANotice)
{
    system.errors["flock LOCK_EX|LOCK_NB"] = {EWOULDBLOCK};
    const Outcome outcome = run({"--port", "/dev/parport1", "menu"});

    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "waiting for /dev/parport1, in use by another program\n");
    EXPECT_EQ(writes(), (Calls{"0xff", "0xfb", "0xff", "0xff", "0xff", "0xff"}));
}

// A Raspberry Pi: no parallel port, no I/O ports, GPIO chips. Without --port
// the automatic choice says so and points to the GPIO kind.
TEST_F(KeysendOnPpdev, WithoutParallelAndIoPortsTheAutomaticChoicePointsToGpio)
{
    system.ioPorts = false;
    system.errors["open /dev/parport0 O_RDWR|O_CLOEXEC"] = {ENOENT};
    system.errors["ioperm 0x378 1 1"] = {ENOSYS};
    system.directories["/dev"] = {"gpiochip0", "gpiochip1"};
    const Outcome outcome = run({"menu"});

    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, "Error during initialization of WinIo.\n"
                              "keysend: cannot open /dev/parport0: No such file or directory; there is no such "
                              "port: load the ppdev module (sudo modprobe ppdev) and check that the PC has a "
                              "built-in or PCI parallel port (USB printer adapters cannot drive the data lines); "
                              "direct I/O at port 0x378 failed too (Function not implemented, this machine has no "
                              "I/O ports); this machine has GPIO chips: use four of their lines with --port "
                              "gpio:CHIP:L0,L1,L2,L3 (--list-ports shows a SPEC for each chip)\n");
    EXPECT_EQ(system.calls, (Calls{"open /dev/parport0 O_RDWR|O_CLOEXEC", "ioperm 0x378 1 1"}));
}

// The seventh write of 0xff fails: the second stroke is releasing ENTER. One
// more idle write is tried, then nothing: no further stroke, no walk back.
TEST_F(KeysendOnPpdev, LostPortStopsTheRunWithItsOwnStatus)
{
    system.errors["ioctl PPWDATA 0xff"] = {0, 0, 0, 0, 0, 0, ENODEV, ENODEV, ENODEV};
    const Outcome outcome = run({"--port", "/dev/parport1", "r", "editpatchname"});

    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.errors, "keysend: lost the port /dev/parport1: No such device\n"
                              "keysend: the run stopped there; the PMC10 may have been left on any page\n");
    EXPECT_EQ(writes(), (Calls{"0xff", "0xfb", "0xff", "0xff", "0xff", "0xff", "0xff", "0xf3", "0xff", "0xff"}));
}

TEST_F(KeysendOnPpdev, ListsPortsWithoutOpeningAny)
{
    system.files["/proc/sys/dev/parport/parport0/base-addr"] = "888\t1912\n";
    system.files["/proc/sys/dev/parport/parport0/devices/active"] = "none\n";
    system.files["/proc/sys/dev/parport/parport1/base-addr"] = "632\t-1\n";
    system.files["/proc/sys/dev/parport/parport1/devices/active"] = "lp\n";
    const Outcome outcome = run({"--list-ports"});

    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "/dev/parport0  parallel port at 0x378 (888)\n"
                              "/dev/parport1  parallel port at 0x278 (632), held by lp\n"
                              "sim  the simulated port (no hardware: a trace of every write)\n"
                              "(automatic)  the parallel port at 0x378, through ppdev, else direct I/O  <- used "
                              "(no port named)\n");
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(system.calls, Calls{});
}

TEST_F(KeysendOnPpdev, ListingMarksTheChosenPort)
{
    system.files["/proc/sys/dev/parport/parport0/base-addr"] = "888\t1912\n";
    system.files["/proc/sys/dev/parport/parport1/base-addr"] = "632\t-1\n";
    const Outcome outcome = run({"--port", "/dev/parport1", "--list-ports"});

    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "/dev/parport0  parallel port at 0x378 (888)\n"
                              "/dev/parport1  parallel port at 0x278 (632)  <- used (from --port)\n"
                              "sim  the simulated port (no hardware: a trace of every write)\n");
    EXPECT_EQ(system.calls, Calls{});
}

TEST_F(KeysendOnPpdev, ListingNothingSaysWhereToLook)
{
    const Outcome outcome = run({"--list-ports"});

    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "sim  the simulated port (no hardware: a trace of every write)\n"
                              "(automatic)  the parallel port at 0x378, through ppdev, else direct I/O  <- used "
                              "(no port named)\n");
    EXPECT_EQ(outcome.errors, "no parallel port listed in /proc/sys/dev/parport: load the ppdev module (sudo "
                              "modprobe ppdev) and check that the PC has a built-in or PCI parallel port\n"
                              "no FTDI device found: plug the USB board in (FT232R, FT232H, FT2232H or FT4232H)\n"
                              "no GPIO chip in /dev: this machine has no GPIO pins, or its kernel lacks the GPIO "
                              "character device (/dev/gpiochipN)\n");
    EXPECT_EQ(system.calls, Calls{});
}

TEST_F(KeysendOnPpdev, HelpVersionAndBadPortTouchNothing)
{
    EXPECT_EQ(run({"--help"}).status, 0);
    EXPECT_EQ(run({"--version"}).output, "keysend 1.1.0\n");
    const Outcome badPort = run({"--port=/dev/lp0", "menu"});
    EXPECT_EQ(badPort.status, 2);
    EXPECT_EQ(badPort.errors, "keysend: --port: unknown port \"/dev/lp0\"; a port is one of: /dev/parportN, "
                              "io:0xADDR, ftdi[:DESC], gpio:CHIP:L0,L1,L2,L3 (see keysend --help)\n");
    EXPECT_EQ(system.calls, Calls{});
}

} // namespace
