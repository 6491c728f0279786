#include "CallbackHolder.h"

#include <FL/Fl_Button.H>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Counter {
    int first = 0;
    int second = 0;
    void hitFirst() { ++first; }
    void hitSecond() { ++second; }
};

// A target whose bindings report their own deletion.
struct Probe {
    int id;
    std::vector<int>* deleted;
    void touch() {}
};

} // namespace

template <>
class MemberCallback<Probe> : public WidgetCallback {
public:
    MemberCallback(Probe* object, void (Probe::*)())
        : object(object)
    {
    }
    ~MemberCallback() override { object->deleted->push_back(object->id); }
    void invoke() override {}

private:
    Probe* object;
};

namespace {

TEST(CallbackHolder, ABoundWidgetRunsTheMemberFunctionOnceOnTheObject)
{
    Counter counter;
    Counter other;
    Fl_Button button(0, 0, 10, 10);
    CallbackHolder holder;
    holder.bind(&counter, &Counter::hitFirst, &button);
    EXPECT_EQ(button.callback(), dispatch_cb);

    button.do_callback();
    EXPECT_EQ(counter.first, 1);
    EXPECT_EQ(counter.second, 0);
    EXPECT_EQ(other.first, 0);
}

TEST(CallbackHolder, BindingAWidgetAgainReplacesItsCallback)
{
    Counter counter;
    Fl_Button button(0, 0, 10, 10);
    CallbackHolder holder;
    holder.bind(&counter, &Counter::hitFirst, &button);
    holder.bind(&counter, &Counter::hitSecond, &button);

    button.do_callback();
    button.do_callback();
    EXPECT_EQ(counter.first, 0);
    EXPECT_EQ(counter.second, 2);
}

TEST(CallbackHolder, DeletesEveryBindingInBindingOrder)
{
    std::vector<int> deleted;
    Probe first{1, &deleted};
    Probe second{2, &deleted};
    Probe third{3, &deleted};
    Fl_Button button(0, 0, 10, 10);
    Fl_Button otherButton(0, 0, 10, 10);
    {
        CallbackHolder holder;
        holder.bind(&first, &Probe::touch, &button);
        holder.bind(&second, &Probe::touch, &otherButton);
        holder.bind(&third, &Probe::touch, &button); // the same widget twice
        EXPECT_TRUE(deleted.empty());
    }
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
}

TEST(CallbackHolder, DispatchInvokesTheBindingInTheUserData)
{
    Counter counter;
    MemberCallback<Counter> binding(&counter, &Counter::hitSecond);
    dispatch_cb(nullptr, &binding);
    EXPECT_EQ(counter.second, 1);
}

} // namespace
