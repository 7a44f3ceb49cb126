/*
 * Bakes skins into textures and hands them out by key, all from one static state. A drawing
 * control calls rid, which returns a ready texture or records the request and returns nothing, so
 * the caller draws the skin itself. On frame_started, passo bakes the requests that have waited
 * long enough, then runs the owners' callbacks so that they redraw and ask again. ligar must come
 * first, since without a live tree and renderer rid refuses each request. Entries leave the map
 * only through esvaziar or when their sole live owner moves to another size.
 */
#include "ui/assado_cache.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/render/canvas.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/scene_tree.hpp"

namespace ui {

namespace {

// One owner waiting for an entry: dono tells whether it still lives, while quem is only compared
// as an address and never dereferenced.
struct Aviso {
    std::weak_ptr<void> dono;
    const engine::Trackable* quem = nullptr;
    std::function<void()> fn;
};

// An entry waits while pronto and recusado are both false, and ends as one or the other; a refused
// one stays in the map, so the same key is not tried again.
struct Entrada {
    std::shared_ptr<engine::Texture> textura;
    bool pronto = false;
    // Never baked (over the byte budget or refused by the renderer): always drawn directly.
    bool recusado = false;
    uint64_t pedido_em = 0;
    std::vector<Aviso> avisos;
    // A caller was turned away from a full list: it is not told when ready.
    bool avisos_cheios = false;
    engine::Vector2 tam;
    float esc = 1.0f;
    AssadoCache::Desenhar desenhar;
};

// The last request of one owner, to see a size that changes between frames.
struct UltimoPedido {
    std::weak_ptr<void> vivo;
    std::string chave;
    std::string completa;
    uint64_t quadro = 0;
};

struct Estado {
    AssadoCache::Ambiente amb;
    // The tree's root: a tree gone without `desligar` leaves the cache unbound.
    std::weak_ptr<void> arvore_viva;
    uint64_t renderer_id = 0;
    uint64_t geracao = 0;
    std::unordered_map<std::string, Entrada> entradas;
    std::vector<std::string> espera;
    std::map<const engine::Trackable*, UltimoPedido> donos;
    engine::ScopedConnection conexao;
    size_t bytes = 0;
    size_t prontos = 0;
};

Estado& estado() {
    static Estado e;
    return e;
}

// The raw tree pointer is handed out only while the root's life token holds, so a destroyed tree
// reads as null.
engine::SceneTree* arvore() {
    Estado& e = estado();
    return e.arvore_viva.expired() ? nullptr : e.amb.tree;
}

engine::Renderer* renderer_vivo() {
    Estado& e = estado();
    if (!arvore() || !e.amb.renderer || !engine::Renderer::is_alive(e.renderer_id)) return nullptr;
    return e.amb.renderer;
}

uint64_t quadro_atual() {
    engine::SceneTree* t = arvore();
    return t ? t->frame_count() : 0;
}

void esvaziar() {
    Estado& e = estado();
    e.entradas.clear();
    e.espera.clear();
    e.donos.clear();
    e.bytes = 0;
    e.prontos = 0;
}

void redesenhar_tudo(engine::Node* n) {
    if (!n) return;
    if (auto* item = dynamic_cast<engine::CanvasItem*>(n)) item->queue_redraw();
    for (engine::Node* c : n->children()) redesenhar_tudo(c);
}

// The former size of an owner that now asks for another one is not baked,
// unless others wait on it too.
void cancelar_se_so_dele(const std::string& completa, const engine::Trackable* quem) {
    Estado& e = estado();
    auto it = e.entradas.find(completa);
    if (it == e.entradas.end() || it->second.pronto || it->second.recusado) return;
    for (const Aviso& a : it->second.avisos)
        if (a.quem != quem && !a.dono.expired()) return;
    // The key stays in espera; passo drops it there if it still has no entry.
    e.entradas.erase(it);
}

// Draws one entry into a render target and keeps the result as its texture. False, which makes
// passo refuse the entry, comes from the byte budget, a target that does not begin or pixels of
// the wrong size.
bool assar(Entrada& en, engine::Renderer& r) {
    engine::Vector2i px = AssadoCache::tamanho_alvo(en.tam, en.esc);
    // Four bytes a pixel: a 126 by 51 target costs 25704 bytes, added to the total only on
    // success.
    size_t custo = static_cast<size_t>(px.x) * static_cast<size_t>(px.y) * 4;
    Estado& e = estado();
    if (e.bytes + custo > e.amb.bytes_max) return false;
    auto vp = std::make_unique<engine::RenderTarget>(px.x, px.y);
    if (!vp->begin(r)) return false;
    engine::DrawList list;
    if (en.desenhar) en.desenhar(list, en.tam);
    r.set_clip(std::nullopt);
    const engine::Transform2D escala{{en.esc, 0}, {0, en.esc}, {}};
    engine::Canvas::replay(list, escala, engine::Color(1, 1, 1, 1), engine::TextureFilter::LINEAR,
                           r);
    r.set_clip(std::nullopt);
    if (r.is_software()) {
        // With its pixels on the CPU the software renderer copies the skin with
        // its own blitter, several times faster than SDL copies a target.
        engine::Image pixels = r.read_pixels();
        vp->end();
        if (pixels.width() != px.x || pixels.height() != px.y) return false;
        // Over an opaque fill everything stays opaque, but SDL's blends round
        // that alpha down to 253 or 254: every copy of the skin would then
        // blend where it can simply copy.
        for (engine::Rect2 fill : engine::Canvas::opaque_fills(list, escala))
            pixels.make_opaque(engine::Renderer::filled_area(fill));
        pixels.make_opaque_triangles(engine::Canvas::opaque_triangles(list, escala));
        en.textura = engine::Texture::from_image(std::move(pixels));
    } else {
        vp->end();
        en.textura = vp->texture();
    }
    e.bytes += custo;
    return true;
}

}  // namespace

void AssadoCache::Assado::desenhar(engine::DrawList& list, engine::Rect2 rect) const {
    if (textura) list.draw_texture_rect(textura, engine::Rect2{rect.position, tamanho});
}

bool AssadoCache::desenhar_assado(engine::DrawList& list, engine::Rect2 rect,
                                  std::string_view chave, Desenhar desenhar,
                                  const engine::Trackable& dono, std::function<void()> avisar) {
    Assado a = rid(chave, rect.size, std::move(desenhar), dono, std::move(avisar));
    if (a) a.desenhar(list, rect);
    return static_cast<bool>(a);
}

bool AssadoCache::desenhar_assado_margem(engine::DrawList& list, engine::Rect2 rect, float margem,
                                         std::string_view chave, Desenhar desenhar,
                                         const engine::Trackable& dono,
                                         std::function<void()> avisar) {
    const engine::Vector2 m{margem, margem};
    // The skin is shifted by the margin and told its own size: for 100 by 40 with a margin of 1
    // the picture is 102 by 42 and the skin starts at (1, 1).
    auto deslocado = [m, desenhar = std::move(desenhar)](engine::DrawList& l, engine::Vector2 tam) {
        l.set_transform(engine::Transform2D{{1, 0}, {0, 1}, m});
        desenhar(l, tam - 2 * m);
        l.set_transform(engine::Transform2D{});
    };
    // The margin joins the key, so that the same look with and without it does not share a
    // picture.
    return desenhar_assado(list, engine::Rect2{rect.position - m, rect.size + 2 * m},
                           fmt::format("{}|m{:.1f}", chave, margem), std::move(deslocado), dono,
                           std::move(avisar));
}

void AssadoCache::ligar(Ambiente amb) {
    Estado& e = estado();
    e.conexao.disconnect();
    esvaziar();
    e.amb = std::move(amb);
    e.renderer_id = e.amb.renderer ? e.amb.renderer->id() : 0;
    e.geracao = e.amb.renderer ? e.amb.renderer->generation() : 0;
    if (e.amb.tree) {
        e.arvore_viva = e.amb.tree->root()->life_token();
        e.conexao = e.amb.tree->frame_started.connect([] { passo(); });
    }
}

void AssadoCache::desligar() {
    Estado& e = estado();
    e.conexao.disconnect();
    esvaziar();
    e.amb = {};
    e.arvore_viva.reset();
    e.renderer_id = 0;
}

float AssadoCache::arredondar_escala(float bruta) {
    // NaN and infinity give 1. Otherwise 1.37 becomes floor(5.98) / 4 = 1.25 and 1.4 becomes
    // floor(6.1) / 4 = 1.5.
    if (!std::isfinite(bruta)) return 1.0f;
    float s = std::clamp(bruta, 1.0f, 3.0f);
    return std::floor(s * 4.0f + 0.5f) / 4.0f;
}

float AssadoCache::escala_tela() {
    Estado& e = estado();
    if (!arvore() || !e.amb.escala) return 1.0f;
    return arredondar_escala(e.amb.escala());
}

// Sizes are kept to a tenth, so widths of 100.01 and 100.04 share one picture; the key "bg" at
// 1280 by 720 and scale 1.5 gives bg|1280.0x720.0|1.50.
std::string AssadoCache::chave_completa(std::string_view chave, engine::Vector2 tam, float escala) {
    return fmt::format("{}|{:.1f}x{:.1f}|{:.2f}", chave, tam.x, tam.y, escala);
}

// The fraction is cut and one pixel added: 100 by 40 at 1.25 gives 126 by 51.
engine::Vector2i AssadoCache::tamanho_alvo(engine::Vector2 tam, float escala) {
    return {static_cast<int>(tam.x * escala) + 1, static_cast<int>(tam.y * escala) + 1};
}

AssadoCache::Assado AssadoCache::rid(std::string_view chave, engine::Vector2 tam, Desenhar desenhar,
                                     const engine::Trackable& dono, std::function<void()> avisar) {
    // The comparisons are negated so that a NaN size is refused too, along with anything under 8
    // units.
    if (!renderer_vivo() || !(tam.x >= 8.0f) || !(tam.y >= 8.0f)) return {};
    Estado& e = estado();
    float s = escala_tela();
    std::string completa = chave_completa(chave, tam, s);
    uint64_t agora = quadro_atual();

    auto it = e.entradas.find(completa);
    if (it != e.entradas.end() && it->second.pronto) {
        const auto& t = it->second.textura;
        // Back to the caller's units: 126 pixels at 1.25 make 100.8.
        return {t, t->size() / s};
    }

    auto tok = dono.life_token().lock();
    UltimoPedido& ultimo = e.donos[&dono];
    // A new object may live at a dead owner's address; the differing token wipes the old record.
    if (ultimo.vivo.lock() != tok) ultimo = {};
    // Only a size change between frames cancels: an owner that draws several sizes in one frame,
    // such as a style shared by controls, keeps them all. Erasing that other entry leaves the
    // iterator found above valid.
    if (ultimo.quadro != agora && ultimo.chave == chave && ultimo.completa != completa)
        cancelar_se_so_dele(ultimo.completa, &dono);
    ultimo = {tok, std::string(chave), completa, agora};
    if (e.donos.size() > 4 * MAX)
        std::erase_if(e.donos, [](const auto& kv) { return kv.second.vivo.expired(); });

    if (it == e.entradas.end()) {
        // A full cache makes no entry and keeps no callback; the caller goes on drawing directly.
        if (e.entradas.size() >= MAX) return {};
        Entrada nova;
        nova.tam = tam;
        nova.esc = s;
        nova.pedido_em = agora;
        nova.desenhar = std::move(desenhar);
        it = e.entradas.emplace(completa, std::move(nova)).first;
        e.espera.push_back(completa);
    }
    Entrada& en = it->second;
    if (en.recusado) return {};
    bool ja = std::any_of(en.avisos.begin(), en.avisos.end(),
                          [&](const Aviso& a) { return a.quem == &dono && !a.dono.expired(); });
    if (!ja) {
        if (en.avisos.size() < AVISOS_MAX) {
            en.avisos.push_back({tok, &dono, std::move(avisar)});
        } else {
            en.avisos_cheios = true;
        }
    }
    return {};
}

void AssadoCache::passo() {
    Estado& e = estado();
    engine::Renderer* r = renderer_vivo();
    if (!r) return;
    if (r->generation() != e.geracao) {
        // The targets' pictures are gone with the device: bake again on request.
        esvaziar();
        e.geracao = r->generation();
        redesenhar_tudo(e.amb.tree->root());
        return;
    }
    if (e.espera.empty()) return;
    uint64_t agora = quadro_atual();
    std::vector<std::string> lista;
    // Taken out whole, so that keys still too young can go back into espera during the loop.
    lista.swap(e.espera);
    std::vector<Aviso> avisos;
    bool todos = false;
    for (std::string& chave : lista) {
        // A cancelled request can leave its key without an entry, or listed twice if it was asked
        // for again; a key with no entry or one already settled is dropped.
        auto it = e.entradas.find(chave);
        if (it == e.entradas.end() || it->second.pronto || it->second.recusado) continue;
        Entrada& en = it->second;
        // Wait one whole frame, so that a size that keeps changing is seen.
        if (en.pedido_em + 2 > agora) {
            // A request from frame 10 is put back at 11 and baked at 12.
            e.espera.push_back(std::move(chave));
            continue;
        }
        if (assar(en, *r)) {
            en.pronto = true;
            ++e.prontos;
        } else {
            en.recusado = true;
        }
        en.desenhar = {};
        todos = todos || (en.pronto && en.avisos_cheios);
        for (Aviso& a : en.avisos) avisos.push_back(std::move(a));
        en.avisos.clear();
    }
    // Callbacks run after the loop because they may ask the cache again; each owner is checked
    // just before its call, as an earlier callback may have ended it.
    for (Aviso& a : avisos)
        if (!a.dono.expired() && a.fn) a.fn();
    // Those turned away would draw directly until something redraws them.
    if (todos) redesenhar_tudo(e.amb.tree->root());
}

size_t AssadoCache::tamanho_cache() {
    return estado().entradas.size();
}

// Baked entries only; tamanho_cache also counts waiting and refused ones.
size_t AssadoCache::prontos() {
    return estado().prontos;
}

size_t AssadoCache::bytes() {
    return estado().bytes;
}

}  // namespace ui
