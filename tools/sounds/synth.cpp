#include "sounds/synth.hpp"

#include <algorithm>
#include <cmath>

namespace tools::sounds {

namespace {

constexpr double PI = 3.14159265358979323846;

// xorshift32: the noise must not depend on the standard library's generators.
struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed * 2654435761u + 0x9e3779b9u) {
        if (s == 0) s = 1;
    }
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<double>(s) / 2147483648.0 - 1.0;
    }
};

double wave(Layer::Wave w, double phase) {
    switch (w) {
        case Layer::Wave::Sine:
            return std::sin(phase);
        case Layer::Wave::Triangle:
            return 2.0 / PI * std::asin(std::sin(phase));
        case Layer::Wave::Square:
            // Rounded corners: a hard square aliases badly at this rate.
            return std::tanh(4.0 * std::sin(phase));
    }
    return 0.0;
}

// Gain of a layer `t` seconds after it started, `dur` seconds long.
double envelope(const Layer& l, double t, double dur) {
    double e = l.attack > 0 && t < l.attack ? t / l.attack : 1.0;
    if (l.decay > 0 && t > l.attack) e *= std::exp(-(t - l.attack) / l.decay);
    if (l.release > 0 && dur - t < l.release) e *= std::max(0.0, (dur - t) / l.release);
    if (l.trem_rate > 0) e *= 1.0 - l.trem_depth * 0.5 * (1.0 - std::cos(2 * PI * l.trem_rate * t));
    return e;
}

// Glides exponentially from `a` to `b` (b 0: stays at a).
double glide(double a, double b, double x) {
    return b > 0 ? a * std::pow(b / a, x) : a;
}

void add_layer(const Layer& l, uint32_t seed, int rate, double length, std::vector<double>& out) {
    const size_t start = static_cast<size_t>(std::llround(l.at * rate));
    const double dur = l.dur > 0 ? l.dur : length - l.at;
    const size_t n = std::min(static_cast<size_t>(std::llround(dur * rate)),
                              out.size() > start ? out.size() - start : 0);
    Noise noise(seed);
    double phase = 0.0, mod_phase = 0.0;
    double lp1 = 0.0, lp2 = 0.0, hp_state = 0.0;
    const double hp_a = l.hp > 0 ? 1.0 - std::exp(-2 * PI * l.hp / rate) : 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double x = dur > 0 ? t / dur : 0.0;
        double v;
        if (l.kind == Layer::Kind::Tone) {
            double f = glide(l.freq, l.freq_to, x);
            if (l.vib_rate > 0) f *= 1.0 + l.vib_depth * std::sin(2 * PI * l.vib_rate * t);
            double pm = 0.0;
            if (l.fm_ratio > 0) {
                mod_phase += 2 * PI * f * l.fm_ratio / rate;
                pm = l.fm_index * std::sin(mod_phase);
            }
            v = wave(l.wave, phase + pm) + l.harm * wave(l.wave, 2 * phase + pm);
            phase += 2 * PI * f / rate;
        } else {
            v = noise.next();
        }
        if (l.lp > 0) {
            // Two one-pole stages: a softer slope than one, still cheap.
            const double fc = std::min(glide(l.lp, l.lp_to, x), rate * 0.45);
            const double a = 1.0 - std::exp(-2 * PI * fc / rate);
            lp1 += a * (v - lp1);
            lp2 += a * (lp1 - lp2);
            v = lp2;
        }
        if (l.hp > 0) {
            hp_state += hp_a * (v - hp_state);
            v -= hp_state;
        }
        out[start + i] += v * l.gain * envelope(l, t, dur);
    }
}

}  // namespace

std::vector<int16_t> Synth::render(const Recipe& r, int rate) {
    const size_t frames = r.frames(rate);
    // A loop is made longer, then its extra tail is folded onto its start.
    const size_t fold = r.loop ? std::min<size_t>(frames / 4, static_cast<size_t>(rate / 2)) : 0;
    std::vector<double> mix(frames + fold, 0.0);
    for (size_t i = 0; i < r.layers.size(); ++i)
        add_layer(r.layers[i], r.seed * 7919u + static_cast<uint32_t>(i), rate,
                  static_cast<double>(mix.size()) / rate, mix);
    if (r.echo_delay > 0) {
        const size_t d =
            std::max<size_t>(1, static_cast<size_t>(std::llround(r.echo_delay * rate)));
        for (size_t i = d; i < mix.size(); ++i) mix[i] += r.echo_feedback * mix[i - d];
    }
    if (r.drive > 1.0)
        for (double& v : mix) v = std::tanh(r.drive * v) / std::tanh(r.drive);
    for (size_t i = 0; i < fold; ++i) {
        // Equal power, so a noise bed does not dip where the ends meet.
        const double x = (static_cast<double>(i) + 0.5) / static_cast<double>(fold);
        mix[i] = mix[i] * std::sin(x * PI / 2) + mix[frames + i] * std::cos(x * PI / 2);
    }
    mix.resize(frames);
    if (r.loop) {
        // Any turn of a seamless loop is seamless: start where it is quietest,
        // so that starting it from silence does not click.
        size_t best = 0;
        for (size_t i = 1; i < frames; ++i)
            if (std::abs(mix[i]) + std::abs(mix[i] - mix[i - 1]) <
                std::abs(mix[best]) + std::abs(mix[best] - mix[best > 0 ? best - 1 : frames - 1]))
                best = i;
        std::rotate(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(best), mix.end());
    } else {
        // Echoes and long layers are cut at the length: end on silence, not a step.
        const size_t tail = std::min(frames / 4, static_cast<size_t>(rate / 50));
        for (size_t i = 0; i < tail; ++i)
            mix[frames - 1 - i] *= static_cast<double>(i) / static_cast<double>(tail);
    }
    double peak = 0.0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    const double k = peak > 0 ? r.peak / peak : 0.0;
    std::vector<int16_t> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] =
            static_cast<int16_t>(std::clamp(std::lround(mix[i] * k * 32767.0), -32767L, 32767L));
    return out;
}

std::string Synth::wav(const std::vector<int16_t>& samples, int rate) {
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::string s = "RIFF";
    le(s, 36 + data, 4);
    s += "WAVEfmt ";
    le(s, 16, 4);
    le(s, 1, 2);  // PCM
    le(s, 1, 2);  // mono
    le(s, static_cast<uint32_t>(rate), 4);
    le(s, static_cast<uint32_t>(rate) * 2, 4);
    le(s, 2, 2);
    le(s, 16, 2);
    s += "data";
    le(s, data, 4);
    for (int16_t v : samples) le(s, static_cast<uint16_t>(v), 2);
    return s;
}

}  // namespace tools::sounds
