/*
 * Checks the card that describes one item: its lines and their colours, its place beside the
 * pointer, and the built widget with icon, title and buttons. ItemCard::lines works from an item
 * id and an optional character; with a character, requirements that fail turn red and the reason
 * closes the list. The line tests need only a test catalogue, the widget tests build cards in the
 * window harness, and the text and placement tests use plain values. The last test leaves the test
 * catalogue behind and loads every picture that the game's own items and potions name.
 */
#include "game/hud/item_card.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/texture.hpp"
#include "engine/ui/texture_rect.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/world/cidade.hpp"
#include "inventario_fixture.hpp"

using engine::Vector2;
using hud::ItemCard;
using inv_test::personagem;
using inv_test::tem;
using inv_test::textos;

namespace {

// Keeps the order of the lines, so comparing the result checks the order as well as the wording.
std::vector<std::string> so_textos(const std::vector<ItemCard::Line>& ls) {
    std::vector<std::string> out;
    for (const ItemCard::Line& l : ls) out.push_back(l.t);
    return out;
}

// Compares red, green and blue exactly and leaves alpha out.
bool mesma_cor(engine::Color a, engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The catalogue is a member, so it is built anew for each test and lives until that test's body
// has ended.
class CardLines : public ::testing::Test {
  protected:
    inv_test::CatalogoDeTeste catalogo;
};

TEST_F(CardLines, EachSlotShowsItsOwnStats) {
    // The whole list is compared, so a missing, extra or misplaced line fails. The ring shows the
    // order: requirements, bonuses, then weight and price. An unknown id gives an empty list, not
    // an error.
    struct Case {
        const char* id;
        std::vector<std::string> want;
    } cases[] = {
        {"espada_curta", {"Ataque 20", "Dano 8-14", "Compra 60 gp  Vende 15 gp"}},
        // Two hands, a range above 1 and a defence of its own.
        {"arco_longo", {"Dano 6-18", "Defesa 2", "Alcance 4 tiles", "Duas maos"}},
        // A range of 1 is every weapon's: no line.
        {"clava_rara", {}},
        // A shield always tells its defence, 0 when the item has none.
        {"escudo_nu", {"Defesa 0"}},
        {"armadura", {"Armadura 5"}},
        {"tunica", {}},
        {"capacete", {"Armadura 3"}},
        {"mochila", {"Espacos: 24"}},
        {"mochila_media", {"Espacos: 20"}},
        {"aljava", {}},
        {"anel",
         {"Nivel 8", "Vocacao: Sorcerer, Druid", "Dano de fogo +10", "Resiste gelo 5%",
          "Magic Level +3", "Distancia -2", "Brilha no escuro", "Peso 1.5 oz", "Vende 40 gp"}},
        {"nao_existe", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(so_textos(ItemCard::lines(c.id, nullptr)), c.want) << c.id;
}

TEST_F(CardLines, ColoursFollowTheKindOfLine) {
    auto ls = ItemCard::lines("anel", nullptr);
    // Asserted because the indices up to 8 are read below. Level and vocation are 0 and 1, the
    // bonuses 2 to 6, weight and sale price 7 and 8.
    ASSERT_EQ(ls.size(), 9u);
    for (size_t i : {0u, 1u}) EXPECT_TRUE(mesma_cor(ls[i].c, ItemCard::cor_normal())) << i;
    for (size_t i : {2u, 3u, 4u, 5u, 6u})
        EXPECT_TRUE(mesma_cor(ls[i].c, ItemCard::cor_info())) << i;
    for (size_t i : {7u, 8u}) EXPECT_TRUE(mesma_cor(ls[i].c, ItemCard::cor_fraca())) << i;
    // Four colours a reader tells apart.
    EXPECT_FALSE(mesma_cor(ItemCard::cor_vermelha(), ItemCard::cor_normal()));
    EXPECT_FALSE(mesma_cor(ItemCard::cor_info(), ItemCard::cor_fraca()));
}

TEST_F(CardLines, RequirementsTurnRedForACharacterThatMissesThem) {
    // Level 30 seen at level 20: the level line red, and the reason last.
    auto baixo = personagem("knight", 20);
    auto ls = ItemCard::lines("capacete_alto", baixo.get());
    ASSERT_EQ(so_textos(ls),
              (std::vector<std::string>{"Armadura 6", "Nivel 30", "Nivel insuficiente"}));
    EXPECT_TRUE(mesma_cor(ls[1].c, ItemCard::cor_vermelha()));
    EXPECT_TRUE(mesma_cor(ls[2].c, ItemCard::cor_vermelha()));

    // The same item without a character (the lobby): normal, no reason.
    ls = ItemCard::lines("capacete_alto", nullptr);
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_TRUE(mesma_cor(ls[1].c, ItemCard::cor_normal()));

    // High enough: normal, no reason.
    auto alto = personagem("knight", 30);
    // Level 30 for a requirement of 30 is enough: the limit itself passes.
    ls = ItemCard::lines("capacete_alto", alto.get());
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_TRUE(mesma_cor(ls[1].c, ItemCard::cor_normal()));

    // A knight and a ring for casters: the vocation line red, then why.
    ls = ItemCard::lines("anel", alto.get());
    // The ring asks for level 8, which this knight has, so the vocation is the only thing that
    // fails. The reason comes even after the price.
    EXPECT_TRUE(mesma_cor(ls[1].c, ItemCard::cor_vermelha()));
    EXPECT_EQ(ls.back().t, "Sua vocacao nao pode usar");
    auto mago = personagem("sorcerer", 30);
    ls = ItemCard::lines("anel", mago.get());
    EXPECT_TRUE(mesma_cor(ls[1].c, ItemCard::cor_normal()));
    // With nothing refused, the price is the last line again.
    EXPECT_EQ(ls.back().t, "Vende 40 gp");
}

TEST_F(CardLines, RefusalsOfTheEquipRuleEndTheCard) {
    // A shield while a two-handed weapon is worn.
    auto p = personagem("paladin", 30);
    // Written straight into the worn items. The shield has no requirement of its own, so the
    // reason comes purely from the weapon in the other slot.
    p->equip["arma"] = "arco_longo";
    EXPECT_EQ(ItemCard::lines("escudo_nu", p.get()).back().t, "Arma de duas maos equipada");
    // A weapon class the character's class does not use.
    auto mago = personagem("sorcerer", 30);
    auto ls = ItemCard::lines("espada_curta", mago.get());
    EXPECT_EQ(ls.back().t, "Sua classe nao usa esse tipo de arma");
    EXPECT_TRUE(mesma_cor(ls.back().c, ItemCard::cor_vermelha()));
}

TEST(CardText, CapitalisingSplitsAtUnderscores) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"magic_level", "Magic Level"},
                 {"SWORD", "Sword"},
                 {"druid", "Druid"},
                 {"", ""},
                 {"a_b_c", "A B C"}};
    // The first letter of each part is raised and the rest lowered, so SWORD becomes Sword. Empty
    // input stays empty.
    for (const Case& c : cases) EXPECT_EQ(ItemCard::capitalizar(c.in), c.out) << c.in;
}

TEST(CardPlacement, BesideThePointerAndInsideTheScreen) {
    const Vector2 tela{1280, 720}, tam{300, 200};
    // The tip starts gap to the right of the pointer and 18 below it. At x 1100 with gap 20 it
    // would end at 1420, past 1280, so it flips to 1100 - 300 - 14 = 786. At y 650 it would end at
    // 868, past 720, so it moves up to 720 - 200 - 6 = 514.
    struct Case {
        Vector2 pointer;
        float gap, flip;
        Vector2 want;
    } cases[] = {
        {{100, 100}, 20, 14, {120, 118}},
        {{100, 100}, 22, 16, {122, 118}},
        // Near the right edge: to the left of the pointer.
        {{1100, 100}, 20, 14, {786, 118}},
        {{1100, 100}, 22, 16, {784, 118}},
        // Near the bottom: pushed up to 6 above it.
        {{100, 650}, 20, 14, {120, 514}},
        // Both at once.
        {{1270, 715}, 20, 14, {956, 514}},
        // A flip that would leave the screen stays 6 from its left.
        {{200, 100}, 20, 14, {220, 118}},
    };
    for (const Case& c : cases) {
        Vector2 at = ItemCard::perto(tam, c.pointer, tela, c.gap, c.flip);
        EXPECT_EQ(at, c.want) << c.pointer.x << "," << c.pointer.y;
    }
    // A tip larger than the screen keeps its corner on it.
    EXPECT_EQ(ItemCard::perto({2000, 900}, {640, 360}, tela, 20, 14), (Vector2{6, 6}));
}

class CardView : public inv_test::JanelaTest {};

TEST_F(CardView, HeadShowsIconNameSlotAndClass) {
    auto* card = add<ItemCard>();
    card->setup("espada_curta", nullptr);
    // The texts come in display order: title, then slot and class, then the stat lines.
    auto t = textos(card);
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0], "Espada Curta");
    EXPECT_EQ(t[1], "Arma - Espada");
    EXPECT_EQ(t[2], "Ataque 20");
    auto* icone = dynamic_cast<engine::TextureRect*>(card->find_child("Icone", true));
    ASSERT_NE(icone, nullptr);
    EXPECT_NE(icone->texture(), nullptr);
    // The card and the inventory window show the very same texture for an item.
    EXPECT_EQ(icone->texture(), hud::InventoryWindow::icon_of("espada_curta"));
    EXPECT_GE(card->size().x, 330.0f);

    // A long name wraps beside the icon.
    card->setup("manto", nullptr);
    // setup on a card in use replaces its content. The step lets the layout run before the wrapped
    // lines and sizes are read.
    h.step();
    auto* titulo = dynamic_cast<engine::Label*>(card->find_child("Titulo", true));
    ASSERT_NE(titulo, nullptr);
    EXPECT_GE(titulo->lines().size(), 2u);
    // Of the default width of 330, 110 goes to the icon's side, which leaves 220 for the title.
    EXPECT_EQ(titulo->size().x, 330.0f - 110.0f);
    EXPECT_GE(card->size().y, titulo->size().y + 40);

    // Keys the tables lack are shown as they are.
    card->setup("clava_rara", nullptr);
    EXPECT_EQ(textos(card)[1], "Arma - porrete");
    // The last argument replaces the default width of 330 with 260.
    card->setup("aljava", nullptr, {}, 260);
    EXPECT_EQ(textos(card)[1], "Aljava");
    EXPECT_GE(card->size().x, 260.0f);
}

TEST_F(CardView, AnItemTheCatalogueLacksShowsItsIdAlone) {
    auto* card = add<ItemCard>();
    card->setup("pedra_lunar", nullptr);
    // The slot line is still there but empty, so the list has two entries.
    EXPECT_EQ(textos(card), (std::vector<std::string>{"pedra_lunar", ""}));
    auto* icone = dynamic_cast<engine::TextureRect*>(card->find_child("Icone", true));
    EXPECT_EQ(icone->texture(), nullptr);
    // An id from the server is shown cleaned and bounded.
    card->setup("x\x1b[31m\n" + std::string(200, 'a'), nullptr);
    const std::string titulo = textos(card)[0];
    EXPECT_EQ(titulo.find('\x1b'), std::string::npos);
    EXPECT_EQ(titulo.find('\n'), std::string::npos);
    EXPECT_LT(titulo.size(), 60u);
}

TEST_F(CardView, ImagesAreReadUnderAssetsOnly) {
    EXPECT_NE(hud::InventoryWindow::icon_of("mochila"), nullptr);
    EXPECT_EQ(hud::InventoryWindow::icon_of("fora"), nullptr);
    EXPECT_EQ(hud::InventoryWindow::icon_of("absoluto"), nullptr);
    EXPECT_EQ(hud::InventoryWindow::icon_of("nao_existe"), nullptr);
    EXPECT_EQ(hud::InventoryWindow::imagem("itens/sem_arquivo.png"), nullptr);
    // This path would resolve to itens/sword.png, which loads below, so it is turned down for its
    // parent step and not for a missing file.
    EXPECT_EQ(hud::InventoryWindow::imagem("fonts/../itens/sword.png"), nullptr);
    EXPECT_NE(hud::InventoryWindow::imagem("itens/sword.png"), nullptr);
}

TEST_F(CardView, ButtonsReportTheirCodeAndTakeThePointer) {
    auto* card = add<ItemCard>();
    // Each button has a text, a code and a style that can be left out. The code names the node,
    // Botao_ plus code, and is what acao carries.
    card->setup("capacete", nullptr, {{"Equipar", "equipar", "esmeralda"}, {"Usar", "usar"}});
    testing_support::SignalSpy<const std::string&> spy(card->acao);
    h.step();
    EXPECT_EQ(card->mouse_filter(), engine::MouseFilter::Stop);
    auto* usar = dynamic_cast<engine::Button*>(card->find_child("Botao_usar", true));
    ASSERT_NE(usar, nullptr);
    // The second button is clicked first, so the recorded codes must follow the clicks and not the
    // order of the buttons.
    click(centro(usar));
    auto* equipar = dynamic_cast<engine::Button*>(card->find_child("Botao_equipar", true));
    ASSERT_NE(equipar, nullptr);
    click(centro(equipar));
    ASSERT_EQ(spy.count(), 2u);
    EXPECT_EQ(std::get<0>(spy.calls[0]), "usar");
    EXPECT_EQ(std::get<0>(spy.calls[1]), "equipar");

    // Without buttons the pointer goes through to what is under the card.
    card->setup("capacete", nullptr);
    EXPECT_EQ(card->mouse_filter(), engine::MouseFilter::Ignore);
    EXPECT_EQ(card->find_child("Botoes", true), nullptr);
}

TEST_F(CardView, AShownCardFollowsItsContent) {
    // The card is made top level before it enters the tree. The tree owns it after the move, so
    // only the plain pointer is used from there on.
    auto c = std::make_unique<ItemCard>();
    c->set_as_top_level(true);
    ItemCard* card = root()->add(std::move(c));
    card->setup("anel", nullptr, {}, 330);
    h.step();
    const float alto = card->size().y;
    // The ring has nine lines and the club none, so a card that only ever grew would keep its old
    // height and fail here.
    card->setup("clava_rara", nullptr, {}, 330);
    h.step();
    EXPECT_LT(card->size().y, alto);
    EXPECT_EQ(card->size(), card->combined_minimum_size());
}

}  // namespace

namespace {

// Every picture the shipped catalogues name is one the cards can show.
TEST(ShippedItems, EveryItemAndPotionPictureLoads) {
    engine::GameData& gd = engine::GameData::instance();
    // GameData is shared by the whole process, so a root that is already set is kept.
    if (gd.root().empty()) gd.find_root(std::filesystem::current_path() / "x");
    // Clears out the entries that earlier tests may have set; the count below expects catalog() to
    // be filled after this.
    sim::Equipment::set_catalog({});
    size_t vistos = 0;
    for (const auto& [id, def] : sim::Equipment::catalog()) {
        const std::string img = def.as_dict().get_string("imagem");
        // An item without a picture is allowed and does not count as seen.
        if (img.empty()) continue;
        ++vistos;
        EXPECT_NE(hud::InventoryWindow::icon_of(id.as_string()), nullptr)
            << id.as_string() << ": " << img;
    }
    // Without this minimum, an empty catalogue would pass because the loop never ran.
    EXPECT_GT(vistos, 20u);
    // Potions are not in the equipment catalogue, so their pictures are loaded by path and not by
    // item id.
    for (const engine::Variant& p : world::Cidade::pocoes()) {
        const std::string img = p.as_dict().get_string("imagem");
        EXPECT_NE(hud::InventoryWindow::imagem(img), nullptr) << img;
    }
    EXPECT_FALSE(world::Cidade::pocoes().empty());
}

}  // namespace
