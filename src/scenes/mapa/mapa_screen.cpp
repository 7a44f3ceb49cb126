/*
 * Runs the map in two modes over one set of widgets: the cities of the world, or the stages of the
 * current city. build asks ServicoSelecao for the mode, fills items_ and makes one node per item,
 * so items_, nodes_ and the indices selected_ and marker_index_ share one order. Changing mode
 * means setting the current city and calling build again. A press on a node goes to escolher,
 * which refuses, selects or enters; entrar then opens a city, goes to the game scene or first asks
 * the server to join. The marker's walk is a list of points with running distances that on_process
 * follows.
 */
#include "scenes/mapa/mapa_screen.hpp"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <set>

#include "engine/scene/tween.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/input/input2.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/world/mundo.hpp"
#include "scenes/mapa/mapa_cenario.hpp"
#include "scenes/mapa/mapa_no.hpp"
#include "scenes/mapa/mapa_trilha.hpp"
#include "ui/components/big_button.hpp"
#include "ui/components/creature_def.hpp"
#include "ui/components/creature_sprite.hpp"
#include "ui/med_panel.hpp"
#include "ui/servico_conta.hpp"
#include "ui/servico_rede.hpp"
#include "ui/servico_router.hpp"
#include "ui/servico_selecao.hpp"
#include "ui/servico_som.hpp"
#include "ui/star_row.hpp"
#include "ui/tempo_texto.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Array;
using engine::Color;
using engine::Dictionary;
using engine::HorizontalAlignment;
using engine::LayoutPreset;
using engine::MouseFilter;
using engine::Rect2;
using engine::Side;
using engine::Variant;
using engine::Vector2;
using ui::UIKit;

namespace {

// The foot of a node: right of it and a little below its centre.
constexpr Vector2 PE{MapaNo::R + 26.0f, 0.55f * MapaNo::R};
// The sprite's anchor falls this far below the foot.
constexpr float PE_ABAIXO = 6.0f;
constexpr Vector2 ANCORA_PADRAO{48, 64};
constexpr float DX_VIRAR = 0.1f;

// The title bar, the summary panel and the "Voltar" corner (keep-clear
// rectangles on a screen of at least the base size).
constexpr Vector2 BARRA{660, 110};
constexpr Vector2 RESUMO{800, 220};
constexpr Vector2 CANTO{200, 100};

Vector2 pos_de(const Dictionary& d) {
    const Variant& p = d.get("pos");
    if (p.is_array()) {
        const Array& a = p.as_array();
        return {static_cast<float>(a.at_or_nil(0).as_float(0.0)),
                static_cast<float>(a.at_or_nil(1).as_float(0.0))};
    }
    return p.as_vector2();
}

std::string maiusculas(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

engine::Label* rotulo(engine::Node* pai, std::unique_ptr<engine::Label> l, const char* nome) {
    l->set_name(nome);
    l->set_mouse_filter(MouseFilter::Ignore);
    return pai->add(std::move(l));
}

Vector2 ancora_de(const std::string& tipo) {
    const ui::CreatureDef* def = ui::CreatureDef::find(tipo);
    return def ? Vector2(def->ax, def->ay) : ANCORA_PADRAO;
}

}  // namespace

MapaScreen::MapaScreen() : engine::Control("MapaScreen") {}

MapaScreen::~MapaScreen() = default;

// --- Rules ---

std::string MapaScreen::tempo(double segundos) {
    return ui::tempo_texto(segundos);
}

// The same id gives the same seed on every run, which std::hash would not promise. The hash wraps
// in 32 bits and the result lies from 3 to 52: "a" gives 5381 * 33 + 97 = 177670, remainder 20,
// seed 23.
int64_t MapaScreen::seed_cidade(const std::string& id) {
    uint32_t h = 5381;
    for (unsigned char c : id) h = h * 33u + c;
    return 3 + static_cast<int64_t>(h % 50u);
}

// Picks the first open node without stars, the last open one when all open ones are done, 0 when
// none is open and -1 when the list is empty. Open {1, 1, 1, 0} with stars {3, 1, 0, 0} gives 2. A
// node beyond the end of stars counts as not done.
int MapaScreen::start_node(const std::vector<bool>& unlocked, const std::vector<int>& stars) {
    if (unlocked.empty()) return -1;
    int inicio = 0;
    for (size_t i = 0; i < unlocked.size(); ++i) {
        if (!unlocked[i]) continue;
        inicio = static_cast<int>(i);
        if (i >= stars.size() || stars[i] == 0) break;
    }
    return inicio;
}

Vector2 MapaScreen::foot_of(Vector2 c) {
    return c + PE;
}

// --- Building ---

void MapaScreen::on_enter_tree() {
    engine::Control::on_enter_tree();
    if (montada_) return;
    montar();
    // Set after montar, because a resize while the children are still being made would otherwise
    // send on_resized into posicionar, which uses them.
    montada_ = true;
    build();
}

void MapaScreen::montar() {
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    set_process_unhandled_input(true);
    set_process(true);
    // Children go in from back to front. The nodes get a layer of their own, so that those build
    // makes later still lie under the marker and the panels.
    cenario_ = make_child<MapaCenario>();
    cenario_->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    trilha_ = make_child<MapaTrilha>();
    trilha_->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    camada_nos_ = make_child<engine::Control>("Nos");
    camada_nos_->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    camada_nos_->set_mouse_filter(MouseFilter::Ignore);
    auto marcador = std::make_unique<ui::CreatureSprite>("Marcador");
    marcador->zoom = MARKER_ZOOM;
    marcador->dir = ui::CreatureSprite::DIR_S;
    marcador->walking = false;
    marcador_ = add(std::move(marcador));
    montar_topo();
    voltar_ = make_child<ui::BigButton>("Voltar", "Voltar");
    voltar_->variant = "sangue";
    voltar_->size_name = "MD";
    voltar_->set_position({16, 10});
    voltar_->pressed.connect(*this, [this] { voltar(); });
    montar_resumo();
}

void MapaScreen::montar_topo() {
    auto* barra = make_child<ui::MedPanel>("Topo");
    barra->set_mouse_filter(MouseFilter::Ignore);
    barra->set_anchors_preset(LayoutPreset::CenterTop);
    barra->set_offset(Side::Left, -300);
    barra->set_offset(Side::Right, 300);
    barra->set_offset(Side::Top, 8);
    barra->set_offset(Side::Bottom, 102);
    barra_ = barra;
    auto* coluna = barra->make_child<engine::VBoxContainer>("Coluna");
    coluna->set_mouse_filter(MouseFilter::Ignore);
    coluna->set_alignment(engine::BoxContainer::Alignment::Center);
    coluna->set_separation(0);
    titulo_ = rotulo(coluna, UIKit::titulo("", 40, UIKit::cor("ouro_brilho")), "Titulo");
    subtitulo_ = rotulo(coluna, UIKit::lbl("", 20, UIKit::TEXTO, HorizontalAlignment::Center, 5),
                        "Subtitulo");
}

void MapaScreen::montar_resumo() {
    auto* painel = make_child<ui::MedPanel>("Resumo");
    painel->set_anchors_preset(LayoutPreset::CenterBottom);
    painel->set_offset(Side::Left, -390);
    painel->set_offset(Side::Right, 390);
    painel->set_offset(Side::Top, -206);
    painel->set_offset(Side::Bottom, -8);
    painel_ = painel;
    auto* margem = painel->make_child<engine::MarginContainer>("Margem");
    margem->set_mouse_filter(MouseFilter::Ignore);
    margem->set_margin(Side::Left, 16);
    margem->set_margin(Side::Right, 16);
    margem->set_margin(Side::Top, 8);
    margem->set_margin(Side::Bottom, 8);
    auto* linha = margem->make_child<engine::HBoxContainer>("Linha");
    linha->set_mouse_filter(MouseFilter::Ignore);
    linha->set_separation(16);
    auto* info = linha->make_child<engine::VBoxContainer>("Info");
    info->set_mouse_filter(MouseFilter::Ignore);
    info->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    info->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    info->set_separation(4);
    resumo_titulo_ =
        rotulo(info, UIKit::titulo("", 26, UIKit::cor("ouro_brilho"), HorizontalAlignment::Left, 6),
               "ResumoTitulo");
    resumo_texto_ =
        rotulo(info, UIKit::lbl("", 18, UIKit::TEXTO, HorizontalAlignment::Left, 5), "ResumoTexto");
    resumo_texto_->set_autowrap(true);
    auto* extras = info->make_child<engine::HBoxContainer>("Extras");
    extras->set_mouse_filter(MouseFilter::Ignore);
    extras->set_separation(8);
    extras_ = extras;
    criaturas_ = extras->make_child<engine::HBoxContainer>("Criaturas");
    criaturas_->set_mouse_filter(MouseFilter::Ignore);
    criaturas_->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    // A negative gap makes neighbours overlap by 6 pixels, and the minimum height set next keeps
    // the row 64 tall when it holds no creature.
    criaturas_->set_separation(-6);
    criaturas_->set_custom_minimum_size({0, 64});
    resumo_estrelas_ = extras->make_child<ui::StarRow>("Estrelas");
    resumo_estrelas_->set_star_px(42);
    resumo_estrelas_->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    jogar_ = linha->make_child<ui::BigButton>("Jogar", "Jogar");
    jogar_->variant = "esmeralda";
    jogar_->size_name = "LG";
    jogar_->set_custom_minimum_size({220, 0});
    jogar_->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    jogar_->pressed.connect(*this, [this] { entrar(); });
}

void MapaScreen::build() {
    // build can run inside a node's own escolhido signal, through escolher and entrar, so the
    // nodes are hidden now and queued for freeing instead of being destroyed under their caller.
    for (MapaNo* n : nodes_) {
        n->hide();
        n->queue_free();
    }
    nodes_.clear();
    items_ = Array();
    // The old index would point into the new nodes, where selecionar would clear the wrong ring.
    selected_ = -1;
    caminho_.clear();

    ui::ServicoSelecao* sel = ui::ServicoSelecao::de(*this);
    ui::ServicoConta* conta = ui::ServicoConta::de(*this);
    const std::string cidade_id = sel ? sel->cidade_atual() : std::string();
    const world::CidadeDef cidade =
        cidade_id.empty() ? world::CidadeDef() : world::Mundo::cidade(cidade_id);
    city_mode_ = !cidade_id.empty();
    // An id that gives no city falls back to the world, and the stored city is cleared so that the
    // next build does not try it again.
    if (city_mode_ && cidade.empty()) {
        city_mode_ = false;
        if (sel) sel->set_current_city("");
    }

    if (city_mode_) {
        items_ = cidade.get_array("fases");
        int feitas = 0;
        for (const Variant& f : items_)
            feitas += conta && conta->stars_of(f.as_dict().get_string("id")) > 0 ? 1 : 0;
        titulo_->set_text(maiusculas(cidade.get_string("nome")));
        subtitulo_->set_text(fmt::sprintf(SUBTITULO_CIDADE, feitas, items_.size()));
        cenario_->bioma = cidade.get_string("bioma", "swamp");
        cenario_->seed_value = seed_cidade(cidade.get_string("id"));
    } else {
        items_ = world::Mundo::cidades();
        titulo_->set_text(TITULO_MUNDO);
        subtitulo_->set_text(SUBTITULO_MUNDO);
        cenario_->bioma = "grass";
        cenario_->seed_value = 11;
    }

    std::vector<bool> abertos;
    std::vector<int> estrelas;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Dictionary d = items_[i].as_dict();
        auto no = std::make_unique<MapaNo>(fmt::sprintf("No%d", i));
        no->id = d.get_string("id");
        no->titulo = d.get_string("nome");
        if (city_mode_) {
            no->numero = static_cast<int>(i) + 1;
            no->locked = !(conta && conta->fase_unlocked(no->id));
            no->stars =
                conta ? static_cast<int>(std::clamp<int64_t>(conta->stars_of(no->id), 0, 3)) : 0;
        } else {
            no->emblema = d.get_string("emblema", "");
            no->locked = !(conta && conta->cidade_unlocked(no->id));
            no->com_estrelas = false;
            no->subtitulo = d.get_bool("em_breve", false) ? "Em breve" : "";
        }
        abertos.push_back(!no->locked);
        estrelas.push_back(no->stars);
        const int indice = static_cast<int>(i);
        no->escolhido.connect(*this, [this, indice](MapaNo*) { escolher(indice); });
        // The fields are filled before add, because the node reads them when it enters the tree.
        nodes_.push_back(camada_nos_->add(std::move(no)));
    }

    const int inicio = start_node(abertos, estrelas);
    // posicionar puts the marker at marker_index_, so the index is set first and kept from being
    // -1; selecionar then needs no walk. In world mode the stars are all 0, so the start is the
    // first open city.
    marker_index_ = std::max(inicio, 0);
    posicionar();
    if (inicio >= 0) {
        selecionar(inicio, false);
    } else {
        // Nothing to stand on nor to show.
        marcador_->hide();
        limpar_resumo();
    }

    set_modulate(Color(1, 1, 1, 0));
    auto fade = create_tween();
    fade->tween_method<float>([this](float a) { set_modulate(Color(1, 1, 1, a)); }, 0.0f, 1.0f,
                              FADE_S);
}

// --- Layout ---

Vector2 MapaScreen::escala() const {
    const Vector2 s = size();
    // A size below one pixel gives a factor of 1 instead of collapsing the points onto the origin.
    if (s.x < 1.0f || s.y < 1.0f) return {1, 1};
    return {s.x / BASE.x, s.y / BASE.y};
}

// Item positions are written for a screen of BASE size and stretch on each axis by itself: at
// twice BASE's width x doubles and y stays. An index out of range gives the origin.
Vector2 MapaScreen::centro_de(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= items_.size()) return {};
    return pos_de(items_[static_cast<size_t>(i)].as_dict()) * escala();
}

void MapaScreen::posicionar() {
    std::vector<Vector2> pontos;
    std::vector<bool> abertos;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Vector2 c = centro_de(static_cast<int>(i));
        nodes_[i]->colocar(c);
        pontos.push_back(c);
        abertos.push_back(!nodes_[i]->locked);
    }
    trilha_->set_size(size());
    trilha_->set_points(pontos, abertos);
    const float w = std::max(size().x, BASE.x), h = std::max(size().y, BASE.y);
    cenario_->set_size(size());
    cenario_->node_points = pontos;
    cenario_->keep_clear = {Rect2{{w / 2 - BARRA.x / 2, 0}, BARRA},
                            Rect2{{w / 2 - RESUMO.x / 2, h - RESUMO.y}, RESUMO},
                            Rect2{{0, 0}, CANTO}};
    cenario_->rebuild();
    // The walk's points are in the old size's pixels. Dropping the walk puts the marker at
    // marker_index_, which andar_ate has already set to the goal.
    caminho_.clear();
    if (!nodes_.empty()) colocar_marcador(marker_index_);
}

void MapaScreen::on_resized() {
    if (montada_) posicionar();
}

// --- Selection and the summary ---

void MapaScreen::escolher(int i) {
    if (i < 0 || static_cast<size_t>(i) >= nodes_.size()) return;
    MapaNo* no = nodes_[static_cast<size_t>(i)];
    // The refusal replaces the summary but leaves selected_ as it was, so the ring stays on the
    // earlier node.
    if (no->locked) {
        no->tremer();
        mostrar_bloqueado(i);
        return;
    }
    if (!city_mode_) {
        selecionar(i, false);
        entrar();
        return;
    }
    // Among stages the first press selects and shows the summary, and a second one on the same
    // node enters.
    if (i == selected_) {
        entrar();
        return;
    }
    selecionar(i, true);
}

void MapaScreen::selecionar(int i, bool andar) {
    if (selected_ >= 0 && static_cast<size_t>(selected_) < nodes_.size())
        nodes_[static_cast<size_t>(selected_)]->set_selected(false);
    selected_ = i;
    nodes_[static_cast<size_t>(i)]->set_selected(true);
    // marker_index_ is already the goal while the marker walks, so choosing that node again lets
    // the walk run on.
    if (andar && i != marker_index_) andar_ate(i);
    mostrar_resumo(i);
}

// Leaves the panel empty with the button disabled; a caller that shows something to enter has to
// enable it again.
void MapaScreen::limpar_resumo() {
    while (criaturas_->child_count() > 0) criaturas_->remove_child(criaturas_->child(0));
    resumo_titulo_->set_text("");
    resumo_texto_->set_text("");
    resumo_estrelas_->hide();
    extras_->hide();
    jogar_->set_text(city_mode_ ? "Jogar" : "Entrar");
    jogar_->set_disabled(true);
}

void MapaScreen::mostrar_resumo(int i) {
    limpar_resumo();
    ui::ServicoConta* conta = ui::ServicoConta::de(*this);
    const Dictionary d = items_[static_cast<size_t>(i)].as_dict();
    const std::string nome = d.get_string("nome");
    if (!city_mode_) {
        resumo_titulo_->set_text(nome);
        if (d.get_bool("em_breve", false)) {
            resumo_texto_->set_text(TXT_EM_BREVE);
            return;
        }
        const Array fases = d.get_array("fases");
        int feitas = 0;
        for (const Variant& f : fases)
            feitas += conta && conta->stars_of(f.as_dict().get_string("id")) > 0 ? 1 : 0;
        resumo_texto_->set_text(fmt::sprintf(TXT_CIDADE, fases.size(), feitas));
        jogar_->set_disabled(false);
        return;
    }
    const std::string id = d.get_string("id");
    resumo_titulo_->set_text(fmt::sprintf("%d. %s", i + 1, nome));
    std::string melhor;
    if (conta) {
        const Variant* p = conta->progress().find(id);
        if (p && p->is_dict()) {
            const Variant& best = p->as_dict().get("best");
            if (best.is_number()) melhor = fmt::sprintf(TXT_MELHOR, tempo(best.as_float()));
        }
    }
    resumo_texto_->set_text(
        fmt::sprintf(TXT_FASE, d.get_int("meta_kills", 0), tempo(d.get_float("par", 0.0)), melhor));
    resumo_estrelas_->set_count(nodes_[static_cast<size_t>(i)]->stars);
    resumo_estrelas_->show();
    extras_->show();
    jogar_->set_disabled(false);

    std::vector<std::string> tipos;
    // Keeps a group's type once, in order of first appearance, which the set alone would lose by
    // sorting. Groups rat, bat, rat give rat, bat; the boss then goes last without this check.
    std::set<std::string> vistos;
    for (const Variant& g : d.get_array("grupos")) {
        const std::string t = g.as_dict().get_string("type");
        if (!t.empty() && vistos.insert(t).second) tipos.push_back(t);
    }
    const Variant& boss = d.get("boss");
    if (boss.is_string() && !boss.as_string().empty()) tipos.push_back(boss.as_string());
    for (const std::string& t : tipos) {
        auto s = std::make_unique<ui::CreatureSprite>(t);
        s->creature_id = t;
        s->zoom = 1.0f;
        s->dir = ui::CreatureSprite::DIR_S;
        s->walking = false;
        criaturas_->add(std::move(s));
    }
}

void MapaScreen::mostrar_bloqueado(int i) {
    limpar_resumo();
    const Dictionary d = items_[static_cast<size_t>(i)].as_dict();
    resumo_titulo_->set_text(d.get_string("nome"));
    if (city_mode_) {
        resumo_texto_->set_text(TXT_FASE_BLOQUEADA);
    } else {
        resumo_texto_->set_text(d.get_bool("em_breve", false) ? TXT_EM_BREVE
                                                              : TXT_CIDADE_BLOQUEADA);
    }
}

// --- The marker ---

void MapaScreen::colocar_marcador(int i) {
    ui::ServicoConta* conta = ui::ServicoConta::de(*this);
    const std::string cls = conta ? conta->classe_atual() : std::string("knight");
    // creature_id has to be set before por_pe, which looks up the anchor by it. Without an account
    // service the marker is a knight.
    marcador_->creature_id = cls;
    marcador_->set_creature(cls);
    marcador_->walking = false;
    marcador_->dir = ui::CreatureSprite::DIR_S;
    marcador_->show();
    por_pe(foot_of(centro_de(i)));
}

// Keeps the foot point in pe_, so a walk that is redirected midway starts where the marker stands.
// The sprite's corner is the foot minus the anchor scaled by the zoom.
void MapaScreen::por_pe(Vector2 pe) {
    pe_ = pe;
    marcador_->set_position(pe - ancora_de(marcador_->creature_id) * MARKER_ZOOM +
                            Vector2(0, PE_ABAIXO));
}

// Leg perna joins node perna to the next one and is cut into PONTOS_PASSO steps, with u counted in
// steps. para gives just the direction; the points run to that end of the leg. The point at de is
// left out, because the path already holds it: from 2.4 upwards it adds 3, 4 and so on, downwards
// 2, 1, 0; from exactly 2 it begins with 3 or 1.
void MapaScreen::seguir_perna(std::vector<Passo>& out, int perna, float de, float para) const {
    const std::vector<Vector2> c =
        MapaTrilha::curve(foot_of(centro_de(perna)), foot_of(centro_de(perna + 1)),
                          MapaTrilha::sign_of(perna), PONTOS_PASSO);
    if (para > de) {
        for (int i = static_cast<int>(std::floor(de)) + 1; i <= PONTOS_PASSO; ++i)
            out.push_back({c[static_cast<size_t>(i)], perna, static_cast<float>(i)});
    } else {
        for (int i = static_cast<int>(std::ceil(de)) - 1; i >= 0; --i)
            out.push_back({c[static_cast<size_t>(i)], perna, static_cast<float>(i)});
    }
}

// Walks to node t along the trail, and can turn a running walk round at the point it has reached.
// It finds the start as a leg and a place u on it, then adds the rest of that leg and whole legs
// up to t. From node 1 to 3 it follows legs 1 and 2 forwards; from 2 to 0, legs 1 and 0 backwards.
// When the marker stands still, t must differ from marker_index_.
void MapaScreen::andar_ate(int t) {
    std::vector<Passo> novo;
    int perna = 0;
    float u = 0.0f;
    if (walking()) {
        // Where the running walk has got to, as a place on a leg of the trail.
        const float d =
            distancias_.back() * static_cast<float>(std::min(1.0, andado_s_ / duracao_s_));
        // Finds the stretch that holds d; the k + 2 bound keeps k + 1 in range at the path's end.
        size_t k = 0;
        while (k + 2 < caminho_.size() && distancias_[k + 1] <= d) ++k;
        const Passo& a = caminho_[k];
        const Passo& b = caminho_[k + 1];
        const float len = distancias_[k + 1] - distancias_[k];
        const float f = len > 0.0f ? std::clamp((d - distancias_[k]) / len, 0.0f, 1.0f) : 0.0f;
        perna = b.perna;
        // A leg's end is the next leg's start: read `a` on b's leg.
        float ua = a.u;
        // Going up from leg 0 to leg 1, `a` is leg 0's end, that is node 1, where leg 1 starts, so
        // ua is 0. Going down from leg 1 to leg 0, `a` is leg 1's start, again node 1, which on
        // leg 0 is PONTOS_PASSO.
        if (a.perna != b.perna) {
            const int no = a.u >= PONTOS_PASSO ? a.perna + 1 : a.perna;
            ua = no == b.perna ? 0.0f : static_cast<float>(PONTOS_PASSO);
        }
        u = ua + (b.u - ua) * f;
        novo.push_back({pe_, perna, u});
    } else {
        const bool sobe = t > marker_index_;
        perna = sobe ? marker_index_ : marker_index_ - 1;
        u = sobe ? 0.0f : static_cast<float>(PONTOS_PASSO);
        novo.push_back({foot_of(centro_de(marker_index_)), perna, u});
    }
    // Leg perna ends at node perna + 1, so a goal above perna lies ahead, while t == perna is the
    // leg's own start and lies behind.
    if (t > perna) {
        seguir_perna(novo, perna, u, PONTOS_PASSO);
        for (int a = perna + 1; a < t; ++a) seguir_perna(novo, a, 0.0f, PONTOS_PASSO);
    } else {
        seguir_perna(novo, perna, u, 0.0f);
        for (int a = perna - 1; a >= t; --a) seguir_perna(novo, a, PONTOS_PASSO, 0.0f);
    }

    caminho_ = std::move(novo);
    // Holds the path's length up to each point: gaps of 5 and 7 pixels give 0, 5, 12.
    distancias_.assign(caminho_.size(), 0.0f);
    for (size_t i = 1; i < caminho_.size(); ++i)
        distancias_[i] = distancias_[i - 1] + caminho_[i - 1].p.distance_to(caminho_[i].p);
    andado_s_ = 0.0;
    duracao_s_ = std::max(static_cast<double>(distancias_.back()) / WALK_SPEED, WALK_MIN_S);
    marker_index_ = t;
    marcador_->walking = true;
    if (caminho_.size() < 2) caminho_.clear();
}

void MapaScreen::on_process(double dt) {
    if (!walking()) return;
    andado_s_ += dt;
    const double f = std::min(1.0, andado_s_ / duracao_s_);
    // Progress becomes distance before the stretch is looked up, so unevenly spaced points do not
    // change the pace. With distances 0, 5, 12 and d = 8, k is 1 and g is 3 / 7.
    const float d = distancias_.back() * static_cast<float>(f);
    size_t k = 0;
    while (k + 2 < caminho_.size() && distancias_[k + 1] <= d) ++k;
    const Vector2 a = caminho_[k].p, b = caminho_[k + 1].p;
    const float len = distancias_[k + 1] - distancias_[k];
    const float g = len > 0.0f ? std::clamp((d - distancias_[k]) / len, 0.0f, 1.0f) : 1.0f;
    // Between the two limits the last facing is kept, so the marker does not flip on nearly
    // vertical stretches.
    if (b.x - a.x > DX_VIRAR) marcador_->dir = ui::CreatureSprite::DIR_E;
    if (b.x - a.x < -DX_VIRAR) marcador_->dir = ui::CreatureSprite::DIR_W;
    por_pe(a.lerp(b, g));
    // f is capped at exactly 1.0, so this test holds at the end, when por_pe has just put the foot
    // on the final point.
    if (f >= 1.0) {
        caminho_.clear();
        marcador_->walking = false;
        marcador_->dir = ui::CreatureSprite::DIR_S;
    }
}

// --- Entering and leaving ---

void MapaScreen::entrar() {
    if (busy_ || selected_ < 0 || static_cast<size_t>(selected_) >= nodes_.size()) return;
    if (nodes_[static_cast<size_t>(selected_)]->locked) return;
    const Dictionary item = items_[static_cast<size_t>(selected_)].as_dict();
    if (!city_mode_) {
        if (auto* sel = ui::ServicoSelecao::de(*this)) sel->set_current_city(item.get_string("id"));
        build();
        return;
    }
    // Blocks a second press and voltar while the request or the scene change is under way; a
    // refusal clears it in entrar_na_fase.
    busy_ = true;
    if (auto* conta = ui::ServicoConta::de(*this)) conta->current_fase_ref() = item;
    ui::ServicoRede* rede = ui::ServicoRede::de(*this);
    if (!rede || !rede->conectado()) {
        if (auto* r = ui::ServicoRouter::de(*this)) r->go_to(ui::ServicoRouter::GAME_SCENE);
        return;
    }
    start(entrar_na_fase(item));
}

// Takes the stage by value: entrar's local may be gone when the coroutine resumes, while a
// parameter lives in its frame.
engine::Task<void> MapaScreen::entrar_na_fase(Dictionary fase) {
    ui::ServicoRede* rede = ui::ServicoRede::de(*this);
    const std::string id = fase.get_string("id");
    std::shared_ptr<net::ServicoEspelho> servico = rede->servico_espelho();
    // The mirror listens from now on, so nothing the room sends after the
    // acceptance is lost.
    auto espelho = std::make_shared<net::SimEspelho>(servico, world::Mundo::montar_mapa(fase),
                                                     rede->meu_pid(), id);
    Dictionary args{{"sala", id}};
    ui::ResultadoReq r = co_await rede->req("sala.entrar", std::move(args));
    // The screen may have left the tree during the wait. Its widgets are then left alone, and the
    // mirror is switched off because it will not be handed on.
    if (!is_inside_tree()) {
        espelho->desligar();
        co_return;
    }
    if (!r.ok) {
        espelho->desligar();
        busy_ = false;
        resumo_texto_->set_text(fmt::sprintf(TXT_RECUSA, r.erro.empty() ? ERRO_PADRAO : r.erro));
        if (auto* som = ui::ServicoSom::de(*this)) som->ui("ui_error");
        co_return;
    }
    if (r.dados.is_dict()) {
        // A positive pid in the answer replaces the one the mirror was made with; 0 or a missing
        // one leaves it as it was.
        const int64_t pid = r.dados.as_dict().get_int("pid", 0);
        if (pid > 0) espelho->pid = pid;
    }
    // The mirror is handed over before the route change, so it is in place by the time the game
    // scene is asked for.
    net::SimEspelho::guardar_pendente(servico.get(), std::move(espelho));
    if (auto* rt = ui::ServicoRouter::de(*this)) rt->go_to(ui::ServicoRouter::GAME_SCENE);
}

// Goes one step back: from a city's stages to the world, from the world to the lobby. The first
// stays on this screen and leaves busy_ alone; the second sets it to block further presses.
void MapaScreen::voltar() {
    if (busy_) return;
    if (city_mode_) {
        if (auto* sel = ui::ServicoSelecao::de(*this)) sel->set_current_city("");
        build();
        return;
    }
    busy_ = true;
    if (auto* r = ui::ServicoRouter::de(*this)) r->go_to(ui::ServicoRouter::LOBBY_SCENE);
}

bool MapaScreen::on_unhandled_input(const engine::InputEvent& ev) {
    input::Input2* in = input::Input2::de(*this);
    // The event counts as handled once the action matches, even if busy_ makes voltar do nothing.
    if (!in || !in->is_action_pressed(ev, "menu")) return false;
    voltar();
    return true;
}

}  // namespace scenes
