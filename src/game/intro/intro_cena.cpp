/*
 * Plays the prologue as a row of shots, each with a picture, a title, a typed speech and sounds.
 * The constructor reads the story and builds the controls; entering the tree creates the audio
 * players and shows the first shot. From then on on_process() advances the shot's time and typing,
 * and atualizar() derives the visible state from them. Input leads to avancar(), which fades to
 * the next shot through trocar(), or to encerrar(), which stops everything and emits `terminou`
 * once. The flags saindo_ and encerrada_ guard these paths against presses during a fade or after
 * the end.
 */
#include "game/intro/intro_cena.hpp"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_decoder.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/hud/settings_window.hpp"
#include "game/intro/atmosfera.hpp"
#include "game/intro/marcas_progresso.hpp"
#include "game/intro/particulas.hpp"
#include "game/intro/retrato_rei.hpp"
#include "game/intro/seta_pulsante.hpp"
#include "ui/components/big_button.hpp"
#include "ui/med_frame.hpp"
#include "ui/sfx.hpp"
#include "ui/ui_kit.hpp"

namespace intro {

using engine::Color;
using engine::MouseFilter;
using engine::Vector2;
using ui::UIKit;

namespace {

constexpr int ULTIMA = IntroCena::N_CENAS - 1;
// Index from zero, so the third shot; it gets its own fade colour and a falling effect volume.
constexpr int IMPACTO = 2;
// The shots over the crater hang in thicker mist.
constexpr float NEVOA_DENSA = 0.24f;
constexpr float NEVOA = 0.06f;
constexpr Color COR_FADE = ui::rgb(0x080b12);
constexpr Color COR_IMPACTO = ui::rgb(0xffe4bc);

// Changes ASCII letters only. The bytes of accented letters in UTF-8 lie outside a to z and pass
// unchanged, so the text stays valid but keeps such letters in lower case.
std::string maiusculas(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The vertical shade and the vignette over the art, as one picture stretched
// over the whole area: neither changes with the shot.
std::shared_ptr<engine::Texture> sombras() {
    // Small on purpose of cost: the gradients are soft, and the picture is stretched over the area
    // anyway.
    constexpr int W = 320, H = 180;
    struct Parada {
        float y;
        Color c;
    };
    // The stops must rise strictly in y, because the interpolation divides by the gap between
    // neighbours.
    const Parada v[] = {
        {0.0f, {0.02f, 0.025f, 0.04f, 0.74f}},  {0.13f, {0, 0, 0, 0.05f}},
        {0.48f, {0.015f, 0.02f, 0.03f, 0.0f}},  {0.68f, {0.015f, 0.02f, 0.03f, 0.18f}},
        {0.83f, {0.015f, 0.02f, 0.03f, 0.86f}}, {1.0f, {0.015f, 0.02f, 0.03f, 0.98f}},
    };
    auto vertical = [&v](float y) {
        for (size_t i = 1; i < std::size(v); ++i) {
            if (y > v[i].y) continue;
            // Share of the way between two stops. For y = 0.3, between 0.13 and 0.48, k is about
            // 0.49 and the alpha falls from 0.05 to about 0.026.
            const float k = (y - v[i - 1].y) / (v[i].y - v[i - 1].y);
            return v[i - 1].c.lerp(v[i].c, std::clamp(k, 0.0f, 1.0f));
        }
        return v[std::size(v) - 1].c;
    };
    engine::Image img(W, H);
    for (int y = 0; y < H; ++y) {
        const float fy = (static_cast<float>(y) + 0.5f) / H;
        const Color s = vertical(fy);
        for (int x = 0; x < W; ++x) {
            const float fx = (static_cast<float>(x) + 0.5f) / W;
            // Distance from the centre where 1 is the middle of an edge; the corners reach about
            // 1.41. The darkening starts at 0.62 and is full, 0.55, from 1 outwards.
            const float d = std::hypot(fx - 0.5f, fy - 0.5f) / 0.5f;
            const float av = 0.55f * std::clamp((d - 0.62f) / 0.38f, 0.0f, 1.0f);
            // The vignette over the shade: black at `av` over `s`.
            const float a = av + s.a * (1.0f - av);
            // The colour is stored unmultiplied, so the shade's part is divided by the total
            // alpha. With av 0.55 and a shade alpha of 0.5, a is 0.775 and k about 0.29. The test
            // avoids dividing by zero where both are clear.
            const float k = a > 0 ? s.a * (1.0f - av) / a : 0.0f;
            img.set_pixel(x, y, Color(s.r * k, s.g * k, s.b * k, a));
        }
    }
    return engine::Texture::from_image(std::move(img));
}

// Labels ignore the mouse so that a click on the text still reaches the scene and advances it. The
// parent owns the label; the returned pointer is only for later access.
engine::Label* rotulo(engine::Node& pai, std::unique_ptr<engine::Label> l, const char* nome) {
    l->set_name(nome);
    l->set_mouse_filter(MouseFilter::Ignore);
    return pai.add(std::move(l));
}

engine::Button* botao(engine::Node& pai, const char* texto, const char* variante,
                      const char* tamanho, Vector2 min) {
    auto* b = pai.make_child<ui::BigButton>(texto, texto);
    b->variant = variante;
    b->size_name = tamanho;
    b->set_custom_minimum_size(min);
    return b;
}

}  // namespace

// --- Story and sounds ---

IntroCena::Historia IntroCena::ler_historia(const engine::GameData& dados) {
    Historia h;
    // The shots come from SONS, not from the story, so that both share their indexes and a shot
    // exists even when the story cannot be read.
    for (const Sons& s : SONS) h.cenas.push_back({s.id, "", ""});
    std::optional<std::string> bytes = dados.read(STORY);
    engine::JsonResult r = bytes ? engine::json_parse(*bytes) : engine::JsonResult{};
    // On failure the texts stay empty; the shots can still be walked through, since an empty
    // speech counts as complete at once.
    if (!r.ok || !r.value.is_dict()) {
        engine::log_warning("Intro", "{} ilegível: {}", STORY, bytes ? r.error : "sem arquivo");
        return h;
    }
    const engine::Dictionary raiz = r.value.as_dict();
    const engine::Dictionary narrador = raiz.get_dict("narrador");
    h.narrador = maiusculas(narrador.get_string("nome"));
    // The separator appears only if there is a name before it; a title alone stands by itself.
    if (std::string titulo = narrador.get_string("titulo"); !titulo.empty())
        h.narrador += (h.narrador.empty() ? "" : "  -  ") + maiusculas(titulo);
    for (const engine::Variant& v : raiz.get_array("cenas")) {
        if (!v.is_dict()) continue;
        const engine::Dictionary d = v.as_dict();
        const std::string id = d.get_string("id");
        // Matched by id, so the order in the story does not matter. An unknown id is dropped, and
        // of two entries with the same id the later one wins.
        for (Cena& c : h.cenas) {
            if (c.id != id) continue;
            c.titulo = d.get_string("titulo");
            c.fala = d.get_string("fala");
        }
    }
    return h;
}

std::string IntroCena::achar_sfx(std::string_view nome) {
    return achar_sfx(nome, engine::GameData::instance());
}

std::string IntroCena::achar_sfx(std::string_view nome, const engine::GameData& dados) {
    // Refuses a name that is not a plain base name before it is joined to ART_DIR.
    if (!engine::is_base_name(nome)) return "";
    // The wanted name comes first and its substitutes after it. As each name is tried with all the
    // extensions, the wanted .wav beats a substitute's .ogg.
    std::vector<std::string> nomes = {std::string(nome)};
    for (const auto& [de, para] : RESERVA)
        if (nome == de) nomes.emplace_back(para);
    for (const std::string& n : nomes) {
        for (const char* ext : {".ogg", ".mp3", ".wav"}) {
            std::string rel = std::string(ART_DIR) + n + ext;
            if (dados.exists(rel)) return rel;
        }
    }
    return "";
}

std::shared_ptr<const engine::AudioStream> IntroCena::carregar(const std::string& rel) {
    // Takes the empty result of achar_sfx() directly, so callers can chain the two without a test.
    if (rel.empty()) return nullptr;
    auto it = sons_.find(rel);
    if (it != sons_.end()) return it->second;
    std::optional<std::string> bytes = engine::GameData::instance().read(rel);
    // A file the engine cannot decode (an MP3, say) counts as no sound.
    engine::AudioLoadResult r =
        bytes ? engine::AudioDecoder::decode(*bytes) : engine::AudioLoadResult{};
    std::shared_ptr<const engine::AudioStream> s = r.ok ? r.stream : nullptr;
    // A null is stored as well, so a missing or undecodable file is read once and not on each
    // visit to the shot.
    sons_.emplace(rel, s);
    return s;
}

// --- Building ---

IntroCena::IntroCena()
    : engine::Control("IntroCena"), historia_(ler_historia(engine::GameData::instance())) {
    set_anchors_preset(engine::LayoutPreset::FullRect);
    // The scene itself takes the clicks that its children ignore; on_gui_input() turns them into
    // an advance.
    set_mouse_filter(MouseFilter::Stop);
    set_texture_filter(engine::TextureFilter::LINEAR);
    for (int i = 0; i < N_CENAS; ++i)
        artes_[i] =
            engine::TextureCache::instance().get(std::string(ART_DIR) + SONS[i].id + ".png");
    // Must come after the story and the pictures are loaded, because the dialogue box uses the
    // narrator's name and the last shot's art.
    montar();
}

IntroCena::~IntroCena() = default;

// The children are added from back to front: art, mist, particles, shade, canvas and last the fade
// that must cover them.
void IntroCena::montar() {
    arte_ = make_child<engine::TextureRect>("Arte");
    arte_->set_anchors_preset(engine::LayoutPreset::FullRect);
    arte_->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
    arte_->set_stretch_mode(engine::TextureRect::StretchMode::KeepAspectCovered);
    arte_->set_smooth_bake(true);
    arte_->set_mouse_filter(MouseFilter::Ignore);

    atmosfera_ = make_child<Atmosfera>();
    particulas_ = make_child<Particulas>();

    auto* sombra = make_child<engine::TextureRect>("Sombras");
    sombra->set_anchors_preset(engine::LayoutPreset::FullRect);
    sombra->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
    sombra->set_stretch_mode(engine::TextureRect::StretchMode::Scale);
    sombra->set_texture(sombras());
    sombra->set_smooth_bake(true);
    sombra->set_mouse_filter(MouseFilter::Ignore);

    lienzo_ = make_child<engine::Control>("Lienzo");
    lienzo_->set_mouse_filter(MouseFilter::Ignore);
    // The canvas keeps the design size and ajustar() scales it, so the positions below are in
    // design units, not screen pixels.
    lienzo_->set_size(DESIGN);
    engine::Control& l = *lienzo_;

    capitulo_ = rotulo(l, UIKit::titulo("", 17, UIKit::GOLD, engine::HorizontalAlignment::Left, 4),
                       "Capitulo");
    capitulo_->set_position({50, 28});
    titulo_ = rotulo(
        l, UIKit::titulo("", 38, UIKit::cor("ouro_brilho"), engine::HorizontalAlignment::Left, 6),
        "Titulo");
    titulo_->set_position({48, 48});
    marcas_ = l.make_child<MarcasProgresso>();
    marcas_->set_size(DESIGN);

    montar_dialogo(l);

    som_ = botao(l, "Som", "pedra", "SM", {120, 0});
    som_->set_position({958, 30});
    som_->pressed.connect(*this, [this] { hud::SettingsWindow::abrir(*this); });
    pular_ = botao(l, "Pular", "sangue", "SM", {132, 0});
    pular_->set_position({1100, 30});
    pular_->pressed.connect(*this, [this] { encerrar(true); });

    fade_ = make_child<engine::ColorRect>("Fade");
    fade_->set_anchors_preset(engine::LayoutPreset::FullRect);
    // The fade lies over the buttons, so it has to let the mouse through for them to stay usable.
    fade_->set_mouse_filter(MouseFilter::Ignore);
    set_fade(COR_FADE.with_alpha(0));
}

void IntroCena::montar_dialogo(engine::Control& pai) {
    auto* painel = pai.make_child<engine::PanelContainer>("Dialogo");
    auto moldura = std::make_shared<ui::MedFrame>();
    moldura->setup(Color(0.085f, 0.07f, 0.062f, 0.95f), UIKit::cor("metal_velho"), UIKit::GOLD);
    painel->set_style_box(moldura);
    painel->set_mouse_filter(MouseFilter::Ignore);
    painel->set_position({40, 506});
    painel->set_size({1200, 180});
    painel->set_custom_minimum_size({1200, 180});

    auto* linha = painel->make_child<engine::HBoxContainer>("Linha");
    linha->set_separation(20);
    linha->set_mouse_filter(MouseFilter::Ignore);

    retrato_ = linha->make_child<RetratoRei>();
    retrato_->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    // The portrait is taken from the last shot's picture and stays the same during all the shots.
    retrato_->set_arte(artes_[ULTIMA]);

    auto* coluna = linha->make_child<engine::VBoxContainer>("Coluna");
    coluna->set_separation(4);
    coluna->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    coluna->set_mouse_filter(MouseFilter::Ignore);

    auto* placa = coluna->make_child<engine::PanelContainer>("Placa");
    auto madeira = UIKit::box(UIKit::cor("madeira"), 4, UIKit::cor("ouro_escuro"), 2, true);
    placa->set_style_box(UIKit::margins(madeira, 14, 3, 14, 3));
    placa->set_size_flags_horizontal(engine::SIZE_SHRINK_BEGIN);
    placa->set_mouse_filter(MouseFilter::Ignore);
    rotulo(*placa,
           UIKit::titulo(historia_.narrador, 19, UIKit::cor("ouro_brilho"),
                         engine::HorizontalAlignment::Left, 4),
           "Narrador");

    fala_ = rotulo(*coluna, UIKit::lbl("", 26, UIKit::TEXTO, engine::HorizontalAlignment::Left, 6),
                   "Fala");
    fala_->set_font(UIKit::FONTE_UI);
    fala_->set_autowrap(true);
    fala_->set_vertical_alignment(engine::VerticalAlignment::Top);
    // Reserves the speech's height in advance, so the box does not depend on how long the text is.
    fala_->set_custom_minimum_size({0, 88});
    fala_->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);

    auto* rodape = coluna->make_child<engine::HBoxContainer>("Rodape");
    rodape->set_separation(8);
    rodape->set_mouse_filter(MouseFilter::Ignore);
    dica_ = rotulo(
        *rodape, UIKit::lbl(DICA_CONTINUAR, 16, UIKit::GOLD, engine::HorizontalAlignment::Right, 4),
        "Dica");
    // Takes up the free width, which pushes the hint and the arrow after it to the right.
    dica_->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    seta_ = rodape->make_child<SetaPulsante>();

    linha_final_ = linha->make_child<engine::HBoxContainer>("LinhaFinal");
    linha_final_->set_mouse_filter(MouseFilter::Ignore);
    final_ = botao(*linha_final_, ACEITAR, "esmeralda", "LG", {250, 84});
    final_->set_name("Final");
    final_->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    final_->pressed.connect(*this, [this] {
        // Tested before the sound, so a second press after the end is silent too.
        if (encerrada_) return;
        ui::Sfx::play(this, "marco");
        encerrar(false);
    });
}

void IntroCena::on_enter_tree() {
    engine::Control::on_enter_tree();
    set_process_unhandled_input(true);
    // The mixer is reached through the tree, so the players cannot be made in the constructor.
    // They are kept if the scene leaves and enters again.
    if (!voz_) {
        engine::AudioMixer& mixer = engine::AudioMixer::of(*tree());
        voz_ = mixer.create_player();
        voz_->set_bus("Voz");
        voz_->set_volume_db(VOL_VOZ_DB);
        ambiente_ = mixer.create_player();
        ambiente_->set_bus("Ambiente");
        ambiente_->set_volume_db(VOL_AMB_DB);
        ambiente_->set_loop(true);
        efeito_ = mixer.create_player();
        efeito_->set_bus("SFX");
        efeito_->set_volume_db(VOL_FX_DB);
    }
    // True on the first entry only. The players must exist by now, because mostrar() starts the
    // shot's ambience and effect.
    if (cena_ < 0) {
        mostrar(0);
        set_process(true);
    }
    ajustar();
}

void IntroCena::on_exit_tree() {
    parar_sons();
    engine::Control::on_exit_tree();
}

void IntroCena::on_resized() {
    ajustar();
}

// The design canvas, whole and centred at the largest scale that fits.
void IntroCena::ajustar() {
    const Vector2 s = size();
    // The smaller ratio keeps the whole canvas in view; the lower bound avoids a zero scale while
    // the scene has no size.
    const float k = std::max(0.01f, std::min(s.x / DESIGN.x, s.y / DESIGN.y));
    lienzo_->set_scale({k, k});
    lienzo_->set_position(
        {std::floor((s.x - DESIGN.x * k) / 2.0f), std::floor((s.y - DESIGN.y * k) / 2.0f)});
    // The mist and the particles are given the scene's size, so they need the new one right away.
    atualizar();
}

void IntroCena::on_draw(engine::DrawList& list) {
    list.draw_rect(engine::Rect2{{}, size()}, Color(0, 0, 0, 1));
}

// --- Shots ---

bool IntroCena::fala_completa() const {
    if (cena_ < 0) return false;
    // Counts characters, not bytes, so an accented letter is one step of the typing. An empty
    // speech is complete from the start.
    return digitado_ >= engine::utf8_length(historia_.cenas[cena_].fala);
}

// Puts shot `i` on from its beginning. `cancelar` is false when the running transition itself
// calls this: killing it there would lose the fade-out that is still to come.
void IntroCena::mostrar(int i, bool cancelar) {
    if (cancelar && transicao_) {
        transicao_->kill();
        transicao_.reset();
    }
    saindo_ = false;
    // Clamped because the index is used unchecked for the texts, pictures and sounds.
    cena_ = std::clamp(i, 0, ULTIMA);
    t_ = 0.0;
    digitado_ = 0.0;

    const Cena& c = historia_.cenas[cena_];
    fala_->set_text(c.fala);
    fala_->set_visible_characters(0);
    arte_->set_texture(artes_[cena_]);
    titulo_->set_text(c.titulo);
    capitulo_->set_text(fmt::sprintf(CAPITULO, cena_ + 1));
    marcas_->set_cena(cena_);

    linha_final_->set_visible(cena_ == ULTIMA);
    final_->set_text(revisao ? VOLTAR : ACEITAR);
    // The final button starts clear and deaf to the mouse; atualizar() brings it in when the last
    // speech is complete.
    linha_final_->set_modulate(Color(1, 1, 1, 0));
    final_->set_mouse_filter(MouseFilter::Ignore);
    // Keeps the colour and clears only the alpha; trocar() sets it opaque again right after.
    set_fade(fade_->color().with_alpha(0));

    preparar_som();
    atualizar();
}

void IntroCena::preparar_som() {
    parar_sons();
    voz_iniciada_ = false;
    const Cena& c = historia_.cenas[cena_];
    const Sons& s = SONS[cena_];
    std::shared_ptr<const engine::AudioStream> voz =
        carregar(fmt::sprintf("%svoz_%s.mp3", ART_DIR, c.id));
    tem_voz_ = voz != nullptr;
    // Without a voice the speech is paced by its length. This is worked out before the return
    // below, so the typing has its duration even when there are no players.
    duracao_voz_ = tem_voz_ ? voz->length() : engine::utf8_length(c.fala) / VEL_TEXTO;
    if (!voz_) return;
    // May be null; on_process() plays the voice only if tem_voz_ is set.
    voz_->set_stream(voz);
    if (auto amb = carregar(achar_sfx(s.ambiente))) {
        ambiente_->set_stream(amb);
        ambiente_->play();
    }
    // Set anew for each shot, since on_process() lowers it during the impact.
    efeito_->set_volume_db(s.efeito_db);
    if (auto fx = carregar(achar_sfx(s.efeito))) {
        efeito_->set_stream(fx);
        efeito_->play();
    }
}

void IntroCena::parar_sons() {
    // The players are null until the scene first enters the tree.
    for (auto* p : {voz_.get(), ambiente_.get(), efeito_.get()})
        if (p) p->stop();
}

void IntroCena::on_process(double dt) {
    if (encerrada_ || cena_ < 0) return;
    t_ += dt;
    // The voice waits ATRASO_VOZ into the shot. The flag makes it start once, and others set it in
    // advance to keep a stopped voice from starting.
    if (!voz_iniciada_ && tem_voz_ && t_ >= ATRASO_VOZ && voz_) {
        voz_iniciada_ = true;
        voz_->play();
    }
    if (cena_ == IMPACTO && efeito_ && efeito_->is_playing()) {
        // The effect falls from -1 dB at 1.3 s to -10 dB at 3.5 s and stays there; at 2.4 s it is
        // at -5.5 dB.
        const double k = std::clamp((t_ - 1.3) / 2.2, 0.0, 1.0);
        efeito_->set_volume_db(static_cast<float>(-1.0 + (-10.0 + 1.0) * k));
    }
    const double len = engine::utf8_length(historia_.cenas[cena_].fala);
    // The text is complete half a second before the voice ends. A speech of 60 characters with a 6
    // s voice shows 30 of them 2.75 s after the voice's start. The lower bound of 0.5 keeps very
    // short voices from dividing by zero.
    const double alvo =
        len * std::clamp((t_ - ATRASO_VOZ) / std::max(duracao_voz_ - 0.5, 0.5), 0.0, 1.0);
    // Typing does not go back, so a speech that avancar() completed early stays complete.
    digitado_ = std::max(digitado_, alvo);
    atualizar();
}

// What follows from the shot, its time and its typing.
void IntroCena::atualizar() {
    // No shot is on before the first entry. Past this point the method only derives what is shown
    // and does not advance time, so it can be called as often as needed.
    if (cena_ < 0) return;
    const bool completa = fala_completa();
    // -1 shows the whole text; otherwise the fraction of a character is cut off.
    fala_->set_visible_characters(completa ? -1 : static_cast<int>(std::floor(digitado_)));
    if (cena_ == ULTIMA) {
        linha_final_->set_modulate(Color(1, 1, 1, completa ? 1.0f : 0.0f));
        // Opacity and mouse filter change together: while the button is clear, a click on its
        // place goes through and completes the speech instead.
        final_->set_mouse_filter(completa ? MouseFilter::Stop : MouseFilter::Ignore);
    }
    // The hint goes away only at the very end, when the final button is what remains to press.
    const bool dica = !(cena_ == ULTIMA && completa);
    dica_->set_visible(dica);
    seta_->set_visible(dica);
    dica_->set_text(cena_ == ULTIMA ? DICA_PULAR_FALA : DICA_CONTINUAR);

    const float forca = (cena_ == 3 || cena_ == 4) ? NEVOA_DENSA : NEVOA;
    atmosfera_->set_parametros(t_, forca, size());
    // The title appears between 0.2 s and 1 s of the shot; at 0.6 s it is half opaque.
    titulo_->set_modulate(
        Color(1, 1, 1, static_cast<float>(std::clamp((t_ - 0.2) / 0.8, 0.0, 1.0))));
    particulas_->set_estado(cena_, t_, size());
    seta_->set_tempo(t_);
}

// --- Input ---

bool IntroCena::on_gui_input(const engine::InputEvent& ev) {
    if (!engine::is_pick_press(ev)) return false;
    avancar();
    return true;
}

bool IntroCena::on_unhandled_input(const engine::InputEvent& ev) {
    const auto* k = std::get_if<engine::KeyEvent>(&ev);
    // Key repeats are ignored, so holding a key down does not run through the shots.
    if (!k || !k->pressed || k->repeat || encerrada_ || !is_visible_in_tree()) return false;
    if (k->physical == engine::keys::ESCAPE) {
        encerrar(true);
        return true;
    }
    if (k->physical == engine::keys::SPACE || k->physical == engine::keys::RETURN ||
        k->physical == engine::keys::KP_ENTER) {
        avancar();
        return true;
    }
    return false;
}

void IntroCena::avancar() {
    // A press during a fade is dropped, not queued.
    if (saindo_ || encerrada_ || cena_ < 0) return;
    // Before the last shot a press moves on even if the speech is still being typed.
    if (cena_ < ULTIMA) {
        ui::Sfx::play(this, "clique");
        trocar(cena_ + 1);
        return;
    }
    // On the last shot the first press completes the speech and later ones do nothing: ending
    // takes the final button, Pular or Escape.
    if (!fala_completa()) {
        digitado_ = engine::utf8_length(historia_.cenas[cena_].fala);
        // Marked as started so that on_process() does not begin the voice if the press came before
        // its delay ran out.
        voz_iniciada_ = true;
        if (voz_) voz_->stop();
        atualizar();
    }
}

void IntroCena::trocar(int i) {
    if (saindo_ || encerrada_) return;
    saindo_ = true;
    if (voz_) voz_->stop();
    // The old shot keeps processing until the colour covers it, and its voice must not start again
    // meanwhile. mostrar() clears the flag for the new shot.
    voz_iniciada_ = true;
    // Only the step from the second shot to the third flashes in light: quick in, slow out, 0.62 s
    // in all against 0.6 s for the plain fade.
    const bool impacto = cena_ == 1 && i == IMPACTO;
    const Color cor = impacto ? COR_IMPACTO : COR_FADE;
    const double entrada = impacto ? 0.12 : 0.28;
    const double saida = impacto ? 0.5 : 0.32;
    if (transicao_) transicao_->kill();
    transicao_ = create_tween();
    auto fade = [this, cor](float a) { set_fade(cor.with_alpha(a)); };
    // Starts from the present alpha, so a fade that was cut short does not jump.
    transicao_->tween_method<float>(fade, fade_->color().a, 1.0f, entrada);
    transicao_->tween_callback([this, i, cor] {
        mostrar(i, false);
        // mostrar() has just cleared both this flag and the fade. Restoring them keeps presses out
        // and the picture covered until the fade-out has run.
        saindo_ = true;
        set_fade(cor.with_alpha(1));
    });
    transicao_->tween_method<float>(fade, 1.0f, 0.0f, saida);
    transicao_->tween_callback([this] { saindo_ = false; });
}

void IntroCena::set_fade(Color c) {
    fade_->set_color(c);
    // Hidden when fully clear, so the idle fade is not drawn over the scene.
    fade_->set_visible(c.a > 0.0f);
}

void IntroCena::encerrar(bool pulou) {
    if (encerrada_) return;
    // Set first, so that nothing below can lead to a second ending.
    encerrada_ = true;
    if (transicao_) {
        transicao_->kill();
        transicao_.reset();
    }
    parar_sons();
    set_process(false);
    // Sent last, when the transition, the sounds and the processing have stopped, so a listener
    // finds the scene at rest. The value is true for Pular and Escape, false for the final button.
    terminou.emit(pulou);
}

}  // namespace intro
