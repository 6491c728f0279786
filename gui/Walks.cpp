#include "Walks.h"

#include "ActionQueue.h"
#include "Pmc10.h"
#include "PortStatus.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <utility>

void queueWalk(std::function<void(Pmc10& device)> walk)
{
    actionQueue().run([walk = std::move(walk)] {
        portStatus().reopenIfDown();
        walk(*Pmc10::instance());
        portStatus().reportIfLost();
    });
}

bool endWalkAndClose()
{
    if (!actionQueue().isBusy())
        return false;
    Pmc10::instance()->stop();
    actionQueue().dropWaiting();
    while (Fl_Window* window = Fl::first_window())
        window->hide();
    return true;
}
