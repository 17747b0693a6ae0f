// The hopping water creature: it idles, wakes for the player, winds up and
// leaps at it, lands or splashes into water, sinks with bubbles, paddles up
// and floats, and hops along the ground. Landed on from above it squashes
// and goes in a puff; the large one is flipped instead by a player in the
// flipping mode, bursts and leaves an object behind. Five kinds share the
// code and differ by scale, first state and a few limits.
#define GAME_SECTION_ROM 0xE11800u
#define GAME_SECTION_RAM 0x80703470u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/tile_grid.h"
#include "game/records/water_hopper.h"
#include "gfx/display_list.h"
#include "gfx/mesh_writing.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = WaterHopperOverlay;
using W = WaterHopperWork;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

constexpr uint32_t kSlotSmoke = 4, kSlotPuff = 6, kSlotDebris = 10, kSlotAlert = 16, kSlotSplash = 19,
                   kSlotBubbles = 28;

uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

// The probe's entry, 0 past the header's count (no push-out there).
uint32_t probe_entry(const Frame& f, uint32_t o, uint32_t probe) {
    const uint32_t header = probe_header(f, o);
    if (header == 0 || probe >= f.get(header, ProbeHeader::count)) return 0;
    return f.get(header, ProbeHeader::entries) + ProbeEntry::kSize * probe;
}

void set_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<water_hopper_set_state>(o, uint32_t{D::kActiveMode}, uint32_t{sub});
}

// The f32 of a facing table: 1 toward +x, 0 toward -x.
float by_facing(const Frame& f, uint32_t o, uint32_t table) {
    return overlay_f32(f, table + (f.get(o, GameObject::pose) == 1 ? 4u : 0u));
}

void set_blocked(const Frame& f, uint32_t o, uint32_t bits) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.set(set, ObjProbeSet::contact, f.get(set, ObjProbeSet::contact) | bits);
}

void play(const Frame& f, uint32_t o, uint32_t sound) {
    f.call<sound_request_effect>(
        sound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

void count_down(const Frame& f, uint32_t w, Field<uint32_t> field) {
    const uint32_t left = f.get(w, field);
    if (left != 0) f.set(w, field, left - 1);
}

// A looping animation of s32 pictures and frame counts: the next step is
// taken when the countdown runs out.
void loop_animation(const Frame& f, uint32_t w, uint32_t pictures, uint32_t frames, uint32_t steps) {
    uint32_t left = f.get(w, W::countdown);
    if (left != 0) f.set(w, W::countdown, --left);
    if (left != 0) return;
    const uint32_t step = f.get(w, W::step) % steps;
    f.set(w, W::picture, f.rd<uint32_t>(overlay_base() + pictures + 4 * step));
    f.set(w, W::countdown, f.rd<uint32_t>(overlay_base() + frames + 4 * step));
    f.set(w, W::step, (step + 1) % steps);
}

// The probes and the picture parameters every moving frame ends with.
void probe_and_show(const Frame& f, uint32_t o) {
    f.call<water_hopper_probe_driver>(o);
    f.call<water_hopper_copy_picture>(o);
}

// Speeds stepped toward their targets, then probes and picture.
void move(const Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    probe_and_show(f, o);
}

void move_y(const Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    probe_and_show(f, o);
}

void set_speed(const Frame& f, uint32_t o, float x, float y) {
    f.set(o, GameObject::velocity[0], x);
    f.set(o, GameObject::velocity[1], y);
}
void set_target(const Frame& f, uint32_t o, float x, float y) {
    f.set(o, GameObject::target_velocity[0], x);
    f.set(o, GameObject::target_velocity[1], y);
}
void set_speed_step(const Frame& f, uint32_t o, uint32_t x, uint32_t y) {
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, x));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, y));
}

void restart_animation(const Frame& f, uint32_t w) {
    f.set(w, W::step, 0u);
    f.set(w, W::countdown, 0u);
}

// Out of the contact lists and category list 1: nothing touches it again.
void withdraw(const Frame& f, uint32_t o) {
    f.call<object_leave_contact_lists>(o);
    f.set(probe_header(f, o), ProbeHeader::want_list1, int16_t{0});
}

// The puff of `kind` at the object through the effect slot.
void puff(const Frame& f, uint32_t at, uint32_t scale) {
    kinds::call_service(f, kSlotPuff, at, overlay_base() + scale, uint32_t{D::kPuffKind});
}

void alert_effect(const Frame& f, uint32_t o) {
    kinds::call_service(f, kSlotAlert, o, D::kAlertEffect, -3.0f, -26.0f, 0.0f, 0.0f);
}

// The angle moved toward 0 by the spin step a frame, 0 within one step.
void unwind_spin(const Frame& f, uint32_t o, uint32_t w) {
    const float a = f.get(o, GameObject::local_rot[2]);
    if (std::fabs(a) <= D::kSpinStep)
        f.set(o, GameObject::local_rot[2], 0.0f);
    else
        f.set(o, GameObject::local_rot[2], a > 0.0f ? a - D::kSpinStep : a + D::kSpinStep);
    f.set(w, W::spin_step, -D::kSpinStep);
}

// Turned toward the player.
void face_player(const Frame& f, uint32_t o, uint32_t p) {
    f.set(o, GameObject::pose, f.get(p, GameObject::world_pos[0]) > f.get(o, GameObject::world_pos[0]) ? 1 : 0);
}

// Within home x +- the reach, or beyond it facing home.
bool near_home_or_facing_it(const Frame& f, uint32_t o, uint32_t w) {
    const float dx = f.get(o, GameObject::local_pos[0]) - f.get(w, W::home_x);
    if (std::fabs(dx) <= D::kHomeReach) return true;
    const bool toward_plus = f.get(o, GameObject::pose) == 1;
    return dx > 0.0f ? !toward_plus : toward_plus;
}

// The leap both jumps take halfway through their animation.
void leap(const Frame& f, uint32_t o, uint32_t w, uint32_t speed_x, float speed_y) {
    set_target(f, o, 0.0f, D::kRiseTarget);
    set_speed(f, o, by_facing(f, o, speed_x), speed_y);
    f.set(w, W::on_ground, 0u);
    f.set(w, W::leap_done, 1u);
    f.set(w, W::landing_lock, D::kLandingLockFrames);
    play(f, o, D::kSpringSound);
}

uint32_t cool_down_for(const Frame& f, uint32_t o) {
    return f.get(o, GameObject::kind_code) == D::kCaller ? D::kCallerCoolDown : D::kCoolDown;
}

}  // namespace

// Entry: the one initialiser for every kind.
GAME_FUNC(0x80703470, 0x10, water_hopper_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<water_hopper_init>());
}

// Probe step: the probes looked up, and whether probe 4 stands in water.
GAME_FUNC(0x80703480, 0x58, water_hopper_probe_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    const uint32_t entry = probe_entry(f, o, D::kWaterProbe);
    const uint32_t code = entry == 0 ? TileCode::kNone : f.get(entry, ProbeEntry::code);
    const bool water = code != TileCode::kNone && ((code >> 8) & TileCode::kClassMask) == D::kWaterClass;
    f.set(work_of(f, o), W::water, water ? 1u : 0u);
}

namespace {

// A wall on the side it faces: the push-out back from it and that side
// blocked. Nothing in water.
bool stop_at_wall(const Frame& f, uint32_t o, uint32_t probe) {
    if (f.get(work_of(f, o), W::water) != 0) return false;
    if (f.get(o, GameObject::pose) == 1) {
        f.call<probe_callback_always>(o, probe, address_of<probe_entry_push_left_biased>(), 0u);
        f.call<probe_callback_push_always>(o, probe, address_of<probe_cancel_right_push>());
        set_blocked(f, o, ObjProbeSet::kSideBContact);
    } else {
        f.call<probe_callback_always>(o, probe, address_of<probe_entry_push_right_biased>(), 0u);
        f.call<probe_callback_push_always>(o, probe, address_of<probe_cancel_left_push>());
        set_blocked(f, o, ObjProbeSet::kSideAContact);
    }
    return true;
}

}  // namespace

// Probe routine of a wall that turns it back (object, probe): stopped, then
// turned and its speed reversed, unless it turned a moment ago (it is only
// stopped then, so that it cannot turn back and forth at one wall).
GAME_FUNC(0x807034D8, 0x13C, water_hopper_wall_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), probe = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    if (!stop_at_wall(f, o, probe)) return;
    if (f.get(w, W::wall_lock) != 0) return;
    f.set(w, W::wall_lock, D::kWallLockFrames);
    if (f.get(o, GameObject::sub_state) != D::kFlipped)
        f.set(o, GameObject::pose, f.get(o, GameObject::pose) == 1 ? 0 : 1);
    const float vx = f.get(o, GameObject::velocity[0]);
    if (vx != 0.0f) {
        f.set(o, GameObject::velocity[0], -vx);
        f.set(o, GameObject::target_velocity[0], -f.get(o, GameObject::target_velocity[0]));
    }
}

// Probe routine of a wall that only stops it (object, probe).
GAME_FUNC(0x80703614, 0xB8, water_hopper_wall_stop) {
    Frame f(rdram, ctx);
    stop_at_wall(f, f.arg_u32(0), f.arg_u32(1));
}

// Probe routine of the floor (object, probe): into the water with a splash
// when the probe stands in it; otherwise on the ground, a leap ending in a
// hop.
GAME_FUNC(0x807036CC, 0x174, water_hopper_floor) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), probe = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    if (f.get(w, W::water) != 0 && sub != D::kSquashed) {
        if (f.get(w, W::in_water) != 0 || sub == D::kFallWait) return;
        f.set(w, W::in_water, 1u);
        f.set(w, W::water_line, f.get(o, GameObject::local_pos[1]));
        f.set(o, GameObject::target_velocity[1], -4.0f);
        f.call<water_hopper_splash>(o);
        f.set(w, W::picture, D::kSplashPicture);
        restart_animation(f, w);
        set_state(f, o, D::kPaddling);
        return;
    }
    f.call<probe_solid_callback>(o, probe, address_of<probe_entry_push_layered_biased>(), zadove_float_to_bits(2.0f));
    const uint32_t entry = probe_entry(f, o, probe);
    if (entry == 0 || f.get(entry, ProbeEntry::valid) == 0) return;
    f.call<probe_solid_callback_push>(o, probe, address_of<removal_routine_empty>());
    set_blocked(f, o, ObjProbeSet::kFloorContact);
    f.set(w, W::in_water, 0u);
    if (f.get(w, W::landing_lock) == 0) {
        f.set(o, GameObject::velocity[1], 0.0f);
        f.set(o, GameObject::target_velocity[1], D::kFallTarget);
        f.set(w, W::on_ground, 1u);
    }
    if (f.get(o, GameObject::sub_state) == D::kAirborne) {
        restart_animation(f, w);
        set_state(f, o, D::kHop);
    }
}

// Mode 0's routine: nothing.
GAME_FUNC(0x80703840, 0xC, water_hopper_idle_mode) {}

// Probe driver, every moving frame: the wall lock runs down, the probes are
// looked up and each probe on a tile (not a slope, and not the water probe)
// runs its routine, the last probe first.
GAME_FUNC(0x8070384C, 0x11C, water_hopper_probe_driver) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    count_down(f, work_of(f, o), W::wall_lock);
    f.call<water_hopper_probe_step>(o);
    f.set(f.get(o, GameObject::probe_set), ObjProbeSet::contact, 0u);
    const uint32_t header = probe_header(f, o);
    if (header == 0) return;
    for (uint32_t i = f.get(header, ProbeHeader::count); i-- > 0;) {
        if (i == D::kWaterProbe) continue;
        const uint16_t code = f.get(probe_entry(f, o, i), ProbeEntry::code);
        if (code == TileCode::kEmpty || code == TileCode::kNone) continue;
        const uint8_t cls = (code >> 8) & TileCode::kClassMask;
        if (cls == TileCode::kSlopeClassA || cls == TileCode::kSlopeClassB) continue;
        const uint32_t routine = f.rd<uint32_t>(overlay_base() + D::kProbeRoutines + 4 * i);
        if (routine != 0) f.call_addr(routine, o, i);
    }
}

// Draw routine (display record, creature): each of the picture's six parts
// is a quad of its own texture, turned by its angle about its place; the
// corners go into the part's vertices in the work's drawing block.
GAME_FUNC(0x80703968, 0x4C8, water_hopper_draw) {
    Frame f(rdram, ctx);
    const uint32_t holder = GfxBuffer::cursor.at(f.arg_u32(0)), o = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    const auto width = static_cast<int32_t>(f.call<object_kind_value>(o, 0u));
    const auto height = static_cast<int32_t>(f.call<object_kind_value>(o, 1u));
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t images = f.get(desc, ObjKindDesc::images), palette = f.get(desc, ObjKindDesc::image_data);
    f.call<render_state_entry_second_half>(holder, gbi::kTlutRgba16, 0u);
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u, palette);
    uint32_t picture = f.get(w, W::picture);
    if (picture >= D::kPictureRows) picture = 0;
    const uint32_t record = overlay_base() + D::kPictureRecords + D::kPictureRecordBytes * picture;
    for (uint32_t i = 0; i < D::kParts; i++) {
        const uint32_t part = record + D::kPartBytes * i;
        const auto cx = static_cast<float>(f.get(part, WaterHopperPart::x));
        const auto cy = static_cast<float>(f.get(part, WaterHopperPart::y));
        const float hw = f.get(part, WaterHopperPart::width) * D::kPartSizeScale * 0.5f;
        const float hh = f.get(part, WaterHopperPart::height) * D::kPartSizeScale * 0.5f;
        const float a = f.get(part, WaterHopperPart::angle);
        const float s = f.call_f<angle_sine>(a), c = f.call_f<angle_cosine>(a);
        const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
        for (uint32_t k = 0; k < 4; k++) {
            const uint32_t v = w + W::kDrawBlock + D::kPartVertexBytes * i + Vtx::kSize * k;
            const float dx = corners[k][0], dy = corners[k][1];
            f.set(v, Vtx::x, static_cast<int16_t>(cx + dx * c - dy * s));
            f.set(v, Vtx::y, static_cast<int16_t>(cy + dx * s + dy * c));
            f.set(v, Vtx::z, int16_t{0});
        }
    }
    gfx::DisplayList dl(rdram, holder);
    const int32_t texels = width * height;
    for (uint32_t i = 0; i < D::kParts; i++) {
        // A part without a texture is not shown in this picture.
        const int16_t texture = f.get(w, W::picture_params[i]);
        if (texture < 0) continue;
        gfx::load_block_texture(dl, gbi::kFmtCi, images + static_cast<uint32_t>(texture * texels), width, texels);
        dl.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, static_cast<uint32_t>(width - 1) << 2,
                                  static_cast<uint32_t>(height - 1) << 2));
        dl.put(gbi::vtx(4, 0, w + W::kDrawBlock + D::kPartVertexBytes * i));
        dl.put(gbi::tri2(0, 1, 2, 0, 2, 3));
    }
    dl.store();
}

// Random float (f12 centre, f14 spread): centre + spread * (2r - 1); the
// centre alone without a spread.
GAME_FUNC(0x80703E30, 0x5C, water_hopper_random_float) {
    Frame f(rdram, ctx);
    const float centre = f.arg_f(0), spread = f.arg_f(1);
    if (spread <= 0.0f) return f.ret_f(centre);
    const auto r = static_cast<float>(f.call_d<random_unit_next>());
    f.ret_f(centre + spread * (2.0f * r - 1.0f));
}

// Random integer (low, high), both included; 0 for an empty range.
GAME_FUNC(0x80703E8C, 0x84, water_hopper_random_int) {
    Frame f(rdram, ctx);
    const int32_t low = f.arg_s32(0), high = f.arg_s32(1);
    if (high < low) return f.ret(0);
    if (high == low) return f.ret(low);
    const uint32_t r = U32(f.call<random_next>());
    f.ret(low + static_cast<int32_t>(r % static_cast<uint32_t>(high - low + 1)));
}

// The picture's parameters from its row of the picture table (row 0 for a
// number past the table).
GAME_FUNC(0x80703F10, 0x80, water_hopper_copy_picture) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    uint32_t picture = f.get(w, W::picture);
    if (picture >= D::kPictureRows) picture = 0;
    const uint32_t row = overlay_base() + D::kPictureTable + 4 * D::kParts * picture;
    for (uint32_t i = 0; i < D::kParts; i++)
        f.set(w, W::picture_params[i], static_cast<int16_t>(f.rd<int32_t>(row + 4 * i)));
}

// Contact routine (creature, other, offset between them, half-size): a
// player landing on it from above squashes it (the large one is flipped by
// a player in the flipping mode instead); others are hit.
GAME_FUNC(0x80703F90, 0x250, water_hopper_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    const uint32_t side = U32(f.call<box_nearest_side>(offset, half));
    const uint16_t kind = f.get(o, GameObject::kind_code);
    const uint32_t w = work_of(f, o);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    if (kind == D::kLarge) {
        if (f.get(other, GameObject::mode) != D::kFlippingMode || sub == D::kFlipped) return;
        puff(f, GameObject::local_pos.at(other), D::kFlipPuffScale);
        set_speed(f, o, 0.0f, -2.0f);
        set_target(f, o, by_facing(f, o, D::kKnockSpeedX), 2.0f);
        withdraw(f, o);
        f.set(w, W::picture, D::kSplashPicture);
        f.set(w, W::on_ground, 0u);
        f.set(w, W::landing_lock, D::kLandingLockFrames);
        f.set(w, W::step, 0u);
        set_state(f, o, D::kFlipped);
        return;
    }
    if (kind != D::kHopper && kind != D::kPlain && kind != D::kCaller && kind != D::kSmall) return;
    if (sub == D::kSquashed) return;
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) {
        f.call<shared_state_request_contact>(other, o, offset, 0u);
        return;
    }
    if (side != 3) return;
    withdraw(f, o);
    f.call<shared_state_request_knock_vertical>(other, zadove_float_to_bits(D::kStompBounce));
    f.set(w, W::squash, D::kSquashFrames);
    set_speed(f, o, 0.0f, 0.0f);
    f.set(o, GameObject::target_velocity[0], 0.0f);
    restart_animation(f, w);
    if (f.get(o, GameObject::target_velocity[1]) != 0.0f) f.set(o, GameObject::target_velocity[1], 1.0f);
    set_state(f, o, D::kSquashed);
    play(f, o, D::kStompSound);
}

// Installs the contact routine in the probe header.
GAME_FUNC(0x807041E0, 0x18, water_hopper_contact_install) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<water_hopper_contact>());
}

// Splash at the creature, sized by its scale.
GAME_FUNC(0x807041F8, 0xA4, water_hopper_splash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t scale = locals.addr(0);
    for (uint32_t i = 0; i < 3; i++)
        f.wr<float>(scale + 4 * i, overlay_f32(f, D::kSplashScale + 4 * i) * f.get(o, GameObject::local_scale[i]));
    kinds::call_service(f, kSlotSplash, GameObject::local_pos.at(o), scale, 2u);
}

// Debris: four pieces flung from above the creature.
GAME_FUNC(0x8070429C, 0x154, water_hopper_debris) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, 40);
    const uint32_t r = locals.addr(0);
    const auto table = [&](uint32_t at, uint32_t i) { return overlay_f32(f, at + 4 * i); };
    for (uint32_t i = 0; i < 4; i++) {
        const float values[8] = {0.0f,
                                 f.get(o, GameObject::local_pos[0]) + table(D::kDebrisX, i),
                                 f.get(o, GameObject::local_pos[1]) + table(D::kDebrisY, i) + 24.0f,
                                 f.get(o, GameObject::local_pos[2]),
                                 table(D::kDebrisScale, i),
                                 table(D::kDebrisScale, i),
                                 table(D::kDebrisSpeedX, i),
                                 table(D::kDebrisSpeedY, i)};
        for (uint32_t k = 0; k < 8; k++) f.wr<float>(r + 4 * k, values[k]);
        f.wr<uint32_t>(r + 32, f.rd<uint32_t>(overlay_base() + D::kDebrisWord8));
        f.wr<uint32_t>(r + 36, f.rd<uint32_t>(overlay_base() + D::kDebrisWord9));
        kinds::call_service(f, kSlotDebris, r);
    }
}

// Smoke where the creature was.
GAME_FUNC(0x807043F0, 0x80, water_hopper_smoke) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, 40);
    const uint32_t r = locals.addr(0);
    const float values[10] = {0.0f,
                              f.get(o, GameObject::local_pos[0]),
                              f.get(o, GameObject::local_pos[1]),
                              f.get(o, GameObject::local_pos[2]) - overlay_f32(f, D::kSmokeDepth),
                              1.5f,
                              1.5f,
                              0.0f,
                              0.0f,
                              0.0f,
                              0.0f};
    for (uint32_t k = 0; k < 10; k++) f.wr<float>(r + 4 * k, values[k]);
    kinds::call_service(f, kSlotSmoke, r);
}

// Sub-state 0: falling until it lands (then it waits) or meets water (then
// it floats).
GAME_FUNC(0x80704470, 0xE0, water_hopper_fall_then_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, W::water) != 0) {
        f.set(w, W::in_water, 1u);
        f.set(w, W::water_line, f.get(o, GameObject::local_pos[1]));
        f.set(o, GameObject::velocity[1], 0.0f);
        f.set(o, GameObject::target_velocity[1], 0.0f);
        play(f, o, D::kWaterSound);
        f.call<water_hopper_splash>(o);
        restart_animation(f, w);
        set_state(f, o, D::kIdle);
        return;
    }
    if (f.get(w, W::on_ground) != 0) {
        restart_animation(f, w);
        set_state(f, o, D::kWait);
        return;
    }
    move_y(f, o);
}

// Sub-state 1: waiting for the player, calling now and then; a player in
// reach alerts it and it starts hopping.
GAME_FUNC(0x80704550, 0x120, water_hopper_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t p = player(f);
    if (p == 0) return;
    if ((f.get(GameGlobals::kAddress, GameGlobals::frame_counter) & 0x7F) == 0) play(f, o, D::kCallSound);
    if (std::fabs(f.get(o, GameObject::world_pos[0]) - f.get(p, GameObject::world_pos[0])) < D::kNoticeReach) {
        alert_effect(f, o);
        play(f, o, D::kAlertSound);
        f.set(w, W::countdown, D::kAlertFrames);
        f.set(w, W::alerted, 1u);
        f.set(w, W::step, 0u);
        set_state(f, o, D::kHop);
    }
    move_y(f, o);
}

// Sub-state 2: idling on the ground or the water, the spin unwound; it
// winds up for a leap when the player comes near (or, once alerted, when
// its cool-down is over) unless it is far from home facing away.
GAME_FUNC(0x80704670, 0x260, water_hopper_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t p = player(f);
    if (p == 0) return;
    unwind_spin(f, o, w);
    count_down(f, w, W::leap_cool_down);
    if (f.get(o, GameObject::kind_code) == D::kCaller)
        face_player(f, o, p);
    else
        f.set(w, W::home_x, f.get(o, GameObject::local_pos[0]));
    const float dx = f.get(o, GameObject::world_pos[0]) - f.get(p, GameObject::world_pos[0]);
    const bool alerted = f.get(w, W::alerted) != 0;
    const bool wake = (std::fabs(dx) < D::kWakeReach && !alerted) || (alerted && f.get(w, W::leap_cool_down) == 0);
    if (wake && near_home_or_facing_it(f, o, w)) {
        if (!alerted) {
            alert_effect(f, o);
            f.set(w, W::countdown, D::kAlertFrames);
            f.set(w, W::alerted, 1u);
        }
        f.set(w, W::step, 0u);
        set_state(f, o, D::kWindUp);
        return;
    }
    loop_animation(f, w, D::kIdlePictures, D::kIdleFrames, D::kIdleSteps);
    probe_and_show(f, o);
}

// Sub-state 3: the wind-up; after its last step the leap.
GAME_FUNC(0x807048D0, 0x134, water_hopper_wind_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    uint32_t left = f.get(w, W::countdown);
    if (left != 0) f.set(w, W::countdown, --left);
    if (left == 0) {
        const uint32_t step = f.get(w, W::step);
        if (step >= D::kWindUpSteps) {
            f.set(w, W::step, 0u);
            set_speed(f, o, by_facing(f, o, D::kLeapSpeedX), D::kLeapSpeedY);
            set_target(f, o, 0.0f, D::kRiseTarget);
            play(f, o, D::kLeapSound);
            f.call<water_hopper_splash>(o);
            play(f, o, D::kSpringSound);
            set_state(f, o, D::kAirborne);
        } else {
            f.set(w, W::picture, f.rd<uint32_t>(overlay_base() + D::kWindUpPictures + 4 * step));
            f.set(w, W::countdown, f.rd<uint32_t>(overlay_base() + D::kWindUpFrames + 4 * step));
            f.set(w, W::step, step + 1);
        }
    }
    move(f, o);
}

// Sub-state 4: in the air; falling into water it sinks with a splash, on
// the ground the floor routine makes it hop.
GAME_FUNC(0x80704A04, 0x120, water_hopper_airborne) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(o, GameObject::velocity[1]) > 1.0f && f.get(w, W::water) != 0) {
        play(f, o, D::kWaterSound);
        f.call<water_hopper_splash>(o);
        f.set(w, W::picture, D::kSplashPicture);
        set_speed_step(f, o, D::kWaterStepX, D::kWaterStepY);
        set_target(f, o, 0.0f, 0.0f);
        f.set(o, GameObject::velocity[1], f.get(o, GameObject::kind_code) == D::kSmall ? 1.0f : 2.0f);
        f.set(w, W::countdown, D::kSinkFrames);
        f.set(w, W::step, 0u);
        set_state(f, o, D::kSinking);
        return;
    }
    move(f, o);
}

// Sub-state 5: sinking, bubbling every fourth frame, then paddling up.
GAME_FUNC(0x80704B24, 0x190, water_hopper_sinking) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    count_down(f, w, W::countdown);
    const uint32_t bubbles = kinds::service_slot_word(f, kSlotBubbles);
    if (bubbles != ObjList::kEmpty && bubbles != ObjList::kVacated &&
        (f.get(GameGlobals::kAddress, GameGlobals::frame_counter) & 3) == 0) {
        const float x = f.get(o, GameObject::world_pos[0]) + f.call_f<water_hopper_random_float>(0.0f, 12.0f);
        const float y = f.get(o, GameObject::world_pos[1]) + f.call_f<water_hopper_random_float>(0.0f, 10.0f);
        const float z = f.get(o, GameObject::world_pos[2]) - overlay_f32(f, D::kBubbleDepth);
        const float rise = f.call_f<water_hopper_random_float>(-1.0f, overlay_f32(f, D::kBubbleSpread));
        const uint32_t pick = U32(f.call<water_hopper_random_int>(0u, D::kBubbleWordCount - 1));
        const uint32_t word = f.rd<uint32_t>(overlay_base() + D::kBubbleWords + 4 * pick);
        kinds::call_service(f, kSlotBubbles, x, y, zadove_float_to_bits(z), zadove_float_to_bits(rise), word, o);
    }
    if (f.get(w, W::countdown) == 0) {
        restart_animation(f, w);
        set_speed(f, o, 0.0f, 0.0f);
        set_speed_step(f, o, D::kPaddleStepX, D::kPaddleStepY);
        set_state(f, o, D::kPaddling);
    }
    move(f, o);
}

// Sub-state 6: paddling up to the water line, then floating idle.
GAME_FUNC(0x80704CB4, 0x1E0, water_hopper_paddling) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    move(f, o);
    const bool small = f.get(o, GameObject::kind_code) == D::kSmall;
    const uint32_t before = f.get(w, W::step);
    loop_animation(f, w, D::kPaddlePictures, D::kPaddleFrames, D::kPaddleSteps);
    // The stroke: as the animation takes its third step.
    if (before == 2 && f.get(w, W::step) == 3) {
        const float k = small ? 0.5f : 1.0f;
        set_speed(f, o, by_facing(f, o, D::kPaddleSpeedX) * k, -3.0f * k);
    }
    const float line = f.get(w, W::water_line) + (small ? 0.0f : 10.0f);
    if (line > f.get(o, GameObject::local_pos[1]) || f.get(w, W::water) == 0) {
        set_speed(f, o, 0.0f, 0.0f);
        set_target(f, o, 0.0f, 0.0f);
        set_speed_step(f, o, D::kSurfaceStepX, D::kSurfaceStepY);
        play(f, o, D::kLeapSound);
        f.call<water_hopper_splash>(o);
        restart_animation(f, w);
        f.set(w, W::leap_cool_down, cool_down_for(f, o));
        set_state(f, o, D::kIdle);
    }
}

// Sub-state 7: falling until it lands, then hopping.
GAME_FUNC(0x80704E94, 0x74, water_hopper_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, W::on_ground) != 0) {
        restart_animation(f, w);
        set_state(f, o, D::kHop);
        return;
    }
    move(f, o);
}

// Sub-state 8: hops along the ground, spinning in the air; after two hops
// the hopper and the large one take the big jump.
GAME_FUNC(0x80704F08, 0x368, water_hopper_hop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t p = player(f);
    if (p == 0) return;
    const uint16_t kind = f.get(o, GameObject::kind_code);
    // Upright on the ground; the spin belongs to the air part of the hop.
    if (f.get(w, W::step) < D::kHopLeapStep) f.set(o, GameObject::local_rot[2], 0.0f);
    count_down(f, w, W::hop_cool_down);
    count_down(f, w, W::landing_lock);
    const uint32_t cool = f.get(w, W::hop_cool_down);
    if (kind == D::kCaller && cool >= 1 && cool <= 4) {
        face_player(f, o, p);
        if (!near_home_or_facing_it(f, o, w)) f.set(w, W::hop_cool_down, D::kCoolDown);
    }
    if (f.get(w, W::hop_cool_down) == 0) {
        const uint32_t step = f.get(w, W::step);
        if (step < D::kHopSteps) {
            f.set(w, W::picture, f.rd<uint32_t>(overlay_base() + D::kHopPictures + 4 * step));
            f.set(w, W::step, step + 1);
        }
        const uint32_t now = f.get(w, W::step);
        if (now == D::kHopLeapStep && f.get(w, W::leap_done) == 0) leap(f, o, w, D::kLeapSpeedX, D::kLeapSpeedY);
        if (now > D::kHopLeapStep - 1 && f.get(o, GameObject::local_rot[2]) < 150.0f) {
            const float spin = std::clamp(f.get(o, GameObject::velocity[1]) + 6.0f, 0.0f, 4.0f);
            f.set(w, W::spin_step, spin);
            f.set(o, GameObject::local_rot[2], f.get(o, GameObject::local_rot[2]) + spin);
        }
        if (now >= D::kHopSteps) {
            f.set(w, W::step, 0u);
            f.set(w, W::landing_lock, 0u);
            f.set(w, W::leap_done, 0u);
            f.set(o, GameObject::local_rot[2], 0.0f);
            f.set(w, W::hop_cool_down, cool_down_for(f, o));
            const uint32_t hops = f.get(w, W::hops) + 1;
            f.set(w, W::hops, hops);
            if (hops > 1) {
                f.set(w, W::hops, 0u);
                if (kind == D::kHopper || kind == D::kLarge) {
                    set_state(f, o, D::kBigJump);
                    move(f, o);
                    return;
                }
            }
        }
    }
    move(f, o);
}

// Sub-state 9: the big jump, then hopping again.
GAME_FUNC(0x80705270, 0x1E8, water_hopper_big_jump) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    unwind_spin(f, o, w);
    count_down(f, w, W::countdown);
    count_down(f, w, W::landing_lock);
    const uint32_t step = f.get(w, W::step);
    if (step < D::kHopSteps) {
        f.set(w, W::picture, f.rd<uint32_t>(overlay_base() + D::kJumpPictures + 4 * step));
        f.set(w, W::step, step + 1);
    }
    const uint32_t now = f.get(w, W::step);
    if (now == D::kHopLeapStep && f.get(w, W::leap_done) == 0) leap(f, o, w, D::kJumpSpeedX, D::kJumpSpeedY);
    if (now >= D::kHopSteps) {
        f.set(w, W::step, 0u);
        f.set(w, W::leap_done, 0u);
        f.set(w, W::landing_lock, 0u);
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::target_velocity[0], 0.0f);
        f.set(o, GameObject::local_rot[2], 0.0f);
        set_state(f, o, D::kHop);
    }
    move(f, o);
}

// Sub-state 10: squashed flat for a while, then gone in a puff.
GAME_FUNC(0x80705458, 0x110, water_hopper_squashed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    count_down(f, w, W::squash);
    if (f.get(w, W::squash) != 0) {
        const float base = f.get(w, W::base_scale);
        const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
        if (sx < 2.0f * base) f.set(o, GameObject::local_scale[0], sx + overlay_f32(f, D::kSquashGrow));
        if (sy > 0.5f * base) f.set(o, GameObject::local_scale[1], sy - overlay_f32(f, D::kSquashShrink));
        f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
        f.call<water_hopper_copy_picture>(o);
        return;
    }
    f.call<object_tree_release>(o);
    const float size = 1.5f * f.get(w, W::base_scale);
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(overlay_base() + D::kStompPuffScale + 4 * i, size);
    puff(f, GameObject::local_pos.at(o), D::kStompPuffScale);
}

// Sub-state 11: flipped over; on the ground it bursts, shrinks and goes in
// smoke and a puff, leaving an object behind while the list has room.
GAME_FUNC(0x80705568, 0x1FC, water_hopper_flipped) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    count_down(f, w, W::landing_lock);
    float a = f.get(o, GameObject::local_rot[2]);
    if (std::fabs(a - D::kFlipAngle) <= D::kFlipSnap) {
        a = D::kFlipAngle;
    } else {
        a -= D::kFlipTurn;
        if (a < 0.0f) a += 360.0f;
    }
    f.set(o, GameObject::local_rot[2], a);
    if (f.get(w, W::on_ground) != 0 && a == D::kFlipAngle) {
        if (f.get(o, GameObject::target_velocity[1]) != 0.0f) {
            set_speed(f, o, 0.0f, 0.0f);
            set_target(f, o, 0.0f, 0.0f);
            f.call<water_hopper_debris>(o);
        }
        float sx = f.get(o, GameObject::local_scale[0]);
        if (sx > 0.0f) sx -= overlay_f32(f, D::kFlipShrink);
        f.set(o, GameObject::local_scale[0], sx);
        f.set(o, GameObject::local_scale[1], sx);
        if (overlay_f32(f, D::kFlipGone) >= sx) {
            f.call<water_hopper_smoke>(o);
            f.call<object_tree_release>(o);
            puff(f, GameObject::local_pos.at(o), D::kFlipEndPuffScale);
            if (!kinds::current_list_full(f)) {
                const uint32_t n = U32(f.call<kind_free_instance_number>(uint32_t{D::kLeftoverKind}));
                if (n != ObjId::kNoInstance) {
                    const uint32_t left = U32(f.call<object_create>(uint32_t{D::kLeftoverKind} << 16 | n,
                                                                    f.rd<uint32_t>(GameObject::local_pos.at(o, 0)),
                                                                    f.rd<uint32_t>(GameObject::local_pos.at(o, 1)),
                                                                    f.rd<uint32_t>(GameObject::local_pos.at(o, 2))));
                    if (left != 0) f.call<object_pending_add>(left);
                }
            }
            return;
        }
    }
    move(f, o);
}

// Initialiser: its work and drawing block, the contact routine, and the
// kind's scale and first state.
GAME_FUNC(0x80705764, 0x2F8, water_hopper_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::work) == 0) {
        if (f.call<object_work_alloc>(o, D::kWorkSize) == 0) {
            f.call<object_destroy>(o);
            return;
        }
    }
    const uint32_t w = work_of(f, o);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    for (uint32_t at = W::kFlagsStart; at < W::kFlagsEnd; at += 4) f.wr<uint32_t>(w + at, 0u);
    for (uint32_t i = 0; i < D::kParts; i++) f.set(w, W::picture_params[i], int16_t{0});
    f.set(w, W::water_line, 0.0f);
    f.set(w, W::spin_step, 0.0f);
    f.set(w, W::home_x, f.get(o, GameObject::local_pos[0]));
    for (uint32_t i = 0; i < D::kDrawBlockBytes; i += 4)
        f.wr<uint32_t>(w + W::kDrawBlock + i, f.rd<uint32_t>(overlay_base() + D::kDrawTemplate + i));
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<water_hopper_draw>());
    f.call<water_hopper_contact_install>(o);
    const auto scale_all = [&](float s) {
        for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_scale[i], s);
    };
    switch (f.get(o, GameObject::kind_code)) {
        case D::kLarge:
        case D::kSmall:
            scale_all(f.get(o, GameObject::kind_code) == D::kLarge ? 1.5f : 0.5f);
            f.set(w, W::alerted, 1u);
            set_state(f, o, D::kFall);
            break;
        case D::kCaller:
            scale_all(overlay_f32(f, D::kCallerScale));
            set_state(f, o, D::kFallWait);
            break;
        case D::kHopper:
        case D::kPlain:
            f.set(w, W::alerted, 1u);
            set_state(f, o, D::kFall);
            break;
        default:
            break;
    }
    f.set(w, W::base_scale, f.get(o, GameObject::local_scale[0]));
    set_speed(f, o, 0.0f, 0.0f);
    set_target(f, o, 0.0f, D::kFallTarget);
    set_speed_step(f, o, D::kStartStepX, D::kStartStepY);
}

// State change (creature, mode, sub-state): the routine of the state table.
GAME_FUNC(0x80705A5C, 0x44, water_hopper_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mode = f.arg_u32(1) & 0xFF, sub = f.arg_u32(2) & 0xFF;
    f.set(o, GameObject::mode, static_cast<uint8_t>(mode));
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + D::kStateTable + D::kStateRow * mode + 4 * sub));
}
