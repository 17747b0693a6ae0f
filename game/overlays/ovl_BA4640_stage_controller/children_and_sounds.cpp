// The stage controller's own small children (the background, the holder
// of a marker at the camera, the cue and marker objects) and its sound
// requests: each routine does one job.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr uint16_t kBackgroundKind = 0x450C, kHolderKind = 0x40F4, kHeldKind = 0x4023;
constexpr uint16_t kMarkerKind = 0x40EF, kCueKind = 0x40F0, kCueContentKind = 0x4024;
constexpr uint16_t kSceneKind = 0x46E5, kStateChildKind = 0x40F8, kCompanionKind = 0x4505;
constexpr uint32_t kNoInstance = 1023;
constexpr uint32_t kIdClassBits = 0x2000;
constexpr uint32_t kHeldVariant = 31;
// Depths behind the camera of the holder and of what it holds.
constexpr uint32_t kHolderDepth = StageCtlOverlay::spawn_floats + 0x18;  // +0x13FF0
constexpr uint32_t kHeldDepth = StageCtlOverlay::spawn_floats + 0x1C;    // +0x13FF4

uint32_t child_of_kind(const Frame& f, uint32_t object, uint16_t kind) {
    return U32(f.call<stage_controller_find_child>(object, static_cast<uint32_t>(kind)));
}

// A new object with a free instance number of its kind, or 0.
uint32_t create(const Frame& f, uint16_t kind, uint32_t a1, uint32_t a2, uint32_t a3) {
    const uint32_t n = U32(f.call<kind_free_instance_number>(static_cast<uint32_t>(kind)));
    if (n == kNoInstance) return 0;
    return U32(f.call<object_create>(static_cast<uint32_t>(kind) << 16 | kIdClassBits | n, a1, a2, a3));
}

// World and local position at the camera, the depth moved by the float
// at `depth` of the overlay's data.
void place_at_camera(const Frame& f, uint32_t o, uint32_t depth) {
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    const float p[3] = {f.get(camera, CameraRecord::top_left[0]), f.get(camera, CameraRecord::top_left[1]),
                        f.get(camera, CameraRecord::top_left[2]) + f.rd<float>(overlay_base() + depth)};
    for (int i = 0; i < 3; i++) {
        f.set(o, GameObject::world_pos[i], p[i]);
        f.set(o, GameObject::local_pos[i], p[i]);
    }
}

void attach_free(const Frame& f, uint32_t parent, uint32_t child) {
    f.call<object_child_attach>(parent, child);
    f.set(child, GameObject::attach_mode, GameObject::kAttachFree);
}

void set_sub_state(const Frame& f, uint32_t o, uint32_t value) {
    if (o != 0) f.set(o, GameObject::sub_state, value & 0xFF);
}

}  // namespace

// stage_controller_spawn_text: A holder at the camera with a kind-0x4023 object of variant 31 in it;
// r2 = the holder (also when its content could not be made), or 0.
GAME_FUNC(0x80444F4C, 0x158, stage_controller_spawn_text) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), a = f.arg_u32(1), b = f.arg_u32(2), c = f.arg_u32(3);
    const uint32_t holder = create(f, kHolderKind, 0, 0, 0);
    if (holder == 0) return f.ret(0);
    attach_free(f, parent, holder);
    place_at_camera(f, holder, kHolderDepth);
    const uint32_t held =
        U32(f.call<text_window_create_following>(static_cast<uint32_t>(kHeldKind), kHeldVariant, a, b, c, c));
    if (held != 0) {
        attach_free(f, holder, held);
        place_at_camera(f, held, kHeldDepth);
        f.set(held, GameObject::hidden, 1);
        f.set(f.get(held, GameObject::gfx), ObjGfx::prim_colour[3], 0);
    }
    f.ret(holder);
}

// stage_controller_remove_marker: the marker object, wherever it is, released with its subtree.
GAME_FUNC(0x80445790, 0x30, stage_controller_remove_marker) {
    Frame f(rdram, ctx);
    if (const uint32_t o = U32(f.call<object_find_by_kind>(static_cast<uint32_t>(kMarkerKind))); o != 0)
        f.call<object_tree_release>(o);
}

// stage_controller_remove_cue: the cue object released, its content hidden first.
GAME_FUNC(0x804457C0, 0x4C, stage_controller_remove_cue) {
    Frame f(rdram, ctx);
    const uint32_t cue = child_of_kind(f, f.arg_u32(0), kCueKind);
    if (cue == 0) return;
    if (const uint32_t content = child_of_kind(f, cue, kCueContentKind); content != 0)
        f.call<text_window_display_drop>(content);
    f.call<object_tree_release>(cue);
}

GAME_FUNC(0x80445904, 0x2C, stage_controller_sound_numbered_cue) {
    Frame f(rdram, ctx);
    f.call<sound_request_effect>(553u, U32(f.call<sound_args_param_set>(f.arg_u32(0))));
}
GAME_FUNC(0x80445930, 0x24, stage_controller_sound_top_cue) {
    Frame f(rdram, ctx);
    f.call<sound_request_effect>(552u, f.arg_u32(1));
}
GAME_FUNC(0x80445A74, 0x20, stage_controller_sound_event_4) {
    Frame f(rdram, ctx);
    f.call<sound_request_event>(4u);
}

// stage_controller_set_guide_sub_state: the scene child's sub-state.
GAME_FUNC(0x80445E2C, 0x30, stage_controller_set_guide_sub_state) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), value = f.arg_u32(1);
    const uint32_t o = U32(f.call<stage_controller_find_child_of_kind>(object, static_cast<uint32_t>(kSceneKind)));
    set_sub_state(f, o, value);
}

// stage_controller_clear_companion_word: the companion's word +0x5C cleared, when it has a work record.
GAME_FUNC(0x8044B67C, 0x38, stage_controller_clear_companion_word) {
    Frame f(rdram, ctx);
    const uint32_t o = child_of_kind(f, f.arg_u32(0), kCompanionKind);
    if (o == 0) return;
    if (const uint32_t work = f.get(o, GameObject::work); work != 0) f.set(work, StageCompanionWork::selected_box, 0u);
}

GAME_FUNC(0x80450384, 0x30, stage_controller_set_tally_sub_state) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), value = f.arg_u32(1);
    set_sub_state(f, child_of_kind(f, object, kStateChildKind), value);
}
