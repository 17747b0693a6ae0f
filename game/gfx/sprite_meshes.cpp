// Sprite meshes: the vertex generator interpolating between keys, and the
// CI8 and I8 drawing routines that load every band of the image as its own
// texture block and draw its triangles in batches of 30 vertices.
#include "game/function.h"
#include "gfx/sprite_meshes.h"
#include "game/sections.h"
#include "objects/object_utils.h"

using namespace game::sprite_mesh;

namespace {

struct Format {
    uint32_t settimg, load_settile, render_settile;
};
constexpr Format kCI = {0xFD500000, 0xF5500000, 0xF5480000};
constexpr Format kI = {0xFD900000, 0xF5900000, 0xF5880000};

// Render state of the tinted I8 mesh.
constexpr uint32_t kTintState[][2] = {
    {0xE7000000, 0x00000000},  // pipe sync
    {0xBA000018, 0x00082C80},  // other mode high: one cycle, bilinear, dither
    {0xB9000003, 0x00504340},  // other mode low: no alpha compare
    {0xB900031D, 0x00504340},  // render mode: forced blend by input alpha
};
constexpr uint32_t kG_SETPRIMCOLOR = 0xFA000000, kG_SETENVCOLOR = 0xFB000000;
constexpr uint32_t kTintCombine[2] = {0xFC30FE61, 0x55FEF379};
constexpr uint32_t kTexture[2] = {0xBB000001, 0x80008000};

class List {
public:
    List(uint8_t* rdram, uint32_t ptr_addr) : rdram_(rdram), ptr_addr_(ptr_addr), p_(rd<uint32_t>(rdram, ptr_addr)) {}
    void put(uint32_t w0, uint32_t w1) {
        wr<uint32_t>(rdram_, p_, w0);
        wr<uint32_t>(rdram_, p_ + 4, w1);
        p_ += 8;
    }
    void store() { wr<uint32_t>(rdram_, ptr_addr_, p_); }

private:
    uint8_t* rdram_;
    uint32_t ptr_addr_, p_;
};

uint32_t vtx_word(int32_t count) {
    return kG_VTX | ((static_cast<uint32_t>(count << 10) | static_cast<uint32_t>(16 * count - 1)) & 0xFFFF);
}

// Loads of 30 vertices, then the rest; the triangle cursor wraps with each
// full batch.
class Batcher {
public:
    Batcher(List& list, uint32_t vertices, int32_t n) : list_(list), vertices_(vertices) {
        full_ = n / 10;
        rest_ = (3 * n) % kBatchVertices;
        list_.put(full_ == 0 ? vtx_word(rest_) : kG_VTX30, vertices_);
    }
    void triangle() {
        uint32_t a2 = static_cast<uint32_t>(2 * a_);
        list_.put(kG_TRI1, (a2 << 16) | ((a2 + 2) << 8) | (a2 + 4));
        a_ += 3;
        if (a_ != kBatchVertices) return;
        a_ = 0;
        uint32_t at = vertices_ + static_cast<uint32_t>(kBatchVertices) * kVertexSize * static_cast<uint32_t>(m_);
        if (m_ < full_) {
            list_.put(kG_VTX30, at);
        } else if (rest_ >= 1) {
            list_.put(vtx_word(rest_), at);
        }
        m_++;
    }

private:
    List& list_;
    uint32_t vertices_;
    int32_t full_, rest_, a_ = 0, m_ = 1;
};

void draw_bands(uint8_t* rdram, List& list, uint32_t image, uint32_t mesh, const Format& fmt) {
    // No triangles: a vertex load of zero vertices would carry a count field
    // of 0xFFFF, so nothing is drawn.
    if (rd<int32_t>(rdram, mesh + kTriangles) <= 0) return;
    uint32_t key = rd<uint32_t>(rdram, mesh + kKey);
    int32_t w = rd<int32_t>(rdram, mesh + kBandW), h = rd<int32_t>(rdram, mesh + kBandH);
    uint32_t offsets = rd<uint32_t>(rdram, mesh + kBandOffsets);
    int32_t words = w / 8;
    int32_t last_texel = ((w * h + 1) >> 1) - 1;  // in 16-bit load units
    uint32_t l = static_cast<uint32_t>(last_texel > 0x7FF ? 0x7FF : last_texel);
    uint32_t d = words >= 1 ? static_cast<uint32_t>((0x7FF + words) / words) : 0x800;
    uint32_t line = (static_cast<uint32_t>((w + 7) >> 3) & 0x1FF) << 9;
    uint32_t size = ((((static_cast<uint32_t>(w - 1)) << 2) & 0xFFC) << 12) | ((static_cast<uint32_t>(h - 1) << 2) & 0xFFF);
    Batcher batch(list, rd<uint32_t>(rdram, mesh + kVertices), rd<int32_t>(rdram, mesh + kTriangles));
    uint32_t band = rd<uint32_t>(rdram, key + kKeyBands);
    int16_t bands = rd<int16_t>(rdram, key + kKeyBandCount);
    for (int32_t b = 0; b < bands; b++, band += kBandSize) {
        int16_t index = rd<int16_t>(rdram, band);
        uint32_t texture = image + rd<uint16_t>(rdram, offsets + 2 * static_cast<uint32_t>(static_cast<int32_t>(index)));
        list.put(fmt.settimg, texture);
        list.put(fmt.load_settile, kLoadTile);
        list.put(kG_RDPLOADSYNC, 0);
        list.put(kG_LOADBLOCK, kLoadTile | ((l & 0xFFF) << 12) | (d & 0xFFF));
        list.put(kG_RDPPIPESYNC, 0);
        list.put(fmt.render_settile | line, 0);
        list.put(kG_SETTILESIZE, size);
        for (int16_t t = 0, n = rd<int16_t>(rdram, band + 2); t < n; t++) batch.triangle();
    }
}

// Vertex i from the position (x, y) and the current key's s and t.
void fill_vertices(uint8_t* rdram, uint32_t mesh, bool from_work) {
    uint32_t src = rd<uint32_t>(rdram, rd<uint32_t>(rdram, mesh + kKey) + kKeySource);
    uint32_t out = rd<uint32_t>(rdram, mesh + kVertices), work = rd<uint32_t>(rdram, mesh + kWork);
    uint32_t v = 3 * rd<uint32_t>(rdram, mesh + kTriangles);
    for (uint32_t i = 0; i < v; i++) {
        uint32_t e = src + kSourceSize * i, o = out + kVertexSize * i;
        uint32_t pos = from_work ? work + 4 * i : e;
        wr<int16_t>(rdram, o + 0, rd<int16_t>(rdram, pos));
        wr<int16_t>(rdram, o + 2, rd<int16_t>(rdram, pos + 2));
        wr<int16_t>(rdram, o + 4, 0);
        wr<uint16_t>(rdram, o + 6, 0);
        wr<int16_t>(rdram, o + 8, rd<int16_t>(rdram, e + 4));
        wr<int16_t>(rdram, o + 10, rd<int16_t>(rdram, e + 6));
        wr<uint32_t>(rdram, o + 12, 0xFFFFFFFF);
    }
}

void draw_ci(uint8_t* rdram, zadove_context* ctx, bool interpolate) {
    uint32_t ptr = U32(ctx->r4), image = U32(ctx->r5), palette = U32(ctx->r6), mesh = U32(ctx->r7);
    game::call<func_80077338>(rdram, ctx, ptr, 0x8000, 0);
    game::call<func_8007711C>(rdram, ctx, ptr, 2, 1, palette);
    if (interpolate) {
        game::call<func_80063414>(rdram, ctx, mesh);
    } else {
        fill_vertices(rdram, mesh, false);
    }
    List list(rdram, ptr);  // after the neighbours advanced it
    draw_bands(rdram, list, image, mesh, kCI);
    list.store();
}

}  // namespace

// func_80063414(mesh): positions of the current segment into the work
// buffer, then the vertices.
GAME_FUNC(0x80063414, 0xAF4) {
    Frame f(rdram, ctx);
    uint32_t mesh = f.arg_u32(0);
    float t = rd<float>(rdram, mesh + kFactorB) * rd<float>(rdram, mesh + kFactorA);
    uint32_t key = rd<uint32_t>(rdram, mesh + kKey);
    uint32_t work = rd<uint32_t>(rdram, mesh + kWork);
    uint32_t v = 3 * rd<uint32_t>(rdram, mesh + kTriangles);
    int32_t segments = rd<int32_t>(rdram, mesh + kSegments), k = rd<int32_t>(rdram, mesh + kSegment);
    auto source = [&](int32_t rel) { return rd<uint32_t>(rdram, key + static_cast<uint32_t>(rel * (int32_t)kKeySize)); };
    uint32_t a = source(0);
    if (segments <= 1) {
        uint32_t b = source(1);
        for (uint32_t i = 0; i < v; i++)
            for (uint32_t c = 0; c < 4; c += 2) {
                int32_t av = rd<int16_t>(rdram, a + kSourceSize * i + c), bv = rd<int16_t>(rdram, b + kSourceSize * i + c);
                int32_t d = static_cast<int32_t>(static_cast<float>(bv - av) * t);
                wr<int16_t>(rdram, work + 4 * i + c, static_cast<int16_t>(av + d));
            }
    } else {
        // weights, four control points and the result on the console stack
        ZadoveStackFrame frame(ctx, 16 + 4 * 8 + 8);
        uint32_t weights = frame.addr(0), points = frame.addr(16), result = frame.addr(48);
        f.call<func_800667D4>(t, weights);
        bool first = k == 0, last = k + 1 == segments;
        uint32_t kp = first ? 0 : source(-1), k0 = a, k1 = source(1), k2 = last ? 0 : source(2);
        for (uint32_t i = 0; i < v; i++) {
            for (uint32_t c = 0; c < 2; c++) {
                auto at = [&](uint32_t arr) {
                    return static_cast<float>(rd<int16_t>(rdram, arr + kSourceSize * i + 2 * c));
                };
                float q1 = at(k0), q2 = at(k1);
                float q0 = first ? 2.0f * q1 - q2 : at(kp);
                float q3 = last ? 2.0f * q2 - q1 : at(k2);
                const float q[4] = {q0, q1, q2, q3};
                for (uint32_t j = 0; j < 4; j++) wr<float>(rdram, points + 8 * j + 4 * c, q[j]);
            }
            f.call<func_800669C0>(weights, points, points + 8, points + 16, points + 24, result);
            wr<int16_t>(rdram, work + 4 * i, static_cast<int16_t>(static_cast<int32_t>(rd<float>(rdram, result))));
            wr<int16_t>(rdram, work + 4 * i + 2, static_cast<int16_t>(static_cast<int32_t>(rd<float>(rdram, result + 4))));
        }
    }
    fill_vertices(rdram, mesh, true);
}

// func_80062E30(list pointer address, CI8 image, palette, mesh): the key's
// own positions.
GAME_FUNC(0x80062E30, 0x5E4) { draw_ci(rdram, ctx, false); }

// func_80063F08: the same with interpolated positions.
GAME_FUNC(0x80063F08, 0x44C) { draw_ci(rdram, ctx, true); }

// func_80064354(list pointer address, I8 image, colours, mesh): tinted
// between the primitive and environment colours.
GAME_FUNC(0x80064354, 0x4DC) {
    Frame f(rdram, ctx);
    uint32_t ptr = f.arg_u32(0), image = f.arg_u32(1), colours = f.arg_u32(2), mesh = f.arg_u32(3);
    List list(rdram, ptr);
    for (const auto& c : kTintState) list.put(c[0], c[1]);
    auto colour = [&](uint32_t at) {
        return (static_cast<uint32_t>(rd<uint8_t>(rdram, at)) << 24) | (static_cast<uint32_t>(rd<uint8_t>(rdram, at + 1)) << 16) |
               (static_cast<uint32_t>(rd<uint8_t>(rdram, at + 2)) << 8) | rd<uint8_t>(rdram, at + 3);
    };
    list.put(kG_SETPRIMCOLOR, colour(colours));
    list.put(kG_SETENVCOLOR, colour(colours + 4));
    list.put(kTintCombine[0], kTintCombine[1]);
    list.put(kTexture[0], kTexture[1]);
    f.call<func_80063414>(mesh);
    draw_bands(rdram, list, image, mesh, kI);
    list.store();
}

