#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tools::tileset {

// The one readable table of the shared tileset: every item id the maps use, what it
// is (ground, wall, tall object, decoration, floor change, teleport) and how it is
// drawn. The tileset tables and the maps are both made from it, so a map names items
// by the table's names and never by number.
//
// One item a line, "#" starts a comment:
//   <id> <name> <kind> [option ...]
// kinds: chao (ground), parede (wall), alto (tall object), deco (decoration),
//        degrau (floor change, needs andar=), teleporte
// options: arte=<pattern> (default: the name), andar=<floor change kind>,
//          ordem=<0..3> stack order, s=<w>x<h> size in cells, cob=<0..1>,
//          quadros=<n> animation frames, dur=<seconds> per frame,
//          topo=<name> the variant a map uses where the same wall goes on to the
//          south (seen from above rather than from the front, so runs join),
//          borda=<prefix> on a ground: where a neighbouring cell has another
//          ground, the map lays the items <prefix>_<edge> over this one (edges n e
//          s w, cnw cne csw cse, dnw dne dsw dse), so the two grounds meet in a shore,
//          bloqueia / passa (override whether it blocks), alto, parede
class ItemTable {
  public:
    enum class Kind { Chao, Parede, Alto, Deco, Degrau, Teleporte };

    struct Item {
        int id = 0;
        std::string nome;
        Kind kind = Kind::Deco;
        std::string arte;
        int andar = 0;  // floor change kind, 0 for none
        int ordem = 0;  // stack order 0..3
        int w = 1, h = 1;
        double cob = 1.0;
        bool has_cob = false;
        int quadros = 1;
        double dur = 0.25;
        bool bloqueia = false;
        bool alto = false;
        bool parede = false;
        int topo = 0;                       // id of the variant seen from above, 0 for none
        std::map<std::string, int> bordas;  // edge name -> overlay id; empty for none
    };

    // The edge names of a ground's overlays.
    static const std::vector<std::string>& nomes_borda();

    struct Result {
        bool ok = false;
        std::string error;  // "line N: ..." on failure
    };

    // Floor change kind names, by value (entry 0 is "nada").
    static const std::vector<std::string>& nomes_andar();

    Result parse(std::string_view text);

    // Items in ascending id order.
    const std::map<int, Item>& items() const { return items_; }
    // nullptr when the table has no item of that name.
    const Item* by_name(std::string_view nome) const;
    int max_id() const { return items_.empty() ? -1 : items_.rbegin()->first; }

  private:
    std::map<int, Item> items_;
    std::map<std::string, int, std::less<>> ids_by_name_;
};

}  // namespace tools::tileset
