// The rotating box solid: a box of 30 x 10 at scale 1, turned by its angle,
// that holds its half-extents in its work. Each frame the player's offset is
// turned into the box's own frame, sorted into a contact from above, below
// or a side, and the push-out turned back and applied to him.
#define GAME_SECTION_ROM 0xBBDF70u
#define GAME_SECTION_RAM 0x8045DD10u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rotating_box.h"
#include "overlays/kind_routines.h"

#include <algorithm>
#include <bit>
#include <cmath>

using game::GameObject;
using game::ObjProbeSet;
using game::RotatingBoxWork;
using game::WorldPosition;
using Data = game::RotatingBoxOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

float tuning(const game::Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }

uint16_t box_flags(const game::Frame& f, uint32_t w) { return f.get(w, RotatingBoxWork::flags); }
void set_box_flags(const game::Frame& f, uint32_t w, uint16_t v) { f.set(w, RotatingBoxWork::flags, v); }

// This frame's contact: its side bit and the lasting state it goes with;
// the other sides and states are cleared.
void mark_contact(const game::Frame& f, uint32_t w, uint16_t side, uint16_t state) {
    constexpr uint16_t kCleared =
        RotatingBoxWork::kContactSides | RotatingBoxWork::kStanding | RotatingBoxWork::kBeside;
    set_box_flags(f, w,
                  static_cast<uint16_t>((box_flags(f, w) & ~kCleared) | side | state | RotatingBoxWork::kTouching));
}

// The response both kinds of box share: the push-out of this frame turned
// back into the world and added to the player's position, except toward a
// wall or floor he already touches; a landing or a bump on the head stops
// his vertical speed.
void push_player(const game::Frame& f, uint32_t player, uint32_t w) {
    const uint16_t flags = box_flags(f, w);
    if ((flags & RotatingBoxWork::kTouching) == 0) return;
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t local = locals.addr(0), world = locals.addr(8);
    float up = f.get(w, RotatingBoxWork::push_y);
    if ((flags & RotatingBoxWork::kAbove) != 0) up = std::max(0.0f, up - tuning(f, Data::kSink));
    f.wr<float>(local, f.get(w, RotatingBoxWork::push_x));
    f.wr<float>(local + 4, up);
    f.call<rotating_box_rotate_vector>(world, std::bit_cast<uint32_t>(-f.get(w, RotatingBoxWork::angle)), local);
    float dx = f.rd<float>(world), dy = f.rd<float>(world + 4);
    const uint32_t contact = f.get(f.get(player, GameObject::probe_set), ObjProbeSet::contact);
    if (dx > 0.0f && (contact & ObjProbeSet::kPlusXContact) != 0) dx = 0.0f;
    if (dx < 0.0f && (contact & ObjProbeSet::kMinusXContact) != 0) dx = 0.0f;
    if (dy < 0.0f && (contact & ObjProbeSet::kStandingContact) != 0) dy = 0.0f;
    f.set(player, GameObject::local_pos[0], f.get(player, GameObject::local_pos[0]) + dx);
    f.set(player, GameObject::local_pos[1], f.get(player, GameObject::local_pos[1]) + dy);
    // Speed y is positive while he falls.
    const float speed = f.get(player, GameObject::velocity[1]);
    if (((flags & RotatingBoxWork::kAbove) != 0 && speed > 0.0f) ||
        ((flags & RotatingBoxWork::kBelow) != 0 && speed < 0.0f)) {
        f.set(player, GameObject::velocity[1], 0.0f);
    }
}

}  // namespace

// rotating_box_entry: entry (offset 0): the one init, whatever the kind code.
GAME_FUNC(0x8045DD10, 0x10, rotating_box_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<rotating_box_init>());
}

// rotating_box_rotate_vector(out, angle, in): the 2-float vector turned by the angle.
GAME_FUNC(0x8045DD20, 0x8C, rotating_box_rotate_vector) {
    Frame f(rdram, ctx);
    game::kinds::turn_vector_degrees(f);
}

// rotating_box_push_out(offset, the player's half-height as f32 bits, work): the
// player, as a point of that reach, against the box's half-extents in the
// box's frame (y up). Outside the widened box he leaves it; inside, over the
// top or the bottom (to the edge reach past the half-width) he is pushed out
// vertically, else out to the side he is on.
GAME_FUNC(0x8045DDAC, 0x60C, rotating_box_push_out) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0), w = f.arg_u32(2);
    const float v = f.arg_word_f(1);
    const float x = f.rd<float>(at), y = f.rd<float>(at + 4);
    const float hw = f.get(w, RotatingBoxWork::half_width), hh = f.get(w, RotatingBoxWork::half_height);
    set_box_flags(f, w, static_cast<uint16_t>(box_flags(f, w) & ~RotatingBoxWork::kTouching));
    if (y > hh + v || y < -hh - v || x > hw + v || x < -(hw + v)) {
        // Out of reach: he is neither beside nor on it any more; the side
        // bits only mean something with kTouching.
        set_box_flags(
            f, w, static_cast<uint16_t>(box_flags(f, w) & ~(RotatingBoxWork::kBeside | RotatingBoxWork::kStanding)));
        return;
    }
    if (std::fabs(x) <= hw + tuning(f, Data::kEdgeReach)) {
        if (y > 0.0f) {
            f.set(w, RotatingBoxWork::push_y, hh + v - y);
            mark_contact(f, w, RotatingBoxWork::kAbove, RotatingBoxWork::kStanding);
        } else {
            f.set(w, RotatingBoxWork::push_y, -(hh + v + y));
            mark_contact(f, w, RotatingBoxWork::kBelow, 0);
        }
    } else {
        f.set(w, RotatingBoxWork::push_x, x > 0.0f ? hw + v - x : -(hw + v + x));
        mark_contact(f, w, RotatingBoxWork::kSide, RotatingBoxWork::kBeside);
    }
}

// rotating_box_test_player(box, player, work): this frame's push-out cleared, the
// player's offset from the box turned into the box's frame and tested.
GAME_FUNC(0x8045E3B8, 0xD8, rotating_box_test_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), w = f.arg_u32(2);
    for (uint32_t i = 0; i < 4; i++) f.set(w, RotatingBoxWork::push[i], 0.0f);
    const float angle = f.get(o, GameObject::world_rot[2]);
    f.set(w, RotatingBoxWork::angle, angle);
    ZadoveStackFrame locals(ctx, 2 * WorldPosition::kSize + 16);
    const uint32_t pp = locals.addr(0), bp = locals.addr(WorldPosition::kSize);
    const uint32_t offset = locals.addr(2 * WorldPosition::kSize), local = offset + 8;
    f.call<object_world_position>(pp, player);
    f.call<object_world_position>(bp, o);
    f.wr<float>(offset, f.get(pp, WorldPosition::x) - f.get(bp, WorldPosition::x));
    f.wr<float>(offset + 4, f.get(pp, WorldPosition::y) - f.get(bp, WorldPosition::y));
    f.call<rotating_box_rotate_vector>(local, std::bit_cast<uint32_t>(angle), offset);
    const uint32_t header = f.get(f.get(player, GameObject::probe_set), ObjProbeSet::header);
    const float reach = f.rd<float>(f.get(header, game::ProbeHeader::scale) + 4) * Data::kPlayerHeight * 0.5f;
    f.call<rotating_box_push_out>(local, std::bit_cast<uint32_t>(reach), w);
}

// rotating_box_carry_player(box, player, work): a box on a parent carries the player
// standing on it by the parent's move of this frame, then pushes him out.
GAME_FUNC(0x8045E490, 0x4C0, rotating_box_carry_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), w = f.arg_u32(2);
    const uint32_t parent = f.get(o, GameObject::parent);
    if ((box_flags(f, w) & RotatingBoxWork::kStanding) != 0) {
        f.set(w, RotatingBoxWork::carry_x,
              f.get(parent, GameObject::world_pos[0]) - f.get(parent, GameObject::prev_world_pos[0]));
        f.set(w, RotatingBoxWork::carry_y,
              f.get(parent, GameObject::world_pos[1]) - f.get(parent, GameObject::prev_world_pos[1]));
        f.set(player, GameObject::local_pos[0],
              f.get(player, GameObject::local_pos[0]) + f.get(w, RotatingBoxWork::carry_x));
        f.set(player, GameObject::local_pos[1],
              f.get(player, GameObject::local_pos[1]) + f.get(w, RotatingBoxWork::carry_y));
    }
    push_player(f, player, w);
}

// rotating_box_push_player(box, player, work): a free box only pushes the player out.
GAME_FUNC(0x8045E950, 0x474, rotating_box_push_player) {
    Frame f(rdram, ctx);
    push_player(f, f.arg_u32(1), f.arg_u32(2));
}

// rotating_box_frame(box): per frame, the contact with the player and the
// response of a box on a parent or of a free one; nothing without a player.
GAME_FUNC(0x8045EDC4, 0x68, rotating_box_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    const uint32_t w = f.get(o, GameObject::work);
    f.call<rotating_box_test_player>(o, player, w);
    if (f.get(o, GameObject::parent) != 0) {
        f.call<rotating_box_carry_player>(o, player, w);
    } else {
        f.call<rotating_box_push_player>(o, player, w);
    }
}

// rotating_box_init(box): init in its one state, its half-extents from its scale.
GAME_FUNC(0x8045EE2C, 0xA4, rotating_box_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    f.call<rotating_box_set_state>(o, Data::kMode, Data::kSub);
    f.set(o, GameObject::motion_routine, 0);
    f.set(game::ObjectRun::change_flag, 1);
    const uint32_t w = U32(f.call<object_work_alloc>(o, RotatingBoxWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, RotatingBoxWork::half_width, f.get(o, GameObject::local_scale[0]) * Data::kHalfWidth);
    f.set(w, RotatingBoxWork::flags,
          static_cast<uint16_t>(f.get(w, RotatingBoxWork::flags) & ~RotatingBoxWork::kInitCleared));
    f.set(w, RotatingBoxWork::half_height, f.get(o, GameObject::local_scale[1]) * Data::kHalfHeight);
}

// rotating_box_set_state(box, mode, sub-state): the routine of the table, then the step.
GAME_FUNC(0x8045EED0, 0x50, rotating_box_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kStateTable);
    f.call<rotating_box_start_entry>(f.arg_u32(0));
}

// rotating_box_start_entry(box): the step entry of the sub-state, its routine and pose.
GAME_FUNC(0x8045EF20, 0x80, rotating_box_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + Data::kStepTables);
}
