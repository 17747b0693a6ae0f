// The ribbon-bodied creature: an enemy of three hit points whose body is a
// textured mesh of vertical strips. Each frame the routines write the buffer
// pair that is not being drawn: a wave along the upper strips, a bend of the
// lowest one, a lean with the speed and colours that flash on hits.
#define GAME_SECTION_ROM 0xB8AB10u
#define GAME_SECTION_RAM 0x8042A8A0u
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/ribbon_bodied_creature.h"
#include "game/records/rumble.h"
#include "game/records/step_block.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = RibbonBodiedOverlay;
using Mesh = RibbonMesh;
using Shape = RibbonShape;
using Work = RibbonBodiedWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint32_t kVertexSize = 16;
constexpr int32_t kBendVertices = 15;
constexpr uint8_t kStrikeMode = 104;
constexpr uint32_t kHitSound = 529, kHitSound2 = 633, kCallSound = 523;
constexpr uint32_t kWalkInRow = 104, kNoColumn = 10;
constexpr uint8_t kRest = 160;

enum State : uint32_t { kPlaceChild = 2, kApproach = 3, kHurt = 4, kDefeat = 5, kFollow = 6, kStand = 7, kTurn = 8 };

// The roaming: its call at frame 150; from frame 300 a player this near
// is approached; at frame 400 it moves on.
constexpr int32_t kRoamCall = 150, kRoamNear = 300, kRoamEnd = 400;
constexpr float kNearX = 80.0f, kNearY = 96.0f;
// The closing: the body's colours narrow toward the resting one from
// frame 45 and it is over after frame 60.
constexpr int32_t kClosingColours = 44, kClosingEnd = 60;

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t mesh_of(const Frame& f, uint32_t o) { return f.get(work_of(f, o), Work::mesh); }
int32_t table_s32(const Frame& f, uint32_t table, uint32_t i) { return f.rd<int32_t>(table + 4u * i); }

uint32_t direction(const Frame& f, uint32_t o) { return f.get(work_of(f, o), Work::facing) == 1 ? 1u : 0u; }
void set_state(const Frame& f, uint32_t o, uint32_t state) {
    f.call<ribbon_enemy_set_state>(o, 1u, state, direction(f, o));
}

uint32_t pan_of(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

// A fresh aim for the follow state: 2r - 256 of a random byte.
void new_aim(const Frame& f, uint32_t o) {
    const auto r = static_cast<int32_t>(U32(f.call<random_next>()) & 0xFF);
    f.set(work_of(f, o), Work::aim_x, static_cast<float>(2 * r - 256));
}

// The body's frame flip, wave and lean.
void body(const Frame& f, uint32_t o) {
    f.call<ribbon_enemy_mesh_flip>(mesh_of(f, o));
    f.call<ribbon_enemy_wave>(o);
    f.call<ribbon_enemy_lean>(o);
}

// The point the creature heads for: the player, or its home without one.
uint32_t target_of(const Frame& f, uint32_t o, uint32_t player) {
    return player != 0 ? GameObject::world_pos.at(player) : Work::home_x.at(work_of(f, o));
}

void put_command(const Frame& f, uint32_t& at, uint32_t w0, uint32_t w1) {
    f.wr<uint32_t>(at, w0);
    f.wr<uint32_t>(at + 4, w1);
    at += 8;
}

// Vertex address of vertex i of buffer b.
uint32_t vertex(const Frame& f, uint32_t mesh, uint32_t b, uint32_t i) {
    return f.get(mesh, Mesh::vertices[b]) + kVertexSize * i;
}

// The strips' commands of buffer b from `at` on (after the prologue): per
// strip its texture load and per row its vertices and triangles; then the
// list's end. The triangles are the consecutive triples of `triangles`.
void write_strip_commands(const Frame& f, uint32_t o, uint32_t mesh, uint32_t b, uint32_t at, uint32_t triangles) {
    const int32_t w = f.get(mesh, Mesh::width), strips = f.get(mesh, Mesh::strips);
    uint32_t texture = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images);
    const int32_t words = w / 8;
    const uint32_t dxt = words == 0 ? 0x800u : U32((2047 + words) / words) & 0xFFF;
    uint32_t first = 0, row = 0, triangle = 0;
    for (int32_t k = 0; k < strips; k++) {
        const int32_t rows = table_s32(f, f.get(mesh, Mesh::strip_rows), U32(k));
        const int32_t texels = std::min(((w * (rows + 1) + 1) >> 1) - 1, 2047);
        put_command(f, at, 0xFD900000u, texture);
        put_command(f, at, 0xF5900000u, 0x07000000u);
        put_command(f, at, 0xE6000000u, 0u);
        put_command(f, at, 0xF3000000u, 0x07000000u | (U32(texels) & 0xFFF) << 12 | dxt);
        put_command(f, at, 0xE7000000u, 0u);
        put_command(f, at, 0xF5880000u | ((U32((w + 7) >> 3) << 9) & 0x3FE00), 0u);
        put_command(f, at, 0xF2000000u, (U32(w * 4 - 4) & 0xFFF) << 12 | (U32(rows << 2) & 0xFFC));
        const int32_t row_count = table_s32(f, f.get(mesh, Mesh::row_counts), U32(k));
        for (int32_t r = 0; r < row_count; r++, row++) {
            const auto n = U32(table_s32(f, f.get(mesh, Mesh::row_quads), row));
            const uint32_t m = 2 * n + 2;
            put_command(f, at, 0x04000000u | m << 10 | (m * 16 - 1), vertex(f, mesh, b, first));
            for (uint32_t t = 0; t < 2 * n; t++, triangle++) {
                const uint32_t tri = triangles + 12u * triangle;
                const uint32_t i0 = f.rd<uint32_t>(tri), i1 = f.rd<uint32_t>(tri + 4), i2 = f.rd<uint32_t>(tri + 8);
                put_command(f, at, 0xBF000000u, ((i0 * 2) & 0xFF) << 16 | ((i1 * 2) & 0xFF) << 8 | ((i2 * 2) & 0xFF));
            }
            first += 2 * n;  // the next row starts at this row's last pair
        }
        first += 2;  // a strip's last pair is its own
        texture += U32(w * rows);
    }
    put_command(f, at, 0xB8000000u, 0u);
}

// The render-state prologue then the strips, into buffer b's list.
void write_list(const Frame& f, uint32_t o, uint32_t mesh, uint32_t b) {
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t cursor = locals.addr(0);
    f.wr<uint32_t>(cursor, f.get(mesh, Mesh::lists[b]));
    f.call<ribbon_enemy_list_prologue>(cursor, o);
    write_strip_commands(f, o, mesh, b, f.rd<uint32_t>(cursor), data(Data::kTriangles));
}

// A shape record and its three arrays of `count` words; 0 when memory ran
// out, with what was had given back.
uint32_t make_shape(const Frame& f, uint32_t count) {
    const uint32_t shape = U32(f.call<heap_alloc>(Shape::kSize));
    if (shape == 0) return 0;
    bool complete = true;
    for (uint32_t c = 0; c < 3; c++) {
        const uint32_t a = U32(f.call<heap_alloc>(4u * count));
        f.set(shape, Shape::coords[c], a);
        complete = complete && a != 0;
    }
    if (complete) return shape;
    for (uint32_t c = 0; c < 3; c++) f.call<heap_release>(f.get(shape, Shape::coords[c]));
    f.call<heap_release>(shape);
    return 0;
}

void free_shape(const Frame& f, uint32_t shape) {
    if (shape == 0) return;
    for (uint32_t c = 0; c < 3; c++) f.call<heap_release>(f.get(shape, Shape::coords[c]));
    f.call<heap_release>(shape);
}

int32_t rest(const Frame& f, uint32_t mesh, uint32_t c, uint32_t i) {
    return f.rd<int32_t>(f.get(f.get(mesh, Mesh::rest), Shape::coords[c]) + 4u * i);
}
void set_xy(const Frame& f, uint32_t v, int32_t x, int32_t y) {
    f.wr<int16_t>(v, static_cast<int16_t>(x));
    f.wr<int16_t>(v + 2, static_cast<int16_t>(y));
}

// Frees the mesh and everything it holds; parts never had are skipped.
void free_mesh(const Frame& f, uint32_t mesh) {
    if (mesh == 0) return;
    free_shape(f, f.get(mesh, Mesh::rest));
    for (uint32_t b = 0; b < Mesh::kMaxBuffers; b++) {
        f.call<heap_release>(f.get(mesh, Mesh::lists[b]));
        f.call<heap_release>(f.get(mesh, Mesh::vertices[b]));
    }
    f.call<heap_release>(mesh);
}

}  // namespace

// ribbon_enemy_entry: entry (offset 0): the init for every kind code.
GAME_FUNC(0x8042A8A0, 0x10, ribbon_enemy_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<ribbon_enemy_init>());
}

// ribbon_enemy_list_prologue: (address of a list cursor, object): the render-state prologue, the
// primitive colour from the display record.
GAME_FUNC(0x8042A8B0, 0x12C, ribbon_enemy_list_prologue) {
    Frame f(rdram, ctx);
    const uint32_t cursor = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    uint32_t colour = 0;
    for (uint32_t i = 0; i < 4; i++) colour = colour << 8 | f.get(gfx, ObjGfx::prim_colour[i]);
    uint32_t at = f.rd<uint32_t>(cursor);
    put_command(f, at, 0xE7000000u, 0u);
    put_command(f, at, 0xBA000018u, 0x00082C80u);
    put_command(f, at, 0xB9000003u, 0x00504340u);
    put_command(f, at, 0xB900031Du, 0x00504340u);
    put_command(f, at, 0xFC419683u, 0xFF2FFFFFu);
    put_command(f, at, 0xFA000000u, colour);
    put_command(f, at, 0xB7000000u, 0x00000204u);
    constexpr gfx::Command kTexture = gfx::gbi::texture(0x8000, 0x8000, 0, 0, 1);
    put_command(f, at, kTexture.w0, kTexture.w1);
    f.wr<uint32_t>(cursor, at);
}

// ribbon_enemy_mesh_flip: frame flip (mesh): the buffer written last is drawn, the next written.
GAME_FUNC(0x8042A9DC, 0x28, ribbon_enemy_mesh_flip) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    const int32_t next = f.get(mesh, Mesh::next);
    f.set(mesh, Mesh::drawn, next);
    f.set(mesh, Mesh::next, next + 1 == f.get(mesh, Mesh::buffers) ? 0 : next + 1);
}

// ribbon_enemy_mesh_fill: fill (object, mesh, triangles): the rest shape and every buffer's
// vertices and display list. Rows of a strip share their boundary pair.
GAME_FUNC(0x8042AA04, 0x788, ribbon_enemy_mesh_fill) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mesh = f.arg_u32(1), triangles = f.arg_u32(2);
    const int32_t w = f.get(mesh, Mesh::width), h = w / 2, buffers = f.get(mesh, Mesh::buffers);
    const float scale = f.get(o, GameObject::local_scale[0]);
    f.set(mesh, Mesh::scale, scale);
    f.set(o, GameObject::local_scale[0], 1.0f);
    f.set(o, GameObject::local_scale[1], 1.0f);
    const uint32_t shape = f.get(mesh, Mesh::rest);
    int32_t y0 = -f.get(o, GameObject::height) / 2;
    uint32_t i = 0, row = 0;
    auto put_pair = [&](int32_t y, int32_t t) {
        const int32_t xs[2] = {static_cast<int32_t>(static_cast<float>(-h) * scale),
                               static_cast<int32_t>(static_cast<float>(h) * scale)};
        const auto ys = static_cast<int32_t>(static_cast<float>(y) * scale);
        for (uint32_t side = 0; side < 2; side++, i++) {
            f.wr<int32_t>(f.get(shape, Shape::coords[0]) + 4 * i, xs[side]);
            f.wr<int32_t>(f.get(shape, Shape::coords[1]) + 4 * i, ys);
            f.wr<int32_t>(f.get(shape, Shape::coords[2]) + 4 * i, 0);
            for (int32_t b = 0; b < buffers; b++) {
                const uint32_t v = vertex(f, mesh, U32(b), i);
                set_xy(f, v, xs[side], ys);
                f.wr<int16_t>(v + 4, 0);
                f.wr<int16_t>(v + 6, 0);
                f.wr<int16_t>(v + 8, static_cast<int16_t>(side == 0 ? 0 : w * 64));
                f.wr<int16_t>(v + 10, static_cast<int16_t>(t * 64));
                f.wr<uint32_t>(v + 12, 0xFFFFFFFFu);
            }
        }
    };
    for (int32_t k = 0; k < f.get(mesh, Mesh::strips); k++) {
        const int32_t rows = table_s32(f, f.get(mesh, Mesh::strip_rows), U32(k));
        const int32_t row_count = table_s32(f, f.get(mesh, Mesh::row_counts), U32(k));
        for (int32_t r = 0; r < row_count; r++, row++) {
            const int32_t n = table_s32(f, f.get(mesh, Mesh::row_quads), row);
            for (int32_t j = r == 0 ? 0 : 1; j <= n; j++) {
                const int32_t dy = n == 0 ? 0 : rows * j / n;
                put_pair(dy + y0, dy);
            }
        }
        y0 += rows;
    }
    for (int32_t b = 0; b < buffers; b++) write_list(f, o, mesh, U32(b));
    (void)triangles;
}

// ribbon_enemy_mesh_build: build (object, work, W, S, stack: strip rows, row counts, row quads,
// buffers, triangles): the mesh and all its memory, allocated once. Work +0
// stays 0 when memory ran out, with what was had given back.
GAME_FUNC(0x8042B18C, 0x284, ribbon_enemy_mesh_build) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const auto width = static_cast<int32_t>(f.arg_u32(2)), strips = static_cast<int32_t>(f.arg_u32(3));
    const uint32_t strip_rows = f.arg_u32(4), row_counts = f.arg_u32(5), row_quads = f.arg_u32(6);
    const auto buffers = std::min<int32_t>(static_cast<int32_t>(f.arg_u32(7)), Mesh::kMaxBuffers);
    const uint32_t triangles = f.arg_u32(8);
    f.set(w, Work::mesh, 0u);
    const uint32_t mesh = U32(f.call<heap_alloc>(Mesh::kSize));
    if (mesh == 0) return;
    for (uint32_t i = 0; i < Mesh::kSize; i += 4) f.wr<uint32_t>(mesh + i, 0u);
    f.set(mesh, Mesh::width, width);
    f.set(mesh, Mesh::strips, strips);
    f.set(mesh, Mesh::buffers, buffers);
    f.set(mesh, Mesh::strip_rows, strip_rows);
    f.set(mesh, Mesh::row_counts, row_counts);
    f.set(mesh, Mesh::row_quads, row_quads);
    int32_t rows = 0, quads = 0, commands = 8;
    for (int32_t k = 0; k < strips; k++) {
        const int32_t strip_rows_k = table_s32(f, row_counts, U32(k));
        commands += 7;
        for (int32_t r = 0; r < strip_rows_k; r++) {
            const int32_t n = table_s32(f, row_quads, U32(rows + r));
            quads += n;
            commands += 2 * n + 3;
        }
        rows += strip_rows_k;
    }
    const int32_t v = 2 * (quads + strips - 1) + 2;
    f.set(mesh, Mesh::vertex_count, v);
    bool complete = true;
    for (int32_t b = 0; b < buffers; b++) {
        const uint32_t vb = U32(f.call<heap_alloc>(U32(v) * kVertexSize));
        const uint32_t list = U32(f.call<heap_alloc>(U32(commands + 1) * 8));
        f.set(mesh, Mesh::vertices[U32(b)], vb);
        f.set(mesh, Mesh::lists[U32(b)], list);
        complete = complete && vb != 0 && list != 0;
    }
    const uint32_t shape = complete ? make_shape(f, U32(v)) : 0;
    f.set(mesh, Mesh::rest, shape);
    if (shape == 0) return free_mesh(f, mesh);
    f.set(w, Work::mesh, mesh);
    f.call<ribbon_enemy_mesh_fill>(o, mesh, triangles);
}

// ribbon_enemy_rewrite_list: (object): the display list of the next buffer written again.
GAME_FUNC(0x8042B410, 0x400, ribbon_enemy_rewrite_list) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mesh = mesh_of(f, o);
    write_list(f, o, mesh, U32(f.get(mesh, Mesh::next)));
}

// ribbon_enemy_run_step: step runner.
GAME_FUNC(0x8042B810, 0x5C, ribbon_enemy_run_step) {
    Frame f(rdram, ctx);
    kinds::run_table_step(f);
}

// ribbon_enemy_draw: draw (context, object): a call of the list of the buffer drawn.
GAME_FUNC(0x8042B86C, 0x34, ribbon_enemy_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), mesh = mesh_of(f, f.arg_u32(1));
    const uint32_t at = f.rd<uint32_t>(context + 8);
    f.wr<uint32_t>(at, 0x06000000u);
    f.wr<uint32_t>(at + 4, f.get(mesh, Mesh::lists[U32(f.get(mesh, Mesh::drawn))]));
    f.wr<uint32_t>(context + 8, at + 8);
}

// ribbon_enemy_set_colours: colours (mesh, r, g, b, stack: r, g, b): of the even and the odd vertex
// of every pair of the next buffer; alpha kept.
GAME_FUNC(0x8042B8A0, 0x98, ribbon_enemy_set_colours) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    const uint8_t colours[2][3] = {
        {static_cast<uint8_t>(f.arg_u32(1)), static_cast<uint8_t>(f.arg_u32(2)), static_cast<uint8_t>(f.arg_u32(3))},
        {static_cast<uint8_t>(f.arg_u32(4)), static_cast<uint8_t>(f.arg_u32(5)), static_cast<uint8_t>(f.arg_u32(6))}};
    const auto b = U32(f.get(mesh, Mesh::next));
    for (uint32_t i = 0; i < U32(f.get(mesh, Mesh::vertex_count)); i++) {
        for (uint32_t c = 0; c < 3; c++) f.wr<uint8_t>(vertex(f, mesh, b, i) + 12 + c, colours[i & 1][c]);
    }
}

// ribbon_enemy_bend: bend (object, step): the lowest six pairs as a chain of links from the
// seventh down, each turned a step further.
GAME_FUNC(0x8042B938, 0x14C, ribbon_enemy_bend) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mesh = mesh_of(f, o);
    const float step = f.arg_word_f(1);
    // The bend reads vertices up to 14: a smaller mesh has no lowest strip
    // to bend, and its arrays end before them.
    if (f.get(mesh, Mesh::vertex_count) < kBendVertices) return;
    const auto b = U32(f.get(mesh, Mesh::next));
    const auto half = static_cast<float>(std::abs(rest(f, mesh, 0, 14)));
    const auto length = static_cast<float>(rest(f, mesh, 1, 12) - rest(f, mesh, 1, 10));
    float x = 0.0f, y = static_cast<float>(rest(f, mesh, 1, 14)), angle = 0.0f;
    for (uint32_t k = 0; k < 6; k++) {
        angle += step;
        const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
        x += s * length;
        y -= c * length;
        const uint32_t left = 10 - 2 * k;
        set_xy(f, vertex(f, mesh, b, left), static_cast<int32_t>(x - c * half), static_cast<int32_t>(y - s * half));
        set_xy(f, vertex(f, mesh, b, left + 1), static_cast<int32_t>(x + c * half), static_cast<int32_t>(y + s * half));
    }
}

// Lean: the bend from the horizontal speed, forward up to 5, backward half.
GAME_FUNC(0x8042BA84, 0xB8, ribbon_enemy_lean) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float v = 0.5f * f.get(o, GameObject::velocity[0]);
    if (f.get(work_of(f, o), Work::facing) == 1) v = -v;
    if (v > 5.0f) v = 5.0f;
    if (v < 0.0f) v = v / 2.0f;
    f.call<ribbon_enemy_bend>(o, v);
}

// Wave: the x of every pair from vertex 16 up, a travelling sine that grows
// toward the top, pushed by the speed.
GAME_FUNC(0x8042BB3C, 0x1C8, ribbon_enemy_wave) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), mesh = f.get(w, Work::mesh);
    float u = f.get(o, GameObject::velocity[0]);
    if (f.get(w, Work::facing) == 1) u = -u;
    u *= overlay_f32(f, Data::kWaveSpeed);
    int32_t phase = f.get(w, Work::wave_phase) + 1;
    if (phase > 72) phase = 0;
    f.set(w, Work::wave_phase, phase);
    float a = static_cast<float>(5 * phase);
    const auto count = U32(f.get(mesh, Mesh::vertex_count));
    if (count <= 16) return;
    const auto b = U32(f.get(mesh, Mesh::next));
    const float scale = f.get(mesh, Mesh::scale);
    float gain = 1.0f, d = 10.0f;
    const float decay = overlay_f32(f, Data::kWaveSpeedDecay);
    for (uint32_t i = 16; i + 1 < count; i += 2) {
        const auto shift = static_cast<int32_t>((f.call_f<angle_sine>(-a) * gain + u) * scale);
        f.wr<int16_t>(vertex(f, mesh, b, i), static_cast<int16_t>(rest(f, mesh, 0, i) + shift));
        f.wr<int16_t>(vertex(f, mesh, b, i + 1), static_cast<int16_t>(rest(f, mesh, 0, i + 1) + shift));
        a += d;
        if (a > 360.0f) a -= 360.0f;
        d += 8.0f;
        gain += 0.5f;
        u *= decay;
    }
}

// ribbon_enemy_steer: steer (object, target x then y): toward the target shifted by the aim
// offsets, fast while far, slower within 200, braking within 30; the
// vertical speed follows the height difference, limited.
GAME_FUNC(0x8042BD04, 0x238, ribbon_enemy_steer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), target = f.arg_u32(1), w = work_of(f, o);
    const float dx = f.rd<float>(target) + f.get(w, Work::aim_x) - f.get(o, GameObject::world_pos[0]);
    const float dy = f.rd<float>(target + 4) + f.get(w, Work::aim_y) - f.get(o, GameObject::world_pos[1]);
    const float distance = f.call_f<float_absolute>(dx);
    f.set(o, GameObject::pose, dx < 0.0f ? 0 : 1);
    const float sign = dx < 0.0f ? -1.0f : 1.0f;
    float vx = f.get(o, GameObject::velocity[0]);
    if (distance > 200.0f) {
        vx = sign * overlay_f32(f, Data::kSteerFar);
    } else if (distance > 30.0f) {
        vx = sign * overlay_f32(f, Data::kSteerNear);
    } else {
        vx *= overlay_f32(f, Data::kSteerBrake);
    }
    const float limit = overlay_f32(f, Data::kSteerRiseLimit);
    const float vy = std::clamp(dy * overlay_f32(f, Data::kSteerRise), -limit, limit);
    f.set(o, GameObject::velocity[0], vx);
    f.set(o, GameObject::velocity[1], vy);
}

// ribbon_enemy_effect_near_player: an effect near the player, through the stage's service.
GAME_FUNC(0x8042BF3C, 0xB8, ribbon_enemy_effect_near_player) {
    Frame f(rdram, ctx);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    ZadoveStackFrame locals(ctx, 24);
    const uint32_t pos = locals.addr(0), pair = locals.addr(16);
    const auto r = static_cast<int32_t>(U32(f.call<random_next>()) & 0x7F);
    f.wr<float>(pos, f.get(player, GameObject::world_pos[0]) + static_cast<float>(r - 64));
    f.wr<float>(pos + 4, 120.0f);
    f.wr<float>(pos + 8, f.get(player, GameObject::world_pos[2]) - overlay_f32(f, Data::kEffectDepth));
    f.wr<float>(pair, overlay_f32(f, Data::kEffectScale));
    f.wr<float>(pair + 4, overlay_f32(f, Data::kEffectScale));
    const uint32_t made = kinds::call_service(f, Data::kEffectSlot, pos, pair, 1u);
    if (made == 0) return;
    f.set(made, GameObject::view_half_w, int16_t{256});
    f.set(made, GameObject::view_half_h, int16_t{256});
}

// ribbon_enemy_hurt_body: body while hurt or dying (object, wobble frame limit): it wobbles by the
// amplitude until the limit and flashes every 4 frames for the first 51.
GAME_FUNC(0x8042BFF4, 0x1A0, ribbon_enemy_hurt_body) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), mesh = f.get(w, Work::mesh);
    const auto limit = static_cast<int32_t>(f.arg_u32(1));
    f.call<ribbon_enemy_mesh_flip>(mesh);
    f.call<ribbon_enemy_wave>(o);
    const int32_t n = f.get(o, GameObject::kind_word);
    const float bend =
        n < limit ? f.get(w, Work::wobble) * f.call_f<angle_sine>(static_cast<float>((n % 12) * 30)) : 0.0f;
    f.call<ribbon_enemy_bend>(o, bend);
    f.call<ribbon_enemy_run_step>(o);
    if (n < 4) {
        f.call<ribbon_enemy_rewrite_list>(o);
        f.call<ribbon_enemy_set_colours>(mesh, kRest, kRest, kRest, kRest, kRest, kRest);
    }
    const uint32_t child = f.get(w, Work::child);
    if (child != 0) f.set(child, GameObject::sub_state, uint8_t{0});
    if (n <= 50 && (n & 4) != 0) {
        f.call<ribbon_enemy_set_colours>(mesh, 255u, 255u, 128u, 255u, 255u, 128u);
    } else {
        f.call<ribbon_enemy_set_colours>(mesh, kRest, kRest, kRest, kRest, kRest, kRest);
    }
}

// ribbon_enemy_hit_sound: (object, sound): the sound, louder for each hit taken.
GAME_FUNC(0x8042C194, 0x44, ribbon_enemy_hit_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sound = f.arg_u32(1);
    const uint32_t args = U32(f.call<sound_args_pan_param>(
        U32(3 - f.get(o, GameObject::hit_points)), f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, args);
}

// ribbon_enemy_call_sound: its call.
GAME_FUNC(0x8042C1D8, 0x20, ribbon_enemy_call_sound) {
    Frame f(rdram, ctx);
    f.call<ribbon_enemy_hit_sound>(f.arg_u32(0), kCallSound);
}

// Hurt: slowing and wobbling for 120 frames, then following again.
GAME_FUNC(0x8042C1F8, 0xE8, ribbon_enemy_state_hurt) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float damping = overlay_f32(f, Data::kHurtDamping);
    for (uint32_t i = 0; i < 2; i++) f.set(o, GameObject::velocity[i], f.get(o, GameObject::velocity[i]) * damping);
    f.call<ribbon_enemy_hurt_body>(o, 56u);
    f.set(w, Work::wobble, f.get(w, Work::wobble) * overlay_f32(f, Data::kWobbleDecay));
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n <= 120) return;
    f.set(o, GameObject::kind_word, 0);
    new_aim(f, o);
    set_state(f, o, kFollow);
}

// Last defeat stage: shrinking until the limit, then released at once.
GAME_FUNC(0x8042C2E0, 0x78, ribbon_enemy_state_shrink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<ribbon_enemy_hurt_body>(o, 600u);
    const float step = overlay_f32(f, Data::kShrinkStep);
    for (uint32_t i = 0; i < 2; i++) f.set(o, GameObject::local_scale[i], f.get(o, GameObject::local_scale[i]) - step);
    f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
    if (overlay_f32(f, Data::kShrinkLimit) > f.get(o, GameObject::local_scale[0]))
        f.call<object_tree_restore_and_release>(o);
}

// Second defeat stage: until frame 300, then the shrinking.
GAME_FUNC(0x8042C358, 0x48, ribbon_enemy_state_defeat_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<ribbon_enemy_hurt_body>(o, 300u);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n == 300) f.set(o, GameObject::state_routine, address_of<ribbon_enemy_state_shrink>());
}

// First defeat stage: 120 frames of flashing, then the defeat is told.
GAME_FUNC(0x8042C3A0, 0x88, ribbon_enemy_state_defeat_flash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.call<ribbon_enemy_hurt_body>(o, 300u);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n <= 120) return;
    f.set(o, GameObject::run_level, uint8_t{1});
    f.call<sound_request_event>(29u);
    // A stage without a defeat hook has nothing to be told.
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::pan_event_hook);
    if (hook != 0) f.call_addr(hook, o, 1u);
    f.set(o, GameObject::state_routine, address_of<ribbon_enemy_state_defeat_wait>());
    f.call<view_lock_set>(0u);
}

// Follow: heads for the player (or home); after 150 frames it turns when
// the player is behind it.
GAME_FUNC(0x8042C604, 0x14C, ribbon_enemy_state_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t player = U32(f.call<player_find>());
    f.call<view_nearest_set>(250.0f);
    f.call<view_farthest_set>(500.0f);
    f.call<ribbon_enemy_steer>(o, target_of(f, o, player));
    body(f, o);
    if (f.get(o, GameObject::kind_word) >= 150 && player != 0) {
        const float px = f.get(player, GameObject::world_pos[0]), x = f.get(o, GameObject::world_pos[0]);
        const int32_t facing = f.get(w, Work::facing);
        if (facing == 1 && px < x) {
            f.call<ribbon_enemy_set_state>(o, 1u, uint32_t{kTurn}, 1u);
        } else if (facing == 0 && x < px) {
            f.call<ribbon_enemy_set_state>(o, 1u, uint32_t{kTurn}, 0u);
        }
    }
    f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
}

// Roam: heads for the player (or home) with its call at frame 150; from
// frame 300 a player close by is approached, and at frame 400 it either
// stands or follows anew.
GAME_FUNC(0x8042C428, 0x1DC, ribbon_enemy_state_roam) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    f.call<view_nearest_set>(250.0f);
    f.call<view_farthest_set>(256.0f);
    f.call<ribbon_enemy_steer>(o, target_of(f, o, player));
    body(f, o);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n == kRoamCall) f.call<ribbon_enemy_call_sound>(o);
    if (n >= kRoamNear && player != 0 &&
        std::fabs(f.get(player, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0])) < kNearX &&
        std::fabs(f.get(player, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1])) < kNearY) {
        f.set(o, GameObject::kind_word, 0);
        set_state(f, o, kApproach);
        return;
    }
    if (n < kRoamEnd) return;
    f.set(o, GameObject::kind_word, 0);
    if ((U32(f.call<random_next>()) & 1) != 0) {
        set_state(f, o, kStand);
    } else {
        new_aim(f, o);
        set_state(f, o, kFollow);
    }
}

// Walk-in: 0.5 a frame for 482 frames, its sound events, and after frame
// 636 the play begins.
GAME_FUNC(0x8042C750, 0x1A0, ribbon_enemy_state_walk_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{0});
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    body(f, o);
    if (n == 5) f.call<sound_request_event>(27u);
    if (n <= 482) f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) - 0.5f);
    if (n == 568) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(kWalkInRow, pan_of(f, o))));
        f.call<stage_trigger_hook_call>(static_cast<uint32_t>(-101));
    }
    if (n == 572) {
        const auto column = static_cast<uint32_t>(f.get(o, GameObject::sound_column));
        if (f.call<sound_request_table_busy>(kWalkInRow, column) == 1) {
            f.call<sound_request_table_stop>(kWalkInRow, column);
            f.set(o, GameObject::sound_column, static_cast<int16_t>(kNoColumn));
        }
        f.call<sound_request_event>(28u);
    }
    if (n <= 636) return;
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    if (player != 0) f.call<shared_state_request_scripted_end>(player);
    f.set(o, GameObject::run_level, uint8_t{0});
    new_aim(f, o);
    set_state(f, o, kFollow);
    f.call<view_lock_set>(1u);
}

// Approach: drifts with a decaying speed until pose 7 has shown 4 frames,
// then places its child and goes to state 2.
GAME_FUNC(0x8042C9FC, 0x194, ribbon_enemy_state_approach) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t player = U32(f.call<player_find>());
    const float damping = overlay_f32(f, Data::kApproachDamping);
    const float vx = f.get(o, GameObject::velocity[0]) * damping, vy = f.get(o, GameObject::velocity[1]) * damping;
    f.call<ribbon_enemy_steer>(o, target_of(f, o, player));
    f.set(o, GameObject::velocity[0], vx);
    f.set(o, GameObject::velocity[1], vy);
    body(f, o);
    if (f.get(o, GameObject::frame_id) == 7) {
        f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
    } else {
        f.call<ribbon_enemy_run_step>(o);
    }
    f.call<ribbon_enemy_rewrite_list>(o);
    if (f.get(o, GameObject::kind_word) <= 3) return;
    f.set(o, GameObject::kind_word, 0);
    const uint32_t child = f.get(w, Work::child);
    if (child != 0) {
        f.set(child, GameObject::sub_state, uint8_t{1});
        f.set(child, GameObject::attach_mode, GameObject::kAttachOffset);
        f.set(child, GameObject::local_pos[0], f.call<object_mirror_flag>(o) == 1 ? 30.0f : -30.0f);
        f.set(child, GameObject::local_pos[1], -80.0f);
        f.set(child, GameObject::local_pos[2], 0.0f);
    }
    set_state(f, o, kPlaceChild);
}

// Turn: slowing down; once nearly still it faces the other way and
// follows again.
GAME_FUNC(0x8042C8F0, 0x10C, ribbon_enemy_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float vx = f.get(o, GameObject::velocity[0]) * overlay_f32(f, Data::kTurnBrakeX);
    f.set(o, GameObject::velocity[0], vx);
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) * overlay_f32(f, Data::kTurnBrakeY));
    body(f, o);
    if (std::fabs(vx) >= overlay_f32(f, Data::kTurnStop)) return;
    f.set(w, Work::facing, f.get(w, Work::facing) == 1 ? 0 : 1);
    f.set(o, GameObject::kind_word, 0);
    new_aim(f, o);
    set_state(f, o, kFollow);
}

// Closing: its pose runs on; from frame 45 the colours of the body's two
// sides close in on the resting one, each a channel's byte, and after frame
// 60 it follows again.
GAME_FUNC(0x8042CB90, 0x1D8, ribbon_enemy_state_closing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    body(f, o);
    f.call<ribbon_enemy_run_step>(o);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n > kClosingEnd) {
        f.set(o, GameObject::kind_word, 0);
        new_aim(f, o);
        set_state(f, o, kFollow);
        return;
    }
    if (n <= kClosingColours) return;
    const uint32_t fade = U32(std::min(520 - n, 255)) & 0xFF;
    const int32_t across = (600 - 10 * n) / 2, down = (180 - 3 * n) / 2;
    const auto channel = [](int32_t v) { return U32(v) & 0xFF; };
    f.call<ribbon_enemy_set_colours>(mesh_of(f, o), fade, channel(kRest - across), channel(kRest - down), fade,
                                     channel(kRest + across), channel(kRest + down));
}

// Stand: still until its pose is back at 0, then following again.
GAME_FUNC(0x8042CD68, 0xF4, ribbon_enemy_state_stand) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    body(f, o);
    if (f.get(o, GameObject::frame_id) != 0) {
        f.call<ribbon_enemy_run_step>(o);
    } else {
        f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
    }
    f.call<ribbon_enemy_rewrite_list>(o);
    if (f.get(o, GameObject::kind_word) <= 3) return;
    f.set(o, GameObject::kind_word, 0);
    new_aim(f, o);
    set_state(f, o, kFollow);
}

// ribbon_enemy_work_release: work release (work): the mesh with all its memory and the rest copy.
GAME_FUNC(0x8042CE5C, 0xBC, ribbon_enemy_work_release) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    free_shape(f, f.get(w, Work::rest_copy));
    free_mesh(f, f.get(w, Work::mesh));
}

// ribbon_enemy_rest_colours: (mesh): every vertex of every buffer in the resting colour.
GAME_FUNC(0x8042CF18, 0x7C, ribbon_enemy_rest_colours) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    for (uint32_t b = 0; b < U32(f.get(mesh, Mesh::buffers)); b++) {
        for (uint32_t i = 0; i < U32(f.get(mesh, Mesh::vertex_count)); i++) {
            for (uint32_t c = 0; c < 3; c++) f.wr<uint8_t>(vertex(f, mesh, b, i) + 12 + c, kRest);
        }
    }
}

// ribbon_enemy_copy_rest_shape: (slot, mesh): a copy of the rest shape into the slot; 0 there when memory
// ran out.
GAME_FUNC(0x8042CF94, 0xFC, ribbon_enemy_copy_rest_shape) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), mesh = f.arg_u32(1);
    const auto count = U32(f.get(mesh, Mesh::vertex_count));
    const uint32_t copy = make_shape(f, count);
    f.wr<uint32_t>(slot, copy);
    if (copy == 0) return;
    const uint32_t from = f.get(mesh, Mesh::rest);
    for (uint32_t c = 0; c < 3; c++) {
        for (uint32_t i = 0; i < count; i++) {
            f.wr<int32_t>(f.get(copy, Shape::coords[c]) + 4 * i, f.rd<int32_t>(f.get(from, Shape::coords[c]) + 4 * i));
        }
    }
}

// Hit reaction: a hit point less, hurt or (on the last) defeated.
GAME_FUNC(0x8042D090, 0x138, ribbon_enemy_take_hit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    if (sub == kHurt || sub == kDefeat) return;
    const int32_t hp = f.get(o, GameObject::hit_points) - 1;
    f.set(o, GameObject::hit_points, hp);
    if (hp <= 0) {
        set_state(f, o, kDefeat);
        f.call<view_nearest_set>(500.0f);
        f.call<view_farthest_set>(500.0f);
    } else {
        set_state(f, o, kHurt);
    }
    f.set(o, GameObject::kind_word, 0);
    f.set(work_of(f, o), Work::wobble, 10.0f);
    f.call<sound_request_effect>(kHitSound, pan_of(f, o));
    f.call<sound_request_effect>(kHitSound2, pan_of(f, o));
}

// ribbon_enemy_contact: contact (self, other): only a striking object in its strike mode hits.
GAME_FUNC(0x8042D1C8, 0xDC, ribbon_enemy_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != ObjId::kPartnerKind || f.get(other, GameObject::mode) != kStrikeMode)
        return;
    f.set(other, GameObject::sub_state, uint8_t{1});
    f.call_addr(f.get(other, GameObject::message_routine), other, 1u);
    f.set(other, GameObject::velocity[0],
          f.get(other, GameObject::world_pos[0]) < f.get(o, GameObject::world_pos[0]) ? -1.0f : 1.0f);
    f.call<ribbon_enemy_take_hit>(o);
    f.set(Rumble::strength[0], uint8_t{80});
    f.set(Rumble::hold[0], uint8_t{30});
    f.set(Rumble::decay[0], uint8_t{9});
}

// ribbon_enemy_attach_child: (creature): its child, attached at a fixed offset; r2 = it or 0.
GAME_FUNC(0x8042D2A4, 0x80, ribbon_enemy_attach_child) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t n = U32(f.call<kind_free_instance_number>(uint32_t{Data::kChildKind}));
    const uint32_t child = U32(f.call<object_create>(uint32_t{Data::kChildKind} << 16, 0u, 0u, 0u));
    if (child == 0) return f.ret(0);
    const uint16_t id = f.get(child, GameObject::id_low);
    f.set(child, GameObject::id_low, static_cast<uint16_t>((id & ObjId::kClassMask) | (n & ObjId::kInstanceMask)));
    f.call<object_child_attach>(o, child);
    f.set(child, GameObject::attach_mode, GameObject::kAttachOffset);
    f.ret(child);
}

// ribbon_enemy_set_contact: contact installer.
GAME_FUNC(0x8042D324, 0x18, ribbon_enemy_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine, address_of<ribbon_enemy_contact>());
}

// ribbon_enemy_init: Init. Without its work record or its mesh the creature could not be
// drawn, so it is destroyed.
GAME_FUNC(0x8042D33C, 0x1D0, ribbon_enemy_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, data(Data::kGfxRecord));
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::hit_points, 3);
    f.call<ribbon_enemy_set_state>(o, 1u, 0u, 1u);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
    f.call<object_draw_type_change>(o, 2u);
    f.set(gfx, ObjGfx::draw_b, address_of<ribbon_enemy_draw>());
    f.set(o, GameObject::offscreen_routine, std::bit_cast<uint32_t>(0.0f));
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{0});
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return (void)f.call<object_destroy>(o);
    f.set(o, GameObject::work_release, address_of<ribbon_enemy_work_release>());
    // The release may run before the copy exists, should the mesh fail.
    f.set(w, Work::rest_copy, 0u);
    f.call<ribbon_enemy_mesh_build>(o, w, 64u, 2u, data(Data::kStripRows), data(Data::kRowCounts),
                                    data(Data::kRowQuads), 2u, data(Data::kTriangles));
    const uint32_t mesh = f.get(w, Work::mesh);
    if (mesh == 0) return (void)f.call<object_destroy>(o);
    f.set(w, Work::wave_phase, static_cast<int32_t>(U32(f.call<random_next>()) & 0x3F));
    f.set(w, Work::facing, 1);
    f.set(w, Work::aim_x, 32.0f);
    f.set(w, Work::aim_y, -50.0f);
    f.set(w, Work::home_x, f.get(o, GameObject::local_pos[0]) - 64.0f - 224.0f);
    f.set(w, Work::home_y, f.get(o, GameObject::local_pos[1]));
    f.call<ribbon_enemy_copy_rest_shape>(Work::rest_copy.at(w), mesh);
    f.call<ribbon_enemy_rest_colours>(mesh);
    f.call<ribbon_enemy_set_contact>(o);
    const uint32_t child = U32(f.call<ribbon_enemy_attach_child>(o));
    f.set(w, Work::child, child);
    if (child != 0) {
        f.set(child, GameObject::local_pos[0], 30.0f);
        f.set(child, GameObject::local_pos[1], -80.0f);
    }
    f.call<view_second_object_set>(o);
    f.call<view_nearest_set>(250.0f);
    f.call<view_farthest_set>(500.0f);
}

// ribbon_enemy_set_state: state setter (object, mode, state, direction).
GAME_FUNC(0x8042D50C, 0x58, ribbon_enemy_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state<ribbon_enemy_set_motion, ribbon_enemy_start_entry>(f, data(Data::kStateRoutines), 0);
}

// ribbon_enemy_set_motion: motion descriptor (object, direction) of the state.
GAME_FUNC(0x8042D564, 0x5C, ribbon_enemy_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, data(Data::kMotions));
}

// ribbon_enemy_start_entry: step entry of the state.
GAME_FUNC(0x8042D5C0, 0x80, ribbon_enemy_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_table_entry(f, data(Data::kEntries));
}
