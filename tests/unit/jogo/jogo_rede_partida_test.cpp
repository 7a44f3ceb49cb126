/*
 * Drives the match screen through its own start, then carries one campaign stage from the join
 * reply to the repeat button. Server reports are emitted by hand on `rede`: a partial one moves
 * the kill count, a completed one brings up the result window and blocks the HUD. The join must be
 * answered first, since the checks need a running match.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "game/chat/hud_chat.hpp"
#include "game/hud/hud.hpp"
#include "game/world/mundo.hpp"
#include "jogo_fixture.hpp"
#include "scenes/jogo/jogo_rede.hpp"
#include "scenes/jogo/result_window.hpp"
#include "support/shots.hpp"
#include "ui/servico_router.hpp"

using engine::Dictionary;
using scenes::Jogo;

namespace {

// The network features as the match screen's own start makes them, in a
// campaign stage of the shipped data.
class RedeNaPartida : public jogo_teste::JogoTest {
  protected:
    // Sets the stage on the account before the screen opens, then answers the join request as
    // player 7 and runs two frames before returning the screen.
    Jogo* abrir_fase(const std::string& id) {
        conta->current_fase = world::Mundo::achar_fase(id).fase;
        abrir();
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which this
        // function cannot do.
        EXPECT_EQ(rede->op_esperando(), "sala.entrar");
        rede->aceitar(Dictionary{{"pid", 7}});
        h.step();
        h.step();
        return jogo();
    }
};

TEST_F(RedeNaPartida, AStageWiresChatQuestsAndItsResultFromTheStart) {
    Jogo* j = abrir_fase("floresta_1");
    ASSERT_TRUE(j && j->rodando());
    ASSERT_TRUE(j->rede);
    ASSERT_TRUE(j->result);
    const std::string nome = j->fase.get_string("nome");
    std::vector<std::string> linhas = linhas_chat();
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), "Online: " + nome), linhas.end());
    EXPECT_FALSE(j->result->is_visible());

    // The player's own line goes out and shows over the player's head.
    j->hud->chat->message_sent.emit("Global", "vamos");
    j->hud->chat->fala.emit(-1, "vamos");
    h.step();
    EXPECT_EQ(rede->enviados_chat.back().second, "vamos");
    EXPECT_TRUE(ui_test::has_text(record(), "vamos"));

    rede->fase_prog.emit(Dictionary{{"kills", 2}});
    h.step();
    EXPECT_EQ(j->kills, 2);

    rede->fase_prog.emit(Dictionary{
        {"kills", 6}, {"concluida", true}, {"estrelas", 3}, {"tempo", 42.0}, {"ouro", 12}});
    // The window comes up some time after the report, so the check waits for it instead of looking
    // at once.
    ASSERT_TRUE(ate([j] { return j->result->is_visible(); }, 120));
    h.step();
    EXPECT_TRUE(j->hud->bloqueado());
    ASSERT_EQ(conta->resultados.size(), 1u);
    engine::Image img = pixels(LARG, ALT);
    std::filesystem::create_directories(support::shots_dir());
    EXPECT_TRUE(img.save_png((support::shots_dir() / "jogo_resultado.png").string()));

    engine::Rect2 r = j->result->botao_repetir()->global_rect();
    click(r.position + r.size / 2.0f);
    h.step();
    EXPECT_EQ(router->idas.back(), ui::ServicoRouter::GAME_SCENE);
    EXPECT_EQ(conta->current_fase.get_string("id"), "floresta_1");
}

}  // namespace
