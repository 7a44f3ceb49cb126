/*
 * Works the character screen as a player would: presses on cards, tiles and buttons plus keyboard
 * and pad events go in, and the shown texts, the account's selection and the recorded scene
 * changes are checked. Many checks compare one summary string, mostrado(), which holds the cards,
 * tiles, name label and preview to the same class and skill at once. A test that wants another
 * starting class sets it on the account before abrir(). The detail text test swaps the global
 * balance table, which the fixture's TearDown resets.
 */
#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/key_codes.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/scroll_container.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/progression.hpp"
#include "personagem_fixture.hpp"
#include "scenes/arvore/arvore_screen.hpp"
#include "scenes/personagem/skill_preview.hpp"
#include "ui/components/creature_sprite.hpp"

namespace {

using personagem_teste::PersonagemTest;
using scenes::PersonagemScreen;

// Only the physical code and the pressed flag are filled in: this event is handed to rebind() as
// the new binding and is not sent to the screen.
engine::KeyEvent tecla_f12() {
    engine::KeyEvent k;
    k.physical = engine::keys::F12;
    k.pressed = true;
    return k;
}

class Tela : public PersonagemTest {
  protected:
    // The class and skill the screen shows, as one text.
    std::string mostrado() const {
        // Every lit card and every selected tile is appended, not just the first, so a double
        // selection shows: tiles 1 and 3 together would read "13" and fail the comparison.
        std::string lit;
        for (const char* c : world::Conta::ORDER)
            if (tela->card(c)->lit()) lit += c;
        std::string sel;
        for (int i = 1; i <= 4; ++i)
            if (tela->tile(i)->selected()) sel += std::to_string(i);
        // The live preview demonstrates the same skill.
        const scenes::SkillPreview& p = tela->previa();
        std::string previa = p.cls + std::to_string(p.skill);
        // A trailing "?" spoils the comparison when the preview names the right class and number
        // but holds another skill's definition.
        if (p.skill_def() != sim::Combat::class_skill(p.cls, p.skill)) previa += "?";
        return lit + "/" + sel + "/" + texto("Nome") + "/" + previa;
    }
    // Null when no child has this name or when the child is not a button.
    engine::Button* botao(const std::string& nome) const {
        return dynamic_cast<engine::Button*>(tela->find_child(nome, true));
    }
    void pad_start() {
        engine::PadButtonEvent p;
        p.button = engine::pad::START;
        p.pressed = true;
        send(p);
        p.pressed = false;
        send(p);
    }
    void tecla(int k) {
        key(k, true);
        key(k, false);
    }
};

TEST_F(Tela, ShowsTheSelectedClassWithItsFirstSkill) {
    // Set before the screen exists, so this tests the state it opens with and not its reaction to
    // a change.
    chars->conta.selected = "sorcerer";
    abrir();
    EXPECT_EQ(mostrado(), "sorcerer/1/Raio em Cadeia/sorcerer1");
    for (const char* c : world::Conta::ORDER) {
        SCOPED_TRACE(c);
        EXPECT_EQ(tela->card(c)->sprite().walking, std::string(c) == "sorcerer");
        EXPECT_EQ(tela->card(c)->sprite().dir, ui::CreatureSprite::DIR_S);
        EXPECT_EQ(tela->card(c)->nivel_label().text(), "Nivel 1");
    }
    EXPECT_EQ(texto("Papel"), "Mago de dano em area: fogo, gelo e raios.");
    // The expected numbers come from the same progression rules as the game's, so rebalancing does
    // not break this check; the casts drop fractions.
    sim::Progression::ClassValues v = sim::Progression::stats_for(1, "sorcerer");
    EXPECT_EQ(texto("Stats"),
              fmt::sprintf("Vida %d    Ataque %d    Defesa %d", static_cast<int>(v.hp),
                           static_cast<int>(v.atk), static_cast<int>(v.def)));
    EXPECT_EQ(texto("Tipo"), "Alvo unico");
    EXPECT_EQ(texto("Desc"), "Um raio que salta entre ate tres inimigos proximos.");
    EXPECT_EQ(texto("Numeros"),
              PersonagemScreen::skill_numbers(sim::Combat::class_skill("sorcerer", 1)));
    const char* teclas[] = {"Q", "W", "E", "R"};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NE(tela->tile(i)->icon(), nullptr) << i;
        EXPECT_EQ(tela->tile(i)->key_text(), teclas[i - 1]) << i;
    }
    EXPECT_EQ(tela->icone_detalhe().icon(), tela->tile(1)->icon());
    EXPECT_EQ(tela->icone_detalhe().key_text(), "Q");
    EXPECT_TRUE(tela->icone_detalhe().selected());
}

TEST_F(Tela, CardsSelectTheClassAndARefusalBringsTheFormerBack) {
    abrir();
    apertar(tela->tile(3));
    EXPECT_EQ(mostrado(), "knight/3/Grito de Guerra/knight3");

    // The class already chosen: nothing changes, the chosen skill stays.
    apertar(tela->card("knight"));
    EXPECT_EQ(mostrado(), "knight/3/Grito de Guerra/knight3");

    // Offline another card chooses at once and starts at skill 1.
    apertar(tela->card("druid"));
    EXPECT_EQ(chars->selected(), "druid");
    EXPECT_EQ(mostrado(), "druid/1/Espinhos/druid1");

    // Online the server may refuse: the screen follows the account back.
    rede.online = true;
    // Skill 2 is picked on the druid first, so the end of this test shows that a refusal brings
    // the class back at skill 1 and not at the skill chosen before.
    apertar(tela->tile(2));
    apertar(tela->card("paladin"));
    ASSERT_EQ(rede.pedidos.size(), 1u);
    EXPECT_EQ(rede.pedidos[0]->op, "conta.selecionar");
    EXPECT_EQ(engine::Variant(rede.pedidos[0]->args),
              engine::Variant(engine::Dictionary{{"cls", "paladin"}}));
    // The request is still unanswered here: the screen shows the new class without waiting for the
    // server.
    EXPECT_EQ(mostrado(), "paladin/1/Flecha Perfurante/paladin1");
    rede.pedidos[0]->resposta.set(support::recusa("rate"));
    h.step();
    h.step();
    EXPECT_EQ(chars->selected(), "druid");
    EXPECT_EQ(mostrado(), "druid/1/Espinhos/druid1");
}

TEST_F(Tela, KeysFollowARebindingAtTheNextRefresh) {
    abrir();
    in->rebind("skill_1", tecla_f12(), false);
    EXPECT_EQ(tela->tile(1)->key_text(), "Q") << "shown until the screen refreshes";
    apertar(tela->tile(1));
    EXPECT_EQ(tela->tile(1)->key_text(), "F12");
    EXPECT_EQ(tela->icone_detalhe().key_text(), "F12");
    EXPECT_EQ(texto("Dica"), PersonagemScreen::dica("spin", "F12"));

    // Without a key binding the pad's label shows; with none at all, "-".
    in->clear_key("skill_3", false);
    // With its key cleared, skill 3 gets whatever label action_label() falls back to. The second
    // check keeps the first from passing on a bare "-".
    apertar(tela->tile(3));
    EXPECT_EQ(texto("Dica"), "Aperte " + in->action_label("skill_3") + " para usar.");
    EXPECT_NE(in->action_label("skill_3"), "-");
}

TEST_F(Tela, ButtonsAndTheMenuKeyLeaveTheScreen) {
    abrir();
    // Given a value first, so that the empty string after the press proves that the button cleared
    // it.
    chars->current_city = "cidade";
    apertar(botao("Jogar"));
    EXPECT_EQ(chars->current_city, "");
    // The router only records, so the screen stays up and three ways out can be tried in a row,
    // each adding one lobby entry.
    apertar(botao("Voltar"));
    tecla(engine::keys::ESCAPE);
    pad_start();
    EXPECT_EQ(
        router->idas,
        (std::vector<std::string>{ui::ServicoRouter::MAP_SCENE, ui::ServicoRouter::LOBBY_SCENE,
                                  ui::ServicoRouter::LOBBY_SCENE, ui::ServicoRouter::LOBBY_SCENE}));
}

TEST_F(Tela, TheTreeEditorOpensOverTheScreenAndKeepsTheMenuKeys) {
    chars->conta.selected = "paladin";
    abrir();
    apertar(tela->tile(4));
    apertar(botao("Arvore"));
    scenes::ArvoreScreen* a = tela->arvore();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ent, nullptr);
    auto* camada = dynamic_cast<engine::CanvasLayer*>(a->parent());
    ASSERT_NE(camada, nullptr);
    EXPECT_EQ(camada->level(), PersonagemScreen::CAMADA_ARVORE);
    EXPECT_EQ(a->edicao().cls, "paladin");

    // Pad Start must not drop the editor's unsaved edits by leaving.
    pad_start();
    // A frame passes before the checks, so a scene change or a closing put off to the next frame
    // would show too.
    h.step();
    EXPECT_TRUE(router->idas.empty());
    EXPECT_NE(tela->arvore(), nullptr);

    // Escape is the editor's: with nothing to save it closes, and the screen
    // shows the account again.
    tecla(engine::keys::ESCAPE);
    h.step();
    EXPECT_EQ(tela->arvore(), nullptr);
    // The layer that carried the editor has to go with it, not just the editor.
    EXPECT_EQ(tela->find_child("CamadaArvore", false), nullptr);
    EXPECT_EQ(mostrado(), "paladin/4/Chuva de Flechas/paladin4");
    pad_start();
    EXPECT_EQ(router->idas, std::vector<std::string>{ui::ServicoRouter::LOBBY_SCENE});
}

// The shipped table with the knight's first skill described at length.
engine::Dictionary com_descricao_longa(int frases) {
    // Each changed dictionary is set back into its parent, from the skill up to the table, so the
    // result carries the new text even where get_dict() hands out a copy.
    engine::Dictionary t = sim::bal();
    engine::Dictionary classes = t.get_dict("classes");
    engine::Dictionary knight = classes.get_dict("knight");
    engine::Dictionary skills = knight.get_dict("skills");
    engine::Dictionary s1 = skills.get_dict("1");
    std::string desc;
    for (int i = 0; i < frases; ++i) desc += "Gira a arma e atinge todos os inimigos ao redor. ";
    s1.set("desc", desc);
    skills.set("1", s1);
    knight.set("skills", skills);
    classes.set("knight", knight);
    t.set("classes", classes);
    return t;
}

TEST_F(Tela, DetailTextsShrinkOneSizePerFrameThenScroll) {
    auto tamanhos = [this] {
        return std::vector<int>{tela->label("Desc")->font_size(),
                                tela->label("Numeros")->font_size(),
                                tela->label("Dica")->font_size()};
    };
    abrir();
    // Three frames would be enough for three shrinking steps, so unchanged sizes show that no step
    // was taken.
    h.step(1.0 / 60, 3);
    EXPECT_EQ(tamanhos(), (std::vector<int>{19, 19, 17})) << "short texts keep the largest size";
    EXPECT_EQ(tela->rolagem().max_scroll(), 0.0f);

    sim::set_balance(com_descricao_longa(40));
    tela->refresh();
    EXPECT_EQ(tamanhos(), (std::vector<int>{19, 19, 17}));
    // Desc and Numeros lose one pixel per frame while Dica stays two below them, but not under 11:
    // at px 18 the sizes are 18, 18, 16, at px 13 they are 13, 13, 11, and at px 12 Dica stays at
    // 11.
    for (int px = 18; px >= 12; --px) {
        h.step();
        EXPECT_EQ(tamanhos(), (std::vector<int>{px, px, std::max(px - 2, 11)})) << px;
    }
    // The text still does not fit, yet more frames change nothing: 12, 12, 11 is the floor, and
    // scrolling takes over.
    h.step(1.0 / 60, 3);
    EXPECT_EQ(tamanhos(), (std::vector<int>{12, 12, 11}));
    EXPECT_GT(tela->rolagem().max_scroll(), 0.0f) << "what does not fit scrolls";

    // A new run (a tile pick) starts over at the largest size and the older
    // run stops: one size per frame, not two.
    sim::set_balance(com_descricao_longa(12));
    int antes = tela->fit_counter();
    apertar(tela->tile(1));
    EXPECT_GT(tela->fit_counter(), antes);
    // Read after the press instead of assumed to be 19, so the next check measures exactly one
    // frame of shrinking.
    int agora = tela->label("Desc")->font_size();
    h.step();
    EXPECT_EQ(tela->label("Desc")->font_size(), agora - 1);
    // It stops at the first size that fits.
    h.step(1.0 / 60, 10);
    int fim = tela->label("Desc")->font_size();
    // Above the floor of 12, so the run ended because the text fits and not because it ran out of
    // sizes.
    EXPECT_GT(fim, 12);
    EXPECT_EQ(tela->rolagem().max_scroll(), 0.0f);
    engine::Label* desc = tela->label("Desc");
    // Set behind the finished run's back: nothing shrinks it again, so the overflow one size up
    // proves that the run did not stop too late.
    desc->set_font_size(fim + 1);
    h.step(1.0 / 60, 2);
    EXPECT_GT(tela->rolagem().max_scroll(), 0.0f) << "one size larger does not fit";
}

}  // namespace
