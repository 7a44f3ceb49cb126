#pragma once

#include <string>

#include "engine/core/variant.hpp"
#include "engine/ui/panel_container.hpp"

namespace engine {
class Label;
}

namespace ui {

// A counter of coins or gems: its icon, the value and an optional "+" button
// (named "PlusButton"; the owner connects it). `kind` and `show_plus` are
// read once, when the pill first enters the tree and builds its row.
class CurrencyPill : public engine::PanelContainer {
  public:
    explicit CurrencyPill(std::string name = {});

    std::string kind = "coin";
    bool show_plus = true;

    // A number is shown as its integer part (toward zero), anything else as
    // its text. A value set before the row is built is shown when it is.
    void set_value(const engine::Variant& v);
    // The text shown (or to be shown) for the value.
    const std::string& texto_valor() const { return valor_; }

    // The variant of the "+" button for a kind.
    static const char* variante_mais(std::string_view kind);

  protected:
    void on_enter_tree() override;

  private:
    std::string valor_ = "0";
    engine::Label* rotulo_ = nullptr;
};

}  // namespace ui
