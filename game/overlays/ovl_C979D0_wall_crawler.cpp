// The wall crawler (kinds 0x41C6, 0x470F) and its two weak points (0x46F9):
// a long creature that runs round the walls, floor and ceiling, turning at
// corners, its head's path kept in a ring from which its body is drawn as a
// textured strip. Its body hurts the player and throws attackers back; hits
// on its weak points take its three hit points, and with the last it
// shrinks away in sparkles.
#define GAME_SECTION_ROM 0xC979D0u
#define GAME_SECTION_RAM 0x80550B20u

#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/wall_crawler.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = WallCrawlerOverlay;
using W = WallCrawlerWork;

GAME_OVERLAY_SECTION(WallCrawlerOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t data_word(const Frame& f, uint32_t offset) { return f.rd<uint32_t>(data(offset)); }
float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }

uint32_t ring_entry(uint32_t w, int32_t i) { return w + W::kRing + 8u * static_cast<uint32_t>(i); }
uint32_t sample(uint32_t w, uint32_t i) { return w + W::kSamples + 8u * i; }
uint32_t vertex(uint32_t w, uint32_t i) { return w + W::kVertices + Vtx::kSize * i; }

uint32_t header_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
uint32_t probe_entry(const Frame& f, uint32_t o, uint32_t probe) {
    return f.get(header_of(f, o), ProbeHeader::entries) + ProbeEntry::kSize * probe;
}
bool probe_valid(const Frame& f, uint32_t o, uint32_t probe) {
    return f.get(probe_entry(f, o, probe), ProbeEntry::valid) != 0;
}
uint16_t probe_tile(const Frame& f, uint32_t o, uint32_t probe) {
    return f.get(probe_entry(f, o, probe), ProbeEntry::code);
}
bool holds_tile(uint16_t tile) { return tile != 0 && tile != 0xFFFF; }
float tile_angle(const Frame& f, uint32_t o, uint32_t probe) {
    return f.call_f<tile_angle_by_code>(static_cast<uint32_t>(probe_tile(f, o, probe)), 0u);
}
void add_contact(const Frame& f, uint32_t set, uint32_t bits) {
    f.set(set, ObjProbeSet::contact, f.get(set, ObjProbeSet::contact) | bits);
}

void sound_at(const Frame& f, uint32_t o, uint32_t id) {
    f.call<sound_request_effect>(
        id, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

void count_down(const Frame& f, uint32_t w, Field<int32_t> timer) {
    if (f.get(w, timer) > 0) f.set(w, timer, f.get(w, timer) - 1);
}

// The body's flash: while guarded it blinks with the blink timer; else a
// level outside the band (upper, lower) fades by the step and drops to 0
// under the floor, one inside it is 0.
void flash_step(const Frame& f, uint32_t w, uint32_t limits) {
    if (f.get(w, W::guard) != 0) {
        const int32_t blink = f.get(w, W::blink);
        f.set(w, W::flash, blink != 0 ? static_cast<float>((blink >> 2) & 1) : 1.0f);
        return;
    }
    const float level = f.get(w, W::flash);
    const float upper = data_f32(f, limits), lower = data_f32(f, limits + 4);
    const float floor = data_f32(f, limits + 8), fade = data_f32(f, limits + 12);
    if (level > upper || level < lower) {
        f.set(w, W::flash, level < floor ? 0.0f : level - fade);
    } else {
        f.set(w, W::flash, 0.0f);
    }
}

// What both states do first: the weak points placed, the speeds eased, the
// timers counted and the flash stepped.
void common_frame(const Frame& f, uint32_t o, uint32_t w) {
    f.call<wall_crawler_place_weak_points>(w, GameObject::local_scale.at(o));
    const uint32_t v = GameObject::velocity.at(o);
    f.call<velocity_component_approach>(v, 0u);
    f.call<velocity_component_approach>(v, 1u);
}
void timers_and_flash(const Frame& f, uint32_t w, uint32_t limits) {
    count_down(f, w, W::guard);
    count_down(f, w, W::blink);
    flash_step(f, w, limits);
}

// The heading a degree a frame toward the wanted one, the shorter way round;
// within a degree it is taken as it is, so that a slope's angle does not
// leave it swinging about it.
void turn_heading(const Frame& f, uint32_t w) {
    float h = f.get(w, W::heading);
    const float wanted = f.get(w, W::wanted_heading);
    if (h == wanted) return;
    const float d = wanted - h;
    if (std::fabs(d) <= 1.0f) {
        h = wanted;
    } else if (std::fabs(d) < 180.0f) {
        h += d > 0.0f ? 1.0f : -1.0f;
    } else {
        h += d > 0.0f ? -1.0f : 1.0f;
    }
    if (h < 0.0f) h += 360.0f;
    if (h >= 360.0f) h -= 360.0f;
    f.set(w, W::heading, h);
}

// The body grows a ring entry a frame to its full length, then rests and
// shrinks for a while; the head's place goes into the ring.
void grow_and_record(const Frame& f, uint32_t o, uint32_t w) {
    int32_t length = f.get(w, W::length);
    if (f.get(w, W::timer) > 0) {
        f.set(w, W::timer, f.get(w, W::timer) - 1);
        f.set(w, W::run_speed, 0.0f);
        const int32_t before = length;
        length -= 1;
        if (length <= D::kShortest) {
            if (before > D::kShortest) sound_at(f, o, D::kHurtSound);
            length = D::kShortest;
        }
    } else {
        f.set(w, W::run_speed, D::kRunSpeed);
        if (length < D::kRing) {
            length += 1;
            if (length == D::kRing) {
                sound_at(f, o, D::kFullSound);
                f.set(w, W::timer, D::kGrowthPause);
            }
        }
    }
    f.set(w, W::length, length);
    int32_t newest = f.get(w, W::newest) - 1;
    if (newest < 0) newest = D::kRing - 1;
    f.set(w, W::newest, newest);
    f.wr<float>(ring_entry(w, newest), f.get(o, GameObject::local_pos[0]));
    f.wr<float>(ring_entry(w, newest) + 4, f.get(o, GameObject::local_pos[1]));
}

// The reaction of a hit holder: thrown back, told so and stopped.
void throw_back(const Frame& f, uint32_t at, uint32_t other) {
    sound_at(f, at, D::kBounceSound);
    f.set(other, GameObject::sub_state, 1);
    const uint32_t message = f.get(other, GameObject::message_routine);
    // A holder without its message routine is thrown back all the same.
    if (message != 0) f.call_addr(message, other, 1u);
    f.set(other, GameObject::velocity[0], 0.0f);
    f.set(other, GameObject::velocity[1], 0.0f);
}

// A turn helper: direction d, the speed along it at once, the other one
// stopped.
void turn_to(const Frame& f, uint32_t o, int32_t d) {
    f.set(work_of(f, o), W::direction, d);
    const uint32_t along = d == 0 || d == 2 ? 1 : 0, across = 1 - along;
    const float speed = d == 0 || d == 3 ? D::kTurnSpeed : -D::kTurnSpeed;
    f.set(o, GameObject::velocity[along], speed);
    f.set(o, GameObject::target_velocity[along], speed);
    f.set(o, GameObject::velocity[across], 0.0f);
    f.set(o, GameObject::velocity_step[across], 0.0f);
    f.set(o, GameObject::velocity_step[along], data_f32(f, D::kTurnSteps + 4u * static_cast<uint32_t>(d)));
}

void set_wanted(const Frame& f, uint32_t o, float heading) { f.set(work_of(f, o), W::wanted_heading, heading); }

// Follows the surface under probe `probe` through the push-out `push` and
// the masking `mask`; true when it met one.
bool follow(const Frame& f, uint32_t o, uint32_t probe, uint32_t push, uint32_t mask) {
    f.call<probe_solid_callback>(o, probe, push, zadove_float_to_bits(D::kProbeClearance));
    if (!probe_valid(f, o, probe)) return false;
    f.call<probe_solid_callback_push>(o, probe, mask);
    return true;
}

// Follows the wall beside it under probe `probe` from its world position:
// true when the probe holds a tile.
template <auto Push>
bool follow_side(const Frame& f, uint32_t o, uint32_t probe) {
    if (!holds_tile(probe_tile(f, o, probe))) return false;
    ZadoveStackFrame locals(f.ctx, WorldPosition::kSize);
    f.call<object_world_position>(locals.addr(0), o);
    f.call<Push>(o, probe, probe_entry(f, o, probe), locals.addr(0));
    f.call<probe_push_apply>(o, probe);
    return true;
}

}  // namespace

// Entry: the crawler's init for its two kinds, the weak point's for its
// own; another kind gets no answer.
GAME_FUNC(0x80550B20, 0x3C, wall_crawler_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == D::kKind || kind == D::kOtherKind) return f.ret(address_of<wall_crawler_init>());
    if (kind == D::kWeakPointKind) f.ret(address_of<wall_crawler_weak_point_init>());
}

// wall_crawler_install_probe(object): the wall following as the probe set's handler.
GAME_FUNC(0x80550B5C, 0x18, wall_crawler_install_probe) {
    Frame f(rdram, ctx);
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::primary, address_of<wall_crawler_probe>());
}

// wall_crawler_blend_palette(out, second, first, flash level): the 256 colours
// of the first palette moved toward the second's by the flash level, channel
// by channel; the first's alpha bit kept.
GAME_FUNC(0x80550B74, 0x938, wall_crawler_blend_palette) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0), second = f.arg_u32(1), first = f.arg_u32(2);
    const float level = f.arg_word_f(3);
    for (uint32_t i = 0; i < 256; i++) {
        const uint16_t a = f.rd<uint16_t>(first + 2 * i), b = f.rd<uint16_t>(second + 2 * i);
        uint16_t c = a & 1;
        for (uint32_t shift : {11u, 6u, 1u}) {
            const auto ca = static_cast<float>((a >> shift) & 0x1F), cb = static_cast<float>((b >> shift) & 0x1F);
            const auto v = static_cast<int32_t>(ca + (cb - ca) * level);
            c = static_cast<uint16_t>(c | (std::clamp(v, 0, 0x1F) << shift));
        }
        f.wr<uint16_t>(out + 2 * i, c);
    }
}

// wall_crawler_refresh(object): the flashed palette made and shown by the crawler and
// both weak points.
GAME_FUNC(0x805514AC, 0x6C, wall_crawler_refresh) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t palette = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    f.call<wall_crawler_blend_palette>(w + W::kPalette, palette + D::kTextureSize, palette,
                                       f.rd<uint32_t>(W::flash.at(w)));
    f.call<object_palette_select>(o, w + W::kPalette);
    for (uint32_t k = 0; k < 2; k++) f.call<object_palette_select>(f.get(w, W::weak_points[k]), w + W::kPalette);
}

// wall_crawler_init(object): init.
GAME_FUNC(0x80551518, 0x108, wall_crawler_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<wall_crawler_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<wall_crawler_set_up>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kDisplay));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<wall_crawler_set_state>(o, 1u, 1u, 0u);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<wall_crawler_draw>());
    f.call<wall_crawler_install_probe>(o);
    const uint32_t w = work_of(f, o);
    for (uint32_t k = 0; k < 2; k++)
        f.set(w, W::weak_points[k], U32(f.call<wall_crawler_make_weak_point>(o, data(D::kWeakPointRecords[k]), w)));
    if (f.get(w, W::weak_points[0]) == 0 || f.get(w, W::weak_points[1]) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<wall_crawler_place_weak_points>(w, GameObject::local_scale.at(o));
    f.call<wall_crawler_refresh>(o);
}

// wall_crawler_work_alloc(object): r2 = 1 when the work record was had.
GAME_FUNC(0x80551620, 0x38, wall_crawler_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(f.call<object_work_alloc>(f.arg_u32(0), D::kWorkSize) != 0 ? 1 : 0);
}

// wall_crawler_set_up(object): the work record: textures, length, hit points, the
// start along +y (kind 0x41C6) or -y (0x470F), the ring at the start place
// and the weak points' anchor.
GAME_FUNC(0x80551658, 0x3AC, wall_crawler_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<memory_fill_halves>(w, D::kWorkSize, 0u);
    f.set(w, W::frames, data(D::kPartTwoFrames));
    f.set(w, W::fourth_frames, data(D::kPartFourFrames));
    f.set(w, W::textures[0], 0x3000u);
    f.set(w, W::textures[1], f.rd<uint32_t>(data(D::kPartTwoFrames)));
    f.set(w, W::textures[2], 0x3800u);
    f.set(w, W::textures[3], f.rd<uint32_t>(data(D::kPartFourFrames)));
    f.set(w, W::length, D::kStartLength);
    f.set(w, W::hit_points, D::kHitPoints);
    f.set(w, W::run_speed, D::kRunSpeed);
    if (f.get(o, GameObject::kind_code) == D::kOtherKind) {
        f.set(w, W::heading, 0.0f);
        f.call<wall_crawler_turn_up>(o);
    } else {
        f.set(w, W::heading, 180.0f);
        f.call<wall_crawler_turn_down>(o);
    }
    f.set(w, W::wanted_heading, f.get(w, W::heading));
    for (int32_t i = 0; i < D::kRing; i++) {
        f.wr<float>(ring_entry(w, i), f.get(o, GameObject::local_pos[0]));
        f.wr<float>(ring_entry(w, i) + 4, f.get(o, GameObject::local_pos[1]));
    }
    const float h = f.get(w, W::heading);
    f.set(w, W::anchor_x, D::kAnchorDistance * f.call_f<angle_sine>(h));
    f.set(w, W::anchor_y, D::kAnchorDistance * f.call_f<angle_cosine>(h));
}

// wall_crawler_build_strip(object): nine points sampled along the body from the ring,
// and the strip's 32 vertices round them, a quad from each point to the next.
GAME_FUNC(0x80551A04, 0xA04, wall_crawler_build_strip) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float gap = static_cast<float>(f.get(w, W::length)) / 9.0f;
    const int32_t newest = f.get(w, W::newest);
    for (uint32_t l = 0; l < static_cast<uint32_t>(D::kSamples); l++) {
        int32_t n = newest + static_cast<int32_t>(static_cast<float>(l) * gap);
        if (n > D::kRing - 1) n -= D::kRing;
        f.wr<uint32_t>(sample(w, l), f.rd<uint32_t>(ring_entry(w, n)));
        f.wr<uint32_t>(sample(w, l) + 4, f.rd<uint32_t>(ring_entry(w, n) + 4));
    }
    const auto tw = static_cast<int32_t>(static_cast<int16_t>(f.call<object_kind_value>(o, 0u)));
    const auto th = static_cast<int32_t>(static_cast<int16_t>(f.call<object_kind_value>(o, 1u)));
    const float half = static_cast<float>(th >> 1);
    const float ox = f.get(o, GameObject::world_pos[0]), oy = f.get(o, GameObject::world_pos[1]);
    // Pair k stands at point k; the last takes the direction of the segment
    // before it.
    for (uint32_t k = 0; k < static_cast<uint32_t>(D::kSamples); k++) {
        const uint32_t from = k + 1 < static_cast<uint32_t>(D::kSamples) ? k : k - 1;
        const float x0 = f.rd<float>(sample(w, from)), y0 = f.rd<float>(sample(w, from) + 4);
        const float dx = f.rd<float>(sample(w, from + 1)) - x0, dy = f.rd<float>(sample(w, from + 1) + 4) - y0;
        const float bx = from == k ? x0 - dx : x0, by = from == k ? y0 - dy : y0;
        const auto write = [&](uint32_t left, int16_t s) {
            kinds::ribbon_edge_pair(f, bx, by, dx, dy, half, ox, oy, vertex(w, left), vertex(w, left + 1));
            f.set(vertex(w, left), Vtx::s, s);
            f.set(vertex(w, left + 1), Vtx::s, s);
            f.set(vertex(w, left), Vtx::t, int16_t{0});
            f.set(vertex(w, left + 1), Vtx::t, static_cast<int16_t>((th - 1) << 5));
        };
        const auto end_s = static_cast<int16_t>((tw / 2 - 1) << 5);
        if (k > 0) write(4 * k - 2, end_s);
        if (k + 1 < static_cast<uint32_t>(D::kSamples)) write(4 * k, int16_t{0});
    }
}

// wall_crawler_draw(draw context, object): the strip in its four texture parts with
// the flashed palette.
GAME_FUNC(0x80552408, 0xEC8, wall_crawler_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, o);
    const auto tw = static_cast<uint32_t>(f.call<object_kind_value>(o, 0u)) & 0xFFFF;
    const auto th = static_cast<uint32_t>(f.call<object_kind_value>(o, 1u)) & 0xFFFF;
    const uint32_t base = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images);
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    f.call<render_state_entry_second_half>(holder, gfx::gbi::kTlutRgba16, 0u);
    f.call<palette_load_for_ci>(holder, 2u, 1u, f.get(f.get(o, GameObject::gfx), ObjGfx::palette));
    f.call<wall_crawler_build_strip>(o);
    gfx::DisplayList l(rdram, holder);
    l.put(gfx::gbi::vtx(D::kVertices, 0, w + W::kVertices));
    for (uint32_t part = 0; part < static_cast<uint32_t>(D::kParts); part++) {
        l.put(gfx::gbi::kSetTImg | gfx::gbi::image_bits(gfx::gbi::kFmtCi, gfx::gbi::kSiz16b),
              base + f.get(w, W::textures[part]));
        l.put(gfx::gbi::kSetTile | gfx::gbi::image_bits(gfx::gbi::kFmtCi, gfx::gbi::kSiz16b), 0x07000000u);
        l.load_sync();
        l.put(gfx::gbi::kLoadBlock, kinds::ribbon_load_block_word(tw, th));
        l.pipe_sync();
        l.put(gfx::gbi::kSetTile | gfx::gbi::image_bits(gfx::gbi::kFmtCi, gfx::gbi::kSiz8b) |
                  (((tw + 7) >> 3) & 0x1FF) << 9,
              0u);
        l.put(gfx::gbi::set_tile_size(0, 0, 0, ((tw - 1) * 4) & 0xFFF, ((th - 1) * 4) & 0xFFF));
        // Two quads a part, two triangles a quad.
        for (uint32_t q = 2 * part; q < 2 * part + 2; q++) {
            l.put(gfx::gbi::tri1(4 * q, 4 * q + 1, 4 * q + 2));
            l.put(gfx::gbi::tri1(4 * q + 1, 4 * q + 3, 4 * q + 2));
        }
    }
    f.set(context, GfxBuffer::cursor, l.here());
}

// The wall routines by direction: follow the surface run on, then turn the
// corner when the way ahead is blocked.

// wall_crawler_wall_down(object, probe set): running +y.
GAME_FUNC(0x805532D0, 0x108, wall_crawler_wall_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1);
    if (follow(f, o, 1, address_of<probe_entry_push_layered_biased>(), address_of<removal_routine_empty>())) {
        set_wanted(f, o, 180.0f + tile_angle(f, o, 1));
        add_contact(f, set, 0x00000F00);
    }
    if (follow(f, o, 2, address_of<probe_entry_push_right_biased>(), address_of<probe_cancel_side_a_valid>())) {
        f.call<wall_crawler_turn_left>(o);
        set_wanted(f, o, 90.0f);
        add_contact(f, set, 0x000000F0);
    }
}

// wall_crawler_wall_left(object, probe set): running -x.
GAME_FUNC(0x805533D8, 0x168, wall_crawler_wall_left) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_wanted(f, o, follow_side<probe_entry_push_right_any>(f, o, 2) ? tile_angle(f, o, 2) + 180.0f : 90.0f);
    if (follow(f, o, 0, address_of<probe_entry_push_up_biased>(), address_of<probe_cancel_push_y_valid>())) {
        f.call<wall_crawler_turn_up>(o);
        set_wanted(f, o, 0.0f);
    }
}

// wall_crawler_wall_up(object, probe set): running -y.
GAME_FUNC(0x80553540, 0x128, wall_crawler_wall_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (follow(f, o, 0, address_of<probe_entry_push_up_biased>(), address_of<probe_cancel_push_y_valid>()))
        set_wanted(f, o, tile_angle(f, o, 0));
    if (follow(f, o, 3, address_of<probe_entry_push_left_biased>(), address_of<probe_cancel_side_b_valid>())) {
        f.call<wall_crawler_turn_right>(o);
        set_wanted(f, o, 270.0f);
    }
}

// wall_crawler_wall_right(object, probe set): running +x.
GAME_FUNC(0x80553668, 0x16C, wall_crawler_wall_right) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_wanted(f, o, follow_side<probe_entry_push_left_any>(f, o, 3) ? tile_angle(f, o, 3) + 180.0f : 270.0f);
    if (follow(f, o, 1, address_of<probe_entry_push_layered_biased>(), address_of<removal_routine_empty>())) {
        f.call<wall_crawler_turn_down>(o);
        set_wanted(f, o, 180.0f);
    }
}

// wall_crawler_probe(object): the probe step, the contact word of the frame before
// kept, then the wall routine of the direction.
GAME_FUNC(0x805537D4, 0x64, wall_crawler_probe) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, set);
    f.set(set, ObjProbeSet::prev_contact, f.get(set, ObjProbeSet::contact));
    f.set(set, ObjProbeSet::contact, 0u);
    const auto d = static_cast<uint32_t>(f.get(work_of(f, o), W::direction));
    f.call_addr(data_word(f, D::kWallRoutines + 4 * d), o, set);
}

GAME_FUNC(0x80553838, 0x34, wall_crawler_turn_down) {
    Frame f(rdram, ctx);
    turn_to(f, f.arg_u32(0), 0);
}
GAME_FUNC(0x8055386C, 0x38, wall_crawler_turn_left) {
    Frame f(rdram, ctx);
    turn_to(f, f.arg_u32(0), 1);
}
GAME_FUNC(0x805538A4, 0x38, wall_crawler_turn_up) {
    Frame f(rdram, ctx);
    turn_to(f, f.arg_u32(0), 2);
}
GAME_FUNC(0x805538DC, 0x38, wall_crawler_turn_right) {
    Frame f(rdram, ctx);
    turn_to(f, f.arg_u32(0), 3);
}

// The speed setters by direction (object, work): the run speed along it.
GAME_FUNC(0x80553914, 0x10, wall_crawler_run_minus_x) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::velocity[0], -f.get(f.arg_u32(1), W::run_speed));
}
GAME_FUNC(0x80553924, 0x10, wall_crawler_run_minus_y) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::velocity[1], -f.get(f.arg_u32(1), W::run_speed));
}
GAME_FUNC(0x80553934, 0xC, wall_crawler_run_plus_x) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::velocity[0], f.get(f.arg_u32(1), W::run_speed));
}
GAME_FUNC(0x80553940, 0xC, wall_crawler_run_plus_y) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::velocity[1], f.get(f.arg_u32(1), W::run_speed));
}

// wall_crawler_hit(crawler, work, delay): hurt unless it is already: its sounds,
// it stops, and the body shrinks until the delay is out.
GAME_FUNC(0x8055394C, 0x90, wall_crawler_hit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, W::hurt) != 0) return;
    sound_at(f, o, D::kHurtSound);
    sound_at(f, o, D::kHitSound);
    f.set(w, W::hurt, 1);
    f.set(w, W::was_hit, 1);
    f.set(w, W::timer, 0);
    f.set(w, W::hurt_delay, f.arg_s32(2));
    f.set(w, W::run_speed, 0.0f);
}

// wall_crawler_touches(points, crawler, other, out): r2 = 1 when one of the five
// points lies in the other's box grown by the crawler's reach; out = that
// point less the other's place (the last point tried when none does). An
// object without a box is never touched.
GAME_FUNC(0x805539DC, 0x12C, wall_crawler_touches) {
    Frame f(rdram, ctx);
    const uint32_t points = f.arg_u32(0), o = f.arg_u32(1), other = f.arg_u32(2), out = f.arg_u32(3);
    const uint32_t set = f.get(other, GameObject::probe_set);
    const uint32_t header = set != 0 ? f.get(set, ObjProbeSet::header) : 0;
    if (header == 0) return f.ret(0);
    const uint32_t scale = f.get(header, ProbeHeader::scale);
    const float reach = D::kContactReach * f.get(o, GameObject::local_scale[0]);
    const float h = static_cast<float>(f.get(header, ProbeHeader::box_half[0])) * f.get(scale, ProbeScale::x) + reach;
    const float v = static_cast<float>(f.get(header, ProbeHeader::box_half[1])) * f.get(scale, ProbeScale::y) + reach;
    for (uint32_t i = 0; i < 5; i++) {
        const float dx = f.rd<float>(points + 8 * i) - f.get(other, GameObject::world_pos[0]);
        const float dy = f.rd<float>(points + 8 * i + 4) - f.get(other, GameObject::world_pos[1]);
        f.wr<float>(out, dx);
        f.wr<float>(out + 4, dy);
        if (std::fabs(dx) < h && std::fabs(dy) < v) return f.ret(1);
    }
    f.ret(0);
}

// wall_crawler_body_contact(crawler, other): an attacker touching the body is thrown
// back (the player bounced off it, a holder stopped); the player walking
// into it is hurt. Either hurts the crawler too.
GAME_FUNC(0x80553B08, 0x224, wall_crawler_body_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), w = work_of(f, o);
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t out = locals.addr(0);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    const bool attacking = f.get(other, GameObject::mode) == D::kAttacking;
    if (!attacking && kind != KindCode::kPlayer) return;
    if (f.call<wall_crawler_touches>(w + W::kContactPoints, o, other, out) == 0) return;
    if (!attacking) {
        f.call<shared_state_request_contact>(other, o, out, 0u);
    } else if (kind == KindCode::kPlayer) {
        const float dx = f.rd<float>(out), dy = f.rd<float>(out + 4);
        const bool vertical = std::fabs(dy) > std::fabs(dx);
        const uint32_t axis = vertical ? 1 : 0;
        const float d = vertical ? dy : dx, speed = f.get(other, GameObject::velocity[axis]);
        if ((d < 0.0f && speed < 0.0f) || (d >= 0.0f && speed > 0.0f)) f.set(other, GameObject::velocity[axis], -speed);
    } else if (kind == D::kHolder) {
        throw_back(f, o, other);
    }
    f.call<wall_crawler_hit>(o, w, D::kBodyHurtDelay);
}

// wall_crawler_scan(crawler): the body contact with every object of the current list.
GAME_FUNC(0x80553D2C, 0x80, wall_crawler_scan) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t list = f.get(ObjListSet::kAddress, ObjListSet::current);
    const int32_t count = f.get(list, ObjList::count), capacity = f.get(list, ObjList::capacity);
    const uint32_t slots = f.get(list, ObjList::slots);
    int32_t seen = 0;
    for (int32_t i = 0; i < capacity && seen < count; i++) {
        const uint32_t other = f.rd<uint32_t>(slots + 4u * static_cast<uint32_t>(i));
        if (other == ObjList::kEmpty) continue;
        seen++;
        if (other != ObjList::kVacated) f.call<wall_crawler_body_contact>(o, other);
    }
}

// wall_crawler_animate(work): every fourth frame the next of six frames for the
// strip's second and fourth parts.
GAME_FUNC(0x80553DAC, 0xA0, wall_crawler_animate) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t ticks = f.get(w, W::ticks);
    if (ticks != 0) {
        f.set(w, W::ticks, ticks - 1);
        return;
    }
    f.set(w, W::ticks, static_cast<uint32_t>(D::kTicks));
    const uint32_t step = f.get(w, W::step) + 1 >= static_cast<uint32_t>(D::kSteps) ? 0 : f.get(w, W::step) + 1;
    f.set(w, W::step, step);
    const uint32_t frame = data_word(f, D::kAnimationFrames + 4 * step);
    f.set(w, W::frame, frame);
    f.set(w, W::fourth_frame, frame);
    f.set(w, W::textures[1], f.rd<uint32_t>(f.get(w, W::frames) + 4 * frame));
    f.set(w, W::textures[3], f.rd<uint32_t>(f.get(w, W::fourth_frames) + 4 * frame));
}

// wall_crawler_second_tick(work): one tick of the second animation; r2 = 1 when it
// is idle or has just ended.
GAME_FUNC(0x80553E4C, 0x64, wall_crawler_second_tick) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    if (f.get(w, W::second_running) == 0) return f.ret(1);
    const int32_t ticks = f.get(w, W::second_ticks) - 1;
    f.set(w, W::second_ticks, ticks);
    if (ticks > 0) return f.ret(0);
    const int32_t step = f.get(w, W::second_step) + 1;
    if (step > D::kSteps - 1) {
        f.set(w, W::second_step, 0);
        f.set(w, W::second_running, 0);
        return f.ret(1);
    }
    f.set(w, W::second_step, step);
    f.set(w, W::second_ticks, D::kTicks);
    f.ret(0);
}

// wall_crawler_second_animation(work): the fourth part plays its own six frames now and
// then (one frame in sixteen while idle) and rests on its frame after.
GAME_FUNC(0x80553EB0, 0x140, wall_crawler_second_animation) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const bool idle = f.call<wall_crawler_second_tick>(w) != 0;
    if (idle) {
        f.set(w, W::textures[3], f.rd<uint32_t>(f.get(w, W::fourth_frames) + 4 * data_word(f, D::kSecondRest)));
        if ((f.call<random_next>() & 0xF) != 0) return;
        f.set(w, W::second_running, 1);
        f.set(w, W::second_ticks, D::kTicks);
        f.set(w, W::second_step, 0);
    }
    const auto step = static_cast<uint32_t>(f.get(w, W::second_step));
    f.set(w, W::textures[3],
          f.rd<uint32_t>(f.get(w, W::fourth_frames) + 4 * data_word(f, D::kSecondFrames + 4 * step)));
}

// wall_crawler_place_weak_points(work, scale pair): the weak points where the head
// carries them, turned with the heading.
GAME_FUNC(0x80553FF0, 0x14C, wall_crawler_place_weak_points) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), scale = f.arg_u32(1);
    const float sx = f.rd<float>(scale), sy = f.rd<float>(scale + 4);
    const float h = f.get(w, W::heading);
    const float s = f.call_f<angle_sine>(h), c = f.call_f<angle_cosine>(h);
    for (uint32_t k = 0; k < 2; k++) {
        const uint32_t p = f.get(w, W::weak_points[k]);
        if (p == 0) continue;
        const uint32_t offset = data(D::kWeakPointOffsets + 8 * k);
        const float u = sx * f.rd<float>(offset), v = sy * (f.rd<float>(offset + 4) - 8.0f);
        f.set(p, GameObject::local_pos[0], u * c - s * v + sx * f.get(w, W::anchor_x));
        f.set(p, GameObject::local_pos[1], -(u * s + v * c) - sy * f.get(w, W::anchor_y));
        f.set(p, GameObject::local_rot[2], h - 180.0f);
    }
}

// wall_crawler_state_run(object): running along the walls.
GAME_FUNC(0x8055413C, 0x458, wall_crawler_state_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    common_frame(f, o, w);
    if (f.get(w, W::hit_points) > 0) {
        f.call<wall_crawler_scan>(o);
    } else {
        for (uint32_t k = 0; k < 2; k++) {
            const uint32_t p = f.get(w, W::weak_points[k]);
            f.call<object_leave_contact_lists>(p);
            f.set(header_of(f, p), ProbeHeader::want_list1, 0);
        }
    }
    timers_and_flash(f, w, D::kRunningFlash);
    f.call<wall_crawler_refresh>(o);
    turn_heading(f, w);
    if (f.get(w, W::hurt) != 0) {
        const float dx = f.rd<float>(sample(w, 1)) - f.rd<float>(sample(w, 0));
        const float dy = f.rd<float>(sample(w, 1) + 4) - f.rd<float>(sample(w, 0) + 4);
        if (std::sqrt(dx * dx + dy * dy) < D::kHurtDistance) {
            const int32_t delay = f.get(w, W::hurt_delay) - 1;
            f.set(w, W::hurt_delay, delay);
            if (delay <= 0) {
                f.set(w, W::hurt, 0);
                if (f.get(w, W::hit_points) <= 0) {
                    f.set(w, W::timer, 0);
                    f.call<wall_crawler_set_state>(o, 1u, 2u, f.get(o, GameObject::pose));
                    return;
                }
            }
        } else {
            f.set(w, W::length, std::max(f.get(w, W::length) - 10, D::kShortest));
        }
    } else {
        grow_and_record(f, o, w);
    }
    const auto d = static_cast<uint32_t>(f.get(w, W::direction));
    f.call_addr(data_word(f, D::kDirectionRoutines + 4 * d), o, w);
    if (f.get(w, W::hit_points) > 0) {
        f.call<wall_crawler_animate>(w);
        f.call<wall_crawler_second_animation>(w);
    }
}

// wall_crawler_state_collapse(object): it shakes the pad, shrinks with its weak
// points and sparkles until it is small enough to go.
GAME_FUNC(0x80554594, 0x2B8, wall_crawler_state_collapse) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(Rumble::strength[0], uint8_t{50});
    f.set(Rumble::hold[0], uint8_t{10});
    f.set(Rumble::decay[0], uint8_t{9});
    common_frame(f, o, w);
    timers_and_flash(f, w, D::kCollapseFlash);
    f.call<wall_crawler_refresh>(o);
    const float scale = f.get(o, GameObject::local_scale[0]) - data_f32(f, D::kShrinkStep);
    if (scale < data_f32(f, D::kEndScale)) {
        sound_at(f, o, D::kGoneSound);
        f.call<object_tree_release>(o);
        return;
    }
    for (const uint32_t p : {o, f.get(w, W::weak_points[0]), f.get(w, W::weak_points[1])}) {
        f.set(p, GameObject::local_scale[0], scale);
        f.set(p, GameObject::local_scale[1], scale);
    }
    const int32_t timer = f.get(w, W::timer) - 1;
    if (timer > 0) {
        f.set(w, W::timer, timer);
        return;
    }
    f.set(w, W::timer, D::kSparkleFrames);
    ZadoveStackFrame locals(ctx, WallCrawlerSparkle::kSize);
    const uint32_t r = locals.addr(0);
    const float rx = static_cast<float>(f.call<random_next>() & 0xF);
    const float ry = static_cast<float>(f.call<random_next>() & 8);
    f.set(r, WallCrawlerSparkle::position[0], f.get(o, GameObject::local_pos[0]) + f.get(w, W::anchor_x) + rx);
    f.set(r, WallCrawlerSparkle::position[1], f.get(o, GameObject::local_pos[1]) - f.get(w, W::anchor_y) + ry);
    f.set(r, WallCrawlerSparkle::position[2], f.get(o, GameObject::local_pos[2]) - data_f32(f, D::kSparkleDepth));
    f.set(r, WallCrawlerSparkle::scale[0], scale * 4.0f);
    f.set(r, WallCrawlerSparkle::scale[1], scale * 4.0f);
    f.set(r, WallCrawlerSparkle::value, data_f32(f, D::kSparkleValue));
    f.set(r, WallCrawlerSparkle::last, -1.0f);
    kinds::call_service(f, D::kEffectSlot, r);
    sound_at(f, o, D::kSparkleSound);
}

// wall_crawler_set_state(object, state, sub-state): the crawler's state table.
GAME_FUNC(0x8055484C, 0x44, wall_crawler_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(D::kStateRoutines), D::kStateRow);
}

// wall_crawler_weak_point_lists(object): a contact target, with its contact routine.
GAME_FUNC(0x80554890, 0x48, wall_crawler_weak_point_lists) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), header = header_of(f, o);
    f.set(header, ProbeHeader::want_list1, 1);
    f.call<object_join_contact_lists>(o);
    f.set(header, ProbeHeader::contact_routine, address_of<wall_crawler_weak_point_contact>());
}

// wall_crawler_weak_point_init(object): init of a weak point; the crawler moves it.
GAME_FUNC(0x805548D8, 0x50, wall_crawler_weak_point_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kDisplay));
    f.set(o, GameObject::kind_word, 0);
    f.call<wall_crawler_weak_point_lists>(o);
    f.call<wall_crawler_weak_point_set_state>(o, 1u, 1u, 0u);
}

// wall_crawler_weak_point_contact(weak point, other): an attacker's hit: a holder is
// thrown back; a striker takes a hit point unless the crawler is still
// guarded from the last.
GAME_FUNC(0x80554928, 0x128, wall_crawler_weak_point_contact) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), other = f.arg_u32(1);
    const uint32_t crawler = f.get(p, GameObject::parent);
    if (crawler == 0 || f.get(other, GameObject::mode) != D::kAttacking) return;
    const uint32_t w = work_of(f, crawler);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == D::kHolder) {
        throw_back(f, p, other);
        f.call<wall_crawler_hit>(crawler, w, D::kBodyHurtDelay);
    } else if (kind == D::kAttacker && f.get(w, W::blink) == 0 && f.get(w, W::guard) == 0) {
        f.set(w, W::hit_points, std::max(f.get(w, W::hit_points) - 1, 0));
        f.set(w, W::hurt, 0);
        f.set(w, W::blink, D::kBlinkFrames);
        f.set(w, W::guard, D::kGuardFrames);
        sound_at(f, p, D::kWeakPointSound);
        f.call<wall_crawler_hit>(crawler, w, D::kWeakPointHurtDelay);
    }
}

// wall_crawler_weak_point_idle(object): the weak point's frame: nothing.
GAME_FUNC(0x80554A50, 0x8, wall_crawler_weak_point_idle) {}

// wall_crawler_weak_point_set_state(object, state, sub-state): the weak point's table.
GAME_FUNC(0x80554A58, 0x3C, wall_crawler_weak_point_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(D::kWeakPointStates), D::kWeakPointStateRow);
}

// wall_crawler_make_weak_point(crawler, creation record, work): r2 = a weak point made
// from the record's three words and attached to the crawler, 0 when none
// could be made.
GAME_FUNC(0x80554A94, 0x7C, wall_crawler_make_weak_point) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), record = f.arg_u32(1);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kWeakPointKind}));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = uint32_t{D::kWeakPointKind} << 16 | D::kWeakPointClass | instance;
    const uint32_t p =
        U32(f.call<object_create>(id, f.rd<uint32_t>(record), f.rd<uint32_t>(record + 4), f.rd<uint32_t>(record + 8)));
    if (p != 0) f.call<object_child_attach>(o, p);
    f.ret(p);
}
