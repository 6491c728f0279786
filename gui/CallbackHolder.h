#pragma once

#include <FL/Fl_Widget.H>

#include <memory>
#include <vector>

// A widget's action as an object, so that a widget can call a member function
// of the window that holds it.
class WidgetCallback {
public:
    virtual ~WidgetCallback() = default;
    virtual void invoke() = 0;
};

template <typename Target>
class MemberCallback : public WidgetCallback {
public:
    using Method = void (Target::*)();

    MemberCallback(Target* object, Method method)
        : object(object)
        , method(method)
    {
    }

    void invoke() override { (object->*method)(); }

private:
    Target* object; // not owned
    Method method;
};

// The callback of every bound widget: its user data is the binding.
void dispatch_cb(Fl_Widget* widget, void* binding);

// Binds widgets to member functions and owns the bindings. Keep it as a member
// of the window holding the widgets: it then goes before the window deletes
// its children, so no widget is left with a dangling binding.
class CallbackHolder {
public:
    CallbackHolder() = default;
    CallbackHolder(const CallbackHolder&) = delete;
    CallbackHolder& operator=(const CallbackHolder&) = delete;
    ~CallbackHolder();

    // Replaces the widget's callback; an earlier binding stays held until the end.
    template <typename Target>
    void bind(Target* object, void (Target::*method)(), Fl_Widget* widget)
    {
        bindings.push_back(std::make_unique<MemberCallback<Target>>(object, method));
        widget->callback(dispatch_cb, bindings.back().get());
    }

private:
    std::vector<std::unique_ptr<WidgetCallback>> bindings;
};
