/*
 * Builds spawn and zone XML as strings, without touching the disk. The monster and NPC writers
 * share one routine that differs only in the tag names, and each value passes through the same
 * attribute writer, which does the escaping.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/world/grupo_spawn.hpp"

namespace support {

// Writes the map editor's XML side files: monster and NPC spawn files (members as
// empty elements, positions as offsets from their group's centre) and zone files.
class SpawnsXmlWriter {
  public:
    // Groups and their members use the same tag, `monster`, and are told apart by nesting.
    static std::string monstros(const std::vector<world::GrupoSpawn>& grupos) {
        return spawns("monsters", "monster", grupos);
    }
    static std::string npcs(const std::vector<world::GrupoSpawn>& grupos) {
        return spawns("npcs", "npc", grupos);
    }
    // Zone id and name per entry, in the order given.
    static std::string zonas(const std::vector<std::pair<int64_t, std::string>>& zonas) {
        // An empty list still gives a complete document, with an opened and closed `zones`
        // element.
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zones>\n";
        for (const auto& [id, nome] : zonas) {
            out += "  <zone";
            attr(out, "name", nome);
            attr(out, "zoneid", std::to_string(id));
            out += "/>\n";
        }
        return out + "</zones>\n";
    }

    // ` name="value"`, the value escaped for a double-quoted attribute.
    static void attr(std::string& out, std::string_view nome, std::string_view valor) {
        out.append(" ").append(nome).append("=\"");
        // Each input character is looked at once, so the ampersands of the escapes are not escaped
        // again: `a<b` becomes `a&lt;b`. The bytes of multi-byte UTF-8 characters match no case
        // and pass through unchanged.
        for (char c : valor) {
            switch (c) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                case '\'':
                    out += "&apos;";
                    break;
                // XML parsers turn a raw tab or line break in an attribute into a space; written
                // as character references, these three survive reading back.
                case '\t':
                    out += "&#9;";
                    break;
                case '\n':
                    out += "&#10;";
                    break;
                case '\r':
                    out += "&#13;";
                    break;
                default:
                    out += c;
            }
        }
        out += "\"";
    }

  private:
    static std::string spawns(std::string_view lista, std::string_view elemento,
                              const std::vector<world::GrupoSpawn>& grupos) {
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
        out.append(lista).append(">\n");
        for (const auto& g : grupos) {
            out.append("  <").append(elemento);
            attr(out, "centerx", std::to_string(g.cx));
            attr(out, "centery", std::to_string(g.cy));
            attr(out, "centerz", std::to_string(g.cz));
            attr(out, "radius", std::to_string(g.raio));
            // A group without members closes itself and skips the closing tag below.
            if (g.membros.empty()) {
                out += "/>\n";
                continue;
            }
            out += ">\n";
            for (const auto& m : g.membros) {
                out.append("    <").append(elemento);
                attr(out, "name", m.nome);
                // A member at x 103 in a group centred on 100 is written as 3. Only x and y are
                // relative; z is written as it stands.
                attr(out, "x", std::to_string(m.x - g.cx));
                attr(out, "y", std::to_string(m.y - g.cy));
                attr(out, "z", std::to_string(m.z));
                attr(out, "spawntime", std::to_string(m.spawntime));
                // A negative direction means none and leaves the attribute out, while 0 is a real
                // direction and is written.
                if (m.dir >= 0) attr(out, "direction", std::to_string(m.dir));
                out += "/>\n";
            }
            out.append("  </").append(elemento).append(">\n");
        }
        out.append("</").append(lista).append(">\n");
        return out;
    }
};

}  // namespace support
