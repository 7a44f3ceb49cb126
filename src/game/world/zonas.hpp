#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "game/world/saida_record.hpp"
#include "game/world/sim_map.hpp"
#include "game/world/zona_def.hpp"

namespace world {

// Every place a player can be sent to: the zones of maps/zonas.json, each further
// floor of their maps ("%s@%d"), and the campaign stages, played as private
// instances. Builds each zone's definition and simulation map, searches arrival
// tiles and validates the whole zone graph. Static, with caches for the whole run.
class Zonas {
  public:
    static constexpr const char* ZONAS_PATH = "maps/zonas.json";
    static constexpr int64_t RAIO_CHEGADA = 3;

    static ZonaDef def(const std::string& id);
    // Shares its arrays with the cache: callers must not change them.
    static SimMap montar_mapa(const std::string& id);
    static bool existe(const std::string& id);
    static std::string id_base(const std::string& id);
    static std::string rotulo_andar(int64_t z);
    static std::string normalizar(const std::string& id);
    static std::string inicial();
    static std::vector<std::string> lista();
    static int64_t andar_de(const std::string& id);
    static std::vector<std::string> ids_andares(const std::string& id);
    static std::string por_slug(const std::string& slug);
    static bool aceita_entrada(const std::string& id);
    static SaidaRecord saida_em(const std::string& id, engine::Vector2 pos);
    static SaidaRecord saida_por_nome(const std::string& id, const std::string& nome);
    // A free tile centre near the named point; (-1, -1) when the zone or its map is unknown.
    static engine::Vector2 chegada(const std::string& destino, const std::string& ponto,
                                   const std::vector<engine::Vector2>& ocupados = {});
    static engine::Vector2 chegada_em(const std::string& destino, engine::Vector2i tile,
                                      const std::vector<engine::Vector2>& ocupados = {});
    // {"erros": [text], "avisos": [text]}
    static engine::Dictionary validar();
    static void definir_teste(const std::string& id, const engine::Dictionary& overrides);
    static void limpar_teste();
    static void limpar_cache();

    // The name a portal label gives a zone: "floresta_sombria" -> "Floresta Sombria".
    static std::string nome_curto(const std::string& id);
    // An exit as every reader sees it; the area may come from a named point.
    static SaidaRecord normalizar_saida(const engine::Dictionary& fonte,
                                        const engine::Dictionary& pontos);
};

}  // namespace world
