#pragma once

#include <string>

#include "ui/luz.hpp"

namespace support {

// Full graphics quality for the life of a test, the user's choice put back
// after: test frames are long, and the automatic watch would take the
// machine for a slow one.
class QualidadeAlta {
  public:
    QualidadeAlta() {
        ui::Luz& l = ui::Luz::get();
        qualidade_ = l.qualidade;
        leve_ = l.leve;
        l.qualidade = "alta";
        l.aplicar_leve(false);
    }
    ~QualidadeAlta() {
        ui::Luz& l = ui::Luz::get();
        l.qualidade = qualidade_;
        l.aplicar_leve(leve_);
    }
    QualidadeAlta(const QualidadeAlta&) = delete;
    QualidadeAlta& operator=(const QualidadeAlta&) = delete;

  private:
    std::string qualidade_;
    bool leve_ = false;
};

}  // namespace support
