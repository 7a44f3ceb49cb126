/*
 * Fills the editor's side panel, five stacked sections, and turns button presses into edits.
 * reconstruir() reads the working copy held by the screen and fills the sections from the top
 * down; four are built afresh through NovaSecao, while the preview keeps its control and is given
 * new data. The button closures hold copies of the ids they were built for and pass the edit to
 * the screen or straight to the working copy, after which the sections are rebuilt. Buttons and
 * closures are as old as the last rebuild, so a change to the working copy must be followed by
 * one.
 */
#include "scenes/arvore/arvore_painel.hpp"

#include <fmt/printf.h>

#include <vector>

#include "engine/render/font.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/sim/spells.hpp"
#include "game/sim/stats.hpp"
#include "game/sim/tree_logic.hpp"
#include "scenes/arvore/arvore_edicao.hpp"
#include "scenes/arvore/arvore_screen.hpp"
#include "scenes/arvore/previa_magia.hpp"
#include "scenes/arvore/stats_text.hpp"
#include "ui/components/spell_icons.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Color;
using engine::HorizontalAlignment;
using sim::TreeLogic;
using ui::UIKit;
using Ids = ArvoreEdicao::Ids;

namespace {

constexpr float LARGURA = ArvoreScreen::PANEL_W - 44;  // inside the frame and the scroll bar

// Builds a section afresh away from the panel and puts it in the old one's
// place when it goes out of scope: every control added to a box in the panel
// would lay the whole panel out again, a detached box only itself.
class NovaSecao {
  public:
    // Redirects the panel's own member to the detached box, so the montar_ function goes on adding
    // to no_ or runas_ as usual. Name and separation are copied because the new box has to stand
    // in for the old one.
    explicit NovaSecao(engine::VBoxContainer*& secao) : secao_(secao), antiga_(secao) {
        nova_ = std::make_unique<engine::VBoxContainer>(antiga_->name());
        nova_->set_separation(antiga_->separation());
        secao_ = nova_.get();
    }
    // Runs on early returns too, so a section with nothing to show still swaps its old contents
    // for an empty box.
    ~NovaSecao() {
        engine::Node* pai = antiga_->parent();
        // Read at this moment, since boxes replaced earlier in the same rebuild may still be
        // waiting among the siblings. With five sections and No at index 0, the new box arrives at
        // 5, moves to 0 and pushes the old one to 1.
        int i = antiga_->index_in_parent();
        // Deletion is deferred because the rebuild is often started by a button inside this very
        // box, whose closure is still running.
        antiga_->queue_free();
        pai->move_child(pai->add_child(std::move(nova_)), i);
    }
    // A copy would swap the same section a second time.
    NovaSecao(const NovaSecao&) = delete;
    NovaSecao& operator=(const NovaSecao&) = delete;

  private:
    // A reference to the member, not a copy of the pointer, so the panel keeps pointing to the new
    // box after this object is gone.
    engine::VBoxContainer*& secao_;
    engine::VBoxContainer* antiga_;
    std::unique_ptr<engine::VBoxContainer> nova_;
};

// Adds a gold heading. The name "Secao" is a default that the caller may replace through the
// returned pointer, as the constructor does for the preview title.
engine::Label* secao(engine::Node* pai, const std::string& texto) {
    engine::Label* l =
        pai->add(UIKit::titulo(texto, 18, UIKit::cor("ouro_brilho"), HorizontalAlignment::Left, 4));
    l->set_name("Secao");
    return l;
}

// Adds a wrapped label of fixed width; the minimum height of 0 leaves the height to the wrapped
// lines.
engine::Label* texto(engine::Node* pai, const std::string& t, int size = 15,
                     Color c = UIKit::TEXTO) {
    engine::Label* l = pai->add(UIKit::lbl(t, size, c, HorizontalAlignment::Left, 3));
    l->set_autowrap(true);
    l->set_custom_minimum_size({LARGURA, 0});
    return l;
}

// A compact button of the panel's rows (no minimum height). With `fixo` the
// gold and wood looks are kept whatever the text says, since they tell what
// is equipped.
engine::Button* botao(engine::Node* pai, const std::string& t, bool ouro, const char* nome,
                      bool fixo = false) {
    engine::Button* b = pai->add(std::make_unique<engine::Button>(nome, t));
    if (fixo) b->set_meta("sem_regra_cor", true);
    UIKit::style_button(*b, ouro ? "ouro" : "madeira", "SM", 15, false, false);
    return b;
}

// The node's accept or remove button, left-aligned under its details.
engine::Button* acao(engine::Node* pai, const std::string& t, const char* variante,
                     const char* nome) {
    engine::Button* b = pai->add(std::make_unique<engine::Button>(nome, t));
    UIKit::style_button(*b, variante, "SM", 17, false, false);
    b->set_size_flags_horizontal(engine::SIZE_SHRINK_BEGIN);
    b->set_custom_minimum_size({170, 36});
    return b;
}

engine::Button* botao_fixo(engine::Node* pai, const std::string& t, bool ouro, const char* nome) {
    return botao(pai, t, ouro, nome, true);
}

// A null texture still takes up the full ICONE square, so the names line up between rows with and
// without a picture.
engine::TextureRect* icone(engine::Node* pai, const std::shared_ptr<engine::Texture>& t) {
    auto* r = pai->make_child<engine::TextureRect>("Icone");
    r->set_texture(t);
    r->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
    r->set_stretch_mode(engine::TextureRect::StretchMode::KeepAspectCentered);
    r->set_custom_minimum_size({ArvorePainel::ICONE, ArvorePainel::ICONE});
    return r;
}

// The icon is looked up under the id that Spells::base gives, not under `spell` itself.
std::shared_ptr<engine::Texture> icone_magia(const std::string& spell) {
    return ui::SpellIcons::of(sim::Spells::base(spell));
}

}  // namespace

// Creates the boxes in the order they appear from top to bottom. They have to exist before the
// first reconstruir(), because NovaSecao takes its name, separation and place from the box already
// there.
ArvorePainel::ArvorePainel(ArvoreScreen& tela) : ui::MedPanel("Painel"), tela_(tela) {
    auto* rolagem = make_child<engine::ScrollContainer>("Rolagem");
    auto* conteudo = rolagem->make_child<engine::VBoxContainer>("Conteudo");
    conteudo->set_separation(10);
    conteudo->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    no_ = conteudo->make_child<engine::VBoxContainer>("No");
    no_->set_separation(4);
    equipar_ = conteudo->make_child<engine::VBoxContainer>("Equipar");
    equipar_->set_separation(4);

    auto* box = conteudo->make_child<engine::VBoxContainer>("Previa");
    box->set_separation(4);
    previa_box_ = box;
    previa_titulo_ = secao(box, "PREVIA");
    previa_titulo_->set_name("Titulo");
    auto* moldura = box->make_child<engine::PanelContainer>("Area");
    moldura->set_style_box(
        UIKit::box(Color(0.05f, 0.045f, 0.04f, 1), 6, UIKit::cor("metal_velho"), 2));
    moldura->set_custom_minimum_size({ArvoreScreen::PANEL_W - 40, PREVIA_H});
    // Keeps whatever the preview draws inside the frame.
    moldura->set_clip_contents(true);
    previa_area_ = moldura;
    // Stays hidden until montar_previa() finds a focus spell.
    previa_box_->set_visible(false);

    runas_ = conteudo->make_child<engine::VBoxContainer>("Runas");
    runas_->set_separation(4);
    equipadas_ = conteudo->make_child<engine::VBoxContainer>("Equipadas");
    equipadas_->set_separation(3);
}

ArvorePainel::~ArvorePainel() = default;

void ArvorePainel::plug_previa(std::unique_ptr<engine::Control> c) {
    auto* p = dynamic_cast<PreviaMagia*>(c.get());
    // A null control, or one that is not a PreviaMagia, is dropped here before the current preview
    // is touched.
    if (!p) return;
    for (engine::Node* n : previa_area_->children()) n->queue_free();
    c->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    c->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    // The area takes ownership; `p` was taken before the move and is the same object seen through
    // its other type, kept for show_spell().
    previa_area_->add(std::move(c));
    previa_ = p;
}

// Widths are measured in pixels with the given font, and text that already fits comes back
// unchanged. The dots are the least that a cut returns, even where they are wider than `largura`.
std::string ArvorePainel::cortado(const engine::Font& font, const std::string& text,
                                  float largura) {
    if (font.string_width(text) <= largura) return text;
    std::string s = text;
    while (!s.empty()) {
        // Drop one whole character (its UTF-8 continuation bytes too).
        do {
            s.pop_back();
        } while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80);
        if (!s.empty()) s.pop_back();
        if (font.string_width(s + "...") <= largura) return s + "...";
    }
    return "...";
}

void ArvorePainel::reconstruir() {
    montar_no();
    montar_equipar();
    montar_previa();
    montar_runas();
    montar_equipadas();
}

// --- The selected node ---

void ArvorePainel::montar_no() {
    NovaSecao nova(no_);
    ArvoreEdicao& ed = tela_.edicao();
    // A copy, because the closures below keep the id after the selection has moved on.
    const std::string id = ed.selected;
    sim::NoArvore n = sim::Stats::node(id);
    // An id unknown to the catalogue gets the same help text as no selection.
    if (id.empty() || n.empty()) {
        secao(no_, "Selecione um no");
        texto(no_, AJUDA, 15, UIKit::cor("pergaminho"));
        return;
    }
    engine::Label* t = no_->add(UIKit::titulo(
        n.get_string("nome", id), 24, UIKit::cor("ouro_brilho"), HorizontalAlignment::Left, 5));
    t->set_name("Nome");
    texto(no_,
          fmt::sprintf("%s  |  %s", StatsText::tipo_nome(n),
                       StatsText::regiao_nome(n.get_string("regiao"))),
          15, UIKit::cor("ferro"))
        ->set_name("Sub");
    for (const std::string& l : StatsText::describe(id)) texto(no_, l, 16)->set_name("Linha");

    // The path is worked out from the working nodes, so allocations not yet saved shorten it. Its
    // length is also the number of points shown on the button.
    if (!ed.ativos().count(id)) {
        Ids path = TreeLogic::path_to(ed.nos(), id, ed.cls);
        std::string rot =
            path.empty() ? std::string("Aceitar") : fmt::sprintf("Aceitar (%d pt)", path.size());
        engine::Button* b = acao(no_, rot, "esmeralda", "Aceitar");
        // With a path of 3 nodes and 2 free points the button reads "Aceitar (3 pt)" and is
        // disabled. An empty path drops the count and disables it as well.
        b->set_disabled(path.empty() || static_cast<int64_t>(path.size()) > ed.livres());
        // The path is copied as it was when the button was built; the refresh after an edit makes
        // a new button with a new path.
        b->pressed.connect([this, path] { tela_.alocar_caminho(path); });
    } else if (n.get_string("tipo") != "inicio") {
        // An active node of type "inicio" gets neither button. For the others can_remove() is
        // asked about the working nodes, so unsaved allocations count.
        engine::Button* b = acao(no_, "Remover", "sangue", "Remover");
        b->set_disabled(!TreeLogic::can_remove(ed.nos(), id, ed.cls));
        b->pressed.connect([this, id] { tela_.remover_no(id); });
    }
}

// --- Equip row ---

void ArvorePainel::montar_equipar() {
    NovaSecao nova(equipar_);
    ArvoreEdicao& ed = tela_.edicao();
    sim::NoArvore n = sim::Stats::node(ed.selected);
    // The row needs a spell node allocated in the working copy, saved or not; otherwise the
    // section stays empty.
    if (n.get_string("tipo") != "magia" || !ed.alocado(ed.selected)) return;
    const std::string spell = n.get_string("magia");
    if (spell.empty()) return;
    texto(equipar_, "Equipar em:", 15, UIKit::cor("pergaminho"));
    auto* fila = equipar_->make_child<engine::HBoxContainer>("Botoes");
    fila->set_separation(6);
    const std::string nome = ArvoreEdicao::nome_magia(spell);
    // Auras go to their own two places and the other spells to the six slots, so one spell is
    // offered one kind of button.
    if (ArvoreEdicao::eh_aura(spell)) {
        for (int i = 0; i < 2; ++i) {
            const std::string chave = i == 0 ? "A1" : "A2";
            const bool aqui = ed.aura(i) == spell;
            engine::Button* b = botao_fixo(fila, chave, aqui, chave.c_str());
            b->set_custom_minimum_size({52, 0});
            // A closed place is still shown, disabled, with the reason in its tooltip.
            b->set_disabled(!ed.aura_aberta(i));
            b->set_tooltip_text(!ed.aura_aberta(i)
                                    ? "Slot ainda bloqueado (precisa de um no da arvore)"
                                : aqui ? "Equipada aqui - clique para voltar a habilidade original"
                                       : "Equipar");
            // `spell` and `i` are copied because this function has ended by the time of the press.
            // equipar_aura() returns nothing, so there is no toast here, unlike the slot buttons.
            b->pressed.connect([this, spell, i] {
                tela_.edicao().equipar_aura(spell, i);
                tela_.refresh();
            });
        }
        return;
    }
    for (int s = 1; s <= 6; ++s) {
        // Slots count from 1 and the array from 0: slot 5 reads index 4, "D".
        const char* chave = ArvoreEdicao::SLOT_KEYS[static_cast<size_t>(s - 1)];
        const bool aqui = ed.slot(s) == spell;
        engine::Button* b = botao_fixo(fila, chave, aqui, chave);
        b->set_custom_minimum_size({50, 0});
        b->set_disabled(!ed.slot_aberto(s));
        // For an open slot holding something else, the tip names what would be replaced: the spell
        // in it or, without one, its fallback.
        b->set_tooltip_text(
            !ed.slot_aberto(s) ? std::string("Slot ainda bloqueado (precisa de um no da arvore)")
            : aqui ? std::string("Equipada aqui - clique para voltar a habilidade original")
                   : fmt::sprintf("Equipar em %s - substitui: %s", chave, ed.conteudo(s)));
        b->pressed.connect([this, spell, s] {
            std::string t = tela_.edicao().equipar_slot(spell, s);
            if (!t.empty()) tela_.toast(t, UIKit::cor("ouro_brilho"));
            tela_.refresh();
        });
    }
}

// --- Preview ---

void ArvorePainel::montar_previa() {
    // No NovaSecao here: the plugged control is live and has to survive the rebuild, so title,
    // visibility and data are changed in place.
    ArvoreEdicao& ed = tela_.edicao();
    const std::string& spell = ed.focus_spell;
    previa_box_->set_visible(!spell.empty());
    if (spell.empty()) return;
    previa_titulo_->set_text(fmt::sprintf("PREVIA: %s", ArvoreEdicao::nome_magia(spell)));
    // Null until plug_previa() has run. Nodes and runes come from the working copy, so the preview
    // follows edits before they are saved.
    if (previa_) previa_->show_spell(ed.cls, spell, ed.nos(), ed.runas_de(spell));
}

// --- Runes of the focus spell ---

void ArvorePainel::montar_runas() {
    NovaSecao nova(runas_);
    ArvoreEdicao& ed = tela_.edicao();
    const std::string spell = ed.focus_spell;
    // A focus spell missing from the catalogue counts as none, and the section is left without
    // even a heading.
    if (spell.empty() || !sim::Spells::magias().has(spell)) return;
    const Ids atuais = ed.runas_de(spell);
    // With one rune on the spell the heading ends in "(1/2)", or "(1/3)" once the runa3 flag is
    // set.
    secao(runas_, fmt::sprintf("Runas de %s (%d/%d)", ArvoreEdicao::nome_magia(spell),
                               atuais.size(), ed.max_runas()));
    const Ids liberadas = TreeLogic::unlocked_runas(ed.nos());
    if (liberadas.empty()) {
        texto(runas_, SEM_RUNAS, 15, UIKit::cor("ferro"));
        return;
    }
    for (const std::string& r : liberadas) {
        const engine::Dictionary def = sim::Spells::runas().get_dict(r);
        const bool nela = std::find(atuais.begin(), atuais.end(), r) != atuais.end();
        // Starts without text because the cut below is measured in the button's own font.
        engine::Button* b = botao_fixo(runas_, "", nela, "Runa");
        b->set_alignment(HorizontalAlignment::Left);
        b->set_custom_minimum_size({LARGURA, 0});
        std::string t =
            fmt::sprintf("%s  -  %s", def.get_string("nome", r), def.get_string("desc"));
        // The text gets 28 pixels less than the button's width. Without a font it goes in uncut;
        // the tooltip holds the whole description either way.
        if (auto f = b->font()) t = cortado(*f, t, LARGURA - 28);
        b->set_text(t);
        b->set_tooltip_text(def.get_string("desc"));
        b->set_disabled(!ed.runa_disponivel(r, spell));
        b->set_meta("runa", r);
        b->pressed.connect([this, r, spell] {
            tela_.edicao().alternar_runa(r, spell);
            tela_.refresh();
        });
    }
}

// --- Loadout ---

void ArvorePainel::montar_equipadas() {
    // linha_slot() and linha_aura() add to equipadas_, which is the detached box while `nova`
    // lives, so the calls have to stay inside this scope.
    NovaSecao nova(equipadas_);
    secao(equipadas_, "EQUIPADAS");
    for (int n = 1; n <= 6; ++n) linha_slot(n);
    for (int i = 0; i < 2; ++i) linha_aura(i);
}

void ArvorePainel::linha_slot(int n) {
    ArvoreEdicao& ed = tela_.edicao();
    const char* chave = ArvoreEdicao::SLOT_KEYS[static_cast<size_t>(n - 1)];
    auto* fila = equipadas_->make_child<engine::HBoxContainer>(std::string("Slot") + chave);
    fila->set_separation(6);
    engine::Label* k = fila->add(
        UIKit::titulo(chave, 17, UIKit::cor("ouro_brilho"), HorizontalAlignment::Center, 4));
    k->set_custom_minimum_size({22, 0});
    const std::string spell = ed.slot(n);
    if (spell.empty()) {
        // The class skill's own icon comes with the HUD's icon set.
        icone(fila, nullptr);
        bool aberto = ed.slot_aberto(n);
        // Slots 1 to 4 show the class skill when empty. Slot 5, for example, shows "(vazio)" once
        // open and "(bloqueado)" before that.
        std::string t = n <= 4 ? ed.fallback(n) : aberto ? "(vazio)" : "(bloqueado)";
        engine::Label* l = fila->add(UIKit::lbl(t, 15, n <= 4 ? UIKit::TEXTO : UIKit::cor("ferro"),
                                                HorizontalAlignment::Left, 3));
        l->set_name("Nome");
        l->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        return;
    }
    icone(fila, icone_magia(spell));
    engine::Label* l = fila->add(UIKit::lbl(ArvoreEdicao::nome_magia(spell), 15,
                                            UIKit::cor("talento"), HorizontalAlignment::Left, 3));
    l->set_name("Nome");
    l->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    if (n <= 4) {
        l->set_tooltip_text("Substitui: " + ed.fallback(n));
        l->set_mouse_filter(engine::MouseFilter::Stop);
    }
    // Two runes give "2R". The runes belong to the spell, not to the slot it sits in.
    fila->add(UIKit::lbl(fmt::sprintf("%dR", ed.runas_de(spell).size()), 14,
                         UIKit::lightened(UIKit::cor("xp"), 0.3f), HorizontalAlignment::Left, 3))
        ->set_name("Runas");
    engine::Button* limpar = botao(fila, n <= 4 ? "Original" : "Limpar", false, "Limpar");
    limpar->set_tooltip_text(n <= 4 ? "Volta a habilidade da classe: " + ed.fallback(n)
                                    : std::string("Tira a magia deste slot"));
    // Captures the slot number and not the spell: the slot is emptied whatever it holds.
    limpar->pressed.connect([this, n] {
        std::string t = tela_.edicao().limpar_slot(n);
        tela_.toast(t, UIKit::cor("ouro_brilho"));
        tela_.refresh();
    });
    engine::Button* ver = botao(fila, "Ver", false, "Ver");
    // The focus changes what the panel shows but not the tree, so the panel is rebuilt without the
    // screen's refresh().
    ver->pressed.connect([this, spell] {
        tela_.edicao().focus_spell = spell;
        reconstruir();
    });
}

// `i` is 0 or 1, shown as A1 or A2. The row has no buttons; auras are changed from the equip row
// of a selected node.
void ArvorePainel::linha_aura(int i) {
    ArvoreEdicao& ed = tela_.edicao();
    const std::string chave = i == 0 ? "A1" : "A2";
    auto* fila = equipadas_->make_child<engine::HBoxContainer>("Aura" + chave);
    fila->set_separation(6);
    engine::Label* k = fila->add(
        UIKit::titulo(chave, 17, UIKit::cor("ouro_brilho"), HorizontalAlignment::Center, 4));
    k->set_custom_minimum_size({22, 0});
    const std::string spell = ed.aura(i);
    icone(fila, spell.empty() ? nullptr : icone_magia(spell));
    // The spell's name comes first, so an aura in a closed place would still be shown by name and
    // not as blocked.
    std::string t = !spell.empty()      ? ArvoreEdicao::nome_magia(spell)
                    : ed.aura_aberta(i) ? std::string("(sem aura)")
                                        : std::string("(bloqueado)");
    engine::Label* l =
        fila->add(UIKit::lbl(t, 15, spell.empty() ? UIKit::cor("ferro") : UIKit::cor("talento"),
                             HorizontalAlignment::Left, 3));
    l->set_name("Nome");
    l->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
}

}  // namespace scenes
