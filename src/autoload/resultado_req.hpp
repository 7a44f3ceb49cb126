#pragma once

#include "ui/resultado_req.hpp"

namespace autoload {

using ResultadoReq = ui::ResultadoReq;

}  // namespace autoload
