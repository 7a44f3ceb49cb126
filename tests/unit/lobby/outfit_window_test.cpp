/*
 * Tests the outfit window on its own, with the account service offline, and the palette's hit test
 * without any window. open_for() loads a class's look from the account into a working look; the
 * palette, toggles and mount cards edit that look and the preview follows it. Only applying writes
 * it back to the account, so tests compare look() with look_of() to tell edits from stored state.
 * The mount cards exist only after their tab was shown once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "game/world/outfit_looks.hpp"
#include "outfit_fixture.hpp"
#include "scenes/lobby/mount_card.hpp"
#include "scenes/lobby/outfit_paleta.hpp"
#include "ui/components/outfit_view.hpp"

namespace {

using engine::Vector2;
using lobby_teste::OutfitTest;
using scenes::OutfitPaleta;
using testing_support::SignalSpy;

// Colour index of one body part, 0 to 3, from the look's "c" array; -1 is the fallback, which no
// palette cell uses.
int64_t cor(const world::LookRecord& l, int part) {
    return l.get_array("c").at_or_nil(size_t(part)).as_int(-1);
}

// Returns the record with one key set, so that a test can build a varied look inside a call.
world::LookRecord com(world::LookRecord l, const char* k, engine::Variant v) {
    l.set(k, std::move(v));
    return l;
}

// The grid has 19 columns and 7 rows with a step of 26 pixels, numbered row by row from 0 to 132.
// The point (473, 161) lies in column 18 of row 6, so 6 * 19 + 18 = 132. Two refusals matter most:
// -0.5 would become cell 0 if it were simply cut to an integer, and x = 494 would become cell 19,
// the start of the second row, without a check of the column.
TEST(OutfitPaletaRegras, HitTestCountsGapsForTheCellBeforeAndRefusesOutside) {
    struct Caso {
        Vector2 p;
        int want;
    };
    const std::vector<Caso> casos = {
        {{0, 0}, 0},
        {{23.9f, 23.9f}, 0},
        {{25.5f, 0}, 0},
        {{26, 0}, 1},
        {{0, 25}, 0},
        {{0, 26}, 19},
        {{18 * 26 + 5, 6 * 26 + 5}, 132},
        {{-0.5f, 3}, -1},
        {{3, -0.5f}, -1},
        {{19 * 26, 0}, -1},
        {{0, 7 * 26}, -1},
        {{2000, 2000}, -1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(OutfitPaleta::cell_at(c.p), c.want) << c.p.x << "," << c.p.y;
}

TEST_F(OutfitTest, OpenLoadsTheAccountLookAndSettingTheControlsChangesNothing) {
    ui::OutfitView::mounts();
    const std::string montaria = ui::OutfitView::mounts().front();
    world::LookRecord salvo = world::OutfitLooks::default_look("druid");
    salvo.set("a", int64_t{2});
    salvo.set("s", int64_t{1});
    // The first mount of the list, so that the first mount card is the one to be marked at the
    // end.
    salvo.set("m", montaria);
    salvo.set("r", int64_t{1});
    salvo.set("c", engine::Array{int64_t{5}, int64_t{6}, int64_t{7}, int64_t{8}});
    chars->set_look("druid", salvo);
    janela->show_tab(1);  // the mount cards exist, so their marks are set too
    // Part and facing are moved away from their start first. Otherwise the checks for 0 after
    // open_for() would prove nothing.
    janela->select_part(3);
    janela->turn(1);
    janela->open_for("druid");
    h.step();

    EXPECT_EQ(janela->cls(), "druid");
    // Setting the toggles and the palette from the look must not run the handlers that edit it, or
    // the look would already differ from the account's.
    EXPECT_EQ(janela->look(), chars->look_of("druid"));
    EXPECT_EQ(janela->part(), 0);
    EXPECT_EQ(janela->facing_index(), 0);
    EXPECT_EQ(janela->preview()->dir(), 0);
    EXPECT_EQ(janela->tab(), 1);  // the tab shown last stays
    // Part 0 is being edited and its stored colour is 5. The value 2 in "a" has only the second
    // bit set, so the second addon is on and the first is off.
    EXPECT_EQ(janela->palette()->selected(), 5);
    EXPECT_FALSE(janela->addon_toggle(0)->is_pressed());
    EXPECT_TRUE(janela->addon_toggle(1)->is_pressed());
    EXPECT_FALSE(janela->sex_toggle(0)->is_pressed());
    EXPECT_TRUE(janela->sex_toggle(1)->is_pressed());
    EXPECT_TRUE(janela->montado_toggle()->is_pressed());
    ASSERT_FALSE(janela->mount_cards().empty());
    EXPECT_TRUE(janela->mount_cards().front()->is_selected());
}

TEST_F(OutfitTest, PaletteDragRecoloursAtEveryCellAndAClickOnTheMarkedCellDoesNothing) {
    janela->open_for("knight");
    janela->select_part(1);
    h.step();
    OutfitPaleta* pal = janela->palette();
    SignalSpy<int> picks(pal->picked);
    // Screen position of the middle of a cell. Cell 24 is column 5 of row 1, so (142, 38) within
    // the palette; the global transform adds the window's position and scale.
    const auto at = [pal](int i) {
        return pal->global_transform().xform(
            Vector2{float((i % 19) * 26 + 12), float((i / 19) * 26 + 12)});
    };
    const int64_t antes = cor(janela->look(), 1);
    // The cell clicked is the one already marked, so no pick is reported.
    click(at(int(antes)));
    EXPECT_EQ(picks.count(), 0u);
    EXPECT_EQ(cor(janela->look(), 1), antes);

    // The pick happens on the press, not on the release, and each new cell entered with the button
    // held is a further pick.
    press(at(20));
    EXPECT_EQ(cor(janela->look(), 1), 20);
    for (int i = 21; i <= 24; ++i) {
        move(at(i), 1u);
        EXPECT_EQ(cor(janela->look(), 1), i);
    }
    move(at(24) + Vector2{13, 0}, 1u);  // into the gap after 24: still 24
    release(at(24));
    move(at(30), 0u);  // no button held: no change
    EXPECT_EQ(cor(janela->look(), 1), 24);
    std::vector<int> visto;
    for (const auto& [i] : picks.calls) visto.push_back(i);
    // Five picks for five cells: neither the move into the gap nor the release on 24 reports cell
    // 24 again.
    EXPECT_EQ(visto, (std::vector<int>{20, 21, 22, 23, 24}));
    // Only part 1 was being edited, so the colour of part 0 must still be the account's.
    EXPECT_EQ(cor(janela->look(), 0), cor(chars->look_of("knight"), 0));
    EXPECT_EQ(janela->preview()->look().get_array("c").at_or_nil(1).as_int(), 24);
}

TEST_F(OutfitTest, FingersPickAndDragOnThePaletteToo) {
    janela->open_for("knight");
    janela->select_part(3);
    h.step();
    OutfitPaleta* pal = janela->palette();
    const auto at = [pal](int i) {
        return pal->global_transform().xform(
            Vector2{float((i % 19) * 26 + 12), float((i / 19) * 26 + 12)});
    };
    touch(0, engine::TouchEvent::Phase::Press, at(40));
    EXPECT_EQ(cor(janela->look(), 3), 40);
    // 59 is 40 + 19, the cell straight below, so the finger moves one row of 26 pixels.
    drag(0, at(59), {0, 26});
    EXPECT_EQ(cor(janela->look(), 3), 59);
    // Cell 59 is in row 3, with its middle at y = 90. Another 104 pixels give 194, past the grid's
    // end at 182, and the last valid cell stays chosen.
    drag(0, at(59) + Vector2{0, 26 * 4}, {0, 104});  // below the last row: no cell
    EXPECT_EQ(cor(janela->look(), 3), 59);
    EXPECT_EQ(pal->selected(), 59);
}

TEST_F(OutfitTest, MontadoNeedsAMountAndSemMontariaTurnsItOff) {
    janela->open_for("knight");
    janela->show_tab(1);
    h.step();
    ASSERT_EQ(janela->look().get_string("m"), "");
    // "m" holds the mount's id and "r" whether it is ridden. Without a mount the toggle must
    // spring back, so that "r" is not 1 while "m" is empty.
    apertar(janela->montado_toggle());
    EXPECT_FALSE(janela->montado_toggle()->is_pressed());
    EXPECT_EQ(janela->look().get_int("r"), 0);

    ASSERT_EQ(janela->mount_cards().size(), ui::OutfitView::mounts().size());
    scenes::MountCard* card = janela->mount_cards().front();
    // A press that ends far away is a scroll, not a pick.
    const Vector2 meio = card->global_transform().xform(card->size() / 2.0f);
    press(meio);
    release(meio + Vector2{0, 20});
    EXPECT_EQ(janela->look().get_string("m"), "");
    // Picking a mount also mounts it: "m" and "r" change together.
    apertar(card);
    EXPECT_EQ(janela->look().get_string("m"), card->id());
    EXPECT_EQ(janela->look().get_int("r"), 1);
    EXPECT_TRUE(janela->montado_toggle()->is_pressed());
    EXPECT_TRUE(card->is_selected());
    EXPECT_TRUE(janela->preview()->is_riding());

    // Dismounting keeps the id, so the next press rides the same mount without a new pick.
    apertar(janela->montado_toggle());
    EXPECT_EQ(janela->look().get_int("r"), 0);
    EXPECT_EQ(janela->look().get_string("m"), card->id());
    apertar(janela->montado_toggle());
    EXPECT_EQ(janela->look().get_int("r"), 1);

    // This button clears both keys, where the toggle clears only "r".
    apertar(janela->sem_montaria_button());
    EXPECT_EQ(janela->look().get_string("m"), "");
    EXPECT_EQ(janela->look().get_int("r"), 0);
    EXPECT_FALSE(janela->montado_toggle()->is_pressed());
    EXPECT_FALSE(card->is_selected());
    EXPECT_FALSE(janela->preview()->is_riding());
}

TEST_F(OutfitTest, MountCardsAreBuiltOnceAtTheFirstShowingOfTheirTab) {
    EXPECT_EQ(janela->tab(), 0);
    // The cards are not built with the window. Code that needs mount_cards() has to show tab 1
    // first, or it gets an empty list.
    EXPECT_FALSE(janela->mounts_built());
    EXPECT_TRUE(janela->mount_cards().empty());
    apertar(janela->tab_button(1));
    EXPECT_TRUE(janela->mounts_built());
    const size_t n = janela->mount_cards().size();
    EXPECT_EQ(n, ui::OutfitView::mounts().size());
    EXPECT_EQ(janela->tab_button(0)->modulate(), (engine::Color{0.7f, 0.7f, 0.7f, 1}));
    EXPECT_EQ(janela->tab_button(1)->modulate(), (engine::Color{1, 1, 1, 1}));
    apertar(janela->tab_button(0));
    EXPECT_TRUE(janela->palette()->is_visible_in_tree());
    // A second showing must reuse the cards; building them again would make the count grow.
    apertar(janela->tab_button(1));
    EXPECT_EQ(janela->mount_cards().size(), n);
}

TEST_F(OutfitTest, AddonsAndSexSetTheirBits) {
    // Stored before open_for(), which reads the account. Starting from 0 makes the sums below
    // exact: the second addon adds 2, the first adds 1, and taking the second off leaves 1.
    chars->set_look("knight", com(world::OutfitLooks::default_look("knight"), "a", int64_t{0}));
    janela->open_for("knight");
    h.step();
    apertar(janela->addon_toggle(1));
    EXPECT_EQ(janela->look().get_int("a"), 2);
    apertar(janela->addon_toggle(0));
    EXPECT_EQ(janela->look().get_int("a"), 3);
    apertar(janela->addon_toggle(1));
    EXPECT_EQ(janela->look().get_int("a"), 1);

    // The two sex toggles act as a pair of which exactly one is pressed, unlike the addons, which
    // switch independently.
    apertar(janela->sex_toggle(1));
    EXPECT_EQ(janela->look().get_int("s"), 1);
    EXPECT_TRUE(janela->sex_toggle(1)->is_pressed());
    EXPECT_FALSE(janela->sex_toggle(0)->is_pressed());
    apertar(janela->sex_toggle(1));  // pressing the chosen one keeps it chosen
    EXPECT_TRUE(janela->sex_toggle(1)->is_pressed());
    apertar(janela->sex_toggle(0));
    EXPECT_EQ(janela->look().get_int("s"), 0);
    EXPECT_TRUE(janela->sex_toggle(0)->is_pressed());
}

TEST_F(OutfitTest, PadraoKeepsTheEditedPartAndMarksItsDefaultColour) {
    janela->open_for("knight");
    apertar(janela->part_button(2));
    EXPECT_EQ(janela->part(), 2);
    janela->palette()->picked.emit(3);  // as a pick of cell 3 would
    EXPECT_EQ(cor(janela->look(), 2), 3);
    apertar(janela->padrao_button());
    EXPECT_EQ(janela->part(), 2);
    // The reset covers the whole look, not only the part being edited, yet the selected part stays
    // at 2. The palette's mark must follow from cell 3 to that part's default.
    EXPECT_EQ(janela->look(), world::OutfitLooks::default_look("knight"));
    EXPECT_EQ(janela->palette()->selected(), 95);
    EXPECT_EQ(janela->part_button(2)->modulate(), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(janela->part_button(0)->modulate(), (engine::Color{0.65f, 0.65f, 0.65f, 1}));
    // A part number beyond the last is brought back to the last one, 3.
    janela->select_part(9);
    EXPECT_EQ(janela->part(), 3);
}

TEST_F(OutfitTest, CloseKeepsNothingAndApplyStoresAndEmitsACopy) {
    janela->open_for("paladin");
    const world::LookRecord conta = chars->look_of("paladin");
    // These two edits exist only in the window's working look. Closing drops them, as the next
    // open_for() reads the account again.
    janela->palette()->picked.emit(7);
    apertar(janela->addon_toggle(0));
    SignalSpy<> fechou(janela->fechar);
    apertar(janela->close_button());
    EXPECT_EQ(fechou.count(), 1u);
    janela->open_for("paladin");
    EXPECT_EQ(janela->look(), conta);

    janela->palette()->picked.emit(7);
    SignalSpy<const world::LookRecord&> aplicou(janela->aplicado);
    apertar(janela->aplicar_button());
    ASSERT_EQ(aplicou.count(), 1u);
    const world::LookRecord enviado = std::get<0>(aplicou.calls[0]);
    // Opening selected part 0, so the emitted pick of cell 7 changed the first colour.
    EXPECT_EQ(cor(enviado, 0), 7);
    EXPECT_EQ(chars->look_of("paladin"), enviado);
    janela->palette()->picked.emit(9);  // later edits reach neither the copy nor the account
    EXPECT_EQ(cor(enviado, 0), 7);
    EXPECT_EQ(cor(chars->look_of("paladin"), 0), 7);
}

TEST_F(OutfitTest, TurningRightGoesSouthWestNorthEastAndBack) {
    janela->open_for("knight");
    std::vector<int> dirs;
    for (int i = 0; i < 4; ++i) {
        apertar(janela->turn_button(1));
        dirs.push_back(janela->preview()->dir());
    }
    // The preview's direction numbers do not follow the order of turning: from 0 (south) a right
    // turn gives 3, then 1, then 2, and then 0 again. One left turn from 0 therefore gives 2, not
    // 3.
    EXPECT_EQ(dirs, (std::vector<int>{3, 1, 2, 0}));
    apertar(janela->turn_button(-1));
    EXPECT_EQ(janela->preview()->dir(), 2);
    janela->palette()->picked.emit(40);
    // open_for() resets the facing, but a changed colour must not.
    EXPECT_EQ(janela->preview()->dir(), 2);  // a new look keeps the facing
}

TEST_F(OutfitTest, FitToScalesDownToTheViewportAndCentres) {
    janela->fit_to({1280, 720});
    // Read while the scale is 1, as the unscaled size is what the expected factor below is worked
    // out from.
    const Vector2 natural = janela->size();
    EXPECT_EQ(janela->scale(), (Vector2{1, 1}));
    janela->fit_to({800, 500});
    // The tighter of the two limits wins: 768 pixels across or 470 down. The 1 keeps the window
    // from being enlarged on a big screen.
    const float k = std::min({1.0f, 0.96f * 800 / natural.x, 0.94f * 500 / natural.y});
    EXPECT_FLOAT_EQ(janela->scale().x, k);
    // The margins are worked out from the scaled size and rounded, so the window starts on a whole
    // pixel.
    EXPECT_NEAR(janela->position().x, std::round((800 - natural.x * k) / 2), 0.01f);
    EXPECT_NEAR(janela->position().y, std::round((500 - natural.y * k) / 2), 0.01f);
}

}  // namespace
