/*
 * Builds the full-screen tree editor and runs it: top bar, canvas, side panel, toast, tooltip and
 * dialogs around one ArvoreEdicao, ed_. Canvas signals, keys and buttons change ed_ and then call
 * refresh(), which copies its state to the canvas, the labels and the panel. carregar_classe()
 * sets carregado_, and until then the editing handlers return at once. Saving runs as a coroutine
 * that may wait for a server, so confirming_ blocks a second one and the surroundings are checked
 * again after the wait. One dialog at most is open at a time, kept below the toast.
 */
#include "scenes/arvore/arvore_screen.hpp"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "engine/core/ascii_text.hpp"
#include "engine/core/digest.hpp"
#include "engine/core/settings_file.hpp"
#include "engine/core/user_data.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/scene/tween.hpp"
#include "engine/scene/wait.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/progression.hpp"
#include "game/sim/stats.hpp"
#include "game/world/conta.hpp"
#include "scenes/arvore/arvore_painel.hpp"
#include "scenes/arvore/dialogo_arvore.hpp"
#include "scenes/arvore/dialogo_builds.hpp"
#include "scenes/arvore/dialogo_grimorio.hpp"
#include "scenes/arvore/stats_text.hpp"
#include "scenes/arvore/tree_canvas.hpp"
#include "scenes/arvore/tutorial_arvore.hpp"
#include "scenes/personagem/skill_preview.hpp"
#include "ui/bg_pattern.hpp"
#include "ui/servico_conta.hpp"
#include "ui/sfx.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Color;
using engine::LayoutPreset;
using engine::MouseFilter;
using engine::Side;
using sim::TreeLogic;
using ui::UIKit;
using Ids = ArvoreEdicao::Ids;

namespace {

// Works byte by byte. The cast matters because toupper is undefined for negative values, which the
// bytes of accented letters can be as plain char.
std::string maiusculas(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The label doubles as the node's name, so changing the text also changes the name the button is
// found by.
engine::Button* botao_barra(engine::Node* pai, const char* texto, const char* variante = "pedra") {
    engine::Button* b = pai->add(UIKit::make_button(variante, "SM", texto));
    b->set_name(texto);
    b->set_font_size(18);
    return b;
}

// The key of a user in the tutorial file: a digest, so any id makes a valid key.
std::string chave_usuario(const std::string& usuario) {
    // An empty id becomes "local", which gives play without a user name an entry of its own.
    return engine::Digest::sha256_hex(usuario.empty() ? std::string("local") : usuario);
}

}  // namespace

ArvoreScreen::ArvoreScreen() : engine::Control("ArvoreScreen") {}

ArvoreScreen::~ArvoreScreen() = default;

// Also serves as a marker: toast() compares its colour with this one to decide on the error sound.
Color ArvoreScreen::cor_erro() {
    return UIKit::lightened(UIKit::cor("sangue"), 0.3f);
}

// Holds no ownership. A dialog already queued for deletion counts as closed, so another can be
// opened before the old one is really gone.
engine::Control* ArvoreScreen::dialogo() const {
    auto* d = dialogo_.get_as<engine::Control>();
    return d && !d->is_queued_for_deletion() ? d : nullptr;
}

// Same test as dialogo(): null once the tutorial is on its way out.
engine::Control* ArvoreScreen::tutorial() const {
    auto* t = tutorial_.get_as<engine::Control>();
    return t && !t->is_queued_for_deletion() ? t : nullptr;
}

// --- Building ---

void ArvoreScreen::on_enter_tree() {
    Control::on_enter_tree();
    // Entering the tree again must not build the controls or connect the signals a second time.
    if (montada_) return;
    montada_ = true;
    montar();
    const engine::Dictionary& arvore = sim::Stats::tree();
    // Without nodes carregado_ stays false: the editing handlers do nothing, while "Voltar" still
    // closes the screen through sair().
    if (arvore.get_dict("nos").empty()) {
        toast_erro(ERRO_ARVORE);
        return;
    }
    // Connected before setup() and the first load, and after the empty-catalogue test, so the
    // canvas of an empty tree has no handlers.
    canvas_->node_clicked.connect([this](std::string id, int b) { on_node_clicked(id, b); });
    canvas_->node_double.connect([this](std::string id) { on_node_double(id); });
    canvas_->node_hovered.connect([this](std::string id) { on_node_hovered(id); });
    canvas_->setup(arvore);
    carregar_classe();
    if (!tutorial_visto()) mostrar_tutorial();
}

// Creates the controls once, with no tree data in them yet. The order of creation matters: the
// toast and the tooltip come last so that they lie above the rest, and abrir_dialogo() relies on
// the toast's place.
void ArvoreScreen::montar() {
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    set_mouse_filter(MouseFilter::Stop);
    set_process_input(true);
    set_process_unhandled_input(true);
    // The class comes from the live entity when there is one, otherwise from the account; with
    // neither it stays empty.
    ed_.cls = ent ? ent->type : std::string();
    if (!ent) {
        if (auto* conta = ui::ServicoConta::de(*this)) ed_.cls = conta->classe_atual();
    }

    auto* fundo = make_child<ui::BgPattern>("Fundo");
    fundo->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* sombra = make_child<engine::ColorRect>("Sombra", Color(0, 0, 0, 0.35f));
    sombra->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // The shade covers the whole screen and must let the mouse through.
    sombra->set_mouse_filter(MouseFilter::Ignore);

    auto* margem = make_child<engine::MarginContainer>("Margem");
    margem->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    margem->set_margin_all(10);
    margem->set_mouse_filter(MouseFilter::Ignore);
    auto* coluna = margem->make_child<engine::VBoxContainer>("Coluna");
    coluna->set_separation(8);
    coluna->set_mouse_filter(MouseFilter::Ignore);

    auto* barra_fundo = coluna->make_child<engine::PanelContainer>("Barra");
    barra_fundo->set_style_box(UIKit::margins(
        UIKit::box(Color(0.09f, 0.075f, 0.06f, 0.88f), 10, UIKit::cor("ouro_escuro"), 2), 10, 6, 10,
        6));
    auto* barra = barra_fundo->make_child<engine::HBoxContainer>("Itens");
    barra->set_separation(10);
    botao_barra(barra, "Voltar")->pressed.connect([this] { sair(); });
    titulo_ = barra->add(UIKit::titulo("DESTINO", 24, UIKit::cor("ouro_brilho"),
                                       engine::HorizontalAlignment::Left, 4));
    titulo_->set_name("Titulo");
    pontos_ = barra->add(
        UIKit::lbl("Pontos: 0", 20, UIKit::cor("talento"), engine::HorizontalAlignment::Left, 4));
    pontos_->set_name("Pontos");
    respec_ = barra->add(UIKit::lbl("", 18, UIKit::lightened(UIKit::cor("sangue"), 0.45f),
                                    engine::HorizontalAlignment::Left, 4));
    respec_->set_name("Respec");
    busca_ = barra->make_child<engine::LineEdit>("Busca");
    busca_->set_placeholder("Buscar: fogo, gelo, projetil...");
    busca_->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    busca_->set_custom_minimum_size({220, 34});
    busca_->set_font(UIKit::FONTE_UI);
    busca_->set_font_size(17);
    // Typing highlights the matches, while Enter also moves the view to one of them.
    busca_->text_changed.connect([this](const std::string& t) { buscar(t, false); });
    busca_->text_submitted.connect([this](const std::string& t) { buscar(t, true); });
    botao_barra(barra, "Builds", "madeira")->pressed.connect([this] { abrir_builds(); });
    botao_barra(barra, "Grimorio", "madeira")->pressed.connect([this] { abrir_grimorio(); });
    desfazer_ = botao_barra(barra, "Desfazer");
    desfazer_->pressed.connect([this] { desfazer(); });
    confirmar_ = botao_barra(barra, "Confirmar");
    confirmar_->pressed.connect([this] { confirmar(); });
    // Nothing has been edited yet; refresh() sets both buttons from then on.
    desfazer_->set_disabled(true);
    confirmar_->set_disabled(true);

    auto* corpo = coluna->make_child<engine::HBoxContainer>("Corpo");
    corpo->set_separation(10);
    corpo->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    corpo->set_mouse_filter(MouseFilter::Ignore);
    canvas_ = corpo->make_child<TreeCanvas>();
    canvas_->set_name("Canvas");
    canvas_->set_custom_minimum_size({300, 200});
    canvas_->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    canvas_->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    // The panel keeps a reference to this screen and reads ed_ through it.
    painel_ = corpo->make_child<ArvorePainel>(*this);
    painel_->set_custom_minimum_size({PANEL_W, 0});
    auto previa = std::make_unique<SkillPreview>();
    previa->set_custom_minimum_size({PANEL_W - 40, ArvorePainel::PREVIA_H});
    // Ownership of the preview passes to the panel, which holds on to it between rebuilds.
    painel_->plug_previa(std::move(previa));

    toast_ = add(UIKit::titulo("", 30, UIKit::cor("ouro_brilho")));
    toast_->set_name("Toast");
    toast_->set_mouse_filter(MouseFilter::Ignore);
    toast_->set_anchors_and_offsets_preset(LayoutPreset::TopWide);
    toast_->set_offset(Side::Top, 70);
    toast_->set_offset(Side::Bottom, 120);
    // Starts fully transparent; toast() fades it in and out.
    toast_->set_modulate(Color(1, 1, 1, 0));

    tooltip_ = make_child<engine::PanelContainer>("Tooltip");
    tooltip_->set_mouse_filter(MouseFilter::Ignore);
    tooltip_->set_style_box(UIKit::margins(
        UIKit::box(Color(0.07f, 0.06f, 0.05f, 0.95f), 8, UIKit::cor("ouro"), 2, true), 12, 8, 12,
        10));
    auto* tip = tooltip_->make_child<engine::VBoxContainer>("Linhas");
    tip->set_separation(4);
    tip->set_custom_minimum_size({260, 0});
    tip_titulo_ = tip->add(
        UIKit::titulo("", 18, UIKit::cor("ouro_brilho"), engine::HorizontalAlignment::Left, 4));
    tip_titulo_->set_name("Titulo");
    tip_corpo_ = tip->add(UIKit::lbl("", 15, UIKit::TEXTO, engine::HorizontalAlignment::Left, 3));
    tip_corpo_->set_name("Corpo");
    tooltip_->set_visible(false);
}

void ArvoreScreen::carregar_classe() {
    auto* conta = ui::ServicoConta::de(*this);
    // Without an account the editor starts from an empty record.
    ed_.carregar(conta ? conta->tree_of(ed_.cls) : world::ArvoreRecord{});
    if (ent) {
        // With an entity, level and gold are its live values, not those of the stored record.
        // Without one they come from the class record, with level 1 and gold 0 as defaults.
        ed_.level = ent->level;
        ed_.gold = ent->gold;
    } else {
        world::ClasseRecord r = conta ? conta->info(ed_.cls) : world::ClasseRecord{};
        ed_.level = r.get_int("level", 1);
        ed_.gold = r.get_int("gold", 0);
    }
    // Has to be set before refresh(), which does nothing while it is false.
    carregado_ = true;
    canvas_->set_emblem(ed_.cls);
    refresh();
    // An unknown class has no start node, and the view then stays where it is.
    std::string inicio = TreeLogic::start_of(ed_.cls);
    if (!inicio.empty()) canvas_->center_on(inicio, 0.55f);
}

// --- Refresh ---

void ArvoreScreen::refresh() {
    if (!carregado_) return;
    // Each change of a state set makes the canvas rebuild its far layer, so
    // only real changes are handed over.
    if (TreeCanvas::IdSet a = ed_.ativos(); a != canvas_->alloc()) canvas_->set_alloc(a);
    if (TreeCanvas::IdSet r = ed_.alcancaveis(); r != canvas_->reach()) canvas_->set_reach(r);
    if (ed_.selected != canvas_->selected()) canvas_->set_selected(ed_.selected);
    pontos_->set_text(fmt::sprintf("Pontos: %d", ed_.livres()));
    // The cost is that of the current edits; at 0 the label is emptied instead of showing a price
    // of nothing.
    int64_t custo = ed_.custo();
    respec_->set_text(custo > 0 ? fmt::sprintf("Respec: %d ouro", custo) : std::string());
    bool sujo = ed_.sujo();
    // Confirm and undo follow the same test: both are enabled while the working copy differs from
    // the saved one.
    confirmar_->set_disabled(!sujo);
    desfazer_->set_disabled(!sujo);
    titulo_->set_text("DESTINO  -  " + maiusculas(world::Conta::nome(ed_.cls)));
    // Comes after the edits are in ed_, since the panel makes its buttons from that state.
    painel_->reconstruir();
    canvas_->redraw();
}

// --- Toasts and sounds ---

void ArvoreScreen::som(const char* nome) {
    ui::Sfx::play(this, nome);
}

void ArvoreScreen::toast(const std::string& text, Color c) {
    toast_->set_text(text);
    toast_->set_font_color(c);
    // The colour decides the sound, so a toast in this exact colour is heard as an error. The
    // "MARCO" toast uses the same base colour lightened by 0.45 instead of 0.3 and stays silent
    // here.
    if (c == cor_erro()) som("erro");
    // The fade still running has to stop first, or two tweens would drive the same label. Two
    // toasts in a row therefore show the second.
    if (fade_) fade_->kill();
    // The text is set even outside the tree, but no fade is started there.
    if (!is_inside_tree()) return;
    fade_ = UIKit::aparecer_e_sumir(*toast_, TOAST_ENTRA_S, TOAST_FICA_S, TOAST_SAI_S);
}

void ArvoreScreen::toast_erro(const std::string& text) {
    toast(text, cor_erro());
}

// --- Canvas signals ---

void ArvoreScreen::on_node_clicked(const std::string& id, int button) {
    if (!carregado_) return;
    som(button == 1 ? "alocar" : "erro");
    tooltip_->set_visible(false);
    // A left click on empty ground clears the selection but keeps the focus spell, so preview and
    // runes stay. Other buttons change nothing there.
    if (id.empty()) {
        if (button == 1) {
            ed_.selected.clear();
            refresh();
        }
        return;
    }
    // A left click selects and does not allocate; that takes the panel's button or Enter.
    ed_.selected = id;
    sim::NoArvore n = sim::Stats::node(id);
    std::string tipo = n.get_string("tipo");
    bool de_magia = tipo == "magia" || tipo == "mod_magia" || tipo == "evolucao";
    // Nodes of these three types bring their spell into the preview. Another type of node clears
    // the focus, which hides the preview and the rune list.
    ed_.focus_spell = de_magia ? n.get_string("magia") : std::string();
    if (button == 2) {
        // The node is selected again after the removal, whatever happened to it, so the panel
        // shows the node that was clicked.
        remover_no(id);
        ed_.selected = id;
    }
    refresh();
}

void ArvoreScreen::on_node_double(const std::string& id) {
    if (carregado_) canvas_->center_on(id, 0.9f);
}

void ArvoreScreen::on_node_hovered(const std::string& id) {
    if (!carregado_) return;
    TreeCanvas::IdSet previa;
    // Hands the path over when it differs from the one shown, as moving the mouse can bring the
    // same set again and again.
    auto mostrar_previa = [this](const TreeCanvas::IdSet& p) {
        if (p != canvas_->path_preview()) canvas_->set_path_preview(p);
    };
    // Leaving a node hides the tooltip and clears the path, including a build highlighted by
    // ver_build().
    if (id.empty()) {
        tooltip_->set_visible(false);
        mostrar_previa(previa);
        return;
    }
    sim::NoArvore n = sim::Stats::node(id);
    tip_titulo_->set_text(n.get_string("nome", id));
    std::string corpo = StatsText::tipo_nome(n) + "\n";
    std::vector<std::string> linhas = StatsText::describe(id);
    // The tooltip shows the first five lines at most; the panel has the full list.
    for (size_t i = 0; i < linhas.size() && i < 5; ++i) corpo += (i ? "\n" : "") + linhas[i];
    tip_corpo_->set_text(engine::strip_ascii_space(corpo));
    if (!touch) {
        tooltip_->set_visible(true);
        // Sized after the texts are set, because the position below depends on the new size.
        tooltip_->set_size(tooltip_->combined_minimum_size());
        engine::Vector2 tam = tooltip_->size();
        engine::Vector2 tela = size();
        // Kept 18 pixels from the pointer and 8 from the right and bottom edges. On a screen 1280
        // wide with a tip of 284, a pointer at 1200 gives min(1218, 988) = 988.
        tooltip_->set_position({std::min(mouse_.x + 18, tela.x - tam.x - 8),
                                std::min(mouse_.y + 18, tela.y - tam.y - 8)});
    }
    // A node already active or in the reachable set needs no path drawn; for the others the whole
    // route is shown. This also runs on touch, where the tooltip is skipped.
    if (!ed_.ativos().count(id) && !ed_.alcancaveis().count(id)) {
        for (const std::string& p : TreeLogic::path_to(ed_.nos(), id, ed_.cls)) previa.insert(p);
    }
    mostrar_previa(previa);
}

// --- Allocation and removal ---

void ArvoreScreen::aceitar_no(const std::string& id) {
    if (!carregado_) return;
    ArvoreEdicao::Alocacao a = ed_.aceitar(id);
    switch (a.desfecho) {
        // Nothing happened, so even the refresh is skipped. The other three outcomes fall through
        // to it.
        case ArvoreEdicao::Desfecho::NADA:
            return;
        case ArvoreEdicao::Desfecho::REFRESH:
            break;
        case ArvoreEdicao::Desfecho::ERRO:
            toast_erro(a.erro);
            break;
        case ArvoreEdicao::Desfecho::ALOCOU:
            anunciar(a.feitos);
            break;
    }
    refresh();
}

void ArvoreScreen::alocar_caminho(const Ids& path) {
    if (!carregado_) return;
    // The editor may take a prefix of the path, so what gets announced is `feitos` and not `path`.
    ArvoreEdicao::Alocacao a = ed_.alocar_caminho(path);
    if (a.desfecho == ArvoreEdicao::Desfecho::ERRO) {
        toast_erro(a.erro);
    } else {
        anunciar(a.feitos);
    }
    refresh();
}

// Every node taken flashes, but sound and toast come from the last one, the node the path led to.
// A path of two plain nodes ending in a "magia" node gives three flashes, one sound and one toast.
void ArvoreScreen::anunciar(const Ids& feitos) {
    if (feitos.empty()) return;
    for (const std::string& id : feitos) canvas_->flash(id);
    sim::NoArvore n = sim::Stats::node(feitos.back());
    std::string tipo = n.get_string("tipo");
    std::string nome = n.get_string("nome", feitos.back());
    if (tipo == "magia") {
        som("magia");
        toast(fmt::sprintf("MAGIA DESBLOQUEADA: %s", nome), UIKit::cor("talento"));
    } else if (tipo == "evolucao") {
        // An evolution is heard like a spell but gets no toast.
        som("magia");
    } else if (tipo == "keystone") {
        som("marco");
        toast(fmt::sprintf("MARCO: %s", nome), UIKit::lightened(UIKit::cor("sangue"), 0.45f));
    } else if (tipo == "runa") {
        som("runa");
        toast(fmt::sprintf("RUNA: %s", nome), UIKit::lightened(UIKit::cor("xp"), 0.3f));
    } else {
        som("alocar");
    }
}

void ArvoreScreen::remover_no(const std::string& id) {
    if (!carregado_) return;
    // An empty string means there is no error to tell; the refresh follows in both cases.
    std::string erro = ed_.remover(id);
    if (!erro.empty()) toast_erro(erro);
    refresh();
}

void ArvoreScreen::desfazer() {
    if (!carregado_) return;
    ed_.desfazer();
    refresh();
}

// --- Confirm ---

void ArvoreScreen::confirmar() {
    // The button can be enabled again by a refresh() during the wait, so the flag is what keeps a
    // second save from starting.
    if (!carregado_ || confirming_) return;
    start(confirmar_tarefa(false));
}

// Saves the working copy, online through the server or locally, then brings ed_, the entity and
// the screen in line with what was stored. With `fechar_depois` the screen also closes, provided
// nothing is left unsaved.
engine::Task<void> ArvoreScreen::confirmar_tarefa(bool fechar_depois) {
    if (confirming_) co_return;
    const int64_t custo = ed_.custo();
    // Gold equal to the cost is enough: 100 of 100 passes, while a cost of 120 stops here with
    // nothing sent or changed.
    if (custo > ed_.gold) {
        toast_erro(fmt::sprintf("Ouro insuficiente para o respec (%d)", custo));
        co_return;
    }
    ui::ServicoConta* conta = ui::ServicoConta::de(*this);
    if (!conta) co_return;
    // Class, unlocked spells and tree are copied now, because the player can go on editing during
    // the wait and ed_.saved is overwritten further down.
    const std::string cls = ed_.cls;
    const Ids antes = TreeLogic::unlocked_spells(TreeLogic::ids_of(ed_.saved));
    const Ids depois = TreeLogic::unlocked_spells(ed_.nos());
    const world::ArvoreRecord enviado = ed_.work;

    if (conta->modo_online()) {
        confirming_ = true;
        confirmar_->set_disabled(true);
        auto resposta = conta->salvar_arvore_solta(cls, enviado);
        // Named, not a temporary of the co_await expression: GCC 12 destroys
        // such a temporary twice.
        engine::PollWait espera = engine::wait_until([resposta] { return resposta->has_value(); });
        co_await espera;
        // Cleared before the early return below, or a screen taken out during the wait could not
        // confirm again after coming back.
        confirming_ = false;
        if (!is_inside_tree()) co_return;
        // Fetched again, since many frames may have passed and the earlier pointer may no longer
        // hold.
        conta = ui::ServicoConta::de(*this);
        const ui::ResultadoArvore& r = **resposta;
        if (!r.ok) {
            // A refusal goes back to the last saved tree and drops edits made during the wait as
            // well.
            ed_.work = ed_.saved;
            ed_.selected.clear();
            toast_erro(fmt::sprintf("Arvore recusada: %s", r.msg));
            refresh();
            if (fechar_depois && !ed_.sujo()) fechar.emit();
            co_return;
        }
        // The server's gold when it sends one; otherwise nobody charges on
        // their own and the gold stays what the account (or entity) holds.
        if (const engine::Variant* g = r.dados.find("gold"); g && g->is_number()) {
            ed_.gold = g->as_int();
            if (ent) ent->gold = ed_.gold;
        } else if (ent) {
            ed_.gold = ent->gold;
        } else if (conta) {
            ed_.gold = conta->info(cls).get_int("gold", ed_.gold);
        }
        if (!conta) co_return;
    } else {
        // Offline the cost is charged here, on the entity if there is one and otherwise in the
        // class record.
        ed_.gold -= custo;
        if (ent) {
            ent->gold = ed_.gold;
        } else {
            world::ClasseRecord rec = conta->info(cls);
            rec.set("gold", ed_.gold);
            conta->data().set(cls, rec);
        }
        conta->set_tree(cls, enviado, true);
    }

    // Read back from the account and not copied from `enviado`, so the baseline is what was really
    // stored, less the nodes the catalogue lacks.
    ed_.saved = ArvoreEdicao::sem_nos_perdidos(conta->tree_of(cls));
    // With no edit made while waiting, the stored tree is what the screen shows.
    if (ArvoreEdicao::canonico(ed_.work) == ArvoreEdicao::canonico(enviado)) ed_.work = ed_.saved;
    if (ent) {
        // The live entity takes the new tree first; its stats are then worked out from it.
        conta->apply_tree(*ent);
        ent->stats_dirty = true;
        sim::Progression::apply_stats(*ent, false);
    }
    aplicado.emit();
    // A listener of `aplicado` may have removed the screen from the tree.
    if (!is_inside_tree()) co_return;
    som("nivel");
    toast("Arvore salva!", UIKit::cor("ouro_brilho"));
    std::string nova;
    // The last newly unlocked spell wins: with {a} before and {a, b, c} after, the toast names c.
    // It replaces "Arvore salva!" at once.
    for (const std::string& s : depois) {
        if (std::find(antes.begin(), antes.end(), s) == antes.end()) nova = s;
    }
    if (!nova.empty())
        toast(fmt::sprintf("Nova magia: %s", ArvoreEdicao::nome_magia(nova)),
              UIKit::cor("ouro_brilho"));
    refresh();
    if (fechar_depois && !ed_.sujo()) fechar.emit();
}

// --- Leaving, dialogs, keys ---

void ArvoreScreen::sair() {
    // An editor that never loaded has nothing to lose and closes without asking.
    if (!carregado_ || !ed_.sujo()) {
        fechar.emit();
        return;
    }
    abrir_prompt_saida();
}

void ArvoreScreen::abrir_prompt_saida() {
    // Pressing "Voltar" again must not stack a second prompt.
    if (dialogo()) return;
    auto d = std::make_unique<DialogoArvore>("PromptSaida", 0.6f);
    d->centrada(520);
    d->caixa()
        ->add(UIKit::titulo("Voce tem alteracoes na arvore", 26, UIKit::cor("ouro_brilho")))
        ->set_name("Titulo");
    auto* linha = d->caixa()->make_child<engine::HBoxContainer>("Linha");
    linha->set_separation(14);
    linha->set_alignment(engine::BoxContainer::Alignment::Center);
    engine::Button* sim = linha->add(UIKit::make_button("ouro", "MD", "Confirmar"));
    sim->set_name("Confirmar");
    engine::Button* nao = linha->add(UIKit::make_button("ouro", "MD", "Cancelar"));
    nao->set_name("Cancelar");
    engine::Button* descartar =
        d->caixa()->add(UIKit::make_button("pedra", "SM", "Descartar e sair"));
    descartar->set_name("Descartar");
    // Closing the dialog first is fine because its deletion is deferred, so this button outlives
    // its own handler. The screen then closes from the coroutine, once the save has gone through.
    sim->pressed.connect([this] {
        fechar_dialogo();
        if (!confirming_) start(confirmar_tarefa(true));
    });
    nao->pressed.connect([this] { fechar_dialogo(); });
    // The working copy is left as it is; the owner is told to close and nothing is saved.
    descartar->pressed.connect([this] {
        fechar_dialogo();
        fechar.emit();
    });
    abrir_dialogo(std::move(d));
}

bool ArvoreScreen::abrir_dialogo(std::unique_ptr<engine::Control> d) {
    // A refused dialog is destroyed with the unique_ptr, so the caller keeps nothing on false.
    if (dialogo() || !d) return false;
    engine::Control* c = add(std::move(d));
    // Above everything but the toast and the tooltip.
    move_child(c, toast_->index_in_parent());
    // Kept as a reference that does not own the dialog; the node tree does.
    dialogo_ = c->ref();
    tooltip_->set_visible(false);
    return true;
}

// Does nothing harmful when no dialog is open, so callers need not check first.
void ArvoreScreen::fechar_dialogo() {
    if (engine::Control* d = dialogo()) d->queue_free();
    dialogo_.reset();
}

bool ArvoreScreen::on_input(const engine::InputEvent& ev) {
    // Remembers the pointer for placing the tooltip, and returns false so the event goes on to the
    // controls.
    if (const auto* m = std::get_if<engine::MouseMotionEvent>(&ev)) mouse_ = m->position;
    return false;
}

bool ArvoreScreen::on_unhandled_input(const engine::InputEvent& ev) {
    const auto* k = std::get_if<engine::KeyEvent>(&ev);
    // Releases and repeats are ignored, so holding Enter accepts one node and not a whole row of
    // them.
    if (!k || !k->pressed || k->repeat) return false;
    // Escape closes the open dialog first; a second press leaves the screen.
    if (k->physical == engine::keys::ESCAPE) {
        if (dialogo()) {
            fechar_dialogo();
        } else {
            sair();
        }
        return true;
    }
    if (k->physical == engine::keys::RETURN || k->physical == engine::keys::KP_ENTER) {
        // Not consumed when a dialog is open or nothing is selected.
        if (dialogo() || ed_.selected.empty()) return false;
        aceitar_no(ed_.selected);
        return true;
    }
    return false;
}

// --- Search ---

void ArvoreScreen::buscar(const std::string& texto, bool enter) {
    if (!carregado_) return;
    std::string q = engine::ascii_lower(engine::strip_ascii_space(texto));
    TreeCanvas::IdSet hits;
    // Under two bytes the set stays empty, which clears the highlight: "f" shows nothing, "fo"
    // starts matching.
    if (q.size() >= 2) {
        for (const auto& [id, n] : sim::Stats::tree().get_dict("nos")) {
            if (StatsText::matches(id.as_string(), q)) hits.insert(id.as_string());
        }
    }
    canvas_->set_highlight(hits);
    // With several matches the view goes to the first id in the set, which need not be the
    // nearest.
    if (enter && !hits.empty()) canvas_->center_on(*hits.begin(), 0.8f);
    canvas_->redraw();
}

// --- Builds and grimoire ---

void ArvoreScreen::abrir_builds() {
    // The test for an open dialog comes before the new one is built, which saves making it for
    // nothing.
    if (!carregado_ || dialogo()) return;
    abrir_dialogo(std::make_unique<DialogoBuilds>(*this, BuildsSugeridas::em_ordem(ed_.cls)));
}

void ArvoreScreen::abrir_grimorio() {
    if (!carregado_ || dialogo()) return;
    abrir_dialogo(std::make_unique<DialogoGrimorio>(*this));
}

void ArvoreScreen::ver_build(const BuildRecord& b) {
    // Shows the build without touching the working copy: its nodes are drawn as a path preview,
    // which lasts until another hover replaces it.
    fechar_dialogo();
    TreeCanvas::IdSet nos;
    std::string primeira;
    for (const std::string& id : TreeLogic::ids_of(b.get("nos"))) {
        nos.insert(id);
        // The view goes to the first spell node in the build's own order; a build without one
        // leaves it in place.
        if (primeira.empty() && sim::Stats::node(id).get_string("tipo") == "magia") primeira = id;
    }
    canvas_->set_path_preview(nos);
    if (!primeira.empty()) canvas_->center_on(primeira, 0.35f);
    toast("Build destacada (passe o mouse em outro no para limpar)", UIKit::cor("ouro_brilho"));
}

void ArvoreScreen::aplicar_build(const BuildRecord& b) {
    fechar_dialogo();
    // A build for another class is dropped without a message, after the dialog has closed.
    if (b.get_string("classe") != ed_.cls) return;
    // Changes the working copy alone, so the player can still undo it or confirm it.
    ArvoreEdicao::Aplicacao a = ed_.aplicar_build(b);
    for (const std::string& id : a.feitos) canvas_->flash(id);
    som("marco");
    toast(fmt::sprintf("Build aplicada: %d de %d nos (confirme para salvar)", a.novos, a.total),
          UIKit::cor("ouro_brilho"));
    refresh();
}

void ArvoreScreen::ir_para_magia(const std::string& spell) {
    fechar_dialogo();
    std::string alvo;
    for (const auto& [id, n] : sim::Stats::tree().get_dict("nos")) {
        const engine::Dictionary& no = n.as_dict();
        // The loop does not stop at a match, so if several nodes give the spell the last one is
        // taken.
        if (no.get_string("tipo") == "magia" && no.get_string("magia") == spell)
            alvo = id.as_string();
    }
    if (alvo.empty()) return;
    canvas_->center_on(alvo, 0.9f);
    // Selects the node but leaves the focus spell as it was.
    ed_.selected = alvo;
    refresh();
}

// --- Tutorial ---

bool ArvoreScreen::tutorial_visto() const {
    auto* conta = ui::ServicoConta::de(*this);
    // Either mark is enough: the account's or, failing that, the one in the local file. A missing
    // path or an unreadable file counts as not seen.
    if (conta && conta->grimorio().get_bool("tutorial_arvore")) return true;
    auto caminho = engine::UserData::path_of(TUTORIAL_PATH);
    if (!caminho) return false;
    engine::SettingsFile f;
    if (!f.load(*caminho).ok) return false;
    return f.get_value("vistos", chave_usuario(conta ? conta->usuario() : ""), false).as_bool();
}

void ArvoreScreen::mostrar_tutorial() {
    auto t = std::make_unique<TutorialArvore>();
    t->aceito.connect([this] { aceitar_tutorial(); });
    engine::Control* c = add(std::move(t));
    // Placed like a dialog, under the toast, but tracked apart, so dialogo() does not report it.
    move_child(c, toast_->index_in_parent());
    tutorial_ = c->ref();
}

void ArvoreScreen::aceitar_tutorial() {
    auto* conta = ui::ServicoConta::de(*this);
    if (conta) {
        conta->grimorio().set("tutorial_arvore", true);
        conta->save_all();
    }
    // The account held in memory is replaced at every connection, so the
    // acceptance is also kept on this machine, per user.
    if (auto caminho = engine::UserData::path_of(TUTORIAL_PATH)) {
        engine::SettingsFile f;
        // Loaded before the change so that the marks of other users are written back too.
        f.load(*caminho);
        f.set_value("vistos", chave_usuario(conta ? conta->usuario() : ""), true);
        f.save(*caminho);
    }
    // Deferred as well, since this runs inside the tutorial's own signal.
    if (engine::Control* t = tutorial()) t->queue_free();
    tutorial_.reset();
}

}  // namespace scenes
