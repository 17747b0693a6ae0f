// A pad that squashes and stretches and moves the player to another depth.
// The stage links arriving objects to it; when the player arrives there the
// pad squashes and hands him over above its top edge at the new depth. The
// player can also start it: standing on it with the stick held down, then
// a vertical step inside a window, squashes it and has the kind's handler
// finish. The entry also installs the routine other kinds create objects of
// a kind with.
#define GAME_SECTION_ROM 0xCE16D0u
#define GAME_SECTION_RAM 0x805AAF40u
#include <bit>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/particle_request.h"
#include "game/records/probes.h"
#include "game/records/transfer_pad.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = TransferPadOverlay;
using Work = TransferPadWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// Every state routine lets the pad fall: its speed grows by its step up to
// its target.
void fall(const Frame& f, uint32_t o) {
    const float vy =
        f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                   std::bit_cast<uint32_t>(f.get(o, GameObject::target_velocity[1])));
    f.set(o, GameObject::velocity[1], vy);
}

// The scale a, its inverse upright so the pad keeps its area, and the draw
// offset that keeps its foot where it stands.
void apply_scale(const Frame& f, uint32_t o, float a) {
    f.set(o, GameObject::local_scale[0], a);
    f.set(o, GameObject::local_scale[1], 1.0f / a);
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
    const float foot = f.rd<float>(f.get(header, ProbeHeader::y_offsets));
    f.set(o, GameObject::pivot[1], (1.0f / a - 1.0f) * foot);
}

uint32_t data(uint32_t offset) { return overlay_base() + offset; }

// The player may start the pad only standing free: none of his holds, turns
// or pending exits.
bool player_free(const Frame& f, uint32_t p) {
    const uint32_t w = work_of(f, p);
    return f.get(w, ObjWork::turn_in_place) == 0 && f.get(w, ObjWork::camera_flag) == 0 &&
           f.get(w, ObjWork::action_flag) == 0 && f.get(w, ObjWork::holding) == 0 &&
           f.get(w, ObjWork::alternate_flag) == 0;
}

}  // namespace

// transfer_pad_entry: the pad's init; the creation routine installed in the
// hook whatever it held.
GAME_FUNC(0x805AAF40, 0x20, transfer_pad_entry) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::kind_create_hook, address_of<transfer_pad_create_kind>());
    f.ret(address_of<transfer_pad_init>());
}

// transfer_pad_mesh_upkeep: the grid mesh's frame, when it has one.
GAME_FUNC(0x805AAF60, 0x2C, transfer_pad_mesh_upkeep) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_update>(f.get(work_of(f, f.arg_u32(0)), Work::mesh));
}

// transfer_pad_standing_test: riders placed; a free player on it with the
// stick held down takes the pad's shared state and the pad watches him.
GAME_FUNC(0x805AAF8C, 0x114, transfer_pad_standing_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carrier_riders_place_on_surface>(o, 2.0f);
    const int32_t count = f.get(o, GameObject::child_count);
    int32_t seen = 0;
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren) && seen < count; i++) {
        const uint32_t c = f.get(o, GameObject::children[i]);
        if (c == 0) continue;
        seen++;
        if (f.get(c, GameObject::kind_code) != ObjId::kPlayerKind || f.get(c, GameObject::mode) != 1) continue;
        if (f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y) > Data::kStickDown) continue;
        if (!player_free(f, c)) continue;
        f.call<rider_release_by_parent_class>(c);
        f.call<shared_state_request_takeover>(c, o, std::bit_cast<uint32_t>(f.get(o, GameObject::world_pos[1])), 0u);
        f.call<transfer_pad_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kWatching});
        return;
    }
}

// transfer_pad_standing_check: the standing test.
GAME_FUNC(0x805AB0A0, 0x20, transfer_pad_standing_check) {
    Frame f(rdram, ctx);
    f.call<transfer_pad_standing_test>(f.arg_u32(0));
}

// transfer_pad_scale_approach(pad, work): the scale a step toward its
// target (slower while squashed to 1.0 or less); r2 = 1 once it is there.
GAME_FUNC(0x805AB0C0, 0xB8, transfer_pad_scale_approach) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float v = f.get(w, Work::speed), t = f.get(w, Work::target);
    float a = f.get(w, Work::scale);
    a += a > 1.0f ? v : v * overlay_f32(f, Data::kShrinkFactor);
    const bool reached = v > 0.0f ? a > t : a < t;
    if (reached) a = t;
    f.set(w, Work::scale, a);
    apply_scale(f, o, a);
    f.ret(reached ? 1 : 0);
}

// transfer_pad_scale_hold(pad, work): the scale as it stands, applied again.
GAME_FUNC(0x805AB178, 0x38, transfer_pad_scale_hold) {
    Frame f(rdram, ctx);
    apply_scale(f, f.arg_u32(0), f.get(f.arg_u32(1), Work::scale));
}

// transfer_pad_request_effect: the effect over the pad at its scale, rising;
// none while no overlay offers the service.
GAME_FUNC(0x805AB1B0, 0x9C, transfer_pad_request_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(ctx, ColourParticleRequest::kSize);
    const uint32_t request = locals.addr(0), motion = ColourParticleRequest::motion.at(request);
    f.set(request, ColourParticleRequest::colour_index, 0);
    ParticleRequest::position.set(rdram, motion, 0, f.get(o, GameObject::world_pos[0]));
    ParticleRequest::position.set(rdram, motion, 1, f.get(o, GameObject::world_pos[1]) - Data::kEffectRise);
    ParticleRequest::position.set(rdram, motion, 2,
                                  f.get(o, GameObject::world_pos[2]) + overlay_f32(f, Data::kEffectDepth));
    for (uint32_t i = 0; i < 2; i++) ParticleRequest::scale.set(rdram, motion, i, f.get(o, GameObject::local_scale[i]));
    ParticleRequest::speed.set(rdram, motion, 0, 0.0f);
    ParticleRequest::speed.set(rdram, motion, 1, Data::kEffectSpeedY);
    ParticleRequest::steps.set(rdram, motion, 0, 0.0f);
    ParticleRequest::steps.set(rdram, motion, 1, overlay_f32(f, Data::kEffectLast));
    kinds::call_service(f, Data::kEffectSlot, request);
}

// transfer_pad_squash_start(pad, work): three phases from the scale as it
// stands, the first stretching it to twice its width.
GAME_FUNC(0x805AB24C, 0x30, transfer_pad_squash_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.set(w, Work::phases_left, Data::kPhases);
    f.set(w, Work::hold_left, uint8_t{0});
    f.set(w, Work::speed, overlay_f32(f, Data::kFirstSpeed));
    f.set(w, Work::target, Data::kFirstTarget);
    f.set(w, Work::scale, f.get(o, GameObject::local_scale[0]));
}

// transfer_pad_state_wait: the player may start the pad; an arrival the
// queue gave is squashed over to his new depth.
GAME_FUNC(0x805AB27C, 0x8C, transfer_pad_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<transfer_pad_mesh_upkeep>(o);
    f.call<transfer_pad_standing_check>(o);
    fall(f, o);
    if (f.get(w, Work::arriving) != 0) {
        f.call<transfer_pad_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kSquashHandOver});
        f.call<transfer_pad_squash_start>(o, w);
        return;
    }
    f.call<pop_list_pop_if_allowed>(w, 1u);
}

// transfer_pad_state_watch: the player's step inside the window squashes
// the pad; while he rises the step sound plays every frame.
GAME_FUNC(0x805AB308, 0xEC, transfer_pad_state_watch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    f.call<transfer_pad_mesh_upkeep>(o);
    fall(f, o);
    if (p != 0) {
        const float step = f.get(p, GameObject::velocity_step[1]);
        if (overlay_f32(f, Data::kStepLow) <= step && step <= overlay_f32(f, Data::kStepHigh)) {
            f.call<transfer_pad_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kSquashFlag});
            f.call<transfer_pad_squash_start>(o, work_of(f, o));
        }
    }
    if (p != 0 && f.get(p, GameObject::velocity[1]) > 0.0f && f.get(p, GameObject::saved_velocity[1]) <= 0.0f) {
        const uint32_t args =
            U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
        f.call<sound_request_effect>(Data::kStepSound, args);
    }
}

// transfer_pad_hand_over(pad, player): the player above the pad's top edge
// at his new depth, on the detached list, with the standard motion. The
// detached list takes only an object in no list: a player still listed is
// not handed over.
GAME_FUNC(0x805AB3F4, 0xE4, transfer_pad_hand_over) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1);
    if (f.call<object_is_unlisted>(p) != 1 || f.call<object_detached_add>(p) == 0) return;
    const auto height = static_cast<float>(static_cast<int32_t>(f.call<object_kind_value>(o, 0u)));
    f.set(p, GameObject::local_pos[0], f.get(o, GameObject::world_pos[0]));
    f.set(p, GameObject::local_pos[1],
          f.get(o, GameObject::world_pos[1]) - height * 0.5f * f.get(o, GameObject::local_scale[1]));
    const bool beyond = overlay_f32(f, Data::kDepthThreshold) > f.get(o, GameObject::world_pos[2]);
    f.set(p, GameObject::local_pos[2], overlay_f32(f, beyond ? Data::kDepthBeyond : Data::kDepthBefore));
    f.set(p, GameObject::hidden, uint8_t{0});
    f.call<object_world_position>(GameObject::world_pos.at(p), p);
    f.call<player_linked_objects_restore>(p);
    f.set(p, GameObject::motion_routine, address_of<motion_standard>());
    f.set(work_of(f, o), Work::arriving, 0u);
    f.call<sound_request_effect>(Data::kHandOverSound, 0u);
}

// transfer_pad_squash_step: hold, or move the scale on; at each target the
// next phase. As the count drops to 1 the sub-state's action comes (the
// effect, or the hand-over); after the last phase the pad finishes.
GAME_FUNC(0x805AB4D8, 0x17C, transfer_pad_squash_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint8_t hold = f.get(w, Work::hold_left);
    if (hold != 0) {
        f.call<transfer_pad_scale_hold>(o, w);
        f.set(w, Work::hold_left, static_cast<uint8_t>(hold - 1));
        return;
    }
    if (f.call<transfer_pad_scale_approach>(o, w) == 0) return;
    const uint8_t sub = f.get(o, GameObject::sub_state);
    uint8_t phases = f.get(w, Work::phases_left);
    if (phases != 0) {
        phases--;
        f.set(w, Work::phases_left, phases);
        f.set(w, Work::speed, overlay_f32(f, Data::kPhaseSpeeds + 4u * phases));
        f.set(w, Work::target, overlay_f32(f, Data::kPhaseTargets + 4u * phases));
        f.set(w, Work::hold_left, f.rd<uint8_t>(data(Data::kPhaseHolds) + phases));
        if (phases != 1) return;
        if (sub == Data::kSquashFlag) f.call<transfer_pad_request_effect>(o);
        if (sub == Data::kSquashHandOver) f.call<transfer_pad_hand_over>(o, f.get(w, Work::arriving));
        return;
    }
    if (sub == Data::kSquashFlag) {
        const uint32_t p = game::player(f);
        if (p == 0 || f.get(work_of(f, p), ObjWork::exit_pending) != 0) return;
        f.set(work_of(f, p), ObjWork::exit_pending, uint8_t{1});
        f.call<view_routine_dispatch>(uint32_t{f.rd<uint8_t>(f.get(w, Work::descriptor_block) + Work::kHandler)});
        f.call<transfer_pad_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kResting});
    } else if (sub == Data::kSquashHandOver) {
        f.call<transfer_pad_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kWaiting});
    }
}

// transfer_pad_state_squash: the squash runs on.
GAME_FUNC(0x805AB654, 0x40, transfer_pad_state_squash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<transfer_pad_mesh_upkeep>(o);
    fall(f, o);
    f.call<transfer_pad_squash_step>(o);
}

// transfer_pad_state_rest: done; the pad only stands.
GAME_FUNC(0x805AB694, 0x3C, transfer_pad_state_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<transfer_pad_mesh_upkeep>(o);
    fall(f, o);
}

// transfer_pad_work_alloc: r2 = a work block from the game heap, or 0.
GAME_FUNC(0x805AB6D0, 0x20, transfer_pad_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(f.call<heap_alloc>(Work::kSize));
}

// transfer_pad_work_release(work): the queued objects still in a list go
// with the pad, and so does its mesh.
GAME_FUNC(0x805AB6F0, 0x88, transfer_pad_work_release) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const int32_t count = f.get(w, Work::queued);
    int32_t seen = 0;
    // A count that lies about its entries stops at the end of the queue's room.
    for (uint32_t i = 0; i < Work::kQueueWords && seen < count; i++) {
        const uint32_t q = f.rd<uint32_t>(w + Work::kQueue + 4 * i);
        if (q == 0) continue;
        seen++;
        if (f.get(q, GameObject::owner) == GameObject::kOwnerMain)
            f.call_addr(f.get(q, GameObject::removal_routine), q);
    }
    f.call<grid_mesh_free_if_set>(f.get(w, Work::mesh));
}

// transfer_pad_work_set_up: r2 = 1 with the work record, its queue of
// arrivals and, where the screen fades colours, its mesh; 0 with the pad
// destroyed when there was no memory for it.
GAME_FUNC(0x805AB778, 0x128, transfer_pad_work_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::kind_params);
    const uint32_t w = U32(f.call<transfer_pad_work_alloc>());
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::work_release, address_of<transfer_pad_work_release>());
    f.call<memory_fill_halves>(w, Work::kSize, 0u);
    f.call<stage_room_collect_for_arrival>(o, w);
    f.set(w, Work::descriptor_block, block);
    f.set(w, Work::mesh, 0u);
    f.set(w, Work::instance, static_cast<uint16_t>(f.get(o, GameObject::id) & ObjId::kInstanceMask));
    if (kinds::meshes_enabled(f)) {
        const uint32_t mesh = U32(f.call<grid_mesh_alloc>());
        if (mesh != 0) {
            f.set(w, Work::mesh, mesh);
            const uint32_t g = f.get(o, GameObject::gfx);
            for (uint32_t i = 0; i < 4; i++) f.set(g, ObjGfx::prim_colour[i], uint8_t{255});
            f.call<object_draw_type_change>(o, uint32_t{Data::kMeshDrawType});
            f.call<grid_mesh_setup>(mesh, Data::kMeshColumns, Data::kMeshRows, Data::kMeshWidth, Data::kMeshHeight,
                                    Data::kMeshPanels);
            f.set(g, ObjGfx::draw_b, address_of<grid_mesh_draw_alt_hook>());
        }
    }
    f.ret(1);
}

// transfer_pad_init: full, shown, waiting, the default motion.
GAME_FUNC(0x805AB8A0, 0x74, transfer_pad_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<transfer_pad_work_set_up>(o) == 0) return;
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(Data::kDrawFlags));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<transfer_pad_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kWaiting});
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// transfer_pad_set_state(pad, mode, sub-state): the routine of the table,
// pose 0, and the falling speed started again.
GAME_FUNC(0x805AB914, 0x5C, transfer_pad_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::set_table_mode(f, data(Data::kStateTable), Data::kModeRow);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kStateStepY));
    f.set(o, GameObject::target_velocity[1], Data::kStateTargetY);
}

// transfer_pad_create_kind(kind, position): r2 = a new object of the kind at
// the position, on the pending list; 0 when the kind has no free instance
// number or no record was free.
GAME_FUNC(0x805AB970, 0x80, transfer_pad_create_kind) {
    Frame f(rdram, ctx);
    const auto kind = static_cast<uint16_t>(f.arg_u32(0));
    const uint32_t at = f.arg_u32(1);
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (n == ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | Data::kCreatedIdLow | n;
    const uint32_t o =
        U32(f.call<object_create>(id, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o != 0) f.call<object_pending_add>(o);
    f.ret(o);
}
