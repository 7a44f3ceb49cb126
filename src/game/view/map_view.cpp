/*
 * Builds a map in resumable steps, then shows it and keeps its view up to date. iniciar reads the
 * record and atlas pages, and passo then moves fase_ through tile layers, elevation, shadows and
 * the optional bake into pictures, stopping when its deadline passes. load_map runs those steps in
 * one go, while construir spreads them over frames. The layers live in the scene tree, some under
 * a parent this view does not own, so podar has to drop dead ones before the stored pointers are
 * used. Sources, renderer and wall ids are shared by all views through function statics.
 */
#include "game/view/map_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shadow_material.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/scene/wait.hpp"
#include "fmt/format.h"
#include "game/view/map_tile_set.hpp"
#include "game/view/tile_layer.hpp"
#include "game/world/mapa_fonte.hpp"
#include "ui/luz.hpp"

namespace view {

namespace {

constexpr size_t CELULAS_CAMADA = 256;  // cells between clock reads while placing
constexpr size_t CELULAS_SOMBRA = 128;  // and while casting shadows

MapView::Fontes& fontes() {
    static MapView::Fontes f;
    return f;
}
engine::Renderer*& renderer_assar() {
    static engine::Renderer* r = nullptr;
    return r;
}
std::vector<int64_t>& paredes() {
    static std::vector<int64_t> ids;
    return ids;
}
bool& paredes_lidas() {
    static bool lidas = false;
    return lidas;
}

engine::Dictionary ler_mapa(const std::string& name) {
    if (fontes().mapa) return fontes().mapa(name);
    return world::MapaFonte::carregar(name);
}
std::shared_ptr<engine::Texture> ler_imagem(const std::string& path) {
    if (fontes().imagem) return fontes().imagem(path);
    return engine::TextureCache::instance().get(path);
}

// A deadline of 0 means no limit, which is how load_map gets through every phase without a pause.
bool passou(uint64_t prazo_us) {
    return prazo_us != 0 && engine::Clock::ticks_usec() >= prazo_us;
}

// A layer's cells from the record: a packed or plain list of tile indices.
// Missing cells (a short list) read as -1.
std::vector<int32_t> celulas_de(const engine::Variant& v, size_t n) {
    std::vector<int32_t> out(n, -1);
    if (const auto* p = v.get_if<engine::PackedInt32Array>()) {
        const size_t k = std::min(n, p->size());
        // Packed values are copied unchecked; passo later turns the ones that name no tile into
        // -1.
        std::copy(p->begin(), p->begin() + std::ptrdiff_t(k), out.begin());
    } else if (v.is_array()) {
        const engine::Array a = v.as_array();
        // Clamping before the cast keeps a huge 64-bit index from wrapping round to a valid one.
        for (size_t i = 0; i < std::min(n, a.size()); ++i)
            out[i] = int32_t(std::clamp<int64_t>(a[i].as_int(-1), -1, INT32_MAX));
    }
    return out;
}

// The rectangle a sheared shadow piece can cover (map pixels).
engine::Rect2 pegada(const MapView::Peca& p) {
    // Starts inside out so the first corner sets both bounds. All four corners are sheared because
    // any of them may become an extreme, and the result grows by 2 pixels on each side.
    engine::Vector2 lo(1e30f, 1e30f), hi(-1e30f, -1e30f);
    const engine::Vector2 a = p.rect.position, e = p.rect.end();
    for (engine::Vector2 c : {a, engine::Vector2(e.x, a.y), e, engine::Vector2(a.x, e.y)}) {
        const engine::Vector2 s = engine::ShadowMaterial::cisalhar(c, p.pe_y);
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return {lo - engine::Vector2(2, 2), hi - lo + engine::Vector2(4, 4)};
}

// The comparisons are strict, so rectangles that only share an edge do not cross.
bool cruza(engine::Rect2 a, engine::Rect2 b) {
    return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y &&
           b.position.y < a.end().y;
}

// Pieces of a picture of w x h cut in squares of at most `lado`.
std::vector<engine::Rect2i> cortar(int w, int h, int lado) {
    // Edge pieces are smaller: a width of 2500 with `lado` 1024 gives 1024, 1024 and 452. `lado`
    // must be above 0 or the loops would not advance; a zero width or height gives no pieces.
    std::vector<engine::Rect2i> out;
    for (int y = 0; y < h; y += lado)
        for (int x = 0; x < w; x += lado)
            out.push_back({{x, y}, {std::min(lado, w - x), std::min(lado, h - y)}});
    return out;
}

}  // namespace

// The ground node: the baked pictures of the static ground in view.
class MapView::Chao : public engine::CanvasItem {
  public:
    explicit Chao(const MapView& map) : engine::CanvasItem("Ground"), map_(map) {}
    engine::Rect2 vista;

  protected:
    void on_draw(engine::DrawList& list) override {
        for (const engine::BakedChunk& c : map_.chao_) {
            const engine::Rect2 r{
                engine::Vector2(float(c.area.position.x), float(c.area.position.y)),
                engine::Vector2(float(c.area.size.x), float(c.area.size.y))};
            if (cruza(r, vista)) list.draw_texture_rect(c.texture, r);
        }
    }

  private:
    const MapView& map_;
};

// "SombrasMapa": the static shadows, as pieces until they are baked.
class MapView::Sombras : public engine::CanvasItem {
  public:
    explicit Sombras(const MapView& map) : engine::CanvasItem("SombrasMapa"), map_(map) {}

  protected:
    void on_draw(engine::DrawList& list) override {
        // Once baked pictures exist the pieces are no longer drawn here; the SombrasAssadas child
        // added by assar shows the pictures instead, so the shadows are not darkened twice.
        if (map_.sombras_.empty()) map_.desenhar_sombras(list);
    }

  private:
    const MapView& map_;
};

namespace {

// "SombrasAssadas": the baked half-size pictures shown at full size, smooth;
// only the part in view is drawn (a scaled picture costs by its size).
class SombrasAssadas : public engine::CanvasItem {
  public:
    // Smooth where scaling is cheap; the software renderer scales smoothly
    // only through its slow general path, and the baked edges are soft already.
    SombrasAssadas(std::vector<engine::BakedChunk> chunks, bool suave)
        : engine::CanvasItem("SombrasAssadas"), chunks_(std::move(chunks)) {
        set_texture_filter(suave ? engine::TextureFilter::LINEAR : engine::TextureFilter::NEAREST);
    }
    engine::Rect2 vista;

  protected:
    void on_draw(engine::DrawList& list) override {
        // Chunk areas are in shadow-picture pixels and k takes them back to map pixels. At a scale
        // of 0.5, k is 2, so a view starting at map x 100 starts at picture x 50, or 49 with the
        // extra pixel.
        const float k = 1.0f / MapView::ESC_SOMBRA;
        for (const engine::BakedChunk& c : chunks_) {
            const engine::Vector2 pos(float(c.area.position.x), float(c.area.position.y));
            const engine::Vector2 size(float(c.area.size.x), float(c.area.size.y));
            // The view in the chunk's pixels, grown by one for the smoothing.
            const engine::Vector2 lo(std::max(0.0f, std::floor(vista.position.x / k - pos.x) - 1),
                                     std::max(0.0f, std::floor(vista.position.y / k - pos.y) - 1));
            const engine::Vector2 hi(std::min(size.x, std::ceil(vista.end().x / k - pos.x) + 1),
                                     std::min(size.y, std::ceil(vista.end().y / k - pos.y) + 1));
            // The chunk lies wholly outside the view.
            if (hi.x <= lo.x || hi.y <= lo.y) continue;
            // Source and target are cut by the same `lo` and `hi`, so the visible part lands
            // exactly where it would if the whole chunk were drawn.
            list.draw_texture_rect_region(c.texture, engine::Rect2{(pos + lo) * k, (hi - lo) * k},
                                          engine::Rect2{lo, hi - lo});
        }
    }

  private:
    std::vector<engine::BakedChunk> chunks_;
};

}  // namespace

// Replaces the readers for every MapView. A reader left empty falls back to MapaFonte or
// TextureCache, so either one can be replaced alone.
void MapView::usar_fontes(Fontes f) {
    fontes() = std::move(f);
}
// The pointer is kept without ownership, so the renderer must outlive any bake that uses it. Null
// turns baking off, and maps then draw their shadows as pieces.
void MapView::usar_renderer(engine::Renderer* r) {
    renderer_assar() = r;
}

const std::vector<int64_t>& MapView::paredes_ids() {
    if (paredes_lidas()) return paredes();
    // The flag is set before reading, so a missing or malformed list is remembered as empty and
    // not read again on every call until recarregar_paredes.
    paredes_lidas() = true;
    paredes().clear();
    const auto text = engine::GameData::instance().read(PAREDES_IDS);
    if (!text) return paredes();
    const engine::JsonResult r = engine::json_parse(*text);
    if (!r.ok || !r.value.is_array()) {
        engine::log_warning("MapView", "{} nao e uma lista", PAREDES_IDS);
        return paredes();
    }
    for (const engine::Variant& v : r.value.as_array())
        if (v.is_number()) paredes().push_back(v.as_int());
    // fazer_sombras looks ids up with a binary search, which needs this order.
    std::sort(paredes().begin(), paredes().end());
    return paredes();
}

// Only the flag is cleared; the list is read again at the next paredes_ids call. Shadows already
// built keep the old ids until their map is reloaded.
void MapView::recarregar_paredes() {
    paredes_lidas() = false;
}

MapView::MapView() : engine::CanvasItem("MapView") {
    set_z_index(-10);
    set_process(true);
}

// High layers may hang under the y-sort parent, outside this node's own children, so they have to
// be taken out by hand or they would outlive the map.
MapView::~MapView() {
    limpar();
}

// Drops the layers whose node has been destroyed and tells whether there were any. camadas_ holds
// bare pointers and refs_ the matching references, so both are erased at the same index. Going
// backwards keeps the indexes still to be visited valid.
bool MapView::podar() {
    bool podou = false;
    for (size_t i = camadas_.size(); i-- > 0;)
        if (!refs_[i].get()) {
            camadas_.erase(camadas_.begin() + std::ptrdiff_t(i));
            refs_.erase(refs_.begin() + std::ptrdiff_t(i));
            podou = true;
        }
    return podou;
}

void MapView::limpar() {
    // Must come first: the loop below calls into each layer, and one freed along with its parent
    // would be a dangling pointer.
    podar();
    for (TileLayer* l : camadas_)
        if (l->parent()) l->parent()->remove_child(l);
    camadas_.clear();
    refs_.clear();
    // The baked shadow pictures are a child of this node and leave the tree with it, so their
    // reference is dropped too. The ground node is kept and reused by the next map.
    if (sombras_node_) remove_child(sombras_node_);
    sombras_node_ = nullptr;
    assadas_ = {};
    if (chao_node_) chao_node_->queue_redraw();
    tiles_.reset();
    rec_ = {};
    nomes_.clear();
    dados_.clear();
    elev_.clear();
    pecas_.clear();
    faixas_.clear();
    parede_vista_.clear();
    cob_.clear();
    sombras_.clear();
    chao_.clear();
    pedacos_sombra_.clear();
    pedacos_chao_.clear();
    vivos_feitos_ = false;
    assado_.clear();
    fase_.clear();
    // passo resumes from these counters, so a new build has to find them at 0.
    camada_i_ = celula_i_ = pedaco_i_ = 0;
    pronto = false;
}

// Prepares a build without placing any cell. The old map is cleared before anything is read, so on
// failure the view is left empty, with map_name already set to the new name.
bool MapView::iniciar(const std::string& name, engine::Node* ysort_parent) {
    limpar();
    sintetico_ = false;
    map_name = name;
    // Kept as a reference because the build can last many frames: if the parent dies meanwhile,
    // get() gives null and not a stale pointer.
    ysort_ = ysort_parent ? ysort_parent->ref() : engine::NodeRef();
    engine::Dictionary rec = ler_mapa(name);
    if (rec.empty()) {
        engine::log_error("MapView", "mapa ausente: {}", name);
        return false;
    }
    std::vector<std::shared_ptr<engine::Texture>> pages;
    // "otbm" maps share numbered atlas pages, at least one, and a single missing page fails the
    // load. Other maps have one atlas in their own folder.
    if (rec.get_string("fonte", "json") == "otbm") {
        const int64_t n = std::max<int64_t>(1, rec.get_dict("tileset").get_int("paginas", 1));
        for (int64_t p = 0; p < n; ++p) {
            auto tex = ler_imagem(fmt::format("{}atlas_{}.png", world::MapaFonte::DIR_TILESET, p));
            if (!tex) {
                engine::log_error("MapView", "atlas do tileset ausente: pagina {}", p);
                return false;
            }
            pages.push_back(std::move(tex));
        }
    } else {
        // The name came from outside: only a valid slug builds a path.
        std::shared_ptr<engine::Texture> tex;
        if (world::MapaFonte::slug_valido(name))
            tex = ler_imagem("maps/" + name.substr(0, name.find('@')) + "/atlas.png");
        if (!tex) {
            engine::log_error("MapView", "atlas.png ausente: {}", name);
            return false;
        }
        pages.push_back(std::move(tex));
    }
    rec_ = std::move(rec);
    cols = int(std::max<int64_t>(0, rec_.get_int("cols", 0)));
    rows = int(std::max<int64_t>(0, rec_.get_int("rows", 0)));
    tiles_ = std::make_shared<MapTileSet>(rec_.get_array("tiles"), std::move(pages));
    // -1 marks a coverage not measured yet; cobertura fills the slots on demand, one per record.
    cob_.assign(size_t(tiles_->size()), -1.0);
    const engine::Variant& solid = rec_.get("solid");
    solid_texto_ = solid.is_string();
    solid_ = solid_texto_ ? solid.as_string() : std::string();

    if (!chao_node_) chao_node_ = make_child<Chao>(*this);
    // passo finds a layer's cells from its place in this list, so the order matters. With two low
    // layers and one high layer it is Chao, Baixo_0, Baixo_1, Alto_0, and index 3 maps to high
    // layer 3 - 1 - 2 = 0.
    nomes_ = {"Chao"};
    for (size_t i = 0; i < rec_.get_array("baixo").size(); ++i)
        nomes_.push_back(fmt::format("Baixo_{}", i));
    for (size_t i = 0; i < rec_.get_array("alto").size(); ++i)
        nomes_.push_back(fmt::format("Alto_{}", i));
    dados_.assign(nomes_.size(), {});
    fase_ = "camadas";
    return true;
}

// Blocks until the map is ready. False means that the record or an atlas could not be read.
bool MapView::load_map(const std::string& name, engine::Node* ysort_parent) {
    if (!iniciar(name, ysort_parent)) return false;
    while (!passo(0)) {
    }
    return true;
}

// Builds in slices of about `orcamento_us` each, one per frame. `name` is taken by value so that
// it belongs to the coroutine, and the parent pointer is used only before the first wait.
engine::Task<bool> MapView::construir(std::string name, engine::Node* ysort_parent,
                                      int64_t orcamento_us) {
    const engine::NodeRef self = ref();
    if (!iniciar(name, ysort_parent)) co_return false;
    // The minimum keeps a zero or negative budget from giving deadlines that have already passed.
    const uint64_t fatia = uint64_t(std::max(orcamento_us, ORCAMENTO_MIN_US));
    while (!passo(engine::Clock::ticks_usec() + fatia)) {
        co_await engine::next_frame();
        // The view may have been destroyed during the wait, so this test must come before any
        // member is touched again.
        if (!self.get()) co_return false;
    }
    co_return true;
}

// Loads the same map again under the same y-sort parent. If that parent is gone, the high layers
// go under the ground node.
bool MapView::recarregar() {
    const std::string name = map_name;
    return load_map(name, ysort_.get());
}

TileLayer* MapView::camada(const std::string& name) const {
    for (TileLayer* l : camadas_)
        if (l->name() == name) return l;
    return nullptr;
}

// Moves the checked cells of layer camada_i_ into a new TileLayer. Layers are added in nomes_
// order, so camadas_ has the same indexes as nomes_ as long as none is lost. The tree owns the
// layer; the view keeps a pointer and a reference to it.
void MapView::fazer_camada() {
    const size_t i = camada_i_;
    const bool alto = nomes_[i].rfind("Alto_", 0) == 0;
    auto layer =
        std::make_unique<TileLayer>(nomes_[i], std::move(dados_[i]), cols, rows, tiles_, alto);
    dados_[i].clear();
    engine::Node* parent =
        alto && ysort_.get() ? ysort_.get() : static_cast<engine::Node*>(chao_node_);
    camadas_.push_back(parent->add(std::move(layer)));
    refs_.push_back(camadas_.back()->ref());
}

// Runs the build until it ends (true) or the deadline passes (false). Progress is kept in fase_
// and the three counters, so the next call carries on at the same cell or piece. A phase that
// finishes in time falls through to the next one. Once fase_ is "pronto", a call only prunes dead
// layers.
bool MapView::passo(uint64_t prazo_us) {
    const size_t n = size_t(cols) * size_t(rows);
    if (podar() && fase_ != "pronto") {
        // The world that held the high layers went away mid-build.
        engine::log_warning("MapView", "camadas do mapa {} perdidas durante a montagem", map_name);
        // With a layer erased, the saved indexes no longer match camadas_, so the remaining phases
        // are skipped and the build ends with what is left.
        fase_ = "fim";
    }
    if (fase_ == "camadas") {
        const size_t n_baixo = rec_.get_array("baixo").size();
        while (camada_i_ < nomes_.size()) {
            std::vector<int32_t>& alvo = dados_[camada_i_];
            // An empty list means this layer has not been read yet. After a pause it is already
            // filled, so the cells and celula_i_ are kept.
            if (alvo.empty()) {
                const engine::Variant src =
                    camada_i_ == 0 ? rec_.get("chao")
                    : camada_i_ <= n_baixo
                        ? rec_.get_array("baixo").at_or_nil(camada_i_ - 1)
                        : rec_.get_array("alto").at_or_nil(camada_i_ - 1 - n_baixo);
                alvo = celulas_de(src, n);
                celula_i_ = 0;
            }
            // Each cell is checked against the tile list; the clock is read
            // every few hundred cells.
            while (celula_i_ < n) {
                const size_t end = std::min(n, celula_i_ + CELULAS_CAMADA);
                for (; celula_i_ < end; ++celula_i_)
                    if (!tiles_->at(alvo[celula_i_])) alvo[celula_i_] = -1;
                // With 600 cells the clock is read after 256 and 512. After the last cell the
                // layer is created first, so a finished check is not left pending.
                if (celula_i_ < n && passou(prazo_us)) return false;
            }
            fazer_camada();
            ++camada_i_;
            celula_i_ = 0;
            if (passou(prazo_us)) return false;
        }
        fase_ = "elev";
        camada_i_ = 0;
    }
    if (fase_ == "elev") {
        fazer_elevacao();
        fase_ = "sombras_ini";
        if (passou(prazo_us)) return false;
    }
    if (fase_ == "sombras_ini") {
        sombras_node_ = add(std::make_unique<Sombras>(*this));
        // Placed right after the ground node, which holds the flat layers, so the shadows come
        // next in the child order.
        move_child(sombras_node_, chao_node_->index_in_parent() + 1);
        parede_vista_.assign(n, 0);
        // Starts at layer 1: the ground layer casts no shadows.
        camada_i_ = 1;
        celula_i_ = 0;
        fase_ = "sombras";
    }
    if (fase_ == "sombras") {
        if (!fazer_sombras(prazo_us)) return false;
        // Needs the walls of all layers to be noted, and has to run before the bake, which draws
        // what is left in faixas_.
        fazer_faixas();
        sombras_node_->queue_redraw();
        engine::Renderer* r = renderer_assar();
        // Without a renderer, with baking switched off or outside the tree, the build ends here:
        // shadows are drawn as pieces and the ground cell by cell.
        if (r && !sem_assar && is_inside_tree()) {
            // The lower bound of 1 keeps cortar advancing, whatever size the renderer reports.
            const int lado = std::min(PEDACO_MAX, std::max(1, r->max_texture_size()));
            // Only pieces of the picture that hold a shadow are baked.
            const engine::Vector2 px = pixel_size();
            if (!pecas_.empty() || !faixas_.empty()) {
                const int w = int(std::ceil(px.x * ESC_SOMBRA)),
                          h = int(std::ceil(px.y * ESC_SOMBRA));
                // The pieces are cut in shadow-picture pixels, while `area` is the same piece in
                // map pixels, the unit of pecas_ and faixas_.
                for (const engine::Rect2i& c : cortar(w, h, std::min(lado, PEDACO_CHAO))) {
                    const engine::Rect2 area{
                        engine::Vector2(float(c.position.x), float(c.position.y)) / ESC_SOMBRA,
                        engine::Vector2(float(c.size.x), float(c.size.y)) / ESC_SOMBRA};
                    bool usado = false;
                    for (const Peca& p : pecas_) usado = usado || cruza(pegada(p), area);
                    for (engine::Vector2i f : faixas_)
                        usado = usado ||
                                cruza(engine::Rect2{engine::Vector2(float(f.x) * TILE_PX - FAIXA_W,
                                                                    float(f.y) * TILE_PX),
                                                    engine::Vector2(FAIXA_W, TILE_PX)},
                                      area);
                    if (usado) pedacos_sombra_.push_back(c);
                }
            }
            // The product is taken in 64 bits because a large map could overflow an int. Above the
            // limit no ground piece is queued, and the ground stays drawn by cell.
            if (int64_t(px.x) * int64_t(px.y) <= CHAO_ASSADO_MAX_PX)
                pedacos_chao_ = cortar(int(px.x), int(px.y), std::min(lado, PEDACO_CHAO));
            fase_ = "assar";
            pedaco_i_ = 0;
            if (passou(prazo_us)) return false;
        } else {
            fase_ = "fim";
        }
    }
    if (fase_ == "assar") {
        if (!assar(prazo_us)) return false;
        fase_ = "fim";
    }
    if (fase_ == "fim") {
        marcar_pronto();
        fase_ = "pronto";
    }
    return true;
}

// Marks with 1 each cell where a layer above the ground places one of the IDS_ELEVADOS tiles. Only
// the cell holding the tile is marked, not the others a larger tile covers.
void MapView::fazer_elevacao() {
    const size_t n = size_t(cols) * size_t(rows);
    elev_.assign(n, 0);
    for (size_t l = 1; l < camadas_.size(); ++l) {
        const std::vector<int32_t>& cells = camadas_[l]->cells();
        for (size_t i = 0; i < n; ++i) {
            const MapTileSet::Tile* t = tiles_->at(cells[i]);
            if (t && std::find(std::begin(IDS_ELEVADOS), std::end(IDS_ELEVADOS), t->id) !=
                         std::end(IDS_ELEVADOS))
                elev_[i] = 1;
        }
    }
}

// Takes a position in tiles, not pixels: with 10 columns, (3.7, 2.2) reads cell 2 * 10 + 3 = 23.
// Positions that are not finite or lie outside the map are turned away before the casts, which are
// undefined for such values.
float MapView::elevacao_em(engine::Vector2 tiles) const {
    if (!std::isfinite(tiles.x) || !std::isfinite(tiles.y)) return 0.0f;
    const float fx = std::floor(tiles.x), fy = std::floor(tiles.y);
    if (fx < 0 || fy < 0 || fx >= float(cols) || fy >= float(rows)) return 0.0f;
    const size_t i = size_t(fy) * size_t(cols) + size_t(fx);
    return i < elev_.size() && elev_[i] ? ELEVACAO_PX : 0.0f;
}

// solid_ holds one character per cell, row by row, where '0', '.' and a space mean open. Cells
// outside the map or past the end of a short text are open too, as is every cell when the record
// had no text.
bool MapView::solido(int x, int y) const {
    if (!solid_texto_ || x < 0 || y < 0 || x >= cols || y >= rows) return false;
    const size_t i = size_t(y) * size_t(cols) + size_t(x);
    if (i >= solid_.size()) return false;
    const char c = solid_[i];
    return c != '0' && c != '.' && c != ' ';
}

// Gives the share of a tile's first frame that is opaque, from 0 to 1, and caches it by record. A
// value in the record wins over measuring.
double MapView::cobertura(int record) {
    const MapTileSet::Tile* t = tiles_ ? tiles_->at(record) : nullptr;
    if (!t) return 0.0;
    double& c = cob_[size_t(record)];
    if (c >= 0.0) return c;
    if (t->has_cob) return c = t->cob;
    const engine::Image* img = tiles_->page(t->page)->image();
    if (!img || img->empty()) return c = 0.0;
    const engine::Rect2 r = t->region(0.0);
    int total = 0, cheios = 0;
    // Every second pixel is read in both directions, a quarter of the work: a 32x32 tile gives 256
    // samples, and 192 opaque ones give 0.75.
    for (int y = int(r.position.y); y < int(r.end().y); y += 2)
        for (int x = int(r.position.x); x < int(r.end().x); x += 2) {
            ++total;
            if (img->get_pixel(x, y).a > 0.5f) ++cheios;
        }
    return c = total ? double(cheios) / double(total) : 0.0;
}

// Sorts the placed tiles into shadow casters: walls go to faixas_ as edge strips, other tiles to
// pecas_ as sheared pictures. Returns false when the deadline passes, leaving both counters on the
// next cell to handle.
bool MapView::fazer_sombras(uint64_t prazo_us) {
    const size_t n = size_t(cols) * size_t(rows);
    const std::vector<int64_t>& ids = paredes_ids();
    size_t visitadas = 0;
    // celula_i_ goes back to 0 only when moving to the next layer, so a resumed call continues in
    // the middle of one.
    for (; camada_i_ < camadas_.size(); ++camada_i_, celula_i_ = 0) {
        const std::vector<int32_t>& cells = camadas_[camada_i_]->cells();
        for (; celula_i_ < n; ++celula_i_) {
            // The clock is not read on the first cell of a call, so each call handles at least 128
            // cells, or all that remain, even with a deadline already past.
            if (visitadas++ % CELULAS_SOMBRA == 0 && visitadas > 1 && passou(prazo_us))
                return false;
            const int32_t rec = cells[celula_i_];
            const MapTileSet::Tile* t = tiles_->at(rec);
            if (!t) continue;
            const int x = int(celula_i_ % size_t(cols)), y = int(celula_i_ / size_t(cols));
            // The record's own flag wins over the id list, also when it says the tile is not a
            // wall.
            const bool parede =
                t->has_parede ? t->parede : std::binary_search(ids.begin(), ids.end(), t->id);
            if (parede) {
                // Walls stacked on one cell in several layers count once; a second strip there
                // would double the darkness.
                if (!parede_vista_[celula_i_]) faixas_.push_back({x, y});
                parede_vista_[celula_i_] = 1;
                continue;
            }
            if (cobertura(rec) >= PAREDE_COBERTURA) continue;
            // A single-cell tile casts only where the map is solid, so flat details on walkable
            // ground give no shadow. Larger tiles skip this test.
            if (t->s.x == 1 && t->s.y == 1 && !solido(x, y)) continue;
            Peca p;
            p.tile = rec;
            // A tile's cell is its bottom right one and the tile grows up and left: a 2x2 tile at
            // (5, 5) covers cells (4, 4) to (5, 5).
            p.rect = engine::Rect2{
                engine::Vector2(float(x + 1 - t->s.x), float(y + 1 - t->s.y)) * TILE_PX,
                engine::Vector2(float(t->s.x), float(t->s.y)) * TILE_PX};
            p.pe_y = float(y + 1) * TILE_PX - 8.0f;
            pecas_.push_back(p);
        }
    }
    return true;
}

void MapView::fazer_faixas() {
    // `faixas_` holds every noted wall until this pass keeps those at the
    // left end of a run.
    std::vector<engine::Vector2i> ficam;
    ficam.reserve(faixas_.size());
    for (engine::Vector2i f : faixas_) {
        // For walls at x = 4, 5 and 6 of a row only 4 stays, so a run gets one strip at its left
        // end. The f.x > 0 test keeps column 0 from reading the last cell of the row above.
        const bool esquerda =
            f.x > 0 && parede_vista_[size_t(f.y) * size_t(cols) + size_t(f.x - 1)];
        if (!esquerda) ficam.push_back(f);
    }
    faixas_ = std::move(ficam);
}

// Draws in map pixels, both for the live Sombras node and for the bake. With `area` given, pieces
// that do not reach it are skipped; null draws everything.
void MapView::desenhar_sombras(engine::DrawList& list, const engine::Rect2* area) const {
    const auto& material = ui::Luz::get().material();
    for (const Peca& p : pecas_) {
        const MapTileSet::Tile* t = tiles_->at(p.tile);
        if (!t || (area && !cruza(pegada(p), *area))) continue;
        material->draw(list, tiles_->page(t->page), p.rect, t->region(0.0), p.pe_y, false, TILE,
                       TILE);
    }
    for (engine::Vector2i f : faixas_) {
        const float x = float(f.x) * TILE_PX, y = float(f.y) * TILE_PX;
        if (area && !cruza(engine::Rect2{engine::Vector2(x - FAIXA_W, y),
                                         engine::Vector2(FAIXA_W, TILE_PX)},
                           *area))
            continue;
        // The strip lies left of the wall and fades from FAIXA_ALFA at the wall's edge to clear at
        // its far side.
        list.draw_polygon_colors(
            {{x - FAIXA_W, y}, {x, y}, {x, y + TILE_PX}, {x - FAIXA_W, y + TILE_PX}},
            {engine::Color(0, 0, 0, 0), engine::Color(0, 0, 0, FAIXA_ALFA),
             engine::Color(0, 0, 0, FAIXA_ALFA), engine::Color(0, 0, 0, 0)});
    }
}

// Bakes the queued pieces one by one, then puts the pictures to use. pedaco_i_ counts through both
// lists, shadows first: with 3 shadow and 4 ground pieces, 5 is ground piece 2.
bool MapView::assar(uint64_t prazo_us) {
    engine::Renderer* r = renderer_assar();
    const size_t total = pedacos_sombra_.size() + pedacos_chao_.size();
    while (pedaco_i_ < total && r) {
        const bool sombra = pedaco_i_ < pedacos_sombra_.size();
        const engine::Rect2i c =
            sombra ? pedacos_sombra_[pedaco_i_] : pedacos_chao_[pedaco_i_ - pedacos_sombra_.size()];
        engine::DrawList list;
        float k = 1.0f;
        if (sombra) {
            const engine::Rect2 area{
                engine::Vector2(float(c.position.x), float(c.position.y)) / ESC_SOMBRA,
                engine::Vector2(float(c.size.x), float(c.size.y)) / ESC_SOMBRA};
            desenhar_sombras(list, &area);
            k = ESC_SOMBRA;
        } else {
            assado_.resize(camadas_.size());
            // Worked out once per map and kept in assado_, since every ground piece needs the same
            // masks.
            if (!vivos_feitos_) {
                // Cells in or under an animated tile stay live, with all
                // the flat layers above them.
                const size_t n = size_t(cols) * size_t(rows);
                // For each cell, the lowest flat layer with an animated tile over it; INT32_MAX
                // means none.
                std::vector<int> primeira(n, INT32_MAX);
                for (size_t l = 0; l < camadas_.size(); ++l) {
                    if (camadas_[l]->high()) continue;
                    const auto& cells = camadas_[l]->cells();
                    for (size_t i = 0; i < n; ++i) {
                        const MapTileSet::Tile* t = tiles_->at(cells[i]);
                        if (!t || !t->animated()) continue;
                        const int x = int(i % size_t(cols)), y = int(i / size_t(cols));
                        for (int yy = std::max(0, y + 1 - t->s.y); yy <= y; ++yy)
                            for (int xx = std::max(0, x + 1 - t->s.x); xx <= x; ++xx) {
                                int& p = primeira[size_t(yy) * size_t(cols) + size_t(xx)];
                                p = std::min(p, int(l));
                            }
                    }
                }
                vivos_feitos_ = true;
                for (size_t l = 0; l < camadas_.size(); ++l) {
                    if (camadas_[l]->high()) continue;
                    const auto& cells = camadas_[l]->cells();
                    std::vector<uint8_t> assado(n, 0);
                    for (size_t i = 0; i < n; ++i) {
                        const MapTileSet::Tile* t = tiles_->at(cells[i]);
                        if (!t) continue;
                        const int x = int(i % size_t(cols)), y = int(i / size_t(cols));
                        bool vivo = false;
                        // A tile stays live if any cell it covers has an animation in its own
                        // layer or a lower one. With an animation in layer 1, layer 0 can be baked
                        // there, but layers 1 and 2 cannot: a baked layer 2 would end up beneath
                        // the moving tile.
                        for (int yy = std::max(0, y + 1 - t->s.y); yy <= y && !vivo; ++yy)
                            for (int xx = std::max(0, x + 1 - t->s.x); xx <= x; ++xx)
                                vivo = vivo ||
                                       primeira[size_t(yy) * size_t(cols) + size_t(xx)] <= int(l);
                        assado[i] = vivo ? 0 : 1;
                    }
                    assado_[l] = std::move(assado);
                }
            }
            for (size_t l = 0; l < camadas_.size(); ++l) {
                if (camadas_[l]->high()) continue;
                // The baked cells only, with the neighbours whose tiles reach in.
                std::vector<uint8_t> fora = assado_[l];
                // draw_cells gets the cells to leave out, so the baked mask is turned round.
                for (uint8_t& b : fora) b = b ? 0 : 1;
                const int x0 = std::max(0, c.position.x / int(TILE_PX));
                const int y0 = std::max(0, c.position.y / int(TILE_PX));
                // Tiles grow up and left, so only cells to the right and below can reach into the
                // piece. With 32-pixel cells, a piece ending at x 1024 reads columns up to 35.
                const int x1 = std::min(cols, (c.position.x + c.size.x) / int(TILE_PX) + 4);
                const int y1 = std::min(rows, (c.position.y + c.size.y) / int(TILE_PX) + 4);
                camadas_[l]->draw_cells(list, x0, y0, x1, y1, engine::Vector2(), 0.0, &fora);
            }
        }
        // Scales map pixels by k, then moves the piece's corner to the origin of its target. The
        // shift is not scaled because the piece's position is already in picture pixels.
        const engine::Transform2D xf({k, 0}, {0, k},
                                     engine::Vector2(-float(c.position.x), -float(c.position.y)));
        auto tex = engine::RenderTarget::bake(*r, c.size.x, c.size.y, [&](engine::Renderer& rr) {
            engine::Canvas::replay(list, xf, engine::Color(1, 1, 1, 1),
                                   engine::TextureFilter::NEAREST, rr);
        });
        if (!tex) {
            if (sombra) {
                engine::log_error("MapView", "sombras do mapa sem alvo de {}x{}: mapa sem sombras",
                                  c.size.x, c.size.y);
                // One failed shadow piece drops all shadows, including those already baked, so the
                // map does not show them in patches. The counter then jumps to the first ground
                // piece.
                sombras_.clear();
                pecas_.clear();
                faixas_.clear();
                pedaco_i_ = pedacos_sombra_.size();
            } else {
                engine::log_error("MapView", "chao sem alvo de {}x{}: desenhado por celula",
                                  c.size.x, c.size.y);
                // Dropping the pictures and the masks together skips set_baked below, so the
                // layers go on drawing every cell themselves.
                chao_.clear();
                assado_.clear();
                pedaco_i_ = total;
            }
            continue;
        }
        (sombra ? sombras_ : chao_).push_back({c, std::move(tex)});
        ++pedaco_i_;
        // One piece at least per slice, so the bake always moves on.
        if (pedaco_i_ < total && passou(prazo_us)) return false;
    }
    if (!sombras_.empty() && sombras_node_) {
        auto* sa = sombras_node_->add(
            std::make_unique<SombrasAssadas>(sombras_, !(r && r->is_software())));
        // Set by hand because on_process passes the view on only when it changes, which may not
        // happen for a while.
        sa->vista = visivel();
        assadas_ = sa->ref();
        sombras_node_->queue_redraw();
    }
    if (!chao_.empty()) {
        // The masks are handed over only after the last piece is baked. Until then the layers are
        // not told to leave any cell out, so a bake spread over frames shows no holes.
        for (size_t l = 0; l < camadas_.size() && l < assado_.size(); ++l)
            if (!camadas_[l]->high()) camadas_[l]->set_baked(assado_[l]);
        chao_node_->queue_redraw();
    }
    return true;
}

void MapView::marcar_pronto() {
    // Set before the signal so that listeners see the map as ready. They run inside the last
    // passo, before load_map or construir returns.
    pronto = true;
    construido.emit();
}

engine::Rect2 MapView::visivel() const {
    // With no view set, or one without area, the whole map counts as visible.
    if (visivel_.size.x > 0 && visivel_.size.y > 0) return visivel_;
    return {engine::Vector2(), pixel_size()};
}

void MapView::on_process(double dt) {
    t_ += dt;
    // The parent of the high layers can be freed between frames, so dead layers go before show is
    // called on the rest.
    podar();
    if (sintetico_ || camadas_.empty()) return;
    const engine::Rect2 v = visivel();
    const bool anim = tiles_ && tiles_->any_animated();
    for (TileLayer* l : camadas_) l->show(v, t_, anim);
    // The baked pictures do not change, so they are redrawn only when the view moves or changes
    // size; layer animation is handled by show above.
    if (chao_node_ &&
        (v.position != chao_node_->vista.position || v.size != chao_node_->vista.size)) {
        chao_node_->vista = v;
        chao_node_->queue_redraw();
        // The reference is empty when nothing was baked, and the cast then gives null.
        if (auto* a = dynamic_cast<SombrasAssadas*>(assadas_.get())) {
            a->vista = v;
            a->queue_redraw();
        }
    }
}

// Makes a plain map from a grid of solid flags, row by row, with no record or atlas. It does not
// go through passo, so `pronto` stays false and `construido` is not emitted.
void MapView::build_synthetic(int c, int r, const std::vector<uint8_t>& solid) {
    limpar();
    cols = std::max(0, c);
    rows = std::max(0, r);
    sintetico_solid_ = solid;
    sintetico_ = true;
    if (!chao_node_) chao_node_ = make_child<Chao>(*this);
    queue_redraw();
}

// Draws synthetic maps only; loaded maps are drawn by the child nodes and the layers.
void MapView::on_draw(engine::DrawList& list) {
    if (!sintetico_) return;
    list.draw_rect(engine::Rect2{engine::Vector2(), pixel_size()},
                   engine::Color(0.12f, 0.17f, 0.1f));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const size_t i = size_t(y) * size_t(cols) + size_t(x);
            const engine::Vector2 at(float(x) * TILE_PX, float(y) * TILE_PX);
            // Cells past the end of a short list count as open ground.
            if (i < sintetico_solid_.size() && sintetico_solid_[i]) {
                list.draw_rect(engine::Rect2{at, engine::Vector2(TILE_PX, TILE_PX)},
                               engine::Color(0.3f, 0.28f, 0.26f));
                // Inset by 3 pixels on each side, so the darker square beneath shows as a border.
                // Open cells take a second shade where x + y is even, which gives a checkerboard.
                list.draw_rect(engine::Rect2{at + engine::Vector2(3, 3),
                                             engine::Vector2(TILE_PX - 6, TILE_PX - 6)},
                               engine::Color(0.38f, 0.35f, 0.32f));
            } else if ((x + y) % 2 == 0) {
                list.draw_rect(engine::Rect2{at, engine::Vector2(TILE_PX, TILE_PX)},
                               engine::Color(0.14f, 0.2f, 0.11f));
            }
        }
}

}  // namespace view
