/*
 * Times the skill-tree editor screen in two ways: the response to a click on a node, and a
 * complete drawn frame. Editor loads the tree and spell data, puts an in-memory account and the
 * screen into one scene tree, applies a build and lets a second of frames pass before timing
 * starts. The account stands in for the service the screen talks to, passing most calls to a
 * world::Conta and answering requests at once without network or disk.
 */
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "game/sim/spells.hpp"
#include "game/sim/stats.hpp"
#include "game/world/conta.hpp"
#include "scenes/arvore/arvore_screen.hpp"
#include "scenes/arvore/builds_sugeridas.hpp"
#include "scenes/arvore/tree_canvas.hpp"
#include "software_frame.hpp"
#include "ui/servico_conta.hpp"

namespace {

// The account in memory: a knight at level 24.
class Conta : public engine::Node, public ui::ServicoConta {
  public:
    // The node carries the service's own name, and the edited class record is put back into the
    // data under the class that classe_atual reports.
    Conta() : engine::Node(ui::ServicoConta::NOME) {
        world::ClasseRecord r = c.info("knight");
        r.set("level", 24);
        r.set("gold", 900);
        c.data.set("knight", r);
        c.grimorio.set("tutorial_arvore", true);
    }
    world::Conta c;
    std::string classe_atual() const override { return "knight"; }
    world::ClasseRecord info(const std::string& cls) const override { return c.info(cls); }
    world::ArvoreRecord tree_of(const std::string& cls) const override { return c.tree_of(cls); }
    engine::Dictionary& data() override { return c.data; }
    engine::Dictionary& grimorio() override { return c.grimorio; }
    bool modo_online() override { return false; }
    void set_tree(const std::string& cls, const world::ArvoreRecord& t, bool) override {
        c.set_tree(cls, t);
    }
    // Does nothing, so a run leaves no saved account behind.
    void save_all() override {}
    // The completion callback is dropped, so code that waits for it would never continue here.
    void set_look(const std::string& cls, const world::LookRecord& l,
                  std::function<void()>) override {
        c.set_look(cls, l);
    }
    void apply_tree(sim::Entity& e) const override { c.apply_tree(e); }
    bool fase_unlocked(const std::string& id) const override { return c.fase_unlocked(id); }
    bool register_result(const std::string&, int64_t, double) override { return false; }
    void set_flag(const std::string&, bool) override {}
    // The returned optional is already filled with a success, so a caller that polls it finds the
    // answer on its first look. The tree passed in is not stored; set_tree is the call that
    // changes the account.
    std::shared_ptr<const std::optional<ui::ResultadoArvore>> salvar_arvore_solta(
        const std::string&, const world::ArvoreRecord&) override {
        return std::make_shared<std::optional<ui::ResultadoArvore>>(
            ui::ResultadoArvore{true, "", "", {}});
    }
    std::string usuario() const override { return ""; }
    std::string nome_usuario() const override { return ""; }
    std::string nome(const std::string& cls) const override { return world::Conta::nome(cls); }
    engine::Dictionary& flags() override { return c.flags; }
    void apply_to(sim::Entity& e) const override { c.apply_to(e); }
    engine::Dictionary& zona_alvo_ref() override { return zona_alvo; }
    bool& in_hub_ref() override { return in_hub; }
    engine::Dictionary& current_fase_ref() override { return current_fase; }
    void store_from(const sim::Entity& e, bool) override { c.store_from(e); }
    void set_avatar(int64_t i) override { c.set_avatar(i); }
    engine::Signal<>& sinal_atualizada() override { return atualizada; }
    // Also answered in advance, but as a failure marked offline, and the callback is not run.
    std::shared_ptr<const std::optional<ui::ResultadoReq>> pedir_solto(
        std::string, engine::Dictionary, std::function<void()>) override {
        return std::make_shared<std::optional<ui::ResultadoReq>>(
            ui::ResultadoReq{false, "offline", engine::Dictionary{}});
    }
    // Storage behind the getters that return references, so it has to live as long as the node.
    engine::Dictionary zona_alvo, current_fase;
    engine::Signal<> atualizada;
    bool in_hub = false;
    engine::Dictionary& progress() override { return c.progress; }
    int64_t stars_of(const std::string& id) const override { return c.stars_of(id); }
    bool cidade_unlocked(const std::string& id) const override { return c.cidade_unlocked(id); }
};

// Text that could not be read is replaced by an empty string before parsing, so the missing value
// is never dereferenced. A failed parse gives an empty Dictionary instead of stopping the run.
engine::Dictionary dados(const std::string& rel) {
    auto text = engine::GameData::instance().read(rel);
    engine::JsonResult r = engine::json_parse(text ? *text : "");
    return r.ok ? r.value.as_dict() : engine::Dictionary();
}

// The editor over the shipped tree with the first knight build applied.
struct Editor {
    engine::SceneTree tree;
    scenes::ArvoreScreen* tela = nullptr;
    Editor() {
        engine::Gui::of(tree).set_viewport_size({1280, 720});
        // The data goes in through static calls before the screen is built, so the screen finds
        // the tree, definitions, spells and runes in place from its first frame.
        sim::Stats::set_tree(dados(sim::Stats::TREE_PATH), dados(sim::Stats::DEFS_PATH));
        sim::Spells::set_catalog(dados(sim::Spells::MAGIAS_PATH), dados(sim::Spells::RUNAS_PATH));
        // Added ahead of the screen, so the account is already in the tree when the screen enters
        // it.
        tree.root()->make_child<Conta>();
        tela = tree.root()->add(std::make_unique<scenes::ArvoreScreen>());
        // One frame runs before the build is applied to the screen.
        tree.frame(1.0 / 60);
        // The loop takes the first build in order and leaves. With no builds for the class it does
        // nothing, and the editor keeps its starting tree.
        for (const auto& b : scenes::BuildsSugeridas::em_ordem("knight")) {
            tela->aplicar_build(b);
            break;
        }
        for (int i = 0; i < 60; ++i) tree.frame(1.0 / 60);
    }
};

// A click on a node: selection, focus spell and the whole side panel rebuilt.
void BM_ArvoreCliqueEmNo(benchmark::State& state) {
    // Checks that a software renderer can be had; the loop itself draws nothing, so the figure
    // covers the click and the tree's update.
    if (!bench_support::software_frame(state)) return;
    Editor e;
    const char* nos[] = {"magia_furacao_laminas", "knight_eixo_3"};
    int i = 0;
    for (auto _ : state) {
        // Alternates between two nodes, so a click never lands on the node that is already
        // selected.
        e.tela->on_node_clicked(nos[i++ % 2], 1);
        e.tree.frame(1.0 / 60);
    }
}
BENCHMARK(BM_ArvoreCliqueEmNo)->Unit(benchmark::kMillisecond);

// A whole frame of the editor at 1280 x 720 on the software renderer.
void BM_ArvoreQuadro(benchmark::State& state) {
    auto r = bench_support::software_frame(state);
    if (!r) return;
    Editor e;
    // Selected once before timing, so the frames are drawn with a node chosen.
    e.tela->on_node_clicked("magia_furacao_laminas", 1);
    for (auto _ : state) {
        e.tree.frame(1.0 / 60);
        r->clear(engine::Color(0, 0, 0, 1));
        e.tree.draw(*r);
        // Presenting is inside the timed loop and counts towards the frame.
        r->present();
    }
}
BENCHMARK(BM_ArvoreQuadro)->Unit(benchmark::kMillisecond);

}  // namespace
