#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/signal.hpp"

namespace engine {

// Resumes suspended coroutines on the frame loop, and only there: a wait whose
// condition comes true (a signal fires, a value arrives) is marked ready, and
// the coroutine resumes at the next `resume_ready`. A wait whose owner is gone
// is dropped without resuming.
class Scheduler {
  public:
    struct Wait {
        std::coroutine_handle<> handle;
        std::weak_ptr<char> alive;    // the owning task's life (non-zero: halted)
        std::function<bool()> ready;  // polled once per frame; owns what it reads
        Connection connection;        // ended when the wait is dropped
        void* root = nullptr;         // root frame of the waiting task
    };

    // The one scheduler the frame loop drives.
    static Scheduler& main();

    // Counts frames: a wait for "the next frame" that starts during frame n
    // resumes in frame n + 1.
    void begin_frame() { ++frame_; }
    uint64_t frame() const { return frame_; }

    void add(Wait wait) { waits_.push_back(std::move(wait)); }
    // Resumes every ready wait that was registered before this call; waits
    // added by resumed coroutines are looked at next time.
    void resume_ready();
    size_t pending() const { return waits_.size(); }

  private:
    std::vector<Wait> waits_;
    uint64_t frame_ = 0;
};

}  // namespace engine
