#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "autoload/resultado_req.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/task.hpp"
#include "game/sim/entity.hpp"
#include "game/world/conta.hpp"
#include "ui/servico_chars.hpp"
#include "ui/servico_conta.hpp"
#include "ui/servico_selecao.hpp"

namespace autoload {

class Net;

// The account of the program, through which every screen reads and changes
// it. While the game server is reachable the account is the server's: its
// account message replaces the record, its private state updates the playing
// class, and changes it must approve are made at once, sent, and undone with
// a notice when refused. Without a server the account lives in
// "personagens.json". It also carries hand-over fields between screens.
class Chars : public engine::Node,
              public ui::ServicoChars,
              public ui::ServicoConta,
              public ui::ServicoSelecao {
  public:
    static constexpr const char* PATH = "personagens.json";
    static constexpr std::array<const char*, 4> ORDER = world::Conta::ORDER;
    static constexpr std::array<const char*, 1> FLAGS_ONLINE = {"intro_cidade"};
    static constexpr bool HISTORIA_A_CADA_LOGIN = true;
    static constexpr std::array<std::pair<const char*, const char*>, 20> ERROS = {{
        {"pontos", "Pontos de talento insuficientes"},
        {"no", "No invalido na arvore"},
        {"conexao", "A arvore tem nos desconectados"},
        {"slot", "Slot de magia invalido"},
        {"aura", "Aura invalida"},
        {"runa", "Runa invalida"},
        {"ouro", "Ouro insuficiente para o respec"},
        {"classe", "Classe invalida"},
        {"arvore", "Arvore invalida"},
        {"look", "Visual invalido"},
        {"avatar", "Avatar invalido"},
        {"flag", "Marca invalida"},
        {"so_na_cidade", "So e possivel na cidade"},
        {"rate", "Muitos pedidos, tente de novo"},
        {"timeout", "O servidor nao respondeu"},
        {"offline", "Sem conexao com o servidor"},
        {"desconectado", "Sem conexao com o servidor"},
        {"item", "Item invalido"},
        {"morto", "Voce esta morto"},
        {"cheia", "Mochila cheia"},
    }};
    static constexpr const char* ERRO_PADRAO = "O servidor recusou (%s)";

    // The answer of `salvar_arvore`.
    using ResultadoArvore = ui::ResultadoArvore;
    static constexpr const char* NOME = "Chars";

    // What Chars asks of the connection service; tests script it in place of Net.
    struct Conexao {
        std::function<bool()> online;
        std::function<engine::Task<ResultadoReq>(std::string op, engine::Dictionary args)> req;
    };

    // Reads the local file at once.
    Chars();

    world::Conta conta;
    std::string path = PATH;

    // The fields of the account, read and written in place.
    std::string& selected() { return conta.selected; }
    engine::Dictionary& data() override { return conta.data; }
    engine::Dictionary& progress() override { return conta.progress; }
    engine::Dictionary& grimorio() override { return conta.grimorio; }
    int64_t& avatar() { return conta.avatar; }
    int64_t avatar_atual() const override { return conta.avatar; }
    engine::Dictionary& flags() override { return conta.flags; }

    // Hand-over fields between screens.
    std::string current_city;
    bool in_hub = false;
    engine::Dictionary zona_alvo;
    engine::Dictionary current_fase;
    engine::Dictionary& zona_alvo_ref() override { return zona_alvo; }
    bool& in_hub_ref() override { return in_hub; }
    engine::Dictionary& current_fase_ref() override { return current_fase; }

    engine::Signal<const std::string&> selected_changed;
    engine::Signal<const std::string&>& sinal_selecao() override { return selected_changed; }
    void set_current_city(const std::string& city) override { current_city = city; }
    std::string cidade_atual() const override { return current_city; }
    engine::Signal<const std::string&> tree_changed;
    engine::Signal<> atualizada;
    engine::Signal<>& sinal_atualizada() override { return atualizada; }
    engine::Signal<const std::string&> aviso;

    // --- Reads of the account ---
    bool get_flag(const std::string& nome) const { return conta.get_flag(nome); }
    world::LookRecord look_of(const std::string& cls) const override { return conta.look_of(cls); }
    std::string nome(const std::string& cls) const override { return world::Conta::nome(cls); }
    world::ClasseRecord info(const std::string& cls) const override { return conta.info(cls); }
    world::ArvoreRecord tree_of(const std::string& cls) const override {
        return conta.tree_of(cls);
    }
    std::string classe_atual() const override { return conta.selected; }
    int64_t pontos_livres(const std::string& cls) const { return conta.pontos_livres(cls); }
    void apply_tree(sim::Entity& e) const override { conta.apply_tree(e); }
    void apply_to(sim::Entity& e) const override { conta.apply_to(e); }
    int64_t stars_of(const std::string& fase_id) const override { return conta.stars_of(fase_id); }
    bool fase_unlocked(const std::string& fase_id) const override {
        return conta.fase_unlocked(fase_id);
    }
    bool cidade_done(const std::string& city_id) const { return conta.cidade_done(city_id); }
    bool cidade_unlocked(const std::string& city_id) const override {
        return conta.cidade_unlocked(city_id);
    }

    // --- Changes: made at once; those the server approves are sent when online ---
    void set_flag(const std::string& nome, bool v = true) override;
    void select(const std::string& cls) override;
    void set_look(const std::string& cls, const world::LookRecord& l,
                  std::function<void()> desfeito = {}) override;
    void set_avatar(int64_t i) override;
    void set_tree(const std::string& cls, const world::ArvoreRecord& t, bool save = true) override;
    bool grant_boss_point(const std::string& cls, const std::string& boss);
    void store_from(const sim::Entity& e, bool save = true) override;
    bool register_result(const std::string& fase_id, int64_t stars, double seconds) override;

    // --- The local file and the session ---
    void load_all();
    void save_all() override;
    void nova_sessao();
    // Whether the account is the server's business now: online, or during a
    // reconnection after an online connection was lost.
    bool modo_online() override;
    void ligar(Net* n);

    // A request with rollback and notice: a refusal undoes through `reverter`
    // and its text goes to `aviso` and the toasts.
    engine::Task<ResultadoReq> pedir(std::string op, engine::Dictionary args,
                                     std::function<void()> reverter = {});
    std::shared_ptr<const std::optional<ResultadoReq>> pedir_solto(
        std::string op, engine::Dictionary args, std::function<void()> reverter = {}) override;
    static std::string texto_erro(const std::string& erro);
    // Stores a talent tree, through the server when online.
    engine::Task<ResultadoArvore> salvar_arvore(std::string cls, world::ArvoreRecord t);
    std::shared_ptr<const std::optional<ResultadoArvore>> salvar_arvore_solta(
        const std::string& cls, const world::ArvoreRecord& t) override;
    // The signed-in player's id from the session service, "" without one.
    std::string usuario() const override;
    std::string nome_usuario() const override;

    // Handlers of the connection service's signals.
    void on_conta(const world::ContaDict& d);
    void on_priv(const engine::Dictionary& d);

    void set_conexao(Conexao c) { conexao_ = std::move(c); }

    bool ligado() const { return ligado_; }
    bool do_servidor() const { return do_servidor_; }
    bool nova_pendente() const { return nova_pendente_; }

  protected:
    void on_enter_tree() override;

  private:
    Net* net() const;
    void _tentar_ligar();
    engine::Task<ResultadoReq> req(std::string op, engine::Dictionary args);
    engine::Task<void> enviar(std::string op, engine::Dictionary args,
                              std::function<void()> reverter);
    void mostrar(const std::string& msg);
    bool guardar_ilegivel();

    engine::NodeRef net_;
    engine::NodeRef ligado_a_;
    Conexao conexao_;
    bool ligado_ = false;
    bool do_servidor_ = false;
    bool nova_pendente_ = false;
    bool primeiro_quadro_ = false;
    // The file on disk could not be read: it is put aside before the next save.
    bool guardar_antes_ = false;
    // An unreadable file that could not be put aside is not overwritten.
    bool arquivo_preso_ = false;
};

}  // namespace autoload
