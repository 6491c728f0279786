#include "LibFtdi.h"

#include "FtdiSpec.h"
#include "TerminationSignals.h"

#include <libusb.h>

namespace {

constexpr int stringSize = 128;

FtdiUsbDevice placeAndIds(libusb_device* device)
{
    FtdiUsbDevice found;
    found.bus = libusb_get_bus_number(device);
    found.address = libusb_get_device_address(device);
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) == 0) {
        found.vendorId = descriptor.idVendor;
        found.productId = descriptor.idProduct;
        found.release = descriptor.bcdDevice;
    }
    return found;
}

FtdiUsbDevice describe(ftdi_context* context, libusb_device* device)
{
    FtdiUsbDevice found = placeAndIds(device);
    char manufacturer[stringSize] = {};
    char description[stringSize] = {};
    char serial[stringSize] = {};
    if (ftdi_usb_get_strings(context, device, manufacturer, stringSize, description, stringSize, serial,
                             stringSize) < 0) {
        found.stringsProblem = ftdi_get_error_string(context);
    }
    found.manufacturer = manufacturer;
    found.description = description;
    found.serial = serial;
    return found;
}

// Opens device and claims its interface as libftdi does, then gives both back.
UsbAccess tryToClaim(libusb_device* device, int interface)
{
    libusb_device_handle* handle = nullptr;
    int result = libusb_open(device, &handle);
    if (result == LIBUSB_SUCCESS) {
        libusb_set_auto_detach_kernel_driver(handle, 1);
        result = libusb_claim_interface(handle, interface);
        if (result == LIBUSB_SUCCESS)
            libusb_release_interface(handle, interface);
        libusb_close(handle);
    }
    switch (result) {
    case LIBUSB_SUCCESS: return {UsbAccess::Granted, ""};
    case LIBUSB_ERROR_ACCESS: return {UsbAccess::PermissionDenied, ""};
    case LIBUSB_ERROR_BUSY: return {UsbAccess::Busy, ""};
    case LIBUSB_ERROR_NO_DEVICE: return {UsbAccess::Gone, ""};
    default: return {UsbAccess::Refused, libusb_strerror(result)};
    }
}

} // namespace

ftdi_context* LibFtdi::newContext()
{
    // libusb may start a thread of its own for hot-plug events. It must not
    // take the interrupts meant for the thread that writes the port, so it
    // starts with them blocked.
    const TerminationSignalsOnThisThread blocked(false);
    return ftdi_new();
}

void LibFtdi::freeContext(ftdi_context* context)
{
    ftdi_free(context);
}

int LibFtdi::setInterface(ftdi_context* context, ftdi_interface interface)
{
    return ftdi_set_interface(context, interface);
}

void LibFtdi::setDetachMode(ftdi_context* context, ftdi_module_detach_mode mode)
{
    context->module_detach_mode = mode;
}

int LibFtdi::findAll(ftdi_context* context, std::vector<FtdiUsbDevice>& found)
{
    ftdi_device_list* devices = nullptr;
    // Vendor and product 0: every id libftdi knows as an FTDI chip.
    const int count = ftdi_usb_find_all(context, &devices, 0, 0);
    for (ftdi_device_list* entry = devices; entry; entry = entry->next)
        found.push_back(describe(context, entry->dev));
    ftdi_list_free(&devices);
    return count;
}

int LibFtdi::openString(ftdi_context* context, const std::string& description)
{
    return ftdi_usb_open_string(context, description.c_str());
}

UsbAccess LibFtdi::checkAccess(ftdi_context* context, const std::string& description)
{
    const std::optional<ftdispec::Description> read = ftdispec::parse(description);
    libusb_device** devices = nullptr;
    if (!read || libusb_get_device_list(context->usb_ctx, &devices) < 0)
        return {};
    UsbAccess access{UsbAccess::NoSuchDevice, ""};
    for (libusb_device** entry = devices; *entry; ++entry) {
        if (!ftdispec::mayName(*read, placeAndIds(*entry)))
            continue;
        access = tryToClaim(*entry, context->interface);
        if (access.outcome != UsbAccess::Granted)
            break;
    }
    libusb_free_device_list(devices, 1);
    return access;
}

ftdi_chip_type LibFtdi::chipType(ftdi_context* context)
{
    return context->type;
}

int LibFtdi::setBitmode(ftdi_context* context, std::uint8_t outputs, ftdi_mpsse_mode mode)
{
    return ftdi_set_bitmode(context, outputs, static_cast<unsigned char>(mode));
}

int LibFtdi::writeData(ftdi_context* context, std::uint8_t value)
{
    return ftdi_write_data(context, &value, 1);
}

int LibFtdi::usbClose(ftdi_context* context)
{
    return ftdi_usb_close(context);
}

std::string LibFtdi::errorString(ftdi_context* context)
{
    const char* text = context ? ftdi_get_error_string(context) : nullptr;
    return text ? text : "";
}

namespace {

FtdiLibrary* replacement = nullptr;

} // namespace

FtdiLibrary& ftdiLibrary()
{
    // Never destroyed: the port layer's own port outlives every other static
    // and still closes the board at exit.
    static LibFtdi* const libftdi = new LibFtdi;
    return replacement ? *replacement : *libftdi;
}

void replaceFtdiLibrary(FtdiLibrary* library)
{
    replacement = library;
}
