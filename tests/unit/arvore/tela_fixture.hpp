/*
 * Opens the whole tree editor screen for a test and gives short ways to reach its parts. SetUp
 * prepares the viewport, the catalogues and the two fake services, and only then may a test call
 * abrir, which builds the screen and counts its signals. The helpers for the edit, the canvas and
 * the toast read the screen last opened, so they need abrir to have run.
 */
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
#include "support/conta_falsa.hpp"
#include "support/fake_audio.hpp"
#include "ui/servico_conta.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace arvore_teste {

using ContaFalsa = support::ContaFalsa;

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
        // Set before any screen is opened, so that each one finds the tutorial flag already true.
        conta->conta.grimorio.set("tutorial_arvore", true);
    }
    void TearDown() override { largar_catalogo(); }

    // The entity is handed over before the screen joins the tree, so it is there when the screen
    // starts up. The signals are connected after that, so the counters leave out anything emitted
    // while it is being added. The tree owns the screen; the returned pointer only borrows it.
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
        // Gives null both when the name is missing and when the node found has another type. Only
        // the node find_child returns is tried.
        return dynamic_cast<T*>(from->find_child(nome, true));
    }
    // Every button with that name below `from`, in tree order.
    std::vector<engine::Button*> botoes(engine::Node* from, const std::string& nome) const {
        // Nodes queued for deletion are skipped with all below them, so a list that was just
        // rebuilt does not count its old buttons. `from` itself is never tested.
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
    // Gives an empty image when no software renderer can be made, so a test must check for that
    // before reading pixels.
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
