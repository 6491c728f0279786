#include "WindowThread.h"

#include <FL/Fl.H>

#include <memory>

namespace {

void runTask_cb(void* task)
{
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(task));
    (*owned)();
}

} // namespace

void allowWakeUps()
{
    Fl::lock();
}

bool onWindowThread(std::function<void()> task)
{
    auto owned = std::make_unique<std::function<void()>>(std::move(task));
    if (Fl::awake(runTask_cb, owned.get()) != 0)
        return false;
    owned.release();
    return true;
}
