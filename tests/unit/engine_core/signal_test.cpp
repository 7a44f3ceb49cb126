/*
 * Pins down what a signal does when its handlers change under it: some are dropped or added during
 * an emit, and a receiver or the signal itself may be destroyed while connections to it are still
 * held.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/signal.hpp"

using namespace engine;

TEST(Signal, HandlerDisconnectingAnotherDuringEmit) {
    Signal<int> s;
    std::vector<std::string> calls;
    Connection second;
    s.connect([&](int v) {
        calls.push_back("first " + std::to_string(v));
        // Captured by reference, since `second` gets its connection only after this handler is in
        // place.
        second.disconnect();
    });
    second = s.connect([&](int) { calls.push_back("second"); });
    s.connect([&](int) { calls.push_back("third"); });
    s.emit(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third"}));
    EXPECT_EQ(s.connection_count(), 2u);
}

TEST(Signal, HandlerConnectedDuringEmitWaitsForNextEmit) {
    Signal<> s;
    int late = 0;
    bool added = false;
    s.connect([&] {
        // Without this guard each emit would connect one more handler.
        if (!added) {
            added = true;
            s.connect([&] { ++late; });
        }
    });
    s.emit();
    EXPECT_EQ(late, 0);
    s.emit();
    EXPECT_EQ(late, 1);
}

TEST(Signal, ConnectionEndsWithReceiver) {
    struct Receiver : Trackable {
        int got = 0;
    };
    Signal<int> s;
    auto r = std::make_unique<Receiver>();
    int* got = &r->got;
    // The handler writes through a pointer into the receiver, so a call after the reset would
    // write to freed memory.
    Connection c = s.connect(*r, [got](int v) { *got += v; });
    s.emit(2);
    EXPECT_EQ(r->got, 2);
    r.reset();
    EXPECT_FALSE(c.connected());
    s.emit(5);  // must not touch the destroyed receiver
    EXPECT_EQ(s.connection_count(), 0u);
}

TEST(Signal, SignalDestroyedByItsOwnHandler) {
    auto s = std::make_unique<Signal<>>();
    int after = 0;
    // Destroys the signal while its emit is still running, so emit must not touch the signal's
    // members afterwards.
    s->connect([&] { s.reset(); });
    s->connect([&] { ++after; });
    Signal<>* raw = s.get();
    raw->emit();
    EXPECT_EQ(after, 0);  // the later handler belonged to a destroyed signal
}

TEST(Signal, ScopedConnectionAndDisconnectAfterSignalGone) {
    Connection c;
    int n = 0;
    {
        Signal<> s;
        {
            ScopedConnection sc = s.connect([&] { ++n; });
            s.emit();
        }
        // The scoped connection has ended by now, so `n` stays at 1.
        s.emit();
        c = s.connect([&] { ++n; });
    }
    c.disconnect();  // harmless once the signal is gone
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(c.connected());
}
