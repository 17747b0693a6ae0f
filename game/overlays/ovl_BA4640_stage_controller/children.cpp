// The stage controller's child objects: spawners that take a free
// instance number, create the object, attach it and place it (some in
// front of the camera), the lookups by kind code and the removals.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include <cstring>
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/save_data.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr uint16_t kChildClass = 8, kFadeClass = 7;
constexpr uint16_t kBackgroundKind = 0x450C, kCompanionKind = 0x4505, kFadeKind = 0x4014, kCursorKind = 0x40EE,
                   kMarkerKind = 0x40EF, kCueHolderKind = 0x40F0, kPanelKind = 0x40F5, kGroupHolderKind = 0x40F3,
                   kGuideKind = 0x46E5, kMarkHolderKind = 0x40F6, kTallyHolderKind = 0x40F8, kBadgeHolderKind = 0x40F7,
                   kFigureKind = 0x4024;

// A float as the bits of an argument word.
uint32_t bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

// The two-bit field of the option word that picks the argument sets.
bool alternate_set(const Frame& f) { return (f.get(SaveArea::kAddress, SaveArea::option_word) >> 26 & 3) != 0; }

// A child of `kind` with a free instance number, attached to `parent`; 0
// when no number or no record is free.
uint32_t create_child(const Frame& f, uint32_t parent, uint16_t kind, uint16_t cls, uint32_t x, uint32_t y,
                      uint32_t z) {
    const uint32_t n = static_cast<uint32_t>(f.call<kind_free_instance_number>(kind)) & 0xFFFF;
    if (n == ObjId::kNoInstance) return 0;
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | static_cast<uint32_t>(cls) << ObjId::kClassShift | n;
    const uint32_t child = static_cast<uint32_t>(f.call<object_create>(id, x, y, z));
    if (child != 0) f.call<object_child_attach>(parent, child);
    return child;
}

// In front of the camera: its x and y, its z plus the depth at `depth`.
void place_at_camera(const Frame& f, uint32_t object, uint32_t depth) {
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    for (uint32_t i = 0; i < 3; i++) {
        float v = f.get(camera, CameraRecord::top_left[i]);
        if (i == 2) v += overlay_f32(f, depth);
        f.set(object, GameObject::world_pos[i], v);
        f.set(object, GameObject::local_pos[i], v);
    }
}

void run_once(const Frame& f, uint32_t object) { f.call_addr(f.get(object, GameObject::state_routine), object); }

void set_display(const Frame& f, uint32_t object, int r, int g, int b) {
    const uint32_t gfx = f.get(object, GameObject::gfx);
    if (r >= 0) f.set(gfx, ObjGfx::prim_colour[0], r);
    if (g >= 0) f.set(gfx, ObjGfx::prim_colour[1], g);
    if (b >= 0) f.set(gfx, ObjGfx::prim_colour[2], b);
}
void clear_display_alpha(const Frame& f, uint32_t object) {
    f.set(f.get(object, GameObject::gfx), ObjGfx::prim_colour[3], 0);
}

// An object of the game's text-window creator, attached to a holder and
// placed in front of the camera.
uint32_t spawn_onto(const Frame& f, uint32_t holder, uint32_t kind, uint32_t variant, float a, float b, float s0,
                    float s1, uint32_t depth) {
    const uint32_t o = static_cast<uint32_t>(f.call<text_window_create_following>(kind, variant, a, b, s0, s1));
    if (o == 0) return 0;
    f.call<object_child_attach>(holder, o);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    place_at_camera(f, o, depth);
    f.set(o, GameObject::hidden, 0);
    return o;
}

// A spawned object under its holder, in front of the camera, in mode 2.
void hold_shown(const Frame& f, uint32_t holder, uint32_t o, uint32_t depth) {
    f.call<object_child_attach>(holder, o);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    place_at_camera(f, o, depth);
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::mode, 2);
    clear_display_alpha(f, o);
}

uint32_t holder(const Frame& f, uint32_t parent, uint16_t kind) {
    const uint32_t h = create_child(f, parent, kind, kChildClass, 0, 0, 0);
    if (h != 0) f.set(h, GameObject::attach_mode, GameObject::kAttachFree);
    return h;
}

// A holder with one kind-0x4024 figure whose floats depend on the option
// field; the holder goes again when the figure could not be made.
uint32_t figure_holder(const Frame& f, uint32_t parent, uint16_t kind, uint32_t variant, float x, float x_alt, float y,
                       uint32_t floats, uint32_t floats_alt, uint32_t depth) {
    const uint32_t h = holder(f, parent, kind);
    if (h == 0) return 0;
    run_once(f, h);
    const bool alt = alternate_set(f);
    const float s0 = alt ? overlay_f32(f, floats_alt) : overlay_f32(f, floats + 4);
    const float s1 = alt ? overlay_f32(f, floats_alt) : overlay_f32(f, floats);
    const uint32_t o = spawn_onto(f, h, kFigureKind, variant, alt ? x_alt : x, y, s0, s1, depth);
    if (o == 0) {
        f.call<object_destroy>(h);
        return 0;
    }
    return h;
}

}  // namespace

// stage_controller_find_child: first child of a kind in the parent's child slots.
GAME_FUNC(0x80444408, 0x84, stage_controller_find_child) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0);
    const uint16_t kind = static_cast<uint16_t>(f.arg_u32(1));
    for (uint32_t i = 0; i < GameObject::kMaxChildren; i++) {
        const uint32_t child = f.get(parent, GameObject::children[i]);
        if (child != 0 && f.get(child, GameObject::kind_code) == kind) return f.ret(child);
    }
    f.ret(0);
}
GAME_FUNC(0x8044448C, 0x24, stage_controller_find_child_of_kind) {
    Frame f(rdram, ctx);
    f.ret(f.call<stage_controller_find_child>(f.arg_u32(0), f.arg_u32(1) & 0xFFFF));
}

// stage_controller_spawn_background: the background object and the companion of kind 0x4505.
GAME_FUNC(0x804448D8, 0x64, stage_controller_spawn_background) {
    Frame f(rdram, ctx);
    create_child(f, f.arg_u32(0), kBackgroundKind, kChildClass, 0, 0, bits(9000.0f));
}
GAME_FUNC(0x8044493C, 0x5C, stage_controller_spawn_companion) {
    Frame f(rdram, ctx);
    create_child(f, f.arg_u32(0), kCompanionKind, kChildClass, 0, 0, 0);
}
GAME_FUNC(0x80444998, 0x28, stage_controller_spawn_fixed_children) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<stage_controller_spawn_background>(object);
    f.call<stage_controller_spawn_companion>(object);
}

// stage_controller_spawn_fade: the fade object, set up in the frame it is made.
GAME_FUNC(0x804449C0, 0x80, stage_controller_spawn_fade) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0);
    const uint32_t o = create_child(f, parent, kFadeKind, kFadeClass, bits(f.get(parent, GameObject::local_pos[0])),
                                    bits(f.get(parent, GameObject::local_pos[1])), bits(80.0f));
    if (o == 0) return;
    f.set(o, GameObject::local_pos[2], overlay_f32(f, StageCtlOverlay::fade_depth));
    run_once(f, o);
}

// stage_controller_spawn_cursor: the menu cursor and the marker, with the caller's position words.
GAME_FUNC(0x80444A40, 0x74, stage_controller_spawn_cursor) {
    Frame f(rdram, ctx);
    f.ret(create_child(f, f.arg_u32(0), kCursorKind, kChildClass, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)));
}
GAME_FUNC(0x80444AB4, 0x74, stage_controller_spawn_marker) {
    Frame f(rdram, ctx);
    f.ret(create_child(f, f.arg_u32(0), kMarkerKind, kChildClass, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)));
}

// The cue object: a holder and one spawned object (the holder stays when
// the spawn fails).
GAME_FUNC(0x80444B28, 0x16C, stage_controller_spawn_cue) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), code = f.arg_u32(1), a = f.arg_u32(2), b = f.arg_u32(3);
    const uint32_t s0 = f.arg_u32(4), s1 = f.arg_u32(5), s2 = f.arg_u32(6);
    const uint32_t h = holder(f, parent, kCueHolderKind);
    if (h == 0) return f.ret(0);
    place_at_camera(f, h, StageCtlOverlay::cue_holder_depth);
    clear_display_alpha(f, h);
    const uint32_t o = static_cast<uint32_t>(f.call<text_window_create_following>(code, a, b, s0, s1, s2));
    if (o != 0) hold_shown(f, h, o, StageCtlOverlay::cue_depth);
    f.ret(h);
}

GAME_FUNC(0x80444C94, 0xC8, stage_controller_spawn_panel) {
    Frame f(rdram, ctx);
    const uint32_t o = create_child(f, f.arg_u32(0), kPanelKind, kChildClass, 0, 0, 0);
    if (o == 0) return f.ret(0);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    run_once(f, o);
    place_at_camera(f, o, StageCtlOverlay::panel_depth);
    f.ret(o);
}

// stage_controller_spawn_group: A holder with the four objects of a row of the variant table.
GAME_FUNC(0x80444D5C, 0x1F0, stage_controller_spawn_group) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), row = f.arg_u32(1), a = f.arg_u32(2), b = f.arg_u32(3);
    const uint32_t s0 = f.arg_u32(4), s1 = f.arg_u32(5);
    const uint32_t h = holder(f, parent, kGroupHolderKind);
    if (h == 0) return f.ret(0);
    place_at_camera(f, h, StageCtlOverlay::group_holder_depth);
    f.set(h, GameObject::hidden, 0);
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t kind = f.rd<uint16_t>(overlay_base() + StageCtlOverlay::spawn_kinds + 2 * i);
        const uint32_t variant = f.rd<uint32_t>(overlay_base() + StageCtlOverlay::spawn_variants + 16 * row + 4 * i);
        const uint32_t o = static_cast<uint32_t>(f.call<text_window_create_following>(kind, variant, a, b, s0, s1));
        if (o != 0) hold_shown(f, h, o, StageCtlOverlay::group_depth);
    }
    f.ret(h);
}

// stage_controller_spawn_guide: the guide object at (x, y, z).
GAME_FUNC(0x804450A4, 0xA4, stage_controller_spawn_guide) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), x = f.arg_u32(1), y = f.arg_u32(2), z = f.arg_u32(3);
    const float position[3] = {f.arg_word_f(1), f.arg_word_f(2), f.arg_word_f(3)};
    const uint32_t o = create_child(f, parent, kGuideKind, kChildClass, x, y, z);
    if (o == 0) return f.ret(0);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_pos[i], position[i]);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    run_once(f, o);
    f.ret(o);
}
GAME_FUNC(0x80445DF0, 0x3C, stage_controller_ensure_guide) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0);
    if (f.call<stage_controller_find_child>(parent, kGuideKind) != 0) return;
    f.call<stage_controller_spawn_guide>(parent, 160.0f, 120.0f, -200.0f);
}

GAME_FUNC(0x80445148, 0x164, stage_controller_spawn_mark) {
    Frame f(rdram, ctx);
    f.ret(figure_holder(f, f.arg_u32(0), kMarkHolderKind, 55, -57.0f, -31.0f, -99.0f, StageCtlOverlay::mark_floats,
                        StageCtlOverlay::mark_floats_alt, StageCtlOverlay::mark_depth));
}

// stage_controller_spawn_tally: the tally holder with its three objects; any failed spawn takes the
// holder away again.
GAME_FUNC(0x804452AC, 0x304, stage_controller_spawn_tally) {
    Frame f(rdram, ctx);
    const uint32_t h = holder(f, f.arg_u32(0), kTallyHolderKind);
    if (h == 0) return f.ret(0);
    const bool alt = alternate_set(f);
    auto fl = [&](uint32_t offset) { return overlay_f32(f, offset); };
    const uint32_t a = spawn_onto(f, h, 0x40F1, 56, -39.0f, -124.0f, fl(StageCtlOverlay::tally_floats),
                                  fl(StageCtlOverlay::tally_floats), StageCtlOverlay::tally_depth);
    if (a != 0) clear_display_alpha(f, a);
    const uint32_t b = a == 0 ? 0
                       : alt  ? spawn_onto(f, h, 0x40F2, 57, -39.0f, -124.0f, fl(StageCtlOverlay::tally_floats_b_alt),
                                           fl(StageCtlOverlay::tally_floats_b_alt + 4), StageCtlOverlay::tally_depth_b)
                              : spawn_onto(f, h, 0x40F2, 57, -64.0f, -124.0f, fl(StageCtlOverlay::tally_floats_b),
                                           fl(StageCtlOverlay::tally_floats_b), StageCtlOverlay::tally_depth_b);
    if (b != 0) {
        set_display(f, b, 255, 255, 0);
        clear_display_alpha(f, b);
    }
    const uint32_t c = b == 0 ? 0
                              : spawn_onto(f, h, 0x4021, 58, -39.0f, -214.0f, fl(StageCtlOverlay::tally_floats_c),
                                           fl(StageCtlOverlay::tally_floats_c), StageCtlOverlay::tally_depth_c);
    if (c == 0) {
        f.call<object_destroy>(h);
        return f.ret(0);
    }
    set_display(f, c, 0, 255, 255);
    clear_display_alpha(f, c);
    run_once(f, h);
    f.ret(h);
}

GAME_FUNC(0x804455B0, 0x180, stage_controller_spawn_badge) {
    Frame f(rdram, ctx);
    const uint32_t h =
        figure_holder(f, f.arg_u32(0), kBadgeHolderKind, 70, -126.0f, -121.0f, -63.0f, StageCtlOverlay::badge_floats,
                      StageCtlOverlay::badge_floats_alt, StageCtlOverlay::badge_depth);
    if (h != 0) {
        if (const uint32_t o = f.call<stage_controller_find_child>(h, kFigureKind); o != 0)
            set_display(f, static_cast<uint32_t>(o), 255, 255, 0);
    }
    f.ret(h);
}

// stage_controller_remove_fade: removal of the fade object and of the menu cursor, wherever they are.
GAME_FUNC(0x80445730, 0x30, stage_controller_remove_fade) {
    Frame f(rdram, ctx);
    if (const uint32_t o = static_cast<uint32_t>(f.call<object_find_by_kind>(kFadeKind)); o != 0)
        f.call<object_tree_release>(o);
}
GAME_FUNC(0x80445760, 0x30, stage_controller_remove_cursor) {
    Frame f(rdram, ctx);
    if (const uint32_t o = static_cast<uint32_t>(f.call<object_find_by_kind>(kCursorKind)); o != 0)
        f.call<object_tree_release>(o);
}

GAME_FUNC(0x8044580C, 0x4C, stage_controller_remove_mark) {
    Frame f(rdram, ctx);
    const uint32_t h = static_cast<uint32_t>(f.call<stage_controller_find_child>(f.arg_u32(0), kMarkHolderKind));
    if (h == 0) return;
    if (const uint32_t o = static_cast<uint32_t>(f.call<stage_controller_find_child>(h, kFigureKind)); o != 0)
        f.call<text_window_display_drop>(o);
    f.call<object_tree_release>(h);
}

// stage_controller_spawn_scene_cue: the cue object of scene i, its code by the stage's result byte.
GAME_FUNC(0x80445858, 0xAC, stage_controller_spawn_scene_cue) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), i = f.arg_u32(1);
    const uint32_t result = f.get(GameGlobals::kAddress, GameGlobals::stage_results[i]);
    const uint32_t code = f.rd<uint8_t>(overlay_base() + StageCtlOverlay::spawn_codes + 4 * i + result);
    if (!alternate_set(f)) {
        f.call<stage_controller_spawn_cue>(parent, kFigureKind, code, -135.0f, 4.0f,
                                           overlay_f32(f, StageCtlOverlay::cue_floats + 4),
                                           overlay_f32(f, StageCtlOverlay::cue_floats));
    } else {
        const float v = overlay_f32(f, StageCtlOverlay::cue_floats_alt);
        f.call<stage_controller_spawn_cue>(parent, kFigureKind, code, -107.0f, 2.0f, v, v);
    }
}
