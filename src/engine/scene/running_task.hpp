#pragma once

namespace engine {

// Marks the root frame of the task being run (tasks may start others, so
// these nest). An owner freed by its own coroutine must not destroy the frame
// that is running: its scope orphans it instead, and the frame is destroyed
// here, once it has suspended again.
class RunningTask {
  public:
    explicit RunningTask(void* root_frame);
    ~RunningTask();
    RunningTask(const RunningTask&) = delete;
    RunningTask& operator=(const RunningTask&) = delete;

    static bool is_running(void* root_frame);
    // The frame is destroyed when its run ends.
    static void orphan(void* root_frame);

  private:
    void* root_;
};

}  // namespace engine
