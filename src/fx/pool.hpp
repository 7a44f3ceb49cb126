#pragma once

#include <vector>

namespace fx {

// A fixed set of entries made once, for visuals that come and go every frame.
// An entry is taken or free by its own flag `taken`, never by a key, so any
// key (an id of 0 included) can live in it. Entries are searched from the first.
template <class T>
class Pool {
  public:
    explicit Pool(int n) : slots_(static_cast<size_t>(n)) {}

    // The first free entry, reset and taken; none when all are taken.
    T* take() {
        for (T& s : slots_) {
            if (s.taken) continue;
            s = T();
            s.taken = true;
            ++taken_;
            return &s;
        }
        return nullptr;
    }
    // Puts a fresh taken entry in `s`, whether it was taken or not.
    T& overwrite(T& s) {
        if (!s.taken) ++taken_;
        s = T();
        s.taken = true;
        return s;
    }
    void release(T& s) {
        if (!s.taken) return;
        s.taken = false;
        --taken_;
    }
    // Ages every taken entry by dt and frees those whose time is up.
    template <class Ends>
    void age(double dt, Ends ends) {
        for (T& s : slots_) {
            if (!s.taken) continue;
            s.age += dt;
            if (ends(s)) release(s);
        }
    }

    int taken() const { return taken_; }
    int size() const { return static_cast<int>(slots_.size()); }
    T& operator[](int i) { return slots_[static_cast<size_t>(i)]; }
    const std::vector<T>& slots() const { return slots_; }
    auto begin() { return slots_.begin(); }
    auto end() { return slots_.end(); }
    auto begin() const { return slots_.begin(); }
    auto end() const { return slots_.end(); }

  private:
    std::vector<T> slots_;
    int taken_ = 0;
};

}  // namespace fx
