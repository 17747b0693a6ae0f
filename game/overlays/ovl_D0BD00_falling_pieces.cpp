// Small pieces another object scatters through a service slot: each falls
// slowly while it turns, bounces once off flat ground, then flies off
// sideways spinning and is gone below the screen. One kind of piece has a
// pool of twelve, the others share one of six.
#define GAME_SECTION_ROM 0xD0BD00u
#define GAME_SECTION_RAM 0x805E0C90u
#include "game/function.h"
#include "game/records/falling_pieces.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::FallingPiecesOverlay;
using game::GameGlobals;
using game::GameObject;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;

GAME_OVERLAY_SECTION(FallingPiecesOverlay::kCodeSize);

namespace {

constexpr auto kAngle = GameObject::local_rot[2];

uint32_t at(uint32_t offset) { return overlay_base() + offset; }
uint32_t header_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
uint32_t random_bits(const Frame& f, uint32_t mask) { return static_cast<uint32_t>(f.call<random_next>()) & mask; }
bool is_leaf(const Frame& f, uint32_t o) { return f.get(o, GameObject::kind_code) == FallingPiecesOverlay::kLeafKind; }

void sound_at(const Frame& f, uint32_t o, uint32_t id) {
    const auto args =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, args);
}

// Tiles whose kind is a slope (0x38-0x47) give no flat ground.
bool flat_ground(uint16_t tile) {
    if (tile == 0 || tile == 0xFFFF) return false;
    const uint32_t kind = tile >> 8;
    return kind < 0x38 || kind > 0x47;
}

}  // namespace

// Entry: (kind id) the pool of its kind at every load and the spawn
// service, whatever the slot held.
GAME_FUNC(0x805E0C90, 0x78, falling_pieces_entry) {
    Frame f(rdram, ctx);
    if (f.rd<uint16_t>(f.arg_u32(0)) == FallingPiecesOverlay::kLeafKind) {
        f.call<pool_init>(at(FallingPiecesOverlay::kLeafPool), at(FallingPiecesOverlay::kLeafStorage),
                          FallingPiecesOverlay::kLeafElements);
    } else {
        f.call<pool_init>(at(FallingPiecesOverlay::kOtherPool), at(FallingPiecesOverlay::kOtherStorage),
                          FallingPiecesOverlay::kOtherElements);
    }
    f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry),
                             FallingPiecesOverlay::kServiceSlot, game::address_of<falling_pieces_spawn>());
    f.ret(game::address_of<falling_pieces_init>());
}

// Init: a random variant (one kind) and angle, in the contact lists,
// falling slowly, with its sound.
GAME_FUNC(0x805E0D08, 0x118, falling_pieces_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, at(FallingPiecesOverlay::kGraphics));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::frame_id, uint16_t{0});
    if (is_leaf(f, o)) f.set(o, GameObject::frame_id, static_cast<uint16_t>(random_bits(f, 1)));
    f.set(header_of(f, o), ProbeHeader::want_list1, int16_t{1});
    f.call<object_join_contact_lists>(o);
    f.set(o, kAngle, static_cast<float>(random_bits(f, 7)) * 45.0f);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[1], FallingPiecesOverlay::kFallLimit);
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, FallingPiecesOverlay::kFallStepX));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, FallingPiecesOverlay::kFallStepY));
    f.call<falling_pieces_set_mode>(o, FallingPiecesOverlay::kFalling);
    f.set(ObjectRun::change_flag, 1);
    sound_at(f, o, FallingPiecesOverlay::kSpawnSound);
}

// Ground test: a bounce off flat ground while falling; it then flies off
// to one side by its angle. r2 = 1 when it bounced.
GAME_FUNC(0x805E0E20, 0x1E0, falling_pieces_bounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    const uint16_t tile = f.get(f.get(header_of(f, o), ProbeHeader::entries), ProbeEntry::code);
    if (!flat_ground(tile) || !(f.get(o, GameObject::velocity[1]) > 0.0f)) return f.ret(0);
    sound_at(f, o, FallingPiecesOverlay::kBounceSound);
    f.call<probe_callback_always>(o, 0u, game::address_of<probe_entry_push_layered_biased>(), 0u);
    f.call<probe_callback_push_always>(o, 0u, game::address_of<removal_routine_empty>());
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) * FallingPiecesOverlay::kBounce);
    const float extra = static_cast<float>(random_bits(f, 3));
    float speed = overlay_f32(f, FallingPiecesOverlay::kBounceSpeed) +
                  extra * overlay_f32(f, FallingPiecesOverlay::kBounceSpeedStep);
    float a = f.get(o, kAngle);
    if (is_leaf(f, o) && f.get(o, GameObject::frame_id) == 0) {
        a += 90.0f;
        if (a >= 360.0f) a -= 360.0f;
    }
    f.set(o, GameObject::pose, 0);
    if (a <= 90.0f || (a >= 180.0f && a <= 270.0f)) {
        f.set(o, GameObject::pose, 1);
        speed = -speed;
    }
    f.set(o, GameObject::velocity[0], speed);
    f.ret(1);
}

// Mode 1, falling: turning a degree a frame; below the ground line it
// tests for the bounce and then leaves the contact lists.
GAME_FUNC(0x805E1000, 0xB4, falling_pieces_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    float a = f.get(o, kAngle) + 1.0f;
    if (a >= 360.0f) a -= 360.0f;
    f.set(o, kAngle, a);
    if (f.get(o, GameObject::local_pos[1]) < FallingPiecesOverlay::kGroundLine) return;
    if (f.call<falling_pieces_bounce>(o) == 0) return;
    f.set(header_of(f, o), ProbeHeader::want_list1, int16_t{0});
    f.call<object_leave_contact_lists>(o);
    f.call<falling_pieces_set_mode>(o, FallingPiecesOverlay::kFlyingOff);
}

// Mode 2, flying off: spinning by its kind's factor until it has dropped
// below the screen.
GAME_FUNC(0x805E10B4, 0x104, falling_pieces_state_fly_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    const float s = f.get(o, GameObject::pose) != 0 ? -FallingPiecesOverlay::kSpin : FallingPiecesOverlay::kSpin;
    uint32_t factor = FallingPiecesOverlay::kSpinOther;
    if (is_leaf(f, o))
        factor =
            f.get(o, GameObject::frame_id) == 1 ? FallingPiecesOverlay::kSpinLeaf1 : FallingPiecesOverlay::kSpinLeaf0;
    f.set(o, kAngle, f.get(o, kAngle) + s * overlay_f32(f, factor));
    if (f.call<object_bottom_edge_test>(o, GameObject::velocity.at(o), FallingPiecesOverlay::kBottomLine) == 0) return;
    f.call<object_category_lists_unregister>(o);
    f.call<falling_pieces_set_mode>(o, FallingPiecesOverlay::kGone);
}

// Mode 3: released, back to its pool.
GAME_FUNC(0x805E11B8, 0x28, falling_pieces_state_release) {
    Frame f(rdram, ctx);
    f.call<object_tree_release>(f.arg_u32(0));
    f.set(ObjectRun::change_flag, 1);
}

// Set mode: r5 = mode; its frame count starts again.
GAME_FUNC(0x805E11E0, 0x28, falling_pieces_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::restart_mode_routine(f, f.arg_u32(0), f.arg_u32(1), at(FallingPiecesOverlay::kModes));
}

// Spawn (slot 20): (position) a piece of a kind drawn from the four, from
// its pool, in the category lists and listed; r2 = it, or 0 when its pool
// is full.
GAME_FUNC(0x805E1208, 0x108, falling_pieces_spawn) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0);
    const uint16_t kind = f.rd<uint16_t>(at(FallingPiecesOverlay::kKinds) + 2u * random_bits(f, 3));
    const uint32_t pool = at(kind == FallingPiecesOverlay::kLeafKind ? FallingPiecesOverlay::kLeafPool
                                                                     : FallingPiecesOverlay::kOtherPool);
    const uint32_t o = static_cast<uint32_t>(f.call<pool_object_create>(
        pool, static_cast<uint32_t>(kind) << 16 | FallingPiecesOverlay::kIdLow, f.rd<uint32_t>(position),
        f.rd<uint32_t>(position + 4), f.rd<uint32_t>(position + 8)));
    if (o == 0) return f.ret(0);
    const uint32_t instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    f.set(o, GameObject::id_low,
          static_cast<uint16_t>((f.get(o, GameObject::id_low) & game::ObjId::kClassMask) |
                                (instance & game::ObjId::kInstanceMask)));
    f.call<probe_header_rebind>(o);
    f.call<object_category_lists_register>(o);
    f.call<probe_header_rebind>(o);
    f.call<object_pending_add>(o);
    f.ret(o);
}
