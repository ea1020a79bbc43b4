/*
 * Tests convexity by the direction of each corner's turn, and triangulates by clipping ears, that
 * is, corners whose triangle holds no other remaining vertex. Triangles are written as indices
 * into the caller's points. Turns within 1e-12 of zero count as straight.
 */
#include "engine/render/polygon.h"

#include <cmath>

namespace vt {

// Shoelace formula; the sign gives the winding. The square (0,0), (1,0), (1,1), (0,1) yields +1,
// and the reverse order -1.
static double signed_area(std::span<const Vec2> p) {
    double a = 0.0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += p[i].cross(p[(i + 1) % n]);
    return a * 0.5;
}

bool is_convex_polygon(std::span<const Vec2> p) {
    size_t n = p.size();
    if (n < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        double cr = (b - a).cross(c - b);
        if (std::fabs(cr) < 1e-12) continue;
        int s = cr > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    // Still zero when every corner was straight, so points on one line are not convex.
    return sign != 0;
}

static bool inside_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    double d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    // Only mixed signs put a point outside, so one lying on an edge counts as inside and blocks
    // the ear.
    return !(neg && pos);
}

bool triangulate_polygon(std::span<const Vec2> p, std::vector<int>& out) {
    size_t n = p.size();
    if (n < 3) return false;
    // Work counter-clockwise in maths terms (positive area); flip the order otherwise.
    thread_local std::vector<int> idx;
    // The buffer is kept per thread to reuse its memory, so the last call's indices must be
    // cleared.
    idx.clear();
    bool ccw = signed_area(p) > 0;
    for (size_t i = 0; i < n; ++i) idx.push_back(static_cast<int>(ccw ? i : n - 1 - i));
    size_t before = out.size();
    size_t guard = 0;
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool cut = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            // Adding the size before subtracting 1 keeps the unsigned index from wrapping below
            // zero at i = 0.
            int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vec2 a = p[ia], b = p[ib], c = p[ic];
            double cr = (b - a).cross(c - b);
            if (cr <= 1e-12) {
                if (std::fabs(cr) <= 1e-12) {  // collinear: drop the middle point
                    idx.erase(idx.begin() + static_cast<long>(i));
                    cut = true;
                    break;
                }
                continue;  // reflex corner
            }
            bool ear = true;
            // Only vertices not yet clipped can block an ear.
            for (int j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                if (inside_triangle(p[j], a, b, c)) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            out.push_back(ia);
            out.push_back(ib);
            out.push_back(ic);
            idx.erase(idx.begin() + static_cast<long>(i));
            cut = true;
            // The erase shifted the indices, so the scan starts again from the front.
            break;
        }
        if (!cut) break;  // not a simple polygon: keep what was found
    }
    if (idx.size() == 3) {
        Vec2 a = p[idx[0]], b = p[idx[1]], c = p[idx[2]];
        if (std::fabs((b - a).cross(c - b)) > 1e-12) {
            out.push_back(idx[0]);
            out.push_back(idx[1]);
            out.push_back(idx[2]);
        }
    }
    // Compared with the starting size because `out` may already hold other triangles. A polygon
    // abandoned part way still returns true if it gave at least one.
    return out.size() > before;
}

}  // namespace vt
