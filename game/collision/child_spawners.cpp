// Companion objects created next to an object, parking and resuming of a
// parent or of two linked objects, and fade-level display colours.
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/screen_draw_state.h"
#include "game/records/spawner_work.h"
#include "game/records/stage.h"

using namespace game;

namespace game::collision {
namespace {

// Kinds these spawners make.
constexpr uint16_t kKindMarkerA = 0x404C, kKindMarkerB = 0x404E, kKindMarkerC = 0x405E;
constexpr uint16_t kKindOverlayChild = 0x405F;
constexpr uint16_t kKindModeChild = 0x44DA;
// Both linked_object_create and shape_morph_create make this kind. They differ in what they put in
// the child's work field: the address of a second object in one, the address of the object itself
// in the other.
constexpr uint16_t kKindLink = 0x44E4;
constexpr uint16_t kKindAbove = 0x4007;
constexpr uint16_t kKindBelow = 0x4058;

// The common creation step: a free instance number goes into the low ten
// bits of the new object's id.
uint32_t create(const Frame& f, uint32_t kind, uint32_t x, uint32_t y, uint32_t z) {
    // The instance number is fetched before the object exists and is merged into the id only after
    // creation succeeds.
    const uint32_t n = U32(f.call<kind_free_instance_number>(kind));
    // The kind fills the upper half of the id and the lower half starts at zero, so kind 0x404C is
    // passed as 0x404C0000. The coordinates are raw 32-bit float patterns, not integers.
    const uint32_t o = U32(f.call<object_create>(kind << 16, x, y, z));
    if (o == 0) return 0;
    // The bits outside the instance part of the low half are kept as creation left them; only the
    // instance bits are replaced.
    const uint16_t id = f.get(o, GameObject::id_low);
    f.set(o, GameObject::id_low, (id & ObjId::kClassMask) | (n & ObjId::kInstanceMask));
    return o;
}

// Creates at coordinates 0, 0, 0 and attaches at once. The attach mode is written after the attach
// call, so kAttachOffset stands whatever that call stored. Returns 0, with nothing attached, if
// creation fails.
uint32_t create_attached(const Frame& f, uint32_t parent, uint32_t kind) {
    const uint32_t c = create(f, kind, 0, 0, 0);
    if (c == 0) return 0;
    f.call<object_child_attach>(parent, c);
    f.set(c, GameObject::attach_mode, GameObject::kAttachOffset);
    return c;
}

// A new object of the kind at the parent's world position, its z moved by
// `dz`.
uint32_t create_at(const Frame& f, uint32_t parent, uint32_t kind, float dz) {
    ZadoveStackFrame frame(f.ctx, 0x20);
    // The world position is written to emulated stack memory, which stays reserved only until this
    // function returns.
    const uint32_t out = frame.addr(0x10);
    f.call<object_world_position>(out, parent);
    const float z = f.get(out, WorldPosition::z) + dz;
    // x and y travel as raw words, so their bits arrive unchanged. Only z is read as a float,
    // because it takes part in the addition.
    return create(f, kind, f.rd<uint32_t>(WorldPosition::x.at(out)), f.rd<uint32_t>(WorldPosition::y.at(out)),
                  zadove_float_to_bits(z));
}

// Only the low byte of the query result counts, so a result of 0x100 reads as false.
bool draw_flag(const Frame& f) { return (U32(f.call<screen_overlay_query>()) & 0xFF) != 0; }

// Parks an object: its state routine becomes one that does nothing.
void park(const Frame& f, uint32_t o, uint32_t idle) { f.set(o, GameObject::state_routine, idle); }

}  // namespace
}  // namespace game::collision

using namespace game::collision;

// parked_parent_idle: the idle routines of a parked parent and of parked links.
GAME_FUNC(0x80056450, 0x8, parked_parent_idle) {}
GAME_FUNC(0x80055464, 0x8, parked_links_idle) {}

// Attaches the new child to the parent first and then enters it in the category lists. The marker
// creators and overlay_child_create go through here; child_create_attached does the same without
// the list registration.
GAME_FUNC(0x800575B4, 0x8C, child_create_registered) {
    Frame f(rdram, ctx);
    const uint32_t c = create_attached(f, f.arg_u32(0), f.arg_u32(1));
    if (c != 0) f.call<object_category_lists_register>(c);
    f.ret(c);
}

GAME_FUNC(0x800576CC, 0x20, child_marker_a_create) {
    Frame f(rdram, ctx);
    f.ret(f.call<child_create_registered>(f.arg_u32(0), kKindMarkerA));
}
GAME_FUNC(0x800576EC, 0x20, child_marker_b_create) {
    Frame f(rdram, ctx);
    f.ret(f.call<child_create_registered>(f.arg_u32(0), kKindMarkerB));
}
GAME_FUNC(0x8005770C, 0x20, child_marker_c_create) {
    Frame f(rdram, ctx);
    f.ret(f.call<child_create_registered>(f.arg_u32(0), kKindMarkerC));
}

// Returns 0 both when the overlay query says no and when creation fails, so a caller can't tell
// the two apart. Here the child's work field holds a small number, not an address.
GAME_FUNC(0x80057640, 0x8C, overlay_child_create) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0);
    const uint32_t mode = f.arg_u32(1);
    if (!draw_flag(f)) return f.ret(0);
    const uint32_t c = U32(f.call<child_create_registered>(parent, kKindOverlayChild));
    // Modes 1 to 3 are stored; with 0, 4 or more the child is still created and returned, but its
    // work field stays as creation left it.
    if (c != 0 && mode >= 1 && mode <= 3) f.set(c, GameObject::work, mode);
    f.ret(c);
}

GAME_FUNC(0x80055370, 0x84, child_create_attached) {
    Frame f(rdram, ctx);
    f.ret(create_attached(f, f.arg_u32(0), f.arg_u32(1)));
}

// child_create_attached_unchecked: the game attaches without checking the creation; an exhausted pool
// gives 0 here instead of attaching a null object.
GAME_FUNC(0x800563D8, 0x78, child_create_attached_unchecked) {
    Frame f(rdram, ctx);
    f.ret(create_attached(f, f.arg_u32(0), f.arg_u32(1)));
}

GAME_FUNC(0x80056458, 0x2C, mode_child_create) {
    Frame f(rdram, ctx);
    // The mode is cut to its low byte, so an argument of 0x102 is stored as 2.
    const uint8_t mode = static_cast<uint8_t>(f.arg_u32(1));
    const uint32_t c = U32(f.call<child_create_attached_unchecked>(f.arg_u32(0), kKindModeChild));
    if (c != 0) f.set(c, GameObject::mode, mode);
    f.ret(c);
}

// Places the child at the parent's world position with above_offset added to z, then attaches it
// with kAttachFree, unlike the kAttachOffset children, which are created at zero.
GAME_FUNC(0x800578D4, 0xA4, child_create_above) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0);
    const uint32_t c = create_at(f, parent, f.arg_u32(1), f.get(ChildSpawnerData::above_offset));
    if (c != 0) {
        f.call<object_child_attach>(parent, c);
        f.set(c, GameObject::attach_mode, GameObject::kAttachFree);
    }
    f.ret(c);
}

GAME_FUNC(0x80057978, 0x28, above_child_create) {
    Frame f(rdram, ctx);
    f.ret(f.call<child_create_above>(f.arg_u32(0), kKindAbove));
}

// The counterpart of child_create_above: the offset is subtracted from z, and the object is not
// attached to the source but handed to object_pending_add. Only the source's position is used.
GAME_FUNC(0x80053C4C, 0x8C, object_create_below) {
    Frame f(rdram, ctx);
    const uint32_t o = create_at(f, f.arg_u32(0), f.arg_u32(1), -f.get(ChildSpawnerData::below_offset));
    if (o != 0) f.call<object_pending_add>(o);
    f.ret(o);
}

GAME_FUNC(0x80053CD8, 0x20, below_object_create) {
    Frame f(rdram, ctx);
    f.ret(f.call<object_create_below>(f.arg_u32(0), kKindBelow));
}

// Uses the world position stored in the source object instead of calling object_world_position,
// and copies its three words without converting them.
GAME_FUNC(0x800553F4, 0x70, object_create_at_source) {
    Frame f(rdram, ctx);
    const uint32_t src = f.arg_u32(0);
    const uint32_t kind = f.arg_u32(1);
    const uint32_t o =
        create(f, kind, f.rd<uint32_t>(GameObject::world_pos.at(src, 0)),
               f.rd<uint32_t>(GameObject::world_pos.at(src, 1)), f.rd<uint32_t>(GameObject::world_pos.at(src, 2)));
    if (o != 0) f.call<object_pending_add>(o);
    f.ret(o);
}

// The link child is made before the second object. Its work field then receives that object's
// address, or 0 if the second creation failed. The second object is created whether or not the
// link child was.
GAME_FUNC(0x8005546C, 0x40, linked_object_create) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t kind = f.arg_u32(1);
    const uint32_t c = U32(f.call<child_create_attached>(object, kKindLink));
    const uint32_t o = U32(f.call<object_create_at_source>(object, kind));
    if (c != 0) f.set(c, GameObject::work, o);
}

GAME_FUNC(0x800554AC, 0x48, shape_morph_create) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    // The value is narrowed to a signed 16-bit number, so 0xFFFF becomes -1.
    const int16_t value = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t c = U32(f.call<child_create_attached>(object, kKindLink));
    if (c != 0) {
        // The child carries what the change needs: the address of the object in work and the new
        // value in kind_word. The object itself is left as it is on this path.
        f.set(c, GameObject::work, object);
        f.set(c, GameObject::kind_word, value);
    } else {
        // With no child to carry the change, the value is applied to the object directly and the
        // object is made visible.
        f.set(object, GameObject::frame_id, value);
        f.set(object, GameObject::hidden, 0);
    }
}

// The child's work field must hold the address of a ParkingWork block and its parent must be set,
// since both are used without a check. Each park needs a parent_resume before the next one: a
// second park in a row would save the idle routine over the real one.
GAME_FUNC(0x800564D0, 0x48, parent_park) {
    Frame f(rdram, ctx);
    const uint32_t child = f.arg_u32(0);
    const uint32_t p = f.get(child, GameObject::parent);
    // The state routine has to be saved before park overwrites it, because parent_resume restores
    // it from this block.
    f.set(f.get(child, GameObject::work), ParkingWork::saved_state, f.get(p, GameObject::state_routine));
    park(f, p, function_address<parked_parent_idle>);
    f.set(p, GameObject::hidden, 1);
    f.set(p, GameObject::motion_routine, 0);
    f.call<object_category_lists_unregister>(p);
}

GAME_FUNC(0x80056484, 0x4C, parent_resume) {
    Frame f(rdram, ctx);
    const uint32_t child = f.arg_u32(0);
    const uint32_t p = f.get(child, GameObject::parent);
    f.set(p, GameObject::hidden, 0);
    // The motion routine is not saved when parking, so the parent comes back with the default one,
    // whichever it had before.
    f.set(p, GameObject::motion_routine, function_address<object_motion_default>);
    f.set(p, GameObject::state_routine, f.get(f.get(child, GameObject::work), ParkingWork::saved_state));
    f.call<object_join_contact_lists>(p);
    f.call<object_join_carriers>(p);
}

GAME_FUNC(0x800554F4, 0x98, links_park) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = f.get(object, GameObject::work);
    const uint32_t a = f.get(work, ParkingWork::link_a);
    const uint32_t b = f.get(work, ParkingWork::link_b);
    // Both routines are read before either object is parked. The links may name the same object,
    // and saving b after parking a would then store the idle routine in saved_state_b.
    f.set(work, ParkingWork::saved_state_a, f.get(a, GameObject::state_routine));
    f.set(work, ParkingWork::saved_state_b, f.get(b, GameObject::state_routine));
    park(f, a, function_address<parked_links_idle>);
    park(f, b, function_address<parked_links_idle>);
    if (f.get(a, GameObject::probe_set) != 0) f.call<object_leave_contact_lists>(a);
    // Only b is hidden; a stays visible. When both links are one object, this test keeps it from
    // being hidden and from leaving the contact lists twice.
    if (b != a) {
        f.set(b, GameObject::hidden, 1);
        if (f.get(b, GameObject::probe_set) != 0) f.call<object_leave_contact_lists>(b);
    }
}

GAME_FUNC(0x8005772C, 0x28, object_work_word_set) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    // A null object or one with mode 0 is ignored. For others, work is used as the address of a
    // ParkingWork block.
    if (object == 0 || f.get(object, GameObject::mode) == 0) return;
    f.set(f.get(object, GameObject::work), ParkingWork::word, f.arg_u32(1));
}

GAME_FUNC(0x80057754, 0x84, object_fade_colours_apply) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    if (!draw_flag(f)) return;
    const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
    // One set bit among kFadeColourBits is enough to go on; with none set, the colours stay
    // untouched.
    if ((f.get(stage, StageDesc::flags) & StageDesc::kFadeColourBits) == 0) return;
    const uint32_t g = f.get(object, GameObject::gfx);
    const uint32_t draw_state = f.get(GameGlobals::kAddress, GameGlobals::screen_draw_state);
    const uint8_t fade = f.get(draw_state, ScreenDrawState::overlay_level);
    // Components 0 to 2 of the primitive colour are reset from the base colour, while the
    // environment colour gets the overlay level in each of the three, which makes it a grey. A
    // level of 0x80 gives 0x80, 0x80, 0x80.
    for (uint32_t i = 0; i < 3; i++) {
        f.set(g, ObjGfx::prim_colour[i], f.get(g, ObjGfx::base_colour[i]));
        f.set(g, ObjGfx::env_colour[i], fade);
    }
}
