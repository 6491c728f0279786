// Every line of the input is one word for sendCommand, sent once without and
// once with recording; then the recorded way back is walked. Whatever the
// words, the port sees only whole strokes and is left idle, and the walk back
// presses only PREV and ENTER and leaves nothing recorded.

#include "FakePort.h"
#include "FuzzSupport.h"
#include "Pmc10.h"
#include "PortChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceStandardStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<Pmc10> device = fakeport::device();
    for (bool record : {false, true}) {
        for (const std::string& word : linesOf(data, size)) {
            fakeport::clearEvents();
            device->sendCommand(word, record);
            const std::string fault = strokeFault(fakeport::events(), false);
            require(fault.empty(), "word <" + word + ">: " + fault, input);
        }
    }
    fakeport::clearEvents();
    device->returnToPerformanceMode();
    const std::string fault = walkBackFault(fakeport::events());
    require(fault.empty(), fault, input);
    require(device->returnPathText() == " ENTER", "the way back is not empty after walking it", input);
    fakeport::clearEvents();
    return 0;
}
