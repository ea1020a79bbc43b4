/*
 * Owns the renderer, over either a desktop window or a surface in memory, and drives each frame.
 * `draw` turns the node tree into a display list, paints it under the transform that fits the
 * logical size to the output, then serves waiting captures; `present` shows the result. Wherever a
 * renderer is destroyed, it must go before the surface or window beneath it, and the textures'
 * generation must be bumped.
 */
#include "engine/render/window.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace vt {

// The window opened last; `close` clears it only if it still points to the window being closed.
static Window* g_current = nullptr;

Window* Window::current() { return g_current; }

Window::~Window() { close(); }

bool Window::wants_headless(const Args& args) {
    if (args.has("--headless")) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) return true;
#if defined(__linux__) && !defined(__ANDROID__)
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset, and either display server is enough to open a window.
    if ((!x || !*x) && (!wl || !*wl)) return true;
#endif
    return false;
}

bool Window::open(const WindowConfig& config) {
    // Reopening starts from a closed state, which also fails any captures still waiting.
    close();
    bool ok = false;
    if (!config.headless) {
        ok = _open_windowed(config);
        if (!ok) log_warn("no window (%s); running headless", SDL_GetError());
    }
    // Reached when headless was asked for and also when the window failed, so a missing display
    // does not stop the program.
    if (!ok) ok = _open_headless(config.width > 0 ? config.width : HEADLESS_WIDTH,
                                 config.height > 0 ? config.height : HEADLESS_HEIGHT);
    if (!ok) return false;
    g_current = this;
    IMG_Init(IMG_INIT_PNG);
    return true;
}

bool Window::_open_windowed(const WindowConfig& config) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    _owns_video = true;
    int w = config.width, h = config.height;
    if (w <= 0 || h <= 0) {
        // 1.5 times the design size, shrunk to fit the usable display height.
        w = 540;
        h = 960;
        SDL_Rect usable;
        // The 60 pixels are held back from the usable height: 900 gives a height of 840 and a
        // width of 840 * 9 / 16 = 472.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h - 60 < h) {
            h = std::max(320, usable.h - 60);
            w = h * 9 / 16;
        }
    }
    _window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE);
    if (!_window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // Cleared so that `close` does not quit the subsystem a second time.
        _owns_video = false;
        return false;
    }
    // Zero for both sides yields the smallest allowed size.
    auto [min_w, min_h] = clamped_window_size(0, 0);
    SDL_SetWindowMinimumSize(_window, min_w, min_h);
    Uint32 flags = SDL_RENDERER_ACCELERATED | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    _renderer = SDL_CreateRenderer(_window, -1, flags);
    // Falls back to software rendering, without vsync, when no accelerated renderer is available.
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        _owns_video = false;
        return false;
    }
    _headless = false;
    // `close` left the size at zero, so this normally emits `resized`, and does so before `open`
    // has set the current window.
    refresh_size();
    return true;
}

bool Window::_open_headless(int w, int h) {
    // Events still flow (synthetic input goes through the queue) on the dummy video driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        _owns_video = true;
    } else if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        log_error("cannot start SDL events: %s", SDL_GetError());
        return false;
    }
    _surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!_surface) {
        log_error("cannot make a %dx%d frame: %s", w, h, SDL_GetError());
        return false;
    }
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        log_error("cannot make the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(_surface);
        _surface = nullptr;
        return false;
    }
    _headless = true;
    _w = w;
    _h = h;
    return true;
}

void Window::close() {
    // Anyone waiting for a capture gets an answer, since no further frame will be drawn.
    for (auto& c : _captures) c.done.set(false);
    _captures.clear();
    if (_renderer) {
        SDL_DestroyRenderer(_renderer);
        render_detail::renderer_destroyed();
        _renderer = nullptr;
    }
    if (_surface) SDL_FreeSurface(_surface);
    _surface = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    if (_owns_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _owns_video = false;
    if (g_current == this) g_current = nullptr;
    _w = _h = 0;
}

void Window::refresh_size() {
    int w = _w, h = _h;
    // Asks the renderer for its output in pixels, which can differ from the window's size on
    // high-density displays. A headless frame keeps its stored size, so nothing is emitted for it.
    if (_renderer && !_headless) SDL_GetRendererOutputSize(_renderer, &w, &h);
    bool changed = w != _w || h != _h;
    _w = w;
    _h = h;
    if (changed) resized.emit();
}

std::pair<int, int> Window::clamped_window_size(int w, int h) {
    return {std::max(w, static_cast<int>(LOGICAL_WIDTH)), std::max(h, static_cast<int>(MIN_LOGICAL_HEIGHT))};
}

void Window::set_window_size(int w, int h) {
    if (w <= 0 || h <= 0 || !_renderer) return;
    if (_headless) {
        // The new surface and renderer are made before the old ones are dropped, so a failure
        // leaves the current frame usable.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
        if (!r) {
            if (s) SDL_FreeSurface(s);
            log_error("cannot resize the frame to %dx%d", w, h);
            return;
        }
        SDL_DestroyRenderer(_renderer);
        render_detail::renderer_destroyed();
        SDL_FreeSurface(_surface);
        _surface = s;
        _renderer = r;
        _w = w;
        _h = h;
        resized.emit();
        return;
    }
    auto [cw, ch] = clamped_window_size(w, h);
    SDL_SetWindowSize(_window, cw, ch);
    // The window system may not grant the size asked for, so the real one is read back.
    refresh_size();
}

Vec2 Window::logical_size_for(Vec2 px) {
    if (px.x <= 0 || px.y <= 0) return Vec2(LOGICAL_WIDTH, MIN_LOGICAL_HEIGHT);
    // The width is fixed and the height follows the window's shape: an output twice as tall as
    // wide gets twice LOGICAL_WIDTH, unless the minimum is larger.
    return Vec2(LOGICAL_WIDTH, std::max(MIN_LOGICAL_HEIGHT, LOGICAL_WIDTH * px.y / px.x));
}

Vec2 Window::logical_size() const { return logical_size_for(window_size()); }

Transform2D Window::canvas_transform() const {
    if (_w <= 0 || _h <= 0) return Transform2D();
    Vec2 logical = logical_size();
    // The smaller ratio makes the whole logical area fit. In a window too wide for the minimum
    // height, the spare width is split into two equal side bars.
    double s = std::min(_w / logical.x, _h / logical.y);
    Vec2 offset((_w - logical.x * s) * 0.5, (_h - logical.y * s) * 0.5);
    return Transform2D(Vec2(s, 0), Vec2(0, s), offset);
}

Rect2 Window::safe_area() const {
    if (_safe_override) return *_safe_override;
    return Rect2(0, 0, _w, _h);
}

void Window::draw(Node* root) {
    if (!_renderer) return;
    // A headless frame nobody captures skips the painting but still counts and signals, so
    // listeners keep their rhythm. A waiting capture forces a real draw.
    if (_headless && skip_drawing && _captures.empty()) {
        ++_frames;
        frame_drawn.emit();
        return;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, _clear.r8(), _clear.g8(), _clear.b8(), 255);
    SDL_RenderClear(_renderer);
    _list.build(root);
    Transform2D screen = canvas_transform();
    _canvas.begin_frame(_renderer, screen);
    _list.draw(_canvas, screen);
    _canvas.end_frame();
    ++_frames;
    if (!_captures.empty()) {
        std::vector<Capture> due;
        // Swapped out first, so a request made while these complete waits for the next frame
        // instead of changing the list being walked. Captures are read here, before `present`,
        // because the back buffer's content is not dependable afterwards.
        due.swap(_captures);
        for (auto& c : due) c.done.set(save_frame(c.path));
    }
    frame_drawn.emit();
}

void Window::present() {
    if (_renderer && !_headless) SDL_RenderPresent(_renderer);
    // There is nothing to show, but SDL batches its drawing, and the flush makes the queued
    // commands reach the surface.
    if (_renderer && _headless) SDL_RenderFlush(_renderer);
}

Image Window::read_frame() const {
    if (!_renderer || _w <= 0 || _h <= 0) return Image();
    SDL_RenderFlush(_renderer);
    Image img(_w, _h);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.data(), img.pitch()) != 0) {
        log_error("cannot read the frame: %s", SDL_GetError());
        return Image();
    }
    // The frame is opaque whatever the renderer left in its alpha channel.
    uint8_t* p = img.data();
    // Alpha is the fourth byte of each pixel, so the loop visits bytes 3, 7, 11 and so on.
    for (size_t i = 3; i < static_cast<size_t>(_w) * _h * 4; i += 4) p[i] = 255;
    return img;
}

bool Window::save_frame(const std::string& path) const {
    Image img = read_frame();
    // A closed window and a failed read both come back as an empty image.
    if (img.empty()) return false;
    return img.save_png(path);
}

Completion<bool> Window::capture_next_frame(std::string path) {
    Completion<bool> done;
    if (!_renderer) {
        done.set(false);
        return done;
    }
    // The queue keeps its own handle to `done`; `draw` sets it with the result of the save, or
    // `close` sets it to false.
    _captures.push_back(Capture{std::move(path), done});
    return done;
}

}  // namespace vt
