#pragma once

#include "fx/fx_db.hpp"
#include "game/view/monstros_visual.hpp"
#include "support/shipped_data.hpp"
#include "ui/components/creature_def.hpp"

namespace support {

// The built game data for a test that draws a whole match, with the view's
// catalogues (creatures, their visuals, the effect table) read afresh from it.
inline void usar_dados_da_partida() {
    use_built_data();
    ui::CreatureDef::reset();
    view::MonstrosVisual::reset();
    fx::FxDb::recarregar();
}

}  // namespace support
