/*
 * Keeps a renderer's copy of an image in step with the pixels in memory. Edits only widen a dirty
 * box; `sdl_texture` creates the copy when needed and uploads that box. A generation counter tells
 * whether a stored copy outlived its renderer, and a cache keyed by path shares loaded textures.
 */
#include "engine/render/texture.h"

#include <SDL.h>

#include <algorithm>

#include <unordered_map>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/canvas.h"

namespace vt {

namespace render_detail {
// Starts above the 0 that a new texture holds, so a texture without a copy never matches.
static uint64_t g_generation = 1;
uint64_t renderer_generation() { return g_generation; }
void renderer_destroyed() { ++g_generation; }
}  // namespace render_detail

Texture::Texture(Image image) : _image(std::move(image)) { edit_image(); }

Image& Texture::edit_image(int x, int y, int w, int h) {
    int x0 = std::clamp(x, 0, width()), y0 = std::clamp(y, 0, height());
    // Clipped to the image: x = -4 with w = 10 covers columns 0 to 5.
    int x1 = std::clamp(x + std::max(w, 0), x0, width()), y1 = std::clamp(y + std::max(h, 0), y0, height());
    if (x0 == x1 || y0 == y1) return _image;
    if (!_dirty) {
        _dirty_x0 = x0, _dirty_y0 = y0, _dirty_x1 = x1, _dirty_y1 = y1;
    } else {
        // One box holds all pending edits, so two distant ones also send the pixels between them.
        _dirty_x0 = std::min(_dirty_x0, x0), _dirty_y0 = std::min(_dirty_y0, y0);
        _dirty_x1 = std::max(_dirty_x1, x1), _dirty_y1 = std::max(_dirty_y1, y1);
    }
    _dirty = true;
    return _image;
}

Texture::~Texture() {
    if (_tex) Canvas::texture_released(_tex);
    // SDL frees a renderer's textures along with it, so the copy is destroyed only if no renderer
    // has gone since it was made.
    if (_tex && _generation == render_detail::renderer_generation()) SDL_DestroyTexture(_tex);
}

SDL_Texture* Texture::sdl_texture(SDL_Renderer* renderer) {
    if (!renderer || _image.empty()) return nullptr;
    if (_tex && (_owner != renderer || _generation != render_detail::renderer_generation())) {
        if (_generation == render_detail::renderer_generation()) SDL_DestroyTexture(_tex);
        _tex = nullptr;
    }
    if (!_tex) {
        _tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width(), height());
        if (!_tex) {
            log_error("cannot make a %dx%d texture: %s", width(), height(), SDL_GetError());
            return nullptr;
        }
        // Pixel art scales with whole pixels, never smeared.
        SDL_SetTextureScaleMode(_tex, SDL_ScaleModeNearest);
        _owner = renderer;
        _generation = render_detail::renderer_generation();
        edit_image();  // a new copy takes every pixel
    }
    if (_dirty) {
        SDL_Rect r{_dirty_x0, _dirty_y0, _dirty_x1 - _dirty_x0, _dirty_y1 - _dirty_y0};
        // Starts at the box's first pixel but steps by the whole image's pitch. In a 64-wide
        // image, a box at (5, 1) starts at byte 256 + 20 = 276.
        const uint8_t* first = _image.data() + static_cast<size_t>(r.y) * _image.pitch() + static_cast<size_t>(r.x) * 4;
        SDL_UpdateTexture(_tex, &r, first, _image.pitch());
        _dirty = false;
    }
    return _tex;
}

static std::unordered_map<std::string, std::shared_ptr<Texture>>& texture_cache() {
    static std::unordered_map<std::string, std::shared_ptr<Texture>> cache;
    return cache;
}

std::shared_ptr<Texture> load_texture(const std::string& path) {
    auto& cache = texture_cache();
    // The key is the path as given, so a relative and an absolute spelling of one file are cached
    // apart.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string full = (!path.empty() && path[0] == '/') ? path : data_path(path);
    std::shared_ptr<Texture> tex;
    if (auto img = Image::load(full)) {
        tex = Texture::from_image(std::move(*img));
    } else if (file_exists(full)) {
        log_error("texture %s is not a readable image", full.c_str());
    }
    // Failures are stored too, so a file that appears later is not seen until the cache is
    // cleared.
    cache.emplace(path, tex);
    return tex;
}

// Drops only the cache's references; textures held elsewhere live on, and the next load makes a
// separate one.
void clear_texture_cache() { texture_cache().clear(); }

}  // namespace vt
