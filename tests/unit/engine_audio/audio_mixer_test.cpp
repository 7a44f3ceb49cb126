/*
 * Follows sound from file bytes to the output device. The decoder tests build WAV or Ogg bytes in
 * memory or on disk and check the AudioStream that comes back, or the error when the bytes are
 * bad. The mixer tests give streams to players, pull frames with mix() and compare the float
 * output with gains worked out by hand. Playback time moves with the frames pulled, not with a
 * wall clock, so the number of frames asked for decides when a sound ends. The last test lets
 * AudioOutput do the pulling.
 */
#include "engine/audio/audio_mixer.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio_decoder.hpp"
#include "engine/audio/audio_output.hpp"
#include "engine/audio/ogg_decoder.hpp"
#include "engine/audio/wav_decoder.hpp"
#include "engine/core/atomic_file.hpp"
#include "engine/core/file_source.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Interleaved stereo with the same pair in each frame, so an expected output does not depend on
// the position. A sample of 16384 mixes as 16384 / 32768 = 0.5.
std::shared_ptr<const AudioStream> constant(int16_t left, int16_t right, size_t frames,
                                            int rate = 48000) {
    std::vector<int16_t> s;
    for (size_t i = 0; i < frames; ++i) {
        s.push_back(left);
        s.push_back(right);
    }
    return std::make_shared<const AudioStream>(std::move(s), 2, rate);
}

// The buffer starts at 99.0, far outside the output range, so a sample that mix() left unwritten,
// or added to instead of overwriting, would show up in the checks.
std::vector<float> run(AudioMixer& m, size_t frames) {
    std::vector<float> out(frames * 2, 99.0f);
    m.mix(out.data(), frames);
    return out;
}

// Decibels to linear amplitude: -6 gives about 0.501, -12 about 0.251 and 0 exactly 1.
float g(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// A voice is scaled by its own volume, then its bus, then Master, and the voices are summed. Here
// left is (0.5 * 0.501 + 0.25 * 0.251) * 0.708, about 0.222, and right, where the second voice is
// negative, about 0.133.
TEST(AudioMixer, TwoVoicesOnTwoBusesMixAtTheirLevels) {
    AudioMixer m;
    ASSERT_TRUE(m.add_bus("SFX"));
    ASSERT_TRUE(m.add_bus("UI"));
    m.set_bus_volume_db("SFX", -6.0f);
    m.set_bus_volume_db("Master", -3.0f);

    auto a = m.create_player();
    // A mono stream reaches both output channels at full level, 0.5 each, not split between them.
    a->set_stream(AudioStream::from_pcm16_mono(std::vector<int16_t>(1000, 16384), 48000));
    a->set_bus("SFX");
    a->play();
    auto b = m.create_player();
    b->set_stream(constant(8192, -8192, 1000));
    b->set_bus("UI");
    b->set_volume_db(-12.0f);
    b->play();

    std::vector<float> out = run(m, 256);
    float left = (0.5f * g(-6) + 0.25f * g(-12)) * g(-3);
    float right = (0.5f * g(-6) - 0.25f * g(-12)) * g(-3);
    for (size_t i = 0; i < 256; ++i) {
        ASSERT_NEAR(out[2 * i], left, 1e-5) << i;
        ASSERT_NEAR(out[2 * i + 1], right, 1e-5) << i;
    }

    // Muting one bus leaves the other; muting Master silences everything.
    m.set_bus_mute("UI", true);
    // The three runs take 256 + 8 + 8 = 272 of the 1000 frames, so neither voice can have ended by
    // itself when is_playing() is checked below.
    out = run(m, 8);
    EXPECT_NEAR(out[0], 0.5f * g(-6) * g(-3), 1e-5);
    EXPECT_NEAR(out[1], 0.5f * g(-6) * g(-3), 1e-5);
    m.set_bus_mute("Master", true);
    out = run(m, 8);
    for (float v : out) EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(a->is_playing());  // muted voices go on playing
}

TEST(AudioMixer, BusesAreNamedAndBadVolumesAreSilence) {
    AudioMixer m;
    EXPECT_EQ(m.bus_names(), (std::vector<std::string>{"Master"}));
    EXPECT_TRUE(m.add_bus("Voz"));
    EXPECT_FALSE(m.add_bus("Voz"));
    EXPECT_FALSE(m.add_bus(""));
    m.set_bus_volume_db("Nada", 3.0f);  // ignored
    EXPECT_FALSE(m.has_bus("Nada"));

    auto p = m.create_player();
    p->set_stream(constant(16384, 16384, 100));
    p->set_bus("Nada");  // plays on Master
    p->play();
    EXPECT_NEAR(run(m, 4)[0], 0.5f, 1e-5);
    // The comparison with zero is exact. At -80 dB the plain formula would still give 0.5 *
    // 0.0001, so this level must be cut to true silence, as must NaN and minus infinity.
    for (float bad : {std::nanf(""), -INFINITY, -80.0f, -200.0f}) {
        p->set_volume_db(bad);
        EXPECT_EQ(run(m, 4)[0], 0.0f) << bad;
    }
    // The player goes back to full level so that the next silence can come only from the NaN on
    // Master.
    p->set_volume_db(0.0f);
    m.set_bus_volume_db("Master", std::nanf(""));
    EXPECT_EQ(run(m, 4)[0], 0.0f);
    // 40 dB is a gain of 100, so 0.5 would become 50; the output is held at 1.0.
    m.set_bus_volume_db("Master", 40.0f);  // loud, clipped
    EXPECT_EQ(run(m, 4)[0], 1.0f);
}

TEST(AudioMixer, OnceLoopStopAndFinished) {
    AudioMixer m;
    auto p = m.create_player();
    p->set_stream(constant(16384, 16384, 100));
    EXPECT_DOUBLE_EQ(p->stream_length(), 100.0 / 48000);
    int finished = 0;
    p->finished.connect([&] { ++finished; });

    p->set_pitch_scale(2.0f);  // 100 frames in 50
    p->play();
    run(m, 40);
    EXPECT_TRUE(p->is_playing());
    // The first 40 output frames used 80 source frames at double pitch. The remaining 20 fill ten
    // more, so frame 9 is the last with sound and frame 10 is silent.
    std::vector<float> out = run(m, 20);
    EXPECT_FALSE(p->is_playing());
    EXPECT_EQ(finished, 1);
    EXPECT_GT(out[2 * 9], 0.0f);
    EXPECT_EQ(out[2 * 10], 0.0f);
    // Mixing on after the end must not emit finished a second time.
    run(m, 20);
    EXPECT_EQ(finished, 1);

    p->set_pitch_scale(1.0f);
    p->set_loop(true);
    p->play();
    // Ten passes over the 100 frames: wrapping around does not count as finishing.
    run(m, 1000);
    EXPECT_TRUE(p->is_playing());
    EXPECT_EQ(finished, 1);
    p->stop();
    EXPECT_EQ(run(m, 4)[0], 0.0f);
    EXPECT_EQ(finished, 1);  // stopping is not finishing

    // A handler may restart the sound that just ended.
    p->set_loop(false);
    int restarts = 0;
    // Only the first end restarts the sound: it ends at frame 100 of the first run, plays again,
    // and ends for good within the second run. The lambda takes p by reference, so the handler
    // does not become another owner of the player.
    p->finished.connect([&] {
        if (restarts++ == 0) p->play();
    });
    p->play();
    run(m, 150);
    EXPECT_TRUE(p->is_playing());
    run(m, 150);
    EXPECT_FALSE(p->is_playing());

    // An empty sound ends at once, so one-shot players waiting for it are freed.
    auto empty = m.create_player();
    int empty_finished = 0;
    empty->finished.connect([&] { ++empty_finished; });
    empty->set_stream(AudioStream::from_pcm16_mono({}, 22050));
    empty->play();
    run(m, 4);
    EXPECT_EQ(empty_finished, 1);
    EXPECT_FALSE(empty->is_playing());
    empty.reset();

    // A player nobody holds is gone from the mix.
    p.reset();
    // Both players were released by now, so the count shows that the mixer itself does not keep
    // them alive.
    EXPECT_EQ(m.player_count(), 0u);
}

TEST(AudioMixer, ResamplesToTheOutputRate) {
    AudioMixer m(48000);
    auto p = m.create_player();
    // A ramp at half the output rate: every other output frame falls between two.
    std::vector<int16_t> ramp;
    // Steps of 256 stay within 16 bits, the last being 63 * 256 = 16128.
    for (int i = 0; i < 64; ++i) ramp.push_back(static_cast<int16_t>(i * 256));
    p->set_stream(AudioStream::from_pcm16_mono(ramp, 24000));
    p->play();
    std::vector<float> out = run(m, 16);
    // Each output frame moves half a source frame. Output frame 1 lies between 0 and 256 and must
    // read 128, which needs linear interpolation; picking the nearest sample would fail.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(out[2 * i], i * 128 / 32768.0f, 1e-6) << i;
    EXPECT_NEAR(p->position(), 8.0 / 24000, 1e-9);
}

// Builds a 16-bit PCM WAV by hand.
std::string wav16(int channels, int rate, const std::vector<int16_t>& samples) {
    // WAV numbers are little-endian: 22050 is 0x5622 and is written as 22 56 00 00.
    auto u32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The samples are copied as they lie in memory, which is the WAV order on a little-endian
    // machine.
    std::string data(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
    std::string fmt =
        u16(1) + u16(channels) + u32(rate) + u32(rate * channels * 2) + u16(channels * 2) + u16(16);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    return "RIFF" + u32(36 + data.size()) + "WAVE" + "fmt " + u32(16) + fmt + "data" +
           u32(data.size()) + data;
}

TEST(AudioDecoders, WavKeepsRateChannelsAndSamples) {
    AudioLoadResult r = WavDecoder::decode(wav16(2, 22050, {1, -1, 1000, -1000, 32767, -32768}));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.stream->channels(), 2);
    EXPECT_EQ(r.stream->rate(), 22050);
    EXPECT_EQ(r.stream->samples(), (std::vector<int16_t>{1, -1, 1000, -1000, 32767, -32768}));
    EXPECT_DOUBLE_EQ(r.stream->length(), 3.0 / 22050);

    // An empty text, a header with no chunks after it, and a file cut at byte 30, inside the fmt
    // chunk.
    for (std::string bad :
         {std::string(), std::string("RIFF1234WAVE"), wav16(1, 8000, {1, 2}).substr(0, 30)}) {
        AudioLoadResult b = WavDecoder::decode(bad);
        EXPECT_FALSE(b.ok);
        EXPECT_FALSE(b.error.empty());
    }
}

TEST(AudioDecoders, TheFormatIsToldByTheContents) {
    AudioLoadResult wav = AudioDecoder::decode(wav16(1, 8000, {5, 6, 7}));
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_EQ(wav.stream->frames(), 3u);
    // MP3 (with or without its tag) and anything else: a clear failure.
    for (std::string bad : {std::string(), std::string("ID3\x04\0\0\0\0\0\0"),
                            std::string("\xff\xfb\x90\x64", 4), std::string("RIFF")}) {
        AudioLoadResult b = AudioDecoder::decode(bad);
        EXPECT_FALSE(b.ok);
        EXPECT_FALSE(b.error.empty());
    }
}

TEST(AudioDecoders, OggDecodesWhatTheEncoderWrote) {
    fs::path dir = fs::temp_directory_path() / ("cliente_ogg_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<int16_t> tone;
    // One second of a 440 Hz sine with a peak of 12000.
    for (int i = 0; i < 22050; ++i)
        tone.push_back(static_cast<int16_t>(12000 * std::sin(i * 2 * M_PI * 440 / 22050)));
    ASSERT_TRUE(write_file_atomic(dir / "t.wav", wav16(1, 22050, tone)).ok);
    std::string cmd =
        "oggenc -Q -o '" + (dir / "t.ogg").string() + "' '" + (dir / "t.wav").string() + "'";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "oggenc (vorbis-tools) is not installed";

    AudioLoadResult r = OggDecoder::decode(*read_file(dir / "t.ogg"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.stream->channels(), 1);
    EXPECT_EQ(r.stream->rate(), 22050);
    // The coding is lossy in sample values but not in length: the frame count must match exactly.
    EXPECT_EQ(r.stream->frames(), tone.size());
    double peak = 0;
    for (int16_t s : r.stream->samples()) peak = std::max(peak, std::abs(double(s)));
    EXPECT_NEAR(peak, 12000, 1500);  // lossy, but the tone is there

    std::string damaged = *read_file(dir / "t.ogg");
    // Forty bytes end inside the first Ogg page. The last case is a valid WAV, which this decoder
    // must refuse because choosing by contents belongs to AudioDecoder.
    EXPECT_FALSE(OggDecoder::decode(damaged.substr(0, 40)).ok);
    EXPECT_FALSE(OggDecoder::decode("OggS not really").ok);
    EXPECT_FALSE(OggDecoder::decode(wav16(1, 22050, tone)).ok);
    fs::remove_all(dir);
}

TEST(AudioOutput, FeedsTheDeviceFromTheFrameLoop) {
    // Tests run with SDL's dummy audio driver.
    AudioMixer m(44100);
    AudioOutput out;
    AudioOutput::Result r = out.open(m, 50);
    ASSERT_TRUE(r.ok) << r.error;
    auto p = m.create_player();
    p->set_stream(constant(1000, 1000, 44100, 44100));
    p->play();
    out.update();
    // The test never calls mix() itself, so a position past 0.04 s means the output pulled more
    // than 1764 frames at 44100 Hz. The sound lasts one second and cannot have ended.
    EXPECT_GT(p->position(), 0.04);
    out.close();
    EXPECT_FALSE(out.is_open());
}

}  // namespace
