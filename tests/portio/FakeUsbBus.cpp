#include "FakeUsbBus.h"

#include <libusb.h>

#include <algorithm>
#include <cstring>
#include <deque>

// libusb leaves these types incomplete; on this bus they name a board.
struct libusb_context {
    int unused;
};
struct libusb_device {
    std::size_t board;
};
struct libusb_device_handle {
    std::size_t board;
    bool autoDetach;
    bool claimedHere = false;
};

namespace {

constexpr std::uint8_t manufacturerIndex = 1;
constexpr std::uint8_t productIndex = 2;
constexpr std::uint8_t serialIndex = 3;
constexpr std::uint8_t latencyTimerMs = 16;
constexpr std::uint8_t bitmodeRequest = 0x0B;
constexpr std::uint8_t latencyTimerRequest = 0x0A;

libusb_context bus{0};

// One device object per board, alive for the whole process as libftdi
// expects of a device it holds a reference to.
libusb_device* deviceOf(std::size_t board)
{
    static std::deque<libusb_device> devices;
    while (devices.size() <= board)
        devices.push_back({devices.size()});
    return &devices[board];
}

FakeUsbBoard& boardOf(const libusb_device* device)
{
    return fakeUsbBoards().at(device->board);
}

FakeUsbBoard& boardOf(const libusb_device_handle* handle)
{
    return fakeUsbBoards().at(handle->board);
}

libusb_config_descriptor* newConfiguration()
{
    static const libusb_endpoint_descriptor endpoints[2] = {
        {7, LIBUSB_DT_ENDPOINT, 0x81, LIBUSB_TRANSFER_TYPE_BULK, 64, 0, 0, 0, nullptr, 0},
        {7, LIBUSB_DT_ENDPOINT, 0x02, LIBUSB_TRANSFER_TYPE_BULK, 64, 0, 0, 0, nullptr, 0},
    };
    static const libusb_interface_descriptor setting = {9, LIBUSB_DT_INTERFACE, 0, 0, 2, 0xFF, 0xFF, 0xFF, 2,
                                                        endpoints, nullptr, 0};
    static const libusb_interface interface = {&setting, 1};
    return new libusb_config_descriptor{9, LIBUSB_DT_CONFIG, 32, 1, 1, 0, 0x80, 45, &interface, nullptr, 0};
}

} // namespace

std::vector<FakeUsbBoard>& fakeUsbBoards()
{
    static std::vector<FakeUsbBoard> boards;
    return boards;
}

extern "C" {

int libusb_init(libusb_context** context)
{
    *context = &bus;
    return LIBUSB_SUCCESS;
}

void libusb_exit(libusb_context*) {}

ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list)
{
    std::vector<FakeUsbBoard>& boards = fakeUsbBoards();
    auto* devices = new libusb_device*[boards.size() + 1];
    std::size_t count = 0;
    for (std::size_t board = 0; board < boards.size(); ++board) {
        if (boards[board].plugged)
            devices[count++] = deviceOf(board);
        if (boards[board].listingsBeforeUnplug > 0 && --boards[board].listingsBeforeUnplug == 0)
            boards[board].plugged = false;
    }
    devices[count] = nullptr;
    *list = devices;
    return static_cast<ssize_t>(count);
}

void libusb_free_device_list(libusb_device** list, int)
{
    delete[] list;
}

libusb_device* libusb_ref_device(libusb_device* device)
{
    return device;
}

void libusb_unref_device(libusb_device*) {}

uint8_t libusb_get_bus_number(libusb_device* device)
{
    return static_cast<uint8_t>(boardOf(device).bus);
}

uint8_t libusb_get_device_address(libusb_device* device)
{
    return static_cast<uint8_t>(boardOf(device).address);
}

int libusb_get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor)
{
    const FakeUsbBoard& board = boardOf(device);
    *descriptor = {};
    descriptor->bLength = LIBUSB_DT_DEVICE_SIZE;
    descriptor->bDescriptorType = LIBUSB_DT_DEVICE;
    descriptor->idVendor = board.vendorId;
    descriptor->idProduct = board.productId;
    descriptor->bcdDevice = board.release;
    descriptor->iManufacturer = manufacturerIndex;
    descriptor->iProduct = productIndex;
    descriptor->iSerialNumber = board.serial.empty() ? 0 : serialIndex;
    descriptor->bNumConfigurations = 1;
    return LIBUSB_SUCCESS;
}

int libusb_get_config_descriptor(libusb_device*, uint8_t, libusb_config_descriptor** configuration)
{
    *configuration = newConfiguration();
    return LIBUSB_SUCCESS;
}

void libusb_free_config_descriptor(libusb_config_descriptor* configuration)
{
    delete configuration;
}

int libusb_open(libusb_device* device, libusb_device_handle** handle)
{
    FakeUsbBoard& board = boardOf(device);
    if (!board.plugged)
        return LIBUSB_ERROR_NO_DEVICE;
    if (board.openResult != LIBUSB_SUCCESS)
        return board.openResult;
    ++board.openHandles;
    *handle = new libusb_device_handle{device->board, false};
    return LIBUSB_SUCCESS;
}

// Closing does not release a claimed interface the libusb way: the kernel
// drops the claim, and nothing binds the serial driver again.
void libusb_close(libusb_device_handle* handle)
{
    FakeUsbBoard& board = boardOf(handle);
    --board.openHandles;
    if (handle->claimedHere)
        board.claimed = false;
    delete handle;
}

int libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index, unsigned char* data, int length)
{
    const FakeUsbBoard& board = boardOf(handle);
    const std::string* text = index == manufacturerIndex ? &board.manufacturer
        : index == productIndex                          ? &board.product
        : index == serialIndex                           ? &board.serial
                                                         : nullptr;
    if (!text || length <= 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    const int size = std::min(static_cast<int>(text->size()), length - 1);
    std::memcpy(data, text->data(), static_cast<std::size_t>(size));
    data[size] = 0;
    return size;
}

int libusb_set_auto_detach_kernel_driver(libusb_device_handle* handle, int enable)
{
    handle->autoDetach = enable != 0;
    return LIBUSB_SUCCESS;
}

int libusb_detach_kernel_driver(libusb_device_handle* handle, int)
{
    boardOf(handle).serialDriverBound = false;
    return LIBUSB_SUCCESS;
}

int libusb_get_configuration(libusb_device_handle*, int* configuration)
{
    *configuration = 1;
    return LIBUSB_SUCCESS;
}

int libusb_set_configuration(libusb_device_handle*, int)
{
    return LIBUSB_SUCCESS;
}

int libusb_claim_interface(libusb_device_handle* handle, int)
{
    FakeUsbBoard& board = boardOf(handle);
    if (!board.plugged)
        return LIBUSB_ERROR_NO_DEVICE;
    if (board.claimResult != LIBUSB_SUCCESS)
        return board.claimResult;
    if (handle->claimedHere)
        return LIBUSB_SUCCESS;
    // The kernel gives an interface to one driver at a time: the serial
    // driver, or one program through usbfs (drivers/usb/core/devio.c,
    // claimintf).
    if ((board.serialDriverBound && !handle->autoDetach) || board.claimed)
        return LIBUSB_ERROR_BUSY;
    board.serialDriverBound = false;
    board.claimed = handle->claimedHere = true;
    return LIBUSB_SUCCESS;
}

int libusb_release_interface(libusb_device_handle* handle, int)
{
    FakeUsbBoard& board = boardOf(handle);
    if (!handle->claimedHere)
        return LIBUSB_ERROR_NOT_FOUND;
    board.claimed = handle->claimedHere = false;
    if (handle->autoDetach)
        board.serialDriverBound = true;
    return board.plugged ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_DEVICE;
}

int libusb_control_transfer(libusb_device_handle* handle, uint8_t, uint8_t request, uint16_t value, uint16_t,
                            unsigned char* data, uint16_t length, unsigned int)
{
    FakeUsbBoard& board = boardOf(handle);
    if (!board.plugged)
        return LIBUSB_ERROR_NO_DEVICE;
    if (request == bitmodeRequest) {
        board.bitBang = (value >> 8) != 0;
        board.outputs = static_cast<std::uint8_t>(value & 0xFF);
    } else if (request == latencyTimerRequest && length >= 1) {
        data[0] = latencyTimerMs;
        return 1;
    }
    return 0;
}

int libusb_bulk_transfer(libusb_device_handle* handle, unsigned char, unsigned char* data, int length,
                         int* transferred, unsigned int)
{
    FakeUsbBoard& board = boardOf(handle);
    *transferred = 0;
    if (!board.plugged)
        return LIBUSB_ERROR_NO_DEVICE;
    // An interface not claimed is claimed for the transfer (checkintf), which
    // fails while another driver has it.
    if (!handle->claimedHere && (board.serialDriverBound || board.claimed))
        return LIBUSB_ERROR_BUSY;
    board.written.insert(board.written.end(), data, data + length);
    *transferred = length;
    return LIBUSB_SUCCESS;
}

} // extern "C"
