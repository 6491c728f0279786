#include "CallbackHolder.h"

void dispatch_cb(Fl_Widget*, void* binding)
{
    static_cast<WidgetCallback*>(binding)->invoke();
}

// In binding order, which the vector's own destruction does not promise.
CallbackHolder::~CallbackHolder()
{
    for (auto& binding : bindings)
        binding.reset();
}
