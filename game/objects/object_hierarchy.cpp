// Object trees: attaching and detaching children, and the world position,
// angle and scale of an object from its local ones and its parent's.
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_stops.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

struct Vec3 {
    float x, y, z;
};

template <uint32_t N>
Vec3 vec_at(const Frame& f, uint32_t o, ArrayField<float, N> field) {
    return {f.get(o, field[0]), f.get(o, field[1]), f.get(o, field[2])};
}
template <uint32_t N>
void store_vec(const Frame& f, uint32_t o, ArrayField<float, N> field, Vec3 v) {
    f.set(o, field[0], v.x);
    f.set(o, field[1], v.y);
    f.set(o, field[2], v.z);
}
// Word for word, as the game copies its vectors.
void copy_vec(const Frame& f, uint32_t o, ArrayField<float, 3> to, ArrayField<float, 3> from) {
    for (uint32_t i = 0; i < 3; i++) f.wr<uint32_t>(to.at(o, i), f.rd<uint32_t>(from.at(o, i)));
}

bool mirrored(const Frame& f, uint32_t o) { return f.call<object_mirror_flag>(o) != 0; }

// R(a, g): turns (x, y) by -a * g degrees with the game's sine and cosine.
void rotate(const Frame& f, float angle, float sign, float& x, float& y) {
    // The minus turns a positive angle towards negative y. With angle 90 and sign 1, t is -90, the
    // cosine 0 and the sine -1, so (10, 0) becomes (0, -10); with sign -1 it becomes (0, 10).
    const float t = -angle * sign;
    const float c = f.call_f<angle_cosine>(t);
    const float s = f.call_f<angle_sine>(t);
    const float rx = x * c - y * s;
    const float ry = x * s + y * c;
    x = rx;
    y = ry;
}

bool follows_rotation(uint8_t mode) {
    return mode == GameObject::kAttachRotate || mode == GameObject::kAttachRotateNoMirror;
}

// Declared ahead because rotated_from_parent and pivot_position call each other, one parent higher
// each time. The recursion ends at an object that is free or has no parent, so a parent chain must
// hold no loop.
Vec3 pivot_position(const Frame& f, uint32_t o);

// The parent's sign: mirrored parents turn mode-2 children the other way.
float parent_sign(const Frame& f, uint32_t parent, uint8_t mode) {
    return mode == GameObject::kAttachRotate && mirrored(f, parent) ? -1.0f : 1.0f;
}

// Position of a rotating child: the parent's pivot position plus the local
// offset turned by the parent's angle; depth is never turned.
Vec3 rotated_from_parent(const Frame& f, uint32_t o, uint32_t parent, uint8_t mode) {
    const Vec3 q = pivot_position(f, parent);
    const Vec3 local = vec_at(f, o, GameObject::local_pos);
    float x = local.x, y = local.y;
    // Reads the parent's stored world angle, so the parent must have been updated first for the
    // result to be this frame's. With the parent's pivot position at (100, 50), its angle at 90
    // and a local offset of (10, 0), the child lands at (100, 40).
    rotate(f, f.get(parent, GameObject::world_rot[2]), parent_sign(f, parent, mode), x, y);
    return {q.x + x, q.y + y, q.z + local.z};
}

// Where the object's origin lies once the object has turned about its pivot: the base position
// plus the pivot minus the turned pivot. With the pivot at (10, 0) and a world angle of 90 the
// turned pivot is (0, -10), so the origin moves by (10, 10); mirrored, it moves by (10, -10).
Vec3 pivot_position(const Frame& f, uint32_t o) {
    const float g = mirrored(f, o) ? -1.0f : 1.0f;
    const float px = f.get(o, GameObject::pivot[0]), py = f.get(o, GameObject::pivot[1]);
    float rx = px, ry = py;
    rotate(f, f.get(o, GameObject::world_rot[2]), g, rx, ry);
    const uint32_t parent = f.get(o, GameObject::parent);
    const uint8_t mode = f.get(o, GameObject::attach_mode);
    Vec3 base = vec_at(f, o, GameObject::local_pos);
    if (parent != 0 && mode == GameObject::kAttachOffset) {
        // An offset child builds on the parent's pivot position here, whereas world_position
        // builds on the parent's plain one.
        const Vec3 p = pivot_position(f, parent);
        base = {p.x + base.x, p.y + base.y, p.z + base.z};
    } else if (parent != 0 && follows_rotation(mode)) {
        base = rotated_from_parent(f, o, parent, mode);
    }
    return {base.x + (px - rx), base.y + (py - ry), base.z};
}

// Works up the chain from local positions and does not read the stored world positions. Rotating
// links still depend on the parent's stored world angle.
Vec3 world_position(const Frame& f, uint32_t o) {
    const uint32_t parent = f.get(o, GameObject::parent);
    const uint8_t mode = f.get(o, GameObject::attach_mode);
    const Vec3 local = vec_at(f, o, GameObject::local_pos);
    if (parent != 0 && mode == GameObject::kAttachOffset) {
        const Vec3 w = world_position(f, parent);
        return {w.x + local.x, w.y + local.y, w.z + local.z};
    }
    if (parent != 0 && follows_rotation(mode)) return rotated_from_parent(f, o, parent, mode);
    return local;
}

// The result vector of the position routines: three floats.
void store_result(const Frame& f, uint32_t out, Vec3 v) {
    f.wr<float>(out, v.x);
    f.wr<float>(out + 4, v.y);
    f.wr<float>(out + 8, v.z);
}

}  // namespace
}  // namespace game::objects

// Gives an object the state that attaching and listing expect: no parent, no children, and the
// slot word at kNone, without which object_list_enqueue refuses it.
GAME_FUNC(0x80047E70, 0x40, object_hierarchy_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::slot, ObjList::kNone);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    f.set(o, GameObject::parent, 0);
    f.set(o, GameObject::child_count, 0);
    f.call<memory_fill_halves>(GameObject::children.at(o), 4 * GameObject::kMaxChildren, 0);
}

// Hangs a child in the lowest free slot of a parent. From then on the child's slot word holds its
// child slot number instead of a list index. The mode starts as kAttachOffset, so a rotating mode
// has to be set after this call.
GAME_FUNC(0x80047F9C, 0xC4, object_child_attach) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t c = f.arg_u32(1);
    const int16_t count = f.get(p, GameObject::child_count);
    if (count >= GameObject::kMaxChildren) stop(f, ObjHierarchyStops::kParentFull);
    if (f.get(c, GameObject::parent) != 0) stop(f, ObjHierarchyStops::kHasParent);
    // A child stands in no list: one in the current list leaves it, as an
    // adopted one does; a waiting list lets go of it when it comes to it.
    if (f.get(c, GameObject::list_state) == GameObject::kListCurrent && f.get(c, GameObject::slot) != ObjList::kNone)
        f.call<object_current_leave>(c);
    int slot = -1;
    for (int i = 0; i < GameObject::kMaxChildren && slot < 0; i++) {
        if (f.get(p, GameObject::children[i]) == 0) slot = i;
    }
    // The count passed its check above, so finding no free slot means that child_count and the
    // filled slots have drifted apart.
    if (slot < 0) stop(f, ObjHierarchyStops::kNoFreeChildSlot);
    f.set(p, GameObject::children[slot], c);
    f.set(c, GameObject::attach_mode, GameObject::kAttachOffset);
    f.set(c, GameObject::slot, static_cast<int16_t>(slot));
    f.set(c, GameObject::parent, p);
    f.set(p, GameObject::child_count, static_cast<int16_t>(count + 1));
}

// object_unparent: off the parent, staying where it was in the world.
GAME_FUNC(0x80048060, 0x88, object_unparent) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = f.get(o, GameObject::parent);
    if (p == 0) stop(f, ObjHierarchyStops::kRemoveNoParent);
    // The stored world position becomes the local one, so the next update, which copies local to
    // world for a free object, leaves it in place. Local angle and scale are not touched.
    copy_vec(f, o, GameObject::local_pos, GameObject::world_pos);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    const int16_t slot = f.get(o, GameObject::slot);
    // The slot word still names the child slot here, so it must be used before it is set to kNone.
    // The other children keep their slot numbers.
    if (slot >= 0 && slot < GameObject::kMaxChildren) f.set(p, GameObject::children[slot], 0);
    f.set(o, GameObject::slot, ObjList::kNone);
    f.set(p, GameObject::child_count, static_cast<int16_t>(f.get(p, GameObject::child_count) - 1));
    f.set(o, GameObject::parent, 0);
}

// For an object in the current list, as object_current_leave stops on any other. That call sets
// the slot word to kNone, so object_child_attach does not try to leave a second time.
GAME_FUNC(0x80048114, 0x58, object_child_adopt) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t c = f.arg_u32(1);
    if (f.get(c, GameObject::parent) != 0) stop(f, ObjHierarchyStops::kAdoptHasParent);
    f.call<object_current_leave>(c);
    f.call<object_child_attach>(p, c);
}

GAME_FUNC(0x8004816C, 0x48, object_detach) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) == 0) stop(f, ObjHierarchyStops::kDetachNoParent);
    // Has to come first: it sets the slot word to kNone, and object_detached_add stops on an
    // object whose slot word is still in use.
    f.call<object_unparent>(o);
    f.call<object_detached_add>(o);
}

GAME_FUNC(0x80047EB0, 0x84, object_has_child) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t o = f.arg_u32(1);
    if (f.get(p, GameObject::child_count) == 0) return f.ret(0);
    for (int i = 0; i < GameObject::kMaxChildren; i++) {
        if (f.get(p, GameObject::children[i]) == o) return f.ret(1);
    }
    f.ret(0);
}

// Takes the address of a child slot array, not of the parent. The first child with the identifier
// is passed to the routine along with its slot's address, and the routine's result is returned;
// later matches are left alone. No match gives 0.
GAME_FUNC(0x80047F34, 0x68, child_slots_call_by_id) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0);
    const uint32_t id = f.arg_u32(1);
    const uint32_t routine = f.arg_u32(2);
    for (int i = 0; i < GameObject::kMaxChildren; i++) {
        const uint32_t slot = slots + 4u * i;
        const uint32_t c = f.rd<uint32_t>(slot);
        if (c > ObjList::kVacated && f.get(c, GameObject::id) == id) return f.ret(f.call_addr(routine, c, slot));
    }
    f.ret(0);
}

GAME_FUNC(0x800480E8, 0x2C, child_slots_unparent_by_id) {
    Frame f(rdram, ctx);
    f.ret(f.call<child_slots_call_by_id>(f.arg_u32(0), f.arg_u32(1), function_address<object_unparent>));
}

GAME_FUNC(0x800481B4, 0x2C, child_slots_detach_by_id) {
    Frame f(rdram, ctx);
    f.ret(f.call<child_slots_call_by_id>(f.arg_u32(0), f.arg_u32(1), function_address<object_detach>));
}

GAME_FUNC(0x800481E0, 0x34, object_array_detach_all) {
    Frame f(rdram, ctx);
    f.call<slot_array_walk>(f.arg_u32(0), static_cast<int16_t>(f.arg_u32(1)), function_address<object_detach>, 0);
}

// Mirror flag: bit 0 of the display record's per-pose word.
GAME_FUNC(0x80049018, 0x90, object_mirror_flag) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (o == 0) stop(f, ObjHierarchyStops::kMirrorNull);
    if (f.get(o, GameObject::draw_type) == GameObject::kDrawOwnRoutine) return f.ret(0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    if (gfx == 0) return f.ret(0);
    const uint32_t table = f.get(gfx, ObjGfx::frame_flags);
    if (table == 0) return f.ret(0);
    // One word for each pose: pose 3 reads the word at table + 12. The masked bit is returned as
    // it stands, so callers compare it with 0.
    f.ret(f.rd<uint32_t>(table + 4u * static_cast<uint32_t>(f.get(o, GameObject::pose))) & ObjGfx::kMirrorX);
}

GAME_FUNC(0x80047648, 0x470, object_pivot_position) {
    Frame f(rdram, ctx);
    // The result address is read before the sine and cosine calls reuse
    // the argument registers.
    const uint32_t out = f.arg_u32(0), o = f.arg_u32(1);
    store_result(f, out, pivot_position(f, o));
}

GAME_FUNC(0x80047AB8, 0x180, object_world_position) {
    Frame f(rdram, ctx);
    // The result address is read before the sine and cosine calls reuse
    // the argument registers.
    const uint32_t out = f.arg_u32(0), o = f.arg_u32(1);
    store_result(f, out, world_position(f, o));
}

// object_world_transform_update: Per-frame world transform; parents are updated before their children.
GAME_FUNC(0x80047C38, 0x238, object_world_transform_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (o == 0) return;
    // Saved before anything below overwrites it. A second update in the same frame would replace
    // the previous frame's position with this frame's.
    copy_vec(f, o, GameObject::prev_world_pos, GameObject::world_pos);
    const uint32_t p = f.get(o, GameObject::parent);
    const uint8_t mode = f.get(o, GameObject::attach_mode);
    copy_vec(f, o, GameObject::world_rot, GameObject::local_rot);
    copy_vec(f, o, GameObject::world_scale, GameObject::local_scale);
    if (p != 0 && mode == GameObject::kAttachOffset) {
        // Uses the parent's stored world position, which is why walks must reach the parent first;
        // a child updated earlier would trail by a frame.
        const Vec3 w = vec_at(f, p, GameObject::world_pos);
        const Vec3 l = vec_at(f, o, GameObject::local_pos);
        store_vec(f, o, GameObject::world_pos, {w.x + l.x, w.y + l.y, w.z + l.z});
    } else if (p != 0 && follows_rotation(mode)) {
        store_vec(f, o, GameObject::world_pos, rotated_from_parent(f, o, p, mode));
        // A mirrored parent reverses its share of the angle and a mirrored child reverses it
        // again, so two mirrors cancel out. In kAttachRotate, with the parent at 30 and a local
        // angle of 10, a mirrored parent alone gives -20 and both mirrored give 40.
        // kAttachRotateNoMirror ignores both flags.
        float h = parent_sign(f, p, mode);
        if (mode == GameObject::kAttachRotate && mirrored(f, o)) h = -h;
        f.set(o, GameObject::world_rot[2], h * f.get(p, GameObject::world_rot[2]) + f.get(o, GameObject::local_rot[2]));
    } else {
        copy_vec(f, o, GameObject::world_pos, GameObject::local_pos);
    }
}

// The object's routine runs first, so that the world transform, and after it the screen position,
// take in what the routine moved. The routine must be set before the object's first frame, as a
// missing one is a fatal stop.
GAME_FUNC(0x80048968, 0x54, object_run_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = f.get(o, GameObject::state_routine);
    if (routine == 0) stop(f, ObjHierarchyStops::kNoRoutine);
    f.call_addr(routine, o);
    f.call<object_world_transform_update>(o);
    f.call<object_screen_position_store>(o);
}
