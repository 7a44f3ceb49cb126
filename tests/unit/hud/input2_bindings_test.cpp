/*
 * Drives an `Input2` node's key, mouse and pad bindings by sending input events and comparing the
 * resulting binding lists as text. A rebind starts with `start_rebind`, takes the next accepted
 * press, and either finishes at once or raises a conflict that waits for `confirm_pending` or
 * `cancel_pending`. Other tests write settings files into the fixture's folder and check which
 * bindings survive a load over the defaults. Signal spies count what is announced on the way. The
 * text of a binding leaves out modifiers, so Ctrl bindings are checked separately on the event
 * itself.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/settings_file.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/ui/control.hpp"
#include "input_fixture.hpp"

using engine::InputPass;
using engine::KeyEvent;
using engine::MouseButtonEvent;
using engine::PadAxisEvent;
using engine::PadButtonEvent;
using input::Input2;
using input_test::InputTest;
using input_test::key;
using testing_support::SignalSpy;
namespace keys = engine::keys;
namespace pad = engine::pad;

namespace {

// With no holder among the actions, pressing it while listening raises no conflict and the rebind
// finishes at once.
constexpr int KEY_Z = 29;  // held by no action

// Keeps the order of the bindings, so comparing with a list also checks which one comes first.
// Ctrl+Q and plain Q both come out as "Q".
std::vector<std::string> texts(const Input2& in, const std::string& action) {
    std::vector<std::string> out;
    for (const Input2::Binding& b : in.bindings(action)) out.push_back(Input2::event_text(b));
    return out;
}

// Looks at the stored event because the text cannot show Ctrl. Mouse and pad bindings are skipped,
// since `get_if` gives null for them.
bool has_ctrl_key(const Input2& in, const std::string& action, int physical) {
    for (const Input2::Binding& b : in.bindings(action))
        if (auto* k = std::get_if<KeyEvent>(&b); k && k->physical == physical && k->mods.ctrl)
            return true;
    return false;
}

// Replaces what the file held. The stream closes when the function returns, so the text is on disk
// before a following `load_config` reads it.
void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream f(p);
    f << text;
}

}  // namespace

using Bindings = InputTest;

TEST_F(Bindings, DefaultsOfTheTableWithLabels) {
    ASSERT_EQ(Input2::ACOES.size(), 25u);
    EXPECT_EQ(Input2::NOMES().at("skill_5"), "Habilidade extra D");
    EXPECT_EQ(Input2::NOMES().at("deslogar"), "Voltar ao lobby na cidade (Ctrl+Q)");
    struct Case {
        const char* action;
        std::vector<std::string> texts;
        const char* key_label;
        const char* action_label;
    };
    // `key_label` gives the first key or mouse binding: "pocao_vida" has 1, F1 and Pad 9 and shows
    // "1", while "mover_click" has no key and shows "Mouse 3".
    const Case cases[] = {
        {"mover_cima", {"Up", "Eixo 1-"}, "Up", "Up"},
        {"mover_dir", {"Right", "Eixo 0+"}, "Right", "Right"},
        {"atacar", {"Espaco", "Pad 0"}, "Espaco", "Espaco"},
        {"skill_4", {"R", "Eixo 5+"}, "R", "R"},
        {"pocao_vida", {"1", "F1", "Pad 9"}, "1", "1"},
        {"chat", {"Enter", "Enter"}, "Enter", "Enter"},
        {"menu", {"Esc", "Pad 6"}, "Esc", "Esc"},
        {"mover_click", {"Mouse 3"}, "Mouse 3", "Mouse 3"},
        {"montar", {"R"}, "R", "R"},  // modifiers are not shown
        {"deslogar", {"Q"}, "Q", "Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(texts(*in, c.action), c.texts);
        EXPECT_EQ(in->key_label(c.action), c.key_label);
        EXPECT_EQ(in->action_label(c.action), c.action_label);
    }
    // In the table above, "montar" and "skill_4" both read "R"; only the Ctrl flag tells them
    // apart.
    EXPECT_TRUE(has_ctrl_key(*in, "montar", keys::R));
    EXPECT_TRUE(has_ctrl_key(*in, "deslogar", keys::Q));
    EXPECT_FALSE(has_ctrl_key(*in, "skill_4", keys::R));
    // An event of a kind that is not a binding still gets a text, a question mark.
    EXPECT_EQ(Input2::event_text(engine::TextInputEvent{"x"}), "?");
}

// Each row: listen for `action`, press `event`; a key another action holds asks
// first (the conflict is confirmed), then the bindings of the named actions are
// as listed.
TEST_F(Bindings, RebindsWithConflicts) {
    struct Case {
        const char* name;
        const char* action;
        engine::InputEvent event;
        const char* conflict;  // "" for no question
        std::vector<std::pair<std::string, std::vector<std::string>>> after;
    };
    // The new event takes the place of the binding of its own kind: "atacar" goes from Espaco, Pad
    // 0 to R, Pad 0. In the pad row, Pad 3 replaces "Eixo 5+" on "skill_4" and leaves "skill_2"
    // without any question, so only its W remains.
    const Case cases[] = {
        // Ctrl+Q counts as Q: "deslogar" is left without bindings.
        {"own key",
         "skill_1",
         key(keys::Q),
         "deslogar",
         {{"skill_1", {"Q", "Pad 2"}}, {"deslogar", {}}}},
        // The first holder in table order is named; Ctrl+R goes as well.
        {"key of two",
         "atacar",
         key(keys::R),
         "skill_4",
         {{"atacar", {"R", "Pad 0"}}, {"skill_4", {"Eixo 5+"}}, {"montar", {}}}},
        // Pad buttons and axes are one kind; a pad button asks nothing.
        {"pad button",
         "skill_4",
         PadButtonEvent{0, pad::Y, true},
         "",
         {{"skill_4", {"R", "Pad 3"}}, {"skill_2", {"W"}}}},
        {"mouse", "parar", input_test::mouse(1, true), "", {{"parar", {"S", "Mouse 1"}}}},
        // An action without a binding of that kind gets it appended.
        {"appended", "mover_click", key(KEY_Z), "", {{"mover_click", {"Mouse 3", "Z"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows change the same node, so each one has to start from the default table.
        in->reset_defaults(false);
        // The spies are made anew for each row, after the reset, so their counts start at zero and
        // hold only this rebind's signals.
        SignalSpy<const std::string&> finished(in->rebind_finished);
        SignalSpy<const std::string&, const std::string&, const std::string&> conflict(
            in->rebind_conflict);
        in->start_rebind(c.action);
        EXPECT_EQ(send(c.event), InputPass::Early);  // taken by the listener
        // Listening ends with the press itself, even when the conflict question is still open.
        EXPECT_TRUE(in->listening_action().empty());
        // An empty string starts with its terminating zero, so rows without a question take the
        // other branch.
        if (*c.conflict) {
            ASSERT_EQ(conflict.count(), 1u);
            EXPECT_EQ(std::get<1>(conflict.calls[0]), c.conflict);
            // The rebind is not reported as finished until the conflict is confirmed.
            EXPECT_EQ(finished.count(), 0u);
            in->confirm_pending();
        } else {
            EXPECT_EQ(conflict.count(), 0u);
        }
        ASSERT_EQ(finished.count(), 1u);
        EXPECT_EQ(std::get<0>(finished.calls[0]), c.action);
        for (auto& [action, want] : c.after) EXPECT_EQ(texts(*in, action), want) << action;
    }
}

TEST_F(Bindings, ConflictTextAndKeyConflictIgnoreModifiers) {
    SignalSpy<const std::string&, const std::string&, const std::string&> conflict(
        in->rebind_conflict);
    in->start_rebind("atacar");
    send(key(keys::R));
    ASSERT_EQ(conflict.count(), 1u);
    // The signal carries the action being rebound, then the present holder, then the text of the
    // key.
    EXPECT_EQ(conflict.calls[0],
              std::make_tuple(std::string("atacar"), std::string("skill_4"), std::string("R")));
    EXPECT_TRUE(in->has_pending_rebind());
    // Nothing changes until the answer; "no" keeps everything.
    SignalSpy<> cancelled(in->rebind_cancelled);
    in->cancel_pending();
    EXPECT_EQ(cancelled.count(), 1u);
    EXPECT_FALSE(in->has_pending_rebind());
    EXPECT_EQ(texts(*in, "skill_4"), (std::vector<std::string>{"R", "Eixo 5+"}));
    in->confirm_pending();  // nothing pending: nothing happens
    EXPECT_EQ(texts(*in, "atacar"), (std::vector<std::string>{"Espaco", "Pad 0"}));

    // The action asked about is not its own conflict: "skill_4" holds R too, so the next holder,
    // "montar", is named.
    EXPECT_EQ(in->key_conflict("skill_4", key(keys::R, true, true)), "montar");
    // A pad axis gets an empty answer, in line with pad events asking nothing during a rebind.
    EXPECT_EQ(in->key_conflict("skill_1", PadAxisEvent{0, pad::AXIS_TRIGGER_RIGHT, 1.0f}), "");
}

TEST_F(Bindings, ListeningTakesOnlyPressesAndEscapeCancels) {
    // A late-pass handler stands for the match screen's menu key.
    struct Late : engine::Node {
        int seen = 0;
        // Returning false leaves the event unhandled; the node only counts what reaches it.
        bool on_unhandled_input(const engine::InputEvent&) override {
            ++seen;
            return false;
        }
    };
    auto* late = h.root()->make_child<Late>();
    late->set_process_unhandled_input(true);

    SignalSpy<> cancelled(in->rebind_cancelled);
    // An unknown action name does not start listening, so the next key press is not swallowed.
    in->start_rebind("nao_existe");
    EXPECT_TRUE(in->listening_action().empty());
    in->cancel_rebind();
    EXPECT_EQ(cancelled.count(), 0u);  // nothing was listening

    in->start_rebind("skill_2");
    // Releases, mouse motion, touches and even an axis pushed to 1.0 must neither be bound nor end
    // the listening.
    const engine::InputEvent ignored[] = {
        key(keys::W, false),
        key(keys::A, true, false, true),
        input_test::motion({5, 5}),
        input_test::mouse(1, false),
        PadAxisEvent{0, 0, 1.0f},
        PadButtonEvent{0, 1, false},
        input_test::touch(0, engine::TouchEvent::Phase::Press, {1, 1})};
    for (const auto& ev : ignored) EXPECT_NE(send(ev), InputPass::Early);
    EXPECT_EQ(in->listening_action(), "skill_2");
    // Taken after the ignored events, since those may have reached the late handler and raised its
    // count.
    int before = late->seen;
    EXPECT_EQ(send(key(keys::ESCAPE)), InputPass::Early);
    EXPECT_EQ(late->seen, before);  // the menu never sees it
    EXPECT_EQ(cancelled.count(), 1u);
    EXPECT_TRUE(in->listening_action().empty());
    // Escape is a binding of "menu" by default, yet here it cancels before any conflict is looked
    // for, so the old bindings stay.
    EXPECT_EQ(texts(*in, "skill_2"), (std::vector<std::string>{"W", "Pad 3"}));

    in->start_rebind("skill_2");
    in->cancel_rebind();
    EXPECT_EQ(cancelled.count(), 2u);
}

// The menu that asks for the key has buttons: clicking them binds nothing,
// and neither does the mouse a touch screen makes of a tap.
TEST_F(Bindings, ListeningSkipsClicksOnControlsAndTapEmulation) {
    auto* cancel = h.root()->make_child<engine::Control>("Cancelar");
    // Covers x 100 to 220 and y 100 to 140, so the click at (150, 120) lands on it and the one at
    // (500, 500) misses.
    cancel->set_rect({{100, 100}, {120, 40}});
    in->start_rebind("skill_3");
    EXPECT_EQ(send(input_test::mouse(1, true, {150, 120})), InputPass::Controls);
    EXPECT_EQ(in->listening_action(), "skill_3");
    send(input_test::touch(0, engine::TouchEvent::Phase::Press, {500, 500}));
    // A mouse press 100 ms after a touch at the same point is taken for the tap's own echo and
    // skipped.
    h.clock().advance_ms(100);
    EXPECT_NE(send(input_test::mouse(1, true, {500, 500})), InputPass::Early);
    EXPECT_EQ(in->listening_action(), "skill_3");
    // Now 700 ms have passed since the touch, so the same press counts as a real click. It is
    // appended, as "skill_3" had no mouse binding.
    h.clock().advance_ms(600);
    EXPECT_EQ(send(input_test::mouse(1, true, {500, 500})), InputPass::Early);
    EXPECT_EQ(texts(*in, "skill_3"), (std::vector<std::string>{"E", "Pad 1", "Mouse 1"}));
}

TEST_F(Bindings, ClearingKeysKeepsOtherKinds) {
    SignalSpy<> changed(in->bindings_changed);
    in->clear_key("pocao_vida");
    // Both keys, 1 and F1, go in one call, with a single signal.
    EXPECT_EQ(changed.count(), 1u);
    EXPECT_EQ(texts(*in, "pocao_vida"), (std::vector<std::string>{"Pad 9"}));
    EXPECT_EQ(in->key_label("pocao_vida"), "");
    // With no key left, `action_label` falls back to the pad binding, while `key_label` stays
    // empty. Once nothing at all is left, it shows "-".
    EXPECT_EQ(in->action_label("pocao_vida"), "Pad 9");
    in->clear_key("deslogar");
    EXPECT_EQ(in->action_label("deslogar"), "-");
    in->clear_key("nada");
    in->rebind("nada", key(keys::A));
    EXPECT_EQ(changed.count(), 2u);  // unknown actions: no signal
}

TEST_F(Bindings, SaveThenResetAndLoadGivesEverythingBack) {
    in->use_profile("knight");
    EXPECT_EQ(in->config_path, "controles_knight.cfg");
    in->rebind("skill_6", key(KEY_Z));  // saves the class file
    auto file = folder.dir() / "controles_knight.cfg";
    ASSERT_TRUE(std::filesystem::exists(file));
    engine::SettingsFile f;
    ASSERT_TRUE(f.load(file).ok);
    // One entry for each action of the table, not just the one that changed.
    EXPECT_EQ(f.get_section_keys("acoes").size(), 25u);

    // Resets the bindings in memory only; the file keeps Z, which the load below brings back.
    in->reset_defaults(false);
    EXPECT_EQ(in->key_label("skill_6"), "F");
    SignalSpy<> changed(in->bindings_changed);
    ASSERT_TRUE(in->load_config());
    EXPECT_EQ(changed.count(), 1u);
    EXPECT_EQ(in->key_label("skill_6"), "Z");
    // A modifier lost in saving would not show in the texts, so the Ctrl flags are checked in both
    // directions.
    EXPECT_TRUE(has_ctrl_key(*in, "montar", keys::R));
    EXPECT_TRUE(has_ctrl_key(*in, "deslogar", keys::Q));
    EXPECT_FALSE(has_ctrl_key(*in, "skill_4", keys::R));
    EXPECT_FALSE(has_ctrl_key(*in, "skill_1", keys::Q));
    // Plain R is only skill 4's: Ctrl+R does not cast it, R does not mount.
    EXPECT_TRUE(in->is_action_pressed(key(keys::R), "skill_4"));
    EXPECT_FALSE(in->is_action_pressed(key(keys::R), "montar"));
    EXPECT_TRUE(in->is_action_pressed(key(keys::R, true, true), "montar"));
    EXPECT_FALSE(in->is_action_pressed(key(keys::R, true, true), "skill_4"));
    EXPECT_EQ(texts(*in, "mover_cima"), (std::vector<std::string>{"Up", "Eixo 1-"}));
}

// A key cleared, or taken from an action that had only it, stays gone at the
// next start of a match (defaults, then the class file).
TEST_F(Bindings, ClearedBindingsStayClearedAfterReload) {
    in->use_profile("druid");
    in->clear_key("pocao_mana");
    in->start_rebind("skill_1");
    send(key(keys::Q));
    in->confirm_pending();  // "deslogar" loses Ctrl+Q, its only binding
    // Choosing the same class again rebuilds the bindings from the defaults and the file, so what
    // was cleared must have been saved as empty.
    in->use_profile("druid");
    EXPECT_EQ(texts(*in, "pocao_mana"), (std::vector<std::string>{"Pad 10"}));
    EXPECT_TRUE(in->bindings("deslogar").empty());
    EXPECT_EQ(in->action_label("deslogar"), "-");
    // Another class keeps its own defaults.
    in->use_profile("knight");
    EXPECT_EQ(in->key_label("deslogar"), "Q");
}

TEST_F(Bindings, LoadingOddFiles) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        bool loads;
        std::vector<std::pair<std::string, std::vector<std::string>>> after;
    };
    // A value that is not a list leaves the defaults, but a list always replaces them. So `[[],
    // null]` clears "skill_2": both entries are dropped and an empty list remains.
    const Case cases[] = {
        {"no file", nullptr, false, {{"skill_1", {"Q", "Pad 2"}}}},
        {"not a settings file", "[acoes\nskill_1=", false, {{"skill_1", {"Q", "Pad 2"}}}},
        {"not a list keeps the defaults",
         "[acoes]\nskill_1=5\nskill_2={\"t\":\"key\"}\n",
         true,
         {{"skill_1", {"Q", "Pad 2"}}, {"skill_2", {"W", "Pad 3"}}}},
        {"an empty list clears",
         "[acoes]\nskill_1=[]\n",
         true,
         {{"skill_1", {}}, {"skill_2", {"W", "Pad 3"}}}},
        {"unreadable entries are dropped",
         "[acoes]\nskill_1=[1, \"x\", {\"t\":\"joy\"}, {\"c\":20}, {\"t\":\"jb\",\"b\":4}]\n"
         "skill_2=[[], null]\n",
         true,
         {{"skill_1", {"Pad 4"}}, {"skill_2", {}}}},
        {"missing entry keys take defaults",
         "[acoes]\nskill_1=[{\"t\":\"mouse\"},{\"t\":\"jb\"},{\"t\":\"ja\"}]\n",
         true,
         {{"skill_1", {"Mouse 1", "Pad 0", "Eixo 0+"}}}},
        {"unknown actions and sections are ignored",
         "[outra]\nskill_1=[]\n[acoes]\nvoar=[{\"t\":\"key\",\"c\":20}]\n",
         true,
         {{"skill_1", {"Q", "Pad 2"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in->reset_defaults(false);
        auto file = folder.dir() / "controles.cfg";
        // Removes the previous row's file, so that the row without text really finds none; a
        // missing file is no error here.
        std::filesystem::remove(file);
        if (c.text) write_file(file, c.text);
        SignalSpy<> changed(in->bindings_changed);
        EXPECT_EQ(in->load_config(), c.loads);
        // A failed load announces nothing, as the bindings did not change.
        EXPECT_EQ(changed.count(), c.loads ? 1u : 0u);
        for (auto& [action, want] : c.after) EXPECT_EQ(texts(*in, action), want) << action;
    }
}

TEST_F(Bindings, ProfilesBuildFileNamesOnlyFromSafeNames) {
    struct Case {
        const char* profile;
        const char* path;
    };
    // A name with a capital, space, dot, slash or percent sign falls back to the shared file
    // instead of being cleaned up.
    const Case cases[] = {
        {"sorcerer", "controles_sorcerer.cfg"},
        {"a-b_9", "controles_a-b_9.cfg"},
        {"", "controles.cfg"},
        {"../fora", "controles.cfg"},
        {"Knight", "controles.cfg"},
        {"a/b", "controles.cfg"},
        {"x y", "controles.cfg"},
        {"%s", "controles.cfg"},
    };
    for (const Case& c : cases) {
        in->use_profile(c.profile);
        EXPECT_EQ(in->config_path, c.path) << c.profile;
    }
    // The rejected name must also hold when saving: the rebind writes the shared file in the
    // folder and nothing beside it.
    in->use_profile("../fora");
    in->rebind("skill_6", key(keys::A));
    EXPECT_TRUE(std::filesystem::exists(folder.dir() / "controles.cfg"));
    EXPECT_FALSE(std::filesystem::exists(folder.dir().parent_path() / "fora.cfg"));
}

TEST_F(Bindings, StartReadsTheSharedFile) {
    write_file(folder.dir() / "controles.cfg", "[acoes]\nskill_1=[{\"t\":\"key\",\"c\":26}]\n");
    // The file has to exist before this line: the node is not added to a tree and no profile is
    // chosen, so construction alone reads it. Code 26 replaces the default Q with W.
    auto fresh = std::make_unique<Input2>();
    EXPECT_EQ(fresh->key_label("skill_1"), "W");
    EXPECT_EQ(fresh->config_path, "controles.cfg");
}
