#include "D2xxPort.h"

#include <cstdio>

namespace {

constexpr UCHAR noOutputs = 0x00;
constexpr UCHAR resetMode = 0x00;
constexpr UCHAR asyncBitBang = 0x01;
constexpr DWORD openedElsewhere = 0x1; // FT_FLAGS_OPENED
constexpr DWORD chipAm = 1;            // FT_DEVICE_AM
// A board that hangs instead of vanishing holds a write no longer than this.
constexpr ULONG transferTimeoutMs = 1000;

constexpr const char* plugIn = "plug the USB board in (FT232R, FT232H, FT2232H or FT4232H)";

std::string chipName(DWORD type)
{
    switch (type) {
    case 0: return "FT232B/FT245B";
    case 1: return "FT8U232AM";
    case 4: return "FT2232C/D";
    case 5: return "FT232R/FT245R";
    case 6: return "FT2232H";
    case 7: return "FT4232H";
    case 8: return "FT232H";
    case 9: return "FT-X";
    default: return "unknown FTDI chip";
    }
}

std::string hexId(unsigned id)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", id);
    return text;
}

bool sameIds(const D2xxBoard& board, unsigned vendorId, unsigned productId)
{
    return board.vendorId == vendorId && board.productId == productId;
}

// The DESC that names board among all found: its serial number where that is
// unique (it survives re-plugging), else its index among boards of its ids.
std::string descriptionFor(const D2xxBoard& board, const std::vector<D2xxBoard>& all)
{
    int sameSerial = 0;
    unsigned index = 0;
    for (const D2xxBoard& other : all) {
        sameSerial += other.serial == board.serial ? 1 : 0;
        if (other.index < board.index && sameIds(other, board.vendorId, board.productId))
            ++index;
    }
    const std::string ids = hexId(board.vendorId) + ":" + hexId(board.productId);
    if (board.serial.empty() || sameSerial > 1)
        return "i:" + ids + ":" + std::to_string(index);
    return "s:" + ids + ":" + board.serial;
}

std::string detailsOf(const D2xxBoard& board)
{
    std::string details = chipName(board.type);
    if (!board.description.empty())
        details += ", " + board.description;
    details += board.serial.empty() ? ", no serial number" : ", serial " + board.serial;
    char place[64];
    std::snprintf(place, sizeof place, " (USB %04x:%04x, location %lu)", board.vendorId, board.productId,
                  static_cast<unsigned long>(board.location));
    return details + place;
}

std::string namedBoards(const std::vector<D2xxBoard>& found)
{
    std::string boards;
    for (const D2xxBoard& board : found)
        boards += (boards.empty() ? "ftdi:" : "; ftdi:") + descriptionFor(board, found) + " " + detailsOf(board);
    return boards;
}

} // namespace

D2xxPort::D2xxPort(D2xxLibrary& library)
    : library_(library)
{
}

D2xxPort::~D2xxPort()
{
    close();
}

std::string D2xxPort::checkSpec(const std::string& spec) const
{
    return ftdispec::check(spec);
}

bool D2xxPort::open(const std::string& spec)
{
    if (handle_)
        return true;
    failure_.clear();
    const std::string problem = library_.load();
    if (!problem.empty())
        return fail(problem);
    const std::optional<std::vector<D2xxBoard>> found = boards(failure_);
    if (!found)
        return false;
    const std::optional<D2xxBoard> board = choose(ftdispec::descriptionOf(spec), *found);
    return board && takeOver(*board);
}

std::optional<std::vector<D2xxBoard>> D2xxPort::boards(std::string& failure)
{
    const D2xxFunctions& d2xx = library_.functions();
    DWORD count = 0;
    if (const FtStatus status = d2xx.createDeviceInfoList(&count); status != ftOk) {
        failure = "no FTDI device found: the D2XX driver cannot list the boards (" + d2xxStatusText(status) + ")";
        return std::nullopt;
    }
    std::vector<D2xxBoard> found;
    for (DWORD index = 0; index < count; ++index) {
        D2xxBoard board;
        board.index = index;
        DWORD id = 0;
        char serial[16] = {};
        char description[64] = {};
        FtHandle handle = nullptr;
        if (d2xx.getDeviceInfoDetail(index, &board.flags, &board.type, &id, &board.location, serial, description,
                                     &handle) != ftOk)
            continue;
        board.vendorId = static_cast<std::uint16_t>(id >> 16);
        board.productId = static_cast<std::uint16_t>(id & 0xFFFF);
        board.serial = serial;
        board.description = description;
        found.push_back(board);
    }
    return found;
}

std::optional<D2xxBoard> D2xxPort::choose(const std::string& description, const std::vector<D2xxBoard>& found)
{
    if (description.empty()) {
        if (found.empty()) {
            failure_ = std::string("no FTDI device found: ") + plugIn + ", or name it with --port ftdi:DESC";
            return std::nullopt;
        }
        if (found.size() > 1) {
            failure_ = std::to_string(found.size()) + " FTDI devices found; choose one with --port: "
                + namedBoards(found);
            return std::nullopt;
        }
        name_ = "ftdi:" + descriptionFor(found.front(), found);
        return found.front();
    }
    name_ = "ftdi:" + description;
    const std::optional<ftdispec::Description> read = ftdispec::parse(description);
    if (!read) {
        failure_ = ftdispec::check(name_);
        return std::nullopt;
    }
    const ftdispec::Description& wanted = *read;
    if (wanted.form == 'd') {
        failure_ = name_ + " names a board by its place on a Linux USB bus; on Windows name it by serial number "
                           "or index"
            + (found.empty() ? std::string() : ": " + namedBoards(found));
        return std::nullopt;
    }
    unsigned index = 0;
    for (const D2xxBoard& board : found) {
        if (!sameIds(board, wanted.vendorId, wanted.productId))
            continue;
        if (wanted.form == 's' ? board.serial == wanted.serial : index++ == wanted.index)
            return board;
    }
    failure_ = "no FTDI device matches " + name_
        + (found.empty() ? ", and none is attached; " + std::string(plugIn)
                         : "; the FTDI devices attached: " + namedBoards(found));
    return std::nullopt;
}

// As on Linux, the lines never show a key while the board is taken over: the
// mode starts with every pin an input, the latch is written idle, and only
// then do the four data lines become outputs.
bool D2xxPort::takeOver(const D2xxBoard& board)
{
    if (board.flags & openedElsewhere)
        return fail(name_ + " is busy: another program holds it; close that program and try again");
    if (board.type == chipAm)
        return fail(name_ + " is an FT8U232AM, which has no bit-bang mode; use an FT232R, FT232H, FT2232H or "
                            "FT4232H board");
    const D2xxFunctions& d2xx = library_.functions();
    FtHandle handle = nullptr;
    if (const FtStatus status = d2xx.open(static_cast<int>(board.index), &handle); status != ftOk)
        return fail("cannot open " + name_ + ": " + d2xxStatusText(status)
                    + "; unplug the board and plug it in again, and see --list-ports for the boards found");
    handle_ = handle;
    DWORD written = 0;
    UCHAR idle = idleByte;
    FtStatus status = d2xx.setTimeouts(handle_, transferTimeoutMs, transferTimeoutMs);
    if (status == ftOk)
        status = d2xx.setBitMode(handle_, noOutputs, asyncBitBang);
    if (status != ftOk)
        return fail("cannot switch " + name_ + " to bit-bang mode: " + d2xxStatusText(status));
    status = d2xx.write(handle_, &idle, 1, &written);
    if (status == ftOk)
        status = d2xx.setBitMode(handle_, keyLines, asyncBitBang);
    if (status != ftOk)
        return fail("cannot drive the data lines of " + name_ + ": " + d2xxStatusText(status));
    lines_.reset();
    writeFailed_ = false;
    gaveUpWriting_ = false;
    return true;
}

bool D2xxPort::fail(const std::string& failure)
{
    failure_ = failure;
    giveBack();
    return false;
}

// Errors while giving the board up are ignored: there is nobody left to
// report them to.
void D2xxPort::giveBack()
{
    if (!handle_)
        return;
    library_.functions().setBitMode(handle_, noOutputs, resetMode);
    library_.functions().close(handle_);
    handle_ = nullptr;
}

// As on Linux: a byte the lines hold is not sent again, and after a failed
// write one more is tried (to leave the lines idle), then no more.
bool D2xxPort::write(std::uint8_t value)
{
    if (!handle_ || gaveUpWriting_)
        return false;
    if (lines_ == value)
        return true;
    gaveUpWriting_ = writeFailed_;
    lines_.reset();
    DWORD written = 0;
    const FtStatus status = library_.functions().write(handle_, &value, 1, &written);
    if (status == ftOk && written == 1) {
        lines_ = value;
        return true;
    }
    writeFailed_ = true;
    failure_ = (status == ftOk ? std::string("the byte was not sent") : d2xxStatusText(status))
        + " (was the USB board unplugged?)";
    return false;
}

void D2xxPort::close()
{
    if (!handle_)
        return;
    write(idleByte);
    giveBack();
}

std::string D2xxPort::name() const
{
    return name_;
}

std::string D2xxPort::failure() const
{
    return failure_;
}

bool D2xxPort::writeIsSignalSafe() const
{
    return false;
}

std::vector<FoundPort> D2xxPort::list()
{
    whereToLook_.clear();
    const std::string problem = library_.load();
    if (!problem.empty()) {
        whereToLook_ = problem;
        return {};
    }
    const std::optional<std::vector<D2xxBoard>> found = boards(whereToLook_);
    if (!found)
        return {};
    if (found->empty())
        whereToLook_ = std::string("no FTDI device found: ") + plugIn;
    std::vector<FoundPort> ports;
    for (const D2xxBoard& board : *found)
        ports.push_back({"ftdi:" + descriptionFor(board, *found), detailsOf(board)});
    return ports;
}

std::string D2xxPort::whereToLook() const
{
    return whereToLook_;
}
