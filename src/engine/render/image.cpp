/*
 * Keeps pixels as a tightly packed byte buffer and moves them to and from files through SDL
 * surfaces. Loading converts any source format to the buffer's own byte order, while saving lends
 * the buffer to a surface without copying it.
 */
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/log.h"

namespace vt {

// Negative sizes become zero, which leaves the buffer empty.
Image::Image(int width, int height, Color fill) : _w(width > 0 ? width : 0), _h(height > 0 ? height : 0) {
    _px.resize(static_cast<size_t>(_w) * _h * 4);
    uint8_t c[4] = {fill.r8(), fill.g8(), fill.b8(), fill.a8()};
    for (size_t i = 0; i < _px.size(); i += 4) std::memcpy(&_px[i], c, 4);
}

Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return Color(0, 0, 0, 0);
    // Four bytes a pixel: in an image 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &_px[(static_cast<size_t>(y) * _w + x) * 4];
    return Color::from_rgba8(p[0], p[1], p[2], p[3]);
}

void Image::set_pixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _w || y >= _h) return;
    uint8_t* p = &_px[(static_cast<size_t>(y) * _w + x) * 4];
    p[0] = c.r8();
    p[1] = c.g8();
    p[2] = c.b8();
    p[3] = c.a8();
}

Image Image::from_rows(const std::vector<std::string>& rows) {
    // The first row sets the width; longer rows are cut off and shorter ones stay transparent at
    // the end.
    int w = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    Image img(w, static_cast<int>(rows.size()));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < w && x < static_cast<int>(rows[y].size()); ++x)
            if (rows[y][x] == '#') img.set_pixel(x, y, Color(1, 1, 1, 1));
    return img;
}

std::optional<Image> Image::load(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        log_error("image %s: cannot convert (%s)", path.c_str(), SDL_GetError());
        return std::nullopt;
    }
    Image img(s->w, s->h);
    SDL_LockSurface(s);
    // Copied row by row because an SDL surface may pad its rows, while this buffer has no gaps.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(img._px.data() + static_cast<size_t>(y) * img.pitch(), static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    img.pitch());
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return img;
}

bool Image::save_png(const std::string& path) const {
    if (empty()) {
        log_error("capture %s: nothing to write", path.c_str());
        return false;
    }
    // The surface only borrows `_px`, so freeing it leaves the pixels alone; the cast is needed
    // because SDL takes a non-const pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(_px.data()), _w, _h, 32, pitch(),
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        log_error("cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace vt
