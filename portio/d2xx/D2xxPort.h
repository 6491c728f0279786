#pragma once

#include "D2xxLibrary.h"
#include "FtdiSpec.h"
#include "Port.h"

#include <optional>
#include <string>
#include <vector>

// One FTDI board as D2XX lists it, read without opening it.
struct D2xxBoard {
    DWORD index = 0; // its place in D2XX's list, which FT_Open takes
    DWORD flags = 0;
    DWORD type = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    DWORD location = 0;
    std::string serial;
    std::string description;
};

// An FTDI USB board in asynchronous bit-bang mode through FTDI's D2XX driver,
// SPEC "ftdi" or "ftdi:DESC" as on Linux. Pin ADBUSn (D0 to D3 of the cable)
// carries bit n; the other pins stay inputs.
class D2xxPort final : public Port {
public:
    explicit D2xxPort(D2xxLibrary& library);
    ~D2xxPort() override;
    D2xxPort(const D2xxPort&) = delete;
    D2xxPort& operator=(const D2xxPort&) = delete;

    std::string checkSpec(const std::string& spec) const override;
    bool open(const std::string& spec) override;
    // Returns once the USB transfer has completed, or at once when the lines
    // already hold value.
    bool write(std::uint8_t value) override;
    // Leaves the lines idle, leaves bit-bang mode and gives the board back.
    void close() override;
    std::string name() const override;
    std::string failure() const override;
    bool writeIsSignalSafe() const override;
    std::vector<FoundPort> list() override;
    std::string whereToLook() const override;

private:
    // The boards attached; nothing, with why in failure, when D2XX cannot say.
    std::optional<std::vector<D2xxBoard>> boards(std::string& failure);
    std::optional<D2xxBoard> choose(const std::string& description, const std::vector<D2xxBoard>& found);
    bool takeOver(const D2xxBoard& board);
    bool fail(const std::string& failure);
    void giveBack();

    D2xxLibrary& library_;
    FtHandle handle_ = nullptr;
    std::optional<std::uint8_t> lines_;
    bool writeFailed_ = false;
    bool gaveUpWriting_ = false;
    std::string name_;
    std::string failure_;
    std::string whereToLook_;
};
