#include "PanelWalks.h"

#include "WindowThread.h"

#include <FL/Fl.H>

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
