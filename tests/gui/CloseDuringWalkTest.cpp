#include "ActionQueue.h"
#include "CoreTestSupport.h"
#include "FrontPanel.h"
#include "KeyLights.h"
#include "MainMenu.h"
#include "Pmc10.h"
#include "Walks.h"

#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

namespace {

// Runs in a process of its own: the stop lasts for the rest of the process.
TEST(CloseDuringWalk, EndsTheWalkAtAStrokeBoundaryAndDropsTheWaitingInput)
{
    StreamCapture output(std::cout);
    Fl_Window window(1, 1);
    FrontPanel panel;
    window.end();
    EXPECT_FALSE(endWalkAndClose()) << "outside a walk";

    int serves = 0;
    int channel = 3;
    KeyLights lights(panel, [&] {
        if (++serves == 2) {
            channel_cb(nullptr, &channel); // waits for the walk, then is dropped
            EXPECT_TRUE(endWalkAndClose());
        }
    });
    Pmc10::instance()->setKeyObserver(&lights);
    fakeport::clearEvents();

    int first = 1;
    channel_cb(nullptr, &first);

    EXPECT_EQ(strokes(fakeport::events()), codesOf("MENU×2"));
    EXPECT_EQ(fakeport::events().back(), "w ff");
    EXPECT_EQ(panel.litKey(), "");
    EXPECT_FALSE(actionQueue().isBusy());
    EXPECT_EQ(output.text(), "WinIo initialization ok.\n");
    Pmc10::instance()->setKeyObserver(nullptr);
}

} // namespace
