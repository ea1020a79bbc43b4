// Image: pixels in memory (RGBA, 8 bits a channel, rows top to bottom). Textures are made from
// images, PNG files load into them, and a frame capture reads the drawn frame into one and writes it
// as PNG. Tests read pixels back from captures through get_pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace vt {

class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = Color(0, 0, 0, 0));

    int width() const { return _w; }
    int height() const { return _h; }
    bool empty() const { return _w <= 0 || _h <= 0; }

    // The pixel at (x, y); transparent black outside the image.
    Color get_pixel(int x, int y) const;
    void set_pixel(int x, int y, Color c);
    // Raw bytes, 4 a pixel in R, G, B, A order.
    uint8_t* data() { return _px.data(); }
    const uint8_t* data() const { return _px.data(); }
    int pitch() const { return _w * 4; }

    // Makes an image from rows of text: '#' is opaque white, anything else transparent.
    static Image from_rows(const std::vector<std::string>& rows);
    // Loads a PNG (or any format SDL_image reads); nothing when the file is missing or broken.
    static std::optional<Image> load(const std::string& path);
    // Writes a PNG; false (logged) when the file cannot be written.
    bool save_png(const std::string& path) const;

private:
    int _w = 0;
    int _h = 0;
    std::vector<uint8_t> _px;
};

}  // namespace vt
