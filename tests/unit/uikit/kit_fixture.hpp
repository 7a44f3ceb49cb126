#pragma once

#include <string>
#include <vector>

#include "support/som_gravado.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace kit_test {

using SomGravado = testing_support::SomGravado;

}  // namespace kit_test
