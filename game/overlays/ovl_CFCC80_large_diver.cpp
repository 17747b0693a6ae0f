// A large creature drawn from four parts. It swims in x about the point it
// was placed, holds a working height, dives while the water lasts under it
// and climbs back, turns to the player, takes hold of the player on touch,
// blows effects as it swims and, for one kind, fires bursts of shots.
#define GAME_SECTION_ROM 0xCFCC80u
#define GAME_SECTION_RAM 0x805C64F0u
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/large_diver.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::LargeDiverWork;
using game::ObjGfx;
using game::ObjId;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::Rumble;
using game::work_of;
using Data = game::LargeDiverOverlay;
using Work = LargeDiverWork;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr float kWorkingHeight = 362.0f, kLowerLimit = 340.0f, kUpperLimit = 462.0f;
constexpr float kLeash = 640.0f, kMouthReach = 40.0f;
constexpr float kEffectLowest = 360.0f, kEffectSpreadXY = 8.0f;
constexpr float kShotSpeed = 7.0f;
constexpr int32_t kShotFrames = 10, kBurstPause = 30, kBurstShots = 3;
constexpr int kHeldChildren = 20;
constexpr uint8_t kFirstUncatchable = 13, kCarrySurface = 15;
constexpr uint8_t kHold = 13, kCarry = 16;

float wrap360(float a) {
    while (a >= 360.0f) a -= 360.0f;
    while (a < 0.0f) a += 360.0f;
    return a;
}

float cos_deg(const game::Frame& f, float a) { return f.call_f<angle_cosine>(a); }
float sin_deg(const game::Frame& f, float a) { return f.call_f<angle_sine>(a); }

// +1 facing right (1), -1 facing left.
float side(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::pose) == 1 ? 1.0f : -1.0f; }

void set_sub(const game::Frame& f, uint32_t o, uint32_t sub) { f.call<large_diver_set_mode>(o, 1u, sub); }

uint32_t pan_args(const game::Frame& f, uint32_t o) {
    return static_cast<uint32_t>(
        f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

void set_parts(const game::Frame& f, uint32_t w, uint32_t pictures) {
    for (uint32_t i = 0; i < 4; i++) f.set(w, Work::parts[i], f.rd<uint16_t>(pictures + 2 * i));
}

// Turns by the turn routine toward the angle of (dx, dy up) as the body
// sees it: from behind for facing 0, mirrored for facing 1.
void turn_toward(const game::Frame& f, uint32_t o, float dx, float dy, float speed) {
    const float seen = f.call_f<vector_angle_degrees>(dx, dy);
    const float target = wrap360(f.get(o, GameObject::pose) == 1 ? -seen : 180.0f + seen);
    f.call<large_diver_turn>(o, std::bit_cast<uint32_t>(target), std::bit_cast<uint32_t>(speed));
}

}  // namespace

// Entry: the one set-up.
GAME_FUNC(0x805C64F0, 0x10, large_diver_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<large_diver_init>());
}

// Draw hook (graphics buffer, creature), called by the drawing pass after
// it loaded the creature's matrix: the kind's render state and palette,
// then each part's picture of the kind's images on its quad, the quad's
// corners placed at the part's offset and scaled with the creature.
GAME_FUNC(0x805C6500, 0x3E8, large_diver_draw) {
    Frame f(rdram, ctx);
    const uint32_t buffer = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, o);
    const uint32_t holder = game::GfxBuffer::cursor.at(buffer);
    const auto width = static_cast<uint32_t>(f.call<object_kind_value>(o, 0u)) & 0xFFF;
    const auto height = static_cast<uint32_t>(f.call<object_kind_value>(o, 1u)) & 0xFFF;
    f.call<render_state_entry_second_half>(holder, gbi::kTlutRgba16, 0u);
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u, f.get(desc, game::ObjKindDesc::image_data));
    const uint32_t images = f.get(desc, game::ObjKindDesc::images);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const uint32_t w8 = width == 0 ? 1 : width;
    for (uint32_t p = 0; p < Data::kDrawParts; p++) {
        const float ox = f.rd<float>(overlay_base() + Data::kDrawTableA + 4 * p);
        const float oy = f.rd<float>(overlay_base() + Data::kDrawTableB + 4 * p);
        const uint32_t quad = w + Work::kDrawBlock + game::Vtx::kSize * Data::kPartVertices * p;
        for (uint32_t v = 0; v < Data::kPartVertices; v++) {
            const uint32_t corner =
                overlay_base() + Data::kDrawTableC + Data::kCornerSize * (Data::kPartVertices * p + v);
            const uint32_t vtx = quad + game::Vtx::kSize * v;
            f.set(vtx, game::Vtx::x,
                  static_cast<int16_t>(static_cast<int32_t>(ox + sx * static_cast<float>(f.rd<int16_t>(corner)))));
            f.set(vtx, game::Vtx::y,
                  static_cast<int16_t>(static_cast<int32_t>(oy + sy * static_cast<float>(f.rd<int16_t>(corner + 2)))));
            f.set(vtx, game::Vtx::z, f.rd<int16_t>(corner + 4));
        }
        const uint32_t picture = f.get(w, Work::parts[p]);
        game::gfx::DisplayList l(rdram, holder);
        l.pipe_sync();
        l.put(gbi::set_texture_image(gbi::kFmtCi, 1, w8, images + picture * width * height));
        l.put(gbi::set_tile(gbi::kFmtCi, 2, 0, 0, 7));
        l.load_sync();
        l.put(0xF3000000u, game::kinds::ribbon_load_block_word(width, height));
        l.pipe_sync();
        l.put(gbi::set_tile(gbi::kFmtCi, 1, (width + 7) / 8, 0, 0));
        l.put(gbi::set_tile_size(0, 0, 0, (w8 - 1) << 2, ((height == 0 ? 1 : height) - 1) << 2));
        l.put(gbi::vtx(Data::kPartVertices, 0, quad));
        l.put(gbi::tri2(0, 1, 2, 0, 2, 3));
        l.store();
    }
}

// The contact handler into the probe header.
GAME_FUNC(0x805C68E8, 0x18, large_diver_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine, game::address_of<large_diver_contact>());
}

// Contact (creature, toucher): a free player touching it while no catch or
// turn runs is taken: the controller rumbles, the player is held still and
// pulled toward the mouth; the creature holds (or, surfacing, carries) it.
GAME_FUNC(0x805C6900, 0x170, large_diver_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint32_t player = game::player(f);
    if (player == 0 || f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    const uint32_t w = work_of(f, o);
    if (f.get(w, Work::catch_lock) != 0 || f.get(w, Work::turning) != 0) return;
    const uint8_t sub = f.get(o, GameObject::sub_state);
    if (sub >= kFirstUncatchable && sub != kCarrySurface) return;
    f.set(Rumble::strength[0], uint8_t{100});
    f.set(Rumble::hold[0], uint8_t{30});
    f.set(Rumble::decay[0], uint8_t{5});
    f.call<shared_state_request_stop_still>(player);
    f.call<large_diver_reset_scale>(o);
    const float a = f.get(o, GameObject::local_rot[2]);
    f.set(w, Work::pull_x,
          (f.get(o, GameObject::local_pos[0]) + kMouthReach * cos_deg(f, a) - f.get(player, GameObject::world_pos[0])) /
              20.0f);
    f.set(w, Work::pull_y,
          (f.get(o, GameObject::local_pos[1]) + kMouthReach * sin_deg(f, a) - f.get(player, GameObject::world_pos[1])) /
              20.0f);
    if (sub == kCarrySurface) return set_sub(f, o, kCarry);
    for (uint32_t i = 0; i < 2; i++) {
        f.set(o, GameObject::velocity[i], 0.0f);
        f.set(o, GameObject::target_velocity[i], 0.0f);
    }
    set_sub(f, o, kHold);
}

// r2 = 1 over water: the tile just above the creature's centre is of
// classes 0x10-0x17.
GAME_FUNC(0x805C6A70, 0x80, large_diver_over_water) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto tile = static_cast<uint16_t>(
        f.call<tile_map_read_point>(f.get(o, GameObject::local_pos[0]), f.get(o, GameObject::local_pos[1]) - 23.0f));
    f.ret(tile != 0xFFFF && ((tile >> 8) & ~7u) == 0x10 ? 1 : 0);
}

// Out of the water going up it is put back at the lower limit and sinks
// again; past the upper limit going down it turns up. Work +0x5C says which.
GAME_FUNC(0x805C6AF0, 0xD4, large_diver_height_limits) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<large_diver_over_water>(o) == 0 && f.get(o, GameObject::velocity[1]) < 0.0f) {
        f.set(o, GameObject::local_pos[1], kLowerLimit);
        f.set(o, GameObject::velocity[1], 0.0f);
        f.set(o, GameObject::target_velocity[1], 3.0f);
        f.set(w, Work::height_limit, Work::kLowerLimit);
    } else if (f.get(o, GameObject::local_pos[1]) > kUpperLimit && f.get(o, GameObject::velocity[1]) > 0.0f) {
        f.set(o, GameObject::local_pos[1], kUpperLimit);
        f.set(o, GameObject::target_velocity[1], -3.0f);
        f.set(w, Work::height_limit, Work::kUpperLimit);
    } else {
        f.set(w, Work::height_limit, 0);
    }
}

// (f32 centre, f32 spread): f0 = centre + spread (2u - 1); no spread, the
// centre.
GAME_FUNC(0x805C6BC4, 0x5C, large_diver_random_around) {
    Frame f(rdram, ctx);
    const float centre = f.arg_f(0), spread = f.arg_f(1);
    if (spread <= 0.0f) return f.ret_f(centre);
    const auto u = static_cast<float>(f.call_d<random_unit_next>());
    f.ret_f(centre + spread * (2.0f * u - 1.0f));
}

// (low, high): r2 = a random integer low..high; high below low gives 0.
GAME_FUNC(0x805C6C20, 0x84, large_diver_random_between) {
    Frame f(rdram, ctx);
    const auto low = static_cast<int32_t>(f.arg_u32(0)), high = static_cast<int32_t>(f.arg_u32(1));
    if (high < low) return f.ret(0);
    if (high == low) return f.ret(static_cast<uint32_t>(high));
    const auto r = static_cast<int32_t>(f.call<random_next>());
    f.ret(static_cast<uint32_t>(low + r % (high - low + 1)));
}

// Every eighth frame in the water, an effect at the mouth through its slot.
GAME_FUNC(0x805C6CA4, 0x18C, large_diver_emit_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (game::kinds::service_slot_word(f, Data::kEffectSlot) <= game::ObjList::kVacated) return;
    if (f.get(GameGlobals::kAddress, GameGlobals::frame_counter) % 8 != 0) return;
    if (f.get(w, Work::height_limit) == Work::kLowerLimit) return;
    if (!(f.get(o, GameObject::world_pos[1]) > kEffectLowest)) return;
    const float s = side(f, o), a = f.get(o, GameObject::local_rot[2]);
    const float px = f.get(o, GameObject::world_pos[0]) + kMouthReach * s * cos_deg(f, a);
    const float py = f.get(o, GameObject::world_pos[1]) + kMouthReach * sin_deg(f, a);
    const float x = f.call_f<large_diver_random_around>(px, kEffectSpreadXY);
    const float y = f.call_f<large_diver_random_around>(py, kEffectSpreadXY);
    const float r = f.call_f<large_diver_random_around>(-1.0f, overlay_f32(f, Data::kEffectSpread));
    const auto i = static_cast<uint32_t>(f.call<large_diver_random_between>(0u, Data::kEffectSelectorCount - 1));
    const uint32_t selector = f.rd<uint32_t>(overlay_base() + Data::kEffectSelectors + 4 * i);
    const float z = f.get(o, GameObject::world_pos[2]) - overlay_f32(f, Data::kEffectDepth);
    game::kinds::call_service(f, Data::kEffectSlot, x, y, std::bit_cast<uint32_t>(z), std::bit_cast<uint32_t>(r),
                              selector, o);
}

// r2 = 1 once it has gone too far from home: its x motion is stopped.
GAME_FUNC(0x805C6E30, 0x48, large_diver_leash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float away = f.get(o, GameObject::local_pos[0]) - f.get(work_of(f, o), Work::home_x);
    if (std::fabs(away) <= kLeash) return f.ret(0);
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.ret(1);
}

// Faces the player and turns toward them as seen from behind its centre.
GAME_FUNC(0x805C6E78, 0x238, large_diver_face_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    const float x = f.get(o, GameObject::local_pos[0]), px = f.get(player, GameObject::world_pos[0]);
    f.set(o, GameObject::pose, x < px ? 1 : 0);
    const float from = x - f.get(work_of(f, o), Work::mouth_back);
    turn_toward(f, o, px - from, f.get(o, GameObject::local_pos[1]) - f.get(player, GameObject::world_pos[1]), 2.0f);
}

// (creature, f32 target, f32 speed): one turning step toward the target the
// short way; r2 = 1 when within a step of it (the turn ends there).
GAME_FUNC(0x805C70B0, 0x124, large_diver_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float target = f.arg_word_f(1), speed = f.arg_word_f(2);
    const float angle = f.get(o, GameObject::local_rot[2]);
    const float step = f.get(w, Work::turn_step);
    if (step == 0.0f) {
        f.set(w, Work::turn_target, target);
        const float ahead = target - angle;
        f.set(w, Work::turn_step, (ahead > 0.0f && ahead < 180.0f) || ahead <= -180.0f ? speed : -speed);
        return f.ret(0);
    }
    if (std::fabs(angle - f.get(w, Work::turn_target)) < speed) {
        f.set(w, Work::turn_step, 0.0f);
        return f.ret(1);
    }
    f.set(o, GameObject::local_rot[2], wrap360(angle + step));
    f.ret(0);
}

// (creature, f32 speed): a turning step toward the player; none without one.
GAME_FUNC(0x805C71D4, 0xDC, large_diver_turn_to_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    turn_toward(f, o, f.get(player, GameObject::world_pos[0]) - f.get(o, GameObject::local_pos[0]),
                f.get(o, GameObject::local_pos[1]) - f.get(player, GameObject::world_pos[1]), f.arg_word_f(1));
}

// Bursts of three shots ten frames apart, thirty frames between bursts. A
// shot that gets no instance number or record is not fired.
GAME_FUNC(0x805C72B0, 0x218, large_diver_shoot) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, Work::shooter) == 0) return;
    const int32_t pause = f.get(w, Work::burst_pause);
    if (pause > 0) return f.set(w, Work::burst_pause, pause - 1);
    const int32_t wait = f.get(w, Work::shot_frames);
    if (wait > 0) return f.set(w, Work::shot_frames, wait - 1);
    f.set(w, Work::shot_frames, kShotFrames);
    const int32_t shots = f.get(w, Work::shots) + 1;
    f.set(w, Work::shots, shots < kBurstShots ? shots : 0);
    if (shots >= kBurstShots) f.set(w, Work::burst_pause, kBurstPause);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(Data::kShotKind));
    if (instance == ObjId::kNoInstance) return;
    const float s = side(f, o), angle = f.get(o, GameObject::local_rot[2]);
    const float turn = wrap360(360.0f - angle);
    const float x = f.get(o, GameObject::local_pos[0]) + s * cos_deg(f, turn) * f.get(w, Work::shot_reach);
    const float y = f.get(o, GameObject::local_pos[1]) + f.get(w, Work::shot_side) * sin_deg(f, turn);
    const float z = f.get(o, GameObject::local_pos[2]) + overlay_f32(f, Data::kShotDepth);
    const uint32_t id = static_cast<uint32_t>(Data::kShotKind) << 16 | Data::kShotIdLow | instance;
    const auto shot = static_cast<uint32_t>(f.call<object_create>(
        id, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z), 0u));
    if (shot == 0) return;
    f.call<object_pending_add>(shot);
    f.call<sound_request_effect>(Data::kShotSound, pan_args(f, o));
    f.set(shot, GameObject::local_rot[2], turn);
    f.set(shot, GameObject::pose, f.get(o, GameObject::pose) ^ 1);
    f.set(shot, GameObject::target_velocity[1], 1.0f);
    const float g = angle + f.get(w, Work::shot_turn);
    f.set(shot, GameObject::velocity[0], kShotSpeed * s * cos_deg(f, g));
    f.set(shot, GameObject::velocity[1], kShotSpeed * sin_deg(f, g));
}

// (creature, f32 step, f32 target): the x motion; any turn forgotten.
GAME_FUNC(0x805C74C8, 0x24, large_diver_set_x_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::velocity_step[0], f.arg_word_f(1));
    f.set(o, GameObject::target_velocity[0], f.arg_word_f(2));
    f.set(w, Work::turn_target, 0.0f);
    f.set(w, Work::turn_step, 0.0f);
}

// The held object is drawn to the mouth and shrinks, with its children;
// once it has no size left it is let go and released.
GAME_FUNC(0x805C74EC, 0x330, large_diver_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t h = f.get(w, Work::held);
    if (h == 0) return;
    if (f.get(w, Work::mouth) > 1)
        f.set(w, Work::shrink_step, f.get(w, Work::shrink_step) + overlay_f32(f, Data::kShrinkGrowth));
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    if (f.get(o, GameObject::sub_state) == 14)
        turn_toward(f, o, f.get(h, GameObject::world_pos[0]) - x, y - f.get(h, GameObject::world_pos[1]), 10.0f);
    f.set(h, GameObject::velocity[0], 0.0f);
    f.set(h, GameObject::velocity[1], 0.0f);
    const float s = side(f, o), a = f.get(o, GameObject::local_rot[2]);
    const float mx = x + kMouthReach * s * cos_deg(f, a), my = y + kMouthReach * s * sin_deg(f, a);
    const float hx = f.get(h, GameObject::local_pos[0]), hy = f.get(h, GameObject::local_pos[1]);
    f.set(h, GameObject::local_pos[0], hx + (mx - hx) / 5.0f);
    f.set(h, GameObject::local_pos[1], hy + (my - hy) / 5.0f);
    if (!(f.get(h, GameObject::local_scale[0]) > 0.0f) || f.get(w, Work::shrink_hold) != 0) {
        f.set(w, Work::held, 0u);
        f.call<object_tree_release>(h);
        return;
    }
    const float step = f.get(w, Work::shrink_step);
    for (uint32_t axis = 0; axis < 2; axis++) {
        if (!(f.get(h, GameObject::local_scale[axis]) > 0.0f)) continue;
        f.set(h, GameObject::local_scale[axis], f.get(h, GameObject::local_scale[axis]) - step);
        for (int i = 0; i < kHeldChildren; i++) {
            const uint32_t child = f.get(h, GameObject::children[i]);
            if (child == 0 || !(f.get(child, GameObject::local_scale[axis]) > 0.0f)) continue;
            f.set(child, GameObject::local_scale[axis], f.get(child, GameObject::local_scale[axis]) - step);
        }
    }
}

// Full size, the gulp from its start and the mouth just closed.
GAME_FUNC(0x805C781C, 0x28, large_diver_reset_scale) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::local_scale[0], 1.0f);
    f.set(o, GameObject::local_scale[1], 1.0f);
    f.set(w, Work::gulp_step, 0);
    f.set(w, Work::mouth_frames, 0);
    f.set(w, Work::mouth, 1);
}

// The swim pictures, with a rest after three cycles while patrolling, and
// the body breathing in and out on alternate cycles.
GAME_FUNC(0x805C7844, 0x170, large_diver_swim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    const int32_t left = f.get(w, Work::picture_frames) - 1;
    if (left > 0) {
        f.set(w, Work::picture_frames, left);
    } else {
        const auto picture = static_cast<uint32_t>(f.get(w, Work::picture));
        set_parts(f, w, overlay_base() + Data::kSwimPictures + Data::kPictureSetSize * picture);
        f.set(w, Work::picture_frames, sub > 2 ? 2 : 4);
        if (sub <= 2 && f.get(w, Work::swim_cycles) >= 3) {
            f.set(w, Work::picture_frames, 50);
            f.set(o, GameObject::target_velocity[0], 0.0f);
            f.set(w, Work::swim_cycles, 0);
        }
        if (picture >= 2) {
            f.set(w, Work::picture, 0);
            f.set(w, Work::swim_cycles, f.get(w, Work::swim_cycles) + 1);
        } else {
            f.set(w, Work::picture, static_cast<int32_t>(picture + 1));
        }
    }
    if (sub > 12) return;
    const int32_t cycles = f.get(w, Work::swim_cycles);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    if (cycles % 2 != 0) {
        if (!(sx > overlay_f32(f, Data::kSquashLimit))) return;
        const float step = overlay_f32(f, Data::kSquashStep);
        f.set(o, GameObject::local_scale[0], sx - step);
        f.set(o, GameObject::local_scale[1], sy + step);
    } else if (cycles != 0 && sx < 1.0f) {
        const float step = overlay_f32(f, Data::kStretchStep);
        f.set(o, GameObject::local_scale[0], sx + step);
        f.set(o, GameObject::local_scale[1], sy - step);
    }
}

// The turn about: six pictures four frames each, the facing flipped on the
// middle three steps.
GAME_FUNC(0x805C79B4, 0x108, large_diver_turn_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t left = f.get(w, Work::picture_frames) - 1;
    if (left > 0) return f.set(w, Work::picture_frames, left);
    const auto picture = static_cast<uint32_t>(f.get(w, Work::picture));
    set_parts(f, w, overlay_base() + Data::kTurnPictures + Data::kPictureSetSize * picture);
    f.set(w, Work::picture_frames, 4);
    if (picture == 0) f.call<sound_request_effect>(Data::kTurnSound, pan_args(f, o));
    if (picture >= 2 && picture <= 4) f.set(o, GameObject::pose, f.get(o, GameObject::pose) ^ 1);
    if (picture >= 5) {
        f.set(w, Work::picture, 0);
        f.set(w, Work::turning, 0);
    } else {
        f.set(w, Work::picture, static_cast<int32_t>(picture + 1));
    }
}

// The mouth opening after a catch: pictures by mouth state, which moves on
// every eight frames up to 3.
GAME_FUNC(0x805C7ABC, 0xF0, large_diver_mouth) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t left = f.get(w, Work::picture_frames) - 1;
    if (left > 0) {
        f.set(w, Work::picture_frames, left);
    } else {
        f.set(w, Work::picture_frames, 2);
        f.set(w, Work::picture, (f.get(w, Work::picture) + 1) % 3);
    }
    const int32_t mouth_left = f.get(w, Work::mouth_frames) - 1;
    int32_t mouth = f.get(w, Work::mouth);
    if (mouth_left > 0) {
        f.set(w, Work::mouth_frames, mouth_left);
    } else {
        f.set(w, Work::mouth_frames, 8);
        if (mouth > 0 && mouth < 3) f.set(w, Work::mouth, ++mouth);
    }
    const auto state = static_cast<uint32_t>(std::clamp(mouth, 0, 3));
    set_parts(f, w, overlay_base() + Data::kMouthPictures + Data::kPictureSetSize * state);
}

// One step of the gulp's scales; r2 = 1 when the seventh has been shown.
GAME_FUNC(0x805C7BAC, 0x58, large_diver_gulp) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto step = static_cast<uint32_t>(std::clamp(f.get(w, Work::gulp_step), 0, 6));
    const uint32_t pair = overlay_base() + Data::kGulpScales + 8 * step;
    f.set(o, GameObject::local_scale[0], f.rd<float>(pair));
    f.set(o, GameObject::local_scale[1], f.rd<float>(pair + 4));
    if (step + 1 < Data::kGulpSteps) {
        f.set(w, Work::gulp_step, static_cast<int32_t>(step + 1));
        return f.ret(0);
    }
    f.set(w, Work::gulp_step, 0);
    f.ret(1);
}

namespace {

enum Sub : uint32_t {
    kLeave = 0,
    kPatrol = 1,
    kRest = 2,
    kDiveTurn = 3,
    kDive = 4,
    kBottom = 5,
    kClimbTurn = 6,
    kClimb = 7,
    kChase = 8,
    kWait = 9,
    kApproachChase = 10,
    kApproachHold = 11,
    kReturn = 12,
    kSwallow = 14,
    kSwallowToSurface = 17,
    kAfterGulp = 18
};
constexpr float kDiveAngle = 315.0f, kClimbAngle = 45.0f;
constexpr float kFarFromView = 200.0f, kNearView = 100.0f, kNearPlayer = 80.0f, kSplashHeight = 312.0f;
constexpr float kHeightBand = 4.0f;
constexpr int32_t kChaseFrames = 150, kPatrolAfterGulp = 10000, kHangWait = 60, kLeaveWait = 120;
constexpr int32_t kOwnPictures = 6;
constexpr uint32_t kBubbleVariant = 2;

uint32_t f32(float v) { return std::bit_cast<uint32_t>(v); }

void x_motion(const game::Frame& f, uint32_t o, float step, float target) {
    f.call<large_diver_set_x_motion>(o, f32(step), f32(target));
}

void step_speeds(const game::Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
}

void step_speed_x(const game::Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
}

bool turned_to(const game::Frame& f, uint32_t o, float angle, float speed) {
    return f.call<large_diver_turn>(o, f32(angle), f32(speed)) != 0;
}

float view_x(const game::Frame& f) {
    return f.get(f.get(GameGlobals::kAddress, GameGlobals::camera), game::CameraRecord::centre[0]);
}

float x_of(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::local_pos[0]); }
float y_of(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::local_pos[1]); }

// Swims toward the view's centre at 4.5, facing its way.
void swim_to_view(const game::Frame& f, uint32_t o) {
    const bool right = x_of(f, o) < view_x(f);
    f.set(o, GameObject::target_velocity[0], right ? 4.5f : -4.5f);
    f.set(o, GameObject::pose, right ? 1 : 0);
}

// Six pictures of the rest table four frames each; true once all are shown.
bool own_pictures_done(const game::Frame& f, uint32_t w) {
    const int32_t left = f.get(w, Work::picture_frames) - 1;
    if (left > 0) {
        f.set(w, Work::picture_frames, left);
        return false;
    }
    const int32_t count = f.get(w, Work::picture_count);
    if (count >= kOwnPictures) {
        f.set(w, Work::picture_count, 0);
        return true;
    }
    set_parts(f, w, overlay_base() + Data::kRestPictures + Data::kPictureSetSize * static_cast<uint32_t>(count));
    f.set(w, Work::picture_frames, 4);
    f.set(w, Work::picture_count, count + 1);
    return false;
}

void clear_swim(const game::Frame& f, uint32_t w) {
    f.set(w, Work::picture, 0);
    f.set(w, Work::picture_frames, 0);
    f.set(w, Work::swim_cycles, 0);
}

// Back to patrolling with the mouth shut and no turn running.
void back_to_patrol(const game::Frame& f, uint32_t o, uint32_t w) {
    f.set(w, Work::mouth_frames, 0);
    f.set(w, Work::mouth, 0);
    f.set(w, Work::turning, 0);
    x_motion(f, o, 0.2f, 0.0f);
    set_sub(f, o, kPatrol);
}

// The pop-up of this stage's slot hung on the creature in front of it.
void hang_pop_up(const game::Frame& f, uint32_t o) {
    const auto slot = static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::current_slot));
    const uint32_t variant = f.rd<uint32_t>(overlay_base() + Data::kPopUpVariants + 4 * slot) & 0xFF;
    const auto facing = static_cast<uint32_t>(f.get(o, GameObject::pose) & 1);
    const uint32_t offset_x = f.rd<uint32_t>(overlay_base() + Data::kPopUpOffsetX + 4 * facing);
    game::kinds::call_service(f, Data::kPopUpSlot, o, variant, offset_x, f32(-37.0f), f32(0.0f), 0u);
}

// Bubbles rising from the creature.
void rising_bubbles(const game::Frame& f, uint32_t o) {
    game::kinds::call_service(f, Data::kRisingEffectSlot, GameObject::world_pos.at(o), 0u, kBubbleVariant);
}

// The player held at the pull vector from where it stands.
void pull_player(const game::Frame& f, uint32_t w, uint32_t p) {
    f.set(p, GameObject::local_pos[0], f.get(p, GameObject::world_pos[0]) + f.get(w, Work::pull_x));
    f.set(p, GameObject::local_pos[1], f.get(p, GameObject::world_pos[1]) + f.get(w, Work::pull_y));
}

void shut_full_mouth(const game::Frame& f, uint32_t w) {
    if (f.get(w, Work::mouth) == 3) f.set(w, Work::mouth, 0);
}

}  // namespace

// Leaving: it swims on within its leash and does nothing else.
GAME_FUNC(0x805C7C04, 0x28, large_diver_leave) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<large_diver_leash>(o);
    f.call<large_diver_swim>(o);
}

// Patrol at the working height, level and near the view: it rests after
// three swim cycles, dives once its countdown is out, and chases a player
// who comes near. After a catch it lets the player go and leaves.
GAME_FUNC(0x805C7C2C, 0x514, large_diver_patrol) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), p = game::player(f);
    if (p == 0) return static_cast<void>(f.call<large_diver_swim>(o));
    const int32_t lock = f.get(w, Work::catch_lock);
    if (lock > 2) {
        f.set(w, Work::catch_lock, lock - 1);
        if (lock - 1 == 2) {
            f.call<shared_state_request_scene_change>(p);
            set_sub(f, o, kLeave);
            return;
        }
    }
    turned_to(f, o, 0.0f, 4.0f);
    const float off_view = std::fabs(x_of(f, o) - view_x(f));
    if (off_view > kFarFromView) {
        f.set(w, Work::turning, 0);
        if (f.call<large_diver_leash>(o) == 0) swim_to_view(f, o);
    } else if (f.get(w, Work::swim_cycles) != 0) {
        f.set(o, GameObject::target_velocity[0], f.get(o, GameObject::pose) == 1 ? 3.0f : -3.0f);
    }
    step_speeds(f, o);
    const int32_t countdown = f.get(w, Work::countdown);
    if (countdown > 0) f.set(w, Work::countdown, countdown - 1);
    // While a catch is still to be let go it only swims on.
    const bool free = f.get(w, Work::catch_lock) == 0;
    if (off_view < kNearView && f.get(f.get(p, GameObject::work), game::ObjWork::sub_state_flag) != 0 &&
        f.call<large_diver_leash>(o) == 0 && f.get(w, Work::turning) == 0 && free) {
        f.set(w, Work::timer, kChaseFrames);
        x_motion(f, o, 0.3f, 0.0f);
        set_sub(f, o, kChase);
    } else if (free && off_view <= kFarFromView && f.get(w, Work::countdown) == 0 &&
               f.call<large_diver_over_water>(o) != 0) {
        set_sub(f, o, kDiveTurn);
    } else if (free && f.get(w, Work::swim_cycles) >= 3) {
        x_motion(f, o, 0.03f, 0.0f);
        set_sub(f, o, kRest);
    }
    f.call<large_diver_swim>(o);
}

// Rest: six pictures of its own, then patrolling again.
GAME_FUNC(0x805C8140, 0x100, large_diver_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (own_pictures_done(f, w)) {
        clear_swim(f, w);
        x_motion(f, o, f.get(o, GameObject::velocity_step[0]), 0.0f);
        set_sub(f, o, kPatrol);
    }
    step_speeds(f, o);
}

// Head down, then the dive at the facing's speed.
GAME_FUNC(0x805C8240, 0x80, large_diver_dive_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (turned_to(f, o, kDiveAngle, 4.0f)) {
        f.set(o, GameObject::target_velocity[1], -5.0f);
        const auto facing = static_cast<uint32_t>(f.get(o, GameObject::pose) & 1);
        x_motion(f, o, 0.6f, overlay_f32(f, Data::kDiveSpeedX + 4 * facing));
        set_sub(f, o, kDive);
    }
    f.call<large_diver_swim>(o);
}

// Dive while the water lasts; at its end the bottom's stay begins.
GAME_FUNC(0x805C82C0, 0xAC, large_diver_dive) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<large_diver_over_water>(o) != 0) {
        step_speeds(f, o);
    } else {
        f.set(w, Work::bottom_call_delay, f.rd<int32_t>(overlay_base() + Data::kDiveEndWord64));
        f.set(w, Work::timer, f.rd<int32_t>(overlay_base() + Data::kDiveEndWord30));
        f.set(o, GameObject::velocity[1], 0.0f);
        f.set(o, GameObject::target_velocity[1], 0.0f);
        x_motion(f, o, 0.2f, 0.0f);
        set_sub(f, o, kBottom);
    }
    f.call<large_diver_swim>(o);
}

// At the bottom it shoots, turns about to face the player and, once, calls
// up bubbles; when its stay is out it lunges at a player above it, chases
// one near or climbs back.
GAME_FUNC(0x805C836C, 0x598, large_diver_bottom) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<large_diver_shoot>(o);
    if (f.get(w, Work::turning) != 0) {
        f.call<large_diver_turn_cycle>(o);
    } else {
        const int32_t facing = f.get(o, GameObject::pose);
        f.call<large_diver_face_player>(o);
        if (f.get(o, GameObject::pose) != facing) {
            // The turn-about animation does the flip.
            f.set(o, GameObject::pose, facing);
            f.set(w, Work::turning, 1);
            f.set(w, Work::picture, 0);
            f.set(w, Work::picture_frames, 0);
        }
    }
    f.call<large_diver_swim>(o);
    const int32_t delay = f.get(w, Work::bottom_call_delay);
    if (delay > 0) {
        f.set(w, Work::bottom_call_delay, delay - 1);
        if (delay == 1) {
            f.call<sound_request_effect>(Data::kBottomSound, pan_args(f, o));
            rising_bubbles(f, o);
        }
    }
    const int32_t timer = f.get(w, Work::timer);
    if (timer > 0) return f.set(w, Work::timer, timer - 1);
    if (f.get(w, Work::turning) != 0) return;
    const uint32_t p = game::player(f);
    const float dx = p != 0 ? f.get(p, GameObject::world_pos[0]) - x_of(f, o) : 0.0f;
    if (p != 0 && std::fabs(dx) < kNearPlayer) {
        f.call<large_diver_reset_scale>(o);
        x_motion(f, o, 0.1f, 0.0f);
        set_sub(f, o, kCarrySurface);
    } else if (p != 0 && std::fabs(dx) < kFarFromView) {
        f.set(w, Work::timer, kChaseFrames);
        x_motion(f, o, 0.3f, dx > 0.0f ? 3.0f : -3.0f);
        set_sub(f, o, kChase);
    } else {
        x_motion(f, o, 0.03f, 0.0f);
        set_sub(f, o, kClimbTurn);
    }
}

// Head up, then the climb.
GAME_FUNC(0x805C8904, 0x84, large_diver_climb_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (turned_to(f, o, kClimbAngle, 4.0f)) {
        f.set(o, GameObject::target_velocity[1], 5.0f);
        x_motion(f, o, 0.3f, 0.0f);
        set_sub(f, o, kClimb);
    }
    f.call<large_diver_emit_effect>(o);
    f.call<large_diver_swim>(o);
}

// Climb back to the working height in the water, then patrol.
GAME_FUNC(0x805C8988, 0xBC, large_diver_climb) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    step_speeds(f, o);
    if (y_of(f, o) > kWorkingHeight && f.call<large_diver_over_water>(o) != 0) {
        f.set(o, GameObject::target_velocity[1], 0.0f);
        f.set(w, Work::swim_cycles, 0);
        back_to_patrol(f, o, w);
    }
    f.call<large_diver_swim>(o);
}

// Chase: after the player at 3.0, kept to its heights and leash; when its
// time is out it waits, and without a player or at the leash it returns.
GAME_FUNC(0x805C8A44, 0x2EC, large_diver_chase) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), p = game::player(f);
    f.set(w, Work::picture_count, 0);
    if (p == 0 || f.call<large_diver_leash>(o) != 0) {
        x_motion(f, o, 0.3f, 0.0f);
        set_sub(f, o, kReturn);
        return;
    }
    f.call<large_diver_turn_to_player>(o, f32(2.0f));
    f.call<large_diver_height_limits>(o);
    const float dx = f.get(p, GameObject::world_pos[0]) - x_of(f, o);
    f.set(o, GameObject::target_velocity[0], dx > 0.0f ? 3.0f : -3.0f);
    if (f.get(w, Work::height_limit) == 0) {
        const float below = f.get(p, GameObject::world_pos[1]) - y_of(f, o);
        f.set(o, GameObject::target_velocity[1], below > 0.0f || y_of(f, o) < kWorkingHeight ? 3.0f : -3.0f);
    }
    step_speeds(f, o);
    f.call<large_diver_emit_effect>(o);
    f.call<large_diver_mouth>(o);
    const int32_t timer = f.get(w, Work::timer) - 1;
    if (timer > 0) return f.set(w, Work::timer, timer);
    f.set(w, Work::timer, kChaseFrames);
    x_motion(f, o, 0.3f, 0.0f);
    set_sub(f, o, kWait);
}

// Wait between chases: six pictures of its own.
GAME_FUNC(0x805C8D30, 0xF0, large_diver_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (own_pictures_done(f, w)) {
        f.set(w, Work::turning, 0);
        x_motion(f, o, 0.3f, 0.0f);
        set_sub(f, o, kChase);
    }
    f.call<large_diver_emit_effect>(o);
}

// Approach: toward the view while far from it; near the player above the
// working height it chases, at the leash it holds off.
GAME_FUNC(0x805C8E20, 0x260, large_diver_approach) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = game::player(f);
    if (p != 0) {
        f.call<large_diver_height_limits>(o);
        if (std::fabs(x_of(f, o) - view_x(f)) > kFarFromView) swim_to_view(f, o);
        step_speeds(f, o);
        if (std::fabs(f.get(p, GameObject::world_pos[0]) - x_of(f, o)) < kNearPlayer && y_of(f, o) > kWorkingHeight) {
            x_motion(f, o, 0.3f, 0.0f);
            set_sub(f, o, kChase);
        } else if (f.call<large_diver_leash>(o) != 0) {
            x_motion(f, o, f.get(o, GameObject::velocity_step[0]), 0.0f);
            set_sub(f, o, kApproachHold);
        }
    }
    f.call<large_diver_emit_effect>(o);
    f.call<large_diver_mouth>(o);
}

// Held off at the leash until the view comes back to it.
GAME_FUNC(0x805C9080, 0xD4, large_diver_approach_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<large_diver_height_limits>(o);
    if (std::fabs(x_of(f, o) - view_x(f)) < kNearView) {
        x_motion(f, o, 0.3f, 0.0f);
        set_sub(f, o, kChase);
        return;
    }
    step_speeds(f, o);
    f.call<large_diver_swim>(o);
}

// Back to the working height, then level and patrolling.
GAME_FUNC(0x805C9154, 0x1B8, large_diver_return) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, Work::picture_count, 0);
    f.call<large_diver_height_limits>(o);
    const float y = y_of(f, o);
    if (y > kWorkingHeight + kHeightBand) {
        turned_to(f, o, kDiveAngle, 4.0f);
        f.set(o, GameObject::target_velocity[1], -5.0f);
    } else if (y < kWorkingHeight - kHeightBand) {
        turned_to(f, o, kClimbAngle, 4.0f);
        f.set(o, GameObject::target_velocity[1], 5.0f);
    } else {
        f.set(o, GameObject::target_velocity[1], 0.0f);
        if (turned_to(f, o, 0.0f, 4.0f)) {
            f.set(o, GameObject::velocity[1], 0.0f);
            back_to_patrol(f, o, w);
        }
    }
    step_speeds(f, o);
    f.call<large_diver_swim>(o);
}

// Hold after a catch: the player is kept at the mouth while it opens; then
// a gulp, the pop-up hung on and the wait before letting go.
GAME_FUNC(0x805C930C, 0x16C, large_diver_hold_catch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), p = game::player(f);
    if (p == 0) return;
    f.call<large_diver_turn_to_player>(o, f32(10.0f));
    if (f.get(w, Work::mouth) != 0) {
        shut_full_mouth(f, w);
        pull_player(f, w, p);
        step_speeds(f, o);
        f.call<large_diver_emit_effect>(o);
        f.call<large_diver_mouth>(o);
        return;
    }
    if (f.call<large_diver_gulp>(o) == 0) return;
    f.set(w, Work::catch_lock, kHangWait);
    hang_pop_up(f, o);
    f.call<sound_request_effect>(Data::kGulpSound, pan_args(f, o));
    set_sub(f, o, kAfterGulp);
}

// Swallow what it holds, then climb.
GAME_FUNC(0x805C9478, 0xD4, large_diver_swallow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, Work::mouth) != 0 && f.call<large_diver_gulp>(o) != 0 && f.get(w, Work::held) == 0) {
        x_motion(f, o, 0.03f, 0.0f);
        set_sub(f, o, kClimbTurn);
    }
    f.call<large_diver_hold>(o);
    step_speed_x(f, o);
    f.call<large_diver_mouth>(o);
}

// Surfacing: up at 5.0 turned toward the surface, with a splash of bubbles
// once it passes 312.0; at the working height, or out of the water, it
// returns.
GAME_FUNC(0x805C954C, 0x22C, large_diver_surface) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (game::player(f) == 0) return;
    const bool water = f.call<large_diver_over_water>(o) != 0;
    turned_to(f, o, kClimbAngle, 1.0f);
    step_speed_x(f, o);
    f.call<large_diver_mouth>(o);
    const float y = y_of(f, o);
    f.set(o, GameObject::velocity[1], 5.0f);
    if (y >= kSplashHeight && f.get(w, Work::splashed) == 0) {
        f.set(w, Work::splashed, 1);
        f.call<sound_request_effect>(Data::kSurfaceSound, pan_args(f, o));
        rising_bubbles(f, o);
    }
    if (y < kWorkingHeight && water) return;
    f.set(w, Work::splashed, 0);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::target_velocity[1], 0.0f);
    x_motion(f, o, 0.3f, 0.0f);
    set_sub(f, o, kReturn);
}

// Carry: the player drawn a tenth of the way to the mouth each frame while
// it opens; then a gulp, the pop-up and the surfacing.
GAME_FUNC(0x805C9778, 0x1A0, large_diver_carry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), p = game::player(f);
    if (p == 0) return;
    if (f.get(w, Work::mouth) == 0) {
        if (f.call<large_diver_gulp>(o) == 0) return;
        f.set(w, Work::countdown, kPatrolAfterGulp);
        f.set(w, Work::catch_lock, kLeaveWait);
        hang_pop_up(f, o);
        set_sub(f, o, kCarrySurface);
        return;
    }
    shut_full_mouth(f, w);
    const float a = f.get(o, GameObject::local_rot[2]);
    f.set(w, Work::pull_x, (x_of(f, o) + kMouthReach * cos_deg(f, a) - f.get(p, GameObject::world_pos[0])) / 10.0f);
    f.set(w, Work::pull_y, (y_of(f, o) + kMouthReach * sin_deg(f, a) - f.get(p, GameObject::world_pos[1])) / 10.0f);
    pull_player(f, w, p);
    step_speeds(f, o);
    f.call<large_diver_mouth>(o);
}

// Swallow what it holds, then surface.
GAME_FUNC(0x805C9918, 0xB4, large_diver_swallow_and_surface) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, Work::mouth) != 0 && f.call<large_diver_gulp>(o) != 0 && f.get(w, Work::held) == 0)
        set_sub(f, o, kCarrySurface);
    f.call<large_diver_hold>(o);
    step_speed_x(f, o);
    f.call<large_diver_mouth>(o);
}

// After the gulp: the wait with the pop-up on, the mouth shut, one more gulp
// and patrolling with the catch locked.
GAME_FUNC(0x805C99CC, 0xCC, large_diver_after_gulp) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t lock = f.get(w, Work::catch_lock);
    if (f.get(w, Work::mouth) == 0 && lock == 0) {
        if (f.call<large_diver_gulp>(o) == 0) return;
        f.set(w, Work::countdown, kPatrolAfterGulp);
        f.set(w, Work::catch_lock, kLeaveWait);
        x_motion(f, o, 0.2f, 0.0f);
        set_sub(f, o, kPatrol);
        return;
    }
    if (lock > 0) f.set(w, Work::catch_lock, lock - 1);
    if (lock - 1 <= 0) {
        shut_full_mouth(f, w);
        f.call<large_diver_mouth>(o);
    }
    f.call<large_diver_emit_effect>(o);
}

// Set-up: the work record (none: the creature goes), its draw block, the
// shooter for its one kind, the contact handler, patrolling at the working
// height.
GAME_FUNC(0x805C9A98, 0x278, large_diver_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kFacingFlags);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    for (uint32_t i = 0; i < Data::kDrawBlockSize; i += 4)
        f.wr<uint32_t>(w + Work::kDrawBlock + i, f.rd<uint32_t>(overlay_base() + Data::kDrawBlock + i));
    for (uint32_t i = Work::picture.offset; i <= Work::bottom_call_delay.offset; i += 4) f.wr<uint32_t>(w + i, 0u);
    for (uint32_t i = 0; i < 4; i++) f.set(w, Work::parts[i], static_cast<uint16_t>(i));
    f.set(w, Work::burst_pause, kBurstPause);
    const float y = f.get(o, GameObject::local_pos[1]);
    f.set(w, Work::pull_x, y);
    f.set(w, Work::pull_y, y);
    f.set(w, Work::shrink_step, 0.0f);
    f.set(w, Work::shot_turn, 0.0f);
    f.set(w, Work::turn_target, 0.0f);
    f.set(w, Work::turn_step, 0.0f);
    f.set(w, Work::home_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, Work::shot_reach, 60.0f);
    f.set(w, Work::mouth_back, -15.0f);
    f.set(w, Work::shot_side, -30.0f);
    if (f.get(o, GameObject::kind_code) == Data::kShooterKind) {
        f.set(w, Work::shooter, 1);
        f.set(o, GameObject::pose, 1);
    }
    f.set(gfx, ObjGfx::draw_b, game::address_of<large_diver_draw>());
    f.call<large_diver_install_contact>(o);
    const uint32_t step = f.rd<uint32_t>(overlay_base() + Data::kSpeedStep);
    f.set(o, GameObject::velocity_step[0], std::bit_cast<float>(step));
    f.set(o, GameObject::velocity_step[1], std::bit_cast<float>(step));
    f.call<large_diver_set_x_motion>(o, step, 0u);
    f.set(o, GameObject::local_pos[1], kWorkingHeight);
    f.call<large_diver_set_mode>(o, 1u, 1u);
}

// (object, mode, sub-state): the bytes and the routine of the state table's
// row of nineteen.
GAME_FUNC(0x805C9D10, 0x50, large_diver_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + 4u * (Data::kStateRow * mode + sub)));
}
