#include "FakeMidi.h"

bool FakeMidiInput::dropPending()
{
    calls.push_back("drop");
    while (!arrivals_.empty() && arrivals_.front().first <= clock_.now())
        arrivals_.pop_front();
    return true;
}

bool FakeMidiInput::read(MidiBytes& bytes, std::chrono::milliseconds timeout)
{
    calls.push_back("read " + std::to_string(timeout.count()));
    const std::chrono::microseconds deadline = clock_.now() + timeout;
    if (failAt_ <= deadline) {
        clock_.moveTo(failAt_);
        failure_ = "cannot read the MIDI port hw:CARD=Fake,DEV=0: No such device";
        return false;
    }
    if (arrivals_.empty() || arrivals_.front().first > deadline) {
        clock_.moveTo(deadline);
        return true;
    }
    const std::chrono::microseconds at = arrivals_.front().first;
    clock_.moveTo(at);
    while (!arrivals_.empty() && arrivals_.front().first <= at) {
        bytes.insert(bytes.end(), arrivals_.front().second.begin(), arrivals_.front().second.end());
        arrivals_.pop_front();
    }
    return true;
}

bool FakeMidiInput::overrunBytes(std::size_t& dropped)
{
    dropped = 0;
    while (!overruns_.empty() && overruns_.front().first <= clock_.now()) {
        dropped += overruns_.front().second;
        overruns_.pop_front();
    }
    return true;
}

bool FakeMidiOutput::writeAndDrain(const MidiBytes& bytes)
{
    if (written.size() == failingWrite)
        return false;
    written.push_back({clock_.now(), bytes});
    return true;
}

MidiBytes sysexOfSize(std::size_t size, std::uint8_t data)
{
    MidiBytes message(size, data);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}
