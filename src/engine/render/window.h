// Window: the game's portrait window, or a memory surface when headless, with the renderer that
// draws the frame. The game draws in a logical frame 360 wide whose height follows the window's
// aspect (at least 640); canvas_transform() maps it to window pixels (uniform scale, centred) and
// to_logical() maps pointer positions back. draw() paints the tree's canvas items (CanvasList),
// runs captures queued for this frame and then present() shows it. Headless (the "--headless"
// switch, no display, or the dummy video driver) uses SDL's dummy driver and a software renderer
// into memory: the same pictures, captures included.
#pragma once

#include <SDL.h>

#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/args.h"
#include "engine/render/canvas.h"
#include "engine/render/canvas_list.h"
#include "engine/render/image.h"
#include "engine/scene/completion.h"
#include "engine/scene/signal.h"

namespace vt {

struct WindowConfig {
    bool headless = false;
    int width = 0;   // 0: a default portrait size that fits the display
    int height = 0;
    std::string title = "Vantaro";
    bool vsync = true;
};

class Window {
public:
    static constexpr double LOGICAL_WIDTH = 360.0;
    static constexpr double MIN_LOGICAL_HEIGHT = 640.0;
    static constexpr int HEADLESS_WIDTH = 360;
    static constexpr int HEADLESS_HEIGHT = 640;

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The open window (the game has one), or nullptr.
    static Window* current();
    // "--headless", or no display to open a window on.
    static bool wants_headless(const Args& args);

    // Opens the window or the headless surface; false (logged) when neither can be made.
    bool open(const WindowConfig& config);
    void close();
    bool is_open() const { return _renderer != nullptr; }
    bool headless() const { return _headless; }

    // The drawable size in pixels.
    Vec2 window_size() const { return Vec2(_w, _h); }
    // Resizes the window (headless: the memory surface).
    void set_window_size(int w, int h);
    // A window is never smaller than the logical frame, so pixel fonts never draw below one pixel
    // per pixel: the size a window of w x h gets (a headless frame keeps any size).
    static std::pair<int, int> clamped_window_size(int w, int h);
    // The window changed size (from an SDL event): refreshes the pixel size.
    void refresh_size();

    Vec2 logical_size() const;
    static Vec2 logical_size_for(Vec2 window_px);
    // Logical frame to window pixels: uniform scale, centred horizontally when the window is wider.
    Transform2D canvas_transform() const;
    Vec2 to_logical(Vec2 window_px) const { return canvas_transform().affine_inverse().xform(window_px); }
    Vec2 to_window(Vec2 logical) const { return canvas_transform().xform(logical); }
    double canvas_scale() const { return canvas_transform().x.x; }

    // The display's safe area in window pixels (the whole window on desktop); an override stands in
    // for a phone's notch in tests and on platforms that report one.
    Rect2 safe_area() const;
    void set_safe_area_override(std::optional<Rect2> area) { _safe_override = area; }

    Color clear_color() const { return _clear; }
    void set_clear_color(Color c) { _clear = c; }

    // Paints one frame of the tree below root; then queued captures run and frame_drawn fires.
    // Headless with skip_drawing, a frame nobody captures is not painted (frame_drawn still fires).
    void draw(Node* root);
    bool skip_drawing = false;
    void present();
    // The frame as drawn so far (valid between draw() and present()).
    Image read_frame() const;
    // Writes the current frame as PNG; false when it cannot be read or written.
    bool save_frame(const std::string& path) const;
    // Writes the next drawn frame as PNG, before it is presented; the completion tells the outcome.
    Completion<bool> capture_next_frame(std::string path);

    SDL_Window* sdl_window() const { return _window; }
    SDL_Renderer* renderer() const { return _renderer; }
    uint32_t window_id() const { return _window ? SDL_GetWindowID(_window) : 0; }
    Canvas& canvas() { return _canvas; }
    const CanvasList& canvas_list() const { return _list; }
    uint64_t frames_drawn() const { return _frames; }

    Signal<> frame_drawn;
    Signal<> resized;

private:
    bool _open_headless(int w, int h);
    bool _open_windowed(const WindowConfig& config);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;  // headless frame
    bool _headless = false;
    bool _owns_video = false;
    int _w = 0;
    int _h = 0;
    Color _clear = Color(0, 0, 0, 1);
    std::optional<Rect2> _safe_override;
    Canvas _canvas;
    CanvasList _list;
    uint64_t _frames = 0;
    struct Capture {
        std::string path;
        Completion<bool> done;
    };
    std::vector<Capture> _captures;
};

}  // namespace vt
