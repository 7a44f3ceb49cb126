#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace ui {

// The health, mana or experience bar, with "current/maximum" written on it.
// Lets the pointer through.
class MedBar : public engine::Control {
  public:
    enum class Kind { HP, MANA, XP };

    explicit MedBar(std::string name = "MedBar");

    Kind kind() const { return kind_; }
    void set_kind(Kind k);
    double valor() const { return valor_; }
    double maximo() const { return maximo_; }
    // The maximum is at least 1; the value is kept between 0 and it.
    void set_value(double atual, double max_value);
    double ratio() const { return valor_ / maximo_; }
    std::string texto() const;

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    Kind kind_ = Kind::HP;
    double valor_ = 0;
    double maximo_ = 1;
};

}  // namespace ui
