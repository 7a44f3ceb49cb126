#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/audio/audio_mixer.hpp"

namespace {

// Voices on four buses, mono and stereo, at several pitches (so most of them
// resample), mixed in 10 ms blocks. "voice_ms" counts milliseconds of voice
// audio mixed per second of processor time: divided by 1000 it is the number of
// voices that one core could keep playing in real time.
void BM_MixVoices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    engine::AudioMixer mixer(48000);
    const char* buses[] = {"SFX", "UI", "Voz", "Ambiente"};
    for (const char* b : buses) mixer.add_bus(b);
    std::vector<int16_t> mono, stereo;
    for (int i = 0; i < 22050; ++i) {
        auto v = static_cast<int16_t>(8000 * std::sin(i * 0.05));
        mono.push_back(v);
        stereo.push_back(v);
        stereo.push_back(static_cast<int16_t>(-v));
    }
    auto s_mono = engine::AudioStream::from_pcm16_mono(mono, 22050);
    auto s_stereo = std::make_shared<const engine::AudioStream>(stereo, 2, 44100);
    std::vector<std::shared_ptr<engine::AudioPlayer>> players;
    for (int i = 0; i < voices; ++i) {
        auto p = mixer.create_player();
        p->set_stream(i % 2 ? s_mono : s_stereo);
        p->set_bus(buses[i % 4]);
        p->set_volume_db(-6.0f);
        p->set_pitch_scale(0.9f + 0.05f * static_cast<float>(i % 5));
        p->set_loop(true);
        p->play();
        players.push_back(p);
    }
    constexpr size_t kFrames = 480;  // 10 ms
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        mixer.mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voice_ms"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * voices * 10.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixVoices)->Arg(1)->Arg(8)->Arg(24);

}  // namespace
