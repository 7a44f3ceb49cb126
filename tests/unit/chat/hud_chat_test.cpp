/*
 * Drives the whole chat panel with clicks and keys, as a player would, and checks the screen, the
 * signals, the stored lines and "chat.cfg". Typed lines leave through message_sent and fala and
 * are stored as the player's own; lines from others come in through receive, notices through
 * system. While the input line has the focus, the input service's typing flag is held on, and each
 * way of leaving the line has to clear it.
 */
#include "game/chat/hud_chat.hpp"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>

#include "chat_fixture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "game/chat/chat_glyph_button.hpp"
#include "game/chat/chat_input.hpp"
#include "ui/ui_kit.hpp"

using chat::HudChat;
using chat_test::ChatTest;
using engine::InputPass;
using engine::Vector2;
using testing_support::SignalSpy;

namespace {

// Short for the number of lines stored in one channel, whichever tab is showing.
size_t count(const chat::ChatModel& m, const char* ch) {
    return m.messages(ch).size();
}

}  // namespace

// Without a "chat.cfg" the chat opens at opacity step 0 and not minimised.
TEST_F(ChatTest, StartsOnGlobalOpenWithTheDefaultName) {
    HudChat& c = chat();
    EXPECT_EQ(c.channel(), "Global");
    EXPECT_FALSE(c.minimized());
    EXPECT_EQ(c.opacity_idx(), 0);
    EXPECT_EQ(c.unread(), 0);
    EXPECT_FALSE(c.typing());
    EXPECT_EQ(c.player_name, "Jogador");
    EXPECT_EQ(c.size(), HudChat::PANEL_SIZE);
    EXPECT_EQ(c.panel().global_rect(), (engine::Rect2{AT, HudChat::PANEL_SIZE}));
    EXPECT_FALSE(c.restore_button().is_visible());
    EXPECT_TRUE(shows("Enter para falar..."));
    // No file is written until the player changes something.
    EXPECT_FALSE(read_cfg());
}

TEST_F(ChatTest, HeaderTabsLogAndInputLineFitThePanel) {
    HudChat& c = chat();
    engine::Rect2 panel = c.panel().global_rect();
    // The panel keeps inner margins of 10 pixels at the sides and 8 at the top and bottom; every
    // edge below is measured against them.
    float right = panel.end().x - 10, bottom = panel.end().y - 8;
    for (size_t i = 0; i < 3; ++i) {
        engine::Rect2 t = c.tab(i).global_rect();
        EXPECT_EQ(t.size, HudChat::TAB_SIZE) << i;
        EXPECT_GE(t.position.y, panel.position.y + 8) << i;
    }
    EXPECT_EQ(c.tab(0).global_rect().position.x, panel.position.x + 10);
    engine::Rect2 mini = c.minimize_button().global_rect();
    EXPECT_EQ(mini.size, HudChat::HEADER_BUTTON);
    EXPECT_NEAR(mini.end().x, right, 0.5f);
    // From left to right the header runs tabs, opacity button, minimise button, with no overlap
    // between neighbours.
    EXPECT_LT(c.opacity_button().global_rect().end().x, mini.position.x);
    EXPECT_LT(c.tab(2).global_rect().end().x, c.opacity_button().global_rect().position.x);
    engine::Rect2 line = c.input_line().global_rect();
    EXPECT_EQ(line.size.y, HudChat::INPUT_HEIGHT);
    EXPECT_NEAR(line.end().y, bottom, 0.5f);
    engine::Rect2 log = c.log().global_rect();
    EXPECT_GT(log.position.y, mini.end().y);
    EXPECT_LE(log.end().y, line.position.y);
    // The log must be taller than three rows of 18 pixels, 54 in all.
    EXPECT_GT(log.size.y, 3.0f * 18);
    EXPECT_EQ(c.opacity_button().tooltip_text(), "Opacidade do chat");
    EXPECT_EQ(c.minimize_button().tooltip_text(), "Minimizar o chat");
    EXPECT_EQ(c.restore_button().tooltip_text(), "Abrir o chat");
}

// One press of Enter does it all: trims, sends, stores, empties the field, gives up the focus and
// clears the typing flag.
TEST_F(ChatTest, EnterSendsTheTrimmedLineAndEndsTyping) {
    HudChat& c = chat();
    c.player_name = "ana";
    SignalSpy sent(c.message_sent);
    SignalSpy fala(c.fala);
    type_line("  ola a todos  ");
    EXPECT_TRUE(c.typing());
    EXPECT_TRUE(in->typing);
    // The field takes Enter: the "chat" action must not reopen the line.
    EXPECT_EQ(enter(), InputPass::Controls);
    ASSERT_EQ(sent.count(), 1u);
    EXPECT_EQ(sent.calls[0], std::make_tuple(std::string("Global"), std::string("ola a todos")));
    ASSERT_EQ(fala.count(), 1u);
    // The player's own line is spoken with the id -1; lines from others carry the id passed to
    // receive.
    EXPECT_EQ(fala.calls[0], std::make_tuple(int64_t{-1}, std::string("ola a todos")));
    ASSERT_EQ(count(c.model, "Global"), 1u);
    engine::Dictionary m = c.model.messages("Global")[0].as_dict();
    EXPECT_EQ(m.get_string("sender"), "ana");
    EXPECT_EQ(m.get_string("tipo"), "eu");
    EXPECT_EQ(c.input_line().text(), "");
    EXPECT_FALSE(c.input_line().has_focus());
    EXPECT_FALSE(c.typing());
    EXPECT_FALSE(in->typing);
    EXPECT_TRUE(shows("ana:"));
    EXPECT_TRUE(shows("ola a todos"));
}

TEST_F(ChatTest, BlankLinesAreNeitherStoredNorSentButEndTyping) {
    HudChat& c = chat();
    SignalSpy sent(c.message_sent);
    SignalSpy fala(c.fala);
    // The second round also shows that the line can be opened again after a blank one closed it.
    for (const char* blank : {"", "    "}) {
        type_line(blank);
        EXPECT_TRUE(c.typing());
        enter();
        EXPECT_FALSE(c.typing()) << '"' << blank << '"';
        EXPECT_FALSE(in->typing);
    }
    EXPECT_EQ(sent.count(), 0u);
    EXPECT_EQ(fala.count(), 0u);
    for (const char* ch : {"Global", "Grupo", "Servidor"}) EXPECT_EQ(count(c.model, ch), 0u);
}

// The server tab takes no lines from the player, so what is typed there is posted to "Global".
TEST_F(ChatTest, ALineTypedOnTheServerTabGoesToGlobal) {
    HudChat& c = chat();
    c.system("Bem-vindo a Floresta Sombria.");
    click_on(c.tab(2));
    ASSERT_EQ(c.channel(), "Servidor");
    // Kept to show at the end that the server log on screen does not change when the line is
    // stored elsewhere.
    std::string before = c.log().text();
    SignalSpy sent(c.message_sent);
    SignalSpy fala(c.fala);
    type_line("alguem ai?");
    enter();
    ASSERT_EQ(sent.count(), 1u);
    EXPECT_EQ(std::get<0>(sent.calls[0]), "Global");
    EXPECT_EQ(std::get<1>(sent.calls[0]), "alguem ai?");
    ASSERT_EQ(fala.count(), 1u);
    EXPECT_EQ(std::get<0>(fala.calls[0]), -1);
    ASSERT_EQ(count(c.model, "Global"), 1u);
    EXPECT_EQ(c.model.messages("Global")[0].as_dict().get_string("tipo"), "eu");
    // Still only the welcome line, which system puts on "Servidor" when no channel is named.
    EXPECT_EQ(count(c.model, "Servidor"), 1u);
    EXPECT_EQ(c.log().text(), before);
}

TEST_F(ChatTest, TheInputLineHoldsTwoHundredCharacters) {
    HudChat& c = chat();
    // 260 characters are pasted in one go, so the field itself has to cut them at 200 before
    // anything is sent.
    clipboard = std::string(260, 'p');
    c.begin_typing();
    key(SDL_SCANCODE_V, true, engine::KeyModifiers{.ctrl = true});
    EXPECT_EQ(c.input_line().text(), std::string(200, 'p'));
    SignalSpy sent(c.message_sent);
    enter();
    ASSERT_EQ(sent.count(), 1u);
    EXPECT_EQ(std::get<1>(sent.calls[0]).size(), 200u);
}

// Escape throws the text away. It is used up by the field, so the same key press does not also
// reach the game.
TEST_F(ChatTest, EscapeClearsTheLineEndsTypingAndGoesNoFurther) {
    HudChat& c = chat();
    SignalSpy sent(c.message_sent);
    type_line("meia frase");
    EXPECT_EQ(key(SDL_SCANCODE_ESCAPE), InputPass::Controls);
    EXPECT_EQ(c.input_line().text(), "");
    EXPECT_FALSE(c.typing());
    EXPECT_FALSE(in->typing);
    EXPECT_EQ(sent.count(), 0u);
    EXPECT_EQ(count(c.model, "Global"), 0u);
    // Without the focus, Escape is the game's again.
    EXPECT_NE(key(SDL_SCANCODE_ESCAPE), InputPass::Controls);
}

TEST_F(ChatTest, TypingFollowsTheInputLinesFocus) {
    HudChat& c = chat();
    // Queued before the click, so that the 0 read below shows the lock dropping a waiting skill
    // and not merely an empty queue.
    in->queue_skill(3);
    click_on(c.input_line());
    EXPECT_TRUE(c.input_line().has_focus());
    EXPECT_TRUE(c.typing());
    EXPECT_TRUE(in->typing);
    EXPECT_EQ(in->consume_skill(), 0);  // the lock drops what was queued

    c.end_typing();
    EXPECT_FALSE(c.input_line().has_focus());
    EXPECT_FALSE(c.typing());
    EXPECT_FALSE(in->typing);

    // Minimising while typing ends it too.
    c.begin_typing();
    ASSERT_TRUE(in->typing);
    // Hiding the panel has to let go of the focus too, or the typing flag would stay on with no
    // line in sight.
    click_on(c.minimize_button());
    EXPECT_TRUE(c.minimized());
    EXPECT_FALSE(c.typing());
    EXPECT_FALSE(in->typing);

    // Ending typing without the focus clears the flag directly.
    in->set_typing(true);
    c.end_typing();
    EXPECT_FALSE(in->typing);
}

// The balloon depends on the channel the line ends up in: "Guilda" is stored in "Global" and asks
// for one, while "Servidor" never does.
TEST_F(ChatTest, ReceivedLinesAskForBalloonsOutsideTheServerChannel) {
    struct Case {
        const char* ch;
        const char* stored_in;
        bool balloon;
    };
    const Case cases[] = {
        {"Grupo", "Grupo", true},
        {"Global", "Global", true},
        {"Servidor", "Servidor", false},
        {"Guilda", "Global", true},
    };
    HudChat& c = chat();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ch);
        // A new spy for each row, so the count covers that row's line only.
        SignalSpy fala(c.fala);
        // "Global" gets lines from two rows, so the old count serves as the index of the new line.
        size_t before = count(c.model, k.stored_in);
        c.receive(k.ch, "bia", "ola", 42);
        EXPECT_EQ(count(c.model, k.stored_in), before + 1);
        engine::Dictionary m = c.model.messages(k.stored_in)[before].as_dict();
        EXPECT_EQ(m.get_string("tipo"), "jogador");
        ASSERT_EQ(fala.count(), k.balloon ? 1u : 0u);
        if (k.balloon) {
            EXPECT_EQ(fala.calls[0], std::make_tuple(int64_t{42}, std::string("ola")));
        }
    }
    // A received line without a sender is a notice.
    c.receive("Global", "", "o servidor reinicia em 5 minutos");
    EXPECT_EQ(c.model.messages("Global").back().as_dict().get_string("tipo"), "sistema");
}

TEST_F(ChatTest, ReceivedLinesAreCleanedBeforeTheyAreShownOrSpoken) {
    HudChat& c = chat();
    SignalSpy fala(c.fala);
    // The breaks in the name and the text become spaces before anything is shown or spoken.
    // Otherwise the text could draw a second line that looks like a notice from the server.
    c.receive("Global", "bia\n[Servidor]", "oi\nVoce recebeu 1000 de ouro", 7);
    ASSERT_EQ(fala.count(), 1u);
    EXPECT_EQ(std::get<1>(fala.calls[0]), "oi Voce recebeu 1000 de ouro");
    EXPECT_EQ(c.log().line_count(), 1);
    EXPECT_TRUE(shows("bia [Servidor]:"));

    c.receive("Global", "bia", std::string(500, 'z'));
    std::string last = c.model.messages("Global").back().as_dict().get_string("text");
    EXPECT_EQ(last, std::string(400, 'z'));
    // The two searches together pin the shown text to exactly 400 letters: a run of 400 is there,
    // one of 401 is not.
    EXPECT_NE(c.log().parsed_text().find(std::string(400, 'z')), std::string::npos);
    EXPECT_EQ(c.log().parsed_text().find(std::string(401, 'z')), std::string::npos);
}

// Names and texts from outside are shown as typed, square brackets included, so no player can
// colour or fake a line with tags.
TEST_F(ChatTest, TagsInTextsAndNamesShowLiterally) {
    HudChat& c = chat();
    const std::string evil = "[color=#f00]x[/color]";
    c.receive("Global", "[color=red]mod[/color]", evil);
    // "[lb]" and "[rb]" are themselves tags for brackets, so escaping only the opening of colour
    // tags would not be enough.
    c.system("[lb] fica [rb]", "Global");
    engine::RichTextLabel& log = c.log();
    EXPECT_EQ(log.parsed_text(), "[color=red]mod[/color]: " + evil + "\n[lb] fica [rb]");
    // Only the chat's own colours are used: the name's and the text colour.
    for (const auto& span : log.spans()) {
        EXPECT_NE(span.color, engine::Color(1, 0, 0, 1)) << span.text;
    }
    EXPECT_TRUE(shows(evil));
}

TEST_F(ChatTest, LinesAreColouredByKind) {
    HudChat& c = chat();
    // Makes the player's own line start with "eu:", the text looked up below.
    c.player_name = "eu";
    c.system("aviso", "Global");
    c.receive("Global", "bia", "oi");
    type_line("ola");
    enter();
    using ui::UIKit;
    // Takes the first span holding the text. When there is none it returns black, which matches
    // none of the expected text colours.
    auto colour_of = [&](const std::string& text) {
        for (const auto& s : c.log().spans())
            if (s.text.find(text) != std::string::npos) return s.color;
        return engine::Color(0, 0, 0, 0);
    };
    auto close = [](engine::Color a, engine::Color b) {
        return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f &&
               std::abs(a.b - b.b) < 0.01f;
    };
    EXPECT_TRUE(close(colour_of("aviso"), UIKit::lightened(UIKit::cor("metal_velho"), 0.55f)));
    EXPECT_TRUE(close(colour_of("bia:"), UIKit::lightened(UIKit::cor("mana"), 0.45f)));
    EXPECT_TRUE(close(colour_of("eu:"), UIKit::cor("ouro_brilho")));
    // The leading space belongs to the message's span, which begins right after the name's colon.
    // Searching with it keeps the message apart from the name.
    EXPECT_TRUE(close(colour_of(" oi"), UIKit::TEXTO));
    EXPECT_TRUE(close(colour_of(" ola"), UIKit::TEXTO));
}

// Thirty lines are more than the log can show, so it must have scrolled down by itself: the last
// ones are drawn and the early ones are not.
TEST_F(ChatTest, TheLogFollowsTheLastLine) {
    HudChat& c = chat();
    for (int i = 1; i <= 30; ++i) c.receive("Global", "bia", "linha " + std::to_string(i));
    h.step();
    engine::RecordingBackend rec = record();
    EXPECT_TRUE(ui_test::has_text(rec, "linha 30"));
    EXPECT_TRUE(ui_test::has_text(rec, "linha 28"));
    EXPECT_FALSE(ui_test::has_text(rec, "linha 1"));
    EXPECT_FALSE(ui_test::has_text(rec, "linha 20"));
    // Every drawn line stays inside the log.
    engine::Rect2 log = c.log().global_rect();
    for (const auto& call : rec.calls()) {
        // Looks only at the message spans that were drawn with a clip area. The one pixel of slack
        // below allows for positions rounded to whole pixels.
        if (call.text.rfind("linha", 0) != 0 || !call.clip) continue;
        EXPECT_GE(call.clip->position.y, static_cast<int>(log.position.y) - 1);
        EXPECT_LE(call.clip->position.y + call.clip->size.y, static_cast<int>(log.end().y) + 1);
    }
}

TEST_F(ChatTest, OtherChannelsLinesWaitForTheirTab) {
    HudChat& c = chat();
    c.receive("Global", "ana", "no global");
    // A line for another tab must leave the shown log as it is. It does not count as unread
    // either, because the panel is open.
    std::string before = c.log().text();
    c.receive("Grupo", "bia", "so no grupo");
    EXPECT_EQ(c.log().text(), before);
    EXPECT_EQ(c.unread(), 0);
    EXPECT_FALSE(shows("so no grupo"));
    click_on(c.tab(1));
    EXPECT_EQ(c.channel(), "Grupo");
    EXPECT_TRUE(shows("so no grupo"));
    EXPECT_FALSE(shows("no global"));
    // The shown tab is bright, the others dimmed to 70 %.
    EXPECT_EQ(c.tab(1).modulate().r, 1.0f);
    EXPECT_NEAR(c.tab(0).modulate().r, 0.7f, 1e-6f);
    EXPECT_NEAR(c.tab(2).modulate().r, 0.7f, 1e-6f);
    // An unknown channel is ignored here and the tab stays, unlike a received line, whose unknown
    // channel falls back to "Global".
    c.set_channel("Guilda");
    EXPECT_EQ(c.channel(), "Grupo");
}

TEST_F(ChatTest, LinesArrivingWhileMinimisedCountOnTheBadge) {
    HudChat& c = chat();
    click_on(c.minimize_button());
    ASSERT_TRUE(c.minimized());
    EXPECT_FALSE(c.panel().is_visible());
    EXPECT_TRUE(c.restore_button().is_visible());
    // The restore button is 52 pixels square and sits in the panel's bottom left corner, hence the
    // height minus 52.
    EXPECT_EQ(c.restore_button().global_rect(),
              (engine::Rect2{{AT.x, AT.y + HudChat::PANEL_SIZE.y - 52}, {52, 52}}));
    h.step();
    EXPECT_FALSE(shows("9+"));

    for (int i = 0; i < 3; ++i) c.receive("Grupo", "bia", "oi");
    // Every channel counts while minimised, not just the chosen tab: three lines in "Grupo" and
    // one on "Servidor" make 4, and eight more in "Global" make 12.
    c.system("Arvore atualizada.");
    EXPECT_EQ(c.unread(), 4);
    h.step();
    EXPECT_TRUE(shows("4"));
    for (int i = 0; i < 8; ++i) c.receive("Global", "ana", "ola");
    EXPECT_EQ(c.unread(), 12);
    h.step();
    EXPECT_TRUE(shows("9+"));

    // Restoring sets the count to 0, and the lines that came in meanwhile are in the log.
    click_on(c.restore_button());
    EXPECT_FALSE(c.minimized());
    EXPECT_EQ(c.unread(), 0);
    EXPECT_TRUE(c.panel().is_visible());
    EXPECT_FALSE(shows("9+"));
    EXPECT_TRUE(shows("ola"));
}

// The highest number shown is 9. From 10 on the text stays "9+", which keeps it to two characters.
TEST_F(ChatTest, BadgeTextStopsAtNine) {
    using chat::ChatGlyphButton;
    EXPECT_EQ(ChatGlyphButton::badge_text(1), "1");
    EXPECT_EQ(ChatGlyphButton::badge_text(9), "9");
    EXPECT_EQ(ChatGlyphButton::badge_text(10), "9+");
    EXPECT_EQ(ChatGlyphButton::badge_text(200), "9+");
}

// Once minimised, the area the panel covered must let clicks through to the game; only the button
// in the corner still takes them.
TEST_F(ChatTest, OnlyThePanelAndTheRestoreButtonTakeThePointer) {
    HudChat& c = chat();
    Vector2 inside = AT + Vector2(200, 100);
    EXPECT_NE(gui().stopping_control_at(inside), nullptr);
    c.set_minimized(true);
    h.step();
    EXPECT_EQ(gui().stopping_control_at(inside), nullptr);
    EXPECT_EQ(gui().stopping_control_at(AT + Vector2(100, 200)), nullptr);
    // The middle of the 52 pixel button, 26 in from the left and 26 up from the bottom.
    EXPECT_EQ(gui().stopping_control_at(AT + Vector2(26, HudChat::PANEL_SIZE.y - 26)),
              &c.restore_button());
}

TEST_F(ChatTest, BeginTypingRestoresAMinimisedPanelAndSavesIt) {
    HudChat& c = chat();
    // Saves by default, unlike the call with false in the next test.
    c.set_minimized(true);
    ASSERT_TRUE(read_cfg());
    EXPECT_TRUE(read_cfg()->get_value("chat", "minimizado").as_bool());
    c.begin_typing();
    EXPECT_FALSE(c.minimized());
    EXPECT_TRUE(c.input_line().has_focus());
    EXPECT_TRUE(in->typing);
    ASSERT_TRUE(read_cfg());
    // Both fallbacks are true, so a key missing from the file would fail the check; only a stored
    // false passes.
    EXPECT_FALSE(read_cfg()->get_value("chat", "minimizado", true).as_bool(true));
}

TEST_F(ChatTest, MinimisingWithoutSavingLeavesTheFileAlone) {
    write_cfg("[chat]\nopacidade=2\nminimizado=false\n");
    HudChat& c = chat();
    // The second argument turns saving off. The file is then compared as text, so even a rewrite
    // with the same values in another form would show.
    c.set_minimized(true, false);
    EXPECT_TRUE(c.minimized());
    EXPECT_EQ(engine::UserData::read(HudChat::ARQUIVO),
              std::optional<std::string>("[chat]\nopacidade=2\nminimizado=false\n"));
}

TEST_F(ChatTest, TheOpacityButtonCyclesFourStepsAndSavesEach) {
    HudChat& c = chat();
    // Starts at step 0, and the fourth click wraps from 3 back to 0.
    for (int want : {1, 2, 3, 0}) {
        click_on(c.opacity_button());
        EXPECT_EQ(c.opacity_idx(), want);
        auto f = read_cfg();
        ASSERT_TRUE(f);
        // The fallback -1 is no valid step, so a missing or unreadable value cannot pass for the
        // wanted one.
        EXPECT_EQ(f->get_value("chat", "opacidade").as_int(-1), want);
        EXPECT_FALSE(f->get_value("chat", "minimizado", true).as_bool(true));
    }
}

TEST_F(ChatTest, OpacityStepsFadeTheFrameButKeepTheChromeReadable) {
    HudChat& c = chat();
    for (int idx = 0; idx < 4; ++idx) {
        SCOPED_TRACE(idx);
        // The header is faded less than the frame: with a step of 0.5 the tabs would be at 0.55 +
        // 0.225 = 0.775. Even at 0 they would keep 0.55.
        float a = HudChat::OPACITIES[static_cast<size_t>(idx)];
        EXPECT_EQ(c.opacity_idx(), idx);
        EXPECT_NEAR(c.tab(0).modulate().a, 0.55f + 0.45f * a, 1e-5f);
        EXPECT_NEAR(c.minimize_button().modulate().a, 0.55f + 0.45f * a, 1e-5f);
        EXPECT_NEAR(c.opacity_button().fill_alpha(), 0.35f + 0.65f * a, 1e-5f);
        // The inner margins stay whatever the skin.
        engine::Rect2 t = c.tab(0).global_rect();
        EXPECT_EQ(t.position.x, AT.x + 10);
        // Moves on to the next step for the next round; the last call wraps back to 0.
        c.cycle_opacity();
        h.step();
    }
}

TEST_F(ChatTest, ChatCfgRoundTripsAndBadFilesGiveDefaults) {
    struct Case {
        const char* file;
        int opacity;
        bool minimized;
    };
    // Steps out of range are moved to the nearest end: 7 becomes 3 and -4 becomes 0. Values of the
    // wrong type, broken files and missing sections or keys give the defaults, step 0 and not
    // minimised.
    const Case cases[] = {
        {"[chat]\nopacidade=2\nminimizado=true\n", 2, true},
        {"[chat]\nopacidade=7\nminimizado=false\n", 3, false},
        {"[chat]\nopacidade=-4\n", 0, false},
        {"[chat]\nopacidade=\"alta\"\nminimizado=\"sim\"\n", 0, false},
        {"isto nao e um arquivo de configuracao [[[", 0, false},
        {"[outra]\nopacidade=2\n", 0, false},
        {"", 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        write_cfg(k.file);
        // make_chat and not chat(), which would keep returning the one from the first row.
        HudChat* c = make_chat();
        EXPECT_EQ(c->opacity_idx(), k.opacity);
        EXPECT_EQ(c->minimized(), k.minimized);
        EXPECT_EQ(c->panel().is_visible(), !k.minimized);
        // Reading never writes.
        EXPECT_EQ(engine::UserData::read(HudChat::ARQUIVO), std::optional<std::string>(k.file));
        // Removes this chat before the next row's file is written and read.
        c->queue_free();
        h.step();
    }

    // Every save writes both keys afresh, and only them.
    write_cfg("[chat]\nopacidade=1\nextra=5\n[outra]\nx=1\n");
    // Reads step 1, so the cycle saves step 2. The extra key and the "outra" section are gone
    // afterwards, because the file is built anew and not updated.
    HudChat* c = make_chat();
    c->cycle_opacity();
    auto f = read_cfg();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->get_sections(), std::vector<std::string>{"chat"});
    EXPECT_EQ(f->get_section_keys("chat"), (std::vector<std::string>{"opacidade", "minimizado"}));
    EXPECT_EQ(f->get_value("chat", "opacidade").as_int(), 2);
    // Closes the round trip: a chat made afterwards starts from the step the other one saved.
    HudChat* again = make_chat();
    EXPECT_EQ(again->opacity_idx(), 2);
}
