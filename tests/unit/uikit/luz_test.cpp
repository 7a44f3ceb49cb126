/*
 * Checks the settings object Luz against graficos.cfg and against the machine it runs on. A test
 * writes or removes the file, builds a Luz, which reads it while being constructed, and compares
 * its fields; building a second Luz stands for the next start of the game. Other tests check the
 * phone detection, the shared shadow material, the shear of a shadow and the hand-over of the
 * settings to a headless display.
 */
#include "ui/luz.hpp"

#include <gtest/gtest.h>

#include "engine/core/settings_file.hpp"
#include "engine/core/user_data.hpp"
#include "engine/os/display.hpp"
#include "engine/os/os_services.hpp"
#include "engine/render/shadow_material.hpp"
#include "support/sdl_environment.hpp"
#include "unit/autoload/pasta_usuario.hpp"

using engine::Vector2;
using ui::Luz;

namespace {

// GoogleTest builds a new fixture for each test, so the user folder exists before the body touches
// graficos.cfg. TearDown puts the OS services back because WhichMachinesArePhones replaces the
// build flags and the user agent source of a shared instance.
class LuzTest : public ::testing::Test {
  protected:
    void TearDown() override { engine::OsServices::get().restore_defaults(); }

    // graficos.cfg with these lines under its section.
    void arquivo(const std::string& linhas) {
        // The section header is supplied here, so callers pass bare keys. A failed write ends this
        // helper alone; the calling test is marked as failed and goes on.
        ASSERT_TRUE(engine::UserData::write(Luz::ARQUIVO, "[graficos]\n" + linhas).ok);
    }

    autoload_teste::PastaUsuario pasta{"luz"};
    Luz::Plataforma desktop{false};
    Luz::Plataforma celular{true};
};

}  // namespace

// "alta" and "leve" decide light mode whatever the machine. A missing file, an unknown word, a
// number or an unparsable line all count as "auto", and then light mode equals the phone flag:
// "ultra" on a phone gives "auto" with leve true, on a desktop "auto" with leve false.
TEST_F(LuzTest, StartRule) {
    struct Caso {
        const char* linhas;  // nullptr: no file
        bool celular;
        const char* qualidade;
        bool leve;
    };
    const Caso casos[] = {
        {nullptr, false, "auto", false},
        {nullptr, true, "auto", true},
        {"qualidade=\"alta\"\n", true, "alta", false},
        {"qualidade=\"leve\"\n", false, "leve", true},
        {"qualidade=\"auto\"\n", true, "auto", true},
        {"qualidade=\"ultra\"\n", false, "auto", false},
        {"qualidade=\"ultra\"\n", true, "auto", true},
        {"qualidade=3\n", false, "auto", false},
        {"isto nao e um arquivo de configuracao", false, "auto", false},
    };
    for (const Caso& c : casos) {
        // Without this the no-file rows could read what an earlier row left behind.
        engine::UserData::remove(Luz::ARQUIVO);
        if (c.linhas) arquivo(c.linhas);
        Luz luz(Luz::Plataforma{c.celular});
        EXPECT_EQ(luz.qualidade, c.qualidade) << (c.linhas ? c.linhas : "(none)");
        EXPECT_EQ(luz.leve, c.leve) << (c.linhas ? c.linhas : "(none)") << c.celular;
    }
}

// A phone is a mobile build, or a web build whose user agent names one. The flags are tested apart
// from the text, so "Android" with both flags off stays false.
TEST_F(LuzTest, WhichMachinesArePhones) {
    engine::OsServices& os = engine::OsServices::get();
    struct Caso {
        bool mobile, web;
        const char* ua;
        bool want;
    };
    const Caso casos[] = {
        {false, false, "", false},
        {true, false, "", true},
        {false, true, "Mozilla/5.0 (Linux; Android 13; Pixel 7)", true},
        {false, true, "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)", true},
        {false, true, "Mozilla/5.0 (X11; Linux x86_64)", false},
        // A native desktop build reads no browser.
        {false, false, "Android", false},
    };
    for (const Caso& c : casos) {
        // Starts from the current flags and changes two, leaving the others as they were.
        engine::OsServices::BuildFlags f = os.flags();
        f.mobile = c.mobile;
        f.web = c.web;
        os.set_flags(f);
        std::string ua = c.ua;
        // The lambda owns a copy of the string, so the source stays usable after this turn of the
        // loop ends.
        os.set_user_agent_source([ua] { return ua; });
        EXPECT_EQ(Luz::Plataforma::desta_maquina().celular, c.want) << c.ua;
    }
}

// The first file holds offered values that all differ from the defaults, which proves the keys are
// read. The rows after it therefore show rejection: the type counts as well as the value, so
// limite_fps="60" as text gives 0 and vsync=1 as a number gives true.
TEST_F(LuzTest, ValuesOutsideTheOfferedSetAreTheDefaults) {
    arquivo("qualidade=\"alta\"\nlimite_fps=60\nvsync=false\nresolucao=\"desempenho\"\n");
    Luz ok(desktop);
    EXPECT_EQ(ok.limite_fps, 60);
    EXPECT_FALSE(ok.vsync);
    EXPECT_EQ(ok.resolucao, "desempenho");

    struct Caso {
        const char* linhas;
        int fps;
        bool vsync;
        const char* resolucao;
    };
    const Caso casos[] = {
        {"limite_fps=-5\n", 0, true, "nitida"},  {"limite_fps=144\n", 0, true, "nitida"},
        {"limite_fps=30\n", 30, true, "nitida"}, {"limite_fps=\"60\"\n", 0, true, "nitida"},
        {"vsync=1\n", 0, true, "nitida"},        {"resolucao=\"4k\"\n", 0, true, "nitida"},
        {"resolucao=7\n", 0, true, "nitida"},
    };
    for (const Caso& c : casos) {
        arquivo(c.linhas);
        Luz luz(desktop);
        EXPECT_EQ(luz.limite_fps, c.fps) << c.linhas;
        EXPECT_EQ(luz.vsync, c.vsync) << c.linhas;
        EXPECT_EQ(luz.resolucao, c.resolucao) << c.linhas;
    }
}

TEST_F(LuzTest, SavedValuesReadBackAndAbsentKeysKeepTheirDefaults) {
    Luz a(desktop);
    a.qualidade = "leve";
    a.limite_fps = 30;
    a.vsync = false;
    a.resolucao = "desempenho";
    a.salvar();
    // A second object sees the values through the file alone. Its light mode comes from the saved
    // "leve", since a desktop on "auto" would start with false.
    Luz b(desktop);
    EXPECT_EQ(b.qualidade, "leve");
    EXPECT_EQ(b.limite_fps, 30);
    EXPECT_FALSE(b.vsync);
    EXPECT_EQ(b.resolucao, "desempenho");
    EXPECT_TRUE(b.leve);

    arquivo("limite_fps=60\n");
    Luz c(desktop);
    EXPECT_EQ(c.qualidade, "auto");
    EXPECT_EQ(c.limite_fps, 60);
    EXPECT_TRUE(c.vsync);
    EXPECT_EQ(c.resolucao, "nitida");
}

// A choice is stored at once, without a call to salvar() here: the Luz built for a phone at the
// end reads "alta" from the file. Choosing "auto" keeps the present light mode, and an unknown
// name such as "maxima" changes nothing.
TEST_F(LuzTest, ChoosingTheQuality) {
    Luz luz(desktop);
    luz.escolher_qualidade("leve");
    EXPECT_TRUE(luz.leve);
    luz.escolher_qualidade("auto");
    EXPECT_TRUE(luz.leve);  // until the next start
    EXPECT_FALSE(Luz(desktop).leve);
    luz.escolher_qualidade("alta");
    EXPECT_FALSE(luz.leve);
    luz.escolher_qualidade("maxima");
    EXPECT_EQ(luz.qualidade, "alta");
    EXPECT_EQ(Luz(celular).qualidade, "alta");
}

// The handle is taken before light mode is switched off, and suave changes from 0 to 1 through it:
// the material is altered in place, so whoever holds it follows the mode.
TEST_F(LuzTest, TheSharedMaterialFollowsLightMode) {
    Luz luz(desktop);
    luz.aplicar_leve(true);
    const auto& m = luz.material();
    EXPECT_EQ(m->suave, 0.0f);
    EXPECT_EQ(m->forca, Luz::FORCA);
    EXPECT_EQ(m->cor, Luz::COR);
    EXPECT_EQ(luz.material(), m);
    luz.aplicar_leve(false);
    EXPECT_EQ(m->suave, 1.0f);
    EXPECT_FALSE(luz.leve);
}

// The base point stays fixed, and height above it is turned into a sideways shift and a flattened
// height. By default (100, 100) lies 100 above the base (100, 200), so x moves by -50 and y ends
// 48 above the base. With -1 and 0.25, a point 40 above the base and 20 to its right lands at x 10
// + 20 + 40 = 70 and y 50 - 10 = 40.
TEST_F(LuzTest, Shear) {
    engine::Transform2D t = Luz::cisalhar({100, 200});
    EXPECT_EQ(t.xform({100, 200}), Vector2(100, 200));
    Vector2 p = t.xform({100, 100});
    EXPECT_FLOAT_EQ(p.x, 50);
    EXPECT_FLOAT_EQ(p.y, 152);
    engine::Transform2D u = Luz::cisalhar({10, 50}, -1.0f, 0.25f);
    Vector2 q = u.xform({30, 10});
    EXPECT_FLOAT_EQ(q.x, 30 + 40);
    EXPECT_FLOAT_EQ(q.y, 50 - 10);
    EXPECT_EQ(u.xform({10, 50}), Vector2(10, 50));
}

TEST_F(LuzTest, ApplyingToTheDisplay) {
    engine::DisplayOptions opt;
    opt.headless = true;
    opt.max_fps = 120;
    auto opened = engine::Display::open(opt);
    ASSERT_TRUE(opened.ok) << opened.error;
    engine::Display& d = *opened.display;
    Luz luz(desktop);
    luz.aplicar_motor();  // no display yet: nothing to apply
    EXPECT_EQ(d.max_fps(), 120);
    // Luz gets a plain pointer to the display. The opened result is declared before luz and so
    // outlives it.
    luz.display = &d;
    luz.limite_fps = 30;
    luz.vsync = false;
    luz.resolucao = "desempenho";
    luz.aplicar_motor();
    EXPECT_EQ(d.max_fps(), 30);
    EXPECT_FALSE(d.vsync());
    EXPECT_EQ(d.scale_mode(), engine::ScaleMode::VIEWPORT);
    // The way back is checked too: a limit of 0 must reach the display and replace the 30, not be
    // skipped as unset.
    luz.limite_fps = 0;
    luz.vsync = true;
    luz.resolucao = "nitida";
    luz.aplicar_motor();
    EXPECT_EQ(d.max_fps(), 0);
    EXPECT_TRUE(d.vsync());
    EXPECT_EQ(d.scale_mode(), engine::ScaleMode::CANVAS);
}
