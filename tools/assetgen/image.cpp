/*
 * Turns colours and pixels into finished PNG files. Generators mix straight-alpha colours here,
 * then lay them down through blend, which both blit routines call pixel by pixel, so clipping and
 * transparency follow one rule. write_png then makes the parent folders, packs the rows, deflates
 * them and wraps the result in PNG chunks; failures come back as false.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <zlib.h>

namespace assetgen {

namespace {
// Gives -1 for a non-hex character, the terminating zero included, which is what stops hex() at
// the end of a short string.
int hexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
uint8_t clamp8(double v) { return uint8_t(std::clamp(int(std::lround(v)), 0, 255)); }

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}
// The length field counts the data alone, while the checksum covers the four type letters and the
// data; start marks where that covered span begins, after the length.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    put32(out, uint32_t(crc));
}
}  // namespace

Rgba hex(const char* text) {
    // Text with fewer than six digits ends in magenta, not an overread; characters after the sixth
    // digit are ignored. "#2a2030" gives 42, 32, 48.
    if (!text || text[0] != '#') return {255, 0, 255, 255};
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = hexval(text[i + 1]);
        if (v[i] < 0) return {255, 0, 255, 255};
    }
    return {uint8_t(v[0] * 16 + v[1]), uint8_t(v[2] * 16 + v[3]), uint8_t(v[4] * 16 + v[5]), 255};
}

Rgba lighten(Rgba c, double a) {
    return {clamp8(c.r + (255 - c.r) * a), clamp8(c.g + (255 - c.g) * a), clamp8(c.b + (255 - c.b) * a), c.a};
}
Rgba darken(Rgba c, double a) { return {clamp8(c.r * (1 - a)), clamp8(c.g * (1 - a)), clamp8(c.b * (1 - a)), c.a}; }
Rgba mix(Rgba a, Rgba b, double t) {
    return {clamp8(a.r + (b.r - a.r) * t), clamp8(a.g + (b.g - a.g) * t), clamp8(a.b + (b.b - a.b) * t),
            clamp8(a.a + (b.a - a.a) * t)};
}
Rgba with_alpha(Rgba c, uint8_t a) { return {c.r, c.g, c.b, a}; }

Image::Image(int w, int h, Rgba fill) : _w(w), _h(h), _px(size_t(w) * h, fill) {}

void Image::blend(int x, int y, Rgba c) {
    if (!inside(x, y) || c.a == 0) return;
    Rgba& d = _px[size_t(y) * _w + x];
    // An opaque source, or an empty pixel below, takes the colour exactly, with no rounding.
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    double sa = c.a / 255.0, da = d.a / 255.0;
    double oa = sa + da * (1 - sa);
    // Colours are weighted by their alpha and divided by the combined alpha, which keeps them
    // straight. Alpha 128 with value 200 over an opaque 100 gives about 150.
    auto ch = [&](uint8_t s, uint8_t dd) { return clamp8((s * sa + dd * da * (1 - sa)) / oa); };
    d = {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), clamp8(oa * 255)};
}

void Image::fill_rect(int x, int y, int w, int h, Rgba c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) set(xx, yy, c);
}

void Image::blit(const Image& src, int x, int y) {
    for (int yy = 0; yy < src.height(); ++yy)
        for (int xx = 0; xx < src.width(); ++xx) blend(x + xx, y + yy, src.at(xx, yy));
}

void Image::blit_scaled(const Image& src, int x, int y, int f) {
    // Dividing by f repeats a source pixel over an f by f block; a factor of zero draws nothing.
    for (int yy = 0; yy < src.height() * f; ++yy)
        for (int xx = 0; xx < src.width() * f; ++xx) blend(x + xx, y + yy, src.at(xx / f, yy / f));
}

Image Image::flipped_x() const {
    Image out(_w, _h);
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) out.set(_w - 1 - x, y, at(x, y));
    return out;
}

bool Image::write_png(const std::string& path) const {
    if (!make_parent_dirs(path)) return false;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(_h) * (size_t(_w) * 4 + 1));
    for (int y = 0; y < _h; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < _w; ++x) {
            Rgba c = at(x, y);
            raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
        }
    }
    uLongf zlen = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(zlen);
    // zlen goes in as the buffer's capacity and comes back as the real compressed size, hence the
    // resize after it.
    if (compress2(z.data(), &zlen, raw.data(), uLong(raw.size()), 9) != Z_OK) return false;
    z.resize(zlen);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, uint32_t(_w));
    put32(ihdr, uint32_t(_h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no interlace
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The file is closed even after a short write, and an error on closing counts as a failure
    // because buffered bytes may be flushed there.
    return std::fclose(f) == 0 && ok;
}

bool make_parent_dirs(const std::string& path) {
    // Starting at 1 skips a leading slash. For "a/b/c.png" it checks "a", then "a/b"; the last
    // part is left alone as the file name.
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        std::string dir = path.substr(0, i);
        struct stat st;
        if (stat(dir.c_str(), &st) == 0) continue;
        if (mkdir(dir.c_str(), 0755) != 0) return false;
    }
    return true;
}

}  // namespace assetgen
