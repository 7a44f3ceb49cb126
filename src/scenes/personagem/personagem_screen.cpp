/*
 * Shows the classes, the four skills of the current one and the details of the selected skill. The
 * controls are built once, on first entering the tree; after that refresh rewrites them from the
 * account's class, the balance data and skill_index_. A card press goes to the selection service
 * and comes back through its signal, while a tile press sets skill_index_ directly; both end in
 * refresh. Each refresh or resize also starts a coroutine that fits the detail texts, and a newer
 * run cancels the older. The tree editor opens on a layer of its own above the screen.
 */
#include "scenes/personagem/personagem_screen.hpp"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/rounding.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/wait.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/hud/hud_icons.hpp"
#include "game/input/input2.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/progression.hpp"
#include "game/sim/sim_const.hpp"
#include "game/world/conta.hpp"
#include "scenes/arvore/arvore_screen.hpp"
#include "scenes/personagem/class_card.hpp"
#include "scenes/personagem/skill_preview.hpp"
#include "scenes/personagem/skill_tile.hpp"
#include "ui/bg_pattern.hpp"
#include "ui/components/big_button.hpp"
#include "ui/components/creature_sprite.hpp"
#include "ui/med_panel.hpp"
#include "ui/servico_conta.hpp"
#include "ui/servico_router.hpp"
#include "ui/servico_selecao.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Dictionary;
using engine::HorizontalAlignment;
using engine::LayoutPreset;
using engine::MouseFilter;
using ui::UIKit;

namespace {

// A whole percentage of a fraction.
int64_t pct(double v) {
    // Rounding matters here: 0.29 * 100 comes out just below 29 in floating point, and truncation
    // would show 28.
    return engine::round_half_away(v * 100.0);
}

// The number at `key`, when there is one.
bool ler(const Dictionary& d, const char* key, double& out) {
    // On false, out keeps its earlier value, so callers must test the result before they use the
    // number.
    const engine::Variant* v = d.find(key);
    if (!v || !v->is_number()) return false;
    out = v->as_float();
    return true;
}

std::string N(double n) {
    return PersonagemScreen::numero(n);
}

// The lines that a kind adds after the cooldown. A line whose numbers the
// definition lacks is left out rather than shown with a made-up value.
void linhas_do_tipo(const Dictionary& d, const std::string& kind, std::vector<std::string>& out) {
    // Scratch values shared by the lambdas and the branches below. Each successful read overwrites
    // them, so a line must be formatted before the next read into the same variable.
    double a = 0, b = 0;
    auto alcance = [&](const char* key) {
        if (ler(d, key, a)) out.push_back(fmt::sprintf("Alcance: %s tiles", N(a)));
    };
    // A slow of zero means no line, unlike the range, where any number present is shown.
    auto lentidao = [&] {
        if (ler(d, "slow", a) && a > 0)
            out.push_back(fmt::sprintf("Monstros lentos por %s s", N(a)));
    };
    auto defesa = [&] {
        // Both numbers are needed: a bonus without its duration adds nothing to the list.
        if (ler(d, "def_bonus", a) && ler(d, "duration", b))
            out.push_back(fmt::sprintf("Defesa +%d%% por %s s", pct(a), N(b)));
    };
    if (kind == "spin") {
        if (ler(d, "radius", a)) out.push_back(fmt::sprintf("Alcance: %s tiles ao redor", N(a)));
    } else if (kind == "dash") {
        if (ler(d, "distance", a)) out.push_back(fmt::sprintf("Distancia: %s tiles", N(a)));
        // The shot is a nested definition with its own range, mult and root. Its root line does
        // not depend on the damage line, so either can appear without the other.
        Dictionary shot = d.get_dict("shot");
        if (!shot.empty()) {
            if (ler(shot, "range", a) && ler(shot, "mult", b))
                out.push_back(fmt::sprintf("Tiro a frente: %s tiles, dano %d%%", N(a), pct(b)));
            if (ler(shot, "root", a) && a > 0)
                out.push_back(fmt::sprintf("Prende no chao por %s s", N(a)));
        }
    } else if (kind == "pierce") {
        if (ler(d, "range", a))
            out.push_back(fmt::sprintf("Linha de %s tiles - atinge TODOS", N(a)));
    } else if (kind == "single" || kind == "wave") {
        alcance("range");
        Dictionary chain = d.get_dict("chain");
        // decay is the share of damage kept at each jump, while the text shows the loss: 0.8 gives
        // pct(0.2), shown as -20%.
        if (!chain.empty() && ler(chain, "range", a) && ler(chain, "decay", b))
            out.push_back(
                fmt::sprintf("Salta ate %d vezes entre monstros a %s tiles (dano -%d%% por salto)",
                             chain.get_int("jumps"), N(a), pct(1.0 - b)));
        if (ler(d, "root", a)) out.push_back(fmt::sprintf("Enraiza o 1o alvo por %s s", N(a)));
        Dictionary spill = d.get_dict("spill");
        if (!spill.empty() && ler(spill, "mult", a) && ler(spill, "range", b))
            out.push_back(
                fmt::sprintf("O dano passa para os de tras (%d%%, %s tiles)", pct(a), N(b)));
        lentidao();
    } else if (kind == "warcry") {
        alcance("radius");
        defesa();
    } else if (kind == "heal") {
        if (ler(d, "heal_pct", a)) out.push_back(fmt::sprintf("Cura: %d%% da vida maxima", pct(a)));
        if (ler(d, "radius", a) && a > 0)
            out.push_back(fmt::sprintf("Cura voce e aliados num raio de %s tiles", N(a)));
    } else if (kind == "pull") {
        if (ler(d, "radius", a))
            out.push_back(fmt::sprintf("Puxa em %s tiles e prende por %s s", N(a),
                                       N(d.get_float("hold", 3.0))));
        Dictionary ex = d.get_dict("explode");
        double atraso = 0;
        // The explosion waits for its own delay; the skill's is the fallback.
        bool tem_atraso = ler(ex, "delay", atraso) || ler(d, "delay", atraso);
        if (!ex.empty() && tem_atraso && ler(ex, "radius", a) && ler(ex, "mult", b))
            out.push_back(fmt::sprintf("Explode apos %s s: %s tiles, dano %d%% do ataque",
                                       N(atraso), N(a), pct(b)));
        defesa();
    } else if (kind == "burst") {
        if (ler(d, "radius", a))
            out.push_back(fmt::sprintf("Alcance: %s tiles ao redor (todos os quadrados)", N(a)));
    } else if (kind == "rain" || kind == "freeze") {
        if (ler(d, "range", a) && ler(d, "radius", b))
            out.push_back(fmt::sprintf("Alcance: ate %s tiles; area de %s tiles", N(a), N(b)));
        out.push_back(fmt::sprintf("%d pulsos de dano", d.get_int("pulses", 1)));
        lentidao();
    }
}

// Skill numbers start at 1, so the actions asked for are skill_1 to skill_4. Without an input
// service the key is shown as a dash.
std::string tecla_de(const engine::Node& quem, int i) {
    input::Input2* in = input::Input2::de(quem);
    return in ? in->action_label(fmt::sprintf("skill_%d", i)) : std::string("-");
}

// The parent takes ownership of the label; the returned pointer is a plain handle that lives as
// long as the label stays in the tree.
engine::Label* rotulo(engine::Node* pai, std::unique_ptr<engine::Label> l, const char* nome) {
    l->set_name(nome);
    return pai->add(std::move(l));
}

// The text doubles as the node's name.
ui::BigButton* botao(engine::Node* pai, const char* texto, const char* variante,
                     const char* tamanho) {
    auto* b = pai->make_child<ui::BigButton>(texto, texto);
    b->variant = variante;
    b->size_name = tamanho;
    return b;
}

}  // namespace

// The table is built on the first call and shared afterwards. A kind missing here leaves the type
// line blank in refresh. The same kind names select the branches of linhas_do_tipo, so a new kind
// usually needs an entry in both places.
const std::map<std::string, std::string, std::less<>>& PersonagemScreen::KIND_TXT() {
    static const std::map<std::string, std::string, std::less<>> t = {
        {"spin", "Em area ao redor"},
        {"dash", "Investida"},
        {"pierce", "Atravessa todos na linha"},
        {"single", "Alvo unico"},
        {"wave", "Em leque / linha"},
        {"warcry", "Provocacao"},
        {"heal", "Cura em area"},
        {"pull", "ULTIMATE - puxa, prende e explode"},
        {"burst", "ULTIMATE - explosao ao redor"},
        {"rain", "ULTIMATE - area escolhida (chuva)"},
        {"freeze", "ULTIMATE - area escolhida (gelo)"},
    };
    return t;
}

PersonagemScreen::PersonagemScreen() : engine::Control("PersonagemScreen") {}

PersonagemScreen::~PersonagemScreen() = default;

// --- Texts ---

std::string PersonagemScreen::numero(double n) {
    // Values within 0.01 of a whole number print without decimals, so 2.995 gives "3"; others get
    // one decimal and a comma, so 2.5 gives "2,5".
    double inteiro = std::round(n);
    if (std::abs(n - inteiro) <= 0.01) return fmt::sprintf("%d", engine::round_half_away(n));
    // Rounding to tenths before formatting sends ties away from zero: 1.25 becomes 13 tenths and
    // prints as "1,3", whatever the formatter would do with the tie.
    double decimos = static_cast<double>(engine::round_half_away(n * 10.0)) / 10.0;
    std::string s = fmt::sprintf("%.1f", decimos);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// The order is fixed: cooldown, the lines of the kind, then damage. A spin with cooldown 6, radius
// 2 and mult 1.5 gives "Recarga: 6 s", "Alcance: 2 tiles ao redor" and "Dano: 150% do seu ataque",
// joined by line breaks with none at the end. An empty definition gives an empty string.
std::string PersonagemScreen::skill_numbers(const Dictionary& def) {
    std::vector<std::string> linhas;
    double v = 0;
    if (ler(def, "cooldown", v)) linhas.push_back(fmt::sprintf("Recarga: %s s", N(v)));
    linhas_do_tipo(def, def.get_string("kind"), linhas);
    if (ler(def, "mult", v)) {
        // With several pulses, mult is labelled as the damage of one pulse rather than of the
        // whole skill.
        const char* por_pulso = def.get_int("pulses", 1) > 1 ? " por pulso" : "";
        linhas.push_back(fmt::sprintf("Dano%s: %d%% do seu ataque", por_pulso, pct(v)));
    }
    std::string out;
    for (const std::string& l : linhas) out += (out.empty() ? "" : "\n") + l;
    return out;
}

std::string PersonagemScreen::dica(std::string_view kind, const std::string& tecla) {
    // A kind not listed in KINDS_MIRA, an unknown one included, gets the plain use hint. Both
    // hints are formats that take the key's label as their argument.
    bool mira = std::find(KINDS_MIRA.begin(), KINDS_MIRA.end(), kind) != KINDS_MIRA.end();
    return fmt::sprintf(mira ? DICA_MIRA : DICA_USO, tecla);
}

// --- Lookups ---

ClassCard* PersonagemScreen::card(std::string_view cls) const {
    // find leaves the map unchanged for an unknown class, where operator[] would insert a null
    // card.
    auto it = cards_.find(cls);
    return it == cards_.end() ? nullptr : it->second;
}

SkillTile* PersonagemScreen::tile(int i) const {
    // Tiles are numbered 1 to 4 like the skills, while the array starts at 0; numbers outside that
    // range give null.
    return i >= 1 && i <= 4 ? tiles_[i - 1] : nullptr;
}

engine::Label* PersonagemScreen::label(std::string_view nome) const {
    auto it = labels_.find(nome);
    return it == labels_.end() ? nullptr : it->second;
}

ArvoreScreen* PersonagemScreen::arvore() const {
    // A node queued for deletion can still be reached until it is freed. Treating it as gone lets
    // a new editor open and lets the menu key work again in the meantime.
    auto* a = arvore_.get_as<ArvoreScreen>();
    return a && !a->is_queued_for_deletion() ? a : nullptr;
}

// --- Building ---

void PersonagemScreen::on_enter_tree() {
    Control::on_enter_tree();
    // Entering the tree again must not build a second set of controls or connect the selection
    // signal twice.
    if (montada_) return;
    montar();
    // Set after montar and before refresh: until then on_resized must not touch controls that do
    // not exist yet, and refresh returns at once while the flag is false.
    montada_ = true;
    // The class carried by the signal is ignored, because refresh reads the current one from the
    // account.
    if (auto* sel = ui::ServicoSelecao::de(*this))
        sel->sinal_selecao().connect(*this, [this](const std::string&) { ao_mudar_classe(); });
    refresh();
}

void PersonagemScreen::montar() {
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // Lets the menu key reach on_unhandled_input.
    set_process_unhandled_input(true);
    make_child<ui::BgPattern>("Fundo")->set_anchors_and_offsets_preset(LayoutPreset::FullRect);

    auto* margem = make_child<engine::MarginContainer>("Margem");
    margem->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    margem->set_margin_all(16);
    margem->set_mouse_filter(MouseFilter::Ignore);
    auto* coluna = margem->make_child<engine::VBoxContainer>("Coluna");
    coluna->set_separation(10);
    coluna->set_mouse_filter(MouseFilter::Ignore);
    rotulo(coluna, UIKit::titulo(TITULO, 40, UIKit::cor("ouro_brilho")), "Titulo");

    auto* corpo = coluna->make_child<engine::HBoxContainer>("Corpo");
    corpo->set_separation(14);
    corpo->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    corpo->set_mouse_filter(MouseFilter::Ignore);
    // Children are laid out in the order they are added: cards on the left, preview and skills in
    // the centre, details on the right.
    montar_cards(corpo);
    montar_centro(corpo);
    montar_detalhes(corpo);
}

void PersonagemScreen::montar_cards(engine::Control* pai) {
    auto* cards = pai->make_child<engine::VBoxContainer>("Cards");
    cards->set_separation(10);
    cards->set_alignment(engine::BoxContainer::Alignment::Center);
    cards->set_custom_minimum_size({250, 0});
    cards->set_mouse_filter(MouseFilter::Ignore);
    ui::ServicoConta* conta = ui::ServicoConta::de(*this);
    for (const char* cls : world::Conta::ORDER) {
        // Without an account service the card shows level 1. The level is read here, at build
        // time; refresh touches nothing on a card but its light.
        int64_t level = conta ? conta->info(cls).get_int("level", 1) : 1;
        auto* c = cards->add(std::make_unique<ClassCard>(cls, world::Conta::nome(cls), level));
        // The press lights no card by itself. It asks the selection service for the class, and the
        // service's signal then leads to ao_mudar_classe, which updates the whole screen.
        c->pressionado.connect(*this, [this](const std::string& escolhida) {
            if (auto* sel = ui::ServicoSelecao::de(*this)) sel->select(escolhida);
        });
        cards_[cls] = c;
    }
}

void PersonagemScreen::montar_centro(engine::Control* pai) {
    auto* painel = pai->make_child<ui::MedPanel>("Centro");
    painel->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    // The centre takes 1.6 shares of the spare width against the default share of the details
    // panel; the cards column does not expand.
    painel->set_size_flags_stretch_ratio(1.6f);
    painel->set_mouse_filter(MouseFilter::Ignore);
    auto* meio = painel->make_child<engine::VBoxContainer>("Meio");
    meio->set_separation(8);
    meio->set_mouse_filter(MouseFilter::Ignore);

    auto* moldura = meio->make_child<engine::PanelContainer>("Moldura");
    moldura->set_style_box(UIKit::margins(
        UIKit::box(UIKit::cor("fundo"), 6, UIKit::cor("ouro_escuro"), 3), 3, 3, 3, 3));
    moldura->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    moldura->set_mouse_filter(MouseFilter::Ignore);
    previa_ = moldura->make_child<SkillPreview>();
    previa_->set_name("Previa");

    rotulo(meio,
           UIKit::titulo(TITULO_HABILIDADES, 20, UIKit::cor("ouro_brilho"),
                         HorizontalAlignment::Center, 5),
           "TituloHabilidades");
    auto* fila = meio->make_child<engine::HBoxContainer>("Tiles");
    fila->set_separation(16);
    fila->set_alignment(engine::BoxContainer::Alignment::Center);
    fila->set_mouse_filter(MouseFilter::Ignore);
    for (int i = 1; i <= 4; ++i) {
        auto* t = fila->make_child<SkillTile>(fmt::sprintf("Tile%d", i));
        // The tile carries the skill number, counted from 1, while its slot in tiles_ is one
        // lower.
        t->index = i;
        t->picked.connect(*this, [this](int n) { escolher_habilidade(n); });
        tiles_[i - 1] = t;
    }
    engine::Label* papel =
        rotulo(meio, UIKit::lbl("", 18, UIKit::TEXTO, HorizontalAlignment::Center, 5), "Papel");
    papel->set_autowrap(true);
    // refresh fetches these labels with operator[], which would insert a null pointer for an
    // unknown key and then dereference it. A label renamed here must be renamed there too.
    labels_["Papel"] = papel;
    labels_["Stats"] = rotulo(
        meio, UIKit::lbl("", 18, UIKit::cor("ouro"), HorizontalAlignment::Center, 5), "Stats");
}

void PersonagemScreen::montar_detalhes(engine::Control* pai) {
    auto* painel = pai->make_child<ui::MedPanel>("Detalhes");
    painel->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    painel->set_mouse_filter(MouseFilter::Ignore);
    auto* col = painel->make_child<engine::VBoxContainer>("Coluna");
    col->set_separation(10);
    col->set_mouse_filter(MouseFilter::Ignore);

    auto* topo = col->make_child<engine::HBoxContainer>("Topo");
    topo->set_separation(12);
    topo->set_mouse_filter(MouseFilter::Ignore);
    // The same tile type serves here as a picture: it stays selected, ignores the pointer and has
    // no handler on picked.
    icone_ = topo->make_child<SkillTile>("IconeDetalhe");
    icone_->set_tile_px(64);
    icone_->set_selected(true);
    icone_->set_mouse_filter(MouseFilter::Ignore);
    icone_->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    auto* nomes = topo->make_child<engine::VBoxContainer>("Nomes");
    nomes->set_alignment(engine::BoxContainer::Alignment::Center);
    nomes->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    nomes->set_mouse_filter(MouseFilter::Ignore);
    engine::Label* nome = rotulo(
        nomes, UIKit::titulo("", 24, UIKit::cor("ouro_brilho"), HorizontalAlignment::Left, 5),
        "Nome");
    nome->set_autowrap(true);
    labels_["Nome"] = nome;
    labels_["Tipo"] = rotulo(
        nomes, UIKit::lbl("", 17, UIKit::cor("talento"), HorizontalAlignment::Left, 4), "Tipo");

    // The scroll area is the fallback for texts that are still too tall at the last size ajuste
    // tries.
    rolagem_ = col->make_child<engine::ScrollContainer>("Rolagem");
    rolagem_->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    textos_ = rolagem_->make_child<engine::VBoxContainer>("Textos");
    textos_->set_separation(10);
    textos_->set_mouse_filter(MouseFilter::Ignore);
    // These are the three labels whose font ajuste changes; they start at the first size in
    // TAMANHOS.
    for (const char* n : {"Desc", "Numeros", "Dica"}) {
        bool dica = std::string_view(n) == "Dica";
        engine::Label* l =
            rotulo(textos_,
                   UIKit::lbl("", TAMANHOS.front(), dica ? UIKit::cor("ouro_brilho") : UIKit::TEXTO,
                              HorizontalAlignment::Left, 4),
                   n);
        l->set_autowrap(true);
        labels_[n] = l;
    }

    auto* botoes = col->make_child<engine::VBoxContainer>("Botoes");
    botoes->set_separation(8);
    botoes->set_mouse_filter(MouseFilter::Ignore);
    botao(botoes, "Jogar", "esmeralda", "LG")->pressed.connect(*this, [this] { jogar(); });
    auto* fila = botoes->make_child<engine::HBoxContainer>("Fila");
    fila->set_separation(8);
    fila->set_mouse_filter(MouseFilter::Ignore);
    for (auto [texto, variante] : {std::pair{"Arvore", "ouro"}, std::pair{"Voltar", "sangue"}}) {
        ui::BigButton* b = botao(fila, texto, variante, "SM");
        b->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        // texto is a plain character pointer, so it is wrapped in a string_view to compare the
        // characters and not the addresses.
        if (std::string_view(texto) == "Arvore") {
            b->pressed.connect(*this, [this] { abrir_arvore(); });
        } else {
            b->pressed.connect(*this, [this] { voltar(); });
        }
    }
}

// --- Refresh ---

void PersonagemScreen::ao_mudar_classe() {
    // The selected number belonged to the previous class, so a class change goes back to the first
    // skill.
    skill_index_ = 1;
    refresh();
}

void PersonagemScreen::escolher_habilidade(int i) {
    // Keeps the index within 1 to 4, which refresh relies on when it asks for the skill's
    // definition, icon and key.
    skill_index_ = std::clamp(i, 1, 4);
    refresh();
}

void PersonagemScreen::refresh() {
    if (!montada_) return;
    ui::ServicoConta* conta = ui::ServicoConta::de(*this);
    // Without an account service the screen falls back to the first class in ORDER, at level 1.
    const std::string cls = conta ? conta->classe_atual() : std::string(world::Conta::ORDER[0]);
    for (auto& [id, c] : cards_) c->set_lit(id == cls);

    const Dictionary classe = sim::bal().get_dict("classes").get_dict(cls);
    labels_["Papel"]->set_text(classe.get_string("papel"));
    int64_t level = conta ? conta->info(cls).get_int("level", 1) : 1;
    sim::Progression::ClassValues v = sim::Progression::stats_for(level, cls);
    // The stats are cut, not rounded, so 149.9 hit points show as 149.
    labels_["Stats"]->set_text(fmt::sprintf(STATS, engine::trunc_to_int(v.hp),
                                            engine::trunc_to_int(v.atk),
                                            engine::trunc_to_int(v.def)));

    for (int i = 1; i <= 4; ++i) {
        SkillTile* t = tiles_[i - 1];
        t->set_icon(
            hud::HudIcons::skill(i, cls, sim::Combat::class_skill(cls, i).get_string("kind")));
        t->set_key_text(tecla_de(*this, i));
        t->set_selected(i == skill_index_);
    }

    // From here on the details panel is filled from the selected skill alone. tecla serves both
    // the icon and the hint, so the two name the same key.
    const Dictionary def = sim::Combat::class_skill(cls, skill_index_);
    const std::string kind = def.get_string("kind");
    const std::string tecla = tecla_de(*this, skill_index_);
    icone_->set_icon(hud::HudIcons::skill(skill_index_, cls, kind));
    icone_->set_key_text(tecla);
    labels_["Nome"]->set_text(def.get_string("name"));
    auto txt = KIND_TXT().find(kind);
    labels_["Tipo"]->set_text(txt == KIND_TXT().end() ? std::string() : txt->second);
    labels_["Desc"]->set_text(def.get_string("desc"));
    labels_["Numeros"]->set_text(skill_numbers(def));
    labels_["Dica"]->set_text(dica(kind, tecla));
    // Otherwise a new skill's text would open at the scroll position left by the previous one.
    rolagem_->set_scroll_vertical(0);
    previa_->show_skill(cls, skill_index_);
    // Comes last because the fit measures the texts set above.
    ajustar_textos();
}

// --- Fitting the detail texts ---

void PersonagemScreen::on_resized() {
    // A resize can arrive before the labels exist. Later ones restart the fit, since a new width
    // changes how the texts wrap.
    if (montada_) ajustar_textos();
}

void PersonagemScreen::ajustar_textos() {
    // Each run gets a number of its own. When two starts fall in one frame, say runs 5 and 6, run
    // 5 wakes, finds the counter at 6 and stops, leaving the font sizes to run 6.
    start(ajuste(++fit_counter_));
}

// Tries the sizes of TAMANHOS in order and stops at the first whose texts fit the scroll area's
// height. If none fits, the last size stays and the panel scrolls.
engine::Task<void> PersonagemScreen::ajuste(int run) {
    for (int px : TAMANHOS) {
        labels_["Desc"]->set_font_size(px);
        labels_["Numeros"]->set_font_size(px);
        // The hint is 2 px smaller than the other texts but never below DICA_MIN.
        labels_["Dica"]->set_font_size(std::max(px - 2, DICA_MIN));
        engine::FramesWait quadro = engine::next_frame();
        // The new minimum size is measured a frame later, once the layout has had time to take in
        // the font change.
        co_await quadro;
        // Checked before anything else after the wait, because a newer run may have started or the
        // screen may have left the tree meanwhile.
        if (run != fit_counter_ || !is_inside_tree()) co_return;
        if (textos_->combined_minimum_size().y <= rolagem_->size().y) co_return;
    }
}

// --- Buttons, keys and the tree editor ---

void PersonagemScreen::jogar() {
    // Must come before the change of scene: the map chooses its view from the account's current
    // city.
    if (auto* sel = ui::ServicoSelecao::de(*this)) sel->set_current_city("");
    if (auto* r = ui::ServicoRouter::de(*this)) r->go_to(ui::ServicoRouter::MAP_SCENE);
}

void PersonagemScreen::voltar() {
    if (auto* r = ui::ServicoRouter::de(*this)) r->go_to(ui::ServicoRouter::LOBBY_SCENE);
}

void PersonagemScreen::abrir_arvore() {
    // Keeps a second press from stacking another editor over the open one.
    if (arvore()) return;
    auto camada = std::make_unique<engine::CanvasLayer>(CAMADA_ARVORE, "CamadaArvore");
    // No entity: the editor works on the selected class's tree in the account.
    auto* a = camada->make_child<ArvoreScreen>();
    // The handler is connected and the reference taken before the layer joins the tree. Moving the
    // layer's pointer into add does not move the editor, so a stays valid.
    a->fechar.connect(*this, [this] { fechar_arvore(); });
    arvore_ = a->ref();
    camada_arvore_ = add(std::move(camada))->ref();
}

void PersonagemScreen::fechar_arvore() {
    // This runs inside the editor's own fechar signal, so the layer is queued for deletion rather
    // than destroyed while its child is still emitting.
    if (engine::Node* c = camada_arvore_.get()) c->queue_free();
    camada_arvore_.reset();
    // Cleared at once, so arvore() reports no editor even before the queued layer is freed.
    arvore_.reset();
    refresh();
}

bool PersonagemScreen::on_unhandled_input(const engine::InputEvent& ev) {
    input::Input2* in = input::Input2::de(*this);
    // False passes the event on unhandled; true, returned after voltar, consumes it.
    if (!in || !in->is_action_pressed(ev, "menu")) return false;
    // The tree editor may hold unsaved edits: leaving is its own business
    // (it answers Escape with its prompt), so no other "menu" key drops them.
    if (arvore()) return false;
    voltar();
    return true;
}

}  // namespace scenes
