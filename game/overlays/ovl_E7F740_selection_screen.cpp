// The selection screen and its animated child groups. The screen's parent
// makes its children and its backdrop, lays the children out from a
// 55-frame table every frame, fades the backdrop out, shrinks in, rises
// and flies to its place while the children's colours fade; once the
// backdrop is faded in again the selection becomes a game-state request.
// The other kinds are children that rest in their states.
#define GAME_SECTION_ROM 0xE7F740u
#define GAME_SECTION_RAM 0x807801F0u
#include <algorithm>
#include <bit>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/save_data.h"
#include "game/records/selection_screen.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = SelectionScreenOverlay;
using W = SelectionScreenWork;
using Holder = SelectionHolderWork;
using Entry = SelectionLayoutEntry;
using Motion = SelectionMotion;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

constexpr uint32_t kG = GameGlobals::kAddress;

void set_state(const Frame& f, uint32_t o, uint32_t mode, uint32_t sub) {
    f.call<selection_screen_set_state>(o, mode, sub);
}

void set_scale(const Frame& f, uint32_t o, float s) {
    f.set(o, GameObject::local_scale[0], s);
    f.set(o, GameObject::local_scale[1], s);
}

// The backdrop's opacity byte, through its display record.
uint32_t backdrop_gfx(const Frame& f, uint32_t w) {
    const uint32_t backdrop = f.get(w, W::backdrop);
    return backdrop == 0 ? 0 : f.get(backdrop, GameObject::gfx);
}

// The work of the selection holder's parent; 0 while the screen has none.
uint32_t holder_work(const Frame& f, uint32_t w) {
    const uint32_t holder = f.get(w, W::selection_holder);
    if (holder == 0) return 0;
    const uint32_t parent = f.get(holder, GameObject::parent);
    return parent == 0 ? 0 : work_of(f, parent);
}

uint32_t selection(const Frame& f, uint32_t w) {
    const uint32_t hw = holder_work(f, w);
    return hw == 0 ? 0 : f.get(hw, Holder::selection);
}

// The children in their slots (empty and vacated slots passed over).
template <class Each>
void for_children(const Frame& f, uint32_t o, uint32_t limit, Each&& each) {
    const auto count = static_cast<uint32_t>(std::max<int16_t>(f.get(o, GameObject::child_count), 0));
    for (uint32_t i = 0; i < std::min(count, limit); i++) {
        const uint32_t child = f.get(o, GameObject::children[i]);
        if (child != ObjList::kEmpty && child != ObjList::kVacated) each(i, child);
    }
}

// The game state the ending screen asks for: a bonus stage (9 for the
// wide layout, else 41) while the trigger block is held, else the stage
// map with its entry mode.
void request_map(const Frame& f, int32_t entry_mode) {
    f.call<game_state_change_request>(0u, 0u, 4u);
    f.set(kG, GameGlobals::stage_mode, entry_mode);
}

void request_bonus(const Frame& f) {
    const uint32_t layout =
        (f.get(SaveArea::kAddress, SaveArea::option_word) >> SaveArea::kLayoutShift) & SaveArea::kLayoutMask;
    f.call<game_state_change_request>(0u, 0u, layout == 1 ? 9u : 41u);
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x807801F0, 0x10, selection_screen_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<selection_screen_init>());
}

// (child, layout entry, scale as f32 bits): the child where the entry puts
// it, scaled.
GAME_FUNC(0x80780200, 0x60, selection_screen_lay_out_child) {
    Frame f(rdram, ctx);
    const uint32_t child = f.arg_u32(0), e = f.arg_u32(1);
    const float scale = f.arg_word_f(2);
    f.set(child, GameObject::local_pos[0], static_cast<float>(f.get(e, Entry::x)) * scale);
    f.set(child, GameObject::local_pos[1], static_cast<float>(f.get(e, Entry::y)) * scale);
    f.set(child, GameObject::local_scale[0], f.get(e, Entry::scale_x) * scale);
    f.set(child, GameObject::local_scale[1], f.get(e, Entry::scale_y) * scale);
    f.set(child, GameObject::local_rot[2], f.get(e, Entry::angle));
    f.set(child, GameObject::pose, f.get(e, Entry::facing));
}

// The children from the current layout frame, then the next frame (55
// round). A frame has entries for 16 children; any further child (the
// screen's backdrop) keeps its place.
GAME_FUNC(0x80780260, 0x148, selection_screen_lay_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto frame = static_cast<int16_t>(f.get(o, GameObject::frame_id));
    const uint32_t rows = overlay_base() + D::kLayouts + Entry::kFrameSize * static_cast<uint32_t>(frame);
    const uint32_t scale = std::bit_cast<uint32_t>(f.get(o, GameObject::local_scale[0]));
    for_children(f, o, Entry::kEntries, [&](uint32_t i, uint32_t child) {
        f.call<selection_screen_lay_out_child>(child, rows + Entry::kSize * i, scale);
    });
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(frame >= D::kLastFrame ? 0 : frame + 1));
}

// The screen's children in their order and depths, the eleventh by the
// current slot, the backdrop last (at the screen's own depth, opaque). A
// child that cannot be made is left out.
GAME_FUNC(0x807803A8, 0x31C, selection_screen_make_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t slot_kind = f.rd<uint32_t>(overlay_base() + D::kSlotKinds +
                                              4u * static_cast<uint32_t>(f.get(kG, GameGlobals::current_slot)));
    const uint32_t ids[16] = {0x463B0200, 0x463C0200, 0x463C0201, 0x463C0202, 0x463C0203, 0x46520200,
                              0x46520201, 0x46520202, 0x46520203, 0x463E0200, slot_kind,  0x463E0200,
                              0x463E0201, 0x463E0202, 0x46520204, 0x46520205};
    static constexpr float kDepths[16] = {0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f, 0.007f, 0.008f,
                                          0.009f, 0.01f,  0.011f, 0.012f, 0.013f, 0.014f, 0.015f, 0.016f};
    for (uint32_t i = 0; i < 16; i++) {
        const uint32_t child = U32(f.call<object_create>(ids[i], 0u, 0u, std::bit_cast<uint32_t>(kDepths[i])));
        if (child == 0) continue;
        f.call<object_child_attach>(o, child);
        if (i == 9) f.set(child, GameObject::frame_id, uint16_t{1});
    }
    const uint32_t w = work_of(f, o);
    const uint32_t backdrop =
        U32(f.call<object_create>(D::kBackdropId, 0u, 0u, std::bit_cast<uint32_t>(f.get(o, GameObject::local_pos[2]))));
    f.set(w, W::backdrop, backdrop);
    if (backdrop != 0) {
        f.call<object_child_attach>(o, backdrop);
        f.set(backdrop, GameObject::attach_mode, GameObject::kAttachFree);
        f.set(f.get(backdrop, GameObject::gfx), ObjGfx::prim_colour[3], uint8_t{255});
    }
    f.set(w, W::fade_in, 0.0f);
}

// Init of every kind: shown, the default motion; by kind its display data
// and first state. The screen's parent takes its work and its children
// and clears the stage's slot bits and pauses.
GAME_FUNC(0x807806C4, 0x12C, selection_screen_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    const uint32_t index = static_cast<uint32_t>(f.get(o, GameObject::kind_code) - D::kFirstKind);
    const uint32_t graphics = overlay_base() + D::kGraphics;
    const uint32_t gfx = f.get(o, GameObject::gfx);
    if (index == 0 || index == 3 || index == D::kPoseFourIndex || (index >= 27 && index <= 34)) {
        if (index == D::kPoseFourIndex) f.set(o, GameObject::frame_id, uint16_t{4});
        f.set(gfx, ObjGfx::frame_flags, graphics);
        set_state(f, o, 0, 1);
    } else if (index == D::kSoundIndex) {
        f.set(gfx, ObjGfx::frame_flags, graphics);
        f.set(o, GameObject::sound_column, D::kNoColumn);
        set_state(f, o, 1, 1);
    } else if (index == D::kScreenIndex) {
        const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
        f.set(o, GameObject::work, w);
        if (w == 0) {
            f.call<object_destroy>(o);
            return;
        }
        f.call<selection_screen_make_children>(o);
        f.set(kG, GameGlobals::stage_flags, f.get(kG, GameGlobals::stage_flags) & ~D::kSlotMaskCleared);
        f.set(kG, GameGlobals::freeze_level, uint8_t{0});
        f.set(kG, GameGlobals::freeze_flag, uint8_t{0});
        f.set(kG, GameGlobals::new_rank, 0u);
        set_state(f, o, D::kScreenMode, 1);
    }
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// The looping sound, as loud as the object is large (full from scale 1).
GAME_FUNC(0x807807F0, 0xBC, selection_screen_keep_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto volume = static_cast<int32_t>(127.0f * std::min(f.get(o, GameObject::local_scale[0]), 1.0f));
    const uint32_t args = U32(f.call<sound_args_pan_param>(
        static_cast<uint32_t>(volume), f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    kinds::keep_table_sound(f, o, D::kSoundRow, args, D::kNoColumn);
}

GAME_FUNC(0x807808AC, 0x28, selection_screen_stop_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(D::kSoundRow, static_cast<uint32_t>(f.get(o, GameObject::sound_column)));
}

// The backdrop fades out; once gone the screen shows at one and a half.
GAME_FUNC(0x807808D4, 0x6C, selection_screen_state_fade_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t gfx = backdrop_gfx(f, work_of(f, o));
    const int32_t opacity = gfx == 0 ? 0 : f.get(gfx, ObjGfx::prim_colour[3]);
    if (opacity >= D::kFadeFloor) {
        f.set(gfx, ObjGfx::prim_colour[3], static_cast<uint8_t>(opacity - D::kFadeStep));
        return;
    }
    set_state(f, o, D::kScreenMode, 2);
    set_scale(f, o, D::kFadedScale);
    if (gfx != 0) f.set(gfx, ObjGfx::prim_colour[3], uint8_t{0});
}

// Shrinking to its size, moving on its ramps.
GAME_FUNC(0x80780940, 0x8C, selection_screen_state_shrink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<selection_screen_lay_out>(o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    float scale = f.get(o, GameObject::local_scale[0]) - overlay_f32(f, D::kShrinkStep);
    if (scale <= 1.0f) {
        scale = 1.0f;
        set_state(f, o, D::kScreenMode, 3);
    }
    set_scale(f, o, scale);
}

// 20 frames at its size, then it rises.
GAME_FUNC(0x807809CC, 0x58, selection_screen_state_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<selection_screen_lay_out>(o);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames != D::kRiseFrames) return;
    set_state(f, o, D::kScreenMode, 4);
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, D::kRiseStep));
}

// A step of the children's fade: the first colour down to 155, the second
// up to 100, all children taking the first child's.
GAME_FUNC(0x80780A24, 0x1F4, selection_screen_fade_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t first = f.get(o, GameObject::children[0]);
    if (f.get(o, GameObject::child_count) <= 0 || first == ObjList::kEmpty || first == ObjList::kVacated) return;
    const uint32_t g = f.get(first, GameObject::gfx);
    const uint8_t pa = f.get(g, ObjGfx::prim_colour[0]), pb = f.get(g, ObjGfx::env_colour[0]);
    const auto a = static_cast<uint8_t>(pa > D::kFirstColourFloor + 1 ? pa - 1 : D::kFirstColourFloor);
    const auto b = static_cast<uint8_t>(pb < D::kSecondColourTop ? pb + 1 : D::kSecondColourTop);
    for_children(f, o, GameObject::kMaxChildren, [&](uint32_t, uint32_t child) {
        const uint32_t cg = f.get(child, GameObject::gfx);
        for (uint32_t c = 0; c < 3; c++) {
            f.set(cg, ObjGfx::prim_colour[c], a);
            f.set(cg, ObjGfx::env_colour[c], b);
        }
    });
}

// Rising and shrinking, the children fading every third frame; past the
// top it comes back in small at the right, flying.
GAME_FUNC(0x80780C18, 0xD4, selection_screen_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float scale = f.get(o, GameObject::local_scale[0]);
    f.call<selection_screen_lay_out>(o);
    set_scale(f, o, scale - overlay_f32(f, D::kRiseShrink));
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames > D::kFadeEvery) {
        f.call<selection_screen_fade_children>(o);
        f.set(o, GameObject::kind_word, 0);
    }
    if (f.get(o, GameObject::local_pos[1]) >= D::kRiseTop) return;
    set_scale(f, o, overlay_f32(f, D::kRestartScale));
    f.set(o, GameObject::local_pos[0], D::kRestartX);
    f.set(o, GameObject::local_pos[1], D::kRestartY);
    set_state(f, o, D::kScreenMode, 5);
}

// The progress of a finished round given up: the stage parameters cleared,
// all rounds open but the last kept, and the save written.
GAME_FUNC(0x80780CEC, 0xD8, selection_screen_reset_progress) {
    Frame f(rdram, ctx);
    constexpr uint32_t s = SaveArea::kAddress;
    for (uint32_t i = 0; i < 5; i++) f.set(s, SaveArea::stage_param_counts[i], uint16_t{0});
    f.set(s, SaveArea::progress_bytes[0], uint8_t{0x3F});
    f.set(s, SaveArea::progress_bytes[1], static_cast<uint8_t>(f.get(s, SaveArea::progress_bytes[1]) & 0x0F));
    f.set(s, SaveArea::progress_bytes[2], uint8_t{0});
    f.set(s, SaveArea::progress_bytes[3], uint8_t{0});
    f.call<save_data_write>();
}

// (screen work): the backdrop fades in; once opaque, the selection becomes
// the game-state request (again on every later call).
GAME_FUNC(0x80780DC4, 0x290, selection_screen_fade_in) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t gfx = backdrop_gfx(f, w);
    if (gfx == 0) return;
    const int32_t v = f.get(gfx, ObjGfx::prim_colour[3]) + D::kFadeStep;
    const uint32_t s = selection(f, w);
    if (v <= 254) {
        f.set(gfx, ObjGfx::prim_colour[3], static_cast<uint8_t>(v));
        return;
    }
    f.set(gfx, ObjGfx::prim_colour[3], uint8_t{255});
    const bool bonus = f.get(kG, GameGlobals::record_mode) != 0;
    if ((f.get(kG, GameGlobals::stage_flags) & 0xFF) != 0) {
        if (s == 0 || s == 1) {
            f.call<game_state_change_request>(0u, 6u, 2u);
            // The round's start values back from their saved copies.
            for (uint32_t i = 0; i < 5; i++)
                f.set(kG, GameGlobals::tallies[i], f.get(kG, GameGlobals::saved_tallies[i]));
            f.set(kG, GameGlobals::stage_counter, f.get(kG, GameGlobals::saved_stage_counter));
            f.call<memory_copy_halves>(GameGlobals::pickup_history.at(kG), GameGlobals::saved_pickup_history.at(kG),
                                       120u);
            f.call<memory_copy_halves>(GameGlobals::slot_counters.at(kG), GameGlobals::saved_slot_counters.at(kG), 32u);
        } else if (s == 2) {
            f.call<stage_progress_reset>();
            if (bonus) {
                request_bonus(f);
            } else {
                request_map(f, 3);
            }
        } else if (s == 3) {
            request_map(f, 2);
        }
        return;
    }
    if (bonus) {
        request_bonus(f);
        return;
    }
    request_map(f, 2);
    if (f.get(kG, GameGlobals::stage_results[4]) != 3) {
        constexpr uint32_t kProgressBits = 1u << 6 | 1u << 7 | 1u << 14 | 1u << 15 | 1u << 16;
        f.set(kG, GameGlobals::stage_flags, f.get(kG, GameGlobals::stage_flags) & ~kProgressBits);
        f.set(SaveArea::kAddress, SaveArea::sound_option,
              static_cast<uint8_t>(f.get(SaveArea::kAddress, SaveArea::sound_option) & ~0x30u));
        f.call<selection_screen_reset_progress>();
    }
    f.set(kG, GameGlobals::stage_flags_ready, 0u);
}

// Flying to its place, shrinking to its smallest: landed, it and its
// children hide and the holder is told; flown past the holder it turns
// back.
GAME_FUNC(0x80781054, 0x20C, selection_screen_state_fly) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (w != 0 && f.get(w, W::fade_in) != 0.0f) f.call<selection_screen_fade_in>(w);
    set_scale(f, o,
              std::max(f.get(o, GameObject::local_scale[0]) - overlay_f32(f, D::kFlyShrink),
                       overlay_f32(f, D::kFlySmallest)));
    f.call<selection_screen_lay_out>(o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    if (D::kLandMinX <= x && x <= D::kLandMaxX && D::kLandMinY <= y && y <= D::kLandMaxY) {
        f.set(o, GameObject::hidden, uint8_t{1});
        for_children(f, o, GameObject::kMaxChildren,
                     [&](uint32_t, uint32_t child) { f.set(child, GameObject::hidden, uint8_t{1}); });
        set_state(f, o, D::kScreenMode, 6);
        f.set(ObjectRun::change_flag, uint8_t{1});
        const uint32_t hw = w == 0 ? 0 : holder_work(f, w);
        if (hw != 0) f.set(hw, Holder::done, 1u);
        return;
    }
    const uint32_t holder = w == 0 ? 0 : f.get(w, W::selection_holder);
    if (holder == 0) return;
    const float vx = f.get(o, GameObject::velocity[0]), tx = f.get(o, GameObject::target_velocity[0]);
    if (vx < 0.0f && tx < 0.0f && x <= f.get(holder, GameObject::world_pos[0])) {
        f.set(o, GameObject::target_velocity[0], -tx);
        f.set(o, GameObject::target_velocity[1], -f.get(o, GameObject::target_velocity[1]));
    }
}

// Waiting for the selection, the backdrop fading in while asked to.
GAME_FUNC(0x80781260, 0x6C, selection_screen_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (f.get(w, W::fade_in) != 0.0f) f.call<selection_screen_fade_in>(w);
    if (selection(f, w) != 0) set_state(f, o, D::kScreenMode, 7);
}

GAME_FUNC(0x807812CC, 0x20, selection_screen_state_fade_in) {
    Frame f(rdram, ctx);
    f.call<selection_screen_fade_in>(work_of(f, f.arg_u32(0)));
}

GAME_FUNC(0x807812EC, 0x8, selection_screen_state_idle) {}

// The sound heard while the object is larger than its threshold; its
// frame counter runs 0-3.
GAME_FUNC(0x807812F4, 0x70, selection_screen_state_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (overlay_f32(f, D::kSoundScale) < f.get(o, GameObject::local_scale[0])) {
        f.call<selection_screen_keep_sound>(o);
    } else {
        f.call<selection_screen_stop_sound>(o);
    }
    const auto frame = static_cast<int16_t>(f.get(o, GameObject::frame_id) + 1);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(frame >= D::kSoundFrames ? 0 : frame));
}

// (speed vector, sub-state): the sub-state's speeds and their targets,
// the overlay's steps, the rest still.
GAME_FUNC(0x80781364, 0x8C, selection_screen_load_motion) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0), sub = f.arg_u32(1);
    const uint32_t m = f.rd<uint32_t>(overlay_base() + D::kMotions + 4 * sub);
    constexpr uint32_t kTarget = 0x18, kStep = 0x24;  // from the speed vector, as the object holds them
    f.wr<float>(v, f.get(m, Motion::speed_x));
    f.wr<float>(v + 4, f.get(m, Motion::speed_y));
    f.wr<float>(v + kTarget, f.get(m, Motion::target_x));
    f.wr<float>(v + kTarget + 4, f.get(m, Motion::target_y));
    f.wr<float>(v + kTarget + 8, 0.0f);
    f.wr<float>(v + kStep, overlay_f32(f, D::kStepX));
    f.wr<float>(v + kStep + 4, overlay_f32(f, D::kStepY));
    for (uint32_t i = 8; i < 0x18; i += 4) f.wr<float>(v + kStep + i, 0.0f);
}

// (object, mode, sub-state): eight routine words a mode; the frame
// counter restarts and the sub-state's motion is loaded.
GAME_FUNC(0x807813F0, 0x60, selection_screen_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto sub = static_cast<uint8_t>(f.arg_u32(2));
    kinds::set_table_mode(f, overlay_base() + D::kStateTable, D::kStateRow);
    f.set(o, GameObject::kind_word, 0);
    f.call<selection_screen_load_motion>(GameObject::velocity.at(o), uint32_t{sub});
}
