/*
 * Turns the text of the item table into a map of items by id, plus a map from name to id for
 * lookups. parse goes line by line: the kind sets an item's defaults, then the options on the same
 * line override them. Options that name other items are only collected on the way and resolved
 * after the last line, so a line may refer to an item listed further down. A parse that fails
 * leaves both maps empty, so no half-read table stays behind.
 */
#include "tileset/item_table.hpp"

#include "io/text_table.hpp"

namespace tools::tileset {

using io::TextTable;

// The position in this list is the number kept in Item::andar and later written to andar.bin, so
// reordering or inserting names changes the data.
const std::vector<std::string>& ItemTable::nomes_andar() {
    static const std::vector<std::string> nomes = {"nada",   "down",  "north",    "south",
                                                   "east",   "west",  "southalt", "eastalt",
                                                   "ladder", "corda", "teleporte"};
    return nomes;
}

// Each entry is a suffix: a ground with borda=x needs all twelve items from x_n to x_dse.
const std::vector<std::string>& ItemTable::nomes_borda() {
    static const std::vector<std::string> nomes = {"n",   "e",   "s",   "w",   "cnw", "cne",
                                                   "csw", "cse", "dnw", "dne", "dsw", "dse"};
    return nomes;
}

const ItemTable::Item* ItemTable::by_name(std::string_view nome) const {
    // Both maps are filled together, so an id found here is also in items_. The pointer leads into
    // items_ and dies with the next parse.
    auto it = ids_by_name_.find(nome);
    return it == ids_by_name_.end() ? nullptr : &items_.at(it->second);
}

ItemTable::Result ItemTable::parse(std::string_view text) {
    items_.clear();
    ids_by_name_.clear();
    int line_no = 0;
    // Resolved once every name is known.
    std::vector<std::pair<int, std::string>> topos, bordas;
    // Used once the lines are read, when no single line is to blame; fail adds the line number for
    // errors inside the loop.
    auto refuse = [&](const std::string& why) {
        items_.clear();
        ids_by_name_.clear();
        return Result{false, why};
    };
    auto fail = [&](const std::string& why) {
        return refuse("line " + std::to_string(line_no) + ": " + why);
    };
    for (const TextTable::Line& l : TextTable::lines(text)) {
        line_no = l.no;
        const std::vector<std::string_view>& w = l.words;
        if (w.size() < 3) return fail("expected <id> <name> <kind>");

        Item it;
        // The upper limit also bounds the tables the builder sizes by the highest id.
        if (!TextTable::number(w[0], it.id) || it.id < 0 || it.id > 0xFFFF) {
            return fail("bad item id '" + std::string(w[0]) + "'");
        }
        if (items_.count(it.id)) return fail("item id " + std::to_string(it.id) + " repeats");
        if (!TextTable::plain_name(w[1])) return fail("bad name '" + std::string(w[1]) + "'");
        it.nome = std::string(w[1]);
        if (ids_by_name_.count(it.nome)) return fail("name '" + it.nome + "' repeats");
        it.arte = it.nome;

        std::string_view kind = w[2];
        if (kind == "chao") {
            it.kind = Kind::Chao;
        } else if (kind == "parede") {
            it.kind = Kind::Parede;
            // These are defaults: a later passa clears bloqueia but leaves parede set, so the item
            // still counts as a wall.
            it.bloqueia = it.parede = true;
            it.ordem = 1;
        } else if (kind == "alto") {
            it.kind = Kind::Alto;
            it.bloqueia = it.alto = true;
            it.ordem = 2;
            it.h = 2;
        } else if (kind == "deco") {
            it.kind = Kind::Deco;
            it.ordem = 3;
        } else if (kind == "degrau") {
            it.kind = Kind::Degrau;
            it.ordem = 1;
        } else if (kind == "teleporte") {
            it.kind = Kind::Teleporte;
            it.ordem = 1;
            // 10 is the index of "teleporte" in nomes_andar, so the two must change together.
            it.andar = 10;
        } else {
            return fail("unknown kind '" + std::string(kind) + "'");
        }

        for (size_t k = 3; k < w.size(); ++k) {
            std::string_view opt = w[k];
            size_t eq = opt.find('=');
            // Without a '=' eq is npos and key takes the whole word; bare then tells "alto" from
            // "alto=". For "dur=0.5" key is "dur" and val "0.5".
            std::string_view key = opt.substr(0, eq);
            std::string_view val = eq == std::string_view::npos ? "" : opt.substr(eq + 1);
            bool bare = eq == std::string_view::npos;
            std::string bad = "bad option '" + std::string(opt) + "'";
            if (bare && key == "bloqueia") {
                it.bloqueia = true;
            } else if (bare && key == "passa") {
                it.bloqueia = false;
            } else if (bare && key == "alto") {
                it.alto = true;
            } else if (bare && key == "parede") {
                it.parede = true;
            } else if (bare) {
                return fail(bad);
            } else if (key == "arte") {
                if (!TextTable::plain_name(val)) return fail(bad);
                it.arte = std::string(val);
            } else if (key == "borda" && it.kind == Kind::Chao) {
                if (!TextTable::plain_name(val)) return fail(bad);
                bordas.emplace_back(it.id, std::string(val));
            } else if (key == "topo") {
                if (!TextTable::plain_name(val)) return fail(bad);
                topos.emplace_back(it.id, std::string(val));
            } else if (key == "andar") {
                const auto& nomes = nomes_andar();
                it.andar = 0;
                // Starts at 1, so andar=nada is refused like an unknown name; andar=south gives 3.
                for (size_t n = 1; n < nomes.size(); ++n) {
                    if (nomes[n] == val) it.andar = int(n);
                }
                if (it.andar == 0) return fail("unknown floor change '" + std::string(val) + "'");
            } else if (key == "ordem") {
                if (!TextTable::number(val, it.ordem) || it.ordem < 0 || it.ordem > 3)
                    return fail(bad);
            } else if (key == "s") {
                if (!TextTable::size(val, 4, it.w, it.h)) return fail(bad);
            } else if (key == "cob") {
                if (!TextTable::number(val, it.cob) || it.cob < 0.0 || it.cob > 1.0)
                    return fail(bad);
                // Tells a given cob=1.0 from the default 1.0; the builder writes the value only
                // when it was given.
                it.has_cob = true;
            } else if (key == "quadros") {
                if (!TextTable::number(val, it.quadros) || it.quadros < 1 || it.quadros > 8)
                    return fail(bad);
            } else if (key == "dur") {
                // Written as !(dur > 0.0) so that a NaN is refused too.
                if (!TextTable::number(val, it.dur) || !(it.dur > 0.0)) return fail(bad);
            } else {
                return fail(bad);
            }
        }
        if (it.kind == Kind::Degrau && it.andar == 0) return fail("a floor change needs andar=");
        // Must come before the next line, whose move leaves it.nome unspecified.
        ids_by_name_[it.nome] = it.id;
        items_[it.id] = std::move(it);
    }
    if (items_.empty()) return Result{false, "the table lists no item"};
    for (const auto& [id, nome] : topos) {
        const Item* v = by_name(nome);
        if (!v || v->kind != Kind::Parede || v->id == id) {
            std::string why =
                "item " + std::to_string(id) + ": topo '" + nome + "' is not another wall";
            items_.clear();
            ids_by_name_.clear();
            return Result{false, why};
        }
        // With topo= given twice on a line, both names are checked and the last one stays.
        items_[id].topo = v->id;
    }
    for (const auto& [id, prefix] : bordas) {
        for (const std::string& edge : nomes_borda()) {
            const Item* v = by_name(prefix + "_" + edge);
            if (!v)
                return refuse("item " + std::to_string(id) + ": no item '" + prefix + "_" + edge +
                              "'");
            items_[id].bordas[edge] = v->id;
        }
    }
    return Result{true, ""};
}

}  // namespace tools::tileset
