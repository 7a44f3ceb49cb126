#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/signal.hpp"
#include "game/world/look_record.hpp"
#include "ui/med_window.hpp"

namespace engine {
class Button;
class Control;
class GridContainer;
class ScrollContainer;
}  // namespace engine

namespace ui {
class OutfitView;
}

namespace scenes {

class MountCard;
class OutfitPaleta;

// "Visual do personagem": edits a copy of the class's look (part colours,
// addons, sex, mount and riding) on a turning preview; "Aplicar" stores it in
// the account and emits `aplicado`, "X" keeps nothing.
class OutfitWindow : public ui::MedWindow {
  public:
    static constexpr std::array<std::string_view, 4> PART_NAMES = {"Cabeca", "Corpo", "Pernas",
                                                                   "Pes"};
    // Facings the preview turns through: south, west, north, east.
    static constexpr std::array<int, 4> FACES = {0, 3, 1, 2};
    static constexpr int PAL_CELL = 24;
    static constexpr int PAL_GAP = 2;
    static constexpr int PAL_COLS = 19;
    static constexpr int PAL_ROWS = 7;
    static constexpr int MOUNT_COLS = 5;
    static constexpr float MOUNT_CARD_W = 132.0f;
    static constexpr float MOUNT_CARD_H = 124.0f;

    OutfitWindow();

    // Starts a fresh edit of the class's look from the account.
    void open_for(const std::string& cls);
    void select_part(int i);
    // The class's default look, keeping the part being edited.
    void reset_default();
    void apply();
    void fit_to(engine::Vector2 viewport);
    // Shows the tab "Cores" (0) or "Montaria" (1).
    void show_tab(int tab);
    // "<" (-1) and ">" (+1).
    void turn(int step);

    const std::string& cls() const { return cls_; }
    const world::LookRecord& look() const { return look_; }
    int part() const { return part_; }
    int facing_index() const { return facing_; }
    int tab() const { return tab_; }
    bool mounts_built() const { return mounts_built_; }

    ui::OutfitView* preview() const { return preview_; }
    OutfitPaleta* palette() const { return palette_; }
    engine::Button* part_button(int i) const;
    engine::Button* addon_toggle(int i) const;
    // 0 "Homem", 1 "Mulher".
    engine::Button* sex_toggle(int s) const;
    engine::Button* tab_button(int tab) const;
    engine::Button* montado_toggle() const { return montado_; }
    engine::Button* sem_montaria_button() const { return sem_montaria_; }
    engine::Button* padrao_button() const { return padrao_; }
    engine::Button* aplicar_button() const { return aplicar_; }
    const std::vector<MountCard*>& mount_cards() const { return cards_; }
    engine::Button* turn_button(int step) const { return step < 0 ? esquerda_ : direita_; }

    // A deep copy of the look that was applied.
    engine::Signal<const world::LookRecord&> aplicado;

  private:
    void build_mounts();
    void sync_controls();
    void show_look();
    void on_palette_pick(int index);
    void on_addon(int bit, bool on);
    void on_sex(int s);
    void on_mount(const std::string& id);
    void on_montado(bool on);

    std::string cls_ = "knight";
    world::LookRecord look_;
    int part_ = 0;
    int facing_ = 0;
    int tab_ = 0;
    bool mounts_built_ = false;
    // Controls are being set from the look: their change handlers do nothing.
    bool syncing_ = false;

    ui::OutfitView* preview_ = nullptr;
    OutfitPaleta* palette_ = nullptr;
    std::array<engine::Button*, 4> parts_{};
    std::array<engine::Button*, 2> addons_{};
    std::array<engine::Button*, 2> sexes_{};
    std::array<engine::Button*, 2> tabs_{};
    std::array<engine::Control*, 2> tab_pages_{};
    engine::Button* montado_ = nullptr;
    engine::Button* sem_montaria_ = nullptr;
    engine::Button* padrao_ = nullptr;
    engine::Button* aplicar_ = nullptr;
    engine::Button* esquerda_ = nullptr;
    engine::Button* direita_ = nullptr;
    engine::GridContainer* mount_grid_ = nullptr;
    std::vector<MountCard*> cards_;
};

}  // namespace scenes
