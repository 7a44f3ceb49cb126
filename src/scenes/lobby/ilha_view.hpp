#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/control.hpp"

namespace engine {
class Texture;
}

namespace scenes {

// A 3 by 3 grass island in animated water, the middle tile (0, 0) in the
// middle of the view. The images are picked per tile by a weighted draw on
// the shared cell noise, so equal tiles always look the same.
class IlhaView : public engine::Control {
  public:
    static constexpr int TILE = 64;
    static constexpr int ILHA = 3;
    static constexpr int FRAMES = 14;
    static constexpr int FRAME_MS = 200;
    static constexpr const char* DIR = "assets/mapa/ilha/";
    static constexpr std::array<int, 12> AGUA_IDS = {4597, 4598, 4599, 4600, 4601, 4602,
                                                     4609, 4610, 4611, 4612, 4613, 4614};
    static constexpr std::array<int64_t, 12> AGUA_PESOS = {3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    static constexpr std::array<int, 8> GRAMA_IDS = {4515, 4516, 4517, 4518,
                                                     4519, 4520, 4521, 4522};
    static constexpr std::array<int64_t, 8> GRAMA_PESOS = {2500, 10, 25, 25, 25, 25, 25, 25};
    struct Borda {
        std::string_view nome;
        int id;
    };
    static constexpr std::array<Borda, 12> BORDA = {{{"n", 4531},
                                                     {"e", 4532},
                                                     {"s", 4533},
                                                     {"w", 4534},
                                                     {"cnw", 4535},
                                                     {"cne", 4536},
                                                     {"csw", 4537},
                                                     {"cse", 4538},
                                                     {"dnw", 4539},
                                                     {"dne", 4540},
                                                     {"dsw", 4541},
                                                     {"dse", 4542}}};
    static constexpr int64_t SEED_VALUE = 21;
    static constexpr int64_t SALT_GRAMA = 5;
    static constexpr int64_t SALT_AGUA = 9;

    explicit IlhaView(std::string name = "IlhaView");
    ~IlhaView() override;

    // Top-left pixel of the middle tile: ((size) - (64, 64)) / 2, rounded.
    engine::Vector2 origem() const { return origem_; }
    // The centre of the middle tile.
    engine::Vector2 centro() const { return origem_ + engine::Vector2{32, 32}; }
    int frame() const { return frame_; }

    static bool e_grama(int64_t tx, int64_t ty);
    // The edge images a water tile draws over itself, in drawing order.
    static std::vector<std::string> bordas_de(int64_t tx, int64_t ty);
    // A non-negative 31-bit value per tile and salt.
    static int64_t noise(int64_t tx, int64_t ty, int64_t salt);
    // The index the weights pick for the tile (0 when none does).
    template <size_t N>
    static size_t weighted(const std::array<int64_t, N>& pesos, int64_t tx, int64_t ty,
                           int64_t salt) {
        return weighted(pesos.data(), N, tx, ty, salt);
    }
    static size_t weighted(const int64_t* pesos, size_t n, int64_t tx, int64_t ty, int64_t salt);

    // First and last visible tile column (x) and row (y), for a view whose
    // middle tile starts at `origem`.
    struct Faixa {
        int64_t primeiro;
        int64_t ultimo;
    };
    static Faixa faixa(float origem, float tamanho);
    static engine::Vector2 origem_de(engine::Vector2 tamanho);

  protected:
    void on_resized() override;
    void on_process(double dt) override;
    void on_draw(engine::DrawList& list) override;

  private:
    std::shared_ptr<engine::Texture> carregar(std::string_view prefixo, int id) const;

    std::array<std::shared_ptr<engine::Texture>, AGUA_IDS.size()> agua_{};
    std::array<std::shared_ptr<engine::Texture>, GRAMA_IDS.size()> grama_{};
    std::array<std::shared_ptr<engine::Texture>, BORDA.size()> borda_{};
    engine::Vector2 origem_{};
    double ms_ = 0.0;
    int frame_ = 0;
};

}  // namespace scenes
