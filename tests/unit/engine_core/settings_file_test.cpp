/*
 * Saves, reloads and edits settings held as sections and keys, both as plain text and as a file
 * sealed with a pass phrase. The round trips build one sample and check what comes back against
 * one shared set of expectations, covering kinds, order and awkward text. Reads that fail must
 * leave the object empty, even when it held values before. The last test seals and opens texts
 * directly, without a settings file.
 */
#include "engine/core/settings_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/file_source.hpp"
#include "engine/core/secret_box.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory of its own and removes it afterwards, so files of the same
// name in two tests do not meet.
class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. The directory is
        // removed first in case an earlier run with the same id ended before its TearDown.
        dir_ = fs::temp_directory_path() / ("cliente_settings_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static SettingsFile sample() {
        SettingsFile f;
        // A whole real next to an integer: if 1.0 were written as 1, it would read back as the
        // wrong kind.
        f.set_value("volume", "Master", 1.0);
        f.set_value("volume", "UI", int64_t{7});
        f.set_value("geral", "mudo", true);
        Array binds;
        Dictionary d;
        d.set("t", "key");
        d.set("c", int64_t{32});
        binds.push_back(Variant(d));
        f.set_value("acoes", "pular", Variant(binds));
        // The line break, the equals sign and the brackets all mean something in the file's own
        // syntax, so this text survives only if it is escaped.
        f.set_value("sessao", "token", "linha1\nlinha2 = [x]");
        return f;
    }

    static void expect_sample(const SettingsFile& f) {
        EXPECT_EQ(f.get_sections(),
                  (std::vector<std::string>{"volume", "geral", "acoes", "sessao"}));
        EXPECT_EQ(f.get_section_keys("volume"), (std::vector<std::string>{"Master", "UI"}));
        Variant master = f.get_value("volume", "Master");
        // An ASSERT in this helper leaves the helper alone; the calling test goes on, though it is
        // marked as failed.
        ASSERT_TRUE(master.is_float());
        EXPECT_EQ(master.as_float(), 1.0);
        Variant ui = f.get_value("volume", "UI");
        ASSERT_TRUE(ui.is_int());
        EXPECT_EQ(ui.as_int(), 7);
        EXPECT_TRUE(f.get_value("geral", "mudo").as_bool());
        Variant binds = f.get_value("acoes", "pular");
        ASSERT_TRUE(binds.is_array());
        const Array& a = *binds.get_if<Array>();
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].get_if<Dictionary>()->get("c").as_int(), 32);
        EXPECT_EQ(f.get_value("sessao", "token").as_string(), "linha1\nlinha2 = [x]");
    }

    fs::path dir_;
};

TEST_F(SettingsFileTest, PlainRoundTripKeepsKindsAndOrder) {
    ASSERT_TRUE(sample().save(dir_ / "a.cfg").ok);
    SettingsFile f;
    ASSERT_TRUE(f.load(dir_ / "a.cfg").ok);
    expect_sample(f);
    // A missing section gives back the fallback passed in.
    EXPECT_EQ(f.get_value("nada", "x", Variant(int64_t{5})).as_int(), 5);
}

TEST_F(SettingsFileTest, EraseKeyAndSection) {
    SettingsFile f = sample();
    // "UI" stays in the section, so "volume" must still be listed after the reload.
    f.erase_section_key("volume", "Master");
    f.erase_section("acoes");
    EXPECT_FALSE(f.has_section_key("volume", "Master"));
    EXPECT_TRUE(f.has_section_key("volume", "UI"));
    EXPECT_FALSE(f.has_section("acoes"));
    ASSERT_TRUE(f.save(dir_ / "b.cfg").ok);
    SettingsFile g;
    ASSERT_TRUE(g.load(dir_ / "b.cfg").ok);
    EXPECT_EQ(g.get_sections(), (std::vector<std::string>{"volume", "geral", "sessao"}));
}

TEST_F(SettingsFileTest, RefusesNamesAndValuesThatWouldNotReadBack) {
    SettingsFile f;
    // Written as they are, these names would read back as something else: a trimmed name, a key
    // cut at its equals sign, a section line, a comment, or two lines.
    for (const char* bad : {"", " a", "a=b", "[x]", "#c", ";c", "a\nb"}) {
        EXPECT_FALSE(f.set_value(bad, "k", 1.0)) << bad;
        EXPECT_FALSE(f.set_value("s", bad, 1.0)) << bad;
    }
    EXPECT_FALSE(f.set_value("s", "k", std::nan("")));
    EXPECT_FALSE(f.set_value("s", "k", Variant(Vector2{1, 2})));
    EXPECT_FALSE(f.set_value("s", "k", "\xff\xfe"));
    // A refused value must not leave its section "s" behind either.
    EXPECT_TRUE(f.get_sections().empty());
}

TEST_F(SettingsFileTest, MalformedTextLoadsNothing) {
    // In turn: an unclosed section line, a key before any section, a line without an equals sign,
    // an unreadable value, and a key with no name.
    for (const char* text : {"[a\nk=1\n", "k=1\n", "[a]\nk\n", "[a]\nk=nope\n", "[a]\n=1\n"}) {
        SettingsFile f;
        // Planted so that the emptiness checked below shows the failed parse dropped the old
        // contents.
        f.set_value("old", "k", 1.0);
        SettingsFile::Result r = f.parse(text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.error.empty()) << text;
        EXPECT_TRUE(f.get_sections().empty()) << text;
    }
    SettingsFile f;
    // What the reader does accept: a byte order mark, a comment, blank lines, CRLF ends, and
    // spaces around the key and the value.
    EXPECT_TRUE(f.parse("\xEF\xBB\xBF; comment\n\n[a]\r\n k = 2 \r\n").ok);
    EXPECT_EQ(f.get_value("a", "k").as_int(), 2);
}

TEST_F(SettingsFileTest, EncryptedRoundTripHoldsNoClearText) {
    fs::path p = dir_ / "session.cfg";
    ASSERT_TRUE(sample().save_encrypted(p, "frase secreta").ok);
    auto bytes = read_file(p);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->find("linha1"), std::string::npos);
    EXPECT_EQ(bytes->find("volume"), std::string::npos);
    SettingsFile f;
    SettingsFile::Result r = f.load_encrypted(p, "frase secreta");
    ASSERT_TRUE(r.ok) << r.error;
    // Tells the caller that the contents really came out of a sealed file.
    EXPECT_FALSE(r.plain);
    expect_sample(f);
}

TEST_F(SettingsFileTest, WrongPassPhraseOrAnyChangedByteReadsAsAbsent) {
    fs::path p = dir_ / "login.cfg";
    ASSERT_TRUE(sample().save_encrypted(p, "certa").ok);
    std::string sealed = *read_file(p);

    SettingsFile f;
    f.set_value("old", "k", 1.0);
    EXPECT_FALSE(f.load_encrypted(p, "errada").ok);
    EXPECT_TRUE(f.get_sections().empty());
    // Allowing plain files does not make a sealed one readable with the wrong phrase.
    EXPECT_FALSE(f.load_encrypted(p, "errada", true).ok);

    // A byte in the header (cost), in the salt, in the text and in the tag.
    for (size_t at : {size_t{6}, size_t{10}, sealed.size() / 2 + 20, sealed.size() - 1}) {
        std::string damaged = sealed;
        // Flipping a bit always changes the byte, whereas storing a fixed value might match what
        // was there.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        ASSERT_TRUE(write_file_atomic(p, damaged).ok);
        EXPECT_FALSE(f.load_encrypted(p, "certa").ok) << at;
        EXPECT_TRUE(f.get_sections().empty()) << at;
    }
    ASSERT_TRUE(write_file_atomic(p, sealed.substr(0, sealed.size() - 5)).ok);
    EXPECT_FALSE(f.load_encrypted(p, "certa").ok);
    EXPECT_FALSE(f.load_encrypted(dir_ / "missing.cfg", "certa").ok);
}

TEST_F(SettingsFileTest, PlainFileReadWhereEncryptedExpectedOnlyWhenAllowed) {
    fs::path p = dir_ / "session.cfg";
    ASSERT_TRUE(sample().save(p).ok);
    SettingsFile f;
    // Without the third argument a plain file is refused, so a caller has to ask for the fallback.
    EXPECT_FALSE(f.load_encrypted(p, "qualquer").ok);
    SettingsFile::Result r = f.load_encrypted(p, "qualquer", true);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.plain);
    expect_sample(f);
    // The plain reader never takes sealed bytes for text.
    ASSERT_TRUE(sample().save_encrypted(p, "k").ok);
    EXPECT_FALSE(f.load(p).ok);
}

TEST(SecretBox, SealsDifferentlyEachTimeAndRefusesHostileCost) {
    auto a = SecretBox::seal("x", "p");
    auto b = SecretBox::seal("x", "p");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);  // fresh salt and nonce
    EXPECT_EQ(SecretBox::open(*a, "p"), std::optional<std::string>("x"));
    EXPECT_EQ(SecretBox::open(*SecretBox::seal("", "p"), "p"), std::optional<std::string>(""));
    std::string hostile = *a;
    hostile[5] = 40;  // 2^40 rounds of scrypt
    // The cost has to be refused from the header, before any key is derived; running that many
    // rounds would not end in useful time.
    EXPECT_FALSE(SecretBox::open(hostile, "p"));
    EXPECT_FALSE(SecretBox::open("CSBX", "p"));
}

}  // namespace
