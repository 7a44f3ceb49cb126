#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor_fixture.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/world/conta.hpp"
#include "scenes/arvore/arvore_painel.hpp"
#include "scenes/arvore/arvore_screen.hpp"
#include "scenes/arvore/tree_canvas.hpp"
#include "support/fake_audio.hpp"
#include "ui/servico_conta.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace arvore_teste {

// The account service in memory. Offline it stores at once; online a store
// waits for `responder`, which stores an accepted tree as the real service does.
class ContaFalsa : public engine::Node, public ui::ServicoConta {
  public:
    ContaFalsa() : engine::Node(ui::ServicoConta::NOME) {}

    world::Conta conta;
    bool online = false;
    std::string user = "u1";
    int saves = 0;
    std::vector<std::pair<std::string, world::ArvoreRecord>> enviados;
    std::shared_ptr<std::optional<ui::ResultadoArvore>> pendente;

    std::string classe_atual() const override { return conta.selected; }
    world::ClasseRecord info(const std::string& cls) const override { return conta.info(cls); }
    world::ArvoreRecord tree_of(const std::string& cls) const override {
        return conta.tree_of(cls);
    }
    engine::Dictionary& data() override { return conta.data; }
    engine::Dictionary& grimorio() override { return conta.grimorio; }
    bool modo_online() override { return online; }
    void set_tree(const std::string& cls, const world::ArvoreRecord& t, bool save) override {
        conta.set_tree(cls, t);
        if (save) ++saves;
    }
    void save_all() override { ++saves; }
    void apply_tree(sim::Entity& e) const override { conta.apply_tree(e); }
    std::shared_ptr<const std::optional<ui::ResultadoArvore>> salvar_arvore_solta(
        const std::string& cls, const world::ArvoreRecord& t) override {
        enviados.emplace_back(cls, t);
        pendente = std::make_shared<std::optional<ui::ResultadoArvore>>();
        if (!online) {
            set_tree(cls, t, true);
            *pendente = ui::ResultadoArvore{true, "", "", {}};
        }
        return pendente;
    }
    std::string usuario() const override { return user; }

    void responder(ui::ResultadoArvore r) {
        ASSERT_TRUE(pendente);
        if (r.ok) {
            const auto& [cls, t] = enviados.back();
            world::ClasseRecord rec = conta.info(cls);
            if (const engine::Variant* g = r.dados.find("gold"); g && g->is_number())
                rec.set("gold", g->as_int());
            conta.data.set(cls, rec);
            const engine::Variant& a = r.dados.get("arvore");
            conta.set_tree(cls, a.is_dict() ? a.as_dict() : t);
        }
        *pendente = std::move(r);
    }
    // The class record with its level, gold and stored nodes.
    void classe(const std::string& cls, int64_t level, int64_t gold,
                const std::vector<std::string>& nos = {}, engine::Dictionary extra = {}) {
        world::ClasseRecord r = conta.info(cls);
        r.set("level", level);
        r.set("gold", gold);
        engine::Array a;
        for (const auto& n : nos) a.push_back(n);
        engine::Dictionary t{{"nos", a}};
        t.merge(extra);
        r.set("arvore", t);
        conta.data.set(cls, r);
        conta.selected = cls;
    }
};

// The editor at 1280 x 720 over the small tree, with the account service and
// a sound service that records.
class TelaTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        gui().set_viewport_size({1280, 720});
        usar_catalogo();
        audio = add<support::FakeAudio>();
        conta = add<ContaFalsa>();
        conta->conta.grimorio.set("tutorial_arvore", true);
    }
    void TearDown() override { largar_catalogo(); }

    scenes::ArvoreScreen* abrir(sim::Entity* ent = nullptr) {
        auto t = std::make_unique<scenes::ArvoreScreen>();
        t->ent = ent;
        tela = root()->add(std::move(t));
        fechou = 0;
        aplicou = 0;
        tela->fechar.connect([this] { ++fechou; });
        tela->aplicado.connect([this] { ++aplicou; });
        h.step();
        h.step();
        return tela;
    }
    scenes::ArvoreEdicao& ed() { return tela->edicao(); }
    scenes::TreeCanvas& canvas() { return *tela->canvas(); }
    std::string toast() const { return tela->toast_label().text(); }
    engine::Label* label(const std::string& path) const {
        return tela->get_node_as<engine::Label>(path);
    }
    engine::Button* barra(const std::string& nome) const {
        return tela->get_node_as<engine::Button>("Margem/Coluna/Barra/Itens/" + nome);
    }
    // A control found by name anywhere below `from`.
    template <class T = engine::Button>
    T* achar(engine::Node* from, const std::string& nome) const {
        return dynamic_cast<T*>(from->find_child(nome, true));
    }
    // Every button with that name below `from`, in tree order.
    std::vector<engine::Button*> botoes(engine::Node* from, const std::string& nome) const {
        std::vector<engine::Button*> out;
        for (engine::Node* c : from->children()) {
            if (c->is_queued_for_deletion()) continue;
            if (auto* b = dynamic_cast<engine::Button*>(c); b && c->name() == nome)
                out.push_back(b);
            for (auto* d : botoes(c, nome)) out.push_back(d);
        }
        return out;
    }
    bool tocou(const std::string& alias) const {
        for (const auto& n : audio->names())
            if (n == alias) return true;
        return false;
    }
    engine::Image quadro() {
        auto r = engine::Renderer::create_software(1280, 720);
        if (!r) return {};
        r->clear(engine::Color(0, 0, 0, 1));
        tree().draw(*r);
        return r->read_pixels();
    }

    autoload_teste::PastaUsuario pasta{"arvore_tela"};
    support::FakeAudio* audio = nullptr;
    ContaFalsa* conta = nullptr;
    scenes::ArvoreScreen* tela = nullptr;
    int fechou = 0;
    int aplicou = 0;
};

}  // namespace arvore_teste
