// The camera-pan event. Started through its hook at some object, the
// director takes the player, pans the view onto itself, hangs two growing
// halos on itself with a flash and throws bursts of sparks; then it shows
// its marker and carries the view, the player and the marker to a point of
// its table, waits there and gives the player and the camera back. A busy
// player holds the event until he is free.
#define GAME_SECTION_ROM 0xEA4300u
#define GAME_SECTION_RAM 0x807AC660u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/pan_director.h"
#include "game/records/rumble.h"
#include "game/records/tile_grid.h"
#include "game/records/view.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = PanDirectorOverlay;
using W = PanDirectorWork;
using HaloWork = PanHaloWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

uint32_t camera_of(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::camera); }

// The view's centre, from its first and last corners.
float view_centre(const Frame& f, uint32_t camera, uint32_t axis) {
    return (f.get(camera, CameraRecord::top_left[axis]) + f.get(camera, CameraRecord::bottom_right[axis])) * 0.5f;
}

// The pan toward (x, y) at `speed` a frame from the view's centre; a target
// at the centre itself gives no pan (no direction to divide by).
void aim_pan(const Frame& f, uint32_t w, float x, float y, float speed) {
    const uint32_t c = camera_of(f);
    f.set(w, W::target[0], x);
    f.set(w, W::target[1], y);
    const float dx = x - view_centre(f, c, 0), dy = y - view_centre(f, c, 1);
    const float d = std::sqrt(dx * dx + dy * dy);
    f.set(w, W::pan[0], d == 0.0f ? 0.0f : speed * dx / d);
    f.set(w, W::pan[1], d == 0.0f ? 0.0f : speed * dy / d);
}

void stop_pan(const Frame& f, uint32_t w) {
    f.set(w, W::pan[0], 0.0f);
    f.set(w, W::pan[1], 0.0f);
}

void set_director_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<pan_director_set_state>(o, uint32_t{D::kState}, uint32_t{sub});
}

// The player's takeover for the event: `requester` the director to hold
// him, 0 to let him go. Nothing without a player.
void take_player(const Frame& f, uint32_t requester) {
    const uint32_t p = player(f);
    if (p != 0) f.call<shared_state_request_takeover>(p, requester, zadove_float_to_bits(0.0f), D::kTakeoverIndex);
}

// A new object of `kind`, its id's low half `low` | a free instance number,
// at (x, y, z bits); 0 when no number is free or no record.
uint32_t create_numbered(const Frame& f, uint16_t kind, uint32_t low, uint32_t x, uint32_t y, uint32_t z,
                         uint32_t* instance = nullptr) {
    const uint32_t n = U32(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (n == ObjId::kNoInstance) return 0;
    if (instance != nullptr) *instance = n;
    return U32(f.call<object_create>(uint32_t{kind} << 16 | low | n, x, y, z));
}

// A child's instance number in its id, its class bits kept.
void set_instance(const Frame& f, uint32_t o, uint32_t n) {
    const uint16_t low = f.get(o, GameObject::id_low);
    f.set(o, GameObject::id_low, static_cast<uint16_t>((low & ObjId::kClassMask) | (n & ObjId::kInstanceMask)));
}

// Counts the object's frame counter down; true once it has run out.
bool count_down(const Frame& f, uint32_t o) {
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left > 0) {
        f.set(o, GameObject::kind_word, left - 1);
        return false;
    }
    return true;
}

// The two waits: a busy player stops the event; the pan ends on the
// director or where it stopped; once the wait is over the halos come out
// with a flash and the halo sound.
void director_wait(const Frame& f, uint32_t o, bool hold_camera) {
    const uint32_t w = work_of(f, o);
    if (f.call<pan_director_player_busy>() != 0) {
        f.call<pan_director_stop>(o);
        return;
    }
    if (hold_camera) f.call<camera_attach>(camera_of(f), o, address_of<pan_director_pan_step>());
    if (f.call<pan_director_pan_done>(o) != 0) stop_pan(f, w);
    if (!count_down(f, o)) return;
    stop_pan(f, w);
    for (uint32_t i = 0; i < 2; i++) f.set(w, W::halos[i], U32(f.call<pan_halo_create>(o, i)));
    set_director_state(f, o, D::kHalosOut);
    f.set(Rumble::strength[0], D::kFlashStrength);
    f.set(Rumble::hold[0], D::kFlashHold);
    f.set(Rumble::decay[0], D::kFlashDecay);
    f.call<sound_request_event>(D::kHaloSound);
    f.set(o, GameObject::kind_word, D::kHaloFrames);
}

// What the halo's and the marker's inits share once their work is made:
// their draw routine and display data, no motion, shown, the per-kind
// words cleared.
void show_drawn_part(const Frame& f, uint32_t o, uint32_t draw, uint32_t graphics) {
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, draw);
    kinds::init_still_part(f, o, overlay_base() + graphics, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
}

}  // namespace

// Entry: the kind's init; the director's also puts its spawner in the hook
// through which the game starts the event.
GAME_FUNC(0x807AC660, 0x78, pan_director_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    switch (kind) {
        case D::kDirectorKind:
            f.set(GameGlobals::kAddress, GameGlobals::pan_event_hook, address_of<pan_director_create>());
            return f.ret(address_of<pan_director_init>());
        case D::kHaloKind:
            return f.ret(address_of<pan_halo_init>());
        case D::kSparkKind:
            return f.ret(address_of<pan_spark_init>());
        case D::kMarkerKind:
            return f.ret(address_of<pan_marker_init>());
        default:
            return f.ret(0);
    }
}

// (f32 centre, f32 spread): f0 = centre + spread (2u - 1); no spread, the
// centre.
GAME_FUNC(0x807AC6D8, 0x5C, pan_director_random_around) {
    Frame f(rdram, ctx);
    kinds::random_around(f);
}

// r2 = 1 while the player is in one of the states the event must wait out.
GAME_FUNC(0x807AC734, 0x5C, pan_director_player_busy) {
    Frame f(rdram, ctx);
    const uint32_t p = player(f);
    if (p == 0 || f.get(p, GameObject::mode) != D::kBusyMode) return f.ret(0);
    const uint8_t sub = f.get(p, GameObject::sub_state);
    bool busy = false;
    for (const uint8_t b : D::kBusySubStates) busy = busy || sub == b;
    f.ret(busy ? 1 : 0);
}

// (halo, half): the halo fades in; its level, as a byte at most 255, is
// the alpha of that half's colour.
GAME_FUNC(0x807AC790, 0x50, pan_halo_fade_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), half = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    const float level = f.get(w, HaloWork::level) + overlay_f32(f, D::kHaloFadeStep);
    f.set(w, HaloWork::level, level);
    const auto alpha = static_cast<int32_t>(level);
    f.wr<uint8_t>(HaloWork::buffer(w, half) + HaloWork::kBufferAlpha, static_cast<uint8_t>(std::min(alpha, 255)));
}

// (halo, half): the halo grows to its largest scale; that half's matrix
// scales by it.
GAME_FUNC(0x807AC7E0, 0x84, pan_halo_matrix) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), half = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    const float scale =
        std::min(f.get(w, HaloWork::scale) + overlay_f32(f, D::kHaloScaleStep), overlay_f32(f, D::kHaloScaleMax));
    f.set(w, HaloWork::scale, scale);
    const uint32_t m = HaloWork::matrix(w, half);
    f.call<gMtxIdent>(m);
    f.call<mtx_scale_2d_pre>(m, zadove_float_to_bits(scale), zadove_float_to_bits(scale));
}

// The halo's frame: it turns, and the half not shown is brought up to date
// and shown next.
GAME_FUNC(0x807AC864, 0x6C, pan_halo_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.set(o, GameObject::local_rot[2],
          f.call_f<angle_wrap>(f.get(o, GameObject::local_rot[2]) + f.get(w, HaloWork::turn)));
    const uint32_t other = f.get(w, HaloWork::half) == 0 ? 1u : 0u;
    f.call<pan_halo_fade_in>(o, other);
    f.call<pan_halo_matrix>(o, other);
    f.set(w, HaloWork::half, other);
}

// (halo, list holder): the shown half: its matrix, its colour pair, its
// ring of vertices and a quad of two triangles between each point and the
// next; the matrix popped after.
GAME_FUNC(0x807AC8D0, 0x260, pan_halo_list) {
    Frame f(rdram, ctx);
    namespace gbi = gfx::gbi;
    const uint32_t o = f.arg_u32(0), holder = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    const uint32_t half = f.get(w, HaloWork::half);
    const uint32_t b = HaloWork::buffer(w, half);
    gfx::DisplayList l(f.rdram, holder);
    l.put(gbi::mtx(gbi::kMtxPush | gbi::kMtxLoad, HaloWork::matrix(w, half)));
    for (uint32_t c = 0; c < 2; c++) l.put(f.rd<uint32_t>(b + 8 * c), f.rd<uint32_t>(b + 8 * c + 4));
    l.put(gbi::vtx(2 * D::kRingPoints, 0, b + HaloWork::kBufferVertices));
    for (uint32_t k = 0; k < D::kRingPoints; k++) {
        const uint32_t i = 2 * k, n = 2 * ((k + 1) % D::kRingPoints);
        l.put(gbi::tri2(i, i + 1, n, n, i + 1, n + 1));
    }
    l.put(0xBD000000u, 0u);
    l.store();
}

// Draw (context, halo): blended, shaded by its vertices times the colour
// pair's alpha, untextured; then the shown half.
GAME_FUNC(0x807ACB30, 0x12C, pan_halo_draw) {
    Frame f(rdram, ctx);
    namespace gbi = gfx::gbi;
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t holder = GfxBuffer::cursor.at(dc);
    {
        gfx::DisplayList l(f.rdram, holder);
        l.pipe_sync();
        l.put(gbi::texture(0, 0, 0, 0, 0));
        l.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
        l.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
        l.put(0xBA001402u, 0x00000000u);                 // one cycle
        l.put(0xB900031Du, 0x005049D8u);                 // translucent surface
        l.put(gbi::set_combine(0xFFC7FF, 0xFF8E7F3Fu));  // shade, its alpha times the colour's
        l.store();
    }
    f.call<pan_halo_list>(o, holder);
}

// The halo's work values: half 0 shown, no level, its first scale, both
// matrices plain, not turning.
GAME_FUNC(0x807ACC5C, 0x5C, pan_halo_work_set_up) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, HaloWork::half, 0u);
    f.set(w, HaloWork::level, 0.0f);
    f.set(w, HaloWork::scale, overlay_f32(f, D::kHaloScaleStart));
    for (uint32_t h = 0; h < 2; h++) f.call<gMtxIdent>(HaloWork::matrix(w, h));
    f.set(w, HaloWork::shape, 0u);
    f.set(w, HaloWork::turn, 0.0f);
}

// r2 = 1 with the halo's work record made and set up; 0, the record word
// cleared, without memory.
GAME_FUNC(0x807ACCB8, 0x44, pan_halo_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (kinds::make_work<pan_halo_work_set_up>(f, o, HaloWork::kSize) == 0) return f.ret(0);
    f.ret(1);
}

// Halo init: its work, its draw routine and display data, then state
// (1, 0). A halo without work goes at once.
GAME_FUNC(0x807ACCFC, 0x78, pan_halo_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<pan_halo_work>(o) == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    show_drawn_part(f, o, address_of<pan_halo_draw>(), D::kHaloGraphics);
    f.call<pan_halo_set_state>(o, 1u, 0u);
}

// (halo, state, sub-state): one table word per state + sub-state.
GAME_FUNC(0x807ACD74, 0x38, pan_halo_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, overlay_base() + D::kHaloStateTable);
}

// (halo, number): the ring of both halves: each point an inner vertex, lit,
// and an outer one, clear; halo 1 is the wider and turns the other way.
// The colour pair starts unseen: the fade-in brings its alpha up.
GAME_FUNC(0x807ACDAC, 0x350, pan_halo_shape) {
    Frame f(rdram, ctx);
    namespace gbi = gfx::gbi;
    const uint32_t o = f.arg_u32(0), number = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    f.set(w, HaloWork::shape, number);
    f.set(w, HaloWork::turn, number == 0 ? D::kRingTurn : -D::kRingTurn);
    const float inner = D::kRingInner + D::kRingWiden * static_cast<float>(number);
    const float outer = inner + D::kRingWidth;
    for (uint32_t half = 0; half < 2; half++) {
        const uint32_t b = HaloWork::buffer(w, half);
        f.wr<uint32_t>(b, gbi::kRdpPipeSync);
        f.wr<uint32_t>(b + 4, 0u);
        f.wr<uint32_t>(b + 8, gbi::kSetPrimColor);
        f.wr<uint32_t>(b + 12, 0xFFFFFF00u);
        for (uint32_t k = 0; k < D::kRingPoints; k++) {
            const float angle = 360.0f * static_cast<float>(k) / static_cast<float>(D::kRingPoints);
            const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
            for (uint32_t edge = 0; edge < 2; edge++) {
                const float r = edge == 0 ? inner : outer;
                const uint32_t v = b + HaloWork::kBufferVertices + Vtx::kSize * (2 * k + edge);
                f.set(v, Vtx::x, static_cast<int16_t>(std::lround(r * c)));
                f.set(v, Vtx::y, static_cast<int16_t>(std::lround(r * s)));
                f.set(v, Vtx::z, int16_t{0});
                f.set(v, Vtx::flag, uint16_t{0});
                f.set(v, Vtx::s, int16_t{0});
                f.set(v, Vtx::t, int16_t{0});
                f.set(v, Vtx::rgba, edge == 0 ? 0xFFFFFFFFu : 0xFFFFFF00u);
            }
        }
    }
}

// (director, number): a halo on the director, a little in front, placed by
// its own position; r2 = the halo, or 0 when none could be made.
GAME_FUNC(0x807AD0FC, 0xD0, pan_halo_create) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), number = f.arg_u32(1);
    const float z = f.get(parent, GameObject::world_pos[2]) + overlay_f32(f, D::kHaloDepth);
    uint32_t n = 0;
    const uint32_t halo =
        create_numbered(f, D::kHaloKind, D::kHaloIdLow, f.rd<uint32_t>(GameObject::world_pos.at(parent, 0)),
                        f.rd<uint32_t>(GameObject::world_pos.at(parent, 1)), zadove_float_to_bits(z), &n);
    if (halo == 0) return f.ret(0);
    set_instance(f, halo, n);
    f.call<object_child_attach>(parent, halo);
    f.set(halo, GameObject::attach_mode, GameObject::kAttachFree);
    f.call<pan_halo_init>(halo);
    f.call<pan_halo_shape>(halo, number);
    f.ret(halo);
}

// The spark's frame: 180 frames, fading by its step and turning.
GAME_FUNC(0x807AD1CC, 0x120, pan_spark_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t count = f.get(o, GameObject::kind_word);
    if (count > D::kSparkLastFrame) {
        f.call<object_release>(o);
        return;
    }
    f.set(o, GameObject::kind_word, count + 1);
    const float alpha =
        static_cast<float>(D::kSparkAlpha) - static_cast<float>(count + 1) * overlay_f32(f, D::kSparkFadeStep);
    f.set(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3],
          static_cast<uint8_t>(alpha > 0.0f ? static_cast<int32_t>(alpha) : 0));
    f.set(o, GameObject::local_rot[2], f.call_f<angle_wrap>(f.get(o, GameObject::local_rot[2]) + D::kSparkTurn));
}

// Spark init: full, the default motion, its display data, half seen, its
// one state.
GAME_FUNC(0x807AD2EC, 0x5C, pan_spark_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + D::kSparkGraphics);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, uint8_t{1});
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, address_of<pan_spark_state>());
    f.set(o, GameObject::kind_word, 0);
    f.set(gfx, ObjGfx::prim_colour[3], D::kSparkAlpha);
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// (spark, speed pair): its speed, flat.
GAME_FUNC(0x807AD348, 0x1C, pan_spark_set_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), pair = f.arg_u32(1);
    f.wr<uint32_t>(GameObject::velocity.at(o, 0), f.rd<uint32_t>(pair));
    f.wr<uint32_t>(GameObject::velocity.at(o, 1), f.rd<uint32_t>(pair + 4));
    f.set(o, GameObject::velocity[2], 0.0f);
}

// (position, speed pair): a spark there, listed and moving; only while more
// than a few object records stay free for the stage. r2 = the spark or 0.
GAME_FUNC(0x807AD364, 0xBC, pan_spark_create) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), pair = f.arg_u32(1);
    const uint32_t records = ObjListSet::free_records.at(ObjListSet::kAddress);
    const int32_t free = f.get(records, ObjList::count) - f.rd<int16_t>(f.get(records, ObjList::counter));
    if (free <= D::kSparkReserve) return f.ret(0);
    const uint32_t o = create_numbered(f, D::kSparkKind, D::kSparkIdLow, f.rd<uint32_t>(position),
                                       f.rd<uint32_t>(position + 4), f.rd<uint32_t>(position + 8));
    if (o == 0) return f.ret(0);
    f.call<object_pending_add>(o);
    f.call<pan_spark_init>(o);
    f.call<pan_spark_set_speed>(o, pair);
    f.ret(o);
}

// (position): 24 sparks thrown out round it, 15 degrees apart with some
// jitter, each from its own distance out at a speed by that distance.
GAME_FUNC(0x807AD420, 0x14C, pan_spark_burst) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0);
    const float x = f.rd<float>(position), y = f.rd<float>(position + 4);
    const uint32_t z = f.rd<uint32_t>(position + 8);
    const float factor = overlay_f32(f, D::kBurstFactorA) * overlay_f32(f, D::kBurstFactorB);
    ZadoveStackFrame locals(f.ctx, 24);
    const uint32_t start = locals.addr(0), speed = locals.addr(16);
    for (uint32_t i = 0; i < D::kBurstSparks; i++) {
        const float angle =
            f.call_f<pan_director_random_around>(static_cast<float>(i) * D::kBurstStep, D::kBurstJitter);
        const float reach = f.call_f<pan_director_random_around>(D::kBurstReach, D::kBurstReachSpread);
        const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
        const float k = reach * factor;
        f.wr<float>(start, x - reach * s);
        f.wr<float>(start + 4, y - reach * c);
        f.wr<uint32_t>(start + 8, z);
        f.wr<float>(speed, -s * k);
        f.wr<float>(speed + 4, -c * k);
        f.call<pan_spark_create>(start, speed);
    }
}

// A particle's fade: its level rises to 255, its growth quickens, and it
// grows by that to at most 16.
GAME_FUNC(0x807AD56C, 0x8C, pan_particle_fade) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (w == 0) return;  // a spark keeps no work: nothing to fade by
    f.set(w, PanParticleWork::level,
          std::min(f.get(w, PanParticleWork::level) + overlay_f32(f, D::kParticleLevelStep), D::kParticleLevelMax));
    const float rate = f.get(w, PanParticleWork::rate) + overlay_f32(f, D::kParticleRateStep);
    f.set(w, PanParticleWork::rate, rate);
    const float size =
        std::min(f.get(o, GameObject::local_scale[0]) + overlay_f32(f, D::kParticleGrowth) + rate, D::kParticleSizeMax);
    f.set(o, GameObject::local_scale[0], size);
    f.set(o, GameObject::local_scale[1], size);
}

// A particle falling faster than the limit stops and goes.
GAME_FUNC(0x807AD5F8, 0x5C, pan_particle_fall_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::velocity[1]) <= overlay_f32(f, D::kParticleFallLimit)) return;
    f.set(o, GameObject::velocity[1], 0.0f);
    f.call<object_release>(o);
}

// (marker, list holder): its four vertices, its 32 x 32 texture from the
// kind's images, and its two triangles.
GAME_FUNC(0x807AD654, 0x120, pan_marker_list) {
    Frame f(rdram, ctx);
    namespace gbi = gfx::gbi;
    const uint32_t o = f.arg_u32(0), holder = f.arg_u32(1);
    gfx::DisplayList l(f.rdram, holder);
    l.put(gbi::vtx(4, 0, overlay_base() + D::kMarkerVertices));
    l.put(0xFD900000u, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images));
    l.put(0xF5900000u, 0x07054150u);
    l.load_sync();
    l.put(0xF3000000u, 0x070FF400u);
    l.pipe_sync();
    l.put(0xF5800400u, 0x00054150u);
    l.put(0xF2000000u, 0x0007C07Cu);
    l.put(0xB1000204u, 0x00000206u);
    l.store();
}

// Draw (context, marker): textured by its colour's alpha, at its place;
// the texture off again after.
GAME_FUNC(0x807AD774, 0x1EC, pan_marker_draw) {
    Frame f(rdram, ctx);
    namespace gbi = gfx::gbi;
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t holder = GfxBuffer::cursor.at(dc);
    {
        gfx::DisplayList l(f.rdram, holder);
        l.pipe_sync();
        l.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
        l.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
        l.put(0xBA001402u, 0x00000000u);                 // one cycle
        l.put(0xB900031Du, 0x005049D8u);                 // translucent surface
        l.put(gbi::set_combine(0xFF97FF, 0xFF2CFE7Fu));  // texel, its alpha times the colour's
        l.put(gbi::set_prim_color(0xFFFFFFFFu));
        l.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
        l.store();
    }
    f.call<pan_marker_list>(o, holder);
    gfx::DisplayList l(f.rdram, holder);
    l.put(gbi::texture(0, 0, 0, 0, 0));
    l.store();
}

// The marker's work values.
GAME_FUNC(0x807AD960, 0x1C, pan_marker_work_set_up) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, PanMarkerWork::value, PanMarkerWork::kStart);
    f.set(w, PanMarkerWork::word, 0u);
}

// r2 = 1 with the marker's work; 0, the record word cleared, without.
GAME_FUNC(0x807AD97C, 0x44, pan_marker_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (kinds::make_work<pan_marker_work_set_up>(f, o, PanMarkerWork::kSize) == 0) return f.ret(0);
    f.ret(1);
}

// Marker init: its work, its draw routine, its scale and display data,
// state (1, 0), drawn in group 1. Without work the marker goes.
GAME_FUNC(0x807AD9C0, 0xA0, pan_marker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<pan_marker_work>(o) == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    const float scale = overlay_f32(f, D::kMarkerScale);
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
    show_drawn_part(f, o, address_of<pan_marker_draw>(), D::kMarkerGraphics);
    f.call<pan_marker_set_state>(o, 1u, 0u);
    f.set(o, GameObject::draw_group, uint8_t{1});
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// (marker, state, sub-state): two table words per state.
GAME_FUNC(0x807ADA60, 0x38, pan_marker_set_state) {
    Frame f(rdram, ctx);
    kinds::set_paired_table_state(f, overlay_base() + D::kMarkerStateTable);
}

// (director): the marker on it, placed by its own position; r2 = the
// marker, or 0 when none could be made.
GAME_FUNC(0x807ADA98, 0xA8, pan_marker_create) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0);
    uint32_t n = 0;
    const uint32_t m =
        create_numbered(f, D::kMarkerKind, D::kMarkerIdLow, f.rd<uint32_t>(GameObject::world_pos.at(parent, 0)),
                        f.rd<uint32_t>(GameObject::world_pos.at(parent, 1)), zadove_float_to_bits(D::kMarkerZ), &n);
    if (m == 0) return f.ret(0);
    set_instance(f, m, n);
    f.call<object_child_attach>(parent, m);
    f.set(m, GameObject::attach_mode, GameObject::kAttachFree);
    f.call<pan_marker_init>(m);
    f.ret(m);
}

// Camera handler (camera): the view moves by its target's pan unless both
// speeds lie in the dead band; r2 = 1 when it moved.
GAME_FUNC(0x807ADB40, 0xD0, pan_director_pan_step) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const uint32_t target = f.get(c, CameraRecord::target);
    const uint32_t w = target == 0 ? 0 : work_of(f, target);
    const float low = overlay_f32(f, D::kDeadBandLow), high = overlay_f32(f, D::kDeadBandHigh);
    const float vx = w == 0 ? 0.0f : f.get(w, W::pan[0]), vy = w == 0 ? 0.0f : f.get(w, W::pan[1]);
    const auto outside = [&](float v) { return v < low || v > high; };
    if (w == 0 || !(outside(vx) || outside(vy))) {
        for (uint32_t i = 0; i < 3; i++) f.set(c, CameraRecord::speed[i], 0.0f);
        return f.ret(0);
    }
    f.set(c, CameraRecord::speed[0], vx);
    f.set(c, CameraRecord::speed[1], vy);
    f.set(c, CameraRecord::speed[2], 0.0f);
    f.set(c, CameraRecord::start[0], f.get(c, CameraRecord::start[0]) + vx);
    f.set(c, CameraRecord::start[1], f.get(c, CameraRecord::start[1]) + vy);
    f.call<vector_copy_3>(CameraRecord::top_left.at(c), CameraRecord::start.at(c));
    f.ret(1);
}

// (director): the pan aimed at the director, 4 a frame.
GAME_FUNC(0x807ADC10, 0xB8, pan_director_aim_at_self) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    aim_pan(f, work_of(f, o), f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]), D::kSelfPanSpeed);
}

// (camera): r2 = 1 when one of the view's corners, a step on, lies off the
// map.
GAME_FUNC(0x807ADCC8, 0x98, pan_director_view_off_map) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const float sx = f.get(c, CameraRecord::speed[0]), sy = f.get(c, CameraRecord::speed[1]);
    for (const auto& corner :
         {CameraRecord::top_left, CameraRecord::bottom_left, CameraRecord::top_right, CameraRecord::bottom_right}) {
        const float x = f.rd<float>(corner.at(c, 0)) + sx, y = f.rd<float>(corner.at(c, 1)) + sy;
        if (static_cast<uint16_t>(f.call<tile_map_read_point>(x, y)) == TileCode::kNone) return f.ret(1);
    }
    f.ret(0);
}

// (director): r2 = 1 when the pan is over: the view would leave the map,
// or its centre is within 16 of the target on both axes.
GAME_FUNC(0x807ADD60, 0xD8, pan_director_pan_done) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t c = camera_of(f), w = work_of(f, o);
    if (f.call<pan_director_view_off_map>(c) != 0) return f.ret(1);
    const float dx = std::fabs(f.get(w, W::target[0]) - view_centre(f, c, 0));
    const float dy = std::fabs(f.get(w, W::target[1]) - view_centre(f, c, 1));
    f.ret(dx < D::kDoneDistance && dy < D::kDoneDistance ? 1 : 0);
}

// Camera handler of the carrying pan (camera): the pan step, and while the
// view moves the marker, the director and the player ride at its centre.
GAME_FUNC(0x807ADE38, 0xD8, pan_director_carry) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const uint32_t director = f.get(c, CameraRecord::target);
    if (f.call<pan_director_pan_step>(c) == 0) return f.ret(0);
    const float x = f.get(c, CameraRecord::start[0]) + D::kHalfViewWidth;
    const float y = f.get(c, CameraRecord::start[1]) + D::kHalfViewHeight;
    const auto place = [&](uint32_t o) {
        if (o == 0) return;
        f.set(o, GameObject::local_pos[0], x);
        f.set(o, GameObject::local_pos[1], y);
    };
    if (director != 0) place(f.get(work_of(f, director), W::marker));
    place(director);
    place(player(f));
    f.ret(1);
}

// The view's depth at its rest, the camera derived again.
GAME_FUNC(0x807ADF10, 0x30, pan_director_view_depth) {
    Frame f(rdram, ctx);
    f.set(f.get(GameGlobals::kAddress, GameGlobals::view), ViewRecord::eye[2], D::kViewDepth);
    f.call<camera_derive>(camera_of(f));
}

// (director): the pan aimed at its table point at the table's speed, the
// zoom stopped, and the camera carrying the director there.
GAME_FUNC(0x807ADF40, 0x120, pan_director_aim_at_point) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<pan_director_view_depth>();
    const uint32_t point = overlay_base() + D::kPanPoints + D::kPanPointSize * f.get(w, W::point);
    aim_pan(f, w, f.rd<float>(point), f.rd<float>(point + 4), overlay_f32(f, D::kPanSpeed));
    f.call<view_zoom_speed_set>(0.0f, 0u);
    f.call<camera_attach>(camera_of(f), o, address_of<pan_director_carry>());
}

// (director): r2 = 1 when the view's centre is within 24 of the target.
GAME_FUNC(0x807AE060, 0x80, pan_director_near) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t c = camera_of(f), w = work_of(f, o);
    const float dx = f.get(w, W::target[0]) - view_centre(f, c, 0);
    const float dy = f.get(w, W::target[1]) - view_centre(f, c, 1);
    f.ret(std::sqrt(dx * dx + dy * dy) < D::kNearDistance ? 1 : 0);
}

// (director): the pan stopped; held while the player is busy.
GAME_FUNC(0x807AE0E0, 0x38, pan_director_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    stop_pan(f, work_of(f, o));
    set_director_state(f, o, D::kPlayerBusy);
}

// (director): the halos go, and the pan heads for the table point.
GAME_FUNC(0x807AE118, 0x5C, pan_director_hold_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t halo = f.get(w, W::halos[i]);
        if (halo != 0) f.call<object_release>(halo);
        f.set(w, W::halos[i], 0u);
    }
    f.call<pan_director_aim_at_point>(o);
    set_director_state(f, o, D::kPanToPoint);
}

// Begin: the player held for the event, and the view panning onto the
// director.
GAME_FUNC(0x807AE174, 0x14C, pan_director_begin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<pan_director_player_busy>() != 0) {
        f.call<pan_director_stop>(o);
        return;
    }
    take_player(f, o);
    f.call<pan_director_aim_at_self>(o);
    f.call<camera_attach>(camera_of(f), o, address_of<pan_director_pan_step>());
    f.set(o, GameObject::kind_word, 0);
    set_director_state(f, o, D::kPanToSelf);
}

// The pan onto the director: once over, a wait that is longer where the
// view stopped short of it.
GAME_FUNC(0x807AE2C0, 0xD4, pan_director_pan_to_self) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<pan_director_player_busy>() != 0) {
        f.call<pan_director_stop>(o);
        return;
    }
    if (f.call<pan_director_pan_done>(o) == 0) return;
    stop_pan(f, work_of(f, o));
    f.set(o, GameObject::kind_word, f.call<pan_director_near>(o) != 0 ? D::kNearWait : D::kFarWait);
    set_director_state(f, o, D::kWaitHeld);
}

// The wait on the director, the camera kept on it.
GAME_FUNC(0x807AE394, 0x10C, pan_director_wait_held) {
    Frame f(rdram, ctx);
    director_wait(f, f.arg_u32(0), true);
}

// The halos out: a burst every 30 frames while they last; at the end the
// marker is shown.
GAME_FUNC(0x807AE4A0, 0xEC, pan_director_halos_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!count_down(f, o)) {
        const int32_t left = f.get(o, GameObject::kind_word);
        if (left > 0 && left % D::kBurstEvery == 0) f.call<pan_spark_burst>(GameObject::world_pos.at(o));
        return;
    }
    f.set(work_of(f, o), W::marker, U32(f.call<pan_marker_create>(o)));
    f.set(o, GameObject::kind_word, D::kMarkerFrames);
    set_director_state(f, o, D::kMarkerShown);
}

// The marker shown: after its time the halos end and the carrying pan
// starts.
GAME_FUNC(0x807AE58C, 0xF0, pan_director_marker_shown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (count_down(f, o)) f.call<pan_director_hold_end>(o);
}

// The wait after a busy player is free again, the camera as it was left.
GAME_FUNC(0x807AE67C, 0xF8, pan_director_wait_free) {
    Frame f(rdram, ctx);
    director_wait(f, f.arg_u32(0), false);
}

// The carrying pan: at the point, a burst where the director came down.
GAME_FUNC(0x807AE774, 0x8C, pan_director_pan_to_point) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<pan_director_pan_done>(o) == 0) return;
    stop_pan(f, work_of(f, o));
    f.call<pan_spark_burst>(GameObject::world_pos.at(o));
    f.set(o, GameObject::kind_word, D::kArrivalFrames);
    set_director_state(f, o, D::kArrived);
}

// The end: the marker goes, the player is let go and the camera follows
// him again.
GAME_FUNC(0x807AE800, 0x8C, pan_director_give_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t marker = f.get(w, W::marker);
    if (marker != 0) f.call<object_tree_release>(marker);
    f.set(w, W::marker, 0u);
    take_player(f, 0);
    f.call<player_camera_install>(GameGlobals::kAddress);
    set_director_state(f, o, D::kFinish);
}

// Held while the player is busy; once he is free, the wait again.
GAME_FUNC(0x807AE88C, 0x30, pan_director_busy_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<pan_director_player_busy>() != 0) return;
    f.set(o, GameObject::kind_word, D::kNearWait);
    set_director_state(f, o, D::kWaitFree);
}

// The stay at the point.
GAME_FUNC(0x807AE8BC, 0x38, pan_director_arrived) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (count_down(f, o)) set_director_state(f, o, D::kGiveBack);
}

// Done: the director goes with what it still holds.
GAME_FUNC(0x807AE8F4, 0x34, pan_director_finish) {
    Frame f(rdram, ctx);
    f.call<object_tree_release>(f.arg_u32(0));
}

// Does nothing.
GAME_FUNC(0x807AE928, 0x8, pan_director_idle) {}

// The director's work, cleared.
GAME_FUNC(0x807AE930, 0x2C, pan_director_work_clear) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < W::kSize; i += 4) f.wr<uint32_t>(w + i, 0u);
}

// r2 = 1 with the director's work; 0, the record word cleared, without.
GAME_FUNC(0x807AE95C, 0x44, pan_director_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (kinds::make_work<pan_director_work_clear>(f, o, W::kSize) == 0) return f.ret(0);
    f.ret(1);
}

// Director init: unseen and still, state (1, 0). Without work it goes and
// lets the player go.
GAME_FUNC(0x807AE9A0, 0x84, pan_director_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<pan_director_work>(o) == 0) {
        f.call<object_destroy>(o);
        take_player(f, 0);
        return;
    }
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    set_director_state(f, o, D::kBegin);
    f.set(o, GameObject::offscreen_routine, 0u);
}

// (director, state, sub-state): eleven table words per state.
GAME_FUNC(0x807AEA24, 0x48, pan_director_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, overlay_base() + D::kDirectorStateTable, 4 * D::kDirectorRow);
}

// (director, point): the table point it pans to.
GAME_FUNC(0x807AEA6C, 0xC, pan_director_set_point) {
    Frame f(rdram, ctx);
    f.set(work_of(f, f.arg_u32(0)), W::point, f.arg_u32(1));
}

// Hook (object, point): a director at the object, listed and set up, with
// its table point; r2 = the director, or 0 when none could be made or it
// had no memory.
GAME_FUNC(0x807AEA78, 0xA8, pan_director_create) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0), point = f.arg_u32(1);
    const uint32_t o =
        create_numbered(f, D::kDirectorKind, D::kDirectorIdLow, f.rd<uint32_t>(GameObject::world_pos.at(at, 0)),
                        f.rd<uint32_t>(GameObject::world_pos.at(at, 1)), D::kDirectorZBits);
    if (o == 0) return f.ret(0);
    f.call<object_pending_add>(o);
    f.call<pan_director_init>(o);
    if (work_of(f, o) == 0) return f.ret(0);  // destroyed by its init
    f.call<pan_director_set_point>(o, point);
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{0});
    f.ret(o);
}
