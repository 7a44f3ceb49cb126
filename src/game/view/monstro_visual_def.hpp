#pragma once

#include <functional>
#include <map>
#include <string>

namespace view {

// What a creature type looks and sounds like beyond its sheet, from
// data/monstros_visual.json: sound names by moment ("death", "atk", "hurt"),
// the corpse image (a path below assets/, "" for none) and the blood kind.
struct MonstroVisualDef {
    std::map<std::string, std::string, std::less<>> som;
    std::string img;
    std::string sangue = "blood";
};

}  // namespace view
