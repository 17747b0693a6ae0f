// The bouncing object (kind 0x40B4) other kinds put into the stage through
// the spawn service its entry offers: it flies toward its target speeds,
// turning, rides the kinds 0x407D-0x407F, hands the player the shared hit
// state on a touch, and on landing bounces away out of the contacts,
// growing, until it leaves the screen.
#define GAME_SECTION_ROM 0xCE0A80u
#define GAME_SECTION_RAM 0x805AA2F0u

#include <algorithm>
#include <iterator>

#include "game/function.h"
#include "game/records/bouncing_object.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = BouncingObjectOverlay;
using W = BouncingObjectWork;

GAME_OVERLAY_SECTION(BouncingObjectOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }

void sound(const Frame& f, uint32_t o, uint32_t id) {
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, pan);
}

uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

void set_lists_wanted(const Frame& f, uint32_t o, int16_t wanted) {
    const uint32_t h = probe_header(f, o);
    f.set(h, ProbeHeader::want_list1, wanted);
    f.set(h, ProbeHeader::want_list3, wanted);
}

void set_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<bouncing_object_set_state>(o, uint32_t{D::kMode}, uint32_t{sub},
                                      static_cast<uint32_t>(f.get(o, GameObject::pose)));
}

// Both inits; the child's is released off screen also while it flies and
// starts facing 1 in its own sub-state.
void init_object(const Frame& f, bool child) {
    const uint32_t o = f.arg_u32(0);
    if (f.call<bouncing_object_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t w = work_of(f, o);
    f.set(w, W::spin, 0.0f);
    f.set(w, W::riding, 0u);
    f.set(w, W::early_release, child ? 1u : 0u);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kDisplay));
    f.set(o, GameObject::kind_word, 0);
    if (child) f.set(o, GameObject::pose, 1);
    set_state(f, o, child ? D::kChildStart : D::kFlying);
    f.call<bouncing_object_install_contact>(o);
}

}  // namespace

// Entry: the spawn service offered unless slot 13 holds a routine; r2 = the
// init.
GAME_FUNC(0x805AA2F0, 0x48, bouncing_object_entry) {
    Frame f(rdram, ctx);
    kinds::offer_service(f, D::kServiceSlot, address_of<bouncing_object_spawn>());
    f.ret(address_of<bouncing_object_init>());
}

// bouncing_object_install_contact(object): the touch handling as the probe
// header's contact routine.
GAME_FUNC(0x805AA338, 0x18, bouncing_object_install_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<bouncing_object_contact>());
}

// bouncing_object_init(object): a free object, flying.
GAME_FUNC(0x805AA350, 0x94, bouncing_object_init) {
    Frame f(rdram, ctx);
    init_object(f, false);
}
// The same init as the first state routine of an object the service lists.
GAME_FUNC_SAME(0x805AA3E4, 0x94, bouncing_object_init_on_first_frame, bouncing_object_init);

// bouncing_object_init_child(object): a child its spawner attaches.
GAME_FUNC(0x805AA478, 0x98, bouncing_object_init_child) {
    Frame f(rdram, ctx);
    init_object(f, true);
}

// bouncing_object_work_alloc(object): the zeroed work record; r2 = 1 when it
// was had, else the object's work word is 0.
GAME_FUNC(0x805AA510, 0x4C, bouncing_object_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    f.ret(1);
}

// bouncing_object_set_motion(object, n): descriptor n of the sub-state's list.
GAME_FUNC(0x805AA55C, 0x4C, bouncing_object_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(o,
                                      kinds::word_for_sub_state(f, data(D::kMotions), o) + MotionDescriptor::kSize * n);
}

// bouncing_object_start_entry(object): the sub-state's entry the descriptor
// chose; its pose is shown once its start routine ran.
GAME_FUNC(0x805AA5A8, 0x78, bouncing_object_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_table_entry_and_pose(f, data(D::kEntries));
}

// bouncing_object_contact(object, other, offset, half size): the player is
// handed the shared hit state; r2 = its answer, or the side of the box for
// any other kind.
GAME_FUNC(0x805AA620, 0x58, bouncing_object_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    const uint32_t side = U32(f.call<box_nearest_side>(offset, half));
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return f.ret(side);
    f.ret(U32(f.call<shared_state_request_contact>(other, o, offset, 0u)));
}

// bouncing_object_landed(object): the probes stepped and probe 0 pushed out
// of a floor; r2 = 1 when it met one falling faster than the threshold.
GAME_FUNC(0x805AA678, 0x7C, bouncing_object_landed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, set);
    f.call<probe_solid_callback>(o, 0u, address_of<probe_entry_push_layered_biased>(), zadove_float_to_bits(1.0f));
    const bool falling = f.get(o, GameObject::velocity[1]) > data_f32(f, D::kLandingThreshold);
    const uint32_t entry = f.get(f.get(set, ObjProbeSet::header), ProbeHeader::entries);
    f.ret(falling && f.get(entry, ProbeEntry::valid) != 0 ? 1 : 0);
}

// bouncing_object_release_off_screen(object): it and its children released
// once its box is off the screen.
GAME_FUNC(0x805AA6F4, 0x44, bouncing_object_release_off_screen) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto half_w = static_cast<uint32_t>(static_cast<int32_t>(f.get(o, GameObject::width)));
    if (f.call<screen_rect_visible>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y), half_w,
                                    uint32_t{D::kScreenHalfHeight}) == 0)
        f.call<object_tree_release>(o);
}

// bouncing_object_state_contacts_off(object): out of the contact lists, then
// sub-state 2.
GAME_FUNC(0x805AA738, 0x4C, bouncing_object_state_contacts_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_category_lists_unregister>(o);
    set_lists_wanted(f, o, 0);
    set_state(f, o, D::kContactsOff);
}

// bouncing_object_state_contacts_on(object): while a holding parent has it,
// nothing; then into the contact lists and flying.
GAME_FUNC(0x805AA784, 0xBC, bouncing_object_state_contacts_on) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    if (parent != 0) {
        const uint16_t kind = f.get(parent, GameObject::kind_code);
        if (std::ranges::find(D::kHoldingKinds, kind) != std::end(D::kHoldingKinds)) return;
    }
    set_lists_wanted(f, o, 1);
    f.call<object_category_lists_register>(o);
    set_state(f, o, D::kFlying);
}

// bouncing_object_bounce(object): a rebound of half the fall (at least 4 a
// frame) at one of the two speeds x, out of the contacts, behind the stage,
// bounced away.
GAME_FUNC(0x805AA840, 0xE0, bouncing_object_bounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float v = -(f.get(o, GameObject::velocity[1]) * 0.5f);
    sound(f, o, D::kBounceSound);
    const uint32_t pick = U32(f.call<random_next>()) & 1;
    f.set(o, GameObject::velocity[0], data_f32(f, D::kBounceSpeeds + 4 * pick));
    f.set(o, GameObject::velocity[1], v <= D::kBounceCap ? v : D::kBounceCap);
    f.call<object_category_lists_unregister>(o);
    set_lists_wanted(f, o, 0);
    f.set(o, GameObject::local_pos[2], f.get(o, GameObject::local_pos[2]) - D::kBounceSink);
    set_state(f, o, D::kBounced);
}

// bouncing_object_is_riding_kind(kind): r2 = 1 for the kinds it rides.
GAME_FUNC(0x805AA920, 0x34, bouncing_object_is_riding_kind) {
    Frame f(rdram, ctx);
    const auto kind = static_cast<uint16_t>(f.arg_u32(0));
    f.ret(std::ranges::find(D::kRidingKinds, kind) != std::end(D::kRidingKinds) ? 1 : 0);
}

// bouncing_object_state_flying(object): turns and approaches its speeds;
// on a riding kind it is carried down its slope, any other object under it
// or a floor bounces it.
GAME_FUNC(0x805AA954, 0x174, bouncing_object_state_flying) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t under = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::carrier);
    if (f.get(w, W::early_release) == 1) f.call<bouncing_object_release_off_screen>(o);
    f.set(o, GameObject::local_rot[2], f.get(o, GameObject::local_rot[2]) + f.get(w, W::spin));
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if (under != 0 && f.call<bouncing_object_is_riding_kind>(uint32_t{f.get(under, GameObject::kind_code)}) != 0) {
        if (f.get(w, W::riding) == 0) sound(f, o, D::kRideSound);
        f.set(w, W::riding, under);
        f.set(o, GameObject::target_velocity[1], D::kRideSpeedY);
        const float a = -f.get(under, GameObject::world_rot[2]);
        const float c = f.call_f<angle_cosine>(a), s = f.call_f<angle_sine>(a);
        f.set(o, GameObject::target_velocity[0], f.get(o, GameObject::velocity[1]) * c * s);
        f.set(w, W::spin, f.get(o, GameObject::velocity[0]) * -2.0f);
        return;
    }
    if (under != 0) {
        f.call<bouncing_object_bounce>(o);
        return;
    }
    if (f.get(w, W::riding) != 0) {
        f.set(w, W::riding, 0u);
        f.call<object_motion_default>(o);
    }
    f.set(o, GameObject::target_velocity[1], D::kFallSpeedY);
    if (f.call<bouncing_object_landed>(o) != 0) f.call<bouncing_object_bounce>(o);
}

// bouncing_object_state_bounced(object): falling away, turning against its
// drift and growing to one and a half, until it is off the screen.
GAME_FUNC(0x805AAAC8, 0xE4, bouncing_object_state_bounced) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    float angle = f.get(o, GameObject::local_rot[2]) - f.get(o, GameObject::velocity[0]) * 5.0f;
    if (angle < 0.0f) {
        angle += 360.0f;
    } else if (angle >= 360.0f) {
        angle -= 360.0f;
    }
    f.set(o, GameObject::local_rot[2], angle);
    const float g = data_f32(f, D::kGrowth);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const bool growing = sx + g < D::kFullScale;
    f.set(o, GameObject::local_scale[0], growing ? sx + g : D::kFullScale);
    f.set(o, GameObject::local_scale[1], growing ? sy + g : D::kFullScale);
    f.call<bouncing_object_release_off_screen>(o);
}

// bouncing_object_set_state(object, mode, sub-state, facing): the routine of
// the state table, the facing's descriptor of the sub-state and its entry.
GAME_FUNC(0x805AABAC, 0x6C, bouncing_object_set_state) {
    Frame f(rdram, ctx);
    kinds::set_mode_variant_and_motion<bouncing_object_set_motion>(f, data(D::kStateRoutines), D::kStateRow);
    f.call<bouncing_object_start_entry>(f.arg_u32(0));
}

// bouncing_object_spawn(position, scale, mode): r2 = a new object at the
// three position words with the two scale factors, a child set up at once
// (mode 0) or a free object listed to set itself up (mode 1); 0 when none
// could be made. A child whose init found no memory is gone, and any other
// mode has no one to take the object: both give 0 and leave nothing.
GAME_FUNC(0x805AAC18, 0xC8, bouncing_object_spawn) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), scale = f.arg_u32(1), mode = f.arg_u32(2);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kKind}));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t o = U32(f.call<object_create>(uint32_t{D::kKind} << 16 | instance, f.rd<uint32_t>(position),
                                                 f.rd<uint32_t>(position + 4), f.rd<uint32_t>(position + 8)));
    if (o == 0) return f.ret(0);
    f.set(o, GameObject::local_scale[0], f.rd<float>(scale));
    f.set(o, GameObject::local_scale[1], f.rd<float>(scale + 4));
    if (mode == D::kSpawnChild) {
        f.call<bouncing_object_init_child>(o);
        return f.ret(f.get(o, GameObject::work) != 0 ? o : 0);
    }
    if (mode != D::kSpawnFree) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(o, GameObject::state_routine, address_of<bouncing_object_init_on_first_frame>());
    f.call<object_pending_add>(o);
    f.ret(o);
}
