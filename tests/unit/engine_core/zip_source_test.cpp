/*
 * Checks a zip pack as a source of game data: members are found, read and listed by path, and once
 * mounted they win over files of the same path under the root. Archives with a malformed or
 * escaping member name, and files that are not zips, must be refused on opening. GameData is one
 * instance shared by the whole process, so TearDown has to undo what a test mounted.
 */
#include "engine/core/zip_source.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/game_data.hpp"
#include "support/zip_writer.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ZipSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("cliente_zipsrc_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "raiz" / "data");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test reads it.
        std::ofstream(dir_ / "raiz" / "data" / "versao.json") << "{\"build\": 1}";
        std::ofstream(dir_ / "raiz" / "data" / "base.json") << "{\"contrato\": \"1\"}";
    }
    void TearDown() override {
        GameData::instance().unmount_all();
        // A test may have pointed the root at a directory inside dir_, which is deleted next.
        if (const char* d = std::getenv("CLIENTE_DATA")) GameData::instance().set_root(d);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(ZipSourceTest, ReadsAndListsMembersAndOverridesTheGameData) {
    ASSERT_TRUE(testing_support::write_zip(
        dir_ / "p.pck",
        {{"data/versao.json", "{\"build\": 7}"}, {"data/arvore/novo.json", "[]"}, {"maps/", ""}}));
    auto r = ZipSource::open(dir_ / "p.pck");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.source->exists("data/versao.json"));
    // The pack has no entry for data/arvore: it exists because a member's path runs through it,
    // while maps has an entry of its own.
    EXPECT_TRUE(r.source->exists("data/arvore"));
    EXPECT_TRUE(r.source->exists("maps"));
    EXPECT_FALSE(r.source->exists("data/base.json"));
    EXPECT_EQ(r.source->read("data/arvore/novo.json"), std::optional<std::string>("[]"));
    EXPECT_EQ(r.source->read("data/arvore"), std::nullopt);
    // Listing goes one level deep: novo.json shows only as its directory, arvore.
    auto names = r.source->list("data");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"arvore", "versao.json"}));
    EXPECT_EQ(r.source->list(""), (std::vector<std::string>{"data", "maps"}));

    // Nothing holds the file: it can be replaced while the pack is mounted.
    fs::remove(dir_ / "p.pck");
    EXPECT_EQ(r.source->read("data/arvore/novo.json"), std::optional<std::string>("[]"));

    auto& g = GameData::instance();
    g.set_root(dir_ / "raiz");
    g.mount(r.source);
    EXPECT_EQ(g.read("data/versao.json"), std::optional<std::string>("{\"build\": 7}"));
    EXPECT_EQ(g.read("data/base.json"), std::optional<std::string>("{\"contrato\": \"1\"}"));
    // The listing merges pack and root, with versao.json, present in both, named once.
    EXPECT_EQ(g.list("data"), (std::vector<std::string>{"arvore", "base.json", "versao.json"}));
}

TEST_F(ZipSourceTest, RefusesAnArchiveWithAnyUnsafeMemberName) {
    // Each name breaks a rule in its own way; data/../../x, for one, enters data, then climbs two
    // levels and ends above the root.
    for (std::string bad : {"../fora.json", "/etc/abs.json", "data/../../x", "data\\x.json",
                            "c:/x.json", "data//x.json"}) {
        SCOPED_TRACE(bad);
        // The good member comes first: one bad name must refuse the whole archive, not just its
        // own entry.
        ASSERT_TRUE(
            testing_support::write_zip(dir_ / "m.pck", {{"data/ok.json", "{}"}, {bad, "x"}}));
        auto r = ZipSource::open(dir_ / "m.pck");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.source, nullptr);
        EXPECT_NE(r.error.find("unsafe member"), std::string::npos) << r.error;
    }
}

TEST_F(ZipSourceTest, RefusesWhatIsNotAZipArchive) {
    std::ofstream(dir_ / "lixo.pck") << "isto nao e um zip";
    EXPECT_FALSE(ZipSource::open(dir_ / "lixo.pck").ok);
    EXPECT_FALSE(ZipSource::open(dir_ / "nada.pck").ok);
}

}  // namespace
