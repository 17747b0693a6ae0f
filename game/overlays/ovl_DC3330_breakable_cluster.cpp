// The breakable cluster: a parent carrying three attached children that it
// moves through a 30-step placement sequence. It bursts (effect, sound,
// release) when a breaking touch or a contact from below reaches it or when
// its first child is taken away, and sets that child free; any other touch
// of the player gives the player a shared state.
#define GAME_SECTION_ROM 0xDC3330u
#define GAME_SECTION_RAM 0x8069D580u
#include <bit>

#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/breakable_cluster.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/particle_request.h"
#include "game/records/pickup_kinds.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::BreakableClusterWork;
using game::ClusterPlacement;
using game::ClusterStep;
using game::GameObject;
using game::ProbeHeader;
using Data = game::BreakableClusterOverlay;
using Work = game::BreakableClusterWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t header_of(const Frame& f, uint32_t o) {
    return game::collision::header_of(f.rdram, f.get(o, GameObject::probe_set));
}
float image_f(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
void load_step(const Frame& f, uint32_t w, uint32_t step) {
    const uint32_t entry = overlay_base() + Data::kSequence + ClusterStep::kSize * step;
    f.set(w, Work::placement, f.get(entry, ClusterStep::placement));
    f.set(w, Work::countdown, f.get(entry, ClusterStep::duration));
}
// The first child set free, then the burst.
void break_open(const Frame& f, uint32_t o, uint32_t w) {
    const uint32_t first = f.get(w, Work::children[0]);
    f.call<breakable_cluster_free_child>(first);
    f.call<object_detach>(first);
    f.call<breakable_cluster_burst>(o);
}
// The first child from the object service: attached to the cluster.
uint32_t served_child(const Frame& f, uint32_t o) {
    using Request = game::PickupSpawnRequest;
    ZadoveStackFrame locals(f.ctx, Request::kSize);
    const uint32_t r = locals.addr(0);
    f.set(r, Request::parent, o);
    f.set(r, Request::kind, Data::kServedKind);
    for (uint32_t i = 0; i < 3; i++) f.set(r, Request::position[i], 0.0f);
    for (uint32_t i = 0; i < 2; i++) f.set(r, Request::speed[i], 0.0f);
    f.set(r, Request::placement, Request::kAttachedShifted);
    return game::kinds::call_service(f, Data::kObjectSlot, r);
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x8069D580, 0x10, breakable_cluster_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<breakable_cluster_init>());
}

GAME_FUNC(0x8069D590, 0x20, breakable_cluster_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(header_of(f, o), ProbeHeader::contact_routine, game::address_of<breakable_cluster_contact>());
    f.set(o, GameObject::hidden, uint8_t{1});
}

// Init: the work, the sequence's first step, falling, the contact, then the
// three children; without any of them the cluster is destroyed.
GAME_FUNC(0x8069D5B0, 0x1D4, breakable_cluster_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<breakable_cluster_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<breakable_cluster_work_clear>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<breakable_cluster_set_state>(o, Data::kMode, Data::kSubState, 0u);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::target_velocity[1], image_f(f, Data::kFallTarget));
    f.set(o, GameObject::velocity_step[1], image_f(f, Data::kFallStep));
    f.call<breakable_cluster_install_contact>(o);
    const uint32_t w = game::work_of(f, o);
    uint32_t first = 0;
    switch (f.get(o, GameObject::kind_code)) {
        case Data::kPickupCluster:
            first = static_cast<uint32_t>(f.call<breakable_cluster_make_child>(o, Data::kPickupKind, 0u));
            break;
        case Data::kServedCluster:
            first = served_child(f, o);
            break;
        default:
            break;
    }
    f.set(w, Work::children[0], first);
    if (first == 0) {
        f.call<object_destroy>(o);
        return;
    }
    for (uint32_t i = 1; i < Data::kChildren; i++) {
        const uint32_t kind = f.rd<uint16_t>(overlay_base() + Data::kChildKinds + 2 * (i - 1));
        const uint32_t arg = f.rd<uint32_t>(overlay_base() + Data::kChildArgs + 4 * (i - 1));
        const auto child = static_cast<uint32_t>(f.call<breakable_cluster_make_child>(o, kind, arg));
        f.set(w, Work::children[i], child);
        if (child == 0) {
            f.call<object_destroy>(o);
            return;
        }
    }
    f.call<breakable_cluster_place_children>(o, w);
}

// r2 = 1 when the object has its work record.
GAME_FUNC(0x8069D784, 0x38, breakable_cluster_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    f.ret(w != 0 ? 1u : 0u);
}

GAME_FUNC(0x8069D7BC, 0x64, breakable_cluster_work_clear) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    f.call<memory_fill_halves>(w, Work::kSize, 0u);
    load_step(f, w, 0);
}

// The burst effect where it stands, its sound, and the cluster released
// with the children still attached.
GAME_FUNC(0x8069D820, 0xAC, breakable_cluster_burst) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    using Request = game::ColourParticleRequest;
    using Motion = game::ParticleRequest;
    ZadoveStackFrame locals(ctx, Request::kSize);
    const uint32_t block = locals.addr(0), m = Request::motion.at(block);
    f.set(block, Request::colour_index, 0);
    f.set(m, Motion::position[0], f.get(o, GameObject::world_pos[0]));
    f.set(m, Motion::position[1], f.get(o, GameObject::world_pos[1]));
    f.set(m, Motion::position[2], f.get(o, GameObject::world_pos[2]) - image_f(f, Data::kBurstDepth));
    f.set(m, Motion::scale[0], image_f(f, Data::kBurstSize));
    f.set(m, Motion::scale[1], image_f(f, Data::kBurstSize));
    for (uint32_t i = 0; i < 2; i++) {
        f.set(m, Motion::speed[i], 0.0f);
        f.set(m, Motion::steps[i], 0.0f);
    }
    game::kinds::call_service(f, Data::kEffectSlot, block);
    f.call<sound_request_effect>(
        Data::kBurstSound,
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
    f.call<object_tree_release>(o);
}

// A resting pick-up set free leaves the contact lists; its own wait
// registers it again.
GAME_FUNC(0x8069D8CC, 0x40, breakable_cluster_free_child) {
    Frame f(rdram, ctx);
    const uint32_t child = f.arg_u32(0);
    if (f.get(child, GameObject::kind_code) != Data::kPickupKind) return;
    f.call<object_leave_contact_lists>(child);
    f.set(header_of(f, child), ProbeHeader::want_list1, int16_t{0});
}

// (cluster, other, side): a breaking touch bursts it; the player's other
// touches hurt.
GAME_FUNC(0x8069D90C, 0x7C, breakable_cluster_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), side = f.arg_u32(2);
    if (f.get(other, GameObject::mode) == Data::kBreakingMode) {
        break_open(f, o, game::work_of(f, o));
    } else if (f.get(other, GameObject::kind_code) == game::ObjId::kPlayerKind) {
        f.call<shared_state_request_contact>(other, o, side, 0u);
    }
}

// (cluster, work): each child at its entry of the current placement record,
// scaled with the cluster.
GAME_FUNC(0x8069D988, 0x138, breakable_cluster_place_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t record = overlay_base() + Data::kPlacements +
                            ClusterPlacement::kRecordSize * static_cast<uint32_t>(f.get(w, Work::placement));
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    for (uint32_t i = 0; i < Data::kChildren; i++) {
        const uint32_t child = f.get(w, Work::children[i]), e = record + ClusterPlacement::kSize * i;
        f.set(child, GameObject::local_pos[0], static_cast<float>(f.get(e, ClusterPlacement::x)) * sx);
        f.set(child, GameObject::local_pos[1], static_cast<float>(f.get(e, ClusterPlacement::y)) * sy);
        f.set(child, GameObject::local_scale[0], f.get(e, ClusterPlacement::x_scale) * sx);
        f.set(child, GameObject::local_scale[1], f.get(e, ClusterPlacement::y_scale) * sy);
        f.set(child, GameObject::local_rot[2], f.get(e, ClusterPlacement::angle));
        f.set(child, GameObject::pose, f.get(e, ClusterPlacement::facing));
    }
}

// (cluster, work): r2 = 1 when a contact from its probes burst it.
GAME_FUNC(0x8069DAC0, 0x58, breakable_cluster_burst_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if ((f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::contact) & Data::kBurstContacts) == 0)
        return f.ret(0u);
    break_open(f, o, w);
    f.ret(1u);
}

// Each frame: burst once its first child is taken away; else fall, place
// the children, step the sequence and test for a burst.
GAME_FUNC(0x8069DB18, 0xE0, breakable_cluster_state_carry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    if (f.get(f.get(w, Work::children[0]), GameObject::parent) != o) {
        f.call<breakable_cluster_burst>(o);
        return;
    }
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call<breakable_cluster_place_children>(o, w);
    const int32_t countdown = f.get(w, Work::countdown);
    if (countdown != 0) {
        f.set(w, Work::countdown, countdown - 1);
    } else {
        const auto next = static_cast<uint32_t>(f.get(w, Work::step) + 1) % Data::kSteps;
        f.set(w, Work::step, static_cast<int32_t>(next));
        load_step(f, w, next);
    }
    f.call<breakable_cluster_burst_test>(o, w);
}

// (object, mode, sub-state, unused): the state table's routine.
GAME_FUNC(0x8069DBF8, 0x3C, breakable_cluster_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
}

// (parent, kind, z as raw bits): a child of the kind at the parent's place,
// attached; r2 = the child, 0 when none could be made.
GAME_FUNC(0x8069DC34, 0x7C, breakable_cluster_make_child) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), kind = f.arg_u32(1) & 0xFFFF, arg = f.arg_u32(2);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == game::ObjId::kNoInstance) return f.ret(0u);
    const auto child = static_cast<uint32_t>(f.call<object_create>(kind << 16 | instance, 0u, 0u, arg));
    if (child != 0) f.call<object_child_attach>(parent, child);
    f.ret(child);
}
