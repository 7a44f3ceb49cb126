#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Base of objects that receive signals: a connection made with a receiver ends
// when the receiver is destroyed, so no handler ever runs on a dead object.
class Trackable {
public:
    Trackable() : token_(std::make_shared<char>(0)) {}
    Trackable(const Trackable&) : token_(std::make_shared<char>(0)) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() = default;
    std::weak_ptr<void> life_token() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

namespace detail {
struct SlotBase {
    bool connected = true;
    bool tracked = false;
    std::weak_ptr<void> tracker;
    bool live() const { return connected && (!tracked || !tracker.expired()); }
};
}  // namespace detail

// A handle on one connection; copying it shares the same connection.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}
    void disconnect() {
        if (auto s = slot_.lock()) s->connected = false;
    }
    bool connected() const {
        auto s = slot_.lock();
        return s && s->live();
    }

private:
    std::weak_ptr<detail::SlotBase> slot_;
};

// Disconnects when it goes out of scope.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::move(o.c_)) { o.c_ = {}; }
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            c_.disconnect();
            c_ = std::move(o.c_);
            o.c_ = {};
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { c_.disconnect(); }
    void disconnect() { c_.disconnect(); }
    bool connected() const { return c_.connected(); }

private:
    Connection c_;
};

// Handlers run in connection order. During an emit, handlers connected by a
// handler wait for the next emit, and handlers disconnected by a handler are not
// called; the signal may even be destroyed by one of its handlers.
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() : state_(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        for (auto& s : state_->slots) s->connected = false;
    }

    Connection connect(Handler fn) { return add(std::move(fn), nullptr); }

    // Ends by itself when `receiver` is destroyed.
    Connection connect(const Trackable& receiver, Handler fn) { return add(std::move(fn), &receiver); }

    template <class... A>
    void emit(A&&... args) const {
        std::shared_ptr<State> keep = state_;
        auto snapshot = keep->slots;
        for (auto& s : snapshot) {
            if (s->live()) s->fn(args...);
        }
        prune(*keep);
    }

    void disconnect_all() {
        for (auto& s : state_->slots) s->connected = false;
        state_->slots.clear();
    }

    size_t connection_count() const {
        size_t n = 0;
        for (auto& s : state_->slots) n += s->live() ? 1 : 0;
        return n;
    }

private:
    struct Slot : detail::SlotBase {
        Handler fn;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
    };

    Connection add(Handler fn, const Trackable* receiver) {
        prune(*state_);
        auto s = std::make_shared<Slot>();
        s->fn = std::move(fn);
        if (receiver) {
            s->tracked = true;
            s->tracker = receiver->life_token();
        }
        state_->slots.push_back(s);
        return Connection(std::weak_ptr<detail::SlotBase>(s));
    }

    static void prune(State& st) {
        std::erase_if(st.slots, [](const std::shared_ptr<Slot>& s) { return !s->live(); });
    }

    std::shared_ptr<State> state_;
};

}  // namespace engine
