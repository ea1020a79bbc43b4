// Texture: pixels changed after the first draw reach the drawn copy, whole or by rectangles.
#include "engine/render/texture.h"

#include "render_fixture.h"

namespace vt::test {
namespace {

const Color RED(1, 0, 0), GREEN(0, 1, 0), BLUE(0, 0, 1);

class TextureTest : public RenderTest {
protected:
    // A 40 x 30 red texture drawn 1:1 at (10, 20).
    void SetUp() override {
        RenderTest::SetUp();
        texture = Texture::from_image(Image(40, 30, RED));
        drawer([this](Canvas& c) { c.draw_texture(TextureRegion(texture), Vec2(10, 20)); });
        ASSERT_TRUE(near_color(frame().get_pixel(10 + 39, 20 + 29), RED));
    }
    // Paints a box of the texture's own pixels; marks only that box changed.
    void paint(int x, int y, int w, int h, Color c) {
        Image& img = texture->edit_image(x, y, w, h);
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) img.set_pixel(i, j, c);
    }
    Color shown(int x, int y) { return frame().get_pixel(10 + x, 20 + y); }

    std::shared_ptr<Texture> texture;
};

TEST_F(TextureTest, BoxesChangedBetweenTwoDrawsAllReachTheDrawnCopy) {
    paint(3, 2, 5, 4, GREEN);    // near the top left corner
    paint(30, 25, 10, 5, BLUE);  // down to the bottom right corner
    Image f = frame();
    EXPECT_TRUE(near_color(f.get_pixel(10 + 3, 20 + 2), GREEN));
    EXPECT_TRUE(near_color(f.get_pixel(10 + 7, 20 + 5), GREEN));
    EXPECT_TRUE(near_color(f.get_pixel(10 + 8, 20 + 5), RED)) << "just right of the green box";
    EXPECT_TRUE(near_color(f.get_pixel(10 + 30, 20 + 25), BLUE));
    EXPECT_TRUE(near_color(f.get_pixel(10 + 39, 20 + 29), BLUE));
    EXPECT_TRUE(near_color(f.get_pixel(10 + 29, 20 + 25), RED)) << "just left of the blue box";
}

TEST_F(TextureTest, AWholeEditAndABoxOutsideTheImageAreBothSafe) {
    Image& img = texture->edit_image();
    img.set_pixel(0, 0, BLUE);
    img.set_pixel(39, 29, GREEN);
    texture->edit_image(35, 25, 20, 20);  // reaches past the edges: clipped, not read past the end
    texture->edit_image(-5, -5, 3, 3);    // wholly outside: nothing to send
    EXPECT_TRUE(near_color(shown(0, 0), BLUE));
    EXPECT_TRUE(near_color(shown(39, 29), GREEN));
}

TEST_F(TextureTest, ANewRendererGetsEveryPixelNotJustTheLastBox) {
    paint(0, 0, 40, 15, GREEN);
    ASSERT_TRUE(near_color(shown(0, 0), GREEN));
    window.close();
    WindowConfig cfg;
    cfg.headless = true;
    ASSERT_TRUE(window.open(cfg));
    window.set_clear_color(Color(0, 0, 0, 1));
    paint(0, 20, 5, 5, BLUE);
    EXPECT_TRUE(near_color(shown(0, 0), GREEN));
    EXPECT_TRUE(near_color(shown(0, 22), BLUE));
    EXPECT_TRUE(near_color(shown(20, 25), RED));
}

}  // namespace
}  // namespace vt::test
