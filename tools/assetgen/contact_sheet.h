// ContactSheet: many pictures laid out on one dark page in a grid, scaled up by a whole factor, for a
// person to judge the generated art at a glance. Cells keep their order; rows break after `columns`.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace assetgen {

class ContactSheet {
public:
    ContactSheet(int columns, int cell_w, int cell_h, int scale, int gap = 4);
    void add(const Image& img);
    // Leaves the rest of the current row empty.
    void end_row();
    bool write(const std::string& path) const;

private:
    int _cols, _cw, _ch, _scale, _gap;
    std::vector<Image> _cells;  // an empty image is a blank cell
};

}  // namespace assetgen
