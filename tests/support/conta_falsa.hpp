/*
 * Keeps an account in a `world::Conta`, forwards much of the service to it, and records saves,
 * sent trees, stage results and flags for the test to check. Storing a tree takes one of two
 * paths: offline it is applied and answered within the call, while online the result stays empty
 * until the test calls `responder`. The caller and `pendente` share that result, so filling it
 * here is what the caller sees.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/node.hpp"
#include "game/world/conta.hpp"
#include "ui/servico_conta.hpp"

namespace support {

// The account service in memory. Offline it stores at once; online a store
// waits for `responder`, which stores an accepted tree as the real service does.
class ContaFalsa : public engine::Node, public ui::ServicoConta {
  public:
    ContaFalsa() : engine::Node(ui::ServicoConta::NOME) {}

    world::Conta conta;
    bool online = false;
    std::string user = "u1";
    std::string username = "ana";
    engine::Dictionary zona_alvo;
    bool in_hub = false;
    engine::Dictionary current_fase;
    // Counts requests to save; nothing is written out. An offline `salvar_arvore_solta` adds one
    // through `set_tree`, while `responder` goes straight to `conta` and adds none.
    int saves = 0;
    // Trees given to `salvar_arvore_solta`, online or not, in order; `responder` works on the last
    // one.
    std::vector<std::pair<std::string, world::ArvoreRecord>> enviados;
    // Null until the first tree is sent, then an empty optional while the answer is awaited. Each
    // new send replaces the pointer, so `responder` can answer only the latest request.
    std::shared_ptr<std::optional<ui::ResultadoArvore>> pendente;
    // Stage results the match registered.
    struct Resultado {
        std::string fase;
        int64_t estrelas;
        double segundos;
    };
    std::vector<Resultado> resultados;
    // Every set_flag, in order.
    std::vector<std::pair<std::string, bool>> flags_postas;

    std::string classe_atual() const override { return conta.selected; }
    world::ClasseRecord info(const std::string& cls) const override { return conta.info(cls); }
    world::ArvoreRecord tree_of(const std::string& cls) const override {
        return conta.tree_of(cls);
    }
    // A reference into `conta`: what a caller writes through it takes effect at once and is not
    // counted in `saves`.
    engine::Dictionary& data() override { return conta.data; }
    engine::Dictionary& grimorio() override { return conta.grimorio; }
    bool modo_online() override { return online; }
    void set_tree(const std::string& cls, const world::ArvoreRecord& t, bool save) override {
        conta.set_tree(cls, t);
        if (save) ++saves;
    }
    void save_all() override { ++saves; }
    // The callback is not called and no save is counted.
    void set_look(const std::string& cls, const world::LookRecord& l,
                  std::function<void()>) override {
        conta.set_look(cls, l);
    }
    void apply_tree(sim::Entity& e) const override { conta.apply_tree(e); }
    std::shared_ptr<const std::optional<ui::ResultadoArvore>> salvar_arvore_solta(
        const std::string& cls, const world::ArvoreRecord& t) override {
        enviados.emplace_back(cls, t);
        pendente = std::make_shared<std::optional<ui::ResultadoArvore>>();
        if (!online) {
            // The tree is stored before the result is filled, so a caller that finds the result
            // ready also finds the new tree.
            set_tree(cls, t, true);
            *pendente = ui::ResultadoArvore{true, "", "", {}};
        }
        return pendente;
    }
    std::string usuario() const override { return user; }
    std::string nome_usuario() const override { return username; }
    std::string nome(const std::string& cls) const override { return world::Conta::nome(cls); }
    engine::Dictionary& flags() override { return conta.flags; }
    void apply_to(sim::Entity& e) const override { conta.apply_to(e); }
    engine::Dictionary& zona_alvo_ref() override { return zona_alvo; }
    bool& in_hub_ref() override { return in_hub; }
    engine::Dictionary& current_fase_ref() override { return current_fase; }
    bool fase_unlocked(const std::string& fase_id) const override {
        return conta.fase_unlocked(fase_id);
    }
    bool register_result(const std::string& fase_id, int64_t stars, double seconds) override {
        // Recorded whatever `conta` answers, so repeated results for a stage each leave an entry.
        resultados.push_back({fase_id, stars, seconds});
        return conta.register_result(fase_id, stars, seconds);
    }

    void store_from(const sim::Entity& e, bool save) override {
        conta.store_from(e);
        if (save) ++saves;
    }
    void set_avatar(int64_t i) override { conta.set_avatar(i); }
    engine::Signal<>& sinal_atualizada() override { return atualizada; }
    // Answered at once: offline, as the real service without a connection.
    std::shared_ptr<const std::optional<ui::ResultadoReq>> pedir_solto(
        std::string, engine::Dictionary, std::function<void()>) override {
        // Already filled when returned, whatever `online` says, and the callback is not called.
        return std::make_shared<std::optional<ui::ResultadoReq>>(
            ui::ResultadoReq{false, "offline", engine::Dictionary{}});
    }
    engine::Signal<> atualizada;
    void set_flag(const std::string& nome, bool v) override {
        conta.set_flag(nome, v);
        flags_postas.emplace_back(nome, v);
    }

    // Needs an earlier `salvar_arvore_solta`; otherwise the assertion fails the test and returns
    // before anything is touched. A refusal stores nothing and only hands the result to the
    // caller.
    void responder(ui::ResultadoArvore r) {
        ASSERT_TRUE(pendente);
        if (r.ok) {
            const auto& [cls, t] = enviados.back();
            // Gold changes only if the answer carries a number. With {"gold": 120} and no
            // "arvore", the class gets 120 gold and the tree that was sent.
            world::ClasseRecord rec = conta.info(cls);
            if (const engine::Variant* g = r.dados.find("gold"); g && g->is_number())
                rec.set("gold", g->as_int());
            // The record goes in before the tree: `rec` was read before the change, so writing it
            // last could bring the old "arvore" back.
            conta.data.set(cls, rec);
            const engine::Variant& a = r.dados.get("arvore");
            // A tree in the answer wins over the one sent, so a test can play a server that
            // corrects it.
            conta.set_tree(cls, a.is_dict() ? a.as_dict() : t);
        }
        *pendente = std::move(r);
    }
    // The class record with its level, gold and stored nodes.
    void classe(const std::string& cls, int64_t level, int64_t gold,
                const std::vector<std::string>& nos = {}, engine::Dictionary extra = {}) {
        // Starts from the present record, so fields not set here are kept, but "arvore" is
        // replaced whole. With level 5, gold 100 and nodes "a" and "b", the record holds those two
        // numbers and an "arvore" whose "nos" is ["a", "b"]; `extra` brings further keys for that
        // tree.
        world::ClasseRecord r = conta.info(cls);
        r.set("level", level);
        r.set("gold", gold);
        engine::Array a;
        for (const auto& n : nos) a.push_back(n);
        engine::Dictionary t{{"nos", a}};
        t.merge(extra);
        r.set("arvore", t);
        conta.data.set(cls, r);
        // The class also becomes the selected one, so after several calls `classe_atual` gives the
        // last.
        conta.selected = cls;
    }
    engine::Dictionary& progress() override { return conta.progress; }
    int64_t stars_of(const std::string& fase_id) const override { return conta.stars_of(fase_id); }
    bool cidade_unlocked(const std::string& city_id) const override {
        return conta.cidade_unlocked(city_id);
    }
};

}  // namespace support
