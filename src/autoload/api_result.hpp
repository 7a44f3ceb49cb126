#pragma once

#include "ui/api_result.hpp"

namespace autoload {

using ApiResult = ui::ApiResult;

}  // namespace autoload
