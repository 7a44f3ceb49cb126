#pragma once

#include <string>
#include <vector>

namespace scenes {

// What the tree panel's preview box asks of the live spell preview it holds:
// restart its looping demonstration of a spell with these nodes and runes.
class PreviaMagia {
  public:
    virtual ~PreviaMagia() = default;
    virtual void show_spell(const std::string& cls, const std::string& spell,
                            const std::vector<std::string>& nos,
                            const std::vector<std::string>& runas) = 0;
};

}  // namespace scenes
