// The wave band (kinds 0x419F, 0x41A1 reaching toward +y from their edge,
// 0x41A8-0x41AB toward -y): a band of shaded colour 41 columns wide that
// keeps itself under the camera. Its edge is a row of 60 heights that dip
// where things touch it and relax back; three vertex buffers take turns so
// that the one being rebuilt is never the one being drawn.
#define GAME_SECTION_ROM 0xC74C70u
#define GAME_SECTION_RAM 0x8052DDC0u
#include <cmath>

#include "game/console_args.h"
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/wave_band.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using game::Vtx;
using game::WaveBandOverlay;
using game::WaveBandWork;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(WaveBandOverlay::kCodeSize);

namespace {

constexpr int32_t kLastColumn = WaveBandWork::kColumns - 1;
// Screen and band geometry of the code: 8 units a sample, the screen's
// centre at 160, vertices at 50 times the heights.
constexpr float kSampleWidth = 8.0f, kPerSample = 0.125f, kScreenCentre = 160.0f, kVertexScale = 50.0f;
constexpr int32_t kScreenWidth = 320;

bool downward(uint16_t kind) {
    return kind >= WaveBandOverlay::kDownwardBlue && kind <= WaveBandOverlay::kDownwardShallow;
}

uint32_t vertex(uint32_t w, int32_t buffer, int32_t column, uint32_t which) {
    return w + WaveBandWork::kBufferSize * static_cast<uint32_t>(buffer) +
           2 * Vtx::kSize * static_cast<uint32_t>(column) + Vtx::kSize * which;
}

float height(const Frame& f, uint32_t w, int32_t i) {
    return WaveBandWork::heights.get(f.rdram, w, static_cast<uint32_t>(i));
}
void set_height(const Frame& f, uint32_t w, int32_t i, float v) {
    WaveBandWork::heights.set(f.rdram, w, static_cast<uint32_t>(i), v);
}

// t rounded down to a multiple of 8 (so -3 gives -8).
int32_t floor_to_sample(int32_t t) { return t & ~7; }

struct Kind {
    uint16_t kind;
    uint32_t edge, far;  // colours, r g b a
    float scale;
    uint32_t tuning;  // offset of its float pair
    uint16_t flags;
    int16_t far_y;
};
constexpr Kind kKinds[] = {
    {WaveBandOverlay::kUpwardBlue, gbi::rgba(0x80, 0xFF, 0xFF, 0x64), gbi::rgba(0x00, 0x00, 0xFF, 0x00), 1.0f / 128,
     WaveBandOverlay::kKindTuning + 0x20, 0, 6400},
    {WaveBandOverlay::kUpwardRed, gbi::rgba(0xFF, 0x80, 0x80, 0x64), gbi::rgba(0xFF, 0x00, 0x00, 0x00), 1.0f / 128,
     WaveBandOverlay::kKindTuning + 0x28, 0, 6400},
    {WaveBandOverlay::kDownwardBlue, gbi::rgba(0x80, 0xFF, 0xFF, 0x64), gbi::rgba(0x00, 0x00, 0xFF, 0x00), 1.0f / 128,
     WaveBandOverlay::kKindTuning, 0, -6400},
    {WaveBandOverlay::kDownwardRed, gbi::rgba(0xFF, 0x80, 0x80, 0x64), gbi::rgba(0xFF, 0x00, 0x00, 0x00), 1.0f / 128,
     WaveBandOverlay::kKindTuning + 0x08, 0, -6400},
    {WaveBandOverlay::kDownwardOpaque, gbi::rgba(0x80, 0xFF, 0xFF, 0x64), gbi::rgba(0x00, 0x00, 0xFF, 0x00), 1.0f / 128,
     WaveBandOverlay::kKindTuning + 0x10, WaveBandWork::kOpaque, -6400},
    {WaveBandOverlay::kDownwardShallow, gbi::rgba(0x80, 0xFF, 0xFF, 0x64), gbi::rgba(0x00, 0x00, 0xFF, 0x00), 1.0f / 64,
     WaveBandOverlay::kKindTuning + 0x18, 0, -3200},
};

void put_vertex(const Frame& f, uint32_t v, int16_t x, int16_t y, uint32_t colour) {
    f.set(v, Vtx::x, x);
    f.set(v, Vtx::y, y);
    f.set(v, Vtx::z, int16_t{0});
    f.set(v, Vtx::flag, uint16_t{0});
    f.set(v, Vtx::s, int16_t{0});
    f.set(v, Vtx::t, int16_t{0});
    f.set(v, Vtx::rgba, colour);
}

// Both inits: display, state 1.1, draw and contact routines, then the work
// record (without one the band goes) and its kind's values and buffers.
template <auto SetContact>
void init_band(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + WaveBandOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(game::ObjectRun::change_flag, 1);
    f.call<wave_band_set_state>(o, WaveBandOverlay::kState, WaveBandOverlay::kSubState);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, game::address_of<wave_band_draw>());
    f.call<SetContact>(o);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, WaveBandWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(w, WaveBandWork::flags, uint16_t{0});
    const uint16_t code = f.get(o, GameObject::kind_code);
    for (const Kind& k : kKinds) {
        if (k.kind != code) continue;
        f.set(w, WaveBandWork::contact_scale, k.scale);
        f.set(w, WaveBandWork::damping, overlay_f32(f, k.tuning));
        f.set(w, WaveBandWork::second_tuning, overlay_f32(f, k.tuning + 4));
        f.set(w, WaveBandWork::flags, k.flags);
        for (int32_t b = 0; b < static_cast<int32_t>(WaveBandWork::kBuffers); b++)
            for (int32_t j = 0; j < WaveBandWork::kColumns; j++) {
                const auto x = static_cast<int16_t>(-8000 + 400 * j);
                put_vertex(f, vertex(w, b, j, 0), x, 0, k.edge);
                put_vertex(f, vertex(w, b, j, 1), x, k.far_y, k.far);
            }
    }
    f.set(w, WaveBandWork::samples, WaveBandWork::kSamples);
    f.set(w, WaveBandWork::columns, WaveBandWork::kColumns);
    f.call<wave_band_clear>(o);
}

// Where a contact meets the band: the sample under it (from the first
// sample shown last frame), the contact's depth and the surface height
// between that sample and the next.
struct Contact {
    int32_t sample;
    float depth, surface;
};

bool contact_in_band(const Frame& f, uint32_t w, uint32_t p, uint32_t q, float s, Contact& c) {
    const float px = f.rd<float>(p), py = f.rd<float>(p + 4), qy = f.rd<float>(q + 4);
    c.sample = f.get(w, WaveBandWork::first_before) + console_args::to_s32((kScreenCentre - px) * kPerSample);
    if (c.sample < 0 || c.sample >= f.get(w, WaveBandWork::samples) - 1) return false;
    c.depth = qy - s * py - 1.0f - 128.0f;
    const float across = 480.0f - px;
    const float w1 = (across - static_cast<float>(floor_to_sample(console_args::to_s32(across)))) * kPerSample;
    c.surface = (1.0f - w1) * height(f, w, c.sample) + w1 * height(f, w, c.sample + 1);
    return true;
}

// The two samples at the contact go halfway to the depth; a step too steep
// beside them passes a share outward, sample by sample, until the slope is
// gentle again.
void dip(const Frame& f, uint32_t w, int32_t i0, float depth) {
    const int32_t n = f.get(w, WaveBandWork::samples);
    const float left = overlay_f32(f, WaveBandOverlay::kLeftSpread),
                right = overlay_f32(f, WaveBandOverlay::kRightSpread);
    set_height(f, w, i0, (height(f, w, i0) + depth) * 0.5f);
    for (int32_t k = i0; k >= 1; k--) {
        const float d = height(f, w, k - 1) - height(f, w, k) + 4.0f;
        if (!(d < 0.0f)) break;
        set_height(f, w, k - 1, height(f, w, k - 1) - d * left);
    }
    set_height(f, w, i0 + 1, (height(f, w, i0 + 1) + depth) * 0.5f);
    for (int32_t k = i0 + 1; k < n - 1; k++) {
        const float d = height(f, w, k + 1) - height(f, w, k) + 4.0f;
        if (!(d < 0.0f)) break;
        set_height(f, w, k + 1, height(f, w, k + 1) - d * right);
    }
}

// A dip of the part `share` (0 to 1) of the contact's depth below the
// surface; nothing while the contact is not below it.
void dip_share(const Frame& f, uint32_t w, const Contact& c, float share) {
    const float depth = c.surface + (c.depth - c.surface) * share;
    if (depth > c.surface) dip(f, w, c.sample, depth);
}

// The player in the band dips it as far as it moves across the band (the
// cosine of its direction against the band's normal, 90 degrees for a
// band below its edge, -90 above): one that moves along the band or stands
// still leaves it. A player without its work record is not one that moves
// yet.
void player_dips(const Frame& f, float s) {
    const uint32_t band = f.arg_u32(0), player = f.arg_u32(1), p = f.arg_u32(2), q = f.arg_u32(3);
    const uint32_t w = game::work_of(f, band);
    if (w == 0 || game::work_of(f, player) == 0) return;
    Contact c{};
    if (!contact_in_band(f, w, p, q, s, c) || !(c.depth > c.surface)) return;
    const float vx = f.get(player, GameObject::velocity[0]), vy = f.get(player, GameObject::velocity[1]);
    const float direction = f.call_f<vector_angle_degrees>(vx, vy);
    const float across = std::fabs(f.call_f<angle_cosine>(direction - 90.0f * s));
    f.set(w, WaveBandWork::flags, static_cast<uint16_t>(f.get(w, WaveBandWork::flags) | WaveBandWork::kContact));
    dip_share(f, w, c, across);
}

}  // namespace

// Entry: the init of the kind; the band's kinds are the only ones asked.
GAME_FUNC(0x8052DDC0, 0x44, wave_band_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case WaveBandOverlay::kUpwardBlue:
        case WaveBandOverlay::kUpwardRed:
            return f.ret(game::address_of<wave_band_init_upward>());
        case WaveBandOverlay::kDownwardBlue:
        case WaveBandOverlay::kDownwardRed:
        case WaveBandOverlay::kDownwardOpaque:
        case WaveBandOverlay::kDownwardShallow:
            return f.ret(game::address_of<wave_band_init_downward>());
        default:
            return f.ret(0);
    }
}

// Render modes (list holder, band): shaded colour without texture, see-
// through unless the kind is opaque.
GAME_FUNC(0x8052DE04, 0x18C, wave_band_render_modes) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(1));
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    l.pipe_sync();
    l.put(gbi::other_mode_h(gbi::kOtherModeHAll, 0x00002C80));
    l.other_mode_l((f.get(w, WaveBandWork::flags) & WaveBandWork::kOpaque) != 0 ? 0x0F0A4000u : 0x005041C8u);
    l.put(gbi::set_combine(0xFFFFFF, 0xFFFE793C));
    l.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
    l.put(gbi::texture(0x8000, 0x8000, 0, 0, 0));
    l.store();
}

// The band (list holder, band) from the buffer drawn this frame: column 0,
// then a quad to each next column whose mask has the buffer's bit. Column
// 40 ends the band even without its bit, so that a buffer not yet built
// (no bits at all) cannot send the search past the last column.
GAME_FUNC(0x8052DF90, 0x154, wave_band_triangles) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(1));
    const int32_t b = f.get(w, WaveBandWork::drawn);
    const auto bit = static_cast<uint8_t>(1u << b);
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.put(gbi::vtx(2, 0, vertex(w, b, 0, 0)));
    int32_t k = 0;
    while (2 * k < 2 * WaveBandWork::kColumns - 2) {
        k++;
        while (k < kLastColumn && (WaveBandWork::masks.get(f.rdram, w, static_cast<uint32_t>(k)) & bit) == 0) k++;
        l.put(gbi::vtx(2, 2, vertex(w, b, k, 0)));
        l.put(gbi::tri1(0, 1, 3));
        l.put(gbi::tri1(0, 3, 2));
        if (2 * k < 2 * WaveBandWork::kColumns - 2) l.put(gbi::vtx(2, 0, vertex(w, b, k, 0)));
    }
    l.store();
}

// Draw routine (draw context, band): the render modes and the band.
GAME_FUNC(0x8052E0E4, 0x60, wave_band_draw) {
    Frame f(rdram, ctx);
    game::kinds::draw_set_up_and_body<wave_band_render_modes, wave_band_triangles>(f);
}

// The buffer rebuilt last frame is drawn; the next one is rebuilt.
GAME_FUNC(0x8052E144, 0x28, wave_band_rotate_buffers) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    const int32_t rebuilt = f.get(w, WaveBandWork::rebuilt);
    f.set(w, WaveBandWork::drawn, rebuilt);
    f.set(w, WaveBandWork::rebuilt, (rebuilt + 1) % static_cast<int32_t>(WaveBandWork::kBuffers));
}

// The heights relax toward rest (a bounded step, small offsets snapped to
// rest), then the band follows the camera: the samples in view and the x
// of next frame. r2 = 1 when the camera is within the band's window, 0
// when it is so far that the band went back home.
GAME_FUNC(0x8052E16C, 0x2C4, wave_band_relax_and_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const int32_t n = f.get(w, WaveBandWork::samples);
    const float gain = overlay_f32(f, WaveBandOverlay::kRelaxGain), lower = overlay_f32(f, WaveBandOverlay::kSnapLower);
    for (int32_t i = 0; i < n; i++) {
        const float rest = WaveBandWork::rest.get(f.rdram, w, static_cast<uint32_t>(i));
        const float e = height(f, w, i) - rest;
        const float step = std::fmax(-0.5f, std::fmin(0.5f, gain * e));
        float r = e - step;
        if (lower < r && r < gain) r = 0.0f;
        set_height(f, w, i, rest + r);
    }
    const float camera_x = f.get(f.get(GameGlobals::kAddress, GameGlobals::camera), CameraRecord::centre[0]);
    const float home = f.get(w, WaveBandWork::home_x);
    const float rel = camera_x - home;
    const auto half = static_cast<float>((8 * n + kScreenWidth) / 2 + f.get(o, GameObject::view_half_w));
    if (rel < -half || rel > half) {
        f.set(o, GameObject::local_pos[0], home);
        return f.ret(0);
    }
    float u = camera_x - kScreenCentre - home + static_cast<float>(4 * n);
    if (u < 0.0f) u -= overlay_f32(f, WaveBandOverlay::kNegativeBias);
    const int32_t raw = console_args::to_s32(u / kSampleWidth);
    f.set(w, WaveBandWork::first_before, f.get(w, WaveBandWork::first));
    int32_t c = raw < 0 ? 0 : raw;
    if (c + WaveBandWork::kColumns >= n) c = n - WaveBandWork::kColumns - 1;
    f.set(w, WaveBandWork::first, c);
    const int32_t m = raw < -WaveBandWork::kColumns ? -WaveBandWork::kColumns : (raw > n ? n : raw);
    const int32_t base = floor_to_sample(console_args::to_s32(camera_x));
    f.set(o, GameObject::local_pos[0], f.get(w, WaveBandWork::next_x));
    f.set(w, WaveBandWork::next_x, static_cast<float>(base + 8 * (c - m)));
    f.ret(1);
}

// The buffer rebuilt this frame: the edge of each column from its height,
// each column marked for the buffer, then the marks of columns that lie on
// a straight line with both neighbours taken off again.
GAME_FUNC(0x8052E430, 0x1C4, wave_band_rebuild_edge) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const int32_t b = f.get(w, WaveBandWork::rebuilt), c = f.get(w, WaveBandWork::first);
    const auto bit = static_cast<uint8_t>(1u << b);
    const bool negate = downward(f.get(o, GameObject::kind_code));
    for (int32_t j = 0; j < WaveBandWork::kColumns; j++) {
        int32_t y = console_args::to_s32(kVertexScale * height(f, w, c + j));
        if (negate) y = -y;
        f.set(vertex(w, b, j, 0), Vtx::y, static_cast<int16_t>(y));
        const auto at = static_cast<uint32_t>(j);
        WaveBandWork::masks.set(f.rdram, w, at, static_cast<uint8_t>(WaveBandWork::masks.get(f.rdram, w, at) | bit));
    }
    for (int32_t i = 0; i + 2 < WaveBandWork::kColumns; i++) {
        const int32_t y0 = f.get(vertex(w, b, i, 0), Vtx::y), y1 = f.get(vertex(w, b, i + 1, 0), Vtx::y),
                      y2 = f.get(vertex(w, b, i + 2, 0), Vtx::y);
        if (y0 - y1 != y1 - y2) continue;
        const auto at = static_cast<uint32_t>(i + 1);
        WaveBandWork::masks.set(f.rdram, w, at, static_cast<uint8_t>(WaveBandWork::masks.get(f.rdram, w, at) & ~bit));
    }
}

// The contact of this frame becomes last frame's.
GAME_FUNC(0x8052E5F4, 0x34, wave_band_latch_contact) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    const uint16_t flags = f.get(w, WaveBandWork::flags);
    uint16_t latched = flags & static_cast<uint16_t>(~(WaveBandWork::kContact | WaveBandWork::kContactBefore));
    if ((flags & WaveBandWork::kContact) != 0) latched |= WaveBandWork::kContactBefore;
    f.set(w, WaveBandWork::flags, latched);
}

// Per-frame (state 1.1): buffers turned, contact latched (downward kinds),
// heights relaxed and the camera followed; the edge is rebuilt only while
// the camera is within the band's window, so the buffers keep what they
// had while it is far.
GAME_FUNC(0x8052E628, 0x68, wave_band_state_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<wave_band_rotate_buffers>(o);
    if (downward(f.get(o, GameObject::kind_code))) f.call<wave_band_latch_contact>(o);
    if (f.call<wave_band_relax_and_follow>(o) != 0) f.call<wave_band_rebuild_edge>(o);
}

// The states that nothing selects.
GAME_FUNC(0x8052E690, 0x08, wave_band_state_empty) {}

// Splash (band, object, contact offset, second vector, sign on the stack):
// an object below the surface dips it, and is slowed the more the deeper it
// went; one slowed almost to a stop is told (message 1) and stops falling.
GAME_FUNC(0x8052E698, 0x350, wave_band_splash) {
    Frame f(rdram, ctx);
    const uint32_t band = f.arg_u32(0), other = f.arg_u32(1);
    const uint32_t w = game::work_of(f, band);
    Contact c{};
    if (!contact_in_band(f, w, f.arg_u32(2), f.arg_u32(3), f.arg_word_f(4), c) || !(c.depth > c.surface)) return;
    dip(f, w, c.sample, c.depth);
    const float d = f.get(w, WaveBandWork::damping);
    const float g = (1.0f - d) + f.get(w, WaveBandWork::contact_scale) * c.depth * d;
    const float slow = 1.0f - g * g * g;
    const float vx = f.get(other, GameObject::velocity[0]) * slow, vy = f.get(other, GameObject::velocity[1]) * slow;
    f.set(other, GameObject::velocity[0], vx);
    f.set(other, GameObject::velocity[1], vy);
    if (vx * vx + vy * vy < 1.0f) {
        f.set(other, GameObject::sub_state, uint8_t{1});
        // An object without a message routine has nothing to be told.
        const uint32_t message = f.get(other, GameObject::message_routine);
        if (message != 0) f.call_addr(message, other, 1u);
        f.set(other, GameObject::velocity[1], 0.0f);
    }
}

// The player's reach (kind 0x400C) below the surface hooks: its extension
// is held as hooked for 8 frames, unless it is at rest or hooked already.
// The band itself does not move.
GAME_FUNC(0x8052E9E8, 0x1C4, wave_band_hook_reach) {
    Frame f(rdram, ctx);
    const uint32_t player = game::player(f);
    if (player == 0) return;
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    Contact c{};
    if (!contact_in_band(f, w, f.arg_u32(2), f.arg_u32(3), f.arg_word_f(4), c) || !(c.depth - c.surface > 0.0f)) return;
    const uint32_t pw = game::work_of(f, player);
    const uint8_t state = f.get(pw, ObjWork::extension_state);
    if (state == 3 || state == 0) return;
    f.set(pw, ObjWork::extension_state, uint8_t{3});
    f.set(pw, ObjWork::extension_hooked_frames, uint8_t{8});
}

// The player in a downward band dips it and marks the contact of the
// frame.
GAME_FUNC(0x8052EBAC, 0x518, wave_band_player_below) {
    Frame f(rdram, ctx);
    player_dips(f, 1.0f);
}

// An object of kind 0x41C0 that the band carries dips it by the part of
// its speed that goes along its own up (its screen angle's sine and
// cosine): one falling flat dips it fully, one sliding edgewise not.
GAME_FUNC(0x8052F0C4, 0x58C, wave_band_tied_object) {
    Frame f(rdram, ctx);
    const uint32_t band = f.arg_u32(0), other = f.arg_u32(1);
    const uint32_t w = game::work_of(f, band);
    Contact c{};
    if (!contact_in_band(f, w, f.arg_u32(2), f.arg_u32(3), 1.0f, c) || !(c.depth > c.surface)) return;
    const float angle = f.get(other, GameObject::local_rot[2]);
    const float sine = f.call_f<angle_sine>(angle), cosine = f.call_f<angle_cosine>(angle);
    const float vx = f.get(other, GameObject::velocity[0]), vy = f.get(other, GameObject::velocity[1]);
    const float speed = std::sqrt(vx * vx + vy * vy);
    if (!(speed > 0.0f)) return;
    dip_share(f, w, c, std::fabs(vy * cosine - vx * sine) / speed);
}

// The player in an upward band dips it.
GAME_FUNC(0x8052F650, 0x330, wave_band_player_above) {
    Frame f(rdram, ctx);
    player_dips(f, -1.0f);
}

// Contact callback of the downward kinds: by the touching object's kind.
GAME_FUNC(0x8052F980, 0xA8, wave_band_contact_downward) {
    Frame f(rdram, ctx);
    const uint32_t band = f.arg_u32(0), other = f.arg_u32(1), p = f.arg_u32(2), q = f.arg_u32(3);
    switch (f.get(other, GameObject::kind_code)) {
        case game::ObjId::kPlayerKind:
            f.call<wave_band_player_below>(band, other, p, q);
            break;
        case game::ObjId::kPartnerKind:
            if (f.get(other, GameObject::mode) == WaveBandOverlay::kAttackMode)
                f.call<wave_band_splash>(band, other, p, q, 1.0f);
            break;
        case WaveBandOverlay::kReachKind:
            f.call<wave_band_hook_reach>(band, other, p, q, 1.0f);
            break;
        case WaveBandOverlay::kTiedKind:
            if (f.get(other, GameObject::parent) == band) f.call<wave_band_tied_object>(band, other, p, q);
            break;
        default:
            break;
    }
}

// Contact callback of the upward kinds.
GAME_FUNC(0x8052FA28, 0x84, wave_band_contact_upward) {
    Frame f(rdram, ctx);
    const uint32_t band = f.arg_u32(0), other = f.arg_u32(1), p = f.arg_u32(2), q = f.arg_u32(3);
    switch (f.get(other, GameObject::kind_code)) {
        case game::ObjId::kPlayerKind:
            f.call<wave_band_player_above>(band, other, p, q);
            break;
        case game::ObjId::kPartnerKind:
            if (f.get(other, GameObject::mode) == WaveBandOverlay::kAttackMode)
                f.call<wave_band_splash>(band, other, p, q, -1.0f);
            break;
        case WaveBandOverlay::kReachKind:
            f.call<wave_band_hook_reach>(band, other, p, q, -1.0f);
            break;
        default:
            break;
    }
}

// Heights and rest heights flat, buffer 0 first, home where it stands.
GAME_FUNC(0x8052FAAC, 0x58, wave_band_clear) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    for (uint32_t i = 0; i < static_cast<uint32_t>(WaveBandWork::kSamples); i++) {
        WaveBandWork::heights.set(f.rdram, w, i, 0.0f);
        WaveBandWork::rest.set(f.rdram, w, i, 0.0f);
    }
    f.set(w, WaveBandWork::rebuilt, 0);
    f.set(w, WaveBandWork::drawn, 0);
    const float x = f.get(o, GameObject::local_pos[0]);
    f.set(w, WaveBandWork::home_x, x);
    f.set(w, WaveBandWork::next_x, x);
}

namespace {
void set_contact_routine(const Frame& f, uint32_t routine) {
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine, routine);
}
}  // namespace

GAME_FUNC(0x8052FB04, 0x18, wave_band_set_contact_downward) {
    Frame f(rdram, ctx);
    set_contact_routine(f, game::address_of<wave_band_contact_downward>());
}

GAME_FUNC(0x8052FB1C, 0x18, wave_band_set_contact_upward) {
    Frame f(rdram, ctx);
    set_contact_routine(f, game::address_of<wave_band_contact_upward>());
}

// Init of the downward kinds 0x41A8-0x41AB.
GAME_FUNC(0x8052FB34, 0x358, wave_band_init_downward) {
    Frame f(rdram, ctx);
    init_band<wave_band_set_contact_downward>(f);
}

// Init of the upward kinds 0x419F, 0x41A1.
GAME_FUNC(0x8052FE8C, 0x260, wave_band_init_upward) {
    Frame f(rdram, ctx);
    init_band<wave_band_set_contact_upward>(f);
}

// (band, state, sub-state): the table's routine, the velocity's zeroes
// made positive.
GAME_FUNC(0x805300EC, 0x74, wave_band_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + WaveBandOverlay::kStateTable, WaveBandOverlay::kStateRow);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(f.arg_u32(0)));
}
