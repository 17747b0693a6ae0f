// The whirl: a controller that builds a figure of sixteen part objects,
// poses them from keyed animation frames scaled by its own size, covers the
// screen with a fader, and circles ever faster and larger until it leaves
// the screen; then the cover fades, the stage's handler runs and the event
// ends. Some parts hold a looping sound as loud as the figure is large.
#define GAME_SECTION_ROM 0xEB2A30u
#define GAME_SECTION_RAM 0x807BBCC0u
#include <algorithm>
#include <bit>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/whirl_figure.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using game::WhirlKey;
using game::WhirlPlacement;
using Data = game::WhirlOverlay;
using Work = game::WhirlWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

void enter(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<whirl_set_state>(o, uint32_t{Data::kMode}, uint32_t{sub});
}

// Counts +0x1E0 down; true once it is out.
bool count_out(const Frame& f, uint32_t o) {
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left == 0) return true;
    f.set(o, GameObject::kind_word, left - 1);
    return false;
}

}  // namespace

// Entry: the controller's, the part's or the sounding parts' init; 0 for
// any other code.
GAME_FUNC(0x807BBCC0, 0x58, whirl_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Data::kControllerKind) return f.ret(game::address_of<whirl_init>());
    if (kind == Data::kPartKind) return f.ret(game::address_of<whirl_part_init>());
    if (kind >= Data::kFirstSoundingKind && kind <= Data::kLastSoundingKind)
        return f.ret(game::address_of<whirl_sounding_part_init>());
    f.ret(0);
}

// The screen fader (kind 0x4014) as a child, started at once at full
// cover.
GAME_FUNC(0x807BBD18, 0x94, whirl_make_fader) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kFaderKind}));
    if (instance == ObjId::kNoInstance) return;
    const uint32_t id = uint32_t{Data::kFaderKind} << 16 | Data::kFaderIdClass | instance;
    const auto fader = static_cast<uint32_t>(f.call<object_create>(id, 0u, 0u, std::bit_cast<uint32_t>(Data::kFaderZ)));
    if (fader == 0) return;
    f.call<object_child_attach>(o, fader);
    f.call_addr(f.get(fader, GameObject::state_routine), fader);
    f.set(f.get(fader, GameObject::gfx), ObjGfx::prim_colour[3], uint8_t{255});
}

// Controller init: its start size and place, hidden itself, its work; the
// sixteen parts in order (any one missing ends it), posed; the fader and
// the start event.
GAME_FUNC(0x807BBDAC, 0x150, whirl_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float scale = overlay_f32(f, Data::kStartScale);
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
    f.set(o, GameObject::local_pos[0], Data::kStartX);
    f.set(o, GameObject::local_pos[1], Data::kStartY);
    if (f.call<whirl_make_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::width, Data::kExtent);
    f.set(o, GameObject::height, Data::kExtent);
    f.set(o, GameObject::offscreen_routine, 0u);
    f.set(o, GameObject::kept, uint8_t{1});
    const uint32_t w = game::work_of(f, o);
    f.call<whirl_reset_work>(o);
    enter(f, o, Data::kCircling);
    const uint32_t base = overlay_base();
    for (uint32_t i = 0; i < Work::kParts; i++) {
        const uint32_t part = static_cast<uint32_t>(f.call<whirl_make_part>(
            o, uint32_t{f.rd<uint16_t>(base + Data::kPartKinds + 2 * i)},
            static_cast<uint32_t>(static_cast<int32_t>(f.rd<int16_t>(base + Data::kPartPoses + 2 * i)))));
        f.set(w, Work::parts[i], part);
        if (part == 0) {
            // Kept objects are not released: let it go, or it would stay
            // with half a figure.
            f.set(o, GameObject::kept, uint8_t{0});
            f.call<object_destroy>(o);
            return;
        }
    }
    f.call<whirl_pose_parts>(w, GameObject::local_scale.at(o));
    f.call<whirl_make_fader>(o);
    f.call<sound_request_event>(Data::kStartEvent);
}

// The work record, made when there is none; r2 = 0 when memory ran out.
GAME_FUNC(0x807BBEFC, 0x48, whirl_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(game::kinds::kept_or_made_work(f, o, Work::kSize) != 0 ? 1 : 0);
}

// Work reset: cleared, the start delay, and the parts hidden until the
// circling starts.
GAME_FUNC(0x807BBF44, 0x40, whirl_reset_work) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    f.call<memory_fill_halves>(w, Work::kSize, 0u);
    f.set(w, Work::start_delay, Data::kStartDelay);
    f.set(w, Work::hide_all, uint8_t{1});
}

// (work, the controller's scale pair): every draw slot's part placed,
// scaled and angled for the current frame, each nearer than the last. A
// slot naming no part of the sixteen, or a part never made, is skipped.
GAME_FUNC(0x807BBF84, 0x1A4, whirl_pose_parts) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), scale = f.arg_u32(1);
    const float sx = f.rd<float>(scale), sy = f.rd<float>(scale + 4);
    const uint32_t base = overlay_base();
    const auto frame = static_cast<uint32_t>(f.get(w, Work::frame));
    const uint8_t hide_all = f.get(w, Work::hide_all);
    float depth = f.rd<float>(base + Data::kFirstDepth);
    const float step = f.rd<float>(base + Data::kDepthStep);
    for (uint32_t k = 0; k < Work::kParts; k++, depth += step) {
        const uint32_t index = f.rd<uint32_t>(base + Data::kDrawOrder + 64 * frame + 4 * k);
        if (index >= Work::kParts) continue;
        const uint32_t p = f.get(w, Work::parts[index]);
        if (p == 0) continue;
        const uint8_t hidden = hide_all != 0               ? hide_all
                               : index == Work::kParts - 1 ? f.rd<uint8_t>(base + Data::kLastPartHidden + frame)
                                                           : uint8_t{0};
        f.set(p, GameObject::hidden, hidden);
        const uint32_t e = base + Data::kPlacements + Data::kFrameStride * frame + WhirlPlacement::kSize * k;
        game::kinds::place_part<WhirlPlacement>(f, p, e, sx, sy);
        f.set(p, GameObject::local_pos[2], depth);
    }
}

// (work): one game frame of the keyed animation: the key held, or the next
// key (after the last, the first) and its frame and hold.
GAME_FUNC(0x807BC128, 0x58, whirl_animate) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    if (const int32_t hold = f.get(w, Work::hold); hold != 0) return f.set(w, Work::hold, hold - 1);
    int32_t key = f.get(w, Work::key) + 1;
    if (key >= static_cast<int32_t>(Data::kKeyCount)) key = 0;
    f.set(w, Work::key, key);
    const uint32_t entry = overlay_base() + Data::kKeys + WhirlKey::kSize * static_cast<uint32_t>(key);
    f.set(w, Work::frame, f.get(entry, WhirlKey::frame));
    f.set(w, Work::hold, f.get(entry, WhirlKey::hold));
}

// r2 = 1 once it has left the screen: it stops moving and waits to fade.
GAME_FUNC(0x807BC180, 0x4C, whirl_leave_when_off_screen) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!game::kinds::stopped_off_screen(f, o, Data::kLeaveFrames)) return f.ret(0);
    enter(f, o, Data::kLeaving);
    f.ret(1);
}

// The cover fades out by two a frame; gone (or never there), the next
// state.
GAME_FUNC(0x807BC1CC, 0x80, whirl_state_fade_cover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (game::kinds::cover_cleared(f, Data::kFaderKind, Data::kFadeStep)) enter(f, o, Data::kFading);
}

// Circling: the parts posed and animated; after stage 3 it may leave.
// First the start delay; then it grows toward full size, moves along its
// angle, and turns faster stage by stage.
GAME_FUNC(0x807BC24C, 0x1D4, whirl_state_circle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = game::work_of(f, o), base = overlay_base();
    f.call<whirl_pose_parts>(w, GameObject::local_scale.at(o));
    f.call<whirl_animate>(w);
    if (f.get(w, Work::stage) > 3 && f.call<whirl_leave_when_off_screen>(o) != 0) return;
    const int32_t delay = f.get(w, Work::start_delay);
    if (delay > 1) return f.set(w, Work::start_delay, delay - 1);
    if (delay == 1) {
        f.set(w, Work::start_delay, 0);
        f.set(w, Work::stage, 0);
        f.set(o, GameObject::local_rot[2], 0.0f);
        f.set(w, Work::growth, 0.0f);
        f.set(o, GameObject::kind_word, f.rd<int32_t>(base + Data::kStageFrames));
        f.set(w, Work::hide_all, uint8_t{0});
        return;
    }
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    const float growth = std::min(f.get(w, Work::growth) + f.rd<float>(base + Data::kGrowthStep),
                                  f.rd<float>(base + Data::kGrowthLimit));
    f.set(w, Work::growth, growth);
    const float scale = std::min(f.get(o, GameObject::local_scale[0]) + growth, 1.0f);
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
    const float angle = f.get(o, GameObject::local_rot[2]);
    const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
    f.set(o, GameObject::velocity[0], -4.0f * s * scale);
    f.set(o, GameObject::velocity[1], 4.0f * c * scale);
    const int32_t left = f.get(o, GameObject::kind_word) - 1;
    f.set(o, GameObject::kind_word, left);
    int32_t stage = f.get(w, Work::stage);
    if (left <= 0) {
        stage = std::min(stage + 1, Data::kLastStage);
        f.set(w, Work::stage, stage);
        f.set(o, GameObject::kind_word, f.rd<int32_t>(base + Data::kStageFrames + 4 * static_cast<uint32_t>(stage)));
    }
    f.set(o, GameObject::local_rot[2], angle + f.rd<float>(base + Data::kTurnSteps + 4 * static_cast<uint32_t>(stage)));
}

// Waiting before the stage's handler; then the last wait.
GAME_FUNC(0x807BC420, 0x54, whirl_state_wait_handler) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!count_out(f, o)) return;
    f.call<view_routine_dispatch>(Data::kStageHandler);
    f.set(o, GameObject::kind_word, Data::kEndFrames);
    enter(f, o, Data::kEnding);
}

// The last wait: the event ends, the game moves on and the whirl goes with
// its parts.
GAME_FUNC(0x807BC474, 0x58, whirl_state_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!count_out(f, o)) return;
    f.call<game_state_change_request>(0u, 0u, Data::kEndRequest);
    f.set(o, GameObject::kept, uint8_t{0});
    f.call<object_tree_release>(o);
}

// A state that does nothing.
GAME_FUNC(0x807BC4CC, 0x8, whirl_state_idle) {}

// (controller, mode, sub-state): five routine words a mode.
GAME_FUNC(0x807BC4D4, 0x40, whirl_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kControllerStates, 20);
}

// A part: no motion, the part display, hidden until posed; its second
// sub-state when it starts at pose 4.
GAME_FUNC(0x807BC514, 0x68, whirl_part_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::init_still_part(f, o, overlay_base() + Data::kPartGraphics, 1);
    f.call<whirl_part_set_state>(o, uint32_t{Data::kMode},
                                 f.get(o, GameObject::frame_id) == Data::kSecondPose ? 2u : 1u);
}

// A part's frames in turn, each for two game frames.
GAME_FUNC(0x807BC57C, 0x44, whirl_part_state_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!count_out(f, o)) return;
    const uint16_t frame = f.get(o, GameObject::frame_id);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(frame + 1 >= Data::kPoses ? 0 : frame + 1));
    f.set(o, GameObject::kind_word, 1);
}

// (part, mode, sub-state): three routine words a mode.
GAME_FUNC(0x807BC5C0, 0x40, whirl_part_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kPartStates, 12);
}

// The sounding part's loop, as loud as the part is large: started in a free
// column, then kept up to date.
GAME_FUNC(0x807BC600, 0xB4, whirl_part_keep_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto volume =
        std::clamp(static_cast<int32_t>(f.get(o, GameObject::local_scale[0]) * 127.0f), int32_t{0}, int32_t{127});
    const uint32_t args = static_cast<uint32_t>(f.call<sound_args_pan_param>(
        static_cast<uint32_t>(volume), f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    game::kinds::keep_table_sound(f, o, Data::kSoundRow, args, Data::kNoColumn);
}

// The sounding part's loop stopped.
GAME_FUNC(0x807BC6B4, 0x28, whirl_part_stop_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(Data::kSoundRow, static_cast<int32_t>(f.get(o, GameObject::sound_column)));
}

// Removal of a sounding part: its loop stops, then the usual release.
GAME_FUNC(0x807BC6DC, 0x28, whirl_part_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<whirl_part_stop_sound>(o);
    f.call<object_release_hook_default>(o);
}

// A sounding part: no motion, its display, hidden until posed, no loop
// yet, its own removal.
GAME_FUNC(0x807BC704, 0x5C, whirl_sounding_part_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::init_still_part(f, o, overlay_base() + Data::kSoundingGraphics, 1);
    f.set(o, GameObject::sound_column, Data::kNoColumn);
    f.set(o, GameObject::removal_routine, game::address_of<whirl_part_remove>());
    f.call<whirl_sounding_part_set_state>(o, uint32_t{Data::kMode}, 1u);
}

// The sounding part while shown keeps its loop going.
GAME_FUNC(0x807BC760, 0x2C, whirl_sounding_part_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::hidden) == 0) f.call<whirl_part_keep_sound>(o);
}

// (sounding part, mode, sub-state): two routine words a mode.
GAME_FUNC(0x807BC78C, 0x38, whirl_sounding_part_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kSoundingStates, 8);
}

// (parent, kind, pose): a part attached to the parent at its pose; 0 when
// no instance number or record is free.
GAME_FUNC(0x807BC7C4, 0x8C, whirl_make_part) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), kind = f.arg_u32(1) & 0xFFFF, pose = f.arg_u32(2);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == ObjId::kNoInstance) return f.ret(0u);
    const uint32_t id = kind << 16 | Data::kPartIdClass | instance;
    const auto part = static_cast<uint32_t>(f.call<object_create>(id, 0u, 0u, std::bit_cast<uint32_t>(Data::kPartZ)));
    if (part != 0) {
        f.set(part, GameObject::frame_id, static_cast<uint16_t>(pose));
        f.call<object_child_attach>(parent, part);
    }
    f.ret(part);
}
