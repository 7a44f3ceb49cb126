#pragma once

#include "engine/ui/container.hpp"

namespace engine {

// Children in rows of `columns`, left to right. Each column is as wide as its
// widest child and each row as tall as its tallest; room left over goes to
// the columns (rows) that have an expanding child.
class GridContainer : public Container {
  public:
    explicit GridContainer(std::string name = {});

    int columns() const { return columns_; }
    void set_columns(int n);
    float h_separation() const;
    float v_separation() const;
    void set_h_separation(float px);
    void set_v_separation(float px);

  protected:
    Vector2 get_minimum_size() const override;
    void sort_children() override;

  private:
    void measure(std::vector<float>& cols, std::vector<float>& rows) const;

    int columns_ = 1;
    float h_sep_ = -1.0f;
    float v_sep_ = -1.0f;
};

}  // namespace engine
