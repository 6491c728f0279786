#include "FakeMidi.h"

#include <memory>

namespace {

// What the program opens: the test's fake, which outlives it.
class InputOfTest : public MidiInput {
public:
    explicit InputOfTest(MidiInput& fake) : fake(fake) {}
    bool dropPending() override { return fake.dropPending(); }
    bool read(MidiBytes& bytes, std::chrono::milliseconds timeout) override { return fake.read(bytes, timeout); }
    bool overrunBytes(std::size_t& dropped) override { return fake.overrunBytes(dropped); }
    std::string name() const override { return fake.name(); }
    std::string failure() const override { return fake.failure(); }

private:
    MidiInput& fake;
};

class OutputOfTest : public MidiOutput {
public:
    explicit OutputOfTest(MidiOutput& fake) : fake(fake) {}
    bool writeAndDrain(const MidiBytes& bytes) override { return fake.writeAndDrain(bytes); }
    std::string name() const override { return fake.name(); }
    std::string failure() const override { return fake.failure(); }

private:
    MidiOutput& fake;
};

} // namespace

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

std::vector<MidiPortEntry> FakeMidiPorts::list()
{
    MidiPortEntry entry;
    entry.name = "hw:CARD=Fake,DEV=0";
    entry.card = 1;
    entry.cardId = "Fake";
    entry.details = "Fake: Fake MIDI 1 (in, out)";
    entry.input = true;
    entry.output = true;
    std::lock_guard<std::mutex> lock(mutex_);
    if (failure_.problem == MidiProblem::noInterface)
        return {};
    return {entry};
}

OpenedMidi<MidiInput> FakeMidiPorts::openInput(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    opened_.push_back("input " + name);
    if (failure_.problem != MidiProblem::none)
        return {nullptr, failure_};
    return {std::make_unique<InputOfTest>(input_), {}};
}

OpenedMidi<MidiOutput> FakeMidiPorts::openOutput(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    opened_.push_back("output " + name);
    if (failure_.problem != MidiProblem::none)
        return {nullptr, failure_};
    return {std::make_unique<OutputOfTest>(output_), {}};
}

void FakeMidiPorts::fail(MidiFailure failure)
{
    std::lock_guard<std::mutex> lock(mutex_);
    failure_ = std::move(failure);
}

std::vector<std::string> FakeMidiPorts::opened() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return opened_;
}
