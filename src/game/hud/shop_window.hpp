#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/node_ref.hpp"
#include "game/hud/shop_snapshot.hpp"
#include "game/sim/entity.hpp"
#include "game/world/npc_record.hpp"
#include "ui/med_window.hpp"
#include "ui/resultado_req.hpp"

namespace engine {
class Button;
class Control;
class GridContainer;
class Label;
class LineEdit;
class PanelContainer;
class Texture;
class VBoxContainer;
}  // namespace engine

namespace ui {
class MedSlot;
class ServicoRede;
}  // namespace ui

namespace hud {

class ItemCompare;

// The window of an NPC's shop. A potion shop sells potions by the quantity; any
// other shop buys the items of the bag, one or all. Each change is applied to
// the player at once with the city's shop rules and then sent to the server;
// only one request is out at a time (the buy and sell buttons wait for the
// answer), so a refusal puts back exactly the holdings of its own change.
// When the answer is lost ("timeout", "desconectado") the server may have
// applied the change: the holdings then wait for the server's next state.
class ShopWindow : public ui::MedWindow {
  public:
    static constexpr int GRID_COLS = 6;
    static constexpr float SLOT_PX = 64.0f;
    static constexpr int MAX_SLOTS = 24;
    static constexpr float PAINEL_W = 300.0f;
    static constexpr float CORPO_H = 392.0f;
    static constexpr double HOLD_ATRASO = 0.38;
    static constexpr double HOLD_PASSO = 0.07;
    static constexpr int HOLD_MAX_PASSO = 25;
    static constexpr const char* MOEDA = "assets/items/gold_coin.png";

    ShopWindow();
    ~ShopWindow() override;

    // Builds the window for that NPC and the player's entity, then refreshes.
    void setup(const world::NpcRecord& npc, const std::shared_ptr<sim::Entity>& entity);
    // Where changes are sent; null: none is sent. Set by the owner after `setup`.
    ui::ServicoRede* net = nullptr;

    // Gold, rows, cells and the detail panel from the entity.
    void refresh();
    void fit_to(engine::Vector2 tela);
    // The message line: gold text, or an error in red with the error sound.
    void _say(const std::string& texto, bool erro = false);

    // Money: groups of three digits split by ".", "-" in front when negative.
    static std::string _fmt(int64_t v);
    // Short price on a bag cell: "12k", "1.5k" or the number.
    static std::string _abrev(int64_t v);

    // Actions, as the buttons run them.
    void selecionar_pocao(const std::string& id);
    void set_qtd(int64_t q);
    void comprar();
    void selecionar(int64_t idx);
    void mudar_pagina(int delta);
    void vender();
    void vender_tudo();
    void segurar(int dir);
    void soltar();

    // A request of this player's is out and its answer not yet in.
    bool ocupado() const;
    // The answer to a request sent from this window, while it is shown (the
    // holdings were already put back when it was refused).
    void ao_responder(const ui::ResultadoReq& r);
    const world::NpcRecord& npc() const { return npc_; }
    sim::Entity* entity() const { return entity_.lock().get(); }
    bool eh_pocoes() const;
    const std::string& pocao_sel() const { return pocao_sel_; }
    int64_t qtd() const { return qtd_; }
    int page() const { return page_; }
    int64_t sel() const { return sel_; }
    bool tudo_armado() const { return tudo_armado_; }

    engine::Label* mensagem() const { return msg_; }
    engine::Label* ouro() const { return ouro_; }
    engine::LineEdit* campo_qtd() const { return campo_; }
    engine::Button* botao_menos() const { return menos_; }
    engine::Button* botao_mais() const { return mais_; }
    engine::Button* botao_comprar() const { return comprar_; }
    engine::Button* botao_vender() const { return vender_; }
    engine::Button* botao_vender_tudo() const { return tudo_; }
    engine::Button* botao_anterior() const { return anterior_; }
    engine::Button* botao_proxima() const { return proxima_; }
    engine::Label* aviso() const { return aviso_; }
    // Bag cell i of the shown page, and its short price.
    ui::MedSlot* celula(int i) const;
    engine::Label* preco_celula(int i) const;
    // The comparison card over a bag cell, while the pointer is on it.
    ItemCompare* tip() const;
    // The detail panel's content.
    engine::VBoxContainer* detalhe() const { return detalhe_; }

    // After every applied change and after a refusal: the text for a banner.
    engine::Signal<const std::string&> mudou;

  protected:
    void on_process(double dt) override;
    void on_exit_tree() override;

  private:
    struct Linha {
        std::string id;
        engine::PanelContainer* painel = nullptr;
        engine::Label* info = nullptr;
    };
    struct Celula {
        ui::MedSlot* slot = nullptr;
        engine::Label* preco = nullptr;
    };

    void montar_npc(engine::Control& corpo);
    void montar_pocoes(engine::VBoxContainer& meio);
    void montar_detalhe_pocao();
    void montar_mochila(engine::VBoxContainer& meio);
    void montar_venda();
    void atualizar_pocao(bool do_campo);
    void ao_digitar(const std::string& texto);
    void mostrar_tip(int64_t idx, engine::Vector2 at);
    void esconder_tip();
    void ao_foco(bool dentro);
    void enviar(const char* op, engine::Dictionary args, const ShopSnapshot& antes);
    void limpar_detalhe();
    int paginas() const;

    world::NpcRecord npc_;
    std::weak_ptr<sim::Entity> entity_;
    std::string pocao_sel_;
    int64_t qtd_ = 1;
    int page_ = 0;
    int64_t sel_ = -1;
    bool tudo_armado_ = false;
    int hold_dir_ = 0;
    double hold_t_ = 0;
    double hold_prox_ = 0;
    bool digitando_ = false;
    bool ocupado_visto_ = false;
    engine::NodeRef tip_;
    int64_t tip_idx_ = -1;

    engine::Control* meio_ = nullptr;
    engine::VBoxContainer* detalhe_ = nullptr;
    engine::Label* msg_ = nullptr;
    engine::Label* ouro_ = nullptr;
    std::vector<Linha> linhas_;
    std::array<Celula, MAX_SLOTS> celulas_{};
    engine::Button* anterior_ = nullptr;
    engine::Button* proxima_ = nullptr;
    // Potion detail.
    ui::MedSlot* d_icone_ = nullptr;
    engine::Label* d_nome_ = nullptr;
    engine::Label* d_tem_ = nullptr;
    engine::Label* d_cura_ = nullptr;
    engine::Label* d_req_ = nullptr;
    engine::Label* d_preco_ = nullptr;
    engine::LineEdit* campo_ = nullptr;
    engine::Button* menos_ = nullptr;
    engine::Button* mais_ = nullptr;
    engine::Label* aviso_ = nullptr;
    engine::Button* comprar_ = nullptr;
    // Selling detail (rebuilt on every refresh).
    engine::Button* vender_ = nullptr;
    engine::Button* tudo_ = nullptr;
};

}  // namespace hud
