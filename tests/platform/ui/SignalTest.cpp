/*
 * Checks that a signal's list of listeners can change while it is being invoked, with the changes
 * to additions taking effect from the next invoke.
 */
#include "platform/ui/Signal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Signal, ListenersChangedDuringAnInvokeWaitForTheNext) {
    engine::Signal<int> s;
    std::vector<int> calls;
    // Captured by reference below, so the listener reads the id assigned after it was added.
    engine::Signal<int>::Id second = 0;
    s.AddListener([&](int v) {
        calls.push_back(v);
        s.AddListener([&](int w) { calls.push_back(100 + w); });  // runs from the next Invoke on
        s.RemoveListener(second);                                  // not called any more
    });
    second = s.AddListener([&](int v) { calls.push_back(-v); });

    s.Invoke(1);
    EXPECT_EQ((std::vector<int>{1}), calls);
    calls.clear();
    s.Invoke(2);
    EXPECT_EQ((std::vector<int>{2, 102}), calls);
    // The first listener plus one added by each of the two invokes.
    EXPECT_EQ(3u, s.listenerCount());

    engine::Signal<int> copy = s;  // copies carry no listeners
    EXPECT_EQ(0u, copy.listenerCount());
    s.RemoveAllListeners();
    s.Invoke(3);
    EXPECT_EQ(0u, s.listenerCount());
}

}  // namespace
