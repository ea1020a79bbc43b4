/*
 * Collects pictures in a flat list, pads that list with empty images to break rows, and turns an
 * index into a page position only when the page is written.
 */
#include "contact_sheet.h"

#include "palette.h"

namespace assetgen {

ContactSheet::ContactSheet(int columns, int cell_w, int cell_h, int scale, int gap)
    : _cols(columns), _cw(cell_w), _ch(cell_h), _scale(scale), _gap(gap) {}

void ContactSheet::add(const Image& img) { _cells.push_back(img); }

void ContactSheet::end_row() {
    while (_cells.size() % size_t(_cols)) _cells.push_back(Image());
}

bool ContactSheet::write(const std::string& path) const {
    int rows = int((_cells.size() + size_t(_cols) - 1) / size_t(_cols));
    int cw = _cw * _scale + _gap, ch = _ch * _scale + _gap;
    // The extra gap closes the right and bottom edges: 12 columns of 28 at scale 3, gap 4, give 12
    // * 88 + 4 = 1060.
    Image page(_cols * cw + _gap, rows * ch + _gap, ui::BG);
    for (size_t i = 0; i < _cells.size(); ++i) {
        int x = _gap + int(i % size_t(_cols)) * cw, y = _gap + int(i / size_t(_cols)) * ch;
        if (_cells[i].width() == 0) continue;
        page.fill_rect(x, y, _cw * _scale, _ch * _scale, ui::PANEL);
        page.blit_scaled(_cells[i], x, y, _scale);
    }
    return page.write_png(path);
}

}  // namespace assetgen
