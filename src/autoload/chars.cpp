/*
 * Holds the player's account data and decides where a change goes: to the local file while
 * offline, to the server while online. Server messages arrive through the `conta` and `priv`
 * signals of `Net`; after the first `conta` the local file is not written until `load_all` runs
 * again. Flags, selection, look and avatar change at once and are sent with a rollback for a
 * refusal. `salvar_arvore` works the other way round when online, changing the tree after the
 * answer. `pedir_solto` and `salvar_arvore_solta` give callers outside coroutines a slot to poll.
 */
#include "autoload/chars.hpp"

#include <fmt/printf.h>

#include <algorithm>
#include <optional>

#include "autoload/busca_servico.hpp"
#include "autoload/net.hpp"
#include "autoload/session.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/user_data.hpp"
#include "engine/scene/scene_tree.hpp"
#include "ui/mostra_mensagem.hpp"

namespace autoload {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

constexpr int MAX_COPIAS_ILEGIVEIS = 100;

bool flag_online(const std::string& nome) {
    return std::any_of(Chars::FLAGS_ONLINE.begin(), Chars::FLAGS_ONLINE.end(),
                       [&](const char* f) { return nome == f; });
}

// Aggregates of text literals are built outside the coroutines (GCC 12 cannot
// build them in a coroutine body).
ResultadoReq offline() {
    return ResultadoReq{false, "offline", Dictionary{}};
}
Chars::ResultadoArvore arvore_ok(Dictionary dados) {
    return Chars::ResultadoArvore{true, "", "", std::move(dados)};
}

// Copies the value, so a rollback can tell a field that was absent (to be erased) from one that
// had a value (to be restored).
std::optional<Variant> valor_de(const Dictionary& d, const std::string& chave) {
    if (const Variant* v = d.find(chave)) return *v;
    return std::nullopt;
}

}  // namespace

Chars::Chars() : engine::Node("Chars") {
    load_all();
}

void Chars::on_enter_tree() {
    if (primeiro_quadro_) return;
    primeiro_quadro_ = true;
    // At the end of the first frame, so the services may be made in any order.
    call_deferred([this] { _tentar_ligar(); });
}

Net* Chars::net() const {
    return busca_servico<Net>(*this, net_, "Net");
}

void Chars::ligar(Net* n) {
    net_ = n ? n->ref() : engine::NodeRef();
    _tentar_ligar();
}

// Called again from `modo_online`, so a `Net` made late is still picked up. The comparison with
// `ligado_a_` keeps a second call from connecting the same object twice and handling its messages
// twice.
void Chars::_tentar_ligar() {
    Net* n = net();
    if (!n) return;
    if (ligado_ && ligado_a_.get() == n) return;
    ligado_ = true;
    ligado_a_ = n->ref();
    n->conta.connect(*this, [this](const Dictionary& d) { on_conta(d); });
    n->priv.connect(*this, [this](const Dictionary& d) { on_priv(d); });
}

bool Chars::modo_online() {
    _tentar_ligar();
    if (conexao_.online) return conexao_.online();
    Net* n = net();
    // A connection being restored counts as online, so changes made meanwhile still go out as
    // requests and not to the local file.
    return n && (n->online || n->reconectando());
}

// --- Local file ---

void Chars::load_all() {
    do_servidor_ = false;
    conta.data = {};
    guardar_antes_ = false;
    if (!engine::UserData::exists(path)) return;  // the only case that starts afresh
    auto texto = engine::UserData::read(path);
    if (!texto) {
        // From here on `save_all` must move the file aside before writing, or the empty account
        // would replace it.
        guardar_antes_ = true;
        engine::log_error("Chars", "{} existe mas nao pode ser lido; fica como esta", path);
        return;
    }
    auto json = engine::json_parse(*texto);
    if (json.ok && json.value.is_dict()) {
        conta.from_dict(json.value.as_dict());
        return;
    }
    guardar_antes_ = true;
    engine::log_error("Chars", "{} ilegivel; fica como esta", path);
}

bool Chars::guardar_ilegivel() {
    // Put aside under the first free name, so that the save that follows does
    // not destroy what may still be recovered by hand.
    if (!engine::UserData::exists(path)) return true;
    // Tries `.ilegivel`, then `.ilegivel.1` up to `.ilegivel.99`. A taken name is skipped, but a
    // failed rename ends the search.
    for (int i = 0; i < MAX_COPIAS_ILEGIVEIS; ++i) {
        std::string nome = path + ".ilegivel" + (i == 0 ? "" : "." + std::to_string(i));
        if (engine::UserData::exists(nome)) continue;
        if (!engine::UserData::rename(path, nome)) break;
        engine::log_warning("Chars", "{} ilegivel guardado como {}", path, nome);
        return true;
    }
    engine::log_error("Chars", "{} ilegivel e nao foi possivel guarda-lo; nao sera regravado",
                      path);
    return false;
}

// Three cases leave the file alone: the data came from the server, an unreadable file could not be
// put aside, or the game is online. `load_all` does not clear `arquivo_preso_`, so after one
// failed attempt later saves are skipped too.
void Chars::save_all() {
    if (do_servidor_ || arquivo_preso_ || modo_online()) return;
    if (guardar_antes_) {
        if (!guardar_ilegivel()) {
            arquivo_preso_ = true;
            return;
        }
        guardar_antes_ = false;
    }
    auto w = engine::UserData::write(path, engine::json_stringify(conta.to_dict()));
    if (!w.ok) engine::log_error("Chars", "{} nao foi gravado: {}", path, w.error);
}

void Chars::nova_sessao() {
    if (HISTORIA_A_CADA_LOGIN) conta.set_flag("intro_cidade", false);
    // While offline, the `conta` message still to come would overwrite the flag just cleared;
    // `on_conta` clears it again when this is set.
    nova_pendente_ = !modo_online();
}

// --- Server messages ---

void Chars::on_conta(const world::ContaDict& d) {
    conta.from_dict(d);
    do_servidor_ = true;
    if (nova_pendente_) {
        nova_pendente_ = false;
        conta.set_flag("intro_cidade", false);
    }
    atualizada.emit();
    selected_changed.emit(conta.selected);
}

void Chars::on_priv(const Dictionary& d) {
    std::string cls = d.get_string("classe");
    if (!world::Conta::classe_valida(cls)) return;
    // Works on a copy that is written back at the end. A field that is missing or of the wrong
    // type keeps its former value, so a partial message updates just what it carries.
    world::ClasseRecord r = conta.info(cls);
    r.set("starter", true);
    for (auto [de, para] : {std::pair{"nivel", "level"}, {"xp", "xp"}, {"gold", "gold"}}) {
        if (const Variant* v = d.find(de); v && v->is_number()) r.set(para, v->as_int());
    }
    if (const Variant* v = d.find("equip"); v && v->is_dict()) r.set("equip", *v);
    if (const Variant* v = d.find("inventory"); v && v->is_array()) r.set("inventory", *v);
    if (const Variant* v = d.find("potions"); v && v->is_array() && v->as_array().size() >= 3) {
        r.set("potions", *v);
    }
    if (const Variant* v = d.find("pocoes_t"); v && v->is_dict()) r.set("potions_t", *v);
    conta.data.set(cls, r);
}

// --- Optimistic changes ---
// A rollback puts the former value back only while the field still holds the
// value its own change set: a later change that the server accepted stays.

void Chars::set_flag(const std::string& nome, bool v) {
    std::optional<Variant> antes = valor_de(conta.flags, nome);
    conta.set_flag(nome, v);
    save_all();
    if (!flag_online(nome) || !modo_online()) return;
    // A flag that was absent, set to true and then refused is erased; if it has become false
    // meanwhile, it is left alone.
    auto reverter = [this, nome, v, antes] {
        const Variant* agora = conta.flags.find(nome);
        if (!agora || *agora != Variant(v)) return;
        if (antes) {
            conta.flags.set(nome, *antes);
        } else {
            conta.flags.erase(nome);
        }
    };
    start(enviar("conta.flag", Dictionary{{"nome", nome}, {"v", v}}, reverter));
}

void Chars::select(const std::string& cls) {
    std::string antes = conta.selected;
    if (!conta.select(cls)) return;
    save_all();
    selected_changed.emit(cls);
    if (!modo_online()) return;
    // Listeners were already told of the new class, so the rollback has to emit the former one.
    auto reverter = [this, cls, antes] {
        if (conta.selected != cls) return;
        conta.selected = antes;
        selected_changed.emit(antes);
    };
    start(enviar("conta.selecionar", Dictionary{{"cls", cls}}, reverter));
}

void Chars::set_look(const std::string& cls, const world::LookRecord& l,
                     std::function<void()> desfeito) {
    // Empty both for a class without a record and for a record without a look; the rollback then
    // removes the look but keeps the record.
    std::optional<Variant> antes;
    if (const Variant* rec = conta.data.find(cls); rec && rec->is_dict()) {
        antes = valor_de(rec->as_dict(), "look");
    }
    conta.set_look(cls, l);
    save_all();
    if (!modo_online()) return;
    Variant posto = l;
    auto reverter = [this, cls, antes, posto, desfeito = std::move(desfeito)] {
        Variant* rec = conta.data.find(cls) ? &conta.data[cls] : nullptr;
        if (!rec || !rec->is_dict()) return;
        auto* d = rec->get_if_mut<Dictionary>();
        const Variant* agora = d->find("look");
        if (!agora || *agora != posto) return;
        if (antes) {
            d->set("look", *antes);
        } else {
            d->erase("look");
        }
        // Runs only when the rollback really took the look back, not when a later one was kept.
        if (desfeito) desfeito();
    };
    start(enviar("conta.visual", Dictionary{{"cls", cls}, {"look", l}}, reverter));
}

void Chars::set_avatar(int64_t i) {
    int64_t antes = conta.avatar;
    conta.set_avatar(i);
    // Read back so that the request and the rollback use the value the account actually holds,
    // whatever `i` was.
    int64_t posto = conta.avatar;
    save_all();
    if (!modo_online()) return;
    auto reverter = [this, antes, posto] {
        if (conta.avatar == posto) conta.avatar = antes;
    };
    start(enviar("conta.avatar", Dictionary{{"i", posto}}, reverter));
}

// --- Changes kept locally ---

void Chars::set_tree(const std::string& cls, const world::ArvoreRecord& t, bool save) {
    // `salvar_arvore` passes `save` as false once the server has accepted the tree; listeners are
    // told in both cases.
    conta.set_tree(cls, t);
    if (save) save_all();
    tree_changed.emit(cls);
}

bool Chars::grant_boss_point(const std::string& cls, const std::string& boss) {
    if (!conta.grant_boss_point(cls, boss)) return false;
    save_all();
    tree_changed.emit(cls);
    return true;
}

void Chars::store_from(const sim::Entity& e, bool save) {
    conta.store_from(e);
    if (save) save_all();
}

bool Chars::register_result(const std::string& fase_id, int64_t stars, double seconds) {
    if (!conta.register_result(fase_id, stars, seconds)) return false;
    save_all();
    return true;
}

// --- Requests ---

std::string Chars::texto_erro(const std::string& erro) {
    for (const auto& [codigo, texto] : ERROS) {
        if (erro == codigo) return texto;
    }
    // A code missing from the table is put into the general text, so the player still sees it.
    return fmt::sprintf(ERRO_PADRAO, erro);
}

// The arguments are taken by value since a coroutine may outlive the caller's temporaries. A
// `conexao_.req` that is set takes precedence over `Net`.
engine::Task<ResultadoReq> Chars::req(std::string op, Dictionary args) {
    if (conexao_.req) co_return co_await conexao_.req(std::move(op), std::move(args));
    Net* n = net();
    if (!n) co_return offline();
    co_return co_await n->req(std::move(op), std::move(args));
}

engine::Task<ResultadoReq> Chars::pedir(std::string op, Dictionary args,
                                        std::function<void()> reverter) {
    // Without any way to send, the caller gets `offline` at once; neither the rollback nor the
    // notice runs.
    if (!conexao_.req && !net()) co_return offline();
    ResultadoReq r = co_await req(std::move(op), std::move(args));
    if (!r.ok) {
        // Rollback first, so whoever reacts to `aviso` sees the restored state.
        if (reverter) reverter();
        std::string msg = texto_erro(r.erro);
        aviso.emit(msg);
        mostrar(msg);
    }
    co_return r;
}

engine::Task<void> Chars::enviar(std::string op, Dictionary args, std::function<void()> reverter) {
    co_await pedir(std::move(op), std::move(args), std::move(reverter));
}

void Chars::mostrar(const std::string& msg) {
    if (!tree()) return;
    tree()->call_group<ui::MostraMensagem>(ui::MostraMensagem::GRUPO,
                                           [&](ui::MostraMensagem& t) { t.show_message(msg); });
}

// Offline, the tree is set and saved at once. Online, nothing changes until the server accepts, so
// a refusal needs no rollback and is reported in the result instead of through `aviso`.
engine::Task<Chars::ResultadoArvore> Chars::salvar_arvore(std::string cls, world::ArvoreRecord t) {
    if (!modo_online()) {
        set_tree(cls, t, true);
        co_return arvore_ok({});
    }
    // Braced lists stay out of co_await expressions (GCC 12 rejects them there).
    Dictionary args{{"cls", cls}, {"arvore", t}};
    ResultadoReq r = co_await req("arvore.salvar", args);
    if (!r.ok) co_return ResultadoArvore{false, r.erro, texto_erro(r.erro), Dictionary{}};
    Dictionary dd = r.dados.as_dict();
    world::ClasseRecord rec = conta.info(cls);
    if (const Variant* g = dd.find("gold"); g && g->is_number()) rec.set("gold", g->as_int());
    conta.data.set(cls, rec);
    // The server's tree wins over the one sent. The gold is stored before this, so listeners of
    // `tree_changed` find both up to date.
    const Variant& arvore = dd.get("arvore");
    set_tree(cls, arvore.is_dict() ? arvore.as_dict() : t, false);
    co_return arvore_ok(dd);
}

namespace {

// Shares ownership of the slot, so the answer has a place to go even if the caller drops its
// pointer.
template <class R>
engine::Task<void> guardar_resposta(engine::Task<R> t, std::shared_ptr<std::optional<R>> slot) {
    *slot = co_await std::move(t);
}

}  // namespace

// The slot stays empty until the request ends, and a refusal fills it too, so the caller can
// simply check it from time to time.
std::shared_ptr<const std::optional<ResultadoReq>> Chars::pedir_solto(
    std::string op, Dictionary args, std::function<void()> reverter) {
    auto slot = std::make_shared<std::optional<ResultadoReq>>();
    start(guardar_resposta(pedir(std::move(op), std::move(args), std::move(reverter)), slot));
    return slot;
}

// Offline the slot gets a result as well, since `salvar_arvore` then finishes without waiting for
// a server.
std::shared_ptr<const std::optional<Chars::ResultadoArvore>> Chars::salvar_arvore_solta(
    const std::string& cls, const world::ArvoreRecord& t) {
    auto slot = std::make_shared<std::optional<ResultadoArvore>>();
    start(guardar_resposta(salvar_arvore(cls, t), slot));
    return slot;
}

// Gives an empty text when the service is outside a tree or there is no `Session`.
std::string Chars::usuario() const {
    if (!tree() || !tree()->root()) return "";
    const auto* s = dynamic_cast<const Session*>(tree()->root()->find_child("Session"));
    if (!s) return "";
    return s->player.get_string("id");
}

std::string Chars::nome_usuario() const {
    if (!tree() || !tree()->root()) return "";
    const auto* s = dynamic_cast<const Session*>(tree()->root()->find_child("Session"));
    if (!s) return "";
    return s->player.get_string("username");
}

}  // namespace autoload
