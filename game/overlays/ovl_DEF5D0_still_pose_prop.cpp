// A prop that shows the one pose its maker gave it (in its rotation, as a
// number) and never moves. It is hidden in the frame it is made in and
// shown once from its first frame on, so that other code may hide it
// again afterwards.
#define GAME_SECTION_ROM 0xDEF5D0u
#define GAME_SECTION_RAM 0x806D2E50u
#include <cmath>
#include <limits>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/still_pose_prop.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::StillPosePropWork;
using Data = game::StillPosePropOverlay;

GAME_OVERLAY_SECTION(Data::kSize);

namespace {

// The console's float-to-word truncation: out of range gives the largest word.
int32_t truncated(float v) {
    if (std::isnan(v) || v >= 2147483648.0f || v < -2147483648.0f) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

}  // namespace

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x806D2E50, 0x10, still_pose_prop_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<still_pose_prop_init>());
}

// Its one state: shown on its first frame, left alone after.
GAME_FUNC(0x806D2E60, 0x24, still_pose_prop_state_show) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    if (f.get(w, StillPosePropWork::shown) != 0) return;
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(w, StillPosePropWork::shown, 1);
}

// Init: work once, hidden, no motion, the pose from the rotation's number.
GAME_FUNC(0x806D2E84, 0xA4, still_pose_prop_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::work) == 0) {
        const uint32_t w = U32(f.call<object_work_alloc>(o, StillPosePropWork::kSize));
        f.set(o, GameObject::work, w);
        if (w == 0) {
            f.call<object_destroy>(o);
            return;
        }
    }
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(game::work_of(f, o), StillPosePropWork::shown, 0);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(truncated(f.get(o, GameObject::local_rot[2]))));
    f.set(o, GameObject::local_rot[2], 0.0f);
    f.call<still_pose_prop_set_state>(o, uint32_t{Data::kMode}, 0u);
}

// (object, mode, sub-state): the routine word of mode + sub-state.
GAME_FUNC(0x806D2F28, 0x38, still_pose_prop_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kStates);
}
