/*
 * Reads the text form of sounds into Recipe values and writes a Recipe back in the same form.
 * parse goes line by line: a header opens a recipe, the lines after it fill that recipe, and the
 * next header or the end of the text checks it. Layer lines go through layer_error, which relies
 * on the small number, glide and pair readers. to_text has to stay in step with parse, because the
 * split command writes its text to files that the render command parses again.
 */
#include "sounds/sound_recipe.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace tools::sounds {

namespace {

// Without a '#', find gives npos and substr keeps the whole line. A blank or comment-only line
// gives no words, which parse skips.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line.substr(0, line.find('#')))};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole word must be used up, so "12x" fails, and the finite test refuses "inf", "nan" and
// overflowing values.
bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// "a" or "a>b"; b is 0 without a glide.
bool glide(const std::string& s, double& from, double& to) {
    // A target of 0 means no glide, so "900>0" is refused rather than read as a glide to silence.
    // "900>" fails too, as number takes no empty text.
    size_t g = s.find('>');
    to = 0.0;
    if (g == std::string::npos) return number(s, from) && from > 0;
    return number(s.substr(0, g), from) && number(s.substr(g + 1), to) && from > 0 && to > 0;
}

// The second number is all that follows the first colon, so "1:2:3" fails on "2:3". Signs are not
// checked here.
bool pair_of(const std::string& s, double& a, double& b) {
    size_t c = s.find(':');
    return c != std::string::npos && number(s.substr(0, c), a) && number(s.substr(c + 1), b);
}

// Base names of [a-z0-9_-] joined by "/": never a path out of the data folder.
bool valid_path(const std::string& p) {
    // The dot is not an allowed character, so ".." cannot occur.
    if (p.empty() || p.front() == '/' || p.back() == '/' || p.find("//") != std::string::npos)
        return false;
    return std::all_of(p.begin(), p.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '/';
    });
}

std::string fmt_glide(double a, double b) {
    return b > 0 ? fmt::format("{}>{}", a, b) : fmt::format("{}", a);
}

// Fills l from the words of its line and returns an empty string on success. The caller sets
// l.kind first, since it decides whether a wave and frequency are expected and which keys are
// known.
std::string layer_error(Layer& l, const std::vector<std::string>& w) {
    size_t i = 1;
    if (l.kind == Layer::Kind::Tone) {
        if (w.size() < 3) return "a tone needs a wave and a frequency";
        if (w[1] == "sine")
            l.wave = Layer::Wave::Sine;
        else if (w[1] == "triangle")
            l.wave = Layer::Wave::Triangle;
        else if (w[1] == "square")
            l.wave = Layer::Wave::Square;
        else
            return "unknown wave " + w[1];
        if (!glide(w[2], l.freq, l.freq_to)) return "bad frequency " + w[2];
        i = 3;
    }
    // Keys and values alternate from here, so i stays on a key and a key left at the end has no
    // value. A repeated key overwrites the earlier value.
    for (; i < w.size(); i += 2) {
        if (i + 1 >= w.size()) return "no value for " + w[i];
        const std::string& k = w[i];
        const std::string& v = w[i + 1];
        bool ok = true;
        if (k == "lp")
            ok = glide(v, l.lp, l.lp_to);
        else if (k == "hp")
            ok = number(v, l.hp) && l.hp > 0;
        else if (k == "at")
            ok = number(v, l.at) && l.at >= 0;
        else if (k == "dur")
            ok = number(v, l.dur) && l.dur > 0;
        else if (k == "attack")
            ok = number(v, l.attack) && l.attack >= 0;
        else if (k == "decay")
            ok = number(v, l.decay) && l.decay >= 0;
        else if (k == "release")
            ok = number(v, l.release) && l.release >= 0;
        else if (k == "gain")
            ok = number(v, l.gain);
        else if (k == "harm" && l.kind == Layer::Kind::Tone)
            ok = number(v, l.harm);
        else if (k == "fm" && l.kind == Layer::Kind::Tone)
            ok = pair_of(v, l.fm_ratio, l.fm_index);
        else if (k == "vib" && l.kind == Layer::Kind::Tone)
            ok = pair_of(v, l.vib_rate, l.vib_depth);
        else if (k == "trem")
            ok = pair_of(v, l.trem_rate, l.trem_depth);
        else
            return "unknown key " + k;
        if (!ok) return "bad value for " + k + ": " + v;
    }
    return {};
}

}  // namespace

// Rounds to the nearest sample: 0.033 s at 22050 is 727.65, giving 728 frames.
size_t Recipe::frames(int rate) const {
    return static_cast<size_t>(std::llround(length * rate));
}

// The split command compares this text with the file on disk, so a change in wording, order or
// number format makes it rewrite the recipe files.
std::string Recipe::to_text() const {
    std::string s = fmt::format("[{}]\nlength {}\npeak {}\nseed {}\n", path, length, peak, seed);
    if (loop) s += "loop\n";
    if (echo_delay > 0) s += fmt::format("echo {} {}\n", echo_delay, echo_feedback);
    if (drive != 1.0) s += fmt::format("drive {}\n", drive);
    for (const Layer& l : layers) {
        if (l.kind == Layer::Kind::Tone) {
            const char* w = l.wave == Layer::Wave::Sine       ? "sine"
                            : l.wave == Layer::Wave::Triangle ? "triangle"
                                                              : "square";
            s += fmt::format("tone {} {}", w, fmt_glide(l.freq, l.freq_to));
        } else {
            s += "noise";
        }
        // Zero lp or hp and a negative dur mean "not set". The parser refuses such values, so they
        // have to be left out instead of written.
        if (l.lp > 0) s += " lp " + fmt_glide(l.lp, l.lp_to);
        if (l.hp > 0) s += fmt::format(" hp {}", l.hp);
        s += fmt::format(" at {}", l.at);
        if (l.dur > 0) s += fmt::format(" dur {}", l.dur);
        s += fmt::format(" attack {} decay {} release {} gain {}", l.attack, l.decay, l.release,
                         l.gain);
        if (l.harm != 0) s += fmt::format(" harm {}", l.harm);
        // The first number of each pair switches the effect on in the synth, so a pair with a zero
        // there can be dropped whole.
        if (l.fm_ratio != 0) s += fmt::format(" fm {}:{}", l.fm_ratio, l.fm_index);
        if (l.vib_rate != 0) s += fmt::format(" vib {}:{}", l.vib_rate, l.vib_depth);
        if (l.trem_rate != 0) s += fmt::format(" trem {}:{}", l.trem_rate, l.trem_depth);
        s += "\n";
    }
    return s;
}

SoundRecipe::Parsed SoundRecipe::parse(std::string_view text) {
    Parsed out;
    // Holds positions, not pointers, because out.recipes may move its elements as it grows.
    std::map<std::string, size_t> index;
    int line_no = 0;
    auto fail = [&](const std::string& why) {
        out.ok = false;
        out.error = fmt::format("line {}: {}", line_no, why);
        out.recipes.clear();
        return out;
    };
    // Checks the recipe that has just ended, so its error carries the line number of the next
    // header or of the last line. A missing length is caught here, as it defaults to 0.
    auto finish = [&]() -> std::string {
        if (out.recipes.empty()) return {};
        const Recipe& r = out.recipes.back();
        if (!(r.length > 0 && r.length <= 30)) return r.path + ": length must be in (0, 30] s";
        if (r.layers.empty()) return r.path + ": no layers";
        return {};
    };
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        ++line_no;
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        if (w[0].front() == '[') {
            if (std::string e = finish(); !e.empty()) return fail(e);
            // Cuts off both brackets. For a lone "[" the count wraps to a huge value, substr
            // yields an empty string, and the next test refuses the header.
            std::string path = w[0].substr(1, w[0].size() - 2);
            if (w.size() != 1 || w[0].back() != ']' || !valid_path(path))
                return fail("bad sound header " + line);
            if (index.count(path)) return fail("sound defined twice: " + path);
            // Stored before push_back, while the size still equals the new recipe's position.
            index[path] = out.recipes.size();
            out.recipes.push_back(Recipe{});
            out.recipes.back().path = path;
            continue;
        }
        if (out.recipes.empty()) return fail("a line before the first sound");
        Recipe& r = out.recipes.back();
        const std::string& k = w[0];
        double a = 0, b = 0;
        // The value tests are part of each branch condition, so a known key with a bad value, such
        // as "peak 2", falls through to the "cannot read" error at the end.
        if (k == "length" && w.size() == 2 && number(w[1], a)) {
            r.length = a;
        } else if (k == "peak" && w.size() == 2 && number(w[1], a) && a > 0 && a <= 1) {
            r.peak = a;
        } else if (k == "seed" && w.size() == 2 && number(w[1], a) && a >= 0) {
            r.seed = static_cast<uint32_t>(a);
        } else if (k == "loop" && w.size() == 1) {
            r.loop = true;
        } else if (k == "echo" && w.size() == 3 && number(w[1], a) && number(w[2], b) && a > 0 &&
                   b >= 0 && b < 1) {
            // Feedback stays below 1 so that the repeats die away instead of building up.
            r.echo_delay = a;
            r.echo_feedback = b;
        } else if (k == "drive" && w.size() == 2 && number(w[1], a) && a >= 1) {
            r.drive = a;
        } else if (k == "like" && w.size() >= 2 && r.layers.empty()) {
            // The current sound is already in the index, so the second test stops it from copying
            // itself: its position plus one equals the recipe count.
            auto base = index.find(w[1]);
            if (base == index.end() || base->second + 1 == out.recipes.size())
                return fail("like: no sound " + w[1] + " above");
            double pitch = 1.0, seed = r.seed;
            for (size_t i = 2; i < w.size(); i += 2) {
                bool ok = i + 1 < w.size() &&
                          ((w[i] == "pitch" && number(w[i + 1], pitch) && pitch > 0) ||
                           (w[i] == "seed" && number(w[i + 1], seed) && seed >= 0));
                if (!ok) return fail("like: bad option " + w[i]);
            }
            std::string path = r.path;
            // Replaces the whole recipe, so length, peak, loop, echo or drive lines given above
            // "like" are lost, while those below it override the copy. Path and seed are put back:
            // without a seed option the variant keeps its own seed (1 by default), not that of the
            // base.
            r = out.recipes[base->second];
            r.path = path;
            r.seed = static_cast<uint32_t>(seed);
            for (Layer& l : r.layers) {
                // Pitch scales frequencies and filter cutoffs but no times: 1.5 turns 1800>900
                // into 2700>1350. Zeros stay zero, so a missing glide or filter stays off.
                l.freq *= pitch;
                l.freq_to *= pitch;
                l.lp *= pitch;
                l.lp_to *= pitch;
                l.hp *= pitch;
            }
        } else if (k == "tone" || k == "noise") {
            Layer l;
            l.kind = k == "tone" ? Layer::Kind::Tone : Layer::Kind::Noise;
            if (std::string e = layer_error(l, w); !e.empty()) return fail(e);
            r.layers.push_back(l);
        } else {
            return fail("cannot read: " + line);
        }
    }
    // The last sound has no header after it to trigger its check. Text without sounds passes with
    // an empty list.
    if (std::string e = finish(); !e.empty()) return fail(e);
    out.ok = true;
    return out;
}

}  // namespace tools::sounds
