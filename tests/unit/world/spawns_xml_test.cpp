/*
 * Follows spawn data from XML text to the records built from it. The readers turn monster and NPC
 * files into groups whose members have absolute positions, and zone files into a dictionary from
 * id to name. Grouping and boss separation then work on those groups, matching creatures by slug
 * and subtracting a map origin from the positions they report. A last test writes groups and zones
 * out and reads them back, which ties reader and writer to the same format.
 */
#include "game/world/spawns_xml.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/slug_monstro.hpp"
#include "support/spawns_xml_writer.hpp"

using world::GrupoSpawn;
using world::slug_monstro;
using world::SpawnRecord;
using world::SpawnsXml;
using Membro = GrupoSpawn::Membro;

namespace {

TEST(SlugMonstro, Table) {
    // Each run of characters other than ASCII letters and digits becomes one hyphen, and runs at
    // either end vanish. The rule works on bytes: the two accented letters in the sixth row are
    // four bytes, yet give the single hyphen of "cora-o". A name with no usable character gives an
    // empty slug.
    const std::pair<std::string, std::string> casos[] = {
        {"Orc Warlord", "orc-warlord"},
        {"  Dragon Lord!  ", "dragon-lord"},
        {"Rat 2", "rat-2"},
        {"orc--warlord", "orc-warlord"},
        {"\xC3\x89lite Orc", "lite-orc"},  // the accented first letter is a leading run
        {"Cora\xC3\xA7\xC3\xA3o", "cora-o"},
        {"***", ""},
        {"", ""},
        {"ABC_def-9", "abc-def-9"},
        {"-x-", "x"},
    };
    for (const auto& [nome, slug] : casos) EXPECT_EQ(slug_monstro(nome), slug) << nome;
}

// The defaults equal what the reader fills in for missing attributes: floor 7 from a group without
// centerz, 60 for spawntime and -1 for no direction. x and y are absolute, not offsets from the
// group's centre.
Membro membro(std::string nome, int64_t x, int64_t y, int64_t z = 7, int64_t spawntime = 60,
              int64_t dir = -1) {
    return Membro{std::move(nome), x, y, z, spawntime, dir};
}

TEST(SpawnsXml, ReadsGroupsWithDefaults) {
    const auto g = SpawnsXml::ler_monstros(R"(<?xml version="1.0"?>
<monsters>
  <monster centerx="100" centery="200" centerz="6" radius="3">
    <monster name="Rat" x="1" y="-1" spawntime="30" direction="2"/>
    <monster name="Orc Warlord" x="0" y="2" z="5"/>
  </monster>
  <monster centerx="10" centery="20"/>
  <monster centerx="5" centery="5">
    <monster name="Rat"/>
  </monster>
</monsters>)");
    ASSERT_EQ(g.size(), 3u);
    // Member x and y are offsets from the centre: 100 + 1 = 101 and 200 - 1 = 199. z is not an
    // offset: the Rat has none and takes the group's 6, while the Orc Warlord's own 5 stands as it
    // is.
    EXPECT_EQ(g[0], (GrupoSpawn{
                        100,
                        200,
                        6,
                        3,
                        {membro("Rat", 101, 199, 6, 30, 2), membro("Orc Warlord", 100, 202, 5)}}));
    EXPECT_EQ(g[1], (GrupoSpawn{10, 20, 7, 2, {}}));  // an empty group is kept
    // Without centerz and radius a group gets floor 7 and radius 2, and a member without offsets
    // stands on the centre.
    EXPECT_EQ(g[2], (GrupoSpawn{5, 5, 7, 2, {membro("Rat", 5, 5)}}));
}

TEST(SpawnsXml, StructureVariants) {
    struct Caso {
        const char* nome;
        const char* xml;
        std::vector<GrupoSpawn> esperado;
    };
    // List, group and member share one tag name, so depth decides the role. A member nested in
    // another still counts from the group's centre: "b" with y="1" lands at 10 + 1 = 11, and
    // closing "a" must not close the group, or "c" would be lost. Decimals are cut, so centery 7.9
    // and y 2.5 give 7 + 2 = 9, while unreadable numbers take the defaults. A parse error drops
    // only the group still open; groups already closed are kept.
    const Caso casos[] = {
        {"singular_list_name",
         R"(<monster><monster centerx="1" centery="2"><monster name="a"/></monster></monster>)",
         {{1, 2, 7, 2, {membro("a", 1, 2)}}}},
        {"members_with_end_tags",
         R"(<monsters><monster centerx="10" centery="10">
              <monster name="a" x="1"></monster>
              <monster name="b" x="2"></monster>
            </monster></monsters>)",
         {{10, 10, 7, 2, {membro("a", 11, 10), membro("b", 12, 10)}}}},
        {"nested_member_elements",
         R"(<monsters><monster centerx="10" centery="10">
              <monster name="a"><monster name="b" y="1"/></monster>
              <monster name="c"/>
            </monster><monster centerx="3" centery="3"/></monsters>)",
         {{10, 10, 7, 2, {membro("a", 10, 10), membro("b", 10, 11), membro("c", 10, 10)}},
          {3, 3, 7, 2, {}}}},
        {"unknown_elements_passed_over",
         R"(<map><info><monster name="x"/></info></map>)",
         // the first "monster" opens the list; nothing inside it yet
         {}},
        {"unknown_elements_at_every_level",
         R"(<root><extra/><monsters><note/><monster centerx="1" centery="1">
              <comment><monster name="a"/></comment><other/>
            </monster></monsters></root>)",
         {{1, 1, 7, 2, {membro("a", 1, 1)}}}},
        {"attributes_not_numbers",
         R"(<monsters><monster centerx="abc" centery="7.9" centerz="" radius="x">
              <monster name="a" x="q" y="2.5" z="?" spawntime="never" direction="n"/>
            </monster></monsters>)",
         {{0, 7, 7, 2, {membro("a", 0, 9, 7, 60, -1)}}}},
        {"open_group_at_parse_error_dropped",
         R"(<monsters><monster centerx="1" centery="1"><monster name="a"/></monster>
            <monster centerx="2" centery="2"><monster name="b"/><broken)",
         {{1, 1, 7, 2, {membro("a", 1, 1)}}}},
        {"empty_text", "", {}},
        {"not_xml", "\x01\x02 nada", {}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(SpawnsXml::ler_monstros(c.xml), c.esperado) << c.nome;
    }
}

TEST(SpawnsXml, NpcFileUsesItsOwnNames) {
    const char* xml = R"(<npcs><npc centerx="50" centery="60" centerz="7">
        <npc name="Ferreiro" x="1" y="0" direction="3"/>
        <monster name="ignored"/>
      </npc></npcs>)";
    const auto g = SpawnsXml::ler_npcs(xml);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].membros, (std::vector<Membro>{membro("Ferreiro", 51, 60, 7, 60, 3)}));
    // Read as a monster file, the lone monster element is taken as the list itself, and as it
    // holds nothing there are no groups.
    EXPECT_TRUE(SpawnsXml::ler_monstros(xml).empty());
}

TEST(SpawnsXml, ReadsZones) {
    // The id may be spelled zoneId, zoneid or id, and the first one on the element wins, so 4
    // beats 8. Depth doesn't matter, as the zone inside group shows. A missing, negative or
    // non-numeric id drops the zone.
    const auto z = SpawnsXml::ler_zonas(R"(<zones>
        <zone zoneId="5" name="Portal Cidade"/>
        <zone zoneid="3" name="saida"/>
        <group><zone id="9"/></group>
        <zone zoneId="4" id="8" name="primeiro atributo"/>
        <zone name="sem id"/>
        <zone id="-2" name="negativo"/>
        <zone id="x" name="nao numero"/>
        <zone zoneId="5" name="substitui"/>
      </zones>)");
    // Of the eight zones three have no usable id and the second 5 replaces the first, which leaves
    // four. The replaced entry keeps its first place in the order.
    ASSERT_EQ(z.size(), 4u);
    const std::vector<std::pair<int64_t, std::string>> esperado = {
        {5, "substitui"}, {3, "saida"}, {9, ""}, {4, "primeiro atributo"}};
    size_t i = 0;
    for (const auto& [k, v] : z) {  // in the order the file first gives each id
        EXPECT_EQ(k.as_int(), esperado[i].first);
        EXPECT_EQ(v.as_string(), esperado[i].second);
        ++i;
    }
    EXPECT_TRUE(SpawnsXml::ler_zonas("").empty());
}

TEST(SpawnsXml, GroupsSpawnsPerType) {
    const std::vector<GrupoSpawn> grupos = {
        {100,
         100,
         7,
         4,
         {membro("Rat", 101, 100, 7, 90), membro("Orc", 100, 102), membro("rat", 99, 99, 7, 30),
          membro("***", 100, 100)}},
        {50, 60, 7, 2, {membro("Orc", 50, 60, 7, 10)}},
        {0, 0, 7, 2, {}},
    };
    // The origin (40, 50) is subtracted from centres and members alike: centre (100, 100) becomes
    // (60, 50) and the first rat (61, 50).
    const auto s = SpawnsXml::agrupar_spawns(grupos, 40, 50);
    ASSERT_EQ(s.size(), 3u);
    // "Rat" and "rat" share a slug, so they merge into one record with quantity 2 and respawn time
    // 30, from members with 90 and 30. "***" has an empty slug and yields no record.
    EXPECT_EQ(s[0], (SpawnRecord{"rat", 60, 50, 2, 4, 30, {{61, 50}, {59, 49}}}));
    EXPECT_EQ(s[1], (SpawnRecord{"orc", 60, 50, 1, 4, 60, {{60, 52}}}));
    // Merging stops at the group's edge: this orc stays apart from the one in the first group. The
    // empty third group adds nothing.
    EXPECT_EQ(s[2], (SpawnRecord{"orc", 10, 10, 1, 2, 10, {{10, 10}}}));
}

TEST(SpawnsXml, CreatureCheckWarnsOncePerName) {
    const std::vector<GrupoSpawn> grupos = {
        {0, 0, 7, 2, {membro("Ghost", 0, 0), membro("ghost", 1, 1), membro("Ghost", 2, 2)}},
        {5, 5, 7, 2, {membro("Rat", 5, 5), membro("Ghost", 6, 6)}},
    };
    // Starts with an entry to prove that warnings are appended and the caller's list isn't
    // cleared.
    std::vector<std::string> avisos = {"anterior"};
    const auto s = SpawnsXml::agrupar_spawns(
        grupos, 0, 0, [](const std::string& slug) { return slug == "rat"; }, &avisos);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].monstro, "rat");
    // The check receives the slug, but repeats are judged by the name as written: "Ghost" and
    // "ghost" warn once each, and the "Ghost" in the second group stays silent.
    EXPECT_EQ(avisos, (std::vector<std::string>{"anterior", "monstro desconhecido ignorado: Ghost",
                                                "monstro desconhecido ignorado: ghost"}));
}

TEST(SpawnsXml, SeparatesTheBoss) {
    const std::vector<GrupoSpawn> grupos = {
        {10, 10, 7, 2, {membro("Rat", 10, 10), membro("Rei Orc", 11, 12, 7, 300)}},
        {20, 20, 7, 2, {membro("rei-orc", 20, 20)}},
        {30, 30, 7, 2, {membro("Dragao", 30, 31, 7, 5), membro("Rat", 30, 30)}},
        {40, 40, 7, 2, {}},
    };
    const auto copia = grupos;
    const auto s = SpawnsXml::separar_chefe(grupos, {"rei-orc", "dragao"}, 10, 10);
    ASSERT_TRUE(s.chefe.has_value());
    // The earlier of the two rei-orc is taken, with its position relative to the origin: (11 - 10,
    // 12 - 10) = (1, 2).
    EXPECT_EQ(*s.chefe, (SpawnsXml::Chefe{"rei-orc", 1, 2, 300}));
    // Every member with a listed slug is removed, not just the chosen boss, so the second rei-orc
    // and the Dragao go too. Groups left without members are dropped, and the remaining ones keep
    // absolute coordinates.
    ASSERT_EQ(s.grupos.size(), 2u);
    EXPECT_EQ(s.grupos[0], (GrupoSpawn{10, 10, 7, 2, {membro("Rat", 10, 10)}}));
    EXPECT_EQ(s.grupos[1], (GrupoSpawn{30, 30, 7, 2, {membro("Rat", 30, 30)}}));
    EXPECT_EQ(grupos, copia);

    const auto sem = SpawnsXml::separar_chefe(grupos, {"lich"}, 0, 0);
    EXPECT_FALSE(sem.chefe.has_value());
    // Even with no boss found, the group that was empty from the start is dropped: four go in,
    // three come out.
    EXPECT_EQ(sem.grupos.size(), 3u);
}

TEST(SpawnsXml, WriterRoundTrip) {
    // The names hold markup characters, quotes and a tab, which survive only if the writer escapes
    // them; XML reads a raw tab in an attribute as a space. Negative centres and a member on
    // another floor than its group are covered as well.
    const std::vector<GrupoSpawn> grupos = {
        {100,
         200,
         6,
         3,
         {membro("Rat & <Co> \"x\"", 101, 199, 6, 30, 2),
          membro("Cora\xC3\xA7\xC3\xA3o\tdois", 98, 205, 5, 60, 0)}},
        {10, 20, 7, 2, {}},
        {-5, 0, 8, 1, {membro("Orc", -5, 0, 8)}},
    };
    EXPECT_EQ(SpawnsXml::ler_monstros(support::SpawnsXmlWriter::monstros(grupos)), grupos);
    EXPECT_EQ(SpawnsXml::ler_npcs(support::SpawnsXmlWriter::npcs(grupos)), grupos);

    const auto z = SpawnsXml::ler_zonas(
        support::SpawnsXmlWriter::zonas({{5, "Portal <Cidade>"}, {0, "saida"}}));
    // Id 0 is valid; only negative ids are refused.
    EXPECT_EQ(z, (engine::Dictionary{{int64_t(5), "Portal <Cidade>"}, {int64_t(0), "saida"}}));
}

}  // namespace
