/*
 * Builds OTBM map files in memory with OtbmWriter, reads them with OtbmReader and compares the
 * resulting columns, lists and error texts. Most tests read through the local ler, which runs the
 * reader with and without its quick forms and expects equal records that keep the invariants. One
 * group covers valid files and the escaping of marker bytes, another damaged files and what is
 * still kept from them. The damaged cases share the offset g_off, which a case sets while building
 * its bytes and the test reads afterwards, so the bytes must be built first.
 */
#include "game/world/otbm_reader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/otbm_invariantes.hpp"
#include "support/otbm_writer.hpp"

using support::OtbmWriter;
using world::LeituraRecord;
using world::OtbmReader;

namespace {

using Ints = std::vector<int32_t>;

// Reads both ways and checks that the shortcuts change nothing.
LeituraRecord ler(const std::string& bytes) {
    LeituraRecord rapida = OtbmReader::ler(bytes);
    LeituraRecord geral = OtbmReader::ler(bytes, false);
    EXPECT_TRUE(rapida == geral) << "quick forms changed the reading";
    // Checking one record is enough, since the other was just expected to be equal to it.
    EXPECT_EQ(support::otbm_invariantes(rapida), "");
    return rapida;
}

// A file using every node kind and attribute the reader keeps.
std::string fixture_completa() {
    OtbmWriter w;
    // The arguments are version, width, height and the major and minor item versions, in the order
    // the header stores them.
    w.begin_root(2, 64, 32, 3, 57);
    w.begin_map_data()
        .map_attr(OtbmWriter::MD_DESC, "primeira")
        .map_attr(OtbmWriter::MD_MONSTER, "x-monster.xml")
        .map_attr(OtbmWriter::MD_NPC, "x-npc.xml")
        .map_attr(OtbmWriter::MD_HOUSE, "x-house.xml")
        .map_attr(OtbmWriter::MD_ZONES, "x-zones.xml")
        .map_attr(OtbmWriter::MD_DESC, "segunda");

    // Tiles store only their offset from the area's corner, so dx 1 here means x = 1001.
    w.begin_tile_area(1000, 2000, 7);
    // 0: ground only (the quick form)
    w.begin_tile(0, 0).ground(100).end();
    // 1: flags and ground, a bare item, an item with attributes, a container, a zone node
    w.begin_tile(1, 0).flags(1 | 4).ground(101);
    // item() writes a whole node, while begin_item() leaves it open for attributes or nested items
    // until end().
    w.item(200);
    w.begin_item(300).action_id(12345).teleport(1001, 2000, 6).end();
    // The action id comes last on purpose: the reader reaches 77 only if it steps over each
    // earlier attribute by its exact width. One wrong width would make it take a value byte for
    // the next attribute's type.
    w.begin_item(301)
        .u8(5)
        .u16(9)
        .u8(10)
        .u16(9)
        .u8(22)
        .u16(9)  // 16-bit values, skipped
        .u8(14)
        .u8(1)
        .u8(15)
        .u8(2)  // 8-bit values, skipped
        .u8(6)
        .str("texto")
        .u8(7)
        .str("escrito")  // strings, skipped
        .action_id(77)
        .end();
    w.begin_item(400);  // a container: its contents are nested items
    w.begin_item(401).action_id(5).teleport(1, 2, 3).end();
    // Item 403 sits one level deeper, inside 402, so the flattening of nested items is tested over
    // two levels.
    w.begin_item(402);
    w.item(403);
    w.end();
    w.end();
    w.tile_zone({5, 6});
    w.end();
    // 2: a house tile with an item
    w.begin_house_tile(2, 0, 7).ground(102);
    w.item(500);
    w.end();
    // 3: attributes in the other order, flags only
    w.begin_tile(3, 1).flags(16).end();
    w.end();

    w.begin_tile_area(10, 20, 6);
    // 4: a plain tile with nothing
    w.begin_tile(5, 5).end();
    // 5: a house tile whose payload ends after dx and dy
    w.begin(OtbmWriter::HOUSETILE).u8(6).u8(5).end();
    // The short house tile still counts as a tile, with house 0 and no ground, and gives no error.
    w.end();

    w.begin_towns().town(1, "Cidade", 1000, 2000, 7).town(2, "Vila", 10, 20, 6).end();
    w.begin_waypoints().waypoint("inicio", 1001, 2000, 7).waypoint("boss-rei", 11, 21, 6).end();
    w.end();  // map data
    w.end();  // root
    EXPECT_TRUE(w.ok());
    // An open node would make the reader report a truncated file, so the fixture must close each
    // node it begins.
    EXPECT_EQ(w.open_nodes(), 0u);
    return w.file();
}

TEST(OtbmReader, RoundTripOfEveryNodeKind) {
    const LeituraRecord r = ler(fixture_completa());
    // The streamed front() is evaluated only when the expectation fails, that is when the list has
    // an element.
    EXPECT_TRUE(r.erros.empty()) << r.erros.front();
    EXPECT_FALSE(OtbmReader::tem_erro(r));

    EXPECT_EQ(r.versao, 2);
    EXPECT_EQ(r.w, 64);
    EXPECT_EQ(r.h, 32);
    EXPECT_EQ(r.items_major, 3);
    EXPECT_EQ(r.items_minor, 57);
    EXPECT_EQ(r.md_attrs.desc, "segunda");  // the last description wins
    EXPECT_EQ(r.md_attrs.monster, "x-monster.xml");
    EXPECT_EQ(r.md_attrs.npc, "x-npc.xml");
    EXPECT_EQ(r.md_attrs.house, "x-house.xml");
    EXPECT_EQ(r.md_attrs.zones, "x-zones.xml");

    EXPECT_EQ(r.ntiles, 6);
    // Absolute positions: the last two tiles belong to the second area, so 10 + 5 = 15 and 10 + 6
    // = 16, with y = 20 + 5 = 25 for both.
    EXPECT_EQ(r.tx.vec(), (Ints{1000, 1001, 1002, 1003, 15, 16}));
    EXPECT_EQ(r.ty.vec(), (Ints{2000, 2000, 2000, 2001, 25, 25}));
    EXPECT_EQ(r.tz.vec(), (Ints{7, 7, 7, 7, 6, 6}));
    // Flags 1 | 4 give 5 for tile 1; columns hold 0 where a tile has no value of its own.
    EXPECT_EQ(r.tflags.vec(), (Ints{0, 5, 0, 16, 0, 0}));
    EXPECT_EQ(r.thouse.vec(), (Ints{0, 0, 7, 0, 0, 0}));
    EXPECT_EQ(r.tground.vec(), (Ints{100, 101, 102, 0, 0, 0}));

    EXPECT_EQ(r.it_id.vec(), (Ints{200, 300, 301, 400, 500}));
    // Tile t owns it_n[t] items starting at it_ini[t]. Tile 1 has the four items at 0 to 3, tile 2
    // the one at 4, and the later tiles, having none, start at 5, the end of the list.
    EXPECT_EQ(r.it_ini.vec(), (Ints{0, 0, 4, 5, 5, 5}));
    EXPECT_EQ(r.it_n.vec(), (Ints{0, 4, 1, 0, 0, 0}));
    // Nested items are flattened in file order into their own list, whatever their depth. Only
    // item 400, at index 3, has any: three, starting at 0. Items after it start at 3 with a count
    // of 0.
    EXPECT_EQ(r.an_id.vec(), (Ints{401, 402, 403}));
    EXPECT_EQ(r.an_ini.vec(), (Ints{0, 0, 3, 3, 3, 3}));
    EXPECT_EQ(r.an_n.vec(), (Ints{0, 3, 0, 0, 0, 0}));

    // Attributes are kept only for items lying on a tile.
    EXPECT_EQ(r.it_aid, (std::map<int32_t, int32_t>{{1, 12345}, {2, 77}}));
    // The key is the item's index in it_id, so 1 means item 300. The teleport of 401 is absent
    // because that item lies in a container.
    EXPECT_EQ(r.it_tp, (std::map<int32_t, engine::Vector3i>{{1, {1001, 2000, 6}}}));
    // Zones are keyed by tile index, here tile 1, and not by item.
    EXPECT_EQ(r.zonas, (std::map<int32_t, Ints>{{1, {5, 6}}}));

    ASSERT_EQ(r.towns.size(), 2u);
    EXPECT_EQ(r.towns[0], (LeituraRecord::Town{1, "Cidade", 1000, 2000, 7}));
    EXPECT_EQ(r.towns[1], (LeituraRecord::Town{2, "Vila", 10, 20, 6}));
    ASSERT_EQ(r.waypoints.size(), 2u);
    EXPECT_EQ(r.waypoints[0], (LeituraRecord::Waypoint{"inicio", 1001, 2000, 7}));
    EXPECT_EQ(r.waypoints[1], (LeituraRecord::Waypoint{"boss-rei", 11, 21, 6}));
}

// The smallest file of the layout, written out by hand, reads as the writer's does.
TEST(OtbmReader, HandWrittenBytesMatchTheWriter) {
    // clang-format off
    const std::string hex =
        "00000000"
        "FE00" "02000000" "1000" "1000" "01000000" "02000000"
        "FE02" "0B0D00" "782D6D6F6E737465722E786D6C"
        "FE04" "E803E80307"
        "FE05" "0000096400FF"
        "FE05" "0100030100000009" "6400"
        "FE06" "C800FF"
        "FE06" "2C01043930" "08E903E80306FF"
        "FE13" "01000500FF"
        "FF"
        "FE0E" "0200070000000964" "00FF"
        "FF"
        "FE0C" "FE0D" "01000000" "0600" "436964616465" "E803E80307FF" "FF"
        "FE0F" "FE10" "0600" "696E6963696F" "E903E80307FF" "FF"
        "FF"
        "FF";
    // clang-format on
    std::string bytes;
    // Two hex digits make one byte, so FE becomes the single byte 254.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }

    OtbmWriter w("\0\0\0\0");
    w.begin_root(2, 16, 16, 1, 2)
        .begin_map_data()
        .map_attr(OtbmWriter::MD_MONSTER, "x-monster.xml");
    w.begin_tile_area(1000, 1000, 7);
    w.begin_tile(0, 0).ground(100).end();
    w.begin_tile(1, 0).flags(1).ground(100);
    w.item(200);
    w.begin_item(300).action_id(12345).teleport(1001, 1000, 6).end();
    w.tile_zone({5});
    w.end();
    w.begin_house_tile(2, 0, 7).ground(100).end();
    w.end();
    w.begin_towns().town(1, "Cidade", 1000, 1000, 7).end();
    w.begin_waypoints().waypoint("inicio", 1001, 1000, 7).end();
    w.end().end();
    // Comparing with bytes typed by hand ties the writer to the layout itself. A round trip alone
    // would miss a mistake that writer and reader have in common.
    EXPECT_EQ(w.file(), bytes);

    const LeituraRecord r = ler(bytes);
    EXPECT_TRUE(r.erros.empty());
    EXPECT_EQ(r.tx.vec(), (Ints{1000, 1001, 1002}));
    EXPECT_EQ(r.tflags.vec(), (Ints{0, 1, 0}));
    EXPECT_EQ(r.thouse.vec(), (Ints{0, 0, 7}));
    EXPECT_EQ(r.it_id.vec(), (Ints{200, 300}));
    EXPECT_EQ(r.it_tp.at(1), (engine::Vector3i{1001, 1000, 6}));
    EXPECT_EQ(r.it_aid.at(1), 12345);
}

TEST(OtbmWriter, RefusesMisuse) {
    OtbmWriter w;
    // Closing the map data leaves the root open but already holding a child. A node's fields come
    // before its children, so the root takes no more fields from here on.
    w.begin_root(1, 1, 1, 1, 1).begin_map_data().end();
    const std::string antes = w.file();
    w.u16(7);  // a field after a child: not written
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(w.file(), antes);

    OtbmWriter v;
    // With no node open there is nothing to close, so the file keeps only its four identifier
    // bytes.
    v.end();
    EXPECT_FALSE(v.ok());
    EXPECT_EQ(v.file(), std::string("OTBM"));
}

// Values holding the marker bytes, written escaped, read back unchanged.
struct CasoEscape {
    const char* nome;
    // The defaults are small values without marker bytes, so a case overrides only the field it is
    // about and a failure points to that field.
    uint32_t area_x = 1, area_y = 2, area_z = 7;
    uint32_t dx = 0, dy = 0;
    uint32_t flags = 0;
    uint32_t ground = 1;
    uint32_t house = 0;  // a house tile when non-zero
    uint32_t item = 2;
    uint32_t action = 3;
    uint32_t tp_x = 4, tp_y = 5, tp_z = 6;
    uint32_t zona = 8;
    std::string texto = "nome";
};

// GoogleTest finds this by argument lookup and prints the case's name; otherwise it would dump the
// struct's raw bytes.
void PrintTo(const CasoEscape& c, std::ostream* os) {
    *os << c.nome;
}

class OtbmEscape : public testing::TestWithParam<CasoEscape> {};

// Writes one tile with two items, a zone list, a town and a waypoint from the case's values, then
// expects each value back unchanged. Several values are written in more than one place, so the
// escape rules are tried in different node kinds.
TEST_P(OtbmEscape, ValueSurvivesTheRoundTrip) {
    const CasoEscape& c = GetParam();
    OtbmWriter w;
    // The header holds marker bytes in every case, even in the one whose own values need no
    // escaping.
    w.begin_root(0xFDFEFF00, 0xFEFD, 0xFFFF, 0xFD, 0xFE);
    w.begin_map_data().map_attr(OtbmWriter::MD_DESC, c.texto);
    w.begin_tile_area(c.area_x, c.area_y, c.area_z);
    // A zero house id selects a plain tile, which has no house field; the reader then reports
    // house 0, so the comparison below holds for both kinds.
    if (c.house) {
        w.begin_house_tile(c.dx, c.dy, c.house);
    } else {
        w.begin_tile(c.dx, c.dy);
    }
    w.flags(c.flags).ground(c.ground);
    w.begin_item(c.item).action_id(c.action).teleport(c.tp_x, c.tp_y, c.tp_z).end();
    // The same id again without attributes: the count of 2 below shows that the first item's end
    // was found correctly.
    w.item(c.item);
    w.tile_zone({c.zona, c.zona});
    w.end().end();
    // The house id serves as the town id too, so its four bytes are also tried in a town node.
    w.begin_towns().town(c.house, c.texto, c.tp_x, c.tp_y, c.tp_z).end();
    w.begin_waypoints().waypoint(c.texto, c.area_x, c.area_y, c.area_z).end();
    w.end().end();
    ASSERT_TRUE(w.ok());

    const LeituraRecord r = ler(w.file());
    EXPECT_TRUE(r.erros.empty()) << r.erros.front();
    EXPECT_EQ(r.versao, 0xFDFEFF00);
    EXPECT_EQ(r.w, 0xFEFD);
    EXPECT_EQ(r.h, 0xFFFF);
    EXPECT_EQ(r.items_major, 0xFD);
    EXPECT_EQ(r.items_minor, 0xFE);
    EXPECT_EQ(r.md_attrs.desc, c.texto);
    ASSERT_EQ(r.ntiles, 1);
    EXPECT_EQ(r.tx[0], int32_t(c.area_x + c.dx));
    EXPECT_EQ(r.ty[0], int32_t(c.area_y + c.dy));
    EXPECT_EQ(r.tz[0], int32_t(c.area_z));
    // The columns hold signed 32-bit numbers, so flags of 0xFFFEFDFC are stored as a negative
    // value and must be cast back before comparing.
    EXPECT_EQ(uint32_t(r.tflags[0]), c.flags);
    EXPECT_EQ(uint32_t(r.thouse[0]), c.house);
    EXPECT_EQ(uint32_t(r.tground[0]), c.ground);
    EXPECT_EQ(r.it_id.vec(), (Ints{int32_t(c.item), int32_t(c.item)}));
    EXPECT_EQ(r.it_n[0], 2);
    EXPECT_EQ(r.it_aid.at(0), int32_t(c.action));
    EXPECT_EQ(r.it_tp.at(0), (engine::Vector3i{int32_t(c.tp_x), int32_t(c.tp_y), int32_t(c.tp_z)}));
    EXPECT_EQ(r.zonas.at(0), (Ints{int32_t(c.zona), int32_t(c.zona)}));
    ASSERT_EQ(r.towns.size(), 1u);
    EXPECT_EQ(r.towns[0], (LeituraRecord::Town{c.house, c.texto, int32_t(c.tp_x), int32_t(c.tp_y),
                                               int32_t(c.tp_z)}));
    ASSERT_EQ(r.waypoints.size(), 1u);
    EXPECT_EQ(r.waypoints[0].nome, c.texto);
}

// Numbers are stored low byte first, so ground 0x00FE is written as FE 00 and 0xFE00 as 00 FE,
// which puts the marker in either position. The length 0xFDFF, or 65023, makes both bytes of a
// text's length markers. The literal is split before the letter b because a hex escape takes in
// all hex digits that follow it. The lambda turns nome into the test's name, so names must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, OtbmEscape,
    testing::Values(CasoEscape{.nome = "nada_a_escapar"},
                    CasoEscape{.nome = "ground_FE", .ground = 0x00FE},
                    CasoEscape{.nome = "ground_FDFD", .ground = 0xFDFD},
                    CasoEscape{.nome = "ground_FE00",
                               .ground = 0xFE00},  // looks like the quick tile
                    CasoEscape{.nome = "ground_FFFF", .ground = 0xFFFF},
                    CasoEscape{.nome = "dx_dy_marcadores", .dx = 0xFE, .dy = 0xFD},
                    CasoEscape{.nome = "dx_FF", .dx = 0xFF, .dy = 0xFF},
                    CasoEscape{.nome = "area", .area_x = 0xFEFF, .area_y = 0xFDFD, .area_z = 0xFE},
                    CasoEscape{.nome = "flags", .flags = 0xFFFEFDFC},
                    CasoEscape{.nome = "house_FFFFFFFF", .house = 0xFFFFFFFF},
                    CasoEscape{.nome = "house_misto", .house = 0x00FDFEFF},
                    CasoEscape{.nome = "item_FEFD", .item = 0xFEFD},
                    CasoEscape{.nome = "item_FF", .item = 0x00FF},
                    CasoEscape{.nome = "action_FDFF", .action = 0xFDFF},
                    CasoEscape{.nome = "teleporte", .tp_x = 0xFFFE, .tp_y = 0xFDFD, .tp_z = 0xFF},
                    CasoEscape{.nome = "zona_FFFD", .zona = 0xFFFD},
                    CasoEscape{.nome = "texto_com_marcadores",
                               .texto = std::string("a\xFD\xFE\xFF"
                                                    "b")},
                    CasoEscape{.nome = "texto_so_FD", .texto = std::string("\xFD\xFD\xFD")},
                    // A length of 253 puts 0xFD in the length's low byte, 254 and 255 the others.
                    CasoEscape{.nome = "texto_253", .texto = std::string(253, 'x')},
                    CasoEscape{.nome = "texto_254", .texto = std::string(254, 'y')},
                    CasoEscape{.nome = "texto_65023", .texto = std::string(0xFDFF, 'z')}),
    [](const testing::TestParamInfo<CasoEscape>& i) { return std::string(i.param.nome); });

// Puts raw bytes inside an open root and closes it with FF. The writer would escape marker bytes,
// so a body that needs exact FD, FE and FF sequences has to go around it.
std::string raiz_com(const std::string& corpo) {
    OtbmWriter w;
    w.begin_root(1, 1, 1, 1, 1);
    return w.file() + corpo + "\xFF";
}

TEST(OtbmReader, RawEscapeRules) {
    // FD FE inside a payload is one data byte FE.
    {
        // The explicit length of 9 is needed because the literal holds a zero byte, at which a
        // plain conversion from const char* would stop.
        const LeituraRecord r =
            ler(raiz_com(std::string("\xFE\x02\x01\x02\x00"
                                     "a\xFD\xFE\xFF",
                                     9)));
        EXPECT_TRUE(r.erros.empty());
        EXPECT_EQ(r.md_attrs.desc, "a\xFE");
    }
    // FD FD FE is one data byte FD, then a node start.
    {
        // The first FD escapes the second, so the FE after them is a real marker and opens node
        // 0F. A reader that only looked at the byte before FE would wrongly take it as data.
        const LeituraRecord r =
            ler(raiz_com(std::string("\xFE\x02\x01\x02\x00"
                                     "a\xFD\xFD"
                                     "\xFE\x0F\xFF\xFF",
                                     12)));
        EXPECT_EQ(r.erros, std::vector<std::string>{});
        EXPECT_EQ(r.md_attrs.desc, "a\xFD");
    }
    // A FD as the file's last byte stays in the last payload as data.
    {
        OtbmWriter w;
        // The header's last field is left out here and added raw below, so that the file can end
        // in an FD.
        w.begin(OtbmWriter::ROOT).u32(1).u16(2).u16(3).u32(4);
        const std::string bytes = w.file() + std::string("\x05\x06\x07\xFD", 4);
        const LeituraRecord r = ler(bytes);
        // The four bytes 05 06 07 FD, low byte first, make 0xFD070605: the FD has nothing after it
        // to escape and counts as data.
        EXPECT_EQ(r.items_minor, 0xFD070605);
        EXPECT_EQ(r.erros, std::vector<std::string>{"arquivo truncado: 1 no(s) sem fechar"});
    }
}

// Damaged inputs and the texts they give.
struct CasoDano {
    const char* nome;
    // A function and not a string, because building the bytes may also set g_off, which must
    // happen just before the test uses it.
    std::function<std::string()> bytes;
    // A text ending in a space stands for one that goes on with the offset in g_off.
    std::vector<std::string> erros;
    // Damaged files can still yield tiles, so a case also states how many are kept.
    int32_t ntiles = 0;
};

// Leaves the root, the map data and an area at (10, 10, 7) open. Nodes the caller adds next go
// into that area, and three more end() calls complete the file.
std::string area_com_tile(OtbmWriter& w) {
    w.begin_root(1, 8, 8, 1, 1).begin_map_data().begin_tile_area(10, 10, 7);
    return w.file();
}

// The four end() calls close the tile, the area, the map data and the root, so the result is a
// complete file with one tile.
std::string arquivo_minimo() {
    OtbmWriter w;
    area_com_tile(w);
    w.begin_tile(0, 0).ground(1).end().end().end().end();
    return w.file();
}

size_t g_off = 0;  // offset of the node a case is about, set while its bytes are built

// Uses the value g_off has at the time of the call, so call it only after the case's bytes are
// built.
std::string fmt_off(const char* texto) {
    return std::string(texto) + std::to_string(g_off);
}

void PrintTo(const CasoDano& c, std::ostream* os) {
    *os << c.nome;
}

class OtbmDano : public testing::TestWithParam<CasoDano> {};

TEST_P(OtbmDano, GivesItsErrorTexts) {
    const CasoDano& c = GetParam();
    // Must come before the loop below, since it sets the g_off that fmt_off appends.
    const std::string bytes = c.bytes();
    std::vector<std::string> esperado;
    // For example, with g_off at 40 the text "TILE truncado em " becomes "TILE truncado em 40";
    // other texts are compared as they are.
    for (const auto& e : c.erros) esperado.push_back(e.back() == ' ' ? fmt_off(e.c_str()) : e);
    const LeituraRecord r = ler(bytes);
    EXPECT_EQ(r.erros, esperado);
    EXPECT_EQ(r.ntiles, c.ntiles);
    bool so_avisos = true;
    for (const auto& e : esperado) so_avisos = so_avisos && e.starts_with("aviso:");
    // Texts starting with "aviso:" are warnings. tem_erro must be false when the list holds
    // nothing else and true as soon as one other text is in it.
    EXPECT_EQ(OtbmReader::tem_erro(r), !so_avisos);
}

const std::string SEM_RAIZ = "arquivo vazio ou sem no raiz";

// Each case gives its name, a builder for the bytes, the expected texts and, where tiles survive,
// their count. ler runs both ways of reading on the bytes, so the damage must be reported alike in
// both.
INSTANTIATE_TEST_SUITE_P(
    Casos, OtbmDano,
    testing::Values(
        CasoDano{"vazio", [] { return std::string(); }, {SEM_RAIZ}},
        CasoDano{"cinco_bytes", [] { return std::string("OTBM\xFE"); }, {SEM_RAIZ}},
        CasoDano{"byte4_nao_FE", [] { return std::string("OTBM\x00\x00\xFF", 7); }, {SEM_RAIZ}},
        CasoDano{"bytes_depois_da_raiz",
                 [] {
                     // The complete file's size is the offset of the first byte after the root.
                     // Three loose bytes follow, yet only the first is reported.
                     g_off = arquivo_minimo().size();
                     return arquivo_minimo() + "\x01\x02\x03";
                 },
                 {"byte solto 0x01 em "},
                 1},
        CasoDano{"FF_depois_da_raiz",
                 [] {
                     // An FF after the root has no open node to close; reading stops at it, so the
                     // later bytes give no text.
                     g_off = arquivo_minimo().size();
                     return arquivo_minimo() + "\xFF\x01\xFF";
                 },
                 {"0xFF sem no aberto em "},
                 1},
        CasoDano{"nos_sem_fechar",
                 [] {
                     OtbmWriter w;
                     area_com_tile(w);
                     // Root, map data, area and tile stay open, which makes the 4 in the text; the
                     // open tile is still counted.
                     w.begin_tile(0, 0).ground(1);
                     return w.file();
                 },
                 {"arquivo truncado: 4 no(s) sem fechar"},
                 1},
        CasoDano{"FE_ultimo_byte",
                 [] {
                     OtbmWriter w;
                     area_com_tile(w);
                     // The FE has no type byte after it, so it opens no node and the count stays
                     // at 3.
                     return w.file() + "\xFE";
                 },
                 {"arquivo truncado: 3 no(s) sem fechar"}},
        CasoDano{"cabecalho_curto",
                 [] {
                     OtbmWriter w;
                     // Only the version is present: 4 of the 16 header bytes.
                     w.begin(OtbmWriter::ROOT).u32(1).end();
                     return w.file();
                 },
                 {"cabecalho do no raiz incompleto"}},
        CasoDano{"atributo_truncado",
                 [] {
                     OtbmWriter w;
                     // The attribute claims 50 bytes of text but only 3 follow in the node.
                     w.begin_root(1, 1, 1, 1, 1).begin_map_data().u8(11).u16(50).bytes("abc");
                     w.end().end();
                     return w.file();
                 },
                 {"atributo 11 de MAP_DATA truncado"}},
        CasoDano{"area_truncada",
                 [] {
                     OtbmWriter w;
                     w.begin_root(1, 1, 1, 1, 1).begin_map_data();
                     w.begin_tile_area(10, 10, 7).end();
                     // Taken after a complete area, so the expected offset is that of the second
                     // one, which has 2 of the 5 bytes for x, y and z.
                     g_off = w.file().size();
                     w.begin(OtbmWriter::TILE_AREA).u16(99).end().end().end();
                     return w.file();
                 },
                 {"TILE_AREA truncada em "}},
        CasoDano{"tile_fora_da_area",
                 [] {
                     OtbmWriter w;
                     w.begin_root(1, 1, 1, 1, 1).begin_map_data();
                     // This tile lies directly in the map data. It is reported and still counted
                     // as a tile.
                     g_off = w.file().size();
                     w.begin_tile(1, 1).ground(3).end().end().end();
                     return w.file();
                 },
                 {"TILE fora de TILE_AREA em "},
                 1},
        CasoDano{"tile_truncado",
                 [] {
                     OtbmWriter w;
                     area_com_tile(w);
                     g_off = w.file().size();
                     // Only dx is present and dy is missing; the tile is reported but keeps its
                     // place in the count.
                     w.begin(OtbmWriter::TILE).u8(4).end().end().end().end();
                     return w.file();
                 },
                 {"TILE truncado em "},
                 1},
        CasoDano{"item_antes_de_tile",
                 [] {
                     OtbmWriter w;
                     area_com_tile(w);
                     g_off = w.file().size();
                     // The item has a whole id but no tile to belong to, and gets the same text as
                     // a cut one.
                     w.item(5).end().end().end();
                     return w.file();
                 },
                 {"ITEM truncado em "}},
        CasoDano{"item_de_um_byte",
                 [] {
                     OtbmWriter w;
                     area_com_tile(w);
                     w.begin_tile(0, 0);
                     g_off = w.file().size();
                     // One byte is too short for the 16-bit id. The tile around it is kept.
                     w.begin(OtbmWriter::ITEM).u8(5).end().end().end().end().end();
                     return w.file();
                 },
                 {"ITEM truncado em "},
                 1},
        CasoDano{"town_truncada",
                 [] {
                     OtbmWriter w;
                     w.begin_root(1, 1, 1, 1, 1).begin_map_data().begin_towns();
                     // The town has everything but its z byte.
                     w.begin(OtbmWriter::TOWN).u32(1).str("Cidade").u16(1).u16(2).end();
                     w.begin(OtbmWriter::TOWN).u16(1).end();  // too short: ignored silently
                     w.end().end().end();
                     return w.file();
                 },
                 {"TOWN truncada"}},
        CasoDano{"waypoint_truncado",
                 [] {
                     OtbmWriter w;
                     w.begin_root(1, 1, 1, 1, 1).begin_map_data().begin_waypoints();
                     // The name claims 40 bytes and only 5 follow.
                     w.begin(OtbmWriter::WAYPOINT).u16(40).bytes("curto").end();
                     w.end().end().end();
                     return w.file();
                 },
                 {"WAYPOINT truncado"}},
        CasoDano{
            "tipo_desconhecido_avisa_uma_vez",
            [] {
                OtbmWriter w;
                area_com_tile(w);
                // Type 40 comes twice but is warned about once; type 41 gets a warning of its own.
                w.begin(40).u8(1).end().begin(40).end().begin(41).end();
                w.end().end().end();
                return w.file();
            },
            {"aviso: no desconhecido tipo 40 (pulado)", "aviso: no desconhecido tipo 41 (pulado)"}},
        CasoDano{"tile_em_no_desconhecido",
                 [] {
                     OtbmWriter w;
                     area_com_tile(w);
                     // Skipping an unknown node does not skip its children: the tile inside is
                     // still read, and reported because its direct parent is not an area.
                     w.begin(30);
                     g_off = w.file().size();
                     w.begin_tile(0, 0).ground(1).end().end().end().end().end();
                     return w.file();
                 },
                 {"aviso: no desconhecido tipo 30 (pulado)", "TILE fora de TILE_AREA em "},
                 1}),
    [](const testing::TestParamInfo<CasoDano>& i) { return std::string(i.param.nome); });

TEST(OtbmReader, EmptyReadingHasEmptyArrays) {
    const LeituraRecord r = OtbmReader::ler("OTBM");
    EXPECT_EQ(r.ntiles, 0);
    EXPECT_TRUE(r.tx.empty());
    EXPECT_TRUE(r.it_id.empty());
    EXPECT_TRUE(r.it_tp.empty());
    EXPECT_TRUE(OtbmReader::tem_erro(r));
}

TEST(OtbmReader, TruncatedFileKeepsWhatWasRead) {
    OtbmWriter w;
    area_com_tile(w);
    w.begin_tile(0, 0).item(1);
    // Item 2 is never closed, so 3 and 4 are both its nested items. Five nodes stay open: root,
    // map data, area, tile and item 2.
    w.begin_item(2).item(3);
    w.item(4);  // the file stops inside the container
    const LeituraRecord r = ler(w.file());
    EXPECT_EQ(r.erros, std::vector<std::string>{"arquivo truncado: 5 no(s) sem fechar"});
    EXPECT_EQ(r.ntiles, 1);
    EXPECT_EQ(r.it_id.vec(), (Ints{1, 2}));
    // The counts are right even though neither the tile nor the container was closed.
    EXPECT_EQ(r.it_n.vec(), (Ints{2}));
    EXPECT_EQ(r.an_id.vec(), (Ints{3, 4}));
    EXPECT_EQ(r.an_n.vec(), (Ints{2}));
}

// Columns most maps leave at zero (flags, house ids, nested items) first get a
// value at some tile of a run of plain tiles: every tile before and after it
// keeps its own value, in both ways of reading.
TEST(OtbmReader, ColumnsThatStartAtZeroKeepEveryTilesValue) {
    enum Coluna { FLAGS, CASA, ANINHADO, ITEM_COM_ATRIBUTO };
    struct Caso {
        const char* nome;
        Coluna coluna;
        int tile;  // of five
    };
    const Caso casos[] = {
        {"flags on the first tile", FLAGS, 0},
        {"flags on the middle tile", FLAGS, 2},
        {"flags on the last tile", FLAGS, 4},
        {"a house on the middle tile", CASA, 2},
        {"a house on the last tile", CASA, 4},
        {"nested items on the first tile", ANINHADO, 0},
        {"nested items on the middle tile", ANINHADO, 2},
        {"nested items on the last tile", ANINHADO, 4},
        {"an item with an attribute amid plain ones", ITEM_COM_ATRIBUTO, 2},
    };
    for (const Caso& c : casos) {
        OtbmWriter w;
        area_com_tile(w);
        // Each tile has items 200 and 201, and the tested one may get an extra item between them,
        // so a shifted column would show on its neighbours.
        for (int t = 0; t < 5; ++t) {
            const bool aqui = t == c.tile;
            if (aqui && c.coluna == CASA) {
                w.begin_house_tile(uint32_t(t), 0, 42).ground(100);
            } else {
                w.begin_tile(uint32_t(t), 0);
                if (aqui && c.coluna == FLAGS) w.flags(9);
                w.ground(100);
            }
            w.item(200);
            if (aqui && c.coluna == ANINHADO) w.begin_item(300).item(301).item(302).end();
            if (aqui && c.coluna == ITEM_COM_ATRIBUTO) w.begin_item(400).action_id(7).end();
            w.item(201);
            w.end();
        }
        w.end().end().end();
        const LeituraRecord r = ler(w.file());
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(r.erros, std::vector<std::string>{});
        ASSERT_EQ(r.ntiles, 5);
        // Starts from what five plain tiles give, with two items each and zeros elsewhere; the
        // lines below add only what the case changes.
        Ints flags(5), casas(5), an_ini(5), an_n(5), it_ini, it_n(5, 2);
        if (c.coluna == FLAGS) flags[size_t(c.tile)] = 9;
        if (c.coluna == CASA) casas[size_t(c.tile)] = 42;
        if (c.coluna == ANINHADO) {
            an_n[size_t(c.tile)] = 2;
            // Tiles after the nested items start past them, those before at 0: for tile 2 an_ini
            // is 0, 0, 0, 2, 2.
            for (size_t t = size_t(c.tile) + 1; t < 5; ++t) an_ini[t] = 2;
        }
        if (c.coluna == ANINHADO || c.coluna == ITEM_COM_ATRIBUTO) it_n[size_t(c.tile)] = 3;
        // Each start is the sum of the counts before it. With a third item on tile 2 the counts 2,
        // 2, 3, 2, 2 give the starts 0, 2, 4, 7, 9.
        for (size_t t = 0, ini = 0; t < 5; ini += size_t(it_n[t]), ++t)
            it_ini.push_back(int32_t(ini));
        EXPECT_EQ(r.tx.vec(), (Ints{10, 11, 12, 13, 14}));
        EXPECT_EQ(r.tground.vec(), (Ints{100, 100, 100, 100, 100}));
        EXPECT_EQ(r.tflags.vec(), flags);
        EXPECT_EQ(r.thouse.vec(), casas);
        EXPECT_EQ(r.it_ini.vec(), it_ini);
        EXPECT_EQ(r.it_n.vec(), it_n);
        EXPECT_EQ(r.an_ini.vec(), an_ini);
        EXPECT_EQ(r.an_n.vec(), an_n);
        EXPECT_EQ(r.an_id.vec(), c.coluna == ANINHADO ? (Ints{301, 302}) : Ints{});
        EXPECT_EQ(r.it_aid.size(), c.coluna == ITEM_COM_ATRIBUTO ? 1u : 0u);
    }
}

TEST(OtbmReader, TruncatedAreaKeepsThePreviousBase) {
    OtbmWriter w;
    w.begin_root(1, 1, 1, 1, 1).begin_map_data();
    w.begin_tile_area(100, 200, 5).end();
    // Two of the five position bytes are present. The reader must not take over half a position,
    // so the tile below is placed from the first area: 100 + 1 and 200 + 2.
    w.begin(OtbmWriter::TILE_AREA).u16(1);
    w.begin_tile(1, 2).end().end().end().end();
    const LeituraRecord r = ler(w.file());
    ASSERT_EQ(r.ntiles, 1);
    EXPECT_EQ(r.tx[0], 101);
    EXPECT_EQ(r.ty[0], 202);
    EXPECT_EQ(r.tz[0], 5);
}

TEST(OtbmReader, ZoneCountBeyondTheIdsKeepsThoseThatFit) {
    OtbmWriter w;
    area_com_tile(w);
    w.begin_tile(0, 0);
    // The count says 9, but only 4 and 5 are whole; the single byte 6 is half an id and is
    // dropped.
    w.begin(OtbmWriter::TILE_ZONE).u16(9).u16(4).u16(5).u8(6).end();
    w.begin(OtbmWriter::TILE_ZONE).u16(1).u16(8).end();  // a later node replaces the list
    w.end().end().end().end();
    const LeituraRecord rr = ler(w.file());
    EXPECT_TRUE(rr.erros.empty());
    EXPECT_EQ(rr.zonas.at(0), (Ints{8}));

    // The same short list again without a later node, so that what was kept from it can be seen.
    OtbmWriter v;
    area_com_tile(v);
    v.begin_tile(0, 0);
    v.begin(OtbmWriter::TILE_ZONE).u16(9).u16(4).u16(5).u8(6).end();
    v.end().end().end().end();
    const LeituraRecord r = ler(v.file());
    EXPECT_TRUE(r.erros.empty());
    EXPECT_EQ(r.zonas.at(0), (Ints{4, 5}));
}

TEST(OtbmReader, AttributeThatDoesNotFitEndsTheList) {
    OtbmWriter w;
    area_com_tile(w);
    // Flags need four bytes and only two are left. The ground read before them stays, the flags
    // stay 0 and no error is given.
    w.begin_tile(0, 0).ground(9).u8(OtbmWriter::TA_FLAGS).u16(1);  // flags cut short
    // The teleport lacks its z byte and is dropped whole, while the action id before it is kept.
    w.begin_item(7).action_id(3).u8(OtbmWriter::IA_TELEPORT).u16(1).u16(2).end();
    // An unknown attribute has no known width, so nothing after it can be located; its action id
    // is missing from it_aid below.
    w.begin_item(8).u8(99).action_id(3).end();  // unknown attribute ends the list
    w.end().end().end().end();
    const LeituraRecord r = ler(w.file());
    EXPECT_TRUE(r.erros.empty());
    EXPECT_EQ(r.tground[0], 9);
    EXPECT_EQ(r.tflags[0], 0);
    EXPECT_EQ(r.it_aid, (std::map<int32_t, int32_t>{{0, 3}}));
    EXPECT_TRUE(r.it_tp.empty());
}

// A tile nested in a tile (already an error) must not leave a range past the item list.
TEST(OtbmReader, NestedTilesKeepRangesInBounds) {
    OtbmWriter w;
    area_com_tile(w);
    w.begin_tile(0, 0).item(1);
    w.begin_tile(1, 0).item(2).end();
    // Written after the inner tile was closed, this item still joins the inner tile, the last one
    // begun.
    w.item(3);
    w.end().end().end().end();
    const LeituraRecord r = ler(w.file());
    EXPECT_EQ(r.ntiles, 2);
    EXPECT_EQ(r.it_id.vec(), (Ints{1, 2, 3}));
    EXPECT_EQ(r.it_ini.vec(), (Ints{0, 1}));
    // The inner tile owns items 2 and 3, at 1 and 2 in the list. The outer tile ends with a count
    // of 0, so item 1 is in the list but in no tile's range.
    EXPECT_EQ(r.it_n.vec(), (Ints{0, 2}));
    ASSERT_EQ(r.erros.size(), 1u);
    EXPECT_TRUE(r.erros[0].starts_with("TILE fora de TILE_AREA em "));
}

// Every cut of a valid file keeps the reading's invariants, with or without the
// quick forms.
TEST(OtbmReader, CutFilesKeepTheInvariants) {
    const std::string base = fixture_completa();
    // Runs from the empty string up to the whole file, so cuts fall inside headers, escapes, texts
    // and node ends alike. The assertions stop at the first bad cut instead of repeating it for
    // each longer one.
    for (size_t n = 0; n <= base.size(); ++n) {
        const LeituraRecord r = OtbmReader::ler(base.substr(0, n));
        ASSERT_EQ(support::otbm_invariantes(r), "") << "cut at " << n;
        ASSERT_TRUE(r == OtbmReader::ler(base.substr(0, n), false)) << "cut at " << n;
    }
}

}  // namespace
