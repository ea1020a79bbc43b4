// Texture: an image that can be drawn. The pixels stay in memory and the GPU (or software) copy is
// made on first draw for the renderer in use, so textures can be built before the window opens and
// survive a renderer change. TextureRegion names a rectangle of a texture (atlas frames, icons).
// load_texture() loads each path once; a missing file is cached as none, and callers get nullptr.
#pragma once

#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/rect2.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace vt {

class Texture {
public:
    explicit Texture(Image image);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> from_image(Image image) { return std::make_shared<Texture>(std::move(image)); }

    int width() const { return _image.width(); }
    int height() const { return _image.height(); }
    Vec2 size() const { return Vec2(width(), height()); }
    const Image& image() const { return _image; }
    // Changes pixels; the drawn copy is refreshed before the next draw.
    Image& edit_image() { return edit_image(0, 0, width(), height()); }
    // Changes pixels inside the rectangle only: the next draw refreshes just the rectangles changed
    // since the last one (a glyph page gains a few glyphs at a time and need not be sent whole).
    Image& edit_image(int x, int y, int w, int h);

    // The renderer's copy, made or refreshed as needed (engine use).
    SDL_Texture* sdl_texture(SDL_Renderer* renderer);

private:
    Image _image;
    SDL_Texture* _tex = nullptr;
    SDL_Renderer* _owner = nullptr;
    uint64_t _generation = 0;
    // The pixels changed since the drawn copy was refreshed, as a box [x0, x1) x [y0, y1).
    int _dirty_x0 = 0, _dirty_y0 = 0, _dirty_x1 = 0, _dirty_y1 = 0;
    bool _dirty = true;
};

struct TextureRegion {
    std::shared_ptr<Texture> texture;
    Rect2 region;  // in texture pixels

    TextureRegion() = default;
    TextureRegion(std::shared_ptr<Texture> t) : texture(std::move(t)) {
        if (texture) region = Rect2(Vec2(), texture->size());
    }
    TextureRegion(std::shared_ptr<Texture> t, Rect2 r) : texture(std::move(t)), region(r) {}
    explicit operator bool() const { return texture != nullptr; }
    Vec2 size() const { return region.size; }
};

// A texture by path, loaded once; relative paths are in the packaged data folder. nullptr when the
// file is missing or unreadable (looked up only once).
std::shared_ptr<Texture> load_texture(const std::string& path);
// Forgets every cached texture (tests, and a language change that swaps art).
void clear_texture_cache();

namespace render_detail {
// Bumped whenever a renderer is destroyed, so textures never touch copies that died with it.
uint64_t renderer_generation();
void renderer_destroyed();
}  // namespace render_detail

}  // namespace vt
