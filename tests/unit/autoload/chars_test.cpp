/*
 * Runs Chars, the keeper of a player's account record, against a scripted connection and a
 * temporary user folder. Online, most changes are applied to the record at once and sent as
 * requests, and a refusal puts the old value back and shows a notice; a skill tree is stored only
 * once the server has answered. Offline, the same calls write the record to a file instead. The
 * CharsTest cases answer pending requests by index, in whatever order a case needs, while the
 * CharsArquivo cases build a bare Chars and look at what happens to a damaged file.
 */
#include "autoload/chars.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "autoload/session.hpp"
#include "engine/core/json.hpp"
#include "engine/core/user_data.hpp"
#include "engine/scene/later.hpp"
#include "pasta_usuario.hpp"
#include "support/conexao_roteiro.hpp"
#include "support/log_capturado.hpp"
#include "support/scene_harness.hpp"
#include "ui/mostra_mensagem.hpp"
#include "ui/servico_conta.hpp"

using autoload::Chars;
using autoload::ResultadoReq;
using engine::Dictionary;
using engine::Variant;

namespace {

// Stands where the lobby's toast layer would be.
class ToastFalso : public engine::Node, public ui::MostraMensagem {
  public:
    // No test hands this node to chars_, so membership of GRUPO is its only visible tie to the
    // code that shows messages.
    ToastFalso() : engine::Node("Toast") { add_to_group(GRUPO); }
    void show_message(const std::string& text, double) override { textos.push_back(text); }
    std::vector<std::string> textos;
};

using support::aceito;
using support::recusa;

// The tree owns both nodes; toast_ and chars_ are plain pointers into it and are valid only while
// h_ lives.
class CharsTest : public ::testing::Test {
  protected:
    // The scripted connection is set before the first step, so chars_ never runs a frame without
    // it.
    void SetUp() override {
        toast_ = h_.root()->add(std::make_unique<ToastFalso>());
        chars_ = h_.root()->add(std::make_unique<Chars>());
        chars_->set_conexao(rede_.conexao());
        h_.step();
    }
    // Answers request i, counting from the oldest since the list was last cleared. Answered
    // requests stay in the list, so indexes keep growing through a test. The step after the answer
    // gives the code waiting on it a frame to go on before the test checks anything. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    void responder(size_t i, ResultadoReq r) {
        ASSERT_LT(i, rede_.pedidos.size());
        rede_.pedidos[i]->resposta.set(std::move(r));
        h_.step();
    }
    bool arquivo() const { return engine::UserData::exists(Chars::PATH); }
    // A missing file, bad JSON or JSON that is not a dictionary all come back as an empty
    // Dictionary, so the caller's comparison fails instead of this helper.
    Dictionary arquivo_dict() const {
        auto r = engine::json_parse(engine::UserData::read(Chars::PATH).value_or(""));
        return r.ok && r.value.is_dict() ? r.value.as_dict() : Dictionary{};
    }

    // Must stay the first member: members are built in this order and destroyed in reverse, so the
    // user folder is in place before a Chars can look for its file and outlives the tree that
    // holds it.
    autoload_teste::PastaUsuario pasta_{"chars_test"};
    testing_support::SceneHarness h_;
    support::ConexaoRoteiro rede_;
    ToastFalso* toast_ = nullptr;
    Chars* chars_ = nullptr;
};

// Runs each row of the table against each refusal code. A row gives the starting state, the
// change, the request it must send and a reader for the field it touches, so a new kind of change
// needs only a new row.
TEST_F(CharsTest, RefusedChangesRollBackWithTheirNotice) {
    struct Mudanca {
        const char* nome;
        std::function<void(Chars&)> preparar;
        std::function<void(Chars&)> mudar;
        const char* op;
        Dictionary args;
        std::function<Variant(Chars&)> valor;  // the field the change touched
    };
    // The "ausente" marker tells a flag that was never set from one stored as false. Rolling back
    // a new flag must therefore remove it; leaving false behind would fail the comparison.
    auto flag = [](Chars& c) {
        const Variant* v = c.flags().find("intro_cidade");
        return v ? *v : Variant("ausente");
    };
    // Uses the same marker, so in the row without a former look the rollback has to take the key
    // away, not leave an empty look.
    auto look = [](Chars& c) {
        const Variant* v = c.data().get_dict("knight").find("look");
        return v ? *v : Variant("ausente");
    };
    const Dictionary look_novo{{"o", "guerreiro"}, {"c", engine::Array{1, 2, 3, 4}}};
    const std::vector<Mudanca> mudancas = {
        {"a new flag", [](Chars&) {}, [](Chars& c) { c.set_flag("intro_cidade"); }, "conta.flag",
         Dictionary{{"nome", "intro_cidade"}, {"v", true}}, flag},
        {"an existing flag", [](Chars& c) { c.conta.set_flag("intro_cidade", false); },
         [](Chars& c) { c.set_flag("intro_cidade", true); }, "conta.flag",
         Dictionary{{"nome", "intro_cidade"}, {"v", true}}, flag},
        {"select", [](Chars&) {}, [](Chars& c) { c.select("druid"); }, "conta.selecionar",
         Dictionary{{"cls", "druid"}}, [](Chars& c) { return Variant(c.selected()); }},
        {"a look with a former look",
         [](Chars& c) {
             // Going through conta changes the record without sending a request, which makes it
             // the way to set up a former value.
             c.conta.set_look("knight", Dictionary{{"o", "antigo"}});
         },
         [&](Chars& c) { c.set_look("knight", look_novo); }, "conta.visual",
         Dictionary{{"cls", "knight"}, {"look", look_novo}}, look},
        {"a look without a former look", [](Chars&) {},
         [&](Chars& c) { c.set_look("knight", look_novo); }, "conta.visual",
         Dictionary{{"cls", "knight"}, {"look", look_novo}}, look},
        {"avatar clamped", [](Chars& c) { c.conta.set_avatar(3); },
         [](Chars& c) { c.set_avatar(150); }, "conta.avatar", Dictionary{{"i", 109}},
         [](Chars& c) { return Variant(c.avatar()); }},
    };
    const std::vector<std::pair<std::string, std::string>> recusas = {
        {"rate", "Muitos pedidos, tente de novo"},
        {"desconhecido", "O servidor recusou (desconhecido)"},
        {"kick", "O servidor recusou (kick)"},
    };
    for (const Mudanca& m : mudancas) {
        for (const auto& [codigo, texto] : recusas) {
            SCOPED_TRACE(std::string(m.nome) + " / " + codigo);
            // All rounds share one chars_, so the record goes back to its defaults first;
            // otherwise the row before would decide what counts as the former value.
            chars_->conta.from_dict({});
            m.preparar(*chars_);
            // Read after the preparation, because that is the state a refusal must restore. In the
            // avatar row it is 3: the call with 150 stores and sends 109, and the refusal brings
            // back 3.
            Variant antes = m.valor(*chars_);
            rede_.pedidos.clear();
            toast_->textos.clear();
            // The spies are created anew in each round and after the preparation, so they count
            // only signals from the change and its rollback.
            testing_support::SignalSpy<const std::string&> avisos(chars_->aviso);
            testing_support::SignalSpy<const std::string&> selecao(chars_->selected_changed);

            m.mudar(*chars_);
            ASSERT_EQ(rede_.pedidos.size(), 1u);
            EXPECT_EQ(rede_.pedidos[0]->op, m.op);
            EXPECT_EQ(Variant(rede_.pedidos[0]->args), Variant(m.args));
            // Checked before any answer is given, since the change must show without waiting for
            // the server.
            EXPECT_NE(m.valor(*chars_), antes) << "the change is made at once";

            responder(0, recusa(codigo));
            EXPECT_EQ(m.valor(*chars_), antes);
            EXPECT_EQ(toast_->textos, std::vector<std::string>{texto});
            ASSERT_EQ(avisos.count(), 1u);
            EXPECT_EQ(std::get<0>(avisos.calls[0]), texto);
            // A refused selection signals twice, once for the change to "druid" and once for the
            // return to "knight", so a listener that follows only this signal ends on the right
            // class.
            if (std::string(m.op) == "conta.selecionar") {
                ASSERT_EQ(selecao.count(), 2u);
                EXPECT_EQ(std::get<0>(selecao.calls[0]), "druid");
                EXPECT_EQ(std::get<0>(selecao.calls[1]), "knight");
            }
            EXPECT_FALSE(arquivo()) << "online, nothing is written";
        }
    }
}

// Covers the lower end of the avatar range: -7 becomes -1, and the request carries the clamped
// number, not the one passed in. Both requests are pending together before either is answered.
TEST_F(CharsTest, AcceptedChangeStaysWithoutNotice) {
    chars_->set_avatar(-7);
    ASSERT_EQ(rede_.pedidos.size(), 1u);
    EXPECT_EQ(Variant(rede_.pedidos[0]->args), Variant(Dictionary{{"i", -1}}));
    chars_->select("paladin");
    responder(0, aceito());
    responder(1, aceito());
    EXPECT_EQ(chars_->avatar(), -1);
    EXPECT_EQ(chars_->selected(), "paladin");
    EXPECT_TRUE(toast_->textos.empty());
}

// A refusal may undo only its own change. Here "paladin" is refused after "druid" was accepted, so
// going back to "knight" would lose a choice the server holds. The notice is still shown.
TEST_F(CharsTest, RollbackLeavesALaterAcceptedChange) {
    chars_->select("paladin");
    chars_->select("druid");
    ASSERT_EQ(rede_.pedidos.size(), 2u);
    responder(1, aceito());
    responder(0, recusa("rate"));
    EXPECT_EQ(chars_->selected(), "druid");
    EXPECT_EQ(toast_->textos, std::vector<std::string>{"Muitos pedidos, tente de novo"});

    // The same order for a number: requests 2 and 3 carry 10 and 20, and the late refusal of 10
    // must leave 20 alone.
    chars_->set_avatar(10);
    chars_->set_avatar(20);
    responder(3, aceito());
    responder(2, recusa("rate"));
    EXPECT_EQ(chars_->avatar(), 20);
}

// The optional last argument of set_look is called when a refusal has put the old look back, which
// lets a caller redraw from the record.
TEST_F(CharsTest, RefusedLookRunsItsUndoHookAfterTheRollback) {
    const Dictionary antigo{{"o", "antigo"}, {"m", "lobo"}, {"r", 0}};
    chars_->conta.set_look("knight", antigo);
    std::vector<Variant> vistos;  // the look the hook finds, at each call
    auto gancho = [&] { vistos.push_back(chars_->look_of("knight").get("r")); };
    chars_->set_look("knight", Dictionary{{"o", "antigo"}, {"m", "lobo"}, {"r", 1}}, gancho);
    responder(0, aceito());
    EXPECT_TRUE(vistos.empty()) << "an accepted look undoes nothing";

    // The record holds r = 1 from the accepted call, this one sets 0, and the refusal restores 1.
    // A hook run before the rollback would have recorded 0.
    chars_->set_look("knight", Dictionary{{"o", "antigo"}, {"m", "lobo"}, {"r", 0}}, gancho);
    responder(1, recusa("look"));
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0], Variant(1)) << "the hook sees the look put back";

    // A later look the server took is kept, and then nothing is redrawn.
    chars_->set_look("knight", Dictionary{{"o", "a"}}, gancho);
    chars_->set_look("knight", Dictionary{{"o", "b"}});
    responder(3, aceito());
    // Request 2 is look "a", but the record already holds the accepted "b". Nothing is put back,
    // so the hook stays at its one earlier call.
    responder(2, recusa("rate"));
    EXPECT_EQ(vistos.size(), 1u);
}

// Whether a flag is sent depends on its name: "outra_marca" is kept in the record but makes no
// request, while "intro_cidade" does in the tests above. A repeated or unknown class changes
// nothing and emits no signal.
TEST_F(CharsTest, ChangesThatSendNothing) {
    testing_support::SignalSpy<const std::string&> selecao(chars_->selected_changed);
    chars_->select("knight");  // already selected
    chars_->select("bardo");   // not a class
    chars_->set_flag("outra_marca");
    EXPECT_TRUE(rede_.pedidos.empty());
    EXPECT_EQ(selecao.count(), 0u);
    EXPECT_TRUE(chars_->get_flag("outra_marca"));
}

// The switch on rede_ takes effect for the calls that follow it, with no reconnecting step. Each
// change must reach the file without an explicit save.
TEST_F(CharsTest, OfflineChangesAreSavedAndNotSent) {
    rede_.online = false;
    chars_->set_avatar(42);
    chars_->select("sorcerer");
    chars_->set_flag("intro_cidade");
    EXPECT_TRUE(rede_.pedidos.empty());
    Dictionary d = arquivo_dict();
    EXPECT_EQ(d.get_int("avatar"), 42);
    EXPECT_EQ(d.get_string("selected"), "sorcerer");

    // A new service reads the file back.
    Chars outro;
    // outro is never added to the scene, so loading the file cannot depend on entering the tree.
    EXPECT_EQ(outro.avatar(), 42);
    EXPECT_EQ(outro.selected(), "sorcerer");
    EXPECT_TRUE(outro.get_flag("intro_cidade"));
}

// Once on_conta has delivered a server record, the local file is frozen at its last offline
// contents, even if the connection drops later.
TEST_F(CharsTest, ServerAccountReplacesTheRecordAndStopsSaving) {
    rede_.online = false;
    chars_->set_avatar(5);
    ASSERT_TRUE(arquivo());
    // A session begun while offline is marked as pending, and the next on_conta uses up that mark.
    // While it is set, the server's "intro_cidade" is dropped, although the other fields are
    // taken.
    chars_->nova_sessao();
    EXPECT_TRUE(chars_->nova_pendente());

    testing_support::SignalSpy<> atualizada(chars_->atualizada);
    testing_support::SignalSpy<const std::string&> selecao(chars_->selected_changed);
    chars_->on_conta(Dictionary{
        {"selected", "druid"}, {"avatar", 77}, {"flags", Dictionary{{"intro_cidade", true}}}});
    EXPECT_TRUE(chars_->do_servidor());
    EXPECT_EQ(chars_->selected(), "druid");
    EXPECT_EQ(chars_->avatar(), 77);
    EXPECT_FALSE(chars_->get_flag("intro_cidade")) << "a login made offline replays the intro";
    EXPECT_FALSE(chars_->nova_pendente());
    EXPECT_EQ(atualizada.count(), 1u);
    ASSERT_EQ(selecao.count(), 1u);
    EXPECT_EQ(std::get<0>(selecao.calls[0]), "druid");

    // Offline again (the connection was lost): the file stays as it was.
    chars_->set_avatar(9);
    // An explicit save is held back too: the record now has avatar 9, but the file keeps the 5
    // written before the server record arrived.
    chars_->save_all();
    EXPECT_EQ(arquivo_dict().get_int("avatar"), 5);

    // A login made while online keeps the server's flag.
    rede_.online = true;
    chars_->nova_sessao();
    EXPECT_FALSE(chars_->nova_pendente());
    chars_->on_conta(Dictionary{{"flags", Dictionary{{"intro_cidade", true}}}});
    EXPECT_TRUE(chars_->get_flag("intro_cidade"));
}

// on_priv copies a private state message into the record of the class it names, under other keys:
// "nivel" becomes "level" and "pocoes_t" becomes "potions_t". It stays silent and writes no file,
// even offline.
TEST_F(CharsTest, PrivateStateUpdatesThePlayingClass) {
    testing_support::SignalSpy<const std::string&> selecao(chars_->selected_changed);
    testing_support::SignalSpy<> atualizada(chars_->atualizada);
    rede_.online = false;
    chars_->on_priv(Dictionary{{"classe", "druid"},
                               {"nivel", 7.9},
                               {"xp", 120},
                               {"gold", 33.2},
                               {"equip", Dictionary{{"arma", "cajado"}}},
                               {"inventory", engine::Array{"pocao"}},
                               {"potions", engine::Array{0, 1}},
                               {"pocoes_t", Dictionary{{"grande", 2}}}});
    Dictionary r = chars_->data().get_dict("druid");
    // Fractions are cut, not rounded: 7.9 gives level 7, just as 33.2 gives 33 gold.
    EXPECT_EQ(r.get("level"), Variant(7));
    EXPECT_EQ(r.get("xp"), Variant(120));
    EXPECT_EQ(r.get("gold"), Variant(33));
    // The message holds no such key; the update itself marks the class as started.
    EXPECT_EQ(r.get("starter"), Variant(true));
    EXPECT_EQ(r.get("equip"), Variant(Dictionary{{"arma", "cajado"}}));
    EXPECT_EQ(r.get("inventory"), Variant(engine::Array{"pocao"}));
    // A short list is replaced as a whole, not padded: {0, 1} turns into {0, 5, 5}, so the 1 is
    // lost. The message below, with three entries, is stored unchanged.
    EXPECT_EQ(r.get("potions"), Variant(engine::Array{0, 5, 5})) << "fewer than 3 entries";
    EXPECT_EQ(r.get("potions_t"), Variant(Dictionary{{"grande", 2}}));

    chars_->on_priv(Dictionary{{"classe", "druid"}, {"potions", engine::Array{0, 2, 3}}});
    EXPECT_EQ(chars_->data().get_dict("druid").get("potions"), Variant(engine::Array{0, 2, 3}));

    // An unknown class must not create a record, or the account would gain an entry for a class
    // that cannot be selected.
    chars_->on_priv(Dictionary{{"classe", "bardo"}, {"nivel", 3}});
    EXPECT_FALSE(chars_->data().has("bardo"));
    EXPECT_EQ(selecao.count(), 0u);
    EXPECT_EQ(atualizada.count(), 0u);
    EXPECT_FALSE(arquivo());
}

// Unlike the other changes, an online tree save waits for the server, so a refusal has nothing to
// roll back.
TEST_F(CharsTest, SavingATree) {
    const Dictionary meu{{"nos", engine::Array{}}, {"pontos_extra", 1}};
    const Dictionary do_servidor{{"nos", engine::Array{}}, {"pontos_extra", 4}};

    rede_.online = false;
    std::optional<Chars::ResultadoArvore> r;
    // Awaits the save and leaves its result in r, so an empty r means it is still pending. The
    // coroutine reaches r through this lambda's captures, so both must outlive every task started
    // with it.
    auto guardar = [&](engine::Task<Chars::ResultadoArvore> t) -> engine::Task<void> {
        r = co_await std::move(t);
    };
    chars_->start(guardar(chars_->salvar_arvore("knight", meu)));
    // No step is needed: offline, the save finishes inside start.
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(r->msg, "");
    EXPECT_EQ(chars_->tree_of("knight").get_int("pontos_extra"), 1);
    EXPECT_TRUE(arquivo());
    // Clears the file from the offline part, so the last check of the test proves that the online
    // saves wrote none.
    engine::UserData::remove(Chars::PATH);

    rede_.online = true;
    r.reset();
    chars_->start(guardar(chars_->salvar_arvore("paladin", meu)));
    ASSERT_EQ(rede_.pedidos.size(), 1u);
    EXPECT_EQ(rede_.pedidos[0]->op, "arvore.salvar");
    EXPECT_EQ(Variant(rede_.pedidos[0]->args),
              Variant(Dictionary{{"cls", "paladin"}, {"arvore", meu}}));
    EXPECT_FALSE(chars_->data().has("paladin")) << "nothing is stored before the answer";
    responder(0, aceito(Dictionary{{"gold", 250.0}, {"arvore", do_servidor}}));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(chars_->data().get_dict("paladin").get("gold"), Variant(250));
    // The tree in the answer wins over the one sent: 1 point went out, 4 came back, and 4 is
    // stored.
    EXPECT_EQ(chars_->tree_of("paladin").get_int("pontos_extra"), 4);

    r.reset();
    chars_->start(guardar(chars_->salvar_arvore("paladin", meu)));
    responder(1, recusa("pontos"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->erro, "pontos");
    EXPECT_EQ(r->msg, "Pontos de talento insuficientes");
    EXPECT_EQ(chars_->tree_of("paladin").get_int("pontos_extra"), 4);
    EXPECT_TRUE(toast_->textos.empty()) << "a tree refusal is the screen's to show";
    EXPECT_FALSE(arquivo());
}

// salvar_arvore_solta returns at once with a shared slot that is filled when the save ends. The
// save does not depend on a caller awaiting it, so a screen may close in between.
TEST_F(CharsTest, ADetachedTreeStoreEndsWithoutItsAsker) {
    const Dictionary meu{{"nos", engine::Array{}}, {"pontos_extra", 2}};
    rede_.online = true;
    ui::ServicoConta* conta = ui::ServicoConta::de(*chars_);
    ASSERT_EQ(conta, chars_);
    auto r = conta->salvar_arvore_solta("druid", meu);
    ASSERT_EQ(rede_.pedidos.size(), 1u);
    EXPECT_FALSE(r->has_value());
    // Whoever asked may be gone by now; the account still takes the answer.
    responder(0, aceito(Dictionary{{"gold", 7}}));
    ASSERT_TRUE(r->has_value());
    EXPECT_TRUE((*r)->ok);
    EXPECT_EQ(chars_->data().get_dict("druid").get("gold"), Variant(7));
    // This answer carried gold but no tree, so the tree that was sent is the one stored.
    EXPECT_EQ(chars_->tree_of("druid").get_int("pontos_extra"), 2);

    // Offline the answer is there at once.
    rede_.online = false;
    r = conta->salvar_arvore_solta("druid", Dictionary{{"nos", engine::Array{}}});
    ASSERT_TRUE(r->has_value());
    EXPECT_TRUE((*r)->ok);
    // The new tree has no "pontos_extra" and reads as 0, which shows that it replaces the former
    // tree and is not merged with its 2.
    EXPECT_EQ(chars_->tree_of("druid").get_int("pontos_extra"), 0);
}

// The user is the player's "id", not the "username", and stays empty both without a Session and
// with one that has no player yet. The Session joins after the first call, so it must be looked up
// on each call and not remembered from startup.
TEST_F(CharsTest, TheUserIsTheSessionsPlayer) {
    EXPECT_EQ(chars_->usuario(), "") << "no session service";
    autoload::Session::Ambiente amb;
    amb.id_dispositivo = [] { return std::string("maquina"); };
    auto* s = h_.root()->add(std::make_unique<autoload::Session>(amb, nullptr));
    EXPECT_EQ(chars_->usuario(), "");
    s->set_player(Dictionary{{"id", "p-42"}, {"username", "ana"}});
    EXPECT_EQ(chars_->usuario(), "p-42");
}

// Different codes may share one text, and a code without its own text falls back to a general
// sentence with the code in brackets, so an unfamiliar refusal can still be told apart.
TEST_F(CharsTest, ErrorTexts) {
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"pontos", "Pontos de talento insuficientes"},  {"offline", "Sem conexao com o servidor"},
        {"desconectado", "Sem conexao com o servidor"}, {"cheia", "Mochila cheia"},
        {"kick", "O servidor recusou (kick)"},          {"", "O servidor recusou ()"},
    };
    for (const auto& [codigo, texto] : casos) EXPECT_EQ(Chars::texto_erro(codigo), texto);
}

// With no connection at all, the request ends at once with "offline" instead of waiting forever.
// The undo callback must not run, because an offline change is meant to stand.
TEST_F(CharsTest, RequestWithoutAConnectionServiceFailsQuietly) {
    Chars sozinho;  // no Net anywhere, no scripted connection
    bool revertido = false;
    std::optional<ResultadoReq> r;
    auto guardar = [&](engine::Task<ResultadoReq> t) -> engine::Task<void> {
        r = co_await std::move(t);
    };
    sozinho.start(guardar(sozinho.pedir("conta.flag", {}, [&] { revertido = true; })));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->erro, "offline");
    EXPECT_FALSE(revertido);
    EXPECT_FALSE(sozinho.modo_online());
}

// Each case puts something at the path that cannot serve as a record: cut-off JSON, valid JSON of
// the wrong kind, or a folder. Loading falls back to defaults, logs, and touches nothing; only the
// next save moves the old entry aside before writing.
TEST(CharsArquivo, AFileThatCannotBeReadIsKeptAndPutAsideBeforeTheNextSave) {
    // Unparseable or truncated text, and a name that cannot be read as a file
    // at all (as with an I/O error or no permission).
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> casos[] = {
        {"truncado",
         [](const std::filesystem::path&) {
             ASSERT_TRUE(engine::UserData::write(Chars::PATH, "{\"selected\": \"dru").ok);
         }},
        {"nao e dicionario",
         [](const std::filesystem::path&) {
             ASSERT_TRUE(engine::UserData::write(Chars::PATH, "[1, 2]").ok);
         }},
        {"nao se le",
         [](const std::filesystem::path& dir) {
             // The inner folder keeps the path from being an empty directory, which a plain remove
             // could delete.
             std::filesystem::create_directories(dir / Chars::PATH / "dentro");
         }},
    };
    for (const auto& [nome, preparar] : casos) {
        SCOPED_TRACE(nome);
        // Built inside the loop so that each case starts without the copy left by the one before.
        autoload_teste::PastaUsuario pasta("chars_arquivo");
        preparar(pasta.dir());
        // The type is recorded along with the text because a folder has no text to compare.
        auto antes = std::filesystem::status(pasta.dir() / Chars::PATH).type();
        auto texto = engine::UserData::read(Chars::PATH);
        {
            support::LogCapturado log;
            Chars c;
            EXPECT_EQ(c.selected(), "knight");
            EXPECT_FALSE(log.linhas.empty());  // reported
            // Kept as it was, and nothing beside it yet.
            EXPECT_EQ(std::filesystem::status(pasta.dir() / Chars::PATH).type(), antes);
            EXPECT_EQ(engine::UserData::read(Chars::PATH), texto);
            EXPECT_FALSE(engine::UserData::exists("personagens.json.ilegivel"));
            c.set_avatar(4);  // offline: a save
        }
        auto r = engine::json_parse(engine::UserData::read(Chars::PATH).value_or(""));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.value.as_dict().get_int("avatar"), 4);
        EXPECT_TRUE(engine::UserData::exists("personagens.json.ilegivel"));
        EXPECT_EQ(engine::UserData::read("personagens.json.ilegivel"), texto);
        EXPECT_EQ(std::filesystem::status(pasta.dir() / "personagens.json.ilegivel").type(), antes);
    }
}

// A missing file is no damage, so the first save leaves no copy. In the second half the copy name
// is already taken, and the damaged text must go to the name ending in ".1" without replacing the
// older copy.
TEST(CharsArquivo, OnlyAMissingFileStartsAfreshAndACopyTakesTheNextFreeName) {
    autoload_teste::PastaUsuario pasta("chars_arquivo");
    {
        Chars c;
        c.set_avatar(2);
    }
    EXPECT_FALSE(engine::UserData::exists("personagens.json.ilegivel"));
    EXPECT_TRUE(engine::UserData::exists(Chars::PATH));

    ASSERT_TRUE(engine::UserData::write("personagens.json.ilegivel", "antigo").ok);
    ASSERT_TRUE(engine::UserData::write(Chars::PATH, "[1, 2").ok);
    {
        Chars c;
        c.set_avatar(3);
    }
    EXPECT_EQ(engine::UserData::read("personagens.json.ilegivel").value_or(""), "antigo");
    EXPECT_EQ(engine::UserData::read("personagens.json.ilegivel.1").value_or(""), "[1, 2");
}

// When no copy name is free, keeping the damaged file matters more than saving, so the new avatar
// is not written.
TEST(CharsArquivo, AFileThatCannotBePutAsideIsNeverOverwritten) {
    autoload_teste::PastaUsuario pasta("chars_arquivo");
    ASSERT_TRUE(engine::UserData::write(Chars::PATH, "{quebrado").ok);
    // Fills the 100 names from ".ilegivel" and ".ilegivel.1" up to ".ilegivel.99"; the first one
    // has no number.
    for (int i = 0; i < 100; ++i) {
        std::string nome =
            std::string(Chars::PATH) + ".ilegivel" + (i == 0 ? "" : "." + std::to_string(i));
        std::ofstream(pasta.dir() / nome) << "x";
    }
    {
        Chars c;
        c.set_avatar(4);
        // A second save checks that the first failure does not clear the way for a later
        // overwrite.
        c.set_avatar(5);
    }
    EXPECT_EQ(engine::UserData::read(Chars::PATH).value_or(""), "{quebrado");
}

}  // namespace
