// Image: an RGBA picture in memory, the unit every generator draws into and the PNG writer saves.
// Colours are straight (not premultiplied) 8-bit RGBA. The PNG encoder is our own over zlib with fixed
// settings, so the same pixels always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// "#rrggbb" to a colour (opaque); malformed text gives magenta so it shows.
Rgba hex(const char* text);
Rgba lighten(Rgba c, double share);
Rgba darken(Rgba c, double share);
Rgba mix(Rgba a, Rgba b, double t);
Rgba with_alpha(Rgba c, uint8_t a);

class Image {
public:
    Image() = default;
    Image(int w, int h, Rgba fill = {});

    int width() const { return _w; }
    int height() const { return _h; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < _w && y < _h; }
    Rgba at(int x, int y) const { return inside(x, y) ? _px[size_t(y) * _w + x] : Rgba{}; }
    void set(int x, int y, Rgba c) {
        if (inside(x, y)) _px[size_t(y) * _w + x] = c;
    }
    // Source-over blend of c onto the pixel.
    void blend(int x, int y, Rgba c);
    void fill_rect(int x, int y, int w, int h, Rgba c);

    // Copies src with its top-left at (x, y), alpha-blended.
    void blit(const Image& src, int x, int y);
    // Copies src scaled by a whole factor (nearest neighbour, the pixel-art way).
    void blit_scaled(const Image& src, int x, int y, int factor);
    Image flipped_x() const;

    bool write_png(const std::string& path) const;

private:
    int _w = 0, _h = 0;
    std::vector<Rgba> _px;
};

// Creates every missing folder of a file's path.
bool make_parent_dirs(const std::string& path);

}  // namespace assetgen
