// The swinging pendulum: a strip 16 wide and 256 tall hanging from the
// pivot where it was made, swinging as a damped pendulum. A player riding
// it sets the swing from its speed as it grabs on, pumps it with the stick
// after that, and makes it rebound when it runs into something.
#define GAME_SECTION_ROM 0xBC8A80u
#define GAME_SECTION_RAM 0x80468820u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/pendulum.h"
#include "game/records/step_block.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/kind_routines.h"

#include <cmath>

using game::GameObject;
using game::ObjGfx;
using game::PendulumWork;
using Data = game::PendulumOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint16_t kPlayerKind = 0x4001, kCompanionOwner = 0x4081, kCompanionKind = 0x459C;
constexpr uint32_t kCompanionId = 0x459C2000;
constexpr uint32_t kNoInstance = 1023;
constexpr uint32_t kSegments = 8, kVertexBytes = 16, kStripBytes = 4 * kSegments * kVertexBytes;

void put_vertex(const Frame& f, uint32_t v, int16_t x, int16_t y, int16_t s, int16_t t) {
    f.wr<int16_t>(v + 0, x);
    f.wr<int16_t>(v + 2, y);
    f.wr<int16_t>(v + 4, 0);
    f.wr<uint16_t>(v + 6, 0);
    f.wr<int16_t>(v + 8, s);
    f.wr<int16_t>(v + 10, t);
    f.wr<uint32_t>(v + 12, 0xFFFFFFFFu);
}

// A 16 x 32 texel 8-bit picture through the load tile into tile 0.
void load_picture(game::gfx::DisplayList& l, uint32_t picture) {
    l.load_sync();
    l.put(0xFD500000u, picture);
    l.put(0xF5500000u, 0x07000000u);
    l.load_sync();
    l.put(0xF3000000u, 0x070FF400u);
    l.pipe_sync();
    l.put(0xF5480400u, 0x00000000u);
    l.put(0xF2000000u, 0x0003C07Cu);
}

// The two triangles of segments first..last.
void segment_triangles(game::gfx::DisplayList& l, uint32_t first, uint32_t last) {
    for (uint32_t k = first; k <= last; k++) {
        const uint32_t v = 4 * k;
        l.put(0xBF000000u, (2 * v) << 16 | (2 * (v + 1)) << 8 | 2 * (v + 2));
        l.put(0xBF000000u, (2 * (v + 1)) << 16 | (2 * (v + 3)) << 8 | 2 * (v + 2));
    }
}

}  // namespace

// pendulum_entry: entry (offset 0): every kind routed here gets the one init routine.
GAME_FUNC(0x80468820, 0x10, pendulum_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<pendulum_init>());
}

// Render set-up: textured, texel times the primitive colour of ObjGfx.
GAME_FUNC(0x80468830, 0x12C, pendulum_render_state) {
    Frame f(rdram, ctx);
    game::gfx::DisplayList l(rdram, f.arg_u32(0));
    const uint32_t gfx = f.get(f.arg_u32(1), GameObject::gfx);
    l.put(0xB6000000u, 0x001F3205u);
    l.pipe_sync();
    l.put(0xBA000018u, 0x0000ACF0u);
    l.put(0xB9000003u, 0x005041C9u);
    l.put(0xB900031Du, 0x005041C9u);
    l.put(0xFC119623u, 0xFF2FFFFFu);
    uint32_t colour = 0;
    for (uint32_t i = 0; i < 4; i++) colour = colour << 8 | f.rd<uint8_t>(ObjGfx::prim_colour.at(gfx, i));
    l.put(0xFA000000u, colour);
    l.put(game::gfx::gbi::texture(0x8000, 0x8000, 0, 0, 1));
    l.store();
}

// The strip: eight segments of four vertices, the middle six with one
// picture, the top and bottom ones with their own.
GAME_FUNC(0x8046895C, 0x66C, pendulum_draw_strip) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1);
    // A full vertex area skips the strip rather than writing below it.
    const uint32_t v = game::gfx::take_scratch_checked(rdram, kStripBytes);
    if (v == 0) return;
    for (uint32_t k = 0; k < kSegments; k++) {
        const auto y0 = static_cast<int16_t>(-128 + 32 * static_cast<int32_t>(k));
        const uint32_t at = v + 4 * k * kVertexBytes;
        put_vertex(f, at, -8, y0, 0, 0);
        put_vertex(f, at + kVertexBytes, 8, y0, 2048, 0);
        put_vertex(f, at + 2 * kVertexBytes, -8, static_cast<int16_t>(y0 + 32), 0, 4096);
        put_vertex(f, at + 3 * kVertexBytes, 8, static_cast<int16_t>(y0 + 32), 2048, 4096);
    }
    game::gfx::DisplayList l(rdram, holder);
    l.put(0x040081FFu, v);
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    l.hand_over([&] { f.call<palette_load_for_ci>(holder, 2, 1, f.get(desc, game::ObjKindDesc::image_data)); });
    const uint32_t pic = f.get(desc, game::ObjKindDesc::images);
    load_picture(l, pic);
    segment_triangles(l, 1, 6);
    load_picture(l, pic + 0x400);
    segment_triangles(l, 0, 0);
    load_picture(l, pic + 0x200);
    segment_triangles(l, 7, 7);
    l.store();
}

// Draw routine: set-up, strip, pipe sync.
GAME_FUNC(0x80468FC8, 0x60, pendulum_draw) {
    game::kinds::draw_set_up_and_body<pendulum_render_state, pendulum_draw_strip>(Frame(rdram, ctx));
}

// pendulum_place: on its circle around the pivot: angle 0 hangs straight at pivot y + R.
GAME_FUNC(0x80469028, 0x90, pendulum_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float theta = game::GameObject::local_rot.get(rdram, o, 2);
    const auto r = static_cast<float>(f.get(w, PendulumWork::radius));
    GameObject::local_pos.set(rdram, o, 0,
                              static_cast<float>(f.get(w, PendulumWork::pivot_x)) + r * f.call_f<angle_sine>(theta));
    GameObject::local_pos.set(rdram, o, 1,
                              static_cast<float>(f.get(w, PendulumWork::pivot_y)) + r * f.call_f<angle_cosine>(theta));
}

// Pendulum step: restoring pull, damping, then the angle.
GAME_FUNC(0x804690B8, 0x48, pendulum_swing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float theta = GameObject::local_rot.get(rdram, o, 2);
    float omega = f.get(w, PendulumWork::angular_velocity);
    omega = omega - theta * overlay_f32(f, Data::kRestoring);
    omega = omega * overlay_f32(f, Data::kDamping);
    f.set(w, PendulumWork::angular_velocity, omega);
    GameObject::local_rot.set(rdram, o, 2, theta + omega);
}

// pendulum_ride_rules: ride rules for player P: rebound on contact, else pump or grab.
GAME_FUNC(0x80469100, 0x22C, pendulum_ride_rules) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1), w = work_of(f, o);
    const int16_t flags = f.get(w, PendulumWork::flags);
    f.set(w, PendulumWork::flags, static_cast<int16_t>(flags | PendulumWork::kRidden));
    ZadoveStackFrame locals(ctx, 16);
    f.call<object_world_position>(locals.addr(0), o);
    const float dx = static_cast<float>(f.get(w, PendulumWork::pivot_x)) - f.rd<float>(locals.addr(0));
    const float dy = static_cast<float>(f.get(w, PendulumWork::pivot_y)) - f.rd<float>(locals.addr(4));
    float omega = f.get(w, PendulumWork::angular_velocity);
    const uint32_t contact = f.get(f.get(p, GameObject::work), game::ObjWork::contact_all);
    if ((contact & 0xFF000000u) != 0) {
        float d = f.call<object_mirror_flag>(p) != 0 ? -1.0f : 1.0f;
        if ((contact & 0x0F000000u) != 0) d = -d;
        if (d * omega < 0.0f) f.set(w, PendulumWork::angular_velocity, -omega * 0.5f);
        return;
    }
    const auto unit = static_cast<float>(f.get(w, PendulumWork::length_unit));
    const float scale = GameObject::local_scale.get(rdram, o, 1);
    if ((flags & PendulumWork::kRiddenBefore) != 0) {
        const float dist = std::sqrt(dy * dy + dx * dx);
        const float q = dist / (unit * scale);
        const uint32_t pad = f.get(game::GameGlobals::kAddress, game::GameGlobals::pad_state);
        const float s = static_cast<float>(f.get(pad, game::PadState::stick_x)) * overlay_f32(f, Data::kStick);
        omega = omega + (q * s) * overlay_f32(f, Data::kPumping);
    } else {
        const float speed = GameObject::saved_velocity.get(rdram, p, 0);
        omega = (speed * 0.5f * 360.0f) / (unit * scale * overlay_f32(f, Data::kGrabDivisor) * 2.0f);
    }
    f.set(w, PendulumWork::angular_velocity, omega);
}

// Per frame: carry the riders, swing, place, then the ride rules for each
// player among the children.
GAME_FUNC(0x8046932C, 0xC8, pendulum_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<carrier_riders_place_by_facing>(o);
    f.call<pendulum_swing>(o);
    f.call<pendulum_place>(o);
    f.set(w, PendulumWork::flags, static_cast<int16_t>(f.get(w, PendulumWork::flags) & ~PendulumWork::kRidden));
    for (uint32_t i = 0; i < GameObject::children.count; i++) {
        const uint32_t c = GameObject::children.get(rdram, o, i);
        if (c != 0 && f.get(c, GameObject::kind_code) == kPlayerKind) f.call<pendulum_ride_rules>(o, c);
    }
    const int16_t flags = f.get(w, PendulumWork::flags);
    f.set(w, PendulumWork::flags,
          static_cast<int16_t>((flags & PendulumWork::kRidden) != 0 ? flags | PendulumWork::kRiddenBefore
                                                                    : flags & ~PendulumWork::kRiddenBefore));
}

// Init: the one state, the pivot where it is now, the draw routine and, for
// kind 0x4081, a companion that follows its angle.
GAME_FUNC(0x804693F4, 0x18C, pendulum_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kGfxTable);
    game::kinds::clear_kind_fields(f, o);
    f.call<pendulum_set_state>(o, 1, 0);
    f.set(o, GameObject::motion_routine, 0);
    f.set(game::ObjectRun::change_flag, 1);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, PendulumWork::kSize));
    f.set(o, GameObject::work, w);
    ZadoveStackFrame locals(ctx, 16);
    f.call<object_world_position>(locals.addr(0), o);
    f.set(w, PendulumWork::angular_velocity, 2.0f);
    f.set(w, PendulumWork::pivot_x, static_cast<int16_t>(game::gfx::trunc_s32(f.rd<float>(locals.addr(0)))));
    f.set(w, PendulumWork::unused, 0);
    f.set(w, PendulumWork::pivot_y, static_cast<int16_t>(game::gfx::trunc_s32(f.rd<float>(locals.addr(4)))));
    f.set(w, PendulumWork::length_unit, 256);
    f.set(w, PendulumWork::flags, 0);
    f.set(w, PendulumWork::radius,
          static_cast<int16_t>(game::gfx::trunc_s32(GameObject::local_scale.get(rdram, o, 1) * 128.0f)));
    f.set(gfx, ObjGfx::draw_b, game::address_of<pendulum_draw>());
    if (f.get(o, GameObject::kind_code) != kCompanionOwner) return;
    const uint32_t n = static_cast<uint32_t>(f.call<kind_free_instance_number>(kCompanionKind));
    if (n == kNoInstance) return;
    const uint32_t c = static_cast<uint32_t>(f.call<object_create>(kCompanionId, 0, 0, 0));
    if (c == 0) return;
    f.set(c, GameObject::id_low, static_cast<uint16_t>((f.get(c, GameObject::id_low) & 0xFC00) | (n & 0x3FF)));
    f.call<object_child_attach>(o, c);
    f.set(c, GameObject::attach_mode, 2);
    GameObject::local_pos.set(rdram, c, 2, overlay_f32(f, Data::kCompanionZ));
    f.call<object_category_lists_register>(c);
}

// Set state: mode and sub-state (low bytes), the routine of table entry
// mode + sub-state, then the step start.
GAME_FUNC(0x80469580, 0x50, pendulum_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kStateTable);
    f.call<pendulum_start_entry>(f.arg_u32(0));
}

// Step start: the step entry of the sub-state's list, its routine once,
// then the pose at the step index.
GAME_FUNC(0x804695D0, 0x80, pendulum_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t list = f.rd<uint32_t>(overlay_base() + Data::kStepLists + 4u * f.get(o, GameObject::sub_state));
    const uint32_t entry =
        list + game::ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    const uint32_t block = GameObject::step_block.at(o);
    f.set(block, game::ObjStepBlock::chain, entry);
    const uint32_t routine = f.get(entry, game::ObjStateEntry::start_routine);
    if (routine != 0) f.call_addr(routine, o);
    const int32_t step = f.get(block, game::ObjStepBlock::step);
    f.set(o, GameObject::frame_id,
          f.rd<uint16_t>(f.get(entry, game::ObjStateEntry::frame_ids) + 2u * static_cast<uint32_t>(step)));
}
