#pragma once

#include "MidiPort.h"

#include <alsa/asoundlib.h>

// A raw MIDI input of ALSA, opened non-blocking with a 64 KiB buffer: the
// bytes pass unchanged, and the kernel counts those it had to drop.
class AlsaMidiInput : public MidiInput {
public:
    // Takes over handle, opened for input and non-blocking.
    AlsaMidiInput(snd_rawmidi_t* handle, std::string name);
    ~AlsaMidiInput() override;
    AlsaMidiInput(const AlsaMidiInput&) = delete;
    AlsaMidiInput& operator=(const AlsaMidiInput&) = delete;

    // Sets the buffer; false (with failure()) when the port refuses it.
    bool configure();

    bool dropPending() override;
    bool read(MidiBytes& bytes, std::chrono::milliseconds timeout) override;
    bool overrunBytes(std::size_t& dropped) override;
    std::string name() const override { return name_; }
    std::string failure() const override { return failure_; }

private:
    bool fail(const std::string& what, int error);

    snd_rawmidi_t* handle_;
    std::string name_;
    std::string failure_;
};

// A raw MIDI output of ALSA; writes block until the bytes are taken.
class AlsaMidiOutput : public MidiOutput {
public:
    // Takes over handle, opened for output and non-blocking so that a busy
    // port failed at once; writes then wait.
    AlsaMidiOutput(snd_rawmidi_t* handle, std::string name);
    ~AlsaMidiOutput() override;
    AlsaMidiOutput(const AlsaMidiOutput&) = delete;
    AlsaMidiOutput& operator=(const AlsaMidiOutput&) = delete;

    bool configure();

    bool writeAndDrain(const MidiBytes& bytes) override;
    std::string name() const override { return name_; }
    std::string failure() const override { return failure_; }

private:
    snd_rawmidi_t* handle_;
    std::string name_;
    std::string failure_;
};

// The input buffer: a whole dump of a few kilobytes fits many times over.
constexpr std::size_t midiInputBufferBytes = 64 * 1024;
