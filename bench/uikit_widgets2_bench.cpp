/*
 * Times redrawing two screens on a 1280 x 720 software renderer: a loading overlay and a lobby's
 * controls. Each benchmark fills the tree of a fresh `Quadro` and hands over to `medir`, which
 * bakes the skins and then times only clear and draw. The tree is not advanced inside the timed
 * loop, so whatever state a widget needs must be reached before it.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "assar_peles.hpp"
#include "engine/core/game_data.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "ui/assado_cache.hpp"
#include "ui/components/big_button.hpp"
#include "ui/components/currency_pill.hpp"
#include "ui/components/icon_glyph.hpp"
#include "ui/components/toast.hpp"
#include "ui/tela_carregando.hpp"

namespace {

// The renderer is declared before the tree, so the nodes are destroyed while it still exists.
struct Quadro {
    std::unique_ptr<engine::Renderer> renderer;
    engine::SceneTree tree;

    Quadro() {
        engine::GameData& data = engine::GameData::instance();
        // The data object is shared by the whole process, so the search is skipped once a root is
        // set.
        if (data.root().empty()) data.find_root(std::filesystem::read_symlink("/proc/self/exe"));
        renderer = engine::Renderer::create_software(1280, 720);
        engine::Gui::of(tree).set_viewport_size({1280, 720});
    }
    void medir(benchmark::State& state) {
        // The constructor leaves a refused renderer null, and this check must precede the baking,
        // which dereferences it.
        if (!renderer) {
            state.SkipWithError("no software renderer");
            return;
        }
        // Skins from the skin cache, as in the game.
        bench_support::assar_peles(tree, *renderer);
        for (auto _ : state) {
            renderer->clear(engine::Color(0.07f, 0.06f, 0.05f, 1));
            tree.draw(*renderer);
        }
        // The skin cache is global and bound to this tree and renderer, so it is released before
        // they go.
        ui::AssadoCache::desligar();
    }
};

// The loading overlay over the whole screen: text with dots and the progress bar.
void BM_SoftwareFrameLoadingOverlay(benchmark::State& state) {
    Quadro q;
    auto* t = q.tree.root()->add(std::make_unique<ui::TelaCarregando>());
    t->mostrar("Entrando em Vila Serena...");
    t->progresso(0.6);
    q.medir(state);
}

// A lobby's top and side: the seven drawn glyphs twice at 64 px, two pills
// with "+", six big buttons with glyphs, and a toast.
void BM_SoftwareFrameLobbyControls(benchmark::State& state) {
    Quadro q;
    engine::Node* root = q.tree.root();
    const std::array<const char*, 7> kinds = {"coin",  "gem",  "trophy", "crown",
                                              "level", "clan", "flask"};
    for (int i = 0; i < 14; ++i) {
        auto* g = root->add(std::make_unique<ui::IconGlyph>(kinds[i % 7]));
        g->set_rect({{20.0f + i * 80.0f, 640}, {64, 64}});
    }
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<ui::CurrencyPill>();
        p->kind = i == 0 ? "coin" : "gem";
        p->set_value(1250);
        auto* pp = root->add(std::move(p));
        pp->set_rect({{800.0f + i * 240.0f, 16}, {230, 58}});
    }
    for (int i = 0; i < 6; ++i) {
        auto b = std::make_unique<ui::BigButton>("", "Opcao " + std::to_string(i + 1));
        b->size_name = "LG";
        b->margem_icone = 72;
        // `g` stays valid after `b` is moved into the tree, since the move hands over ownership
        // and leaves the button where it is.
        auto* g = b->make_child<ui::IconGlyph>(kinds[i]);
        g->set_rect({{16, 22}, {48, 48}});
        auto* bb = root->add(std::move(b));
        bb->set_rect({{20, 90.0f + i * 90.0f}, {300, 84}});
    }
    auto* toast = root->add(std::make_unique<ui::Toast>());
    toast->show_message("Ouro insuficiente para comprar");
    // 0.2 s for the toast to come in, run here because the timed loop never advances the tree.
    for (int i = 0; i < 12; ++i) q.tree.frame(1.0 / 60);
    q.medir(state);
}

}  // namespace

BENCHMARK(BM_SoftwareFrameLoadingOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrameLobbyControls)->Unit(benchmark::kMillisecond);
