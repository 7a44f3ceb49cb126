#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/render_target.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/task.hpp"

namespace engine {
class Renderer;
class Texture;
}  // namespace engine

namespace view {

class MapTileSet;
class TileLayer;

// The map of a match: the record of a map made into drawing layers ("Chao"
// and "Baixo_%d" flat under everything, "Alto_%d" sorted with the actors), the
// cells that lift actors, and the static shadows of objects and walls baked
// into half-resolution pictures. The build runs at once or in slices of a
// time budget, one per frame. Without a map it draws a checkerboard of the
// simulation's solid mask.
//
// The static ground is baked into pictures too, so a frame draws a few large
// textures plus the animated cells and the high rows in view.
class MapView : public engine::CanvasItem {
  public:
    static constexpr int TILE = 32;
    static constexpr float VIS = 2.0f;
    static constexpr float TILE_PX = 64.0f;
    static constexpr float ELEVACAO_PX = 7.0f;
    static constexpr int64_t IDS_ELEVADOS[] = {2471, 2519};
    static constexpr double PAREDE_COBERTURA = 0.82;
    static constexpr float FAIXA_W = 30.0f;
    static constexpr float FAIXA_ALFA = 0.42f;
    static constexpr float ESC_SOMBRA = 0.5f;
    static constexpr int64_t ORCAMENTO_MIN_US = 500;
    // Baked pictures are cut in pieces no larger than this (nor than the
    // renderer allows).
    static constexpr int PEDACO_MAX = 2048;
    // The ground and the shadows are baked in smaller pieces still, so that
    // one piece bakes within a slice.
    static constexpr int PEDACO_CHAO = 128;
    // The ground is baked only up to this many map pixels (64 MB of picture);
    // larger maps draw their ground cells directly.
    static constexpr int64_t CHAO_ASSADO_MAX_PX = int64_t{1} << 24;
    static constexpr const char* PAREDES_IDS = "data/paredes_ids.json";

    // Where maps and pictures come from: the map records of the world data and
    // the game data's pictures, unless a test gives its own.
    struct Fontes {
        std::function<engine::Dictionary(const std::string&)> mapa;
        std::function<std::shared_ptr<engine::Texture>(const std::string&)> imagem;
    };
    static void usar_fontes(Fontes f);
    // The renderer the bakes draw with; null on a headless display (nothing
    // is baked: the pieces are drawn as they are).
    static void usar_renderer(engine::Renderer* r);
    // The wall ids, read on first need; `recarregar_paredes` reads them again.
    static const std::vector<int64_t>& paredes_ids();
    static void recarregar_paredes();

    // A static shadow: a tile's sheared silhouette.
    struct Peca {
        int tile = 0;        // record index
        engine::Rect2 rect;  // where the tile's picture lies, map pixels
        float pe_y = 0.0f;   // the foot line it is sheared about
    };

    MapView();
    ~MapView() override;

    // The build in slices of max(`orcamento_us`, 500) microseconds, one per
    // frame; true once the map and its shadows are ready. False at once when
    // the map or an atlas page is missing.
    engine::Task<bool> construir(std::string name, engine::Node* ysort_parent,
                                 int64_t orcamento_us = 6000);
    // The whole build in this call.
    bool load_map(const std::string& name, engine::Node* ysort_parent);
    bool recarregar();
    void build_synthetic(int cols, int rows, const std::vector<uint8_t>& solid);

    engine::Vector2 pixel_size() const { return {float(cols) * TILE_PX, float(rows) * TILE_PX}; }
    float elevacao_em(engine::Vector2 tiles) const;
    // The part of the map on screen (world pixels); the whole map until set.
    void set_visivel(engine::Rect2 r) { visivel_ = r; }

    int cols = 0, rows = 0;
    std::string map_name;
    bool pronto = false;
    // Bakes nothing: the ground cells and the shadow pieces are drawn as they
    // are. For small views that build their map anew often, where baking the
    // whole map would cost more than drawing the few cells they show.
    bool sem_assar = false;
    engine::Signal<> construido;

    // --- the build, step by step (what `construir` runs each frame) ---
    // Record, pages and tile set; false (with the log line) on a failure.
    bool iniciar(const std::string& name, engine::Node* ysort_parent);
    // One slice up to the absolute deadline (microseconds of the engine
    // clock; 0 none). True when done.
    bool passo(uint64_t prazo_us);
    const std::string& fase() const { return fase_; }

    // --- read by tests ---
    const std::vector<TileLayer*>& camadas() const { return camadas_; }
    TileLayer* camada(const std::string& name) const;
    const std::vector<Peca>& pecas() const { return pecas_; }
    // Wall cells that got a band, in the order noted.
    const std::vector<engine::Vector2i>& faixas() const { return faixas_; }
    const std::vector<engine::BakedChunk>& sombras_assadas() const { return sombras_; }
    const std::vector<engine::BakedChunk>& chao_assado() const { return chao_; }
    const std::vector<uint8_t>& elevacao() const { return elev_; }
    double cobertura(int record);
    bool sintetico() const { return sintetico_; }

  protected:
    void on_process(double dt) override;
    void on_draw(engine::DrawList& list) override;

  private:
    class Sombras;
    class Chao;

    // Forgets layers freed elsewhere; true when there were any.
    bool podar();
    void limpar();
    void fazer_camada();
    void fazer_elevacao();
    // False when the deadline passed before the pieces were all made.
    bool fazer_sombras(uint64_t prazo_us);
    // Keeps the noted walls at the left end of a run.
    void fazer_faixas();
    bool assar(uint64_t prazo_us);
    void marcar_pronto();
    // Only what reaches into `area` (map pixels) when given.
    void desenhar_sombras(engine::DrawList& list, const engine::Rect2* area = nullptr) const;
    bool solido(int x, int y) const;
    engine::Rect2 visivel() const;

    engine::Dictionary rec_;
    engine::NodeRef ysort_;
    std::shared_ptr<MapTileSet> tiles_;
    std::vector<std::string> nomes_;
    std::vector<std::vector<int32_t>> dados_;  // per layer, cols*rows
    std::vector<TileLayer*> camadas_;
    std::vector<engine::NodeRef> refs_;  // the high layers live in the world, which may go first
    Chao* chao_node_ = nullptr;
    Sombras* sombras_node_ = nullptr;
    engine::NodeRef assadas_;
    std::string solid_;
    bool solid_texto_ = false;
    std::vector<uint8_t> elev_;
    std::string fase_;
    size_t camada_i_ = 0, celula_i_ = 0, pedaco_i_ = 0;
    std::vector<Peca> pecas_;
    std::vector<engine::Vector2i> faixas_;
    std::vector<uint8_t> parede_vista_;
    std::vector<double> cob_;  // per record; < 0 not measured yet
    std::vector<engine::BakedChunk> sombras_, chao_;
    std::vector<engine::Rect2i> pedacos_sombra_, pedacos_chao_;
    bool vivos_feitos_ = false;                 // which flat cells stay live is known
    std::vector<std::vector<uint8_t>> assado_;  // per flat layer: cell baked
    std::vector<uint8_t> sintetico_solid_;
    bool sintetico_ = false;
    double t_ = 0.0;
    engine::Rect2 visivel_;
};

}  // namespace view
