// Backdrop: the animated night sky behind every screen (a violet gradient in bands, 60 twinkling
// stars, two rolling hill silhouettes anchored to the display's bottom). Screen adds one as its
// first child over the whole display; it ignores pointer input. The stars come from a generator
// seeded with 7, so every screen shows the same sky.
#pragma once

#include <vector>

#include "engine/ui/control.h"

namespace vt {

class Backdrop : public Control {
public:
    static constexpr int STARS = 60;
    static constexpr int BANDS = 16;
    static constexpr uint64_t SEED = 7;

    struct Star {
        double x, y, phase;
    };

    Backdrop();
    const std::vector<Star>& stars() const { return _stars; }
    // 0.4 + 0.6 |sin(1.5 t + phase)|
    static double star_alpha(double time, double phase);
    double time() const { return _time; }

    void _process(double delta) override;
    void _draw(Canvas& canvas) override;

private:
    std::vector<Star> _stars;
    double _time = 0.0;
    std::vector<Vec2> _points;  // reused for the hills
};

}  // namespace vt
