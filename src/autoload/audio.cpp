/*
 * Sounds are requested by name: `play` loads the variants on first use through `estado`, enforces
 * the gap, picks a variant and hands it to a voice of the pool. `ui` and `play_em` go through it
 * with their own bus, level and pitch spread. Volumes live in `vol_`, read in the constructor,
 * pushed to the mixer by `aplicar` and written by `salvar`. There is no mixer or voice until
 * `on_enter_tree`, so before that `play` returns false and volume changes are just stored.
 */
#include "autoload/audio.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/ogg_decoder.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/settings_file.hpp"
#include "engine/core/user_data.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/gui.hpp"
#include "ui/escolhivel.hpp"

namespace autoload {

namespace {
constexpr const char* MESTRE = "Master";
constexpr const char* SOM_LIGADO = "som_ligado";
constexpr const char* SEM_SOM = "sem_som";
// The control under the pointer and this many of its ancestors.
constexpr int NIVEIS_CLIQUE = 4;
}  // namespace

Audio::Audio() : engine::Node(NOME) {
    set_process_mode(engine::ProcessMode::Always);
    // The defaults go in first: `carregar` only overwrites entries already present, and
    // `restaurar_padrao` relies on `vol_` having the order of `PADRAO`.
    for (const auto& [bus, v] : PADRAO) vol_.emplace_back(bus, v);
    carregar();
}

// The floor of 0.0001 keeps the logarithm finite at 0: 1.0 gives 0 dB, 0.5 about -6 dB and 0 gives
// -80 dB.
float Audio::db_de(double linear) {
    return static_cast<float>(20.0 * std::log10(std::max(linear, 0.0001)));
}

int Audio::gap_ms(std::string_view name) {
    for (const auto& [n, ms] : GAP_MS)
        if (name == n) return ms;
    return GAP_PADRAO_MS;
}

bool Audio::nome_valido(std::string_view name) {
    return engine::is_base_name(name);
}

std::optional<double> Audio::vol(std::string_view bus) const {
    for (const auto& [b, v] : vol_)
        if (b == bus) return v;
    return std::nullopt;
}

void Audio::carregar() {
    auto path = engine::UserData::path_of(PATH);
    if (!path || !engine::UserData::exists(PATH)) return;
    engine::SettingsFile f;
    engine::SettingsFile::Result r = f.load(*path);
    if (!r.ok) {
        engine::log_warning("Audio", "{} ignorado: {}", PATH, r.error);
        return;
    }
    for (auto& [bus, v] : vol_) {
        engine::Variant lido = f.get_value("volume", bus);
        // Anything but a finite number counts as absent: a text, a list, or a
        // real the file could not hold, which would reach the mixer as NaN.
        if (!lido.is_number() || !std::isfinite(lido.as_float())) continue;
        v = std::clamp(lido.as_float(), 0.0, 1.0);
    }
    engine::Variant m = f.get_value("geral", "mudo");
    if (m.is_bool()) mudo_ = m.as_bool();
}

void Audio::salvar() const {
    engine::SettingsFile f;
    for (const auto& [bus, v] : vol_) f.set_value("volume", bus, v);
    f.set_value("geral", "mudo", mudo_);
    auto path = engine::UserData::path_of(PATH);
    engine::WriteResult w = path ? f.save(*path) : engine::WriteResult{false, "pasta de usuário"};
    if (!w.ok) engine::log_warning("Audio", "não foi possível salvar {}: {}", PATH, w.error);
}

// Does nothing without a mixer; `on_enter_tree` calls it again once there is one. Muting acts on
// Master alone, so the bus volumes stay as set.
void Audio::aplicar() const {
    if (!mixer_) return;
    for (const auto& [bus, v] : vol_) mixer_->set_bus_volume_db(bus, db_de(v));
    mixer_->set_bus_mute(MESTRE, mudo_);
}

void Audio::set_volume(std::string_view bus, double linear) {
    // `std::clamp` lets NaN through, so it has to be refused before.
    if (!std::isfinite(linear)) return;
    auto it = std::find_if(vol_.begin(), vol_.end(), [&](const auto& e) { return e.first == bus; });
    if (it == vol_.end()) return;
    it->second = std::clamp(linear, 0.0, 1.0);
    aplicar();
    salvar();
}

void Audio::set_mudo(bool mudo) {
    mudo_ = mudo;
    aplicar();
    salvar();
}

void Audio::restaurar_padrao() {
    for (size_t i = 0; i < PADRAO.size(); ++i) vol_[i].second = PADRAO[i].second;
    aplicar();
    // `set_mudo` also saves, which is why there is no `salvar` here.
    set_mudo(false);
}

// The first request for a name decodes its files; later ones return the kept entry, even one
// without variants. For `coin` it tries coin.ogg, then coin_2.ogg up to coin_6.ogg, and a missing
// number does not end the search. The name goes into a path, so callers validate it first. The
// reference stays valid because a `std::map` does not move its entries on insertion.
Audio::EstadoNome& Audio::estado(std::string_view name) {
    auto it = nomes_.find(name);
    if (it != nomes_.end()) return it->second;
    EstadoNome e;
    engine::GameData& dados = engine::GameData::instance();
    for (int i = 1; i <= MAX_VARIACOES; ++i) {
        std::string rel = std::string(DIR) + std::string(name) +
                          (i == 1 ? std::string() : "_" + std::to_string(i)) + ".ogg";
        if (!dados.exists(rel)) continue;
        std::optional<std::string> bytes = dados.read(rel);
        engine::AudioLoadResult r =
            bytes ? engine::OggDecoder::decode(*bytes) : engine::AudioLoadResult{};
        if (r.ok)
            e.variacoes.push_back(std::move(r.stream));
        else
            engine::log_warning("Audio", "{} não tocável: {}", rel,
                                bytes ? r.error : "sem leitura");
    }
    return nomes_.emplace(std::string(name), std::move(e)).first->second;
}

const Audio::Variacoes& Audio::variacoes(std::string_view name) {
    static const Variacoes nenhuma;
    // Names may come from data files or the server: they never build another path.
    if (!nome_valido(name)) return nenhuma;
    return estado(name).variacoes;
}

bool Audio::tem(std::string_view name) {
    return !variacoes(name).empty();
}

bool Audio::play(std::string_view name, float db, float pitch, float variacao,
                 std::string_view bus) {
    // These tests come before `estado`, so a muted or voiceless service does not load files.
    if (mudo_ || pool_.empty() || !nome_valido(name)) return false;
    EstadoNome& e = estado(name);
    const int n = static_cast<int>(e.variacoes.size());
    if (n == 0) return false;
    const uint64_t agora = engine::Clock::ticks_msec();
    // A refused call leaves `ultimo_ms` alone, so a burst still sounds once per gap. With 60 ms
    // for `coin`, after a play at 1000 a call at 1059 is refused and one at 1060 passes.
    if (e.ultimo_ms && agora - *e.ultimo_ms < static_cast<uint64_t>(gap_ms(name))) return false;
    e.ultimo_ms = agora;
    int i = static_cast<int>(engine::Random::randi_range(0, n - 1));
    // Avoids the same variant twice in a row: with three variants, drawing 2 again gives 0.
    // `ultima` starts at -1, which matches no draw.
    if (n > 1 && i == e.ultima) i = (i + 1) % n;
    e.ultima = i;

    auto livre =
        std::find_if(pool_.begin(), pool_.end(), [](const auto& p) { return !p->is_playing(); });
    // With every voice busy, the first one is taken over for the new sound.
    engine::AudioPlayer& p = livre != pool_.end() ? **livre : *pool_.front();
    p.set_stream(e.variacoes[static_cast<size_t>(i)]);
    p.set_bus(std::string(bus));
    p.set_volume_db(db);
    const double v = static_cast<double>(variacao);
    p.set_pitch_scale(pitch * static_cast<float>(1.0 + engine::Random::randf_range(-v, v)));
    p.play();
    return true;
}

bool Audio::ui(std::string_view name, float db, float pitch) {
    return play(name, db, pitch, 0.02f, "UI");
}

bool Audio::play_em(std::string_view name, float distancia, float db, float pitch, float variacao) {
    // Written so that a distance of NaN is out of reach too.
    if (!(distancia <= ALCANCE_TILES)) return false;
    // Full level up to 2.5 tiles, then 1.6 dB less per tile: 10 tiles lose 12 dB, and 15, the last
    // distance heard, lose 20.
    const float queda = std::clamp((distancia - 2.5f) * 1.6f, 0.0f, 22.0f);
    return play(name, db - queda, pitch, variacao, "SFX");
}

void Audio::on_enter_tree() {
    // Entering a tree again must not add voices or connect the handlers a second time.
    if (mixer_) return;
    mixer_ = &engine::AudioMixer::of(*tree());
    for (const auto& [bus, v] : PADRAO)
        if (!mixer_->has_bus(bus)) mixer_->add_bus(bus);
    for (size_t i = 0; i < POOL; ++i) pool_.push_back(mixer_->create_player());
    aplicar();
    tree()->node_added.connect(*this, [this](engine::Node* n) { ligar_botao(n); });
    tree()->input().add_early_handler(*this, [this](const engine::InputEvent& ev) {
        clique(ev);
        return false;
    });
}

void Audio::ligar_botao(engine::Node* n) {
    auto* b = dynamic_cast<engine::BaseButton*>(n);
    // A button that already has sounds of its own (the UI kit's) keeps them.
    if (!b || b->has_meta(SOM_LIGADO)) return;
    // Set before connecting, so a button that enters the tree again is not connected twice and
    // does not play double.
    b->set_meta(SOM_LIGADO, true);
    b->mouse_entered.connect(*this, [this, b] {
        if (!b->is_disabled()) ui("ui_hover");
    });
    b->button_down.connect(*this, [this, b] {
        if (!b->has_meta(SEM_SOM)) ui("ui_click");
    });
}

// Walks up from the control under the pointer, since the clickable one may be a parent of what was
// hit. `nivel` runs from 0 to 3, so at most four nodes are looked at; a button or a node that is
// not a control ends the walk in silence.
void Audio::clique(const engine::InputEvent& ev) {
    const auto* m = std::get_if<engine::MouseButtonEvent>(&ev);
    if (!m || !m->pressed || m->button != 1 || !tree()) return;
    engine::Node* n = engine::Gui::of(*tree()).control_at(m->position);
    for (int nivel = 0; n && nivel < NIVEIS_CLIQUE; ++nivel, n = n->parent()) {
        auto* c = dynamic_cast<engine::Control*>(n);
        // Buttons have sounds of their own.
        if (!c || dynamic_cast<engine::BaseButton*>(c)) return;
        if (c->default_cursor_shape() == engine::CursorShape::PointingHand ||
            dynamic_cast<ui::Escolhivel*>(c)) {
            ui("ui_select", -4.0f);
            return;
        }
    }
}

}  // namespace autoload
