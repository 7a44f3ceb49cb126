/*
 * Shows the player's group, VIP list and trade from one state dictionary, and turns clicks into
 * named requests to the connection service. State comes in through `aplicar`, which compares a
 * text signature with the last one drawn and either refreshes the health labels or rebuilds the
 * invites and the open tab. Requests leave through `pedir`; their answer changes just the message
 * line, while lists and offers change when a new state is applied. `setup` must run before
 * anything is drawn, and the widget pointers kept for later use last until the next `reconstruir`.
 */
#include "game/hud/social_window.hpp"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <charconv>

#include "engine/core/ascii_text.hpp"
#include "engine/core/json.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/equipment.hpp"
#include "ui/servico_rede.hpp"
#include "ui/texto_limpo.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Array;
using engine::Dictionary;
using engine::HorizontalAlignment;
using engine::Variant;
using ui::UIKit;

namespace {

// Counts from the server are shown within these bounds.
constexpr int64_t CONTA_MAX = 999999999;
// Names are cut to this many characters when shown.
constexpr size_t NOME_MAX = 32;

// The bounds apply to both signs, so 5000000000 is read as 999999999 but -5 stays -5. A caller
// that can't show a negative number, such as the gold of a trade, has to clamp again from 0.
int64_t contagem(const Dictionary& d, const char* chave, int64_t def) {
    return std::clamp<int64_t>(d.get(chave).as_int(def), -CONTA_MAX, CONTA_MAX);
}

std::string nome_de(const Dictionary& d, const char* chave) {
    return ui::texto_limpo(d.get_string(chave), NOME_MAX);
}

// A copy whose dictionaries list their keys in sorted order, so that equal
// states always print the same text.
Variant ordenado(const Variant& v) {
    // Works from the inside out: each value is itself put in order before it is stored, so
    // dictionaries nested in arrays or in other dictionaries are sorted too.
    if (v.is_dict()) {
        const Dictionary d = v.as_dict();
        // The pairs hold pointers to the entries of `d`, so `d` must stay alive and unchanged
        // until the copy loop below is done. Sorting goes by the key's text, while the copy keeps
        // the original key.
        std::vector<std::pair<std::string, const Dictionary::Item*>> itens;
        for (const auto& item : d) itens.emplace_back(item.first.to_string(), &item);
        std::sort(itens.begin(), itens.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        Dictionary out;
        for (const auto& [chave, item] : itens) out.set(item->first, ordenado(item->second));
        return out;
    }
    // Array elements keep their order, because there the order is content: the same members listed
    // in another order count as a different state.
    if (v.is_array()) {
        Array out;
        for (const auto& x : v.as_array()) out.push_back(ordenado(x));
        return out;
    }
    return v;
}

// An unknown type gives an empty phrase; the invite row then shows just the sender's name, still
// with both of its buttons.
std::string frase_convite(const std::string& tipo) {
    if (tipo == "grupo") return "convida voce para o grupo";
    if (tipo == "vip") return "quer entrar na sua lista VIP";
    if (tipo == "trade") return "quer trocar com voce";
    return "";
}

// An item whose definition has no "nome" is shown by its id. Either text is cleaned and cut to the
// same length.
std::string nome_item(const std::string& id) {
    sim::ItemDef def = sim::Equipment::item(id);
    std::string nome = def.get_string("nome");
    return ui::texto_limpo(nome.empty() ? id : nome, NOME_MAX);
}

engine::Label* rotulo(engine::Node* pai, std::string texto, int px = 20,
                      engine::Color cor = UIKit::TEXTO,
                      HorizontalAlignment alinhamento = HorizontalAlignment::Left) {
    auto* l = pai->add(UIKit::lbl(std::move(texto), px, cor, alinhamento, 4));
    return l;
}

engine::Label* paragrafo(engine::Node* pai, std::string texto) {
    auto l = UIKit::lbl(std::move(texto), 19, UIKit::TEXTO, HorizontalAlignment::Left, 4);
    // Wrapping before it joins the window: unwrapped, the line would widen the window for good.
    l->set_autowrap(true);
    l->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    return pai->add(std::move(l));
}

// The caption also becomes the node's name, so changing a text changes the name the button is
// found under.
engine::Button* botao(engine::Node* pai, const std::string& texto, const char* variante,
                      const char* tamanho = "SM") {
    auto* b = pai->add(UIKit::make_button(variante, tamanho, texto));
    b->set_name(texto);
    b->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    return b;
}

engine::HBoxContainer* linha(engine::Node* pai, const char* nome) {
    auto* h = pai->make_child<engine::HBoxContainer>(nome);
    h->set_separation(10);
    h->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    return h;
}

// This also sets the minimum size, so a caller that wants a wider field must set its own size
// afterwards.
void estilo_campo(engine::LineEdit& campo) {
    campo.set_font(UIKit::FONTE_UI);
    campo.set_font_size(20);
    campo.set_custom_minimum_size({0, 44});
    campo.set_style_box(
        "normal", UIKit::margins(UIKit::box(UIKit::cor("fundo"), 6, UIKit::cor("ouro_escuro"), 2),
                                 12, 6, 12, 6));
    campo.set_style_box("focus", UIKit::box(engine::Color(0, 0, 0, 0), 6, UIKit::cor("ouro"), 2));
}

}  // namespace

// The first entry of `ERROS` with the same code gives the text. An unlisted code is put into the
// default message, cleaned and cut first because it comes from the answer as it is.
std::string SocialWindow::texto_erro(const std::string& codigo) {
    for (const auto& [c, texto] : ERROS)
        if (codigo == c) return texto;
    return fmt::sprintf(ERRO_PADRAO, ui::texto_limpo(codigo, NOME_MAX));
}

// Builds the text that decides between a rebuild and a health refresh. Members lose "hp" and
// "hp_max" here: a member going from 80 to 75 health leaves the text as it was, while one going
// from level 4 to 5 changes it. A new field that changes often needs the same treatment, or it
// would rebuild the window at every update.
std::string SocialWindow::assinatura(const std::string& aba, const Dictionary& estado) {
    Dictionary copia = estado;
    if (Dictionary grupo = estado.get_dict("grupo"); !grupo.empty()) {
        Array membros;
        for (const auto& m : grupo.get_array("membros")) {
            // An entry that isn't a dictionary is kept as it came, so its arrival or removal still
            // changes the signature.
            if (!m.is_dict()) {
                membros.push_back(m);
                continue;
            }
            Dictionary sem_vida = m.as_dict();
            sem_vida.erase("hp");
            sem_vida.erase("hp_max");
            membros.push_back(sem_vida);
        }
        // The list is written back just when there was one; otherwise a group without "membros"
        // would read the same as a group with an empty list.
        if (grupo.has("membros")) grupo.set("membros", membros);
        copia.set("grupo", grupo);
    }
    // With the tab in front, one state gives a different text on each tab.
    return aba + "|" + engine::json_stringify(ordenado(copia));
}

// The whole text must be one plain number: " 250 " gives 250, while "12a", "1.000", "+5" and an
// empty field give 0. A number too large for 64 bits also gives 0, and so does a negative one.
int64_t SocialWindow::ouro_do_campo(const std::string& texto) {
    std::string t = engine::strip_ascii_space(texto);
    int64_t v = 0;
    const char* fim = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), fim, v);
    // `from_chars` stops at the first character it can't use and still reports success, so "12a"
    // is caught just by comparing the stop position with the end.
    if (t.empty() || ec != std::errc() || p != fim) return 0;
    return std::max<int64_t>(v, 0);
}

SocialWindow::SocialWindow() : ui::MedWindow("SocialWindow") {
    set_titulo("Amigos e grupo");
    set_custom_minimum_size({LARGURA, ALTURA});
}

void SocialWindow::setup(ui::ServicoRede* net, std::weak_ptr<const sim::Entity> entity) {
    // The service is kept as a node reference, so each use looks it up again and finds null once
    // it is gone. The cast is needed because `ServicoRede` is reached here as an interface and the
    // reference wants the node behind it.
    net_ = engine::NodeRef(dynamic_cast<engine::Node*>(net));
    entity_ = std::move(entity);

    engine::VBoxContainer* c = content();
    auto* abas = linha(c, "Abas");
    abas->set_alignment(engine::BoxContainer::Alignment::Center);
    for (auto [id, texto] : {std::pair{"grupo", "Grupo"}, {"vip", "VIP"}, {"troca", "Troca"}}) {
        engine::Button* b = botao(abas, texto, "madeira", "MD");
        b->set_custom_minimum_size({150, 0});
        // The handler needs its own copy of the id, since the loop variable is gone by the time
        // the button is pressed.
        std::string aba = id;
        b->pressed.connect(*this, [this, aba] { abrir_aba(aba); });
        abas_[id] = b;
    }
    convites_ = c->make_child<engine::VBoxContainer>("Convites");
    convites_->set_separation(6);
    auto* rolagem = c->make_child<engine::ScrollContainer>("Rolagem");
    rolagem->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
    corpo_ = rolagem->make_child<engine::VBoxContainer>("Corpo");
    corpo_->set_separation(8);
    corpo_->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    mensagem_ = rotulo(c, "", 18, UIKit::cor("ouro_brilho"));
    mensagem_->set_name("Mensagem");
    mensagem_->set_autowrap(true);
    mensagem_->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    // Must come before the calls to `aplicar` below, which store the state and return without
    // drawing while this is false.
    montada_ = true;
    estilizar_abas();

    if (net) {
        // The signal reports later changes; the state the service already holds is applied
        // separately right after, so the window doesn't start blank until the next change.
        social_conn_ =
            net->sinal_social().connect(*this, [this](const Dictionary& e) { aplicar(e); });
        aplicar(net->estado_social());
    } else {
        // With no service, a state handed to `aplicar` before `setup` is drawn now.
        aplicar(estado_);
    }
}

void SocialWindow::on_exit_tree() {
    // Stops state updates from reaching a window that is leaving the tree.
    social_conn_.disconnect();
    ui::MedWindow::on_exit_tree();
}

engine::Button* SocialWindow::botao_aba(const std::string& aba) const {
    auto it = abas_.find(aba);
    return it == abas_.end() ? nullptr : it->second;
}

// The indices come in the order the slots were marked, not in bag order; `oferecer` sorts its own
// list.
std::vector<int> SocialWindow::marcados() const {
    std::vector<int> out;
    for (const auto& m : marcas_) out.push_back(m.indice);
    return out;
}

void SocialWindow::aplicar(const Dictionary& estado) {
    // Stored even before the window is built, so that `setup` can draw it later.
    estado_ = estado;
    if (!montada_) return;
    std::string a = assinatura(aba_, estado_);
    // Skipping the rebuild keeps what the player is in the middle of: a half-typed name or gold
    // amount, and slots marked but not yet offered. A rebuild throws all of these away.
    if (a == assinatura_) {
        atualizar_vida();
        return;
    }
    assinatura_ = std::move(a);
    reconstruir();
}

void SocialWindow::abrir_aba(const std::string& aba) {
    if (aba != "grupo" && aba != "vip" && aba != "troca") return;
    aba_ = aba;
    // A signature always holds at least the "|", so an empty one matches nothing and the call
    // below must rebuild. Pressing the tab that is already open therefore redraws it as well, with
    // fresh fields and marks.
    assinatura_.clear();
    estilizar_abas();
    aplicar(estado_);
}

void SocialWindow::estilizar_abas() {
    for (auto& [id, b] : abas_) UIKit::style_button(*b, id == aba_ ? "ouro" : "madeira", "MD");
}

void SocialWindow::reconstruir() {
    for (engine::Node* n : convites_->children()) n->queue_free();
    for (engine::Node* n : corpo_->children()) n->queue_free();
    // These point at, or describe, the widgets just queued for deletion. They must be cleared
    // before the bodies below fill them again, or `atualizar_vida` and `alternar` would write to
    // dead nodes.
    vidas_.clear();
    campo_nome_ = nullptr;
    campo_ouro_ = nullptr;
    marcas_.clear();
    slots_.clear();
    // Invites sit above the tabs' content and are drawn whichever tab is open.
    for (const auto& c : estado_.get_array("convites"))
        if (c.is_dict()) linha_convite(c.as_dict());
    convites_->set_visible(convites_->child_count() > 0);
    if (aba_ == "grupo") corpo_grupo();
    if (aba_ == "vip") corpo_vip();
    if (aba_ == "troca") corpo_troca();
}

void SocialWindow::linha_convite(const Dictionary& convite) {
    std::string tipo = convite.get_string("tipo");
    // The sender's name is sent back exactly as received; cleaning and cutting apply to the shown
    // text alone, since a shortened name might not match the player.
    std::string de = convite.get_string("de");
    auto* l = linha(convites_, "Convite");
    auto* texto =
        rotulo(l, fmt::format("{} {}", ui::texto_limpo(de, NOME_MAX), frase_convite(tipo)), 19,
               UIKit::cor("ouro_brilho"));
    texto->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    for (auto [rotulo_botao, acao, variante] :
         {std::tuple{"Aceitar", "aceitar", "esmeralda"}, {"Recusar", "recusar", "sangue"}}) {
        // The request name is the invite's type plus the action: "trade" and "recusar" give
        // "trade.recusar".
        std::string op = tipo + "." + acao;
        botao(l, rotulo_botao, variante)->pressed.connect(*this, [this, op, de] {
            pedir(op, Dictionary{{"de", de}});
        });
    }
}

// Makes a name field with its button; Enter and the button run the same handler, which sends the
// trimmed name under `op`.
engine::LineEdit* SocialWindow::campo_de_nome(engine::Node* pai, const std::string& dica,
                                              const std::string& texto_botao,
                                              const std::string& op) {
    auto* l = linha(pai, "CampoNome");
    auto* campo = l->make_child<engine::LineEdit>("Nome");
    campo->set_placeholder(dica);
    campo->set_max_length(MAX_NOME);
    campo->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    campo->set_focus_mode(engine::FocusMode::Click);
    estilo_campo(*campo);
    // The handler goes through a reference because a rebuild can delete the field; it then does
    // nothing.
    engine::NodeRef ref = campo->ref();
    auto enviar = [this, ref, op] {
        auto* f = ref.get_as<engine::LineEdit>();
        if (!f) return;
        std::string nome = engine::strip_ascii_space(f->text());
        if (nome.empty()) return;
        // The name is copied before the field is emptied. A refused request doesn't bring it back,
        // so it has to be typed again.
        f->set_text("");
        pedir(op, Dictionary{{"nome", nome}});
    };
    campo->text_submitted.connect(*this, [enviar](const std::string&) { enviar(); });
    botao(l, texto_botao, "ouro")->pressed.connect(*this, enviar);
    campo_nome_ = campo;
    return campo;
}

void SocialWindow::corpo_grupo() {
    Dictionary grupo = estado_.get_dict("grupo");
    if (grupo.empty()) {
        paragrafo(corpo_,
                  "Voce nao esta em um grupo.\nEm grupo a experiencia dos monstros vale +20% e "
                  "e dividida entre todos os membros por perto.");
        campo_de_nome(corpo_, "Nome do jogador", "Convidar", "grupo.convidar");
        return;
    }
    Array membros = grupo.get_array("membros");
    ui::ServicoRede* net = net_.get_as<ui::ServicoRede>();
    int64_t pid = net ? net->meu_pid() : 0;
    std::string meu;
    // The player finds their own entry by pid. The default of -1 keeps a member without a pid from
    // matching the 0 used when there is no service.
    for (const auto& m : membros)
        if (m.is_dict() && m.as_dict().get_int("pid", -1) == pid)
            meu = m.as_dict().get_string("nome");
    std::string lider = grupo.get_string("lider");
    // An own name that matched no member leads nothing, whatever the leader field says.
    bool sou_lider = !meu.empty() && meu == lider;

    // The "%%" prints one percent sign, so a group without a "bonus" shows "+20%". fmt's `sprintf`
    // accepts the 64-bit count with a plain "%d".
    rotulo(corpo_,
           fmt::sprintf("Lider: %s   |   +%d%% de experiencia, dividida",
                        ui::texto_limpo(lider, NOME_MAX), contagem(grupo, "bonus", 20)),
           20, UIKit::cor("ouro_brilho"))
        ->set_name("Cabecalho");
    for (const auto& v : membros) {
        if (!v.is_dict()) continue;
        Dictionary m = v.as_dict();
        std::string nome = m.get_string("nome");
        auto* l = linha(corpo_, "Membro");
        l->set_custom_minimum_size({0, 48});
        rotulo(l, fmt::sprintf("%s%s  Lv %d", nome == lider ? "* " : "",
                               ui::texto_limpo(nome, NOME_MAX), contagem(m, "nivel", 1)))
            ->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        auto* vida = rotulo(l, "", 20, UIKit::lightened(UIKit::cor("hp"), 0.35f),
                            HorizontalAlignment::Right);
        vida->set_custom_minimum_size({130, 0});
        // Keyed by the name as received, which `atualizar_vida` looks up again, and not by the
        // shortened one on screen. The label stays empty until the call at the end of this method.
        vidas_[nome] = vida;
        // The leader can expel anyone but themselves; leaving goes through the button at the
        // bottom.
        if (sou_lider && nome != meu) {
            botao(l, "Expulsar", "sangue")->pressed.connect(*this, [this, nome] {
                pedir("grupo.expulsar", Dictionary{{"nome", nome}});
            });
        }
    }
    // Just the leader of a group with room left gets the invite field.
    if (sou_lider && static_cast<int>(membros.size()) < LIMITE_GRUPO)
        campo_de_nome(corpo_, "Convidar jogador", "Convidar", "grupo.convidar");
    engine::Button* sair = botao(corpo_, "Sair do grupo", "sangue", "MD");
    sair->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    sair->set_custom_minimum_size({300, 0});
    sair->pressed.connect(*this, [this] { pedir("grupo.sair", Dictionary{}); });
    atualizar_vida();
}

// Changes label texts in place, without creating widgets. On the other tabs `vidas_` is empty, so
// nothing is found and nothing is written. A member without health fields shows "0 / 1".
void SocialWindow::atualizar_vida() {
    for (const auto& v : estado_.get_dict("grupo").get_array("membros")) {
        if (!v.is_dict()) continue;
        Dictionary m = v.as_dict();
        auto it = vidas_.find(m.get_string("nome"));
        if (it == vidas_.end()) continue;
        it->second->set_text(
            fmt::format("{} / {}", contagem(m, "hp", 0), contagem(m, "hp_max", 1)));
    }
}

void SocialWindow::corpo_vip() {
    paragrafo(corpo_,
              "Amigos so aparecem online se aceitarem voce. Eles precisam te aceitar para "
              "entrar na lista.");
    // Placed before the check for an empty list, so that the first friend can be added too.
    campo_de_nome(corpo_, "Nome do amigo (online)", "Adicionar", "vip.adicionar");
    Array vip = estado_.get_array("vip");
    if (vip.empty()) {
        rotulo(corpo_, "Lista VIP vazia.", 20, UIKit::cor("ferro"));
        return;
    }
    for (const auto& v : vip) {
        if (!v.is_dict()) continue;
        Dictionary amigo = v.as_dict();
        std::string nome = amigo.get_string("nome");
        bool online = amigo.get_bool("online");
        auto* l = linha(corpo_, "Amigo");
        l->set_custom_minimum_size({0, 48});
        // The dot is drawn: the interface font has no round bullet.
        auto* ponto = l->make_child<engine::Panel>("Ponto");
        ponto->set_custom_minimum_size({14, 14});
        ponto->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
        ponto->set_style_box(UIKit::box(
            online ? UIKit::cor("ouro_brilho") : UIKit::cor("metal_velho"), 7, UIKit::CONTORNO, 1));
        rotulo(
            l,
            fmt::format("{}   {}", ui::texto_limpo(nome, NOME_MAX), online ? "online" : "offline"),
            20, online ? UIKit::TEXTO : UIKit::cor("ferro"))
            ->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
        // Group and trade invites are offered for friends who are online, while removal is open
        // for the rest as well. The handlers copy the name, since `nome` ends with this pass of
        // the loop.
        if (online) {
            botao(l, "Grupo", "pedra")->pressed.connect(*this, [this, nome] {
                pedir("grupo.convidar", Dictionary{{"nome", nome}});
            });
            botao(l, "Trocar", "pedra")->pressed.connect(*this, [this, nome] {
                pedir("trade.convidar", Dictionary{{"nome", nome}});
            });
        }
        botao(l, "Remover", "sangue")->pressed.connect(*this, [this, nome] {
            pedir("vip.remover", Dictionary{{"nome", nome}});
        });
    }
}

// Returns a copy, so the caller can go through it whatever happens to the entity's inventory. Once
// the entity is gone the bag counts as empty.
std::vector<std::string> SocialWindow::bolsa() const {
    auto e = entity_.lock();
    return e ? e->inventory : std::vector<std::string>{};
}

// Draws the other side's offer as text and the player's own as a gold field and a grid of bag
// slots, with the slots already on offer marked again.
void SocialWindow::corpo_troca() {
    Dictionary troca = estado_.get_dict("trade");
    if (troca.empty()) {
        paragrafo(corpo_,
                  "Nenhuma troca aberta.\nNa cidade, chegue perto de um jogador, clique nele e "
                  "escolha Trocar (ou use a lista VIP). Cada um oferece ouro e itens, os dois "
                  "travam e a troca acontece de uma vez.");
        return;
    }
    std::string com = nome_de(troca, "com");
    Dictionary dele = troca.get_dict("dele");
    Dictionary meus = troca.get_dict("meus");

    rotulo(corpo_, fmt::sprintf("Troca com %s", com), 24, UIKit::cor("ouro_brilho"));
    std::string itens_dele;
    Array ids_dele = dele.get_array("itens");
    for (size_t i = 0; i < ids_dele.size(); ++i) {
        // The server holds an offer to a few items; a longer list is cut here.
        if (i == static_cast<size_t>(MAX_OFERTA)) {
            itens_dele += ", ...";
            break;
        }
        // The first item is joined with " + " and the rest with commas, so 100 gold and two items
        // read "100 ouro + Espada, Elmo"; without items the text ends at "ouro".
        itens_dele += (i == 0 ? " + " : ", ") + nome_item(ids_dele[i].as_string());
    }
    paragrafo(corpo_, fmt::sprintf("Oferta de %s: %d ouro%s", com,
                                   std::clamp<int64_t>(contagem(dele, "gold", 0), 0, CONTA_MAX),
                                   itens_dele))
        ->set_name("OfertaDele");
    if (troca.get_bool("travou_dele"))
        rotulo(corpo_, fmt::sprintf("%s travou a oferta.", com), 20,
               UIKit::lightened(UIKit::cor("xp"), 0.3f));

    rotulo(corpo_, "Sua oferta (maximo 8 itens):", 20);
    auto* ouro = linha(corpo_, "Ouro");
    rotulo(ouro, "Ouro:", 20);
    campo_ouro_ = ouro->make_child<engine::LineEdit>("CampoOuro");
    campo_ouro_->set_focus_mode(engine::FocusMode::Click);
    estilo_campo(*campo_ouro_);
    // Must follow `estilo_campo`, which sets the minimum width to 0.
    campo_ouro_->set_custom_minimum_size({160, 44});
    campo_ouro_->set_text(
        std::to_string(std::clamp<int64_t>(contagem(meus, "gold", 0), 0, CONTA_MAX)));

    std::vector<std::string> bag = bolsa();
    std::vector<std::string> resto;
    // The state lists the offered items by id, not by bag slot, so the marks have to be worked out
    // again from this list of items still to be placed.
    for (const auto& v : meus.get_array("itens")) resto.push_back(v.as_string());
    auto* grade = corpo_->make_child<engine::GridContainer>("Bolsa");
    grade->set_columns(3);
    grade->set_h_separation(8);
    grade->set_v_separation(6);
    for (size_t i = 0; i < bag.size(); ++i) {
        // Each match uses up one entry of `resto`, so an item offered twice marks two slots and
        // not every slot that holds it. With the bag a, b, a, a and the offer a, a, slots 0 and 2
        // are marked and slot 3 is not. The slots can differ from those the player clicked, but
        // they hold the same items.
        auto achado = std::find(resto.begin(), resto.end(), bag[i]);
        if (achado != resto.end() && static_cast<int>(marcas_.size()) < MAX_OFERTA) {
            resto.erase(achado);
            marcas_.push_back({static_cast<int>(i), bag[i]});
        }
        auto b = UIKit::make_button("pedra", "SM", nome_item(bag[i]));
        b->set_name(fmt::format("Slot{}", i));
        b->set_custom_minimum_size({204, 0});
        b->set_clip_contents(true);
        int indice = static_cast<int>(i);
        b->pressed.connect(*this, [this, indice] { alternar(indice); });
        // One button is added for each bag entry, in order, so `slots_[i]` stands for bag slot i.
        // `alternar` and the marks rely on that, so skipping an entry here would shift them.
        slots_.push_back(grade->add(std::move(b)));
    }
    // Done after the loop, once the buttons exist; each mark's index was taken from that same
    // loop, so it is within `slots_`.
    for (const auto& m : marcas_) UIKit::style_button(*slots_[m.indice], "ouro", "SM");

    auto* acoes = linha(corpo_, "Acoes");
    botao(acoes, "Atualizar oferta", "ouro", "MD")->pressed.connect(*this, [this] { oferecer(); });
    bool travou = troca.get_bool("travou_meu");
    engine::Button* travar = botao(acoes, travou ? "Travada" : "Travar", "esmeralda", "MD");
    // Pressing the button doesn't disable it by itself; that follows from "travou_meu" when the
    // new state redraws the tab.
    travar->set_disabled(travou);
    travar->pressed.connect(*this, [this] { pedir("trade.travar", Dictionary{}); });
    botao(acoes, "Cancelar", "sangue", "MD")->pressed.connect(*this, [this] {
        pedir("trade.cancelar", Dictionary{});
    });
}

// Marks a slot, or unmarks it when already marked. This is local until `oferecer` sends it, and a
// rebuild before then goes back to the offer in the state.
void SocialWindow::alternar(int indice) {
    if (indice < 0 || indice >= static_cast<int>(slots_.size())) return;
    auto it = std::find_if(marcas_.begin(), marcas_.end(),
                           [indice](const Marca& m) { return m.indice == indice; });
    if (it != marcas_.end()) {
        marcas_.erase(it);
        UIKit::style_button(*slots_[indice], "pedra", "SM");
        return;
    }
    // At the limit a further click does nothing; another slot must be unmarked first. Unmarking is
    // handled above, so it still works with a full offer.
    if (static_cast<int>(marcas_.size()) >= MAX_OFERTA) return;
    std::vector<std::string> bag = bolsa();
    // The bag isn't part of the signature, so it can have shrunk since the buttons were drawn,
    // leaving a button without a slot behind it.
    if (indice >= static_cast<int>(bag.size())) return;
    // The item is stored beside the index so that `oferecer` can tell whether the slot still holds
    // it.
    marcas_.push_back({indice, bag[indice]});
    UIKit::style_button(*slots_[indice], "ouro", "SM");
}

void SocialWindow::oferecer() {
    // Indices name bag slots as they are now: a slot whose item changed since
    // it was marked is left out rather than offering something not chosen.
    std::vector<std::string> bag = bolsa();
    std::vector<int> indices;
    for (const auto& m : marcas_)
        if (m.indice < static_cast<int>(bag.size()) && bag[m.indice] == m.item)
            indices.push_back(m.indice);
    // Puts the slots in bag order, so the request doesn't depend on the order of the clicks: marks
    // on 5, 0 and 2 are sent as 0, 2, 5.
    std::sort(indices.begin(), indices.end());
    Array itens;
    for (int i : indices) itens.push_back(i);
    // The field exists just while an open trade is drawn; without it the offer carries 0 gold.
    int64_t gold = campo_ouro_ ? ouro_do_campo(campo_ouro_->text()) : 0;
    pedir("trade.oferecer", Dictionary{{"gold", gold}, {"itens", itens}});
}

// The single way out for requests. When the service is gone the request is dropped: nothing is
// sent and the message line stays as it was.
void SocialWindow::pedir(const std::string& op, Dictionary args) {
    engine::Node* dono = net_.get();
    auto* net = dynamic_cast<ui::ServicoRede*>(dono);
    if (!net) return;
    // The wait belongs to the connection service, which outlives the window;
    // the window is looked up again when the answer comes.
    dono->start(esperar(net->req(op, std::move(args)), ref()));
}

// Both parameters are taken by value so that they live in the coroutine's own frame; `pedir` has
// returned long before the answer comes, and references to its temporaries would be dead by then.
engine::Task<void> SocialWindow::esperar(engine::Task<ui::ResultadoReq> pedido,
                                         engine::NodeRef janela) {
    ui::ResultadoReq r = co_await std::move(pedido);
    auto* w = janela.get_as<SocialWindow>();
    // A window that still exists may already be out of the tree or waiting for deletion, and then
    // the answer is dropped.
    if (!w || !w->is_inside_tree() || w->is_queued_for_deletion()) co_return;
    w->resposta(r);
}

// A success clears the line, removing the error of an earlier request. With several requests out,
// the answer that arrives last decides the text.
void SocialWindow::resposta(const ui::ResultadoReq& r) {
    mensagem_->set_text(r.ok ? "" : texto_erro(r.erro));
}

}  // namespace hud
