// Two uses told apart by the kind code: a pose cycler (an attached object
// that steps through a row of poses, flipping its facing half-way, and
// stops while its carrier rests) and a holder of two objects, one either
// side of it.
#define GAME_SECTION_ROM 0xE66DF0u
#define GAME_SECTION_RAM 0x8075FB80u
#include <bit>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/scrolling_mover.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using game::ObjKindDesc;
using Data = game::PoseCyclerOverlay;
using Work = game::PoseCyclerWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// What both uses set first: the display data, full, the default motion.
void show_kind(const game::Frame& f, uint32_t o, uint8_t hidden) {
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::hidden, hidden);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
}

void clear_cycle(const game::Frame& f, uint32_t w) {
    f.set(w, Work::paused, 0u);
    f.set(w, Work::countdown, 0);
    f.set(w, Work::step, 0);
}

// One held object at (x, 0, 0) beside the holder, attached and listed;
// 0 when it cannot be made. An instance number of "none" makes none.
uint32_t make_held(const game::Frame& f, uint32_t o, uint32_t instance, float x, int32_t facing) {
    if (instance == ObjId::kNoInstance) return 0;
    const uint32_t id = uint32_t{Data::kHeldKind} << 16 | instance;
    const uint32_t c = static_cast<uint32_t>(f.call<object_create>(id, std::bit_cast<uint32_t>(x), 0u, 0u));
    if (c == 0) return 0;
    f.call<object_child_attach>(o, c);
    f.set(c, GameObject::attach_mode, uint8_t{2});
    f.call<object_category_lists_register>(c);
    f.set(c, GameObject::pose, facing);
    return c;
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x8075FB80, 0x10, pose_cycler_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<pose_cycler_init>());
}

// Pose step: every second frame the next pose of the row; facing 1 from
// the sixth pose on, and after the fourteenth the cycle starts again.
GAME_FUNC(0x8075FB90, 0xB4, pose_cycler_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    if (f.get(w, Work::paused) != 0) return;
    int32_t left = f.get(w, Work::countdown);
    if (left != 0) {
        f.set(w, Work::countdown, --left);
        if (left != 0) return;
    }
    f.set(w, Work::countdown, Data::kStepFrames);
    const uint32_t row = f.get(w, Work::row);
    const int32_t step = f.get(w, Work::step);
    const uint32_t entry = overlay_base() + Data::kPoses + row * Data::kPoseRow + 4u * static_cast<uint32_t>(step);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(f.rd<uint32_t>(entry)));
    const int32_t next = step + 1;
    f.set(o, GameObject::pose, next > Data::kFacingAfter ? 1 : 0);
    f.set(w, Work::step, next > Data::kLastStep ? 0 : next);
}

// A state routine that does nothing.
GAME_FUNC(0x8075FC44, 0x8, pose_cycler_state_idle) {}

// Pose step that waits while the carrier rests. A parent without work has
// no rest word to read: the cycler keeps the pause it had.
GAME_FUNC(0x8075FC4C, 0x3C, pose_cycler_step_with_carrier) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent != 0) {
        const uint32_t pw = game::work_of(f, parent);
        if (pw != 0) f.set(game::work_of(f, o), Work::paused, f.get(pw, game::ScrollingMoverWork::at_rest));
    }
    f.call<pose_cycler_step>(o);
}

// Init: the cycler's own, or the holder's: shown hidden, its two objects
// made with one instance number; without either it destroys itself, the
// missing one's slot cleared.
GAME_FUNC(0x8075FC88, 0x178, pose_cycler_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::kind_code) == Data::kCyclerKind) {
        f.call<pose_cycler_init_cycler>(o);
        return;
    }
    show_kind(f, o, 1);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    clear_cycle(f, w);
    const uint32_t instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{Data::kHeldKind}));
    for (uint32_t side = 0; side < 2; side++) {
        const float x = side == 0 ? -Data::kHeldOffset : Data::kHeldOffset;
        const uint32_t c = make_held(f, o, instance, x, static_cast<int32_t>(side));
        Work::held.set(rdram, w, side, c);
        if (c == 0) {
            f.call<object_destroy>(o);
            return;
        }
    }
    f.call<pose_cycler_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kHolderSub});
}

// The cycler's init: a display variant from where its carrier (or the
// carrier's own parent) stands, in steps of 16 units; the pose row is the
// facing it was made with.
GAME_FUNC(0x8075FE00, 0x158, pose_cycler_init_cycler) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t base = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    // Made without a carrier, it goes by where it stands itself.
    const uint32_t parent = f.get(o, GameObject::parent);
    const uint32_t grandparent = parent != 0 ? f.get(parent, GameObject::parent) : 0u;
    const uint32_t carrier = grandparent != 0 ? grandparent : parent != 0 ? parent : o;
    const float x = f.get(carrier, GameObject::world_pos[0]);
    const uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(x) >> 4) & 3;
    static constexpr int32_t kCodes[4] = {1, 2, 0, 3};
    if (v != 0) f.call<object_palette_select>(o, base + v * Data::kVariantStep);
    f.set(o, GameObject::variant, kCodes[v]);
    show_kind(f, o, 0);
    clear_cycle(f, w);
    f.set(w, Work::row, static_cast<uint32_t>(f.get(o, GameObject::pose)));
    f.set(o, GameObject::pose, 0);
    f.call<pose_cycler_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kCyclerSub});
}

// (object, mode, sub-state): two routine words per mode.
GAME_FUNC(0x8075FF58, 0x38, pose_cycler_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
}
