#pragma once

#include <string>

namespace ui {

// What a member of the node group "toast" offers: any code may send it a short
// message without knowing which screen is shown. A message sent while the group
// has no member is dropped.
class MostraMensagem {
  public:
    static constexpr const char* GRUPO = "toast";
    static constexpr double SEGUNDOS_PADRAO = 1.8;

    virtual ~MostraMensagem() = default;
    virtual void show_message(const std::string& text, double seconds = SEGUNDOS_PADRAO) = 0;
};

}  // namespace ui
