#pragma once

#include "FtdiLibrary.h"
#include "Port.h"

#include <optional>
#include <string>

// An FTDI USB board in asynchronous bit-bang mode, SPEC "ftdi" or "ftdi:DESC".
// Pin ADBUSn carries bit n; ADBUS0 to ADBUS3 are driven, the others stay
// inputs. Interface A of chips with more than one.
class FtdiPort final : public Port {
public:
    explicit FtdiPort(FtdiLibrary& library);
    ~FtdiPort() override;
    FtdiPort(const FtdiPort&) = delete;
    FtdiPort& operator=(const FtdiPort&) = delete;

    std::string checkSpec(const std::string& spec) const override;
    bool open(const std::string& spec) override;
    // Returns once the USB transfer to the chip has completed, or at once
    // when the lines already hold value.
    bool write(std::uint8_t value) override;
    // Leaves the lines idle, leaves bit-bang mode and gives the board back to
    // the kernel's serial driver.
    void close() override;
    std::string name() const override;
    std::string failure() const override;
    bool writeIsSignalSafe() const override;
    std::vector<FoundPort> list() override;
    std::string whereToLook() const override;

private:
    enum class Progress { Started, Opened, InBitBang };

    // The DESC of the only board attached; empty, with failure_ set, when
    // there is none or more than one.
    std::string onlyBoard();
    std::string whyNotOpened(int result, const std::string& description, bool named);
    std::string gone() const;
    std::string noneMatches();
    bool fail(Progress reached, const std::string& failure);
    void undo(Progress reached);

    FtdiLibrary& library_;
    ftdi_context* context_ = nullptr;
    bool open_ = false;
    // What the lines hold, unless a write since opening failed or never came.
    std::optional<std::uint8_t> lines_;
    bool writeFailed_ = false;
    bool gaveUpWriting_ = false;
    std::string name_;
    std::string failure_;
    std::string whereToLook_;
};
