// Flyers that carry an item hanging below them. The patrol family flies to
// and fro, turning every 150 frames and bobbing, and flees once its item
// is taken; the delivery family waits hidden beyond the screen's edge until
// the view nears its home, arcs in, hovers, drops the item and flies off.
// A hit by the player's reach or the drop order lets the item go at once.
#define GAME_SECTION_ROM 0xCDDAE0u
#define GAME_SECTION_RAM 0x805A7350u

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_flyer.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/pickup_kinds.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = ItemFlyerOverlay;
using W = ItemFlyerWork;

GAME_OVERLAY_SECTION(ItemFlyerOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }

uint32_t pan_at(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

void set_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<item_flyer_set_state>(o, uint32_t{D::kMode}, uint32_t{sub},
                                 static_cast<uint32_t>(f.get(o, GameObject::pose)));
}

// One frame of a three-frame animation from `frames`, each shown for
// `ticks`: round and round, or once (false when the third is over).
bool animate(const Frame& f, uint32_t o, uint32_t frames, int32_t ticks, bool stop_after) {
    const uint32_t w = work_of(f, o);
    int32_t left = f.get(w, W::frame_ticks);
    if (left != 0 && --left != 0) {
        f.set(w, W::frame_ticks, left);
        return true;
    }
    const auto index = static_cast<uint32_t>(f.get(w, W::frame_index));
    if (stop_after && index >= D::kFrameCount) {
        f.set(w, W::frame_ticks, 0);
        return false;
    }
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(data(frames) + 2 * index));
    f.set(w, W::frame_ticks, ticks);
    f.set(w, W::frame_index, static_cast<int32_t>(stop_after ? index + 1 : (index + 1) % D::kFrameCount));
    return true;
}

void flap(const Frame& f, uint32_t o, int32_t ticks = D::kFlapTicks) { animate(f, o, D::kFlapFrames, ticks, false); }

void place_item(const Frame& f, uint32_t o, uint32_t item) {
    f.set(item, GameObject::local_pos[0],
          f.rd<float>(data(D::kItemX) + 4 * static_cast<uint32_t>(f.get(o, GameObject::pose))));
    f.set(item, GameObject::local_pos[1], D::kItemY);
}

// The carrier's back-reference goes to the item, with the place where it
// let it go; a carrier that has already handed it on has none to give.
void hand_back_reference(const Frame& f, uint32_t o, uint32_t item) {
    const uint32_t holder = f.get(o, GameObject::holder);
    if (holder == 0 || item == 0) return;
    f.call<holder_words_set>(holder, f.rd<uint32_t>(GameObject::world_pos.at(o, 0)),
                             f.rd<uint32_t>(GameObject::world_pos.at(o, 1)));
    f.call<object_holder_take_over>(item, o);
}

void step_speed(const Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
}

// What every state does first: the mesh's frame and the stage's toggle.
void begin_frame(const Frame& f, uint32_t o) {
    f.call<item_flyer_refresh_mesh>(o);
    f.call<rotating_block_turn>(o);
}

// The item by kind: the six plain pick-ups in order, the special item, or
// the stage's choice (any choice past the four the fifth entry).
uint16_t item_kind(const Frame& f, uint16_t kind, uint16_t base, uint16_t special) {
    if (kind >= base && kind < base + D::kPlainKinds) return static_cast<uint16_t>(D::kFirstItem + (kind - base));
    if (kind == special) return D::kSpecialItem;
    const int32_t w = f.get(GameGlobals::kAddress, GameGlobals::drop_kind);
    const uint32_t i = w >= 0 && w < static_cast<int32_t>(D::kChoices) ? static_cast<uint32_t>(w) : D::kChoices;
    return f.rd<uint16_t>(data(D::kChoiceItems) + 2 * i);
}

struct Family {
    bool patrol;
    uint16_t base, special;
    uint32_t request_z, scale;
};

// The init of both families: work, display, wing sound, routines, mesh,
// orientation, the item, scale and the first state.
void init_carrier(const Frame& f, const Family& family) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t v = kinds::orientation_of_x(f, o);
    const uint32_t base = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work, w);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kGfx));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, static_cast<uint8_t>(family.patrol ? 0 : 1));
    f.set(o, GameObject::sound_column,
          static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kWingRow, pan_at(f, o))));
    f.set(o, GameObject::message_routine, address_of<item_flyer_message>());
    f.call<item_flyer_set_contact>(o);
    f.set(o, GameObject::work_release, address_of<item_flyer_work_release>());
    // Both families stop their wing sound when they go.
    f.set(o, GameObject::removal_routine, address_of<item_flyer_removal>());
    f.set(w, W::mesh, 0u);
    if (kinds::meshes_enabled(f)) {
        const uint32_t mesh = U32(f.call<grid_mesh_alloc>());
        f.set(w, W::mesh, mesh);
        if (mesh != 0) {
            f.call<object_draw_type_change>(o, 2u);
            f.call<grid_mesh_setup>(mesh, 2, 2, 0x30, 0x29, 1);
            f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<grid_mesh_draw_hook>());
        }
    }
    kinds::set_orientation(f, o, v, base);
    f.set(w, W::frame_ticks, 0);
    f.set(w, W::frame_index, 0);
    if (family.patrol) {
        f.set(o, GameObject::velocity[1], D::kPatrolRise);
        f.set(w, W::countdown, D::kPatrolFrames);
        f.set(o, GameObject::variant, kinds::orientation_toggle_state(v));
    } else {
        f.set(w, W::turning, 0);
        f.set(w, W::home_x, f.get(o, GameObject::local_pos[0]));
    }
    const uint16_t kind = item_kind(f, f.get(o, GameObject::kind_code), family.base, family.special);
    uint32_t item = 0;
    if (kind == D::kSpecialItem) {
        const auto instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
        item = U32(f.call<object_create>(uint32_t{kind} << 16 | instance, zadove_float_to_bits(0.0f),
                                         zadove_float_to_bits(0.0f), zadove_float_to_bits(D::kSpecialItemZ)));
        if (item != 0) {
            f.call<object_child_attach>(o, item);
            f.call<object_category_lists_register>(item);
            if (!family.patrol) f.set(item, GameObject::hidden, uint8_t{1});
        }
    } else {
        ZadoveStackFrame locals(f.ctx, PickupSpawnRequest::kSize);
        const uint32_t r = locals.addr(0);
        f.set(r, PickupSpawnRequest::parent, o);
        f.set(r, PickupSpawnRequest::kind, kind);
        PickupSpawnRequest::position.set(f.rdram, r, 0, D::kRequestX);
        PickupSpawnRequest::position.set(f.rdram, r, 1, D::kRequestY);
        PickupSpawnRequest::position.set(f.rdram, r, 2, f.rd<float>(data(family.request_z)));
        PickupSpawnRequest::speed.set(f.rdram, r, 0, 0.0f);
        PickupSpawnRequest::speed.set(f.rdram, r, 1, 0.0f);
        f.set(r, PickupSpawnRequest::placement, D::kRequestPlacement);
        item = kinds::call_service(f, D::kItemService, r);
    }
    f.set(w, W::item, item);
    if (item == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const float scale = f.rd<float>(data(family.scale));
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
    f.set(item, GameObject::attach_mode, family.patrol ? D::kPatrolItemAttach : D::kDeliveryItemAttach);
    set_state(f, o, family.patrol ? D::kPatrol : D::kWait);
}

}  // namespace

// Entry: the dispatcher by kind.
GAME_FUNC(0x805A7350, 0x10, item_flyer_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<item_flyer_init>());
}

// item_flyer_init: the family's init by kind; other kinds are left alone.
GAME_FUNC(0x805A7360, 0xB4, item_flyer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    const auto in = [&](uint16_t base, uint16_t special, uint16_t choice) {
        return (kind >= base && kind < base + D::kPlainKinds) || kind == special || kind == choice;
    };
    if (in(D::kPatrolBase, D::kPatrolSpecial, D::kPatrolChoice))
        f.call<item_flyer_init_patrol>(o);
    else if (in(D::kDeliveryBase, D::kDeliverySpecial, D::kDeliveryChoice))
        f.call<item_flyer_init_delivery>(o);
}

// item_flyer_work_release: (work): the grid mesh freed.
GAME_FUNC(0x805A7414, 0x2C, item_flyer_work_release) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_free_if_set>(f.get(f.arg_u32(0), W::mesh));
}

// item_flyer_refresh_mesh: the grid mesh's frame (nothing without one).
GAME_FUNC(0x805A7440, 0x20, item_flyer_refresh_mesh) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_update_held>(W::mesh.at(work_of(f, f.arg_u32(0))));
}

// item_flyer_wing_sound: the wing sound follows the carrier; without a
// column it is started again.
GAME_FUNC(0x805A7460, 0x70, item_flyer_wing_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pan = pan_at(f, o);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn)
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kWingRow, pan)));
    else
        f.call<sound_request_table_update>(D::kWingRow, static_cast<int32_t>(column), pan);
}

// Removal: the wing sound stopped, then the usual removal.
GAME_FUNC(0x805A74D0, 0x34, item_flyer_removal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(D::kWingRow, static_cast<int32_t>(f.get(o, GameObject::sound_column)));
    f.call<object_release_hook_default>(o);
}

// item_flyer_drop: the item let go with the carrier's back-reference; the
// carrier goes once it has left the screen.
GAME_FUNC(0x805A7504, 0x78, item_flyer_drop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t item = f.get(work_of(f, o), W::item);
    if (item == 0 || f.get(item, GameObject::parent) != o) return;
    f.call<object_detach>(item);
    f.set(o, GameObject::offscreen_routine, address_of<object_offscreen_release>());
    hand_back_reference(f, o, item);
}

// item_flyer_set_contact: the contact routine into the probe header.
GAME_FUNC(0x805A757C, 0x18, item_flyer_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          address_of<item_flyer_contact>());
}

// item_flyer_contact: (carrier, other): the player's reach grabs it and the
// item falls.
GAME_FUNC(0x805A7594, 0x4C, item_flyer_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != D::kHitterKind) return;
    f.call<reach_grab>(other, o);
    f.call<item_flyer_drop>(o);
}

// item_flyer_message: (carrier, code): the drop order, while there is a
// player.
GAME_FUNC(0x805A75E0, 0x40, item_flyer_message) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), code = f.arg_u32(1);
    if (player(f) == 0 || (code & 0xFF) != D::kDropMessage) return;
    f.call<item_flyer_drop>(o);
}

// item_flyer_hold: the item hangs below the flapping carrier while it is
// its child; r2 = 1 once it is gone, its back-reference handed on.
GAME_FUNC(0x805A7620, 0xEC, item_flyer_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t item = f.get(w, W::item);
    if (item != 0 && f.get(item, GameObject::parent) == o) {
        flap(f, o);
        place_item(f, o, item);
        return f.ret(0);
    }
    f.set(w, W::item, 0u);
    hand_back_reference(f, o, item);
    f.ret(1);
}

// item_flyer_state_wait: hidden beyond the screen's edge away from the
// player until the view comes near its home, then it arcs in.
GAME_FUNC(0x805A770C, 0x170, item_flyer_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    begin_frame(f, o);
    const uint32_t p = player(f);
    if (p == 0) return;
    if (f.call<item_flyer_hold>(o) != 0) return set_state(f, o, D::kAway);
    const uint32_t cam = f.get(GameGlobals::kAddress, GameGlobals::camera);
    const float centre = f.get(cam, CameraRecord::centre[0]);
    const bool left = centre <= f.get(p, GameObject::world_pos[0]);
    f.set(o, GameObject::local_pos[0],
          left ? f.get(cam, CameraRecord::top_left[0]) - D::kEdgeOffset
               : f.get(cam, CameraRecord::top_right[0]) + D::kEdgeOffset);
    f.set(o, GameObject::local_pos[1],
          (left ? f.get(cam, CameraRecord::top_left[1]) : f.get(cam, CameraRecord::top_right[1])) - D::kEdgeOffset);
    f.set(o, GameObject::pose, left ? 1 : 0);
    const float d = centre - f.get(w, W::home_x);
    if (!(d < D::kApproachRange && -d < D::kApproachRange)) return;
    f.set(o, GameObject::hidden, uint8_t{0});
    const uint32_t item = f.get(w, W::item);
    if (item != 0) f.set(item, GameObject::hidden, uint8_t{0});
    f.set(w, W::frame_ticks, 0);
    f.set(w, W::frame_index, 0);
    f.set(w, W::arc_step, D::kArcStep);
    f.set(w, W::arc_angle, D::kArcStart);
    set_state(f, o, D::kArcIn);
}

// item_flyer_state_arc: the arc in, steepest first, down toward the player's
// height, until it is over its home.
GAME_FUNC(0x805A787C, 0x1BC, item_flyer_state_arc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    begin_frame(f, o);
    const uint32_t p = player(f);
    if (p == 0) return;
    if (f.call<item_flyer_hold>(o) != 0) {
        set_state(f, o, D::kAway);
    } else if (const float d = f.get(w, W::home_x) - f.get(o, GameObject::world_pos[0]);
               d < D::kHoverRange && -d < D::kHoverRange) {
        f.set(w, W::countdown, D::kHoverFrames);
        f.set(w, W::frame_ticks, 0);
        f.set(w, W::frame_index, 0);
        set_state(f, o, D::kHover);
    } else {
        float angle = f.get(w, W::arc_angle);
        if (angle > D::kArcEnd) angle -= f.get(w, W::arc_step);
        f.set(w, W::arc_angle, angle);
        f.set(o, GameObject::local_rot[2], angle);
        float vx = -f.call_f<angle_cosine>(angle) * D::kArcSpeed;
        if (f.get(o, GameObject::pose) == 1) vx = -vx;
        f.set(o, GameObject::velocity[0], vx);
        const bool above = f.get(o, GameObject::local_pos[1]) + D::kArcAbovePlayer < f.get(p, GameObject::world_pos[1]);
        f.set(o, GameObject::velocity[1], above ? f.call_f<angle_sine>(angle) * D::kArcSpeed : 0.0f);
        step_speed(f, o);
    }
    f.call<item_flyer_wing_sound>(o);
}

// item_flyer_state_hover: over its home for its time, then the item is let
// fall.
GAME_FUNC(0x805A7A38, 0xC8, item_flyer_state_hover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    begin_frame(f, o);
    if (f.call<item_flyer_hold>(o) != 0) {
        set_state(f, o, D::kAway);
    } else {
        const int32_t left = f.get(w, W::countdown) - 1;
        f.set(w, W::countdown, left);
        if (left <= 0) {
            f.set(w, W::frame_ticks, 0);
            f.set(w, W::frame_index, 0);
            const uint32_t item = f.get(w, W::item);
            if (f.call<object_has_child>(o, item) != 0) f.call<object_detach>(item);
            set_state(f, o, D::kAway);
        }
    }
    f.call<item_flyer_wing_sound>(o);
}

// item_flyer_state_away: off and away; gone once it has left the screen.
GAME_FUNC(0x805A7B00, 0xD8, item_flyer_state_away) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    begin_frame(f, o);
    flap(f, o);
    if (f.call<object_top_edge_test>(o, GameObject::velocity.at(o), D::kExitLimit) != 0) {
        f.call<object_release>(o);
        return;
    }
    step_speed(f, o);
    f.call<item_flyer_wing_sound>(o);
}

// item_flyer_state_patrol: to and fro, turning after its time with the
// item still held, bobbing; it flees once the item is taken.
GAME_FUNC(0x805A7BD8, 0x1C8, item_flyer_state_patrol) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    begin_frame(f, o);
    if (f.get(w, W::turning) == 0) {
        if (f.call<item_flyer_hold>(o) != 0) {
            f.set(w, W::frame_ticks, 0);
            f.set(w, W::frame_index, 0);
            set_state(f, o, D::kFlee);
            f.call<item_flyer_wing_sound>(o);
            return;
        }
        const int32_t left = f.get(w, W::countdown) - 1;
        f.set(w, W::countdown, left);
        if (left <= 0) {
            f.set(w, W::frame_ticks, 0);
            f.set(w, W::frame_index, 0);
            f.set(w, W::turning, 1);
        }
    } else {
        const uint32_t item = f.get(w, W::item);
        if (item != 0) place_item(f, o, item);
        if (!animate(f, o, D::kTurnFrames, D::kTurnTicks, true)) {
            f.set(w, W::countdown, D::kPatrolFrames);
            f.set(w, W::frame_index, 0);
            f.set(o, GameObject::pose, 1 - f.get(o, GameObject::pose));
            f.set(o, GameObject::target_velocity[0], -f.get(o, GameObject::target_velocity[0]));
            f.set(w, W::turning, 0);
        }
    }
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    if (f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u) != 0)
        f.set(o, GameObject::target_velocity[1], -f.get(o, GameObject::target_velocity[1]));
    f.call<item_flyer_wing_sound>(o);
}

// item_flyer_state_flee: flapping fast, on and away.
GAME_FUNC(0x805A7DA0, 0xB4, item_flyer_state_flee) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    begin_frame(f, o);
    flap(f, o, D::kFleeFlapTicks);
    step_speed(f, o);
    f.call<item_flyer_wing_sound>(o);
}

// item_flyer_init_patrol: the patrol family's init.
GAME_FUNC(0x805A7E54, 0x484, item_flyer_init_patrol) {
    Frame f(rdram, ctx);
    init_carrier(f, {true, D::kPatrolBase, D::kPatrolSpecial, D::kPatrolRequestZ, D::kPatrolScale});
}

// item_flyer_init_delivery: the delivery family's init.
GAME_FUNC(0x805A82D8, 0x460, item_flyer_init_delivery) {
    Frame f(rdram, ctx);
    init_carrier(f, {false, D::kDeliveryBase, D::kDeliverySpecial, D::kDeliveryRequestZ, D::kDeliveryScale});
}

// item_flyer_set_motion: (carrier, index): the sub-state's motion descriptor
// of that index.
GAME_FUNC(0x805A8738, 0x5C, item_flyer_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, data(D::kMotions));
}

// item_flyer_set_state: (carrier, mode, sub-state, index): its routine, then
// the motion.
GAME_FUNC(0x805A8794, 0x6C, item_flyer_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::set_table_mode(f, data(D::kStateTable), D::kStateRow);
    f.call<item_flyer_set_motion>(o, f.arg_u32(3));
}
