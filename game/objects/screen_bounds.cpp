// Projection of objects onto the 320x240 screen: the per-depth scale and
// margins cached in the object, integer screen positions, the edge tests
// against a screen limit, placement in the camera plane and the view-box
// test.
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_math.h"
#include "game/records/view.h"
#include "objects/object_core.h"

using namespace game;

namespace game::objects {
namespace {

uint32_t view(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::view); }
uint32_t camera(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::camera); }

// The camera's corner on an axis.
float camera_corner(const Frame& f, uint32_t axis) { return f.get(camera(f), CameraRecord::top_left[axis]); }

// The margin of the view at a depth, horizontal or vertical.
float margin_at(const Frame& f, uint32_t axis, float z) {
    return axis == 0 ? f.call_f<view_margin_x>(z) : f.call_f<view_margin_y>(z);
}

// No depth projects to a scale of 0, and a record starts blank: a zero
// scale is a projection never computed.
bool projected(const Frame& f, uint32_t o) { return f.get(o, GameObject::proj_scale) != 0.0f; }

// The cached projection holds while the depth is unchanged and nothing
// about the view changed; the player and kind group 2 always project anew,
// and a fresh object has nothing cached yet.
bool cache_valid(const Frame& f, uint32_t o) {
    if (!projected(f, o)) return false;
    const uint32_t id = f.get(o, GameObject::id);
    if ((id >> 16) == ObjId::kPlayerKind) return false;
    if ((id >> ObjId::kGroupShift) == ObjId::kGroupFixedSlot) return false;
    if (f.get(o, GameObject::world_pos[2]) != f.get(o, GameObject::prev_world_pos[2])) return false;
    if (f.get(view(f), ViewRecord::moved) != 0) return false;
    // Stage set-up forbids the cache.
    return f.get(GameGlobals::kAddress, GameGlobals::stage_set_up) != 1;
}

// Screen-bound test (object, offset, limit): the object's edge (side -1
// left/top, +1 right/bottom) on an axis, offset, projected and truncated;
// `at_or_below` compares limit >= projected, else projected >= limit. A
// caller without an offset pair passes 0: the edge where it stands.
template <uint32_t Axis, int Side, bool AtOrBelow>
void edge_test(const Frame& f) {
    const uint32_t o = f.arg_u32(0), offset = f.arg_u32(1);
    const int32_t limit = f.arg_s32(2);
    const auto size = Axis == 0 ? GameObject::width : GameObject::height;
    const float half = static_cast<float>(f.get(o, size) >> 1);
    const float shift = offset != 0 ? f.rd<float>(offset + 4 * Axis) : 0.0f;
    const float point = f.get(o, GameObject::world_pos[Axis]) + shift + static_cast<float>(Side) * half;
    const int32_t projected = static_cast<int32_t>(f.call_f<object_coordinate_to_screen>(point, o, Axis));
    f.ret((AtOrBelow ? limit >= projected : projected >= limit) ? 1 : 0);
}

}  // namespace
}  // namespace game::objects

using namespace game::objects;

// object_projection_update(object): scale and margins for the object's depth.
GAME_FUNC(0x80047128, 0x78, object_projection_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float z = f.get(o, GameObject::world_pos[2]);
    f.set(o, GameObject::proj_scale, depth_scale(f, z));
    f.set(o, GameObject::margin[0], margin_at(f, 0, z));
    f.set(o, GameObject::margin[1], margin_at(f, 1, z));
}

// object_tree_projection_update(object): projects the object and everything below it.
GAME_FUNC(0x800471A0, 0x38, object_tree_projection_update) {
    Frame f(rdram, ctx);
    f.call<object_tree_walk_pre>(f.arg_u32(0), function_address<object_projection_update>);
}

// object_coordinate_to_screen(f32 coordinate, object, axis): the coordinate on screen.
GAME_FUNC(0x800471D8, 0x164, object_coordinate_to_screen) {
    Frame f(rdram, ctx);
    const float coord = f.arg_f(0);
    const uint32_t o = f.arg_u32(1), axis = f.arg_u32(2);
    const auto margin = GameObject::margin[axis == 0 ? 0 : 1];
    if (!projected(f, o)) {
        // The first projection gives both margins: the cache it starts
        // holds for either axis.
        f.call<object_projection_update>(o);
    } else if (!cache_valid(f, o)) {
        const float z = f.get(o, GameObject::world_pos[2]);
        f.set(o, GameObject::proj_scale, depth_scale(f, z));
        f.set(o, margin, margin_at(f, axis, z));
    }
    // The camera word read is the one `axis` words into the record.
    const float cam = f.rd<float>(CameraRecord::top_left.at(camera(f), axis));
    f.ret_f((coord - cam + f.get(o, margin)) * f.get(o, GameObject::proj_scale));
}

// object_screen_position(result x, result y, object): the object's world position on
// screen; returns the scale.
GAME_FUNC(0x8004733C, 0xF0, object_screen_position) {
    Frame f(rdram, ctx);
    const uint32_t rx = f.arg_u32(0), ry = f.arg_u32(1), o = f.arg_u32(2);
    if (!cache_valid(f, o)) f.call<object_projection_update>(o);
    const float scale = f.get(o, GameObject::proj_scale);
    for (uint32_t axis = 0; axis < 2; axis++) {
        const float world = f.get(o, GameObject::world_pos[axis]);
        f.wr<float>(axis == 0 ? rx : ry, (world - camera_corner(f, axis) + f.get(o, GameObject::margin[axis])) * scale);
    }
    f.ret_f(scale);
}

// object_screen_position_int(s32 result x, s32 result y, object): truncated toward zero.
GAME_FUNC(0x8004742C, 0x5C, object_screen_position_int) {
    Frame f(rdram, ctx);
    const uint32_t rx = f.arg_u32(0), ry = f.arg_u32(1), o = f.arg_u32(2);
    ZadoveStackFrame frame(ctx, 8);
    f.call<object_screen_position>(frame.addr(0), frame.addr(4), o);
    f.wr<int32_t>(rx, static_cast<int32_t>(f.rd<float>(frame.addr(0))));
    f.wr<int32_t>(ry, static_cast<int32_t>(f.rd<float>(frame.addr(4))));
}

// object_screen_position_fresh(s32 result x, s32 result y, object): always projects anew.
GAME_FUNC(0x80047488, 0x28, object_screen_position_fresh) {
    Frame f(rdram, ctx);
    const uint32_t rx = f.arg_u32(0), ry = f.arg_u32(1), o = f.arg_u32(2);
    f.set(o, GameObject::prev_world_pos[2], f.get(ObjectScreenData::no_depth));
    f.call<object_screen_position_int>(rx, ry, o);
}

// object_screen_position_store(object): stores the integer screen position in the object.
GAME_FUNC(0x800474B0, 0x28, object_screen_position_store) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_screen_position_int>(GameObject::screen_x.at(o), GameObject::screen_y.at(o), o);
}

// object_camera_offset(result, object): local position relative to the camera.
GAME_FUNC(0x800470F4, 0x34, object_camera_offset) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0), o = f.arg_u32(1);
    for (uint32_t axis = 0; axis < 2; axis++) {
        f.wr<float>(r + 4 * axis, f.get(o, GameObject::local_pos[axis]) - camera_corner(f, axis));
    }
}

// object_left_edge_test: Screen-bound tests (object, offset, limit).
GAME_FUNC(0x800474D8, 0x5C, object_left_edge_test) {
    Frame f(rdram, ctx);
    edge_test<0, -1, true>(f);
}
GAME_FUNC(0x80047534, 0x5C, object_right_edge_test) {
    Frame f(rdram, ctx);
    edge_test<0, 1, false>(f);
}
GAME_FUNC(0x80047590, 0x5C, object_top_edge_test) {
    Frame f(rdram, ctx);
    edge_test<1, -1, true>(f);
}
GAME_FUNC(0x800475EC, 0x5C, object_bottom_edge_test) {
    Frame f(rdram, ctx);
    edge_test<1, 1, false>(f);
}

// object_place_in_camera_plane(object, x, y as f32 bits): places the object in the camera's
// depth plane at those screen offsets.
GAME_FUNC(0x800485B8, 0xC8, object_place_in_camera_plane) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float x = f.arg_word_f(1), y = f.arg_word_f(2);
    const uint32_t cam = camera(f);
    const float c = f.get(cam, CameraRecord::centre[2]);
    const float scale = depth_scale(f, c);
    f.set(o, GameObject::local_pos[0], x / scale + f.get(cam, CameraRecord::centre[0]));
    f.set(o, GameObject::local_pos[1], y / scale + f.get(cam, CameraRecord::centre[1]));
    f.set(o, GameObject::local_pos[2], c);
    f.set(o, GameObject::draw_group, GameObject::kDrawLast);
    // An object without a display record has no fields to clear.
    const uint32_t draw = f.get(o, GameObject::gfx);
    if (draw != 0) f.set(draw, ObjGfx::field_pair, f.get(draw, ObjGfx::field_pair) & 0x0F);
}

// object_in_view_box(object): 1 when the object's box overlaps the camera's view
// box.
GAME_FUNC(0x80048EFC, 0x88, object_in_view_box) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t cam = camera(f);
    const int32_t x = static_cast<int32_t>(f.get(o, GameObject::world_pos[0]));
    const int32_t y = static_cast<int32_t>(f.get(o, GameObject::world_pos[1]));
    const int32_t half_w = f.get(o, GameObject::width) / 2, half_h = f.get(o, GameObject::height) / 2;
    const int32_t cx = static_cast<int32_t>(f.get(cam, CameraRecord::centre[0]));
    const int32_t cy = static_cast<int32_t>(f.get(cam, CameraRecord::centre[1]));
    f.call<box_overlap_test>(x, y, half_h, half_w, cx, cy, f.get(cam, CameraRecord::half_height),
                             f.get(cam, CameraRecord::half_width));
}

// object_velocity_classify(object): which way the velocity leaves the band between the
// low and high limits; 0 inside it on every axis.
GAME_FUNC(0x80048214, 0x10C, object_velocity_classify) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float high = f.get(ObjectScreenData::classify_high), low = f.get(ObjectScreenData::classify_low);
    const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
    const float vz = f.get(o, GameObject::velocity[2]);
    uint32_t mask = 0;
    if (vx > high) {
        mask |= 0x1;
    } else if (vx < low) {
        mask |= 0x2;
    }
    if (vy > high) {
        mask |= 0x18;
    } else if (vy < low) {
        mask |= 0x24;
    }
    if (vz > high || vz < low) mask |= 0x3C;
    f.ret(mask);
}
