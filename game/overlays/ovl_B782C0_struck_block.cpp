// The blocks the player strikes from below: struck, a block jumps and lands
// with a squash, or tips over on a hinge and swings back, giving out its
// content at the top or at full tilt; at rest it rocks about its angle and
// checks whether it is spent.
#define GAME_SECTION_ROM 0xB782C0u
#define GAME_SECTION_RAM 0x8040C600u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "game/records/stage.h"
#include "game/records/struck_block.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = StruckBlockOverlay;
using W = StruckBlockWork;

GAME_OVERLAY_SECTION(StruckBlockOverlay::kCodeSize);

namespace {

constexpr float kJumpSpeed = -4.0f, kJumpTargetSpeed = 8.0f, kJumpSpeedStep = 0.5f;
constexpr float kSquashX = 2.0f, kSquashY = 0.5f;
constexpr float kHinge = 32.0f;
constexpr float kTiltStep = 9.0f, kTiltRate = 1.5f, kFullTilt = 45.0f;
constexpr float kRockSpeed = 2.0f;
constexpr float kRiderOffset = 2.0f;
constexpr float kDropBelow = 10.0f;  // released and requested objects start this far above
constexpr float kVanishScale = 4.0f;
constexpr float kReleasedSpread = -0.5f, kReleasedRise = -4.0f;
constexpr float kItemRise = -4.0f;
constexpr uint32_t kBelow = 4;  // the contact side of a player under the block
constexpr uint32_t kResting = 1, kJump = 2, kSquash = 3, kRestore = 4, kTiltDown = 5, kTiltBack = 6, kTiltUp = 7,
                   kTiltUpBack = 8, kTallyFull = 9, kSpent = 10;
constexpr uint32_t kMode = 1;
constexpr uint32_t kContentBase = 512;

uint32_t data(uint32_t offset) { return overlay_base() + offset; }

void set_state(const Frame& f, uint32_t o, uint32_t sub) {
    f.call<struck_block_set_state>(o, kMode, sub, U32(f.get(o, GameObject::pose)));
}

void play_at(const Frame& f, uint32_t sound, uint32_t o) {
    f.call<sound_request_effect>(
        sound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// A flag content: the count is spent, the stage word set, and the flag sound.
void set_flag(const Frame& f, uint32_t o, Field<uint32_t> flag) {
    f.set(work_of(f, o), W::count, 0u);
    f.set(GameGlobals::kAddress, flag, 1u);
    f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y));
    f.call<sound_request_effect>(D::kFlagSound, U32(f.call<sound_args_level_set>(D::kFlagSoundLevel)));
}

// A kind's init: the common set-up (or the object goes), its parameter and
// count, its pose and the resting state.
bool init_block(const Frame& f, uint32_t o, uint32_t parameter, uint32_t count, int pose) {
    if (f.call<struck_block_common_set_up>(o) == 0) {
        f.call<object_destroy>(o);
        return false;
    }
    const uint32_t w = work_of(f, o);
    f.set(w, W::parameter, parameter);
    f.set(w, W::count, count);
    if (pose >= 0) f.set(o, GameObject::frame_id, static_cast<uint16_t>(pose));
    set_state(f, o, kResting);
    return true;
}

// The grid mesh of the textured blocks, where the screen and the stage ask
// for meshes; without a mesh record the block goes on without one.
void make_mesh(const Frame& f, uint32_t o) {
    if ((U32(f.call<screen_overlay_query>()) & 0xFF) == 0) return;
    const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
    if ((f.get(stage, StageDesc::flags) & StageDesc::kFadeColourBits) == 0) return;
    const uint32_t mesh = U32(f.call<grid_mesh_alloc>());
    f.set(work_of(f, o), W::mesh, mesh);
    if (mesh == 0) return;
    f.call<object_draw_type_change>(o, 2u);
    f.call<grid_mesh_setup>(mesh, D::kMeshColumns, D::kMeshRows, D::kMeshCell, D::kMeshTexture, D::kMeshLayers);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<grid_mesh_draw_hook>());
}

// One tilt step on the hinge: the angle eases by 9 cos(1.5 a) toward its
// end, where `at_end` runs and the state moves on; the block follows.
template <int Direction, int Side>
void tilt(const Frame& f, float end, uint32_t next, bool gives_content) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float angle = f.get(o, GameObject::local_rot[2]);
    float a = angle + static_cast<float>(Direction) * kTiltStep * f.call_f<angle_cosine>(kTiltRate * angle);
    if (Direction < 0 ? a < end : a > end) {
        a = end;
        if (gives_content)
            f.call<struck_block_give_content>(o);
        else
            f.call<object_category_lists_register>(o);
        set_state(f, o, next);
    }
    f.set(o, GameObject::local_rot[2], a);
    const float c = f.call_f<angle_cosine>(a), s = f.call_f<angle_sine>(a);
    if (Side > 0) {
        f.set(o, GameObject::local_pos[0], f.get(w, W::rest[0]) + kHinge - kHinge * c);
        f.set(o, GameObject::local_pos[1], f.get(w, W::rest[1]) + kHinge * s);
    } else {
        f.set(o, GameObject::local_pos[0], f.get(w, W::rest[0]) + kHinge * c - kHinge);
        f.set(o, GameObject::local_pos[1], f.get(w, W::rest[1]) - kHinge * s);
    }
}

}  // namespace

// struck_block_entry: the kind dispatcher for every id.
GAME_FUNC(0x8040C600, 0x10, struck_block_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<struck_block_init_by_kind>());
}

// struck_block_init_by_kind(object): the init of its kind.
GAME_FUNC(0x8040C610, 0xC8, struck_block_init_by_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(o, GameObject::kind_code)) {
        case 0x4085:
            f.call<struck_block_kind_4085_init>(o);
            break;
        case 0x4086:
            f.call<struck_block_kind_4086_init>(o);
            break;
        case 0x4087:
            f.call<struck_block_kind_4087_init>(o);
            break;
        case 0x4524:
            f.call<struck_block_timed_init>(o);
            break;
        case 0x4684:
            f.call<struck_block_kind_4684_init>(o);
            break;
        case 0x4699:
            f.call<struck_block_kind_4699_init>(o);
            break;
        case 0x469A:
            f.call<struck_block_switch_init>(o);
            break;
        default:
            break;
    }
}

// struck_block_vanish_effect(object): the vanish effect at the block.
GAME_FUNC(0x8040C6D8, 0x80, struck_block_vanish_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(ctx, StruckBlockVanish::kSize);
    const uint32_t r = locals.addr(0);
    f.set(r, StruckBlockVanish::type, 0u);
    f.set(r, StruckBlockVanish::pos[0], f.get(o, GameObject::world_pos[0]));
    f.set(r, StruckBlockVanish::pos[1], f.get(o, GameObject::world_pos[1]));
    f.set(r, StruckBlockVanish::pos[2], f.get(o, GameObject::world_pos[2]) - overlay_f32(f, D::kVanishDepth));
    f.set(r, StruckBlockVanish::scale[0], kVanishScale);
    f.set(r, StruckBlockVanish::scale[1], kVanishScale);
    for (uint32_t i = 0; i < 4; i++) f.set(r, StruckBlockVanish::rest[i], 0.0f);
    kinds::call_service(f, D::kVanishSlot, r);
}

// struck_block_mesh_flip(object): the mesh's buffers flip (when it has a mesh).
GAME_FUNC(0x8040C758, 0x20, struck_block_mesh_flip) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_update_held>(work_of(f, f.arg_u32(0)));
}

// struck_block_work_release(work): the mesh record goes with the work.
GAME_FUNC(0x8040C778, 0x2C, struck_block_work_release) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.get(f.arg_u32(0), W::mesh);
    if (mesh != 0) f.call<grid_mesh_free_if_set>(mesh);
}

// struck_block_strike_jump(object, contact): the jump starts, stretching the block.
GAME_FUNC(0x8040C7A4, 0x108, struck_block_strike_jump) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    set_state(f, o, kJump);
    f.set(o, GameObject::velocity[1], kJumpSpeed);
    f.set(o, GameObject::target_velocity[1], kJumpTargetSpeed);
    f.set(o, GameObject::velocity_step[1], kJumpSpeedStep);
    for (uint32_t i = 0; i < 3; i++) {
        f.set(w, W::target_scale[i], f.get(o, GameObject::base_scale[i]) * overlay_f32(f, D::kJumpScale + 4 * i));
        f.set(w, W::scale_step[i], overlay_f32(f, D::kJumpScaleStep + 4 * i));
    }
}

// struck_block_strike_tilt(object, contact): a tilt, away from the side struck.
GAME_FUNC(0x8040C8AC, 0x5C, struck_block_strike_tilt) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_state(f, o, overlay_f32(f, D::kTiltSplit) > f.rd<float>(f.arg_u32(1)) ? kTiltUp : kTiltDown);
}

// struck_block_strike(object, contact): the rocking stops, the block leaves the
// category lists until it rests again, and its kind's strike runs.
GAME_FUNC(0x8040C908, 0xA4, struck_block_strike) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), contact = f.arg_u32(1), w = work_of(f, o);
    f.set(o, GameObject::local_rot[2], 0.0f);
    f.set(w, W::rock_speed, 0.0f);
    f.set(w, W::rock_target, 0.0f);
    f.call<object_category_lists_unregister>(o);
    f.call_addr(f.rd<uint32_t>(data(D::kStrikes) + 4 * f.get(w, W::parameter)), o, contact);
}

// struck_block_contact(block, other, offset, half-size): the player hitting it from
// below while moving up strikes it.
GAME_FUNC(0x8040C9AC, 0x23C, struck_block_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    if (U32(f.call<box_nearest_side>(offset, half)) != kBelow) return;
    if (f.get(other, GameObject::velocity[1]) < 0.0f) f.call<struck_block_strike>(o, offset);
}

// struck_block_scale_step(object, axis): the scale moves a step toward its target;
// r2 = 1 once there.
GAME_FUNC(0x8040CBE8, 0xC4, struck_block_scale_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), w = work_of(f, o);
    const float t = f.get(w, W::target_scale[i]), step = f.get(w, W::scale_step[i]);
    float c = f.get(o, GameObject::local_scale[i]);
    bool reached = true;
    if (t < c) {
        c -= step;
        reached = c <= t;
    } else if (c < t) {
        c += step;
        reached = c >= t;
    } else {
        return f.ret(1);
    }
    f.set(o, GameObject::local_scale[i], reached ? t : c);
    f.ret(reached ? 1 : 0);
}

// struck_block_content_burst(object): the burst: the effect, every content as a kind
// 0x4074 object while the list has room, and the burst sound.
GAME_FUNC(0x8040CCAC, 0xAC, struck_block_content_burst) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(GameGlobals::kAddress, GameGlobals::overlay_shared_word, 0);
    kinds::call_service(f, D::kEffectSlot, GameObject::local_pos.at(o), D::kEffectCode);
    for (uint32_t n = 0; f.get(w, W::count) != 0; n++) {
        f.call<struck_block_release_burst_object>(o, n);
        f.set(w, W::count, f.get(w, W::count) - 1);
    }
    play_at(f, D::kBurstSound, o);
}

// struck_block_content_throw(object): one kind 0x4002 object thrown out of the block's
// top, sized to the player; a sound of refusal when too many are out.
GAME_FUNC(0x8040CD58, 0x140, struck_block_content_throw) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t thrown = U32(f.call<carried_free_spawn_capped>(
        f.get(o, GameObject::local_pos[0]), f.get(o, GameObject::local_pos[1]),
        zadove_float_to_bits(f.get(o, GameObject::local_pos[2]) + overlay_f32(f, D::kReleasedDepth))));
    if (thrown == 0) return play_at(f, D::kNoReleaseSound, o);
    const uint32_t player = U32(f.call<player_find>());
    if (player != 0) {
        const float factor = overlay_f32(f, D::kReleasedScale);
        for (uint32_t i = 0; i < 3; i++) {
            f.set(thrown, GameObject::local_scale[i], f.get(player, GameObject::local_scale[i]) * factor);
            f.set(thrown, GameObject::base_scale[i], f.get(thrown, GameObject::local_scale[i]));
        }
    }
    const float r = static_cast<float>((U32(f.call<random_next>()) & 3) + 1);
    const float g = f.get(o, GameObject::local_rot[2]);
    f.set(thrown, GameObject::velocity[0], kReleasedSpread * r * f.call_f<angle_sine>(g));
    f.set(thrown, GameObject::velocity[1], kReleasedRise * f.call_f<angle_cosine>(g));
    f.call<object_pending_add>(thrown);
    play_at(f, D::kReleasedSound, o);
}

// struck_block_content_request(object): while content is left, the effect and a request to
// the stage for the content above the block.
GAME_FUNC(0x8040CE98, 0xB4, struck_block_content_request) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), W::count) == 0) return;
    kinds::call_service(f, D::kEffectSlot, GameObject::local_pos.at(o), data(D::kRequestEffect), D::kEffectCode);
    ZadoveStackFrame locals(ctx, StruckBlockRequest::kSize);
    const uint32_t r = locals.addr(0);
    f.set(r, StruckBlockRequest::pos[0], f.get(o, GameObject::local_pos[0]));
    f.set(r, StruckBlockRequest::pos[1], f.get(o, GameObject::local_pos[1]) - kDropBelow);
    f.set(r, StruckBlockRequest::pos[2], f.get(o, GameObject::local_pos[2]) - overlay_f32(f, D::kRequestDepth));
    f.set(r, StruckBlockRequest::instance, f.get(o, GameObject::id) & ObjId::kInstanceMask);
    kinds::call_service(f, D::kRequestSlot, r);
}

// struck_block_content_object(object): one content object from the stage, on the block.
GAME_FUNC(0x8040CF4C, 0xB0, struck_block_content_object) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    ZadoveStackFrame locals(ctx, 12);
    const uint32_t pos = locals.addr(0);
    f.wr<float>(pos, f.get(o, GameObject::local_pos[0]));
    f.wr<float>(pos + 4, f.get(o, GameObject::local_pos[1]) - static_cast<float>(f.get(o, GameObject::height)));
    f.wr<float>(pos + 8, f.get(o, GameObject::local_pos[2]) + overlay_f32(f, D::kContentDepth));
    const uint32_t content = kinds::call_service(f, D::kContentSlot, pos, (f.get(w, W::count) + kContentBase) & 0xFFFF);
    // A stage without the content service, or one that made nothing, adds no child.
    if (content != 0) {
        f.call<object_child_attach>(o, content);
        f.set(content, GameObject::attach_mode, GameObject::kAttachFree);
    }
    f.set(w, W::count, f.get(w, W::count) - 1);
}

// struck_block_content_flag_1: struck_block_content_flag_1, struck_block_content_flag_2,
// struck_block_content_flag_3(object): the flag contents.
GAME_FUNC(0x8040CFFC, 0x50, struck_block_content_flag_1) {
    Frame f(rdram, ctx);
    set_flag(f, f.arg_u32(0), GameGlobals::content_flags[0]);
}

GAME_FUNC(0x8040D04C, 0x50, struck_block_content_flag_2) {
    Frame f(rdram, ctx);
    set_flag(f, f.arg_u32(0), GameGlobals::content_flags[1]);
}

GAME_FUNC(0x8040D09C, 0x50, struck_block_content_flag_3) {
    Frame f(rdram, ctx);
    set_flag(f, f.arg_u32(0), GameGlobals::content_flags[2]);
}

// struck_block_give_content(object): the content of its kind.
GAME_FUNC(0x8040D0EC, 0x78, struck_block_give_content) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call_addr(f.rd<uint32_t>(data(D::kContents) + 4 * f.get(work_of(f, o), W::parameter)), o);
}

// struck_block_switch_follow(object): the switch block follows the stage's word: spent,
// made solid, or, once no longer live, vanishing with its riders let go.
GAME_FUNC(0x8040D164, 0xCC, struck_block_switch_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t mode = f.get(GameGlobals::kAddress, GameGlobals::switch_block_mode);
    if (mode == 1) {
        f.set(GameGlobals::kAddress, GameGlobals::content_flags[2], 1u);
        f.call<object_tree_release>(o);
    } else if (mode == 2) {
        if (f.get(o, GameObject::hidden) == 1) {
            f.set(o, GameObject::hidden, uint8_t{0});
            f.call<object_category_lists_register>(o);
        } else if (f.get(GameGlobals::kAddress, GameGlobals::overlay_shared_word) != 0) {
            if (f.get(work_of(f, o), W::count) == 0) set_state(f, o, kSpent);
        } else {
            f.call<struck_block_vanish_effect>(o);
            f.call<carrier_riders_detach>(o);
            f.call<object_category_lists_unregister>(o);
            f.call<object_tree_release>(o);
        }
    }
}

// struck_block_spent_check(object): whether the resting block is spent, by its kind.
GAME_FUNC(0x8040D230, 0x150, struck_block_spent_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    switch (f.get(w, W::parameter)) {
        case 0:
        case 4:
        case 5:
            if (f.get(w, W::count) == 0) set_state(f, o, kSpent);
            break;
        case W::kTallied:
            if (f.get(w, W::count) <= 9) f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) - 1);
            if (f.get(o, GameObject::kind_word) == 0) set_state(f, o, kSpent);
            if (f.get(w, W::tally) > 9) set_state(f, o, kTallyFull);
            break;
        case W::kSwitch:
            f.call<struck_block_switch_follow>(o);
            break;
        default:
            break;
    }
}

// struck_block_rock_negative(object, work, angle): rocking toward negative angles: at 0 it
// swings on; once below, it turns back with the rocking sound.
GAME_FUNC(0x8040D380, 0x90, struck_block_rock_negative) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float a = zadove_bits_to_float(f.arg_u32(2));
    if (a == 0.0f) f.set(w, W::rock_speed, -kRockSpeed);
    if (a < 0.0f) {
        f.set(w, W::rock_direction, 1u);
        f.set(w, W::rock_target, kRockSpeed);
        if (f.get(o, GameObject::hidden) != 1) play_at(f, D::kRockSound, o);
    }
}

// struck_block_rock_positive(object, work, angle): the mirror, toward positive angles.
GAME_FUNC(0x8040D410, 0x90, struck_block_rock_positive) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float a = zadove_bits_to_float(f.arg_u32(2));
    if (a == 0.0f) f.set(w, W::rock_speed, kRockSpeed);
    if (a > 0.0f) {
        f.set(w, W::rock_direction, 0u);
        f.set(w, W::rock_target, -kRockSpeed);
        if (f.get(o, GameObject::hidden) != 1) play_at(f, D::kRockSound, o);
    }
}

// struck_block_rock_step(object): the angle moves by the rocking speed, which eases
// toward its target; the direction's routine turns it.
GAME_FUNC(0x8040D4A0, 0xC0, struck_block_rock_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float speed = f.get(w, W::rock_speed), target = f.get(w, W::rock_target);
    const float a = f.get(o, GameObject::local_rot[2]) + speed;
    if (speed < target) {
        const float next = speed + overlay_f32(f, D::kRockUp);
        f.set(w, W::rock_speed, next > target ? target : next);
    } else if (speed > target) {
        const float next = speed - overlay_f32(f, D::kRockDown);
        f.set(w, W::rock_speed, next < target ? target : next);
    }
    f.set(o, GameObject::local_rot[2], a);
    f.call_addr(f.rd<uint32_t>(data(D::kRockings) + 4 * f.get(w, W::rock_direction)), o, w, zadove_float_to_bits(a));
}

// struck_block_state_rest(object): resting: the mesh, the rocking, the riders kept on
// top, and the spent check.
GAME_FUNC(0x8040D560, 0x3C, struck_block_state_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<struck_block_mesh_flip>(o);
    f.call<struck_block_rock_step>(o);
    f.call<carrier_riders_place_note_angle>(o, zadove_float_to_bits(kRiderOffset));
    f.call<struck_block_spent_check>(o);
}

// struck_block_state_jump(object): the jump: up and back down to its rest height,
// where it squashes; the content comes out at the top.
GAME_FUNC(0x8040D59C, 0x124, struck_block_state_jump) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if (f.get(o, GameObject::local_pos[1]) > f.get(w, W::rest[1])) {
        f.set(o, GameObject::local_pos[1], f.get(w, W::rest[1]));
        f.set(w, W::target_scale[0], f.get(o, GameObject::base_scale[0]) * kSquashX);
        f.set(w, W::target_scale[1], f.get(o, GameObject::base_scale[1]) * kSquashY);
        f.set(o, GameObject::velocity_step[1], 0.0f);
        f.set(o, GameObject::velocity[1], 0.0f);
        set_state(f, o, kSquash);
    } else {
        if (f.call<struck_block_scale_step>(o, 0u) == 1)
            f.set(w, W::target_scale[0], f.get(o, GameObject::base_scale[0]));
        if (f.call<struck_block_scale_step>(o, 1u) == 1)
            f.set(w, W::target_scale[1], f.get(o, GameObject::base_scale[1]));
    }
    if (f.get(w, W::count) != 0 && f.get(o, GameObject::velocity[1]) >= 0.0f &&
        f.get(o, GameObject::saved_velocity[1]) < 0.0f)
        f.call<struck_block_give_content>(o);
}

// struck_block_state_squash(object): the squash, until the height is reached.
GAME_FUNC(0x8040D6C0, 0x68, struck_block_state_squash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<struck_block_scale_step>(o, 0u);
    if (f.call<struck_block_scale_step>(o, 1u) != 1) return;
    f.set(w, W::target_scale[0], f.get(o, GameObject::base_scale[0]));
    f.set(w, W::target_scale[1], f.get(o, GameObject::base_scale[1]));
    set_state(f, o, kRestore);
}

// struck_block_state_restore(object): back to the base scale; then at rest and solid.
GAME_FUNC(0x8040D728, 0x98, struck_block_state_restore) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<struck_block_scale_step>(o, 0u);
    if (f.call<struck_block_scale_step>(o, 1u) != 1) return;
    for (uint32_t i = 0; i < 3; i++) {
        f.set(o, GameObject::local_pos[i], f.get(w, W::rest[i]));
        f.set(o, GameObject::local_scale[i], f.get(o, GameObject::base_scale[i]));
    }
    f.call<object_category_lists_register>(o);
    set_state(f, o, kResting);
}

// struck_block_state_tilt_down: struck_block_state_tilt_down, struck_block_state_tilt_down_return,
// struck_block_state_tilt_up, struck_block_state_tilt_up_return(object): the tilts to -45 and +45 degrees and their
// returns.
GAME_FUNC(0x8040D7C0, 0xF4, struck_block_state_tilt_down) {
    Frame f(rdram, ctx);
    tilt<-1, 1>(f, -kFullTilt, kTiltBack, true);
}

GAME_FUNC(0x8040D8B4, 0xF0, struck_block_state_tilt_down_return) {
    Frame f(rdram, ctx);
    tilt<1, 1>(f, 0.0f, kResting, false);
}

GAME_FUNC(0x8040D9A4, 0xF4, struck_block_state_tilt_up) {
    Frame f(rdram, ctx);
    tilt<1, -1>(f, kFullTilt, kTiltUpBack, true);
}

GAME_FUNC(0x8040DA98, 0xF0, struck_block_state_tilt_up_return) {
    Frame f(rdram, ctx);
    tilt<-1, -1>(f, 0.0f, kResting, false);
}

// struck_block_break_release(object): the break's effect; riders let go and the block
// goes.
GAME_FUNC(0x8040DB88, 0xB0, struck_block_break_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_pos[2], f.get(o, GameObject::local_pos[2]) - overlay_f32(f, D::kBreakDepth));
    kinds::call_service(f, D::kEffectSlot, GameObject::local_pos.at(o), data(D::kBreakEffect), D::kEffectCode);
    f.call<carrier_riders_detach_keep_angle>(o);
    f.call<object_release>(o);
    f.set(ObjectRun::change_flag, uint8_t{1});
    if (f.get(work_of(f, o), W::parameter) == W::kTallied) play_at(f, D::kBreakSound, o);
}

// struck_block_break(object): the block breaks, leaving an item.
GAME_FUNC(0x8040DC38, 0xA0, struck_block_break) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<struck_block_mesh_flip>(o);
    // A stage without the item record (or its routine) gets no item.
    const uint32_t item = f.get(GameGlobals::kAddress, GameGlobals::bonus_spawn);
    if (item != 0) {
        f.set(item, BonusSpawnRecord::kind, D::kItemKind);
        f.set(item, BonusSpawnRecord::offset_x, 0.0f);
        f.set(item, BonusSpawnRecord::offset_y, kItemRise);
        const uint32_t routine = f.get(item, BonusSpawnRecord::routine);
        if (routine != 0) {
            ZadoveStackFrame locals(ctx, 12);
            const uint32_t pos = locals.addr(0);
            for (uint32_t i = 0; i < 3; i++) f.wr<float>(pos + 4 * i, f.get(o, GameObject::local_pos[i]));
            f.call_addr(routine, pos, 0u);
        }
    }
    f.call<struck_block_break_release>(o);
    f.call<sound_request_effect>(D::kFlagSound, U32(f.call<sound_args_level_set>(0u)));
}

// struck_block_set_contact(object): the contact routine in the probe header.
GAME_FUNC(0x8040DCD8, 0x18, struck_block_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          address_of<struck_block_contact>());
}

// struck_block_common_set_up(object): the work every block shares; r2 = 0 without work
// memory.
GAME_FUNC(0x8040DCF0, 0xDC, struck_block_common_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        return f.ret(0);
    }
    f.set(o, GameObject::work, w);
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    f.set(w, W::mesh, 0u);
    for (uint32_t i = 0; i < 3; i++) {
        f.set(w, W::rest[i], f.get(o, GameObject::local_pos[i]));
        f.set(w, W::target_scale[i], f.get(o, GameObject::base_scale[i]));
    }
    f.set(w, W::tally, 0);
    f.set(o, GameObject::work_release, address_of<struck_block_work_release>());
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kDisplayData));
    f.call<struck_block_set_contact>(o);
    f.ret(1);
}

// struck_block_kind_4085_init: the inits of the seven kinds.
GAME_FUNC(0x8040DDCC, 0xE0, struck_block_kind_4085_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (init_block(f, o, 0, 5, 0)) make_mesh(f, o);
}

// struck_block_kind_4086_init(object): its display selector steps on with the stage's
// slot while the player is there; a mesh where asked for.
GAME_FUNC(0x8040DEAC, 0x12C, struck_block_kind_4086_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    uint32_t selector = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    if (f.call<player_find>() != 0)
        selector += 2 * f.rd<uint32_t>(data(D::kSelectorSteps) +
                                       4 * U32(f.get(GameGlobals::kAddress, GameGlobals::current_slot)));
    f.call<object_palette_select>(o, selector);
    if (init_block(f, o, 1, 6, 1)) make_mesh(f, o);
}

GAME_FUNC(0x8040DFD8, 0x5C, struck_block_kind_4087_init) {
    Frame f(rdram, ctx);
    init_block(f, f.arg_u32(0), 2, 1, -1);
}

GAME_FUNC(0x8040E034, 0xEC, struck_block_timed_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!init_block(f, o, W::kTallied, 10, 0)) return;
    f.set(o, GameObject::kind_word, D::kTimer);
    make_mesh(f, o);
}

GAME_FUNC(0x8040E120, 0x60, struck_block_kind_4684_init) {
    Frame f(rdram, ctx);
    init_block(f, f.arg_u32(0), 4, 1, 0);
}

GAME_FUNC(0x8040E180, 0x60, struck_block_kind_4699_init) {
    Frame f(rdram, ctx);
    init_block(f, f.arg_u32(0), 5, 1, 0);
}

// struck_block_switch_init(object): the switch block starts hidden and not solid.
GAME_FUNC(0x8040E1E0, 0x74, struck_block_switch_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!init_block(f, o, W::kSwitch, 1, 0)) return;
    f.set(o, GameObject::hidden, uint8_t{1});
    f.call<object_category_lists_unregister>(o);
}

// struck_block_set_state(object, state, sub-state): the routine of the state table.
GAME_FUNC(0x8040E254, 0x4C, struck_block_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto state = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, state);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(D::kStateTable) + D::kStateRow * state + 4u * sub));
}

// struck_block_release_burst_object(object, value): one kind 0x4074 object below the block while
// the object list has room; r2 = it, or 0.
GAME_FUNC(0x8040E2A0, 0x154, struck_block_release_burst_object) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), value = f.arg_u32(1);
    const uint32_t list = f.get(ObjListSet::kAddress, ObjListSet::current);
    if (f.get(list, ObjList::count) >= D::kListLimit) return f.ret(0);
    const uint32_t b = U32(f.call<object_create>(
        D::kBurstId, f.get(o, GameObject::local_pos[0]), f.get(o, GameObject::local_pos[1]) - kDropBelow,
        zadove_float_to_bits(f.get(o, GameObject::local_pos[2]) - overlay_f32(f, D::kBurstDepth))));
    if (b != 0) {
        const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(D::kBurstKind));
        f.set(b, GameObject::id_low,
              static_cast<uint16_t>((f.get(b, GameObject::id_low) & ObjId::kClassMask) |
                                    (instance & ObjId::kInstanceMask)));
        f.set(b, GameObject::kind_word, static_cast<int32_t>(value));
        f.call<object_pending_add>(b);
        f.set(b, GameObject::attach_mode, GameObject::kAttachFree);
    }
    f.ret(b);
}
