#include "GpioListing.h"
#include "HardwarePort.h"
#include "RecordingSystemCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

constexpr std::uint16_t kDataRegister = 0x378;

const Calls kClaimParport0 = {
    "open /dev/parport0 O_RDWR|O_CLOEXEC",
    "flock LOCK_EX|LOCK_NB",
    "ioctl PPCLAIM",
    "ioctl PPDATADIR 0",
};
const Calls kReleaseDevice = {"ioctl PPRELEASE", "flock LOCK_UN", "close"};

Calls concat(Calls first, const Calls& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class HardwarePortTest : public testing::Test {
protected:
    RecordingSystemCalls system;
    HardwarePort port{system, kDataRegister, gpioChipsInstead};
};

TEST_F(HardwarePortTest, ClaimsTheDiscoveredPortWritesAndReleasesOnce)
{
    system.files["/proc/sys/dev/parport/parport0/base-addr"] = "632\t-1\n";
    system.files["/proc/sys/dev/parport/parport1/base-addr"] = "888\t1912\n";

    ASSERT_TRUE(port.open());
    EXPECT_TRUE(port.failure().empty());
    EXPECT_TRUE(port.write(0xFB));
    EXPECT_TRUE(port.write(0xFF));
    port.close();
    port.close();

    EXPECT_EQ(system.calls, concat({"open /dev/parport1 O_RDWR|O_CLOEXEC",
                                    "flock LOCK_EX|LOCK_NB",
                                    "ioctl PPCLAIM",
                                    "ioctl PPDATADIR 0",
                                    "ioctl PPWDATA 0xfb",
                                    "ioctl PPWDATA 0xff"},
                                   kReleaseDevice));
}

TEST_F(HardwarePortTest, OpeningTwiceKeepsTheFirstClaim)
{
    ASSERT_TRUE(port.open());
    ASSERT_TRUE(port.open());
    EXPECT_EQ(system.calls, kClaimParport0);
}

TEST_F(HardwarePortTest, WritesNothingBeforeOpenOrAfterClose)
{
    EXPECT_FALSE(port.write(0xFF));
    ASSERT_TRUE(port.open());
    port.close();
    EXPECT_FALSE(port.write(0xFF));

    EXPECT_EQ(system.calls, concat(kClaimParport0, kReleaseDevice));
}

TEST_F(HardwarePortTest, FailedWriteReportsFalseAndLeavesErrnoAlone)
{
    ASSERT_TRUE(port.open());
    system.errors["ioctl PPWDATA 0xff"] = {EIO};
    errno = EINTR;

    EXPECT_FALSE(port.write(0xFF));
    EXPECT_EQ(errno, EINTR);
}

// The notice goes to whoever opens the port, in the order of the calls.
TEST_F(HardwarePortTest, PortInUseTellsOnceWhyItWaitsThenClaims)
{
    system.errors["flock LOCK_EX|LOCK_NB"] = {EWOULDBLOCK};
    port.tellNoticesTo([this](const std::string& text) { system.calls.push_back("notice: " + text); });

    ASSERT_TRUE(port.open());

    EXPECT_EQ(system.calls, (Calls{"open /dev/parport0 O_RDWR|O_CLOEXEC",
                                   "flock LOCK_EX|LOCK_NB",
                                   "notice: waiting for /dev/parport0, in use by another program",
                                   "flock LOCK_EX",
                                   "ioctl PPCLAIM",
                                   "ioctl PPDATADIR 0"}));
}

// With nobody told, the port still waits.
TEST_F(HardwarePortTest, WaitInterruptedBySignalGoesOnWaiting)
{
    system.errors["flock LOCK_EX|LOCK_NB"] = {EWOULDBLOCK};
    system.errors["flock LOCK_EX"] = {EINTR, EINTR};

    ASSERT_TRUE(port.open());

    EXPECT_EQ(system.calls, (Calls{"open /dev/parport0 O_RDWR|O_CLOEXEC",
                                   "flock LOCK_EX|LOCK_NB",
                                   "flock LOCK_EX",
                                   "flock LOCK_EX",
                                   "flock LOCK_EX",
                                   "ioctl PPCLAIM",
                                   "ioctl PPDATADIR 0"}));
}

TEST_F(HardwarePortTest, DirectIoWritesItsPortAndClosesOnce)
{
    system.errors["open /dev/parport0 O_RDWR|O_CLOEXEC"] = {ENOENT};

    ASSERT_TRUE(port.open());
    EXPECT_TRUE(port.write(0xFB));
    port.close();
    port.close();
    EXPECT_FALSE(port.write(0xFF));

    EXPECT_EQ(system.calls, (Calls{"open /dev/parport0 O_RDWR|O_CLOEXEC",
                                   "ioperm 0x378 1 1",
                                   "outb 0xfb 0x378",
                                   "ioperm 0x378 1 0"}));
}

TEST_F(HardwarePortTest, SuccessfulRetryClearsTheEarlierFailure)
{
    system.errors["open /dev/parport0 O_RDWR|O_CLOEXEC"] = {EACCES};
    system.errors["ioperm 0x378 1 1"] = {EPERM};
    ASSERT_FALSE(port.open());
    ASSERT_FALSE(port.failure().empty());

    EXPECT_TRUE(port.open());
    EXPECT_TRUE(port.failure().empty());
}

// One way of failing to take the ppdev port: the errno to inject, the calls
// up to giving the device up, and the reason shown when direct I/O fails too.
struct FailureCase {
    const char* name;
    const char* failingCall;
    int error;
    Calls ppdevCalls;
    const char* reason;
};

void PrintTo(const FailureCase& failureCase, std::ostream* out)
{
    *out << failureCase.name;
}

class HardwarePortFailureTest : public testing::TestWithParam<FailureCase> {
protected:
    HardwarePortFailureTest() { system.errors[GetParam().failingCall] = {GetParam().error}; }

    Calls expectedCalls() const { return concat(GetParam().ppdevCalls, {"ioperm 0x378 1 1"}); }

    RecordingSystemCalls system;
    HardwarePort port{system, kDataRegister, gpioChipsInstead};
};

TEST_P(HardwarePortFailureTest, GivesTheDeviceUpAndFallsBackToDirectIo)
{
    ASSERT_TRUE(port.open());
    EXPECT_TRUE(port.failure().empty());
    EXPECT_TRUE(port.write(0xFB));

    EXPECT_EQ(system.calls, concat(expectedCalls(), {"outb 0xfb 0x378"}));
}

TEST_P(HardwarePortFailureTest, ExplainsWhyWhenDirectIoFailsToo)
{
    system.errors["ioperm 0x378 1 1"] = {EPERM};

    EXPECT_FALSE(port.open());
    EXPECT_EQ(port.failure(), GetParam().reason);
    EXPECT_FALSE(port.write(0xFF));
    port.close();

    EXPECT_EQ(system.calls, expectedCalls());
}

const Calls kOpened = {"open /dev/parport0 O_RDWR|O_CLOEXEC"};
const Calls kLocked = concat(kOpened, {"flock LOCK_EX|LOCK_NB"});
const Calls kClaimed = concat(kLocked, {"ioctl PPCLAIM"});

const FailureCase kFailureCases[] = {
    {"NoDevice", "open /dev/parport0 O_RDWR|O_CLOEXEC", ENOENT, kOpened,
     "cannot open /dev/parport0: No such file or directory; there is no such port: load the ppdev "
     "module (sudo modprobe ppdev) and check that the PC has a built-in or PCI parallel port (USB "
     "printer adapters cannot drive the data lines); direct I/O at port 0x378 failed too "
     "(Operation not permitted, it needs root)"},
    {"NoPermission", "open /dev/parport0 O_RDWR|O_CLOEXEC", EACCES, kOpened,
     "cannot open /dev/parport0: Permission denied; add your user to group lp (sudo adduser $USER "
     "lp) and log in again, or run as root; direct I/O at port 0x378 failed too (Operation not "
     "permitted, it needs root)"},
    {"LockRefused", "flock LOCK_EX|LOCK_NB", ENOLCK, concat(kLocked, {"close"}),
     "cannot lock /dev/parport0: No locks available; direct I/O at port 0x378 failed too "
     "(Operation not permitted, it needs root)"},
    {"HeldByAnotherDriver", "ioctl PPCLAIM", EBUSY, concat(kClaimed, {"flock LOCK_UN", "close"}),
     "cannot claim /dev/parport0: Device or resource busy; the port is held by another driver; "
     "stop the program using it or unload that driver (for example sudo rmmod lp); direct I/O at "
     "port 0x378 failed too (Operation not permitted, it needs root)"},
    {"NoPortBehindDevice", "ioctl PPCLAIM", ENXIO, concat(kClaimed, {"flock LOCK_UN", "close"}),
     "cannot claim /dev/parport0: No such device or address; there is no such port: load the "
     "ppdev module (sudo modprobe ppdev) and check that the PC has a built-in or PCI parallel port "
     "(USB printer adapters cannot drive the data lines); direct I/O at port 0x378 failed too "
     "(Operation not permitted, it needs root)"},
    {"DataLinesStayInputs", "ioctl PPDATADIR 0", EINVAL,
     concat(kClaimed, {"ioctl PPDATADIR 0", "ioctl PPRELEASE", "flock LOCK_UN", "close"}),
     "cannot drive the data lines of /dev/parport0: Invalid argument; direct I/O at port 0x378 "
     "failed too (Operation not permitted, it needs root)"},
};

INSTANTIATE_TEST_SUITE_P(PpdevSteps, HardwarePortFailureTest, testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A machine that may lack a parallel port, I/O ports (ARM: ioperm says ENOSYS)
// or GPIO chips, or forbid direct I/O (x86 in a container: ENOSYS too): what
// the automatic choice tells its user.
struct MachineCase {
    const char* name;
    bool processorHasIoPorts;
    int openError;
    int iopermError;
    bool hasGpioChips;
    std::string reason;
};

void PrintTo(const MachineCase& machine, std::ostream* out)
{
    *out << machine.name;
}

class HardwarePortMachineTest : public testing::TestWithParam<MachineCase> {
protected:
    RecordingSystemCalls system;
    HardwarePort port{system, kDataRegister, gpioChipsInstead};
};

TEST_P(HardwarePortMachineTest, SaysWhatTheMachineLacksAndOffers)
{
    system.ioPorts = GetParam().processorHasIoPorts;
    system.errors["open /dev/parport0 O_RDWR|O_CLOEXEC"] = {GetParam().openError};
    system.errors["ioperm 0x378 1 1"] = {GetParam().iopermError};
    system.directories["/dev"] = {"tty", "null"};
    if (GetParam().hasGpioChips)
        system.directories["/dev"].push_back("gpiochip0");

    EXPECT_FALSE(port.open());
    EXPECT_EQ(port.failure(), GetParam().reason);
    EXPECT_EQ(system.calls, (Calls{"open /dev/parport0 O_RDWR|O_CLOEXEC", "ioperm 0x378 1 1"}));
}

const std::string kNoParport0 =
    "cannot open /dev/parport0: No such file or directory; there is no such port: load the ppdev module (sudo "
    "modprobe ppdev) and check that the PC has a built-in or PCI parallel port (USB printer adapters cannot drive "
    "the data lines); direct I/O at port 0x378 failed too ";
constexpr const char* kTryGpio =
    "; this machine has GPIO chips: use four of their lines with --port gpio:CHIP:L0,L1,L2,L3 (--list-ports "
    "shows a SPEC for each chip)";

const std::string kNoIoPorts = "(Function not implemented, this machine has no I/O ports)";
const std::string kNeedsRoot = "(Operation not permitted, it needs root)";
const std::string kDirectIoForbidden =
    "(Function not implemented, the system does not allow direct I/O here, as in many containers and virtual "
    "machines)";

const MachineCase kMachines[] = {
    {"PiWithGpioChips", false, ENOENT, ENOSYS, true, kNoParport0 + kNoIoPorts + kTryGpio},
    {"NeitherIoPortsNorGpioChips", false, ENOENT, ENOSYS, false, kNoParport0 + kNoIoPorts},
    {"ParallelPortRefusedBesideGpioChips", false, EACCES, ENOSYS, true,
     "cannot open /dev/parport0: Permission denied; add your user to group lp (sudo adduser $USER lp) and log in "
     "again, or run as root; direct I/O at port 0x378 failed too " + kNoIoPorts},
    {"PcWithGpioChipsButNoParallelPort", true, ENOENT, EPERM, true, kNoParport0 + kNeedsRoot + kTryGpio},
    {"PcInAContainer", true, ENOENT, ENOSYS, false, kNoParport0 + kDirectIoForbidden},
};

INSTANTIATE_TEST_SUITE_P(Machines, HardwarePortMachineTest, testing::ValuesIn(kMachines),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
