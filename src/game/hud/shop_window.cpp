/*
 * Runs the window in which the player buys potions from one kind of NPC or sells bag items to the
 * others. setup builds the widgets, and refresh redraws them from the entity after a selection, a
 * trade or a server answer. A trade takes a ShopSnapshot, changes the entity at once through
 * Cidade and then sends the request; the coroutine that waits for the answer puts the snapshot
 * back on a refusal. While a request is out, a list shared by the shop windows marks that player
 * busy, and further trades are ignored. on_process watches that mark and repeats a held - or +
 * button.
 */
#include "game/hud/shop_window.hpp"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/hud/item_compare.hpp"
#include "game/input/input2.hpp"
#include "game/sim/equipment.hpp"
#include "game/world/cidade.hpp"
#include "ui/components/outfit_view.hpp"
#include "ui/med_frame.hpp"
#include "ui/med_slot.hpp"
#include "ui/pergaminho.hpp"
#include "ui/servico_rede.hpp"
#include "ui/servico_som.hpp"
#include "ui/texto_limpo.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Dictionary;
using engine::HorizontalAlignment;
using ui::UIKit;
using world::Cidade;

namespace {

const engine::Color PRECO = ui::rgb(0xf0d488);
const engine::Color CURA = ui::rgb(0x7dff9a);
const engine::Color CINZA = ui::rgb(0xa89f92);

// Worked out at each call, so UIKit's palette is not read for it while this unit's globals are
// being initialised.
engine::Color vermelho() {
    return UIKit::lightened(UIKit::cor("hp"), 0.35f);
}

// An id outside these four gets the plain cream colour.
engine::Color cor_pocao(const std::string& id) {
    if (id == "strong") return ui::rgb(0xe8a64a);
    if (id == "great") return ui::rgb(0x7fd0ff);
    if (id == "ultimate") return ui::rgb(0xc58bff);
    if (id == "supreme") return ui::rgb(0xff7a6a);
    return ui::rgb(0xf2e6c8);
}

// Players whose shop request is out: a second window on the same player
// waits for it too. Each entry is held by the waiting coroutine, so one
// cancelled with its tree does not stay behind.
std::vector<std::weak_ptr<sim::Entity>>& em_voo() {
    // The list has no lock, so the windows and coroutines that use it must run on one thread.
    static std::vector<std::weak_ptr<sim::Entity>> v;
    return v;
}

// Two handles match when neither orders before the other by owner, which is so when they share one
// control block. This needs no lock() and still works after the entity is gone, when fim has to
// find its entry.
bool mesmo(const std::weak_ptr<sim::Entity>& a, const std::weak_ptr<sim::Entity>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Keeps one entry in em_voo for as long as a request is out. Copies are forbidden because a copy
// would remove an entry it did not add.
class Voo {
  public:
    explicit Voo(std::weak_ptr<sim::Entity> e) : e_(std::move(e)) { em_voo().push_back(e_); }
    ~Voo() { fim(); }
    Voo(const Voo&) = delete;
    Voo& operator=(const Voo&) = delete;
    void fim() {
        // On the normal path fim runs twice, from aguardar and then from the destructor. Entries
        // match by owner alone, so without this flag the second run could erase the entry of a
        // newer request for the same player.
        if (feito_) return;
        feito_ = true;
        auto& v = em_voo();
        auto it = std::find_if(v.begin(), v.end(), [this](const auto& w) { return mesmo(w, e_); });
        if (it != v.end()) v.erase(it);
    }

  private:
    std::weak_ptr<sim::Entity> e_;
    bool feito_ = false;
};

// The answer of one request. It holds the window and the player by handles:
// an answer after either is gone touches only what is still there.
engine::Task<void> aguardar(engine::Task<ui::ResultadoReq> pedido, engine::NodeRef janela,
                            std::weak_ptr<sim::Entity> ent, ShopSnapshot antes) {
    // The entry goes in before the wait, and the destructor takes it out if the coroutine is
    // destroyed while suspended. ent and antes are taken by value, so they live in the coroutine
    // frame and outlast the method that passed them.
    Voo voo(ent);
    ui::ResultadoReq r = co_await std::move(pedido);
    // Cleared before the window is told: ao_responder calls refresh, which would otherwise still
    // find the player busy and leave the buttons disabled.
    voo.fim();
    // After these two errors the server's decision is unknown, so the local trade is kept. Any
    // other error counts as a refusal and brings the old holdings back.
    const bool perdida = r.erro == "timeout" || r.erro == "desconectado";
    if (!r.ok && !perdida) {
        // This does not depend on the window, so a refusal also takes effect after the shop was
        // closed. It comes before ao_responder so that the redraw shows the restored values.
        if (auto e = ent.lock()) antes.aplicar(*e);
    }
    auto* w = janela.get_as<ShopWindow>();
    if (w && w->is_inside_tree()) w->ao_responder(r);
}

// The coin cut to its drawn part, made once for every shop window.
std::shared_ptr<engine::Texture> moeda() {
    // The lambda runs on the first call and its result is kept for the rest of the run, be it the
    // cut coin, the whole texture or null.
    static std::shared_ptr<engine::Texture> m = [] {
        auto t = engine::TextureCache::instance().get(ShopWindow::MOEDA);
        if (!t || !t->image()) return t;
        engine::Rect2i r = t->image()->get_used_rect();
        // An image with nothing drawn gives an empty rectangle; the texture is then used uncut.
        if (r.size.x <= 0 || r.size.y <= 0) return t;
        return engine::Texture::from_image(t->image()->get_region(r));
    }();
    return m;
}

engine::TextureRect* coin(engine::Node& pai, float px) {
    auto* c = pai.make_child<engine::TextureRect>("Moeda");
    c->set_texture(moeda());
    c->set_texture_filter(engine::TextureFilter::NEAREST);
    c->set_expand_mode(engine::TextureRect::ExpandMode::IgnoreSize);
    c->set_stretch_mode(engine::TextureRect::StretchMode::KeepAspectCentered);
    c->set_custom_minimum_size({px, px});
    c->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    c->set_mouse_filter(engine::MouseFilter::Ignore);
    return c;
}

// An item slot whose pixel-art icon is drawn without smoothing.
ui::MedSlot* slot_de(engine::Node& pai, const std::string& nome, float lado) {
    auto* s = pai.make_child<ui::MedSlot>(nome);
    s->set_custom_minimum_size({lado, lado});
    s->set_texture_filter(engine::TextureFilter::NEAREST);
    return s;
}

// wrap is a width in pixels: above zero the text breaks into lines within it, and zero leaves
// wrapping untouched.
engine::Label* lbl(engine::Node& pai, const std::string& nome, std::string texto, int px,
                   engine::Color cor, HorizontalAlignment al = HorizontalAlignment::Left,
                   float wrap = 0) {
    auto* l = pai.add(UIKit::lbl(std::move(texto), px, cor, al, px >= 18 ? 4 : 3));
    l->set_name(nome);
    if (wrap > 0) {
        l->set_autowrap(true);
        l->set_custom_minimum_size({wrap, 0});
    }
    return l;
}

engine::Label* titulo_lbl(engine::Node& pai, const std::string& nome, std::string texto, int px,
                          engine::Color cor, float wrap = 0,
                          HorizontalAlignment al = HorizontalAlignment::Left) {
    auto* l = pai.add(UIKit::titulo(std::move(texto), px, cor, al, 4));
    l->set_name(nome);
    if (wrap > 0) {
        l->set_autowrap(true);
        l->set_custom_minimum_size({wrap, 0});
    }
    return l;
}

// pai takes ownership of the button, so the returned pointer is just for wiring signals and later
// updates.
engine::Button* botao(engine::Node& pai, const char* nome, std::string_view variante,
                      std::string_view tamanho, std::string texto, int px, engine::Vector2 min) {
    auto b = UIKit::make_button(variante, tamanho, std::move(texto));
    b->set_name(nome);
    UIKit::style_button(*b, variante, tamanho, px, false, false);
    b->set_custom_minimum_size(min);
    return pai.add(std::move(b));
}

// Both states get the same explicit margins, so the row's contents stay put when the selection
// changes its border.
std::shared_ptr<engine::StyleBoxFlat> moldura_linha(bool sel) {
    return UIKit::margins(sel ? UIKit::box(ui::rgb(0x3b3631), 6, UIKit::cor("ouro"), 3)
                              : UIKit::box(ui::rgb(0x221d19), 6, UIKit::cor("metal_velho"), 2),
                          8, 4, 10, 4);
}

// True for the press itself, by mouse button 1 or by touch. A release or a motion gives false, so
// letting go does not select again.
bool press_de(const engine::InputEvent& ev) {
    if (const auto* m = std::get_if<engine::MouseButtonEvent>(&ev))
        return m->pressed && m->button == 1;
    if (const auto* t = std::get_if<engine::TouchEvent>(&ev))
        return t->phase == engine::TouchEvent::Phase::Press;
    return false;
}

// An item without a nome is shown by its id.
std::string nome_item(const std::string& id) {
    const sim::ItemDef d = sim::Equipment::item(id);
    return ui::texto_limpo(d.get_string("nome", id), 48);
}

// A slot missing from SLOT_NAMES is shown by its own key.
std::string nome_slot(const std::string& slot) {
    auto it = InventoryWindow::SLOT_NAMES.find(slot);
    return it == InventoryWindow::SLOT_NAMES.end() ? ui::texto_limpo(slot, 24) : it->second;
}

}  // namespace

ShopWindow::ShopWindow() : ui::MedWindow("ShopWindow") {
    // on_process needs this; it repeats held buttons and notices a request that began or ended
    // through another window.
    set_process(true);
}

ShopWindow::~ShopWindow() = default;

std::string ShopWindow::_fmt(int64_t v) {
    // The negation is done unsigned because the positive value of the lowest int64_t does not fit
    // in int64_t.
    const uint64_t a = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::string d = std::to_string(a);
    std::string out;
    for (size_t i = 0; i < d.size(); ++i) {
        // A dot goes in where the number of digits left is a multiple of three. For 1234567 that
        // is at i = 1 (6 left) and i = 4 (3 left), which gives 1.234.567.
        if (i > 0 && (d.size() - i) % 3 == 0) out += '.';
        out += d[i];
    }
    return v < 0 ? "-" + out : out;
}

std::string ShopWindow::_abrev(int64_t v) {
    // Integer division drops the remainder, so 12999 shows as 12k, while 1500 falls to the next
    // line and shows as 1.5k.
    if (v >= 10000) return fmt::sprintf("%dk", v / 1000);
    if (v >= 1000) return fmt::sprintf("%.1fk", static_cast<double>(v) / 1000.0);
    return std::to_string(v);
}

bool ShopWindow::eh_pocoes() const {
    // Any other tipo gets the selling view.
    return npc_.get_string("tipo") == "pocoes";
}

bool ShopWindow::ocupado() const {
    // Without a living player there is nothing to wait for. This also keeps a handle that was
    // never set from matching another empty one in mesmo.
    if (entity_.expired()) return false;
    const auto& v = em_voo();
    return std::any_of(v.begin(), v.end(), [this](const auto& w) { return mesmo(w, entity_); });
}

// Meant to run once, before the window is used: the build steps add widgets without clearing
// earlier ones, and the other methods rely on the pointers they fill.
void ShopWindow::setup(const world::NpcRecord& npc, const std::shared_ptr<sim::Entity>& entity) {
    npc_ = npc;
    // The player is held weakly, so an open shop does not keep the entity alive, and the methods
    // have to check for null.
    entity_ = entity;
    set_titulo(ui::texto_limpo(npc_.get_string("nome"), 40));
    title_label()->set_font_size(26);

    auto* corpo = content()->make_child<engine::HBoxContainer>("Corpo");
    corpo->set_separation(14);
    corpo->set_custom_minimum_size({0, CORPO_H});
    montar_npc(*corpo);
    auto* meio = corpo->make_child<engine::VBoxContainer>("Meio");
    meio->set_separation(6);
    meio->set_custom_minimum_size({420, 0});
    meio->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    meio_ = meio;
    auto* painel = corpo->make_child<engine::PanelContainer>("Painel");
    auto frame = std::make_shared<ui::MedFrame>();
    frame->setup(UIKit::cor("pedra_escura"), UIKit::cor("metal_velho"), UIKit::cor("ouro_escuro"),
                 8, true);
    // Room for the frame's iron on every side (the width counts it).
    painel->set_style_box(UIKit::margins(frame, 22, 14, 14, 14));
    // The 36 is the 22 and 14 of side margin set above, which leaves PAINEL_W for the contents.
    painel->set_custom_minimum_size({PAINEL_W + 36, CORPO_H});
    detalhe_ = painel->make_child<engine::VBoxContainer>("Detalhe");
    detalhe_->set_separation(4);

    auto* rodape = content()->make_child<engine::HBoxContainer>("Rodape");
    rodape->set_separation(8);
    rodape->set_custom_minimum_size({0, 44});
    coin(*rodape, 36);
    ouro_ = lbl(*rodape, "Ouro", "0 gp", 24, UIKit::cor("ouro_brilho"));
    rodape->add(UIKit::spacer(0, false))->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    msg_ = lbl(*rodape, "Mensagem", "", 18, UIKit::cor("ouro_brilho"), HorizontalAlignment::Right);
    // Clipping keeps a long message from stretching the footer and the window with it.
    msg_->set_clip_text(true);
    msg_->set_custom_minimum_size({480, 30});

    if (eh_pocoes()) {
        engine::Array lista = Cidade::pocoes(npc_.get_string("loja", "pocoes"));
        // The first potion is selected before the rows are built, so the closing refresh has one
        // to highlight and price.
        if (!lista.empty()) pocao_sel_ = lista[0].as_dict().get_string("id");
        montar_pocoes(*meio);
        montar_detalhe_pocao();
    } else {
        montar_mochila(*meio);
    }
    // Has to come last, because it writes into the labels and buttons made above.
    refresh();
}

void ShopWindow::montar_npc(engine::Control& corpo) {
    auto* card = corpo.make_child<engine::VBoxContainer>("Npc");
    card->set_separation(4);
    card->set_custom_minimum_size({196, 0});
    auto* retrato = card->make_child<engine::PanelContainer>("Retrato");
    auto frame = std::make_shared<ui::MedFrame>();
    frame->setup(ui::rgb(0x1c1815), UIKit::cor("metal_velho"), UIKit::cor("ouro"), 8, false);
    retrato->set_style_box(frame);
    retrato->set_custom_minimum_size({196, 200});
    retrato->set_clip_contents(true);
    auto* palco = retrato->make_child<engine::Control>("Palco");
    palco->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* fundo = palco->make_child<engine::ColorRect>("Fundo");
    fundo->set_color(engine::Color(0.36f, 0.28f, 0.2f, 0.55f));
    fundo->set_mouse_filter(engine::MouseFilter::Ignore);
    // The frame's margins (14) inset the stage; the backdrop sits at (16, 16).
    fundo->set_rect({{2, 2}, {164, 168}});
    auto* figura = palco->make_child<ui::OutfitView>("Figura");
    figura->set_texture_filter(engine::TextureFilter::NEAREST);
    figura->apply_look(npc_.get("look"));
    figura->set_dir("south");
    figura->set_scale({4, 4});
    // Card coordinates less the 14 px inset: x = 98 is the middle of the 196 px card, and y = 184
    // is the backdrop's lower edge (16 + 168).
    figura->set_position({98 - 14, 184 - 14});

    titulo_lbl(*card, "Nome", ui::texto_limpo(npc_.get_string("nome"), 40), 22,
               UIKit::cor("ouro_brilho"), 196, HorizontalAlignment::Center);
    lbl(*card, "Titulo", ui::texto_limpo(npc_.get_string("titulo"), 60), 15, UIKit::cor("texto"),
        HorizontalAlignment::Center, 196);
    const std::string fala = ui::texto_limpo(npc_.get_string("fala"), 160);
    // An NPC with nothing to say gets no bubble.
    if (!fala.empty()) {
        auto* bolha = card->make_child<ui::Pergaminho>("Fala");
        auto t = ui::Pergaminho::texto("\"" + fala + "\"", 15);
        t->set_custom_minimum_size({170, 0});
        bolha->add(std::move(t));
    }
}

void ShopWindow::montar_pocoes(engine::VBoxContainer& meio) {
    titulo_lbl(meio, "TituloLista", "Pocoes de vida", 21, UIKit::cor("ouro"));
    engine::Array lista = Cidade::pocoes(npc_.get_string("loja", "pocoes"));
    // linhas_ stays empty here, so the loop over rows in refresh has nothing to do.
    if (lista.empty()) {
        lbl(meio, "NadaAVenda", "Nada a venda", 18, CINZA);
        return;
    }
    for (const engine::Variant& v : lista) {
        const Dictionary& p = v.as_dict();
        const std::string id = p.get_string("id");
        auto* painel = meio.make_child<engine::PanelContainer>("Pocao_" + ui::texto_limpo(id, 24));
        painel->set_custom_minimum_size({0, 62});
        auto* row = painel->make_child<engine::HBoxContainer>("Linha");
        row->set_separation(10);
        // The row and its children ignore the mouse so that a press on them reaches painel, whose
        // gui_input selects the potion.
        row->set_mouse_filter(engine::MouseFilter::Ignore);
        auto* slot = slot_de(*row, "Icone", 50);
        slot->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
        slot->set_mouse_filter(engine::MouseFilter::Ignore);
        slot->set_icon(InventoryWindow::imagem(p.get_string("imagem")));
        auto* textos = row->make_child<engine::VBoxContainer>("Textos");
        textos->set_separation(0);
        textos->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        textos->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
        textos->set_mouse_filter(engine::MouseFilter::Ignore);
        lbl(*textos, "Nome", ui::texto_limpo(p.get_string("nome", id), 40), 18, cor_pocao(id));
        // A potion record with no cura is presented as one that restores mana.
        std::string info = p.has("cura") ? fmt::sprintf("Cura %d", p.get_int("cura"))
                                         : std::string("Restaura mana");
        if (p.has("nivel")) info += fmt::sprintf("  |  Nivel %d", p.get_int("nivel"));
        auto* linha_info = lbl(*textos, "Info", info, 14, UIKit::cor("texto"));
        coin(*row, 20);
        auto* preco = lbl(*row, "Preco", _fmt(p.get_int("compra")), 20, PRECO);
        preco->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
        linha_info->set_mouse_filter(engine::MouseFilter::Ignore);
        preco->set_mouse_filter(engine::MouseFilter::Ignore);
        // id is captured by copy, because lista and the loop's names are gone by the time a click
        // comes.
        painel->gui_input.connect(*this, [this, id](const engine::InputEvent& ev) {
            if (press_de(ev)) selecionar_pocao(id);
        });
        // Kept so that refresh can restyle the row and recolour its info line without rebuilding
        // the list.
        linhas_.push_back({id, painel, linha_info});
    }
}

// Builds the potion column once, with empty texts that atualizar_pocao fills in later. As the
// widgets stay, the quantity field keeps its focus through a refresh; the selling column, by
// contrast, is rebuilt each time.
void ShopWindow::montar_detalhe_pocao() {
    auto* topo = detalhe_->make_child<engine::HBoxContainer>("Topo");
    topo->set_separation(10);
    d_icone_ = slot_de(*topo, "Icone", 72);
    d_icone_->set_mouse_filter(engine::MouseFilter::Ignore);
    d_nome_ = titulo_lbl(*topo, "Nome", "", 19, UIKit::cor("texto"), 190);
    d_nome_->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    d_tem_ = lbl(*detalhe_, "Tem", "", 16, UIKit::cor("texto"));
    d_cura_ = lbl(*detalhe_, "Cura", "", 18, CURA);
    d_req_ = lbl(*detalhe_, "Requisito", "", 14, UIKit::cor("texto"), HorizontalAlignment::Left,
                 PAINEL_W);
    auto* preco = detalhe_->make_child<engine::HBoxContainer>("PrecoCada");
    preco->set_separation(6);
    lbl(*preco, "Rotulo", "Preco cada:", 16, UIKit::cor("texto"));
    coin(*preco, 20);
    d_preco_ = lbl(*preco, "Valor", "", 18, PRECO);
    lbl(*detalhe_, "Dica", "Quantidade (digite ou segure - / +)", 13, CINZA);

    auto* qrow = detalhe_->make_child<engine::HBoxContainer>("Quantidade");
    qrow->set_separation(8);
    qrow->set_alignment(engine::BoxContainer::Alignment::Center);
    menos_ = botao(*qrow, "Menos", "pedra", "SM", "-", 26, {52, 48});
    campo_ = qrow->make_child<engine::LineEdit>("Campo");
    campo_->set_custom_minimum_size({110, 48});
    // The limit also keeps the number well within range for std::stoll in ao_digitar.
    campo_->set_max_length(4);
    campo_->set_select_all_on_focus(true);
    campo_->set_alignment(HorizontalAlignment::Center);
    campo_->set_font(UIKit::FONTE_UI);
    campo_->set_font_size(26);
    campo_->set_font_color(UIKit::cor("ouro_brilho"));
    campo_->set_focus_mode(engine::FocusMode::Click);
    campo_->set_style_box("normal", UIKit::box(ui::rgb(0x14110e), 6, UIKit::cor("ouro_escuro"), 2));
    campo_->set_style_box("focus", UIKit::box(ui::rgb(0x14110e), 6, UIKit::cor("ouro"), 2));
    mais_ = botao(*qrow, "Mais", "pedra", "SM", "+", 26, {52, 48});
    campo_->text_changed.connect(*this, [this](const std::string& t) { ao_digitar(t); });
    // Submitting the text just gives up the focus, which ends the typing through ao_foco. It does
    // not buy.
    campo_->text_submitted.connect(*this, [this](const std::string&) { campo_->release_focus(); });
    campo_->focus_entered.connect(*this, [this] { ao_foco(true); });
    campo_->focus_exited.connect(*this, [this] { ao_foco(false); });
    // Holding needs both the start and the end of the press, so these buttons use button_down and
    // button_up and not pressed.
    menos_->button_down.connect(*this, [this] { segurar(-1); });
    mais_->button_down.connect(*this, [this] { segurar(1); });
    menos_->button_up.connect(*this, [this] { soltar(); });
    mais_->button_up.connect(*this, [this] { soltar(); });

    aviso_ = lbl(*detalhe_, "Aviso", "", 15, UIKit::cor("texto"), HorizontalAlignment::Center);
    detalhe_->add(UIKit::spacer(0, true));
    comprar_ = botao(*detalhe_, "Comprar", "esmeralda", "LG", "", 24, {0, 84});
    comprar_->pressed.connect(*this, [this] { comprar(); });
}

// The MAX_SLOTS cells are made once. Turning the page changes what refresh puts into them, not the
// cells themselves.
void ShopWindow::montar_mochila(engine::VBoxContainer& meio) {
    titulo_lbl(meio, "TituloLista", "Sua mochila", 21, UIKit::cor("ouro"));
    auto* grade = meio.make_child<engine::GridContainer>("Grade");
    grade->set_columns(GRID_COLS);
    grade->set_h_separation(6);
    grade->set_v_separation(6);
    grade->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    for (int i = 0; i < MAX_SLOTS; ++i) {
        auto* slot = slot_de(*grade, "Celula" + std::to_string(i), SLOT_PX);
        auto* preco = slot->add(
            UIKit::lbl("", 13, UIKit::cor("ouro_brilho"), HorizontalAlignment::Center, 3));
        preco->set_name("Preco");
        preco->set_mouse_filter(engine::MouseFilter::Ignore);
        preco->set_anchors_preset(engine::LayoutPreset::BottomWide);
        preco->set_offset(engine::Side::Top, -18);
        slot->gui_input.connect(*this, [this, i, slot](const engine::InputEvent& ev) {
            // Worked out when the event comes, because a cell shows different items on different
            // pages: cell 2 on page_ 1 is index MAX_SLOTS + 2.
            const int64_t idx = static_cast<int64_t>(page_) * MAX_SLOTS + i;
            const sim::Entity* e = entity();
            // Cells past the end of the bag are drawn empty and must not react.
            if (!e || idx >= static_cast<int64_t>(e->inventory.size())) return;
            if (press_de(ev)) {
                selecionar(idx);
            } else if (const auto* m = std::get_if<engine::MouseMotionEvent>(&ev);
                       m && !m->from_touch) {
                // The card is a top-level node, so the position within the cell is turned into a
                // global one first. Motion that comes from a touch is left out by the test above.
                mostrar_tip(idx, slot->global_transform().xform(m->position));
            }
        });
        slot->mouse_exited.connect(*this, [this, i] {
            // The card stays if it already belongs to another cell, in case that cell's motion
            // event came before this exit.
            if (tip_idx_ == static_cast<int64_t>(page_) * MAX_SLOTS + i) esconder_tip();
        });
        celulas_[static_cast<size_t>(i)] = {slot, preco};
    }
    auto* pags = meio.make_child<engine::HBoxContainer>("Paginas");
    pags->set_separation(12);
    pags->set_alignment(engine::BoxContainer::Alignment::Center);
    anterior_ = botao(*pags, "Anterior", "pedra", "SM", "<", 22, {60, 44});
    proxima_ = botao(*pags, "Proxima", "pedra", "SM", ">", 22, {60, 44});
    anterior_->pressed.connect(*this, [this] { mudar_pagina(-1); });
    proxima_->pressed.connect(*this, [this] { mudar_pagina(1); });
}

// i is a place in the grid on the current page, not an index into the bag; outside the grid the
// answer is null.
ui::MedSlot* ShopWindow::celula(int i) const {
    return i >= 0 && i < MAX_SLOTS ? celulas_[static_cast<size_t>(i)].slot : nullptr;
}

engine::Label* ShopWindow::preco_celula(int i) const {
    return i >= 0 && i < MAX_SLOTS ? celulas_[static_cast<size_t>(i)].preco : nullptr;
}

void ShopWindow::_say(const std::string& texto, bool erro) {
    // Before setup has made the label there is nowhere to write, and the error sound is skipped
    // too.
    if (!msg_) return;
    msg_->set_text(texto);
    msg_->set_font_color(erro ? UIKit::lightened(UIKit::cor("hp"), 0.3f)
                              : UIKit::cor("ouro_brilho"));
    if (erro)
        if (ui::ServicoSom* s = ui::ServicoSom::de(*this)) s->ui("ui_error", -4.0f);
}

void ShopWindow::fit_to(engine::Vector2 tela) {
    ui::MedWindow::fit_to(tela, {0.96f, 0.94f});
}

int ShopWindow::paginas() const {
    const sim::Entity* e = entity();
    const int n = e ? static_cast<int>(e->inventory.size()) : 0;
    // Rounds up, so MAX_SLOTS + 1 items take 2 pages. An empty bag still counts as 1 page, which
    // keeps paginas() - 1 from going below 0 as the upper bound of the page clamps.
    return std::max(1, (n + MAX_SLOTS - 1) / MAX_SLOTS);
}

// --- Potions ---

void ShopWindow::selecionar_pocao(const std::string& id) {
    pocao_sel_ = id;
    // The old quantity was chosen against another potion's price, so it starts over.
    qtd_ = 1;
    if (ui::ServicoSom* s = ui::ServicoSom::de(*this)) s->ui("ui_select");
    refresh();
}

void ShopWindow::set_qtd(int64_t q) {
    const sim::Entity* e = entity();
    const int64_t max = e ? Cidade::max_pocoes(*e, pocao_sel_) : 0;
    // std::clamp needs low <= high, so an upper bound of 0 is raised to 1. With max = 7, a q of 10
    // becomes 7 and a q of 0 becomes 1.
    qtd_ = std::clamp<int64_t>(q, 1, std::max<int64_t>(1, max));
    // Going past what the gold pays for is explained to the player; going below 1 is corrected
    // silently.
    if (q > qtd_ && max > 0) _say(fmt::sprintf("Seu ouro paga no maximo %d.", max), true);
    atualizar_pocao(false);
}

void ShopWindow::ao_digitar(const std::string& texto) {
    std::string dig;
    for (char c : texto)
        if (c >= '0' && c <= '9') dig += c;
    // The field is rewritten just when something was dropped, so typing plain digits does not move
    // the caret. "3a5" becomes "35" with the caret at its end.
    if (dig != texto) {
        campo_->set_text(dig);
        campo_->set_caret_column(static_cast<int>(dig.size()));
    }
    // An emptied field leaves qtd_ at its last value, and buying at that moment still uses it.
    if (dig.empty()) return;
    const sim::Entity* e = entity();
    const int64_t max = e ? Cidade::max_pocoes(*e, pocao_sel_) : 0;
    int64_t n = std::stoll(dig);  // at most 4 digits
    // With max = 37, typing 99 puts 37 in both n and the field. If not even one is affordable, the
    // text stays as typed and qtd_ becomes 1.
    if (max > 0 && n > max) {
        n = max;
        _say(fmt::sprintf("Seu ouro paga no maximo %d.", max), true);
        campo_->set_text(std::to_string(n));
        campo_->set_caret_column(static_cast<int>(campo_->text().size()));
    }
    qtd_ = std::clamp<int64_t>(n, 1, std::max<int64_t>(1, max));
    // Passing true keeps the field from being rewritten under the user's hands: a typed 0 stays
    // visible while qtd_ is already 1.
    atualizar_pocao(true);
}

void ShopWindow::ao_foco(bool dentro) {
    digitando_ = dentro;
    // Input2's typing flag follows the focus of the field; on_exit_tree clears it if the window
    // goes while the field still has it.
    if (input::Input2* in = input::Input2::de(*this)) in->set_typing(dentro);
    // On leaving, the field is brought back in line with qtd_, for example after it was left empty
    // or at 0.
    if (!dentro) atualizar_pocao(false);
}

void ShopWindow::segurar(int dir) {
    // The focus goes first, because atualizar_pocao does not write the new quantity into a field
    // that has it.
    if (campo_ && campo_->has_focus()) campo_->release_focus();
    hold_dir_ = dir;
    hold_t_ = 0;
    // The press itself makes one step, at the end of this method; the repeats wait for
    // HOLD_ATRASO.
    hold_prox_ = HOLD_ATRASO;
    set_qtd(qtd_ + dir);
}

void ShopWindow::soltar() {
    hold_dir_ = 0;
}

void ShopWindow::on_process(double dt) {
    // The busy mark can change without a call to this window, so it is compared with the value
    // seen by the last refresh.
    if (ocupado() != ocupado_visto_) refresh();
    if (hold_dir_ == 0) return;
    hold_t_ += dt;
    // A long frame can owe several steps, and the loop makes up for them one HOLD_PASSO at a time.
    while (hold_t_ >= hold_prox_) {
        hold_prox_ += HOLD_PASSO;
        // The step grows with the time held past the delay: 1 at first, 2 from 0.4 (0.4 * 2.5 =
        // 1), 3 from 0.8, and so on up to HOLD_MAX_PASSO.
        const int64_t passo = std::min<int64_t>(
            HOLD_MAX_PASSO, 1 + static_cast<int64_t>(std::floor((hold_t_ - HOLD_ATRASO) * 2.5)));
        set_qtd(qtd_ + hold_dir_ * passo);
        const sim::Entity* e = entity();
        const int64_t topo = std::max<int64_t>(1, e ? Cidade::max_pocoes(*e, pocao_sel_) : 0);
        // At either limit the steps still owed in this frame would change nothing, and going up
        // each one would repeat the message.
        if ((hold_dir_ < 0 && qtd_ <= 1) || (hold_dir_ > 0 && qtd_ >= topo)) break;
    }
}

void ShopWindow::atualizar_pocao(bool do_campo) {
    const world::LojaItem p = Cidade::pocao(pocao_sel_);
    const sim::Entity* e = entity();
    // comprar_ is the last widget montar_detalhe_pocao makes, so once it is set the others used
    // below exist too.
    if (!e || !comprar_) return;
    if (p.empty()) {
        // A shop with nothing to sell: nothing to buy either.
        comprar_->set_disabled(true);
        return;
    }
    const int64_t max = Cidade::max_pocoes(*e, pocao_sel_);
    const int64_t preco = p.get_int("compra");
    // The gold may have changed since qtd_ was set, by a purchase or a refusal, so the limit is
    // applied again.
    qtd_ = std::clamp<int64_t>(qtd_, 1, std::max<int64_t>(1, max));
    d_icone_->set_icon(InventoryWindow::imagem(p.get_string("imagem")));
    d_nome_->set_text(ui::texto_limpo(p.get_string("nome", pocao_sel_), 40));
    d_nome_->set_font_color(cor_pocao(pocao_sel_));
    d_tem_->set_text(fmt::sprintf("Voce tem: %d", Cidade::quantas(*e, pocao_sel_)));
    d_cura_->set_text(p.has("cura") ? fmt::sprintf("Cura %d de vida", p.get_int("cura"))
                                    : std::string("Restaura mana"));
    const int64_t nivel = p.get_int("nivel", 0);
    std::string req = nivel > 0 ? fmt::sprintf("Nivel %d para usar", nivel) : "Qualquer nivel";
    // Too low a level turns the requirement red but does not block the purchase; the button
    // depends on gold and on a pending request.
    const bool abaixo = e->level < nivel;
    if (abaixo) req += fmt::sprintf(" (voce e nivel %d; da para comprar e guardar)", e->level);
    d_req_->set_text(req);
    d_req_->set_font_color(abaixo ? vermelho() : UIKit::cor("texto"));
    d_preco_->set_text(_fmt(preco) + " gp");
    // The field is left alone while the user is in it, so neither text nor caret jumps.
    if (!campo_->has_focus() && !do_campo) campo_->set_text(std::to_string(qtd_));
    if (max > 0) {
        // The button shows the cost of the whole quantity: 3 potions at 1500 read as 4.500 gp.
        comprar_->set_text(fmt::sprintf("Comprar\n%s gp", _fmt(qtd_ * preco)));
        aviso_->set_text(fmt::sprintf("Ouro para ate %d", max));
        aviso_->set_font_color(UIKit::cor("texto"));
    } else {
        comprar_->set_text("Sem ouro\npara comprar");
        aviso_->set_text(fmt::sprintf("Voce precisa de %d gp", preco));
        aviso_->set_font_color(vermelho());
    }
    comprar_->set_disabled(max <= 0 || ocupado());
}

void ShopWindow::comprar() {
    auto e = entity_.lock();
    // Checked here as well as on the button, because another window may have sent a request since
    // the last refresh.
    if (!e || ocupado()) return;
    const world::LojaItem p = Cidade::pocao(pocao_sel_);
    // Capped once more by what the player can pay now, and this same number goes into the local
    // change, the request and the message.
    const int64_t qtd = std::min(qtd_, Cidade::max_pocoes(*e, pocao_sel_));
    if (p.empty() || qtd <= 0) {
        _say("Ouro insuficiente.", true);
        return;
    }
    // Must be taken before comprar_pocao changes the entity, as this is the state a refusal brings
    // back.
    const ShopSnapshot antes = ShopSnapshot::de(*e);
    const std::string r = Cidade::comprar_pocao(*e, pocao_sel_, qtd);
    const std::string nome = ui::texto_limpo(p.get_string("nome", pocao_sel_), 40);
    // An empty result means success, "cheia" means a full bag, and anything else is reported as
    // missing gold. In both failure cases no request is sent.
    if (r == "cheia") {
        _say("Mochila cheia: libere um espaco.", true);
    } else if (!r.empty()) {
        _say("Ouro insuficiente.", true);
    } else {
        enviar("loja.comprar",
               Dictionary{{"npc", npc_.get_string("id")}, {"pocao", pocao_sel_}, {"qtd", qtd}},
               antes);
        if (ui::ServicoSom* s = ui::ServicoSom::de(*this)) s->play("buy");
        _say(fmt::sprintf("Comprou %dx %s por %s gp.", qtd, nome, _fmt(qtd * p.get_int("compra"))));
        mudou.emit(fmt::sprintf("Comprou %dx %s", qtd, nome));
    }
    // The gold just spent lowers the limit: if what is left pays for 2, a quantity of 3 drops to
    // 2.
    qtd_ = std::clamp<int64_t>(qtd_, 1, std::max<int64_t>(1, Cidade::max_pocoes(*e, pocao_sel_)));
    refresh();
}

// --- Bag ---

void ShopWindow::selecionar(int64_t idx) {
    // idx counts through the whole bag, not the page. Choosing an item also cancels a sell-all
    // that waits for its confirmation.
    sel_ = idx;
    tudo_armado_ = false;
    if (ui::ServicoSom* s = ui::ServicoSom::de(*this)) s->ui("ui_select");
    refresh();
}

void ShopWindow::mudar_pagina(int delta) {
    page_ = std::clamp(page_ + delta, 0, paginas() - 1);
    // The selected item belongs to the page being left, so the selection, the card and a waiting
    // confirmation are all dropped.
    sel_ = -1;
    esconder_tip();
    tudo_armado_ = false;
    refresh();
}

void ShopWindow::vender() {
    auto e = entity_.lock();
    if (!e || ocupado()) return;
    // Covers both no selection (-1) and an index left over from a bag that has since become
    // shorter.
    if (sel_ < 0 || sel_ >= static_cast<int64_t>(e->inventory.size())) {
        _say("Escolha um item da mochila.", true);
        return;
    }
    const ShopSnapshot antes = ShopSnapshot::de(*e);
    const int64_t idx = sel_;
    // The name is read before the sale, because afterwards this index no longer stands for the
    // sold item.
    const std::string nome = nome_item(e->inventory[static_cast<size_t>(idx)]);
    const int64_t preco = Cidade::vender_item(*e, idx);
    enviar("loja.vender", Dictionary{{"npc", npc_.get_string("id")}, {"idx", idx}}, antes);
    if (ui::ServicoSom* s = ui::ServicoSom::de(*this)) s->play("sell");
    // Keeping the old index could sell whatever item has taken that place on the next press.
    sel_ = -1;
    esconder_tip();
    _say(fmt::sprintf("Vendeu %s por %s gp.", nome, _fmt(preco)));
    mudou.emit(fmt::sprintf("Vendeu %s (+%d gp)", nome, preco));
    refresh();
}

void ShopWindow::vender_tudo() {
    auto e = entity_.lock();
    if (!e || ocupado()) return;
    if (e->inventory.empty()) {
        _say("A mochila esta vazia.", true);
        return;
    }
    // The first press arms the sale, and refresh turns the label into a confirmation with the
    // total; the second press sells. Choosing an item, turning the page or a failed request
    // disarms it.
    if (!tudo_armado_) {
        tudo_armado_ = true;
        refresh();
        return;
    }
    // Counted before the sale changes the bag, for the messages below.
    const int64_t n = static_cast<int64_t>(e->inventory.size());
    const ShopSnapshot antes = ShopSnapshot::de(*e);
    const int64_t total = Cidade::vender_tudo(*e);
    enviar("loja.vender_tudo", Dictionary{{"npc", npc_.get_string("id")}}, antes);
    if (ui::ServicoSom* s = ui::ServicoSom::de(*this)) s->play("sell");
    tudo_armado_ = false;
    sel_ = -1;
    esconder_tip();
    _say(fmt::sprintf("Vendeu %d itens por %s gp.", n, _fmt(total)));
    mudou.emit(fmt::sprintf("Vendeu %d itens (+%d gp)", n, total));
    refresh();
}

void ShopWindow::mostrar_tip(int64_t idx, engine::Vector2 at) {
    const sim::Entity* e = entity();
    if (!e || idx < 0 || idx >= static_cast<int64_t>(e->inventory.size()) || !tree()) return;
    // The card is built anew when the mouse reaches another item; over the same item it is just
    // moved.
    if (!(tip() && tip_idx_ == idx)) {
        esconder_tip();
        const std::string& id = e->inventory[static_cast<size_t>(idx)];
        // The card compares the item with what the player wears in the same slot, and gets an
        // empty id if nothing is worn there.
        auto it = e->equip.find(sim::Equipment::item(id).get_string("slot"));
        auto carta = std::make_unique<ItemCompare>("Tip");
        carta->set_as_top_level(true);
        carta->setup(id, it == e->equip.end() ? std::string() : it->second, e, {}, false);
        tip_ = add(std::move(carta))->ref();
        tip_idx_ = idx;
    }
    tip()->place_near(at, engine::Gui::of(*tree()).viewport_size());
}

void ShopWindow::esconder_tip() {
    // The node itself goes later, but the handle is cleared at once, so mostrar_tip can put up a
    // new card right away.
    if (engine::Node* n = tip_.get()) n->queue_free();
    tip_.reset();
    tip_idx_ = -1;
}

ItemCompare* ShopWindow::tip() const {
    auto* t = tip_.get_as<ItemCompare>();
    // A card already queued for deletion counts as no card, so nobody moves or reuses it.
    return t && !t->is_queued_for_deletion() ? t : nullptr;
}

// --- Requests ---

void ShopWindow::enviar(const char* op, engine::Dictionary args, const ShopSnapshot& antes) {
    // Without a network service the trade just stands locally and no answer is awaited.
    if (!net || !tree() || !tree()->root()) return;
    // The coroutine runs on the root and not on this window, so closing the shop does not cancel
    // the wait and a refusal can still restore the holdings.
    tree()->root()->start(aguardar(net->req(op, std::move(args)), ref(), entity_, antes));
}

void ShopWindow::ao_responder(const ui::ResultadoReq& r) {
    if (!r.ok) {
        // Putting the old bag back can move items to other indexes, so whatever was chosen or
        // shown by index is dropped.
        sel_ = -1;
        tudo_armado_ = false;
        esconder_tip();
        _say(fmt::sprintf("O servidor recusou: %s", ui::texto_limpo(r.erro, 32)), true);
        // Listeners were told of the trade when it was made locally, so they have to hear of its
        // failure too.
        mudou.emit("Compra/venda recusada");
    }
    refresh();
}

// --- Refresh ---

void ShopWindow::limpar_detalhe() {
    // The nodes are queued and not deleted on the spot, because refresh also runs inside the
    // pressed handlers of buttons in this very column.
    for (engine::Node* c : detalhe_->children()) c->queue_free();
    vender_ = nullptr;
    tudo_ = nullptr;
}

void ShopWindow::refresh() {
    const sim::Entity* e = entity();
    if (!e || !detalhe_) return;
    // Remembered so that on_process does not call refresh again until the mark changes.
    ocupado_visto_ = ocupado();
    ouro_->set_text(_fmt(e->gold) + " gp");
    if (eh_pocoes()) {
        for (Linha& l : linhas_) {
            l.painel->set_style_box(moldura_linha(l.id == pocao_sel_));
            const int64_t nivel = Cidade::pocao(l.id).get_int("nivel", 0);
            l.info->set_font_color(e->level >= nivel ? UIKit::cor("texto") : vermelho());
        }
        atualizar_pocao(false);
        // What follows uses the grid and page buttons, which a potion shop does not build.
        return;
    }
    limpar_detalhe();
    // The bag may have shrunk: going from MAX_SLOTS + 1 items to MAX_SLOTS while on page_ 1 brings
    // page_ back to 0. This has to come before the cell indexes are worked out.
    page_ = std::clamp(page_, 0, paginas() - 1);
    const int64_t n = static_cast<int64_t>(e->inventory.size());
    for (int i = 0; i < MAX_SLOTS; ++i) {
        const int64_t idx = static_cast<int64_t>(page_) * MAX_SLOTS + i;
        Celula& c = celulas_[static_cast<size_t>(i)];
        if (idx < n) {
            const std::string& id = e->inventory[static_cast<size_t>(idx)];
            c.slot->set_icon(InventoryWindow::icon_of(id));
            // The cell has the short form of the price; the detail column shows it in full once
            // the item is selected.
            c.preco->set_text(_abrev(Cidade::preco_venda(id)));
        } else {
            c.slot->set_icon(nullptr);
            c.preco->set_text("");
        }
        c.slot->set_modulate(idx == sel_ && idx < n ? engine::Color(1.0f, 0.95f, 0.55f, 1.0f)
                                                    : engine::Color(1, 1, 1, 1));
    }
    anterior_->set_disabled(page_ <= 0);
    proxima_->set_disabled(page_ >= paginas() - 1);
    montar_venda();
}

void ShopWindow::montar_venda() {
    // refresh calls this after its own null check and after limpar_detalhe, so e is used here
    // without a test.
    const sim::Entity* e = entity();
    int64_t total = 0;
    for (const std::string& id : e->inventory) total += Cidade::preco_venda(id);
    // A stale or missing selection falls back to the instructions and a disabled sell button.
    const bool tem_sel = sel_ >= 0 && sel_ < static_cast<int64_t>(e->inventory.size());
    int64_t preco = 0;
    if (tem_sel) {
        const std::string& id = e->inventory[static_cast<size_t>(sel_)];
        const sim::ItemDef d = sim::Equipment::item(id);
        preco = Cidade::preco_venda(id);
        auto* topo = detalhe_->make_child<engine::HBoxContainer>("Topo");
        topo->set_separation(10);
        auto* slot = slot_de(*topo, "Icone", 72);
        slot->set_mouse_filter(engine::MouseFilter::Ignore);
        slot->set_icon(InventoryWindow::icon_of(id));
        titulo_lbl(*topo, "Nome", nome_item(id), 19, UIKit::cor("ouro_brilho"), 190)
            ->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
        lbl(*detalhe_, "Slot",
            fmt::sprintf("%s  |  Nivel %d", nome_slot(d.get_string("slot")), d.get_int("nivel", 0)),
            16, UIKit::cor("texto"));
        std::vector<std::string> partes;
        // Just the values above zero are listed, so an item with attack 5 and nothing else shows
        // "Ataque 5", and one with none gets no line.
        for (const auto& [chave, rotulo] :
             {std::pair{"ataque", "Ataque"}, std::pair{"defesa", "Defesa"},
              std::pair{"armadura", "Armadura"}})
            if (d.get_int(chave, 0) > 0)
                partes.push_back(fmt::sprintf("%s %d", rotulo, d.get_int(chave)));
        if (!partes.empty()) {
            std::string s = partes[0];
            for (size_t i = 1; i < partes.size(); ++i) s += "  " + partes[i];
            lbl(*detalhe_, "Atributos", s, 16, UIKit::cor("texto"));
        }
        auto* paga = detalhe_->make_child<engine::HBoxContainer>("Paga");
        paga->set_separation(6);
        lbl(*paga, "Rotulo", "O NPC paga:", 18, UIKit::cor("texto"));
        coin(*paga, 24);
        lbl(*paga, "Valor", _fmt(preco), 24, PRECO);
        if (Cidade::venda_estimada(id))
            lbl(*detalhe_, "Estimado", "preco estimado (nenhum NPC compra)", 13, CINZA);
    } else {
        lbl(*detalhe_, "Instrucao",
            "Clique num item da mochila para ver quanto o NPC paga.\nPasse o mouse para comparar "
            "com o equipado.",
            15, CINZA, HorizontalAlignment::Left, PAINEL_W);
    }
    // The stretching spacer holds both buttons at the bottom, whether or not item details stand
    // above them.
    detalhe_->add(UIKit::spacer(0, true));
    const bool livre = !ocupado();
    vender_ = botao(*detalhe_, "Vender", "esmeralda", "LG",
                    tem_sel ? fmt::sprintf("Vender\n+%s gp", _fmt(preco))
                            : std::string("Vender\nescolha um item"),
                    22, {0, 76});
    vender_->set_disabled(!tem_sel || !livre);
    vender_->pressed.connect(*this, [this] { vender(); });
    const int64_t n = static_cast<int64_t>(e->inventory.size());
    tudo_ = botao(*detalhe_, "VenderTudo", "ouro", "MD",
                  tudo_armado_ ? fmt::sprintf("Confirmar: vender tudo\n+%s gp", _fmt(total))
                               : fmt::sprintf("Vender tudo (%d itens)\n+%s gp", n, _fmt(total)),
                  18, {0, 62});
    // An empty bag has nothing to sell, and while a request is out the button waits as the other
    // one does.
    tudo_->set_disabled(n == 0 || !livre);
    tudo_->pressed.connect(*this, [this] { vender_tudo(); });
}

void ShopWindow::on_exit_tree() {
    // If the window leaves the tree while the field has the focus, the typing flag would otherwise
    // stay set. digitando_ limits this to a window that set the flag itself.
    if (digitando_) {
        digitando_ = false;
        if (input::Input2* in = input::Input2::de(*this)) in->set_typing(false);
    }
    ui::MedWindow::on_exit_tree();
}

}  // namespace hud
