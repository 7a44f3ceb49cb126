// The match screen's places: NPCs and their shops, the hub city's way out,
// the zone's exits, portals and stairs, and the floors seen.

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "fx/fx_layer.hpp"
#include "game/hud/hud.hpp"
#include "game/hud/hud_big_map.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/hud/shop_window.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/view/game_scene.hpp"
#include "game/view/npc_view.hpp"
#include "game/view/portal_ctx.hpp"
#include "game/view/portal_view.hpp"
#include "game/world/cidade.hpp"
#include "game/world/npcs.hpp"
#include "game/world/zonas.hpp"
#include "scenes/jogo/jogo.hpp"
#include "ui/luz.hpp"
#include "ui/servico_conta.hpp"
#include "ui/servico_rede.hpp"
#include "ui/servico_router.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Array;
using engine::Dictionary;
using engine::Rect2;
using engine::Variant;
using engine::Vector2;

namespace {

// A fixed-size label that ignores the pointer, for names drawn in the world.
engine::Label* rotulo_mundo(engine::Node& pai, const std::string& texto, int tamanho, int contorno,
                            Vector2 tam, Vector2 pos, int z) {
    auto l = ui::UIKit::lbl(texto, tamanho, ui::UIKit::cor("ouro_brilho"),
                            engine::HorizontalAlignment::Center, contorno);
    l->set_mouse_filter(engine::MouseFilter::Ignore);
    l->set_custom_minimum_size(tam);
    l->set_size(tam);
    l->set_position(pos);
    l->set_z_index(z);
    // The parent takes ownership; the pointer handed back is borrowed and lasts as long as the
    // label stays in the tree.
    return pai.add(std::move(l));
}

// A ready "rect" wins over "area", which is read as x, y, width, height in tiles: [10, 4, 2, 1]
// starts at (10, 4) and is 2 wide. With neither usable the result has zero size, which
// setup_saidas() takes as "no place" and skips.
Rect2 rect_de(const world::SaidaRecord& s) {
    if (const auto* r = s.get("rect").get_if<Rect2>()) return *r;
    const Array a = s.get_array("area");
    if (a.size() < 4) return {};
    return Rect2{Vector2(a[0].as_float(), a[1].as_float()),
                 Vector2(a[2].as_float(), a[3].as_float())};
}

// Decides who handles the city's way out: with the flag set, setup_saidas() builds the zone's own
// exits; without it, the exit from the Cidade data is labelled and watched instead.
bool hub_ativo(const world::ZonaDef& z) {
    return z.get_bool("ativa", false);
}

}  // namespace

// ------------------------------------------------------------ NPCs

world::NpcRecord Jogo::npc_perto() const {
    // An empty record means nobody is in reach, so callers test empty() or compare the id.
    if (!player || npcs_zona.empty()) return {};
    return world::Npcs::perto(npcs_zona, player->pos);
}

world::NpcRecord Jogo::_npc_at(Vector2 tile) const {
    for (const Variant& v : npcs_zona) {
        const auto* n = v.get_if<Dictionary>();
        if (!n) continue;
        // The box is measured from the tile's centre and reaches further up than down, as y grows
        // downward and the figure stands above its feet. An ordinary NPC at (10, 5) has its centre
        // at (10.5, 5.5) and takes x 9.6 to 11.4 and y 3.9 to 6.4. Where boxes overlap, the first
        // in the list wins.
        const Vector2 c(static_cast<float>(n->get_float("x", 0) + 0.5),
                        static_cast<float>(n->get_float("y", 0) + 0.5));
        const bool barraca = n->get_string("bloqueio", "") == "barraca";
        const float dx = barraca ? 1.5f : 0.9f;
        const float acima = barraca ? 2.4f : 1.6f;
        const float abaixo = barraca ? 1.6f : 0.9f;
        if (std::fabs(tile.x - c.x) <= dx && tile.y >= c.y - acima && tile.y <= c.y + abaixo) {
            return *n;
        }
    }
    return {};
}

void Jogo::_falar(const world::NpcRecord& npc) {
    const std::string id = npc.get_string("id", "");
    if (id.empty()) return;
    // Being near some NPC is not enough: it must be this one that npc_perto() picks, else the
    // player walks over first.
    if (npc_perto().get_string("id", "") == id) {
        open_shop(npc);
        return;
    }
    const Vector2 ponto = world::Npcs::ponto_de_falar(npc);
    orders.order_move(ponto);
    // Remembers whom the walk is for. passo_npcs() opens the shop once this NPC is the near one,
    // and nova_ordem() forgets it when the player orders something else.
    _npc_pending = id;
    // Orders are in tiles but effects in pixels, hence TILE_PX. Radius, colour and time match
    // JogoInput's move mark, so change them together.
    if (gs && gs->fx) gs->fx->ring(ponto * TILE_PX, 26.0f, engine::Color(0.5f, 1.0f, 0.5f), 0.3f);
}

void Jogo::nova_ordem() {
    _npc_pending.clear();
}

void Jogo::setup_npcs() {
    if (!gs || !gs->world || !_layer) return;
    for (const Variant& v : npcs_zona) {
        if (const auto* n = v.get_if<Dictionary>()) {
            gs->world->add(std::make_unique<view::NpcView>())->setup(*n);
        }
    }
    auto b = ui::UIKit::make_button("esmeralda", "MD", "Falar");
    b->set_visible(false);
    _falar_btn = _layer->add(std::move(b));
    // The NPC is looked up at the press rather than captured, because one button serves them all
    // and the near one changes as the player walks.
    _falar_btn->pressed.connect(*this, [this] {
        const world::NpcRecord perto = npc_perto();
        if (!perto.empty()) open_shop(perto);
    });
}

void Jogo::passo_npcs() {
    if (!_falar_btn) return;
    const world::NpcRecord perto = npc_perto();
    if (!_npc_pending.empty() && !shop.alive() && !perto.empty() &&
        perto.get_string("id", "") == _npc_pending) {
        // Cleared before opening, or closing the shop while still beside the NPC would open it
        // again on the next step.
        _npc_pending.clear();
        open_shop(perto);
    }
    // Worked out after the pending visit above, so the button hides in the same step in which a
    // shop opens.
    const bool ver = !shop.alive() && !perto.empty() && !(inventory && inventory->is_visible()) &&
                     !arvore.alive();
    _falar_btn->set_visible(ver);
    if (!ver || !tree()) return;
    _falar_btn->set_text(fmt::sprintf("Falar com %s", perto.get_string("nome", "")));
    // The size must follow the new text and come before the centring, which uses it: on a 1280 px
    // wide view a 200 px button lands at x = 540.
    _falar_btn->set_size(_falar_btn->combined_minimum_size());
    const Vector2 tela = engine::Gui::of(*tree()).viewport_size();
    _falar_btn->set_position(
        Vector2((tela.x - _falar_btn->size().x) * 0.5f, std::round(tela.y * FALAR_Y)));
}

// ------------------------------------------------------------ shop

void Jogo::open_shop(const world::NpcRecord& npc) {
    // One shop at a time, and none over the pause. Past this point the inventory is hidden and the
    // orders are dropped, so the player does not walk on behind the window.
    if (shop.alive() || pausa.alive() || !_layer) return;
    if (inventory && inventory->is_visible()) inventory->set_visible(false);
    orders.clear();
    auto w = std::make_unique<hud::ShopWindow>();
    // Kept because w is empty once moved into the layer, which then owns the window; `shop` holds
    // just a reference to it.
    hud::ShopWindow* s = w.get();
    s->setup(npc, player);
    s->fechar.connect(*this, [this] { close_shop(); });
    s->mudou.connect(*this, [this](const std::string& texto) {
        if (!hud) return;
        if (player) hud->update_player(*player);
        hud->show_message(texto, ui::UIKit::cor("ouro_brilho"));
    });
    s->net = net;
    _layer->add(std::move(w));
    shop = s->ref();
    if (tree()) s->fit_to(engine::Gui::of(*tree()).viewport_size());
}

void Jogo::close_shop() {
    // The window's own `fechar` signal leads here, so deletion is queued rather than done during
    // the emission. Resetting the reference at once makes shop.alive() false for the rest of the
    // frame.
    if (engine::Node* s = shop.get()) s->queue_free();
    shop.reset();
}

// ------------------------------------------------------------ hub city

void Jogo::_setup_cidade() {
    setup_npcs();
    if (!hub_ativo(zona_def) && gs && gs->world) {
        const Dictionary& cidade = world::Cidade::data();
        if (const auto* saida = cidade.get("saida").get_if<Dictionary>();
            saida && saida->has("x") && saida->has("y")) {
            const std::string nome = saida->get_string("nome", "Mapa-Mundi") + " >";
            const Vector2 pos(static_cast<float>((saida->get_float("x") - 2.6) * TILE_PX),
                              static_cast<float>((saida->get_float("y") - 0.7) * TILE_PX));
            rotulo_mundo(*gs->world, nome, 22, 6, Vector2(240, 30), pos, 50);
        }
    }
    if (hud) hud->show_message("Cidade", ui::UIKit::cor("ouro_brilho"), true, 1);
}

void Jogo::passo_cidade() {
    // Standing on the exit would ask for the map on every step; this latch lets the request
    // through once and stops the NPC work too.
    if (_saindo) return;
    // An open shop holds the exit back until it is closed.
    if (!shop.alive() && !hub_ativo(zona_def) && player &&
        world::Cidade::saida().has_point(player->pos)) {
        _saindo = true;
        _goto_map();
        return;
    }
    passo_npcs();
}

// ------------------------------------------------------------ exits

view::PortalCtx Jogo::portal_ctx(const world::SaidaRecord& saida) const {
    // Built afresh from the current level and account flags, as passo_portais() needs to see
    // changes in them. Without a player the level counts as 1.
    view::PortalCtx c;
    c.nivel = player ? player->level : 1;
    if (ui::ServicoConta* conta = chars()) c.flags = conta->flags();
    c.existe = world::Zonas::existe(saida.get_string("destino", ""));
    c.zona_base = world::Zonas::id_base(zona_def.get_string("id", ""));
    return c;
}

void Jogo::setup_saidas() {
    if (zona_def.empty() || !zona_def.get_bool("ativa", false) || !gs || !gs->world) return;
    const bool leve = ui::Luz::get().leve;
    for (const Variant& v : zona_def.get_array("saidas")) {
        const auto* s = v.get_if<Dictionary>();
        // An exit without a label is left out altogether, whatever its mode.
        if (!s || s->get_string("rotulo", "").empty()) continue;
        const Rect2 r = rect_de(*s);
        if (r.size.x == 0.0f) continue;
        const std::string modo = s->get_string("modo", "");
        // The mode picks the form: "pisar" gets a portal view, "andar" a stair handled by
        // passo_degraus(), and anything else a plain text label.
        if (modo == "pisar") {
            auto* p = gs->world->add(std::make_unique<view::PortalView>());
            p->setup(*s, portal_ctx(*s), gs->fx, leve);
            _portais.push_back(p->ref());
        } else if (modo == "andar") {
            const Array a = s->get_array("area");
            // Only the first tile of "area" triggers the overlay, while the hint covers the whole
            // rectangle.
            if (a.size() >= 2) _degraus_tiles.insert({a[0].as_int(), a[1].as_int()});
            _degraus_lista.push_back(*s);
        } else {
            // Centres the 240 px label on the exit: 3.75 tiles is half that width at 32 px a tile,
            // so the two numbers depend on TILE_PX.
            const Vector2 pos((r.position.x + r.size.x / 2 - 3.75f) * TILE_PX,
                              (r.position.y - 0.7f) * TILE_PX);
            rotulo_mundo(*gs->world, s->get_string("rotulo", ""), 22, 6, Vector2(240, 30), pos, 50);
        }
    }
}

void Jogo::passo_portais(double dt) {
    _portais_t -= dt;
    if (_portais_t > 0.0) return;
    // The wait restarts in full instead of carrying over the excess, so a long frame causes one
    // refresh, not several.
    _portais_t = PORTAIS_S;
    for (const engine::NodeRef& r : _portais) {
        auto* p = r.get_as<view::PortalView>();
        if (p) p->atualizar_estado(portal_ctx(p->sd));
    }
}

void Jogo::passo_degraus() {
    if (_degraus_lista.empty()) return;
    ui::ServicoRouter* rt = router();
    // The hint under the mouse.
    if (gs && hud && !hud->is_touch()) {
        const Vector2 m = mouse_tile();
        const world::SaidaRecord* achada = nullptr;
        for (const world::SaidaRecord& s : _degraus_lista) {
            if (rect_de(s).has_point(m)) {
                // Points into _degraus_lista, which does not change during this call.
                achada = &s;
                break;
            }
        }
        if (!achada) {
            if (_dica_degrau) _dica_degrau->set_visible(false);
        } else {
            const Rect2 r = rect_de(*achada);
            const Vector2 pos((r.position.x + 0.5f) * TILE_PX - 60.0f,
                              r.position.y * TILE_PX - 34.0f);
            // Made on the first hover and then reused; off the stairs it is merely hidden.
            if (!_dica_degrau) {
                _dica_degrau = rotulo_mundo(*gs->world, "", 20, 5, Vector2(120, 26), pos, 55);
            }
            _dica_degrau->set_text(achada->get_string("rotulo", ""));
            _dica_degrau->set_position(pos);
            _dica_degrau->set_visible(true);
        }
    }
    // The short dark overlay over a floor change.
    if (_degraus_tiles.empty() || !player || !player->alive || !rt) return;
    // Floor, not a bare cast, which would round -0.5 to tile 0 instead of -1.
    const int64_t tx = static_cast<int64_t>(std::floor(player->pos.x));
    const int64_t ty = static_cast<int64_t>(std::floor(player->pos.y));
    // At least 1, because an _ante_ms of 0 means that no overlay is being timed.
    const int64_t agora = std::max<int64_t>(1, static_cast<int64_t>(engine::Clock::ticks_msec()));
    if (_degraus_tiles.count({tx, ty})) {
        const engine::Vector2i t(static_cast<int32_t>(tx), static_cast<int32_t>(ty));
        // Shows the overlay on stepping onto a stair, not while standing there. If a loading
        // screen is already up the tile is not recorded, so later steps try again.
        if (t != _ante_tile && !rt->carregando_visivel()) {
            _ante_tile = t;
            _ante_ms = agora;
            rt->mostrar_carregando("", Dictionary{}, Dictionary{{"curto", true}});
        }
    } else {
        // Leaving the stair forgets it, so coming back to the same tile shows the overlay again.
        _ante_tile = engine::Vector2i(-1, -1);
    }
    if (_ante_ms > 0 && agora - _ante_ms > DEGRAU_MS) {
        _ante_ms = 0;
        if (rt->carregando_visivel()) rt->esconder_carregando();
    }
}

// ------------------------------------------------------------ floors

void Jogo::registrar_andar() {
    const Array andares = map.get_array("andares");
    if (andares.size() < 2 || zona_def.empty() || !net) return;
    // The floors of one zone share this base id, so they add to a single list. Visiting 0, then 1,
    // then 0 again leaves [0, 1], in the order seen.
    const std::string base = world::Zonas::id_base(zona_def.get_string("id", ""));
    Dictionary& vistos = net->andares();
    Array lista = vistos.get_array(base);
    const int64_t andar = map.get_int("andar", -1);
    if (std::none_of(lista.begin(), lista.end(),
                     [andar](const Variant& v) { return v.is_number() && v.as_int() == andar; })) {
        lista.push_back(andar);
    }
    // The list lives in `net`, not in this screen, and is stored before the HUD check so that a
    // floor counts even without a big map.
    vistos.set(base, lista);
    if (!hud || !hud->bigmap) return;
    std::vector<int64_t> floors;
    for (const Variant& v : lista) floors.push_back(v.as_int());
    const bool tem_principal = map.has("principal");
    const int64_t principal = map.get_int("principal", 0);
    // Captures by value, since the big map may call this after the function has returned. The main
    // floor, or any floor of a map without "principal", uses the bare id; otherwise base "x" and
    // floor 2 give "x@2".
    hud->bigmap->configurar_andares(floors, andar, [base, tem_principal, principal](int64_t z) {
        if (!tem_principal || z == principal) return Dictionary(world::Zonas::montar_mapa(base));
        return Dictionary(world::Zonas::montar_mapa(base + "@" + std::to_string(z)));
    });
}

}  // namespace scenes
