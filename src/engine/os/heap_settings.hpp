#pragma once

namespace engine {

// How the C heap gives memory back to the system. Left as it is, the heap
// returns its free top as soon as 128 KiB lie there, so every reader that
// builds and drops a large tree of values (a catalogue, a batch of events)
// faults the same pages in again on each run. The program keeps a few MiB for
// reuse instead; blocks past a few MiB are still mapped apart and returned
// whole when freed.
class HeapSettings {
  public:
    static constexpr int KEEP_FREE_BYTES = 16 << 20;
    static constexpr int MAP_APART_FROM_BYTES = 4 << 20;

    // Once, at the start of the program. Nothing on platforms whose heap has
    // no such settings.
    static void apply();
};

}  // namespace engine
