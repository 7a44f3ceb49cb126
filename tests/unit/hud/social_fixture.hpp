/*
 * Opens the social window on a state the test makes up, and offers helpers to find its controls by
 * text and to use them with real clicks and keys. Dictionaries from membro() and com_grupo() go
 * into the connection double through abrir() or, later, through enviar_estado(), which also
 * signals the change. The search helpers look under the window's body unless given another node,
 * so abrir() has to come first.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/hud/social_window.hpp"
#include "game/input/input2.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/equipment.hpp"
#include "support/rede_falsa.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace social_test {

using engine::Array;
using engine::Dictionary;

// Nothing checks `hp` against `hp_max`, so odd values can be passed on purpose.
inline Dictionary membro(int64_t pid, const std::string& nome, int64_t nivel, int64_t hp,
                         int64_t hp_max) {
    return Dictionary{
        {"pid", pid}, {"nome", nome}, {"nivel", nivel}, {"hp", hp}, {"hp_max", hp_max}};
}

// A party led by `lider` with the members given.
inline Dictionary com_grupo(const std::string& lider, Array membros) {
    // The leader is given by name and not by pid, so it should equal the "nome" of one of the
    // members.
    return Dictionary{{"grupo", Dictionary{{"lider", lider}, {"bonus", 20}, {"membros", membros}}}};
}

// Every control of type T under `n` (depth first, in tree order).
template <class T>
void todos(engine::Node* n, std::vector<T*>& out) {
    // Adds to `out` without emptying it and leaves out `n` itself. The dynamic_cast also accepts
    // classes derived from T.
    for (engine::Node* f : n->children()) {
        if (auto* t = dynamic_cast<T*>(f)) out.push_back(t);
        todos(f, out);
    }
}

// The social window in a 1280 x 1000 interface with the input service and a
// connection double answered by the test; the window is tall enough that
// every body fits in its scrolling area, so clicks reach every control.
class SocialTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        gui().set_viewport_size({1280, 1000});
        sim::Equipment::set_catalog(Dictionary{
            {"sword", Dictionary{{"nome", "Espada"}}},
            {"bow", Dictionary{{"nome", "Arco"}}},
            {"potion", Dictionary{{"nome", "Pocao"}}},
            {"backpack", Dictionary{{"nome", "Mochila"}}},
        });
        in = add<input::Input2>();
        net = add<support::RedeFalsa>();
        // A member made with membro(7, ...) carries the same pid as this connection.
        net->pid = 7;
        eu = std::make_shared<sim::Entity>();
    }
    // The catalogue is static and would otherwise carry over into the next test.
    void TearDown() override { sim::Equipment::set_catalog({}); }

    // Opens the window on `estado` (the service's current state).
    hud::SocialWindow* abrir(Dictionary estado = {}, bool com_net = true) {
        // The state is stored before setup(), so it is already there when the window first looks.
        // With `com_net` false the window gets a null connection.
        net->social_estado = std::move(estado);
        janela = add<hud::SocialWindow>();
        janela->set_position({40, 20});
        janela->set_size({hud::SocialWindow::LARGURA, 960});
        janela->setup(com_net ? net : nullptr, eu);
        h.step();
        return janela;
    }
    void enviar_estado(const Dictionary& estado) {
        // Stored before the signal goes out, so a listener finds the same state whether it reads
        // its argument or the service.
        net->social_estado = estado;
        net->social.emit(estado);
        h.step();
    }

    std::vector<engine::Button*> botoes(engine::Node* sob = nullptr) {
        std::vector<engine::Button*> out;
        todos(sob ? sob : janela->corpo(), out);
        return out;
    }
    std::vector<std::string> textos_botoes(engine::Node* sob = nullptr) {
        std::vector<std::string> out;
        for (auto* b : botoes(sob)) out.push_back(b->text());
        return out;
    }
    std::vector<std::string> textos(engine::Node* sob = nullptr) {
        std::vector<engine::Label*> ls;
        todos(sob ? sob : janela->corpo(), ls);
        std::vector<std::string> out;
        for (auto* l : ls) out.push_back(l->text());
        return out;
    }
    int contar(const std::vector<std::string>& v, const std::string& s) {
        return static_cast<int>(std::count(v.begin(), v.end(), s));
    }
    // `n` counts from 0 among buttons with this text and falls only on a match. With "A", "B", "A"
    // and n = 1, the first "A" lowers it to 0 and the second is returned. Too few matches give
    // null.
    engine::Button* botao(const std::string& texto, engine::Node* sob = nullptr, int n = 0) {
        for (auto* b : botoes(sob))
            if (b->text() == texto && n-- == 0) return b;
        return nullptr;
    }
    // A real click at the middle of the control.
    void clicar(engine::Control* c) {
        // A null control, such as a failed botao() search, is reported as a failure and ends this
        // helper only; the calling test runs on.
        ASSERT_NE(c, nullptr);
        engine::Rect2 r = c->global_rect();
        click(r.position + r.size / 2.0f);
        h.step();
    }
    void escrever(engine::LineEdit* campo, const std::string& texto) {
        // Checked here as well, because a failure inside clicar() would not stop the typing below.
        ASSERT_NE(campo, nullptr);
        clicar(campo);
        type(texto);
    }
    void enter() {
        // Press and release are both sent, so the key is not left held for the next action.
        key(engine::keys::RETURN);
        key(engine::keys::RETURN, false);
        h.step();
    }

    // Being a member, it is built before SetUp() runs and destroyed after TearDown().
    autoload_teste::PastaUsuario pasta{"social"};
    input::Input2* in = nullptr;
    support::RedeFalsa* net = nullptr;
    std::shared_ptr<sim::Entity> eu;
    hud::SocialWindow* janela = nullptr;
};

}  // namespace social_test
