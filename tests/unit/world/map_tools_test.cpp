// The content tools that make the binary map assets: the item table, the tileset
// tables and atlas pages, and the map generator, read back with the world's own
// readers so that what the tools write is what the game reads.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "creatures/creature_sheet.hpp"
#include "engine/core/json.hpp"
#include "game/world/otbm_reader.hpp"
#include "game/world/spawns_xml.hpp"
#include "mapgen/map_description.hpp"
#include "mapgen/map_generator.hpp"
#include "tileset/item_table.hpp"
#include "tileset/png_file.hpp"
#include "tileset/tileset_builder.hpp"

namespace {

using engine::Array;
using engine::Dictionary;
using tools::mapgen::MapGenerator;
using tools::tileset::ItemTable;
using tools::tileset::TilesetBuilder;

// Each row is an id, a name, a kind and then options. The tests below depend on the exact
// contents: the highest id sets the size of the binary tables, the row order sets the atlas cells,
// and MAP refers to these names in its legend. Id 0 is a real item, and the gaps between ids are
// deliberate test input for unlisted ids.
const char* TABLE = R"(# a small table
0    falta        deco
100  grama        chao
106  agua         chao  bloqueia quadros=4 dur=0.3
200  muro         parede
300  arvore       alto  cob=0.7
401  flores       deco
500  escada_desce degrau andar=down
501  escada_sobe  degrau andar=north
503  escada_mao   degrau andar=ladder
600  teleporte    teleporte
)";

// Uses EXPECT_TRUE because the fatal ASSERT macros need a function that returns void. A broken
// table is therefore reported here, and the caller goes on with whatever was parsed.
ItemTable table() {
    ItemTable t;
    ItemTable::Result r = t.parse(TABLE);
    EXPECT_TRUE(r.ok) << r.error;
    return t;
}

// Returns a pointer into the given list, or null when no path matches. The list has to outlive the
// pointer, so callers keep the tool's output in a named variable.
const std::string* file(const std::vector<std::pair<std::string, std::string>>& files,
                        const std::string& path) {
    for (const auto& [p, bytes] : files) {
        if (p == path) return &bytes;
    }
    return nullptr;
}

// Errors come in two forms. What can be judged while reading a row names the line, while
// references to other items, such as topo and borda, name the item id, because their target may be
// listed further down.
TEST(ItemTableTest, RejectsBadLinesNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // A topo target must be a wall other than the item itself, so an unknown name, a ground and a
    // self-reference share one message. With borda=margem, the row for margem_n satisfies the
    // first suffix and the error names margem_e, the next one looked up. Options are also tied to
    // kinds: borda is accepted on the ground item and refused on the wall.
    const Case cases[] = {
        {"100 grama", "line 1: expected <id> <name> <kind>"},
        {"x grama chao", "line 1: bad item id 'x'"},
        {"70000 grama chao", "line 1: bad item id '70000'"},
        {"100 grama chao\n100 terra chao", "line 2: item id 100 repeats"},
        {"100 grama chao\n101 grama chao", "line 2: name 'grama' repeats"},
        {"100 Grama chao", "line 1: bad name 'Grama'"},
        {"100 grama lava", "line 1: unknown kind 'lava'"},
        {"500 escada degrau", "line 1: a floor change needs andar="},
        {"500 escada degrau andar=up", "line 1: unknown floor change 'up'"},
        {"100 grama chao ordem=4", "line 1: bad option 'ordem=4'"},
        {"200 muro parede topo=nada", "item 200: topo 'nada' is not another wall"},
        {"100 grama chao\n200 muro parede topo=grama",
         "item 200: topo 'grama' is not another wall"},
        {"200 muro parede topo=muro", "item 200: topo 'muro' is not another wall"},
        {"106 agua chao borda=margem\n410 margem_n deco", "item 106: no item 'margem_e'"},
        {"200 muro parede borda=margem", "line 1: bad option 'borda=margem'"},
        {"300 arvore alto s=0x2", "line 1: bad option 's=0x2'"},
        {"300 arvore alto cob=1.5", "line 1: bad option 'cob=1.5'"},
        {"100 grama chao brilha", "line 1: bad option 'brilha'"},
        {"# only a comment\n\n", "the table lists no item"},
    };
    for (const Case& c : cases) {
        ItemTable t;
        ItemTable::Result r = t.parse(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
        // A failed parse leaves the table empty. In the repeated-id case the first row was valid
        // on its own, and it must not remain either.
        EXPECT_TRUE(t.items().empty()) << c.text;
    }
}

// The checked values mostly come from the kind and not from options in the row. The alto kind
// makes arvore blocking, two cells high and of stack order 2, although its row sets just cob.
// Likewise teleporte gets floor change 10 without any andar option.
TEST(ItemTableTest, KindsGiveTheirDefaults) {
    ItemTable t = table();
    ASSERT_EQ(t.items().size(), 10u);
    EXPECT_EQ(t.max_id(), 600);
    const ItemTable::Item* arvore = t.by_name("arvore");
    ASSERT_NE(arvore, nullptr);
    EXPECT_TRUE(arvore->bloqueia && arvore->alto);
    EXPECT_EQ(arvore->h, 2);
    EXPECT_EQ(arvore->ordem, 2);
    EXPECT_EQ(t.by_name("escada_sobe")->andar, 2);
    EXPECT_EQ(t.by_name("teleporte")->andar, 10);
    EXPECT_TRUE(t.by_name("muro")->parede);
    EXPECT_EQ(t.by_name("nada"), nullptr);
}

TEST(TilesetBuilderTest, TablesHoldFlagsFloorChangesAndSprites) {
    TilesetBuilder::Output out = TilesetBuilder::build(table());
    ASSERT_TRUE(out.ok) << out.error;
    const std::string* flags = file(out.files, "maps/_tileset/flags.bin");
    const std::string* andar = file(out.files, "maps/_tileset/andar.bin");
    // Checked before the sizes are read, since file() gives null for a path that was not produced.
    ASSERT_TRUE(flags && andar);
    // The tables are indexed directly by item id, so a highest id of 600 needs 601 bytes, counting
    // id 0. Unlisted ids in between, such as 150, hold 0.
    ASSERT_EQ(flags->size(), 601u);
    ASSERT_EQ(andar->size(), 601u);
    // Ground 2, blocking 1, stack order in bits 2 and 3.
    EXPECT_EQ((*flags)[100], 2);
    EXPECT_EQ((*flags)[106], 3);
    // Worked out, the wall gives 1 + 4 = 5, the tree 1 + 8 = 9 and the flowers 3 * 4 = 12 with
    // neither the ground nor the blocking bit. A change to the bit layout has to be matched by the
    // code that reads the table.
    EXPECT_EQ((*flags)[200], 1 | (1 << 2));
    EXPECT_EQ((*flags)[300], 1 | (2 << 2));
    EXPECT_EQ((*flags)[401], 3 << 2);
    EXPECT_EQ((*flags)[150], 0);
    EXPECT_EQ((*andar)[500], 1);
    EXPECT_EQ((*andar)[501], 2);
    EXPECT_EQ((*andar)[503], 8);
    EXPECT_EQ((*andar)[600], 10);
    EXPECT_EQ((*andar)[100], 0);

    engine::JsonResult ts = engine::json_parse(*file(out.files, "maps/_tileset/tileset.json"));
    ASSERT_TRUE(ts.ok);
    Dictionary ids = ts.value.as_dict().get_dict("ids");
    EXPECT_EQ(ts.value.as_dict().get_int("paginas"), 1);
    ASSERT_EQ(ids.size(), 10u);
    // Cells are handed out in table order. Id 0 takes column 0, the grass column 1 and the water
    // columns 2 to 5, which puts the wall in column 6.
    EXPECT_EQ(ids.get_dict("0").get("a"), Array({0, 0}));
    EXPECT_EQ(ids.get_dict("100").get("a"), Array({1, 0}));
    // Water's four frames take four cells, so the wall comes after them.
    EXPECT_EQ(ids.get_dict("106").get_dict("an").get_int("c"), 4);
    EXPECT_EQ(ids.get_dict("106").get_dict("an").get_array("d").size(), 4u);
    EXPECT_EQ(ids.get_dict("200").get("a"), Array({6, 0}));
    EXPECT_TRUE(ids.get_dict("200").get_bool("parede"));
    EXPECT_EQ(ids.get_dict("300").get("s"), Array({1, 2}));
    EXPECT_TRUE(ids.get_dict("300").get_bool("alto"));
    EXPECT_DOUBLE_EQ(ids.get_dict("300").get_float("cob"), 0.7);
    // A property that does not apply is left out of the record instead of being written as false.
    EXPECT_FALSE(ids.get_dict("100").has("alto"));
    EXPECT_EQ(*file(out.files, "data/paredes_ids.json"), "[200]\n");
}

// Builds the same table twice and compares complete file lists, so paths, order and bytes must all
// match. It then decodes one page with zlib directly instead of the project's own PNG code, so an
// error shared by a writer and its reader could not hide.
TEST(TilesetBuilderTest, AtlasPageIsAValidPngAndBuildsAreIdentical) {
    TilesetBuilder::Output a = TilesetBuilder::build(table());
    TilesetBuilder::Output b = TilesetBuilder::build(table());
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.files, b.files);
    const std::string* png = file(a.files, "maps/_tileset/atlas_0.png");
    ASSERT_NE(png, nullptr);
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4),
    // which makes 33. Anything longer has room for the header fields read below, with the width at
    // offset 16 and the height at 20.
    ASSERT_GT(png->size(), 33u);
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png->substr(12, 4), "IHDR");
    // PNG stores integers with the most significant byte first. The cast to uint8_t comes before
    // widening because char may be signed, and a byte such as 0x89 would otherwise spread its sign
    // over the upper bits.
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t((*png)[at])) << 24 | uint32_t(uint8_t((*png)[at + 1])) << 16 |
               uint32_t(uint8_t((*png)[at + 2])) << 8 | uint32_t(uint8_t((*png)[at + 3]));
    };
    EXPECT_EQ(be32(16), 512u);
    EXPECT_EQ(be32(20), 512u);
    // The image data inflates to one filter byte plus 512 RGBA pixels per row.
    size_t idat = png->find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // A chunk's length field sits in the four bytes before its type, and its data follows the
    // type. The single uncompress call expects the complete stream in this one chunk, so splitting
    // the image data over several would make it fail.
    uint32_t len = be32(idat - 4);
    std::vector<unsigned char> raw((512 * 4 + 1) * 512);
    // Goes in as the buffer's capacity and comes back as the number of bytes written. The later
    // comparison therefore catches an image that inflates to fewer than 2049 * 512 = 1,049,088
    // bytes.
    uLongf raw_len = uLongf(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &raw_len,
                         reinterpret_cast<const Bytef*>(png->data() + idat + 4), len),
              Z_OK);
    EXPECT_EQ(raw_len, uLongf((512 * 4 + 1) * 512));
    // The grass cell (column 1) is opaque, the empty end of the page is clear.
    EXPECT_EQ(raw[1 + (32 + 5) * 4 + 3], 255);
    EXPECT_EQ(raw[(512 * 4 + 1) * 500 + 1 + 500 * 4 + 3], 0);
}

// The table parser accepts any art name, and the builder is the one that rejects it. Both steps
// have to succeed before a table can be called usable, and a refused build returns no files.
TEST(TilesetBuilderTest, UnknownArtIsRefused) {
    ItemTable t;
    ASSERT_TRUE(t.parse("100 grama chao arte=neon").ok);
    TilesetBuilder::Output out = TilesetBuilder::build(t);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, "item 100 (grama): unknown art 'neon'");
    EXPECT_TRUE(out.files.empty());
}

// Two floors across a 256-tile block edge (x 1022 to 1025), with every kind of place.
const char* MAP = R"({
  "descricao": "Teste",
  "origem": [1020, 500],
  "legenda": {".": ["grama"], "#": ["grama", "muro"], ">": ["grama", "escada_desce"],
              "<": ["grama", "escada_sobe"], "X": ["grama", "teleporte"], "T": ["grama", "arvore", "flores"],
              "~": ["agua"]},
  "andares": {
    "7": ["######", "#..>T#", "#....#", "######"],
    "8": ["~~~~~~", "~..<X~", "~....~", "~~~~~~"]
  },
  "pontos": {"inicio": [[1, 1], [2, 1, 8]], "Boss Dragon": [2, 2, 8]},
  "zonas": {"saida": [[1, 2, 2, 1]], "portal-cidade": [[4, 2, 1, 1], [3, 2, 1, 1]]},
  "pz": [[1, 1, 2, 1]],
  "casas": [{"id": 7, "nome": "Casa & Cia", "area": [2, 2, 2, 1, 8]}],
  "teleportes": [{"de": [4, 1, 8], "para": [1, 1, 7]}],
  "monstros": [{"centro": [2, 2, 8], "raio": 3,
                "membros": [{"nome": "Rat", "x": 1, "y": 2, "spawntime": 20}, {"nome": "Orc Warlord", "x": 2, "y": 1}]}],
  "npcs": [{"centro": [2, 2], "raio": 0, "membros": [{"nome": "Guarda", "x": 2, "y": 2, "dir": 3}]}],
  "jogo": {"andar": 7, "nome": "Teste", "portais": {"portal-cidade": {"cor": "#fff"}}}
})";

TEST(CreatureSheetTest, OneSheetPerCreatureWithEightFacingRowsAndItsRecord) {
    using tools::creatures::CreatureSheet;
    // The input mixes a comment row, an empty row and a trailing comment, none of which may
    // produce a creature. Two creatures give three files: one sheet each, in table order, then the
    // shared record.
    const char* table =
        "# comment\n"
        "skeleton humanoid name=Esqueleto frame=64x64 idle=4 walk=4 skull bones\n\n"
        "wolf beast frame=64x48 idle=2 walk=1 kind=wolf # a beast\n";
    CreatureSheet::Output out = CreatureSheet::build(table);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.files.size(), 3u);
    EXPECT_EQ(out.files[0].first, "assets/creatures/skeleton.png");
    EXPECT_EQ(out.files[1].first, "assets/creatures/wolf.png");
    EXPECT_EQ(out.files[2].first, "data/creatures.json");
    const std::string& png = out.files[0].second;
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    // Idle and walk have four frames each, yet the sheet is four frames wide and not eight, so the
    // two animations occupy different rows. Its height is one frame for each of the ROWS rows.
    EXPECT_EQ(be32(16), 64u * 4);
    EXPECT_EQ(be32(20), 64u * CreatureSheet::ROWS);
    EXPECT_EQ(CreatureSheet::build(table).files, out.files) << "not deterministic";

    engine::Dictionary rec =
        engine::json_parse(out.files[2].second).value.as_dict().get_dict("creatures");
    EXPECT_EQ(rec.get_dict("skeleton").get_string("name"), "Esqueleto");
    // The wolf's row sets no name, so the record falls back to its slug.
    EXPECT_EQ(rec.get_dict("wolf").get_string("name"), "wolf");
    EXPECT_EQ(rec.get_dict("wolf").get_int("fh"), 48);
    EXPECT_EQ(rec.get_dict("wolf").get_int("walk"), 1);

    // Every frame holds a figure on a clear background, and facings differ.
    const CreatureSheet::Sheet& s = out.sheets[0];
    const tools::tileset::Image& img = s.image;
    // Copies one 64 by 64 frame out of the sheet, line by line, because the lines of a frame are
    // not adjacent in the image. For frame(6, 1) the first pixel copied is x 64, y 384, and the
    // result holds 64 * 64 * 4 = 16384 bytes. Row and column are not checked, so they must lie
    // inside the sheet.
    auto frame = [&](int row, int col) {
        std::vector<uint8_t> v;
        for (int y = 0; y < 64; ++y)
            v.insert(v.end(), img.rgba.begin() + ((row * 64 + y) * img.width + col * 64) * 4,
                     img.rgba.begin() + ((row * 64 + y) * img.width + col * 64 + 64) * 4);
        return v;
    };
    for (int row = 0; row < CreatureSheet::ROWS; ++row) {
        // Row offsets are added to a position measured within one frame, so the same spot is
        // probed in the first frame of each row. Its top left pixel must stay clear, which rules
        // out a filled background.
        EXPECT_GT(img.alpha(s.ax, row * 64 + s.ay - 20), 0) << row;  // the chest
        EXPECT_EQ(img.alpha(0, row * 64), 0) << row;
    }
    EXPECT_EQ(rec.get_dict("skeleton").get_int("ay"), s.ay);
    EXPECT_NE(frame(0, 0), frame(1, 0)) << "south and north look the same";
    EXPECT_NE(frame(2, 0), frame(3, 0)) << "east and west look the same";
    EXPECT_NE(frame(6, 0), frame(6, 1)) << "the walk does not step";
}

TEST(CreatureSheetTest, BadLinesAreRefusedNamingTheLine) {
    using tools::creatures::CreatureSheet;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"skeleton", "line 1: expected <type> humanoid|beast key=value..."},
        {"\nskeleton robot", "line 2: unknown body plan 'robot'"},
        {"skeleton humanoid skin=E6E0C8", "line 1: skeleton: bad value 'E6E0C8' for skin"},
        {"skeleton humanoid frame=64", "line 1: bad frame '64'"},
        {"skeleton humanoid walk=9", "line 1: bad walk '9' (1 to 4 frames)"},
        {"wolf beast kind=cat", "line 1: wolf: bad value 'cat' for kind"},
        {"wolf beast wings", "line 1: wolf: unknown key wings"},
        {"../evil humanoid", "line 1: '../evil' is not a creature slug"},
        {"Dark-Monk humanoid", "line 1: 'Dark-Monk' is not a creature slug"},
        {"a--b humanoid", "line 1: 'a--b' is not a creature slug"},
        {"rat beast\nrat beast", "line 2: 'rat' repeats"},
    };
    for (const auto& [table, error] : cases) {
        CreatureSheet::Output out = CreatureSheet::build(table);
        EXPECT_FALSE(out.ok) << table;
        EXPECT_TRUE(out.files.empty()) << table;
        EXPECT_EQ(out.error, error) << table;
    }
}

// Generates a map from MAP and reads each product back with the reader the world uses. Positions
// in the description are relative to origem (1020, 500), and the readers must return absolute
// ones. MAP fills every optional section, so no side file is reported as stale.
TEST(MapGeneratorTest, WritesWhatTheWorldReadersRead) {
    ItemTable t = table();
    MapGenerator::Output out = MapGenerator::generate("teste", MAP, t);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_TRUE(out.stale.empty());
    const std::string* otbm = file(out.files, "maps/teste/teste.otbm");
    ASSERT_NE(otbm, nullptr);

    world::LeituraRecord r = world::OtbmReader::ler(*otbm);
    EXPECT_TRUE(r.erros.empty());
    // Six columns by four rows on two floors.
    ASSERT_EQ(r.ntiles, 48);
    EXPECT_EQ(r.md_attrs.desc, "Teste");
    EXPECT_EQ(r.md_attrs.monster, "teste-monster.xml");
    EXPECT_EQ(r.md_attrs.npc, "teste-npc.xml");
    EXPECT_EQ(r.md_attrs.zones, "teste-zones.xml");
    EXPECT_EQ(r.md_attrs.house, "teste-house.xml");

    // Tile lookup by absolute position.
    auto tile = [&](int x, int y, int z) {
        for (int32_t i = 0; i < r.ntiles; ++i) {
            if (r.tx[size_t(i)] == x && r.ty[size_t(i)] == y && r.tz[size_t(i)] == z) return i;
        }
        return -1;
    };
    // Each tile owns a run of it_n entries in one flat item list, starting at it_ini. The ground
    // is held apart in tground, so a wall on grass yields just 200 here.
    auto items = [&](int32_t i) {
        std::vector<int32_t> v;
        for (int32_t j = r.it_ini[size_t(i)]; j < r.it_ini[size_t(i)] + r.it_n[size_t(i)]; ++j)
            v.push_back(r.it_id[size_t(j)]);
        return v;
    };
    // Both sides of the block edge are read at their own positions.
    int32_t wall = tile(1020, 500, 7), stairs = tile(1023, 501, 7), tree = tile(1024, 501, 7);
    ASSERT_GE(wall, 0);
    ASSERT_GE(stairs, 0);
    ASSERT_GE(tree, 0);
    EXPECT_EQ(r.tground[size_t(wall)], 100);
    EXPECT_EQ(items(wall), std::vector<int32_t>({200}));
    EXPECT_EQ(items(stairs), std::vector<int32_t>({500}));
    EXPECT_EQ(items(tree), std::vector<int32_t>({300, 401}));
    EXPECT_EQ(r.tground[size_t(tile(1020, 500, 8))], 106);
    // The pz area [1, 1, 2, 1] is x, y, width and height, and without a fifth number it applies to
    // floor 7. It covers (1, 1) and (2, 1), so the cell one row further down has no flag.
    EXPECT_EQ(r.tflags[size_t(tile(1021, 501, 7))], 1);
    EXPECT_EQ(r.tflags[size_t(tile(1021, 502, 7))], 0);
    // The fifth number of the house area selects floor 8. Two cells belong to house 7 there, while
    // the same position on floor 7 belongs to none.
    EXPECT_EQ(r.thouse[size_t(tile(1022, 502, 8))], 7);
    EXPECT_EQ(r.thouse[size_t(tile(1023, 502, 8))], 7);
    EXPECT_EQ(r.thouse[size_t(tile(1022, 502, 7))], 0);

    int32_t tp_tile = tile(1024, 501, 8);
    ASSERT_GE(tp_tile, 0);
    ASSERT_EQ(r.it_tp.size(), 1u);
    // Destinations are keyed by the item's index in the flat list and not by the tile. The
    // teleporter is the first item above the ground on this tile, so the start of the tile's run
    // is the expected key.
    EXPECT_EQ(r.it_tp.begin()->first, r.it_ini[size_t(tp_tile)]);
    EXPECT_EQ(r.it_tp.begin()->second, (engine::Vector3i{1021, 501, 7}));

    // Zones: ids in the order of the description, on every tile of their areas.
    EXPECT_EQ(r.zonas.at(tile(1021, 502, 7)), std::vector<int32_t>({1}));
    EXPECT_EQ(r.zonas.at(tile(1024, 502, 7)), std::vector<int32_t>({2}));
    EXPECT_EQ(r.zonas.at(tile(1023, 502, 7)), std::vector<int32_t>({2}));
    // Two tiles come from saida, and one from each of the two areas of portal-cidade, which share
    // a single id.
    EXPECT_EQ(r.zonas.size(), 4u);
    Dictionary zones = world::SpawnsXml::ler_zonas(*file(out.files, "maps/teste/teste-zones.xml"));
    EXPECT_EQ(zones, Dictionary({{1, "saida"}, {2, "portal-cidade"}}));

    // A name with a list of points yields one waypoint for each point, all with that name, so
    // names are not unique. A point without a third number lies on floor 7.
    ASSERT_EQ(r.waypoints.size(), 3u);
    EXPECT_EQ(r.waypoints[0], (world::LeituraRecord::Waypoint{"inicio", 1021, 501, 7}));
    EXPECT_EQ(r.waypoints[1], (world::LeituraRecord::Waypoint{"inicio", 1022, 501, 8}));
    EXPECT_EQ(r.waypoints[2], (world::LeituraRecord::Waypoint{"Boss Dragon", 1022, 502, 8}));

    // Spawn members come back at their absolute positions, defaults left to the reader.
    auto monsters =
        world::SpawnsXml::ler_monstros(*file(out.files, "maps/teste/teste-monster.xml"));
    ASSERT_EQ(monsters.size(), 1u);
    EXPECT_EQ(monsters[0].cx, 1022);
    EXPECT_EQ(monsters[0].cz, 8);
    EXPECT_EQ(monsters[0].raio, 3);
    ASSERT_EQ(monsters[0].membros.size(), 2u);
    // Members take their floor from the group's centre, since their own entries give just x and y.
    // The rat keeps its spawn time of 20, while the warlord has none and reads back as 60. A
    // direction that was never given reads back as -1.
    EXPECT_EQ(monsters[0].membros[0], (world::GrupoSpawn::Membro{"Rat", 1021, 502, 8, 20, -1}));
    EXPECT_EQ(monsters[0].membros[1],
              (world::GrupoSpawn::Membro{"Orc Warlord", 1022, 501, 8, 60, -1}));
    auto npcs = world::SpawnsXml::ler_npcs(*file(out.files, "maps/teste/teste-npc.xml"));
    ASSERT_EQ(npcs.size(), 1u);
    EXPECT_EQ(npcs[0].raio, 0);
    EXPECT_EQ(npcs[0].membros.at(0), (world::GrupoSpawn::Membro{"Guarda", 1022, 502, 7, 60, 3}));
    const std::string* house = file(out.files, "maps/teste/teste-house.xml");
    ASSERT_NE(house, nullptr);
    // The ampersand in the name has to be escaped, or the house file would not be well-formed XML.
    EXPECT_NE(house->find("name=\"Casa &amp; Cia\" houseid=\"7\""), std::string::npos);

    engine::JsonResult jogo = engine::json_parse(*file(out.files, "maps/teste/teste.jogo.json"));
    ASSERT_TRUE(jogo.ok);
    EXPECT_EQ(jogo.value.as_dict().get_int("andar"), 7);
    EXPECT_EQ(jogo.value.as_dict().get_dict("portais").get_dict("portal-cidade").get_string("cor"),
              "#fff");

    // The same description always gives the same files.
    EXPECT_EQ(MapGenerator::generate("teste", MAP, t).files, out.files);
}

// A wall with the same kind of wall directly below it changes to its topo item. In column 0, rows
// 0 and 1 have a wall beneath them and become 203, while row 2 stands above grass and stays 200.
// The fence also has a fence below it, but without a topo option it keeps 202.
TEST(MapGeneratorTest, WallsGoingSouthTakeTheirTopVariant) {
    ItemTable t;
    ASSERT_TRUE(t.parse("100 grama chao\n200 muro parede topo=muro_topo\n203 muro_topo parede\n"
                        "202 cerca parede\n")
                    .ok);
    // A wall column of three over a fence: the two upper cells are seen from above,
    // the lowest shows its face; a fence has no top variant.
    tools::mapgen::MapDescription m;
    auto r =
        m.parse(R"({"legenda": {".": ["grama"], "#": ["grama", "muro"], "f": ["grama", "cerca"]},
                        "andares": {"7": ["#.f", "#.f", "#..", "..."]}})",
                t);
    ASSERT_TRUE(r.ok) << r.error;
    // Cells are stored row by row, so (0, 2) on this grid of three columns is index 6.
    auto item = [&](int x, int y) { return m.floors[0].cells[size_t(y * m.cols + x)].items; };
    EXPECT_EQ(item(0, 0), std::vector<int>{203});
    EXPECT_EQ(item(0, 1), std::vector<int>{203});
    EXPECT_EQ(item(0, 2), std::vector<int>{200});
    EXPECT_EQ(item(2, 0), std::vector<int>{202});
}

TEST(MapGeneratorTest, WaterBesideOtherGroundGetsItsBeaches) {
    std::string text = "100 grama chao\n106 agua chao borda=margem\n";
    // The position in this array decides the id: n is 410, w is 413, dnw is 418 and dse is 421.
    // Reordering the names would break the expected numbers below.
    const char* edges[] = {"n", "e", "s", "w", "cnw", "cne", "csw", "cse", "dnw", "dne", "dsw", "dse"};
    for (int i = 0; i < 12; ++i) text += std::to_string(410 + i) + " margem_" + edges[i] + " deco\n";
    ItemTable t;
    ASSERT_TRUE(t.parse(text).ok);
    // A 3 x 3 pond in grass: its corners are inner corners, its sides straight
    // edges, the middle has no land around it at all.
    tools::mapgen::MapDescription m;
    auto r = m.parse(R"({"legenda": {".": ["grama"], "~": ["agua"]},
                        "andares": {"7": [".....", ".~~~.", ".~~~.", ".~~~.", "....."]}})",
                     t);
    ASSERT_TRUE(r.ok) << r.error;
    auto item = [&](int x, int y) { return m.floors[0].cells[size_t(y * m.cols + x)].items; };
    // The cell has grass to the north and to the west, and it gets the single corner piece instead
    // of one straight edge for each side.
    EXPECT_EQ(item(1, 1), std::vector<int>{418});  // dnw
    EXPECT_EQ(item(2, 1), std::vector<int>{410});  // n
    EXPECT_EQ(item(3, 3), std::vector<int>{421});  // dse
    EXPECT_EQ(item(1, 2), std::vector<int>{413});  // w
    EXPECT_TRUE(item(2, 2).empty());
    EXPECT_TRUE(item(0, 0).empty());  // the grass itself
}

// A description without optional sections yields the .otbm file alone. The side files that were
// not made are listed as stale, so that leftovers from an earlier, richer description can be
// recognised. The list is compared in order.
TEST(MapGeneratorTest, SideFilesNotMadeAreListedAsStale) {
    const char* bare = R"({"legenda": {".": ["grama"]}, "andares": {"7": ["..", ".."]}})";
    MapGenerator::Output out = MapGenerator::generate("so_chao", bare, table());
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.files.size(), 1u);
    EXPECT_EQ(out.files[0].first, "maps/so_chao/so_chao.otbm");
    EXPECT_EQ(out.stale, std::vector<std::string>(
                             {"maps/so_chao/so_chao.jogo.json", "maps/so_chao/so_chao-monster.xml",
                              "maps/so_chao/so_chao-npc.xml", "maps/so_chao/so_chao-zones.xml",
                              "maps/so_chao/so_chao-house.xml"}));
    world::LeituraRecord r = world::OtbmReader::ler(out.files[0].second);
    EXPECT_TRUE(r.erros.empty());
    EXPECT_EQ(r.ntiles, 4);
    // Without origem the map starts at x 1000.
    EXPECT_EQ(r.tx[0], 1000);
    // With no description text and no side files, the header attributes stay at their defaults, so
    // the map does not point to files that do not exist.
    EXPECT_EQ(r.md_attrs, world::LeituraRecord::MdAttrs{});
}

TEST(MapGeneratorTest, BadDescriptionsGiveClearErrors) {
    // Holds the inside of a valid description without the outer braces, so each case can append
    // one faulty section. The grid has three columns, two rows and floor 7 alone, with a
    // teleporter at (1, 1).
    const std::string base =
        R"("legenda": {".": ["grama"], "X": ["grama", "teleporte"]}, "andares": {"7": ["...", ".X."]})";
    struct Case {
        std::string json;
        std::string error;
    };
    // The range cases sit right at an edge. With origem at 65535 and two columns, the second
    // column would be 65536, one more than 16 bits can hold. In the three-column map x 3 is the
    // first position outside, and the area [2, 0, 2, 1] starts inside but reaches x 3. Messages
    // repeat the floor even where the input omitted it.
    const std::vector<Case> cases = {
        {"[1, 2]", "the description is not a JSON object"},
        {"{", ""},
        {R"({"andares": {"7": ["."]}})", "legenda: expected an object"},
        {R"({"legenda": {".": ["grama"]}})", "andares: expected an object of floor -> rows"},
        {R"({"legenda": {"..": ["grama"]}, "andares": {"7": ["."]}})",
         "legenda: key '..' is not one character"},
        {R"({"legenda": {".": ["lava"]}, "andares": {"7": ["."]}})",
         "legenda '.': unknown item 'lava'"},
        {R"({"legenda": {".": ["grama", "agua"]}, "andares": {"7": ["."]}})",
         "legenda '.': more than one ground"},
        {R"({"legenda": {".": ["muro", "grama"]}, "andares": {"7": ["."]}})",
         "legenda '.': the ground comes first"},
        {R"({"legenda": {".": ["grama"]}, "andares": {"7": ["..", "."]}})",
         "andar 7, row 1: expected 2 characters"},
        {R"({"legenda": {".": ["grama"]}, "andares": {"7": [".#"]}})",
         "andar 7 (1,0): '#' is not in the legend"},
        {R"({"legenda": {".": ["grama"]}, "andares": {"7": [".."], "8": ["."]}})",
         "andar 8: 1x1 differs from the first floor's 2x1"},
        {R"({"legenda": {".": ["grama"]}, "andares": {"sete": ["."]}})",
         "andares: bad floor 'sete'"},
        {R"({"origem": [65535, 0], "legenda": {".": ["grama"]}, "andares": {"7": [".."]}})",
         "the map leaves the 16-bit range"},
        {"{" + base + R"(, "pontos": {"inicio": [3, 0]}})",
         "pontos 'inicio' (3,0,7) is off the map"},
        {"{" + base + R"(, "pontos": {"inicio": [0, 0, 8]}})",
         "pontos 'inicio' (0,0,8) is off the map"},
        {"{" + base + R"(, "pontos": {"inicio": "aqui"}})",
         "pontos 'inicio': expected [x, y], [x, y, z] or a list of them"},
        {"{" + base + R"(, "pontos": {"inicio": [[0, 0, 7], [1, 0, 7, 1]]}})",
         "pontos 'inicio': expected [x, y], [x, y, z] or a list of them"},
        {"{" + base + R"(, "zonas": {"saida": [[2, 0, 2, 1]]}})",
         "zonas 'saida': area [2, 0, 2, 1] leaves the map"},
        {"{" + base + R"(, "teleportes": [{"de": [0, 0], "para": [1, 1]}]})",
         "teleporte at (0,0,7): no teleporte item there"},
        {"{" + base + R"(, "teleportes": [{"de": [1, 1], "para": [1, 1, 9]}]})",
         "teleporte at (1,1,7): destination (1,1,9) is off the map"},
        {"{" + base + R"(, "casas": [{"id": 0, "area": [0, 0, 1, 1]}]})",
         "casas: each house needs its own id above 0"},
        {"{" + base +
             R"(, "npcs": [{"centro": [1, 1], "membros": [{"nome": "Rui", "x": 1, "y": 1, "dir": 4}]}]})",
         "npcs[0]: Rui: dir is 0 (north) to 3 (west)"},
        {"{" + base +
             R"(, "monstros": [{"centro": [1, 1], "membros": [{"nome": "Rat", "x": 5, "y": 1}]}]})",
         "monstros[0]: Rat (5,1,7) is off the map"},
        {"{" + base + R"(, "monstros": [{"membros": []}]})",
         "monstros[0]: \"centro\" missing or off the map"},
        {"{" + base + R"(, "jogo": [1]})", "jogo: expected an object"},
    };
    for (const Case& c : cases) {
        MapGenerator::Output out = MapGenerator::generate("m", c.json, table());
        EXPECT_FALSE(out.ok) << c.json;
        EXPECT_TRUE(out.files.empty()) << c.json;
        // For text that is not JSON, the wording after the prefix comes from the parser and is
        // left open here. Calling rfind with position 0 can match just at the start, so it works
        // as a prefix test.
        if (c.error.empty()) {
            EXPECT_EQ(out.error.rfind("not JSON: ", 0), 0u) << out.error;
        } else {
            EXPECT_EQ(out.error, c.error) << c.json;
        }
    }
}

// The slug names both the folder and the files in it, as in maps/so_chao/so_chao.otbm, so
// separators and dots must never get through. Empty names, capitals and spaces are refused as
// well, while digits, underscores and hyphens are accepted. The description itself is valid, so
// the slug is the sole reason for each refusal.
TEST(MapGeneratorTest, SlugsThatWouldLeaveTheMapFolderAreRefused) {
    const char* bare = R"({"legenda": {".": ["grama"]}, "andares": {"7": ["."]}})";
    for (const char* slug : {"", "../x", "a/b", "Cidade", "a b", ".."}) {
        MapGenerator::Output out = MapGenerator::generate(slug, bare, table());
        EXPECT_FALSE(out.ok) << slug;
        EXPECT_TRUE(out.files.empty()) << slug;
    }
    EXPECT_TRUE(MapGenerator::generate("vale_sombrio-2", bare, table()).ok);
}

}  // namespace
