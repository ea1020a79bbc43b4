/*
 * Splits a font's bytes into tables, swaps one glyph's outline, and puts the file together again
 * with new offsets and checksums. The swap is run once per digit, and the result of one run is the
 * input of the next, so a failure on one digit drops the whole mend. The big-endian readers and
 * writers at the top do no bounds checks, so code that calls them has to compare sizes first.
 * Failures travel up as an empty optional with the reason in why, and are printed where the files
 * are read and written.
 */
#include "font_mend.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace assetgen {

namespace {

// The casts through uint8_t stop bytes of 0x80 and above from being sign-extended where char is
// signed.
uint16_t u16(const std::string& d, size_t at) {
    return static_cast<uint16_t>((static_cast<uint8_t>(d[at]) << 8) | static_cast<uint8_t>(d[at + 1]));
}
uint32_t u32(const std::string& d, size_t at) { return (static_cast<uint32_t>(u16(d, at)) << 16) | u16(d, at + 2); }
void put16(std::string& d, size_t at, uint32_t v) {
    d[at] = static_cast<char>((v >> 8) & 0xff);
    d[at + 1] = static_cast<char>(v & 0xff);
}
void put32(std::string& d, size_t at, uint32_t v) {
    put16(d, at, v >> 16);
    put16(d, at + 2, v & 0xffff);
}
void add16(std::string& d, uint32_t v) {
    d.append(2, '\0');
    put16(d, d.size() - 2, v);
}
void add32(std::string& d, uint32_t v) {
    d.append(4, '\0');
    put32(d, d.size() - 4, v);
}
// Adds big-endian 32-bit words modulo 2^32, with zeros filling the last word. The outer % 4 makes
// the padding 0, not 4, when the length is already a multiple of four.
uint32_t checksum(const std::string& d) {
    std::string padded = d;
    padded.append((4 - padded.size() % 4) % 4, '\0');
    uint32_t sum = 0;
    for (size_t i = 0; i < padded.size(); i += 4) sum += u32(padded, i);
    return sum;
}

struct Table {
    std::string tag, bytes;
};

// The tables in file order; empty when the directory runs past the data.
std::vector<Table> read_tables(const std::string& d) {
    std::vector<Table> out;
    if (d.size() < 12) return out;
    uint16_t n = u16(d, 4);
    // A 12-byte header is followed by 16-byte records: tag at 0, checksum at 4, offset at 8,
    // length at 12.
    if (d.size() < 12 + 16u * n) return out;
    for (uint16_t i = 0; i < n; ++i) {
        size_t rec = 12 + 16u * i;
        uint32_t off = u32(d, rec + 8), len = u32(d, rec + 12);
        // The length is compared with what is left after off, because off + len could wrap in 32
        // bits.
        if (off > d.size() || len > d.size() - off) return {};
        out.push_back({d.substr(rec, 4), d.substr(off, len)});
    }
    return out;
}

// The pointer leads into the vector, so edits through it reach the tables that are written out
// later; it dies if the vector grows.
Table* find(std::vector<Table>& tables, const char* tag) {
    for (auto& t : tables)
        if (t.tag == tag) return &t;
    return nullptr;
}

// The glyph of cp through a format 4 subtable of a Unicode character map; 0 when none.
uint16_t glyph_of(const std::string& cmap, unsigned cp) {
    if (cmap.size() < 4 || cp > 0xffff) return 0;
    uint16_t n = u16(cmap, 2);
    for (uint16_t i = 0; i < n && 4 + 8u * (i + 1) <= cmap.size(); ++i) {
        uint16_t platform = u16(cmap, 4 + 8 * i), encoding = u16(cmap, 6 + 8 * i);
        uint32_t at = u32(cmap, 8 + 8 * i);
        bool unicode = platform == 0 || (platform == 3 && encoding == 1);
        if (!unicode || at + 14 > cmap.size() || u16(cmap, at) != 4) continue;
        // The subtable stores twice the segment count.
        uint16_t segs = u16(cmap, at + 6) / 2;
        // Four parallel arrays of 16-bit values, with one padding word after the end codes. With
        // at = 12 and 3 segments they start at 26, 34, 40 and 46.
        size_t ends = at + 14, starts = ends + 2u * segs + 2, deltas = starts + 2u * segs, ranges = deltas + 2u * segs;
        if (ranges + 2u * segs > cmap.size()) continue;
        for (uint16_t s = 0; s < segs; ++s) {
            uint16_t end = u16(cmap, ends + 2 * s), start = u16(cmap, starts + 2 * s);
            if (cp < start || cp > end) continue;
            uint16_t delta = u16(cmap, deltas + 2 * s), range = u16(cmap, ranges + 2 * s);
            // The sum is meant to wrap at 65536: code point 50 with delta 65500 gives glyph 14.
            if (range == 0) return static_cast<uint16_t>(cp + delta);
            // A nonzero range is a byte distance counted from its own slot in the ranges array,
            // which is why the slot's position is part of the sum.
            size_t g = ranges + 2u * s + range + 2u * (cp - start);
            if (g + 2 > cmap.size()) return 0;
            uint16_t id = u16(cmap, g);
            // A stored 0 means no glyph, so the delta must not be added to it.
            return id ? static_cast<uint16_t>(id + delta) : 0;
        }
    }
    return 0;
}

// A simple glyph of straight edges: every point on the curve, coordinates as 16-bit deltas.
std::string glyph_bytes(const FontMend::Outline& outline) {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    size_t points = 0;
    for (const auto& c : outline)
        for (const auto& p : c) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            ++points;
        }
    std::string g;
    add16(g, static_cast<uint16_t>(outline.size()));
    for (int v : {x0, y0, x1, y1}) add16(g, static_cast<uint16_t>(static_cast<int16_t>(v)));
    size_t end = 0;
    for (const auto& c : outline) {
        // Contours are stored as the index of their last point, counted over the whole glyph: two
        // contours of four points give 3 and 7.
        end += c.size();
        add16(g, static_cast<uint16_t>(end - 1));
    }
    add16(g, 0);  // no instructions
    // Flag 1 marks a point on the curve. The short and repeat bits stay clear, which is what makes
    // the two-byte deltas below the right size.
    g.append(points, '\x01');
    for (int axis = 0; axis < 2; ++axis) {
        // All x deltas come first, then all y deltas. The running value restarts per axis but
        // carries over from one contour to the next. The first block of '2' has x 161, 423, 423,
        // 161, stored as 161, 262, 0, -262.
        int last = 0;
        for (const auto& c : outline)
            for (const auto& p : c) {
                int v = axis == 0 ? p.x : p.y;
                add16(g, static_cast<uint16_t>(static_cast<int16_t>(v - last)));
                last = v;
            }
    }
    return g;
}

}  // namespace

FontMend::Outline FontMend::digit(char c) {
    // Columns and rows of the grid the font draws its digits on (its "S" and "0" use it).
    const int X[] = {60, 161, 246, 339, 423, 525};
    const int Y[] = {-12, 78, 169, 260, 350, 440, 540, 631};
    // A cell block from column c0 to c1 and row r0 to r1 (edges, row 0 at the bottom), clockwise.
    auto block = [&](int c0, int r0, int c1, int r1) {
        // Top left, top right, bottom right, bottom left is clockwise with y up. The parts of a
        // digit must all wind the same way, so that where they meet they add up instead of cutting
        // holes.
        return std::vector<Point>{{X[c0], Y[r1]}, {X[c1], Y[r1]}, {X[c1], Y[r0]}, {X[c0], Y[r0]}};
    };
    switch (c) {
        case '2':  // rounded top, then a staircase down to the left and a flat foot
            return {block(1, 6, 4, 7), block(0, 5, 1, 6), block(4, 4, 5, 6), block(3, 3, 4, 4),
                    block(2, 2, 3, 3),  block(1, 1, 2, 2), block(0, 0, 5, 1)};
        case '3':  // flat top, right side, a middle bar that leaves the left open, a hook at the foot
            return {{{X[0], Y[7]}, {X[5], Y[7]}, {X[5], Y[1]}, {X[4], Y[1]}, {X[4], Y[4]}, {X[1], Y[4]},
                     {X[1], Y[5]}, {X[4], Y[5]}, {X[4], Y[6]}, {X[0], Y[6]}},
                    block(0, 1, 1, 2), block(1, 0, 4, 1)};
        case '5':  // flat top over the left stem, the middle bar, the bowl
            return {{{X[0], Y[7]}, {X[5], Y[7]}, {X[5], Y[6]}, {X[1], Y[6]}, {X[1], Y[5]}, {X[4], Y[5]},
                     {X[4], Y[4]}, {X[0], Y[4]}},
                    block(4, 1, 5, 4), block(0, 1, 1, 2), block(1, 0, 4, 1)};
        case '9':  // round head, the right side down, a flat foot and nothing on the lower left
            return {block(1, 6, 4, 7), block(0, 4, 1, 6),
                    {{X[4], Y[6]}, {X[5], Y[6]}, {X[5], Y[1]}, {X[4], Y[1]}, {X[4], Y[3]}, {X[1], Y[3]},
                     {X[1], Y[4]}, {X[4], Y[4]}},
                    block(0, 0, 4, 1)};
        default:
            return {};
    }
}

// Copies the glyphs in index order and puts the new outline in the target's place, which moves the
// later ones, so the offset table is rebuilt too. Other code points mapped to the same glyph
// change with it.
std::optional<std::string> FontMend::replace_glyph(const std::string& ttf, unsigned cp, const Outline& outline,
                                                   std::string& why) {
    std::vector<Table> tables = read_tables(ttf);
    Table *head = find(tables, "head"), *loca = find(tables, "loca"), *glyf = find(tables, "glyf"),
          *cmap = find(tables, "cmap"), *maxp = find(tables, "maxp");
    // The sizes cover the fixed positions used below: up to byte 51 in head and byte 9 in maxp.
    if (!head || !loca || !glyf || !cmap || !maxp || head->bytes.size() < 54 || maxp->bytes.size() < 10) {
        why = "not a TrueType font with outlines";
        return std::nullopt;
    }
    const bool long_loca = u16(head->bytes, 50) != 0;
    const size_t glyphs = u16(maxp->bytes, 4);
    // There is one more offset than glyphs, since a glyph ends where the next begins.
    if (loca->bytes.size() < (glyphs + 1) * (long_loca ? 4 : 2)) {
        why = "glyph offsets cut short";
        return std::nullopt;
    }
    uint16_t target = glyph_of(cmap->bytes, cp);
    // Glyph 0 is the font's missing-character picture, so it counts as not found.
    if (target == 0 || target >= glyphs) {
        why = "no glyph for the code point";
        return std::nullopt;
    }
    auto offset = [&](size_t i) -> size_t { return long_loca ? u32(loca->bytes, 4 * i) : 2u * u16(loca->bytes, 2 * i); };
    std::string new_glyf, new_loca;
    std::vector<size_t> starts;
    for (size_t i = 0; i < glyphs; ++i) {
        size_t a = offset(i), b = offset(i + 1);
        // Equal offsets are allowed: they mark a glyph without an outline, such as a space.
        if (b < a || b > glyf->bytes.size()) {
            why = "glyph offsets out of order";
            return std::nullopt;
        }
        starts.push_back(new_glyf.size());
        new_glyf += i == target ? glyph_bytes(outline) : glyf->bytes.substr(a, b - a);
        // Short offsets are stored halved, so glyph starts must be even; padding to four ensures
        // that.
        new_glyf.append((4 - new_glyf.size() % 4) % 4, '\0');
    }
    starts.push_back(new_glyf.size());
    // 131068 bytes still fit the short form; 131072 halve to 65536 and do not.
    const bool fits_short = new_glyf.size() / 2 <= 0xffff;
    for (size_t s : starts) {
        if (long_loca || !fits_short) add32(new_loca, static_cast<uint32_t>(s));
        else add16(new_loca, static_cast<uint32_t>(s / 2));
    }
    // The format field in head has to change together with the entry width, or readers would
    // misread the offsets.
    if (!long_loca && !fits_short) put16(head->bytes, 50, 1);
    glyf->bytes = new_glyf;
    loca->bytes = new_loca;
    // The largest glyph counts (maxp 1.0 holds them) cover the new outline.
    if (u32(maxp->bytes, 0) == 0x00010000 && maxp->bytes.size() >= 10) {
        size_t points = 0;
        for (const auto& c : outline) points += c.size();
        put16(maxp->bytes, 6, std::max<uint32_t>(u16(maxp->bytes, 6), static_cast<uint32_t>(points)));
        put16(maxp->bytes, 8, std::max<uint32_t>(u16(maxp->bytes, 8), static_cast<uint32_t>(outline.size())));
    }

    // This must come before the checksums below, as both head's own sum and the whole-file sum are
    // taken with the field at zero.
    put32(head->bytes, 8, 0);  // checkSumAdjustment, set once the file is whole
    // The header depends only on the number of tables, which has not changed, so it is copied as
    // it is.
    std::string out = ttf.substr(0, 12);
    size_t at = 12 + 16 * tables.size();
    std::string body;
    std::string dir;
    size_t head_at = 0;
    for (const auto& t : tables) {
        if (t.tag == "head") head_at = at + body.size();
        dir += t.tag;
        add32(dir, checksum(t.bytes));
        add32(dir, static_cast<uint32_t>(at + body.size()));
        // The directory holds the unpadded length, while the data that follows is padded to four
        // bytes.
        add32(dir, static_cast<uint32_t>(t.bytes.size()));
        body += t.bytes;
        body.append((4 - body.size() % 4) % 4, '\0');
    }
    out += dir + body;
    // Makes the 32-bit words of the finished file add up to the constant. Only out receives the
    // value, so head's directory checksum stays the one computed with zero.
    put32(out, head_at + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}

std::optional<std::string> FontMend::mend(const std::string& ttf, std::string& why) {
    std::optional<std::string> out = ttf;
    for (char c : {'2', '3', '5', '9'})
        if (!(out = replace_glyph(*out, static_cast<unsigned char>(c), digit(c), why))) return std::nullopt;
    return out;
}

int FontMend::generate(const std::string& in, const std::string& out) {
    std::ifstream src(in, std::ios::binary);
    if (!src) {
        std::fprintf(stderr, "assetgen: font source missing (run tools/setup): %s\n", in.c_str());
        return 0;
    }
    std::stringstream ss;
    ss << src.rdbuf();
    std::string why;
    auto mended = mend(ss.str(), why);
    if (!mended) {
        std::fprintf(stderr, "assetgen: cannot mend %s: %s\n", in.c_str(), why.c_str());
        return 1;
    }
    // Written only when it changes, so a build that mends nothing new leaves the file alone.
    std::ifstream old(out, std::ios::binary);
    std::stringstream was;
    if (old) was << old.rdbuf();
    // Needs the old file read in full, and must come before the stream below is opened, because
    // opening it truncates the file.
    if (old && was.str() == *mended) return 0;
    std::ofstream dst(out, std::ios::binary | std::ios::trunc);
    dst << *mended;
    if (!dst) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

}  // namespace assetgen
