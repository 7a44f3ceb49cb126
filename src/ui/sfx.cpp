/*
 * Plays short interface sounds by name. `play` first looks for an alias that the tree's sound
 * service has, and otherwise adds a one-shot player to the host with a tone from `stream`. That
 * tone is synthesised from the note table on first use and kept in a static map for the rest of
 * the run. The map has no lock, so calls must not overlap between threads.
 */
#include "ui/sfx.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/one_shot_player.hpp"
#include "ui/servico_som.hpp"

namespace ui {

namespace {

// `freq` is in hertz, `dur` in seconds, `vol` a factor on the amplitude.
struct Nota {
    double freq;
    double dur;
    double vol;
};

struct Tons {
    const char* nome;
    // Strength of the tone an octave above each note, relative to the note itself.
    double harmonico;
    std::vector<Nota> notas;
};

const std::vector<Tons>& tabela() {
    static const std::vector<Tons> t = {
        {"clique", 0.25, {{880, 0.05, 0.5}}},
        {"alocar", 0.25, {{523.25, 0.07, 0.7}, {783.99, 0.12, 0.7}}},
        {"magia",
         0.35,
         {{523.25, 0.09, 0.7}, {659.25, 0.09, 0.7}, {783.99, 0.09, 0.7}, {1046.5, 0.3, 0.8}}},
        {"marco",
         0.5,
         {{196.0, 0.16, 0.9}, {293.66, 0.16, 0.8}, {392.0, 0.14, 0.8}, {587.33, 0.45, 0.9}}},
        {"runa", 0.25, {{698.46, 0.08, 0.6}, {880.0, 0.08, 0.6}, {1174.66, 0.2, 0.7}}},
        {"erro", 0.6, {{165.0, 0.14, 0.7}, {123.47, 0.2, 0.7}}},
        {"nivel",
         0.3,
         {{392.0, 0.1, 0.7},
          {493.88, 0.1, 0.7},
          {587.33, 0.1, 0.7},
          {783.99, 0.1, 0.7},
          {987.77, 0.35, 0.9}}},
    };
    return t;
}

std::vector<int16_t> sintetizar(const Tons& s) {
    constexpr double PI = 3.14159265358979323846;
    double total = 0.0;
    for (const Nota& n : s.notas) total += n.dur;
    std::vector<int16_t> out(static_cast<size_t>(total * Sfx::SR), 0);
    const double ataque = Sfx::SR * 0.006;
    size_t inicio = 0;
    for (const Nota& n : s.notas) {
        const size_t len = static_cast<size_t>(n.dur * Sfx::SR);
        // Each note's length is cut to whole samples separately from the total, so the bound keeps
        // writes inside `out`; samples left over stay silent.
        for (size_t i = 0; i < len && inicio + i < out.size(); ++i) {
            const double t = static_cast<double>(i) / Sfx::SR;
            double v =
                std::sin(2.0 * PI * n.freq * t) + s.harmonico * std::sin(4.0 * PI * n.freq * t);
            // A linear rise over 6 ms starts the note from zero, and the decay brings it to
            // e^-3.2, about 4%, at its end.
            v *=
                std::min(1.0, static_cast<double>(i) / ataque) * std::exp(-3.2 * t / n.dur) * n.vol;
            out[inicio + i] =
                static_cast<int16_t>(std::clamp(std::trunc(v * 14000.0), -32768.0, 32767.0));
        }
        inicio += len;
    }
    return out;
}

const char* alias_de(std::string_view name) {
    for (const auto& [nome, alias] : Sfx::ALIAS)
        if (name == nome) return alias;
    return nullptr;
}

}  // namespace

std::shared_ptr<const engine::AudioStream> Sfx::stream(std::string_view name) {
    static std::map<std::string, std::shared_ptr<const engine::AudioStream>, std::less<>> feitos;
    if (auto it = feitos.find(name); it != feitos.end()) return it->second;
    for (const Tons& s : tabela()) {
        if (name != s.nome) continue;
        auto som = engine::AudioStream::from_pcm16_mono(sintetizar(s), SR);
        feitos.emplace(std::string(name), som);
        return som;
    }
    // Unknown names are not cached, and `play` adds no player for them.
    return nullptr;
}

void Sfx::play(engine::Node* host, std::string_view name, float db) {
    if (!host || !host->is_inside_tree()) return;
    if (const char* alias = alias_de(name)) {
        ServicoSom* som = ServicoSom::de(*host);
        if (som && som->tem(alias)) {
            som->ui(alias, 0.0f);
            return;
        }
    }
    if (auto s = stream(name)) host->add(std::make_unique<engine::OneShotPlayer>(s, db));
}

}  // namespace ui
