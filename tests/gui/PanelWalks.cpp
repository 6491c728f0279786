#include "PanelWalks.h"

#include "WindowThread.h"

#include <FL/Fl.H>

#include <gtest/gtest.h>

namespace {

constexpr int deadlineWaits = 600;
constexpr double waitSeconds = 0.1;

} // namespace

PanelWalks::PanelWalks()
{
    static const bool wakeUpsAllowed = (allowWakeUps(), true);
    (void)wakeUpsAllowed;
}

// Every wake-up was asked for before the worker went idle; one wait with the
// wake-up pipe ready runs all the tasks queued.
PanelWalks::~PanelWalks()
{
    worker.waitUntilIdle();
    Fl::wait(0);
}

bool PanelWalks::serveUntil(const std::function<bool()>& done)
{
    for (int waits = 0; waits < deadlineWaits; ++waits) {
        if (done())
            return true;
        Fl::wait(waitSeconds);
    }
    return done();
}

PanelParts::PanelParts(PanelWalks& walks)
    : chooser(walks.walks, mainWindow)
    , calibration(walks.walks)
    , transfers(walks.worker, [] { return std::string(); }, mainWindow)
    , context{walks.walks, transfers, chooser, calibration, dialog}
{
    mainWindow.end();
    dialog.actOn(context);
}

void pickMenuItem(Fl_Window& window, const char* path)
{
    auto* menuBar = dynamic_cast<Fl_Menu_Bar*>(window.child(1));
    ASSERT_NE(menuBar, nullptr);
    const Fl_Menu_Item* item = menuBar->find_item(path);
    ASSERT_NE(item, nullptr) << path;
    menuBar->picked(item);
}
