// The pick-up history strip: 30 icons fixed to the screen that show the
// types of the pick-ups recorded, each new one rolling in. The pad's up and
// down change its size and the left shoulder shows or hides it; a full
// history plays the reaction (a ripple, a pulse of the whole strip, the
// player's two shared states, the icons spiralling in) before it hides.
#define GAME_SECTION_ROM 0xCB0E70u
#define GAME_SECTION_RAM 0x80579A40u
#include <algorithm>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/image_resources.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/pickup_history_strip.h"
#include "game/records/s2dex.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::HistoryStripWork;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjWork;
using game::PadState;
using game::SpriteTile;
using game::UObjSprite;
using W = HistoryStripWork;
using D = game::HistoryStripOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

constexpr uint32_t G = GameGlobals::kAddress;

uint32_t gfx_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::gfx); }
uint32_t buffer(const Frame& f, uint32_t o, uint32_t b) { return f.get(gfx_of(f, o), ObjGfx::buffers[b]); }
uint32_t current_buffer(const Frame& f, uint32_t o) {
    return buffer(f, o, f.get(gfx_of(f, o), ObjGfx::buffer_select) != 0 ? 1 : 0);
}
uint32_t sprite(uint32_t buf, uint32_t i) { return buf + SpriteTile::kSize * i + SpriteTile::kSprite; }
float size(const Frame& f) { return f.get(G, GameGlobals::play_scale); }
int32_t history_count(const Frame& f) { return f.get(G, GameGlobals::stage_counter); }

// The kind's image of frame n: frames lie one stride apart.
uint32_t frame_texture(const Frame& f, uint32_t o, int32_t frame) {
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    return f.get(desc, ObjKindDesc::images) +
           static_cast<uint32_t>(frame * static_cast<int32_t>(f.get(desc, ObjKindDesc::draw_setup_third)));
}
void show_frame(const Frame& f, uint32_t buf, uint32_t i, uint32_t texture) {
    f.call<sprite_tile_image_set>(buf, i, texture);
}
void set_mode(const Frame& f, uint32_t o, uint8_t mode) { f.call<history_strip_set_mode>(o, mode); }
void place_at_size(const Frame& f, uint32_t o) { f.call<history_strip_place_at_size>(o); }

bool second_event_set(const Frame& f) {
    const uint8_t slot = f.get(G, GameGlobals::stage_slot);
    return slot == D::kSecondEventSetA || slot == D::kSecondEventSetB;
}
// Stages 9-12 and 21-24 keep the player out of the reaction's states.
bool bonus_stage(const Frame& f) {
    const int32_t stage = f.get(G, GameGlobals::last_stage_number);
    return (stage >= 9 && stage <= 12) || (stage >= 21 && stage <= 24);
}

// Both scales of record i of a buffer.
void scale_record(const Frame& f, uint32_t buf, uint32_t i, float scale) {
    const auto value = static_cast<uint16_t>(f.call<sprite_scale_value>(scale));
    f.set(sprite(buf, i), UObjSprite::scale_x, value);
    f.set(sprite(buf, i), UObjSprite::scale_y, value);
}

// The size step of one direction of the pad.
struct SizeInput {
    uint32_t stop, stop_limit, slide_limit, press_step, repeat_step;
    int32_t row;
    game::Field<int32_t> timer, other_timer;
    bool up;
};

void size_input(const Frame& f, uint32_t o, uint32_t w, const SizeInput& in, bool pressed) {
    const float s = size(f);
    float limit = 0.0f;
    if (s == overlay_f32(f, in.stop)) {
        f.call<history_strip_slide_sound_stop>(o);
        limit = overlay_f32(f, in.stop_limit);
    } else {
        if (f.get(w, W::slide_row) != in.row) {
            f.call<history_strip_slide_sound_stop>(o);
            f.set(w, W::slide_row, in.row);
        }
        f.call<history_strip_slide_sound>(o);
        limit = overlay_f32(f, in.slide_limit);
    }
    f.set(w, in.other_timer, 0);
    uint32_t step = 0;
    if (pressed) {
        f.set(w, in.timer, D::kPressRepeat);
        step = in.press_step;
    } else if (f.get(w, in.timer) == 0) {
        f.set(w, in.timer, D::kHeldRepeat);
        step = in.repeat_step;
    } else {
        return;
    }
    const float moved = in.up ? s + overlay_f32(f, step) : s - overlay_f32(f, step);
    f.set(G, GameGlobals::play_scale, in.up ? std::min(moved, limit) : std::max(moved, limit));
}

// Icons from index `from` on emptied in both buffers.
void empty_icons(const Frame& f, uint32_t o, uint32_t w, uint32_t from) {
    for (uint32_t i = from; i < D::kIcons; i++) {
        f.set(w, W::frames[i], int16_t{0});
        for (uint32_t b = 0; b < 2; b++) show_frame(f, buffer(f, o, b), i, frame_texture(f, o, 0));
    }
}

}  // namespace

// Entry: the created flag cleared, the pool of one, the creation hook that
// the object manager calls every frame; the strip's init.
GAME_FUNC(0x80579A40, 0x50, history_strip_entry) {
    Frame f(rdram, ctx);
    f.wr<uint32_t>(overlay_base() + D::kCreated, 0u);
    f.call<pool_init>(overlay_base() + D::kPool, overlay_base() + D::kPoolStorage, 1u);
    f.set(G, GameGlobals::phase_hook, game::address_of<history_strip_create>());
    f.ret(game::address_of<history_strip_init>());
}

// Motion block set-up (object +0xC4): no motion routine, everything still
// but a depth target of 8.
GAME_FUNC(0x80579A90, 0x64, history_strip_motion_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0) - GameObject::velocity.offset;
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    for (uint32_t i = 0; i < 2; i++) {
        f.set(o, GameObject::target_velocity[i], 0.0f);
        f.set(o, GameObject::velocity_step[i], 0.0f);
    }
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::motion_params[i], 0u);
    f.set(o, GameObject::target_velocity[2], 8.0f);
    f.set(o, GameObject::motion_index, 0);
    f.set(o, GameObject::velocity_step[2], overlay_f32(f, D::kStepZ));
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// Load the icons from the history: each recorded type shows at once in
// both buffers; a negative type ends the load.
GAME_FUNC(0x80579AF4, 0x124, history_strip_load_icons) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const int32_t n = history_count(f);
    f.set(w, W::shown, n);
    uint32_t i = 0;
    for (; static_cast<int32_t>(i) < n && i < D::kIcons; i++) {
        const auto type = static_cast<int16_t>(f.get(G, GameGlobals::pickup_types[i]));
        f.set(w, W::frames[i], type);
        if (type < 0) break;
        const uint32_t texture = frame_texture(f, o, D::kFirstTypeFrame + type);
        for (uint32_t b = 0; b < 2; b++) show_frame(f, buffer(f, o, b), i, texture);
    }
    if (i < D::kIcons && f.get(w, W::frames[i]) != 0) {
        f.set(o, GameObject::hidden, f.get(G, GameGlobals::history_hidden));
        set_mode(f, o, D::kModeRoll);
    }
}

// Slide sound: started in a free column of the row, else the running one
// updated.
GAME_FUNC(0x80579C18, 0x54, history_strip_slide_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t row = f.get(game::work_of(f, o), W::slide_row);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn) {
        f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<sound_request_table_start_free>(row, 0u)));
    } else {
        f.call<sound_request_table_update>(row, column, 0u);
    }
}

GAME_FUNC(0x80579C6C, 0x44, history_strip_slide_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(f.get(game::work_of(f, o), W::slide_row), f.get(o, GameObject::sound_column));
    f.set(o, GameObject::sound_column, static_cast<int16_t>(D::kNoColumn));
}

// Removal: the slide sound stopped first.
GAME_FUNC(0x80579CB0, 0x28, history_strip_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<history_strip_slide_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// Init of kind 0x4013: hidden until its first frame, the icons' home from
// the display buffer, the history loaded (or hidden at once when the
// reaction was done before), and its companion. Without work memory the
// strip goes.
GAME_FUNC(0x80579CD8, 0x240, history_strip_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::sound_column, static_cast<int16_t>(D::kNoColumn));
    f.set(o, GameObject::removal_routine, game::address_of<history_strip_remove>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(gfx_of(f, o), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.call<history_strip_motion_set_up>(GameObject::velocity.at(o));
    const uint32_t w = U32(f.call<object_work_alloc>(o, D::kWorkSize));
    if (w == 0) return (void)f.call<object_destroy>(o);
    f.call<memory_fill_halves>(w, D::kWorkSize, 0u);
    f.set(w, W::show, 0.0f);
    const uint32_t now = current_buffer(f, o);
    for (uint32_t i = 0; i < D::kIcons; i++) {
        f.set(w, W::base_x[i], static_cast<float>(f.get(sprite(now, i), UObjSprite::x) >> 2));
        f.set(w, W::base_y[i], static_cast<float>(f.get(sprite(now, i), UObjSprite::y) >> 2));
        f.set(w, W::pulse_speed[i], 0.0f);
        f.set(w, W::pulse_scale[i], 1.0f);
    }
    f.call<history_strip_place_icons>(o, w, f.rd<uint32_t>(GameGlobals::play_scale.at(G)));
    f.set(w, W::slide_row, D::kSlideDownRow);
    if (f.get(G, GameGlobals::reaction_done) == 0) {
        f.call<history_strip_load_icons>(o);
        set_mode(f, o, D::kModeFirst);
    } else {
        set_mode(f, o, D::kModeHidden);
        f.set(G, GameGlobals::reaction_done, 0);
    }
    const uint32_t at = GameObject::local_pos.at(o);
    if (f.get(G, GameGlobals::game_mode) == D::kCompanionPlayKind) {
        const uint32_t companion = U32(
            f.call<object_create>(D::kCompanionId, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
        if (companion != 0) f.call<object_pending_add>(companion);
    } else {
        game::kinds::call_service(f, D::kCompanionSlot, at);
    }
}

// Place the icons (object, work, scale as f32 bits): the strip pinned in
// front of the camera, each icon at its home times the scale, in both
// buffers.
GAME_FUNC(0x80579F18, 0x3A0, history_strip_place_icons) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float s = f.arg_word_f(2);
    const uint32_t camera = f.get(G, GameGlobals::camera);
    f.set(o, GameObject::local_pos[0], f.get(camera, CameraRecord::centre[0]));
    f.set(o, GameObject::local_pos[1], f.get(camera, CameraRecord::centre[1]));
    f.set(o, GameObject::local_pos[2], f.get(camera, CameraRecord::centre[2]) - D::kDepthOffset);
    const uint32_t gfx = gfx_of(f, o);
    f.set(gfx, ObjGfx::field_pair, static_cast<uint8_t>(f.get(gfx, ObjGfx::field_pair) & 0x0F));
    for (uint32_t i = 0; i < D::kIcons; i++) {
        const auto x = static_cast<int16_t>(static_cast<int32_t>(f.get(w, W::base_x[i]) * s * 4.0f));
        const auto y = static_cast<int16_t>(static_cast<int32_t>(f.get(w, W::base_y[i]) * s * 4.0f));
        for (uint32_t b = 0; b < 2; b++) {
            f.set(sprite(buffer(f, o, b), i), UObjSprite::x, x);
            f.set(sprite(buffer(f, o, b), i), UObjSprite::y, y);
        }
    }
}

// Per-frame update: the show value follows the player's work, the pad's up
// and down slide the size (a press by a step, holding by a repeat every
// fourth frame, up winning), the left shoulder shows or hides the strip.
GAME_FUNC(0x8057A2B8, 0x414, history_strip_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t p = game::player(f);
    if (p != 0) {
        const uint32_t pw = game::work_of(f, p);
        const float show = f.get(w, W::show);
        if (f.get(pw, ObjWork::depth_setting) != 0)
            f.set(w, W::show, std::max(show - overlay_f32(f, D::kShowShrink), 0.0f));
        else if (f.get(pw, ObjWork::view_settled) == 0)
            f.set(w, W::show, std::min(show + overlay_f32(f, D::kShowGrow), 1.0f));
    }
    f.call<history_strip_place_icons>(o, w, zadove_float_to_bits(f.get(w, W::show) + size(f)));

    const uint32_t pad = f.get(G, GameGlobals::pad_state);
    const uint16_t held = f.get(pad, PadState::buttons), pressed = f.get(pad, PadState::pressed);
    if ((held & D::kUpButton) != 0) {
        size_input(f, o, w,
                   {D::kUpperStop, D::kUpperLimit, D::kUpperSlideLimit, D::kUpPressStep, D::kUpRepeatStep,
                    D::kSlideUpRow, W::up_timer, W::down_timer, true},
                   (pressed & D::kUpButton) != 0);
    } else if ((held & D::kDownButton) != 0) {
        size_input(f, o, w,
                   {D::kLowerStop, D::kLowerLimit, D::kLowerSlideLimit, D::kDownPressStep, D::kDownRepeatStep,
                    D::kSlideDownRow, W::down_timer, W::up_timer, false},
                   (pressed & D::kDownButton) != 0);
    } else {
        f.call<history_strip_slide_sound_stop>(o);
        f.set(w, W::up_timer, 0);
        f.set(w, W::down_timer, 0);
    }

    if ((pressed & D::kToggleButton) != 0) {
        const bool was_hidden = f.get(G, GameGlobals::history_hidden) == 1;
        f.call<sound_request_effect>(was_hidden ? D::kShowSound : D::kHideSound, 0u);
        f.set(G, GameGlobals::history_hidden, static_cast<uint8_t>(was_hidden ? 0 : 1));
        f.set(o, GameObject::hidden, f.get(G, GameGlobals::history_hidden));
    }
}

GAME_FUNC(0x8057A6CC, 0x28, history_strip_place_at_size) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<history_strip_place_icons>(o, game::work_of(f, o), f.rd<uint32_t>(GameGlobals::play_scale.at(G)));
}

// Mode 1, the first frame: placed, shown as the player left it.
GAME_FUNC(0x8057A6F4, 0x44, history_strip_state_first) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.set(w, W::up_timer, 0);
    f.set(w, W::down_timer, 0);
    place_at_size(f, o);
    f.set(o, GameObject::hidden, f.get(G, GameGlobals::history_hidden));
    set_mode(f, o, D::kModeWatch);
}

// Same-type test of the whole history: 0 mixed, 1 all of one plain type,
// 2 all rewards.
GAME_FUNC(0x8057A738, 0xA8, history_strip_all_same) {
    Frame f(rdram, ctx);
    const int32_t first = f.get(G, GameGlobals::pickup_types[0]);
    for (uint32_t i = 1; i < D::kIcons; i++)
        if (f.get(G, GameGlobals::pickup_types[i]) != first) return f.ret(0);
    f.ret(first == 4 ? 2 : 1);
}

// Reaction start: icon 0 starts the ripple, the strip shows, the sound
// event of the history's kind plays, and the player may be held for it.
GAME_FUNC(0x8057A7E0, 0x148, history_strip_reaction_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.set(w, W::pulse_speed[0], overlay_f32(f, D::kFirstPulseSpeed));
    f.set(w, W::pulse_scale[0], D::kBigScale);
    f.set(o, GameObject::hidden, uint8_t{0});
    const auto same = static_cast<uint32_t>(f.call<history_strip_all_same>());
    f.call<sound_request_event>(D::kReactionEvents[second_event_set(f) ? 1 : 0][same]);
    const uint32_t p = game::player(f);
    if (p == 0 || f.get(G, GameGlobals::repeat_count) <= 1) return;
    if (f.get(p, GameObject::mode) == D::kPlayerHeldMode || f.get(p, GameObject::sub_state) == D::kPlayerHeldSubState)
        return;
    f.call<shared_state_request_takeover>(p, 0u, 0u, D::kReactionTakeover);
}

// Mode 2: watches the history; a new entry rolls in, a full one starts
// the reaction where the stage allows it.
GAME_FUNC(0x8057A928, 0x12C, history_strip_state_watch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    for (auto timer : {W::up_timer, W::down_timer})
        if (f.get(w, timer) != 0) f.set(w, timer, f.get(w, timer) - 1);
    if (game::player(f) == 0) return;
    const int32_t count = history_count(f);
    f.call<stage_area_triggers_update>(count);
    const int32_t shown = f.get(w, W::shown);
    if (shown != count) set_mode(f, o, D::kModeRoll);
    if (shown >= static_cast<int32_t>(D::kIcons)) {
        if (f.get(G, GameGlobals::reaction_pending) == 0) {
            if (bonus_stage(f)) {
                f.call<history_strip_reaction_start>(o);
                set_mode(f, o, D::kModeRipple);
            }
            f.set(G, GameGlobals::transition_end, uint8_t{0});
        } else if (f.get(G, GameGlobals::pop_blocked) != 0) {
            f.call<history_strip_reaction_start>(o);
            set_mode(f, o, D::kModeRipple);
        }
    }
    f.call<history_strip_update>(o);
}

// Mode 3: the next icon rolls, a frame every fourth frame, to its type.
// A history that fell below the icons shown (or past 30) rolls nothing:
// the strip drops back to it, emptying the icons beyond.
GAME_FUNC(0x8057AA54, 0xE8, history_strip_state_roll) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<history_strip_update>(o);
    const int32_t n = f.get(w, W::shown);
    const int32_t count = std::min(history_count(f), static_cast<int32_t>(D::kIcons));
    if (n >= count) {
        const uint32_t keep = static_cast<uint32_t>(std::max(count, 0));
        f.set(w, W::shown, static_cast<int32_t>(keep));
        empty_icons(f, o, w, keep);
        return set_mode(f, o, D::kModeWatch);
    }
    const auto i = static_cast<uint32_t>(n);
    const int32_t ticks = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, ticks);
    if (ticks >= D::kRollTicks) {
        f.set(o, GameObject::kind_word, 0);
        auto frame = static_cast<int16_t>(f.get(w, W::frames[i]) + 1);
        if (frame >= D::kFirstTypeFrame) {
            frame = static_cast<int16_t>(D::kFirstTypeFrame + f.get(G, GameGlobals::pickup_types[i]));
            set_mode(f, o, D::kModeSettle);
        }
        f.set(w, W::frames[i], frame);
    }
    show_frame(f, current_buffer(f, o), i, frame_texture(f, o, f.get(w, W::frames[i])));
}

// Mode 4: the rolled icon into the other buffer too; on the second frame
// it counts as shown.
GAME_FUNC(0x8057AB3C, 0xB8, history_strip_state_settle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<history_strip_update>(o);
    const auto n = static_cast<uint32_t>(f.get(w, W::shown));
    show_frame(f, current_buffer(f, o), n, frame_texture(f, o, f.get(w, W::frames[n])));
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames < D::kSettleFrames) return;
    f.set(w, W::up_timer, 0);
    f.set(w, W::down_timer, 0);
    f.set(w, W::shown, static_cast<int32_t>(n + 1));
    set_mode(f, o, D::kModeWatch);
}

// Mode 6, the ripple: each pulsing icon starts the next as it shrinks past
// the overlay's scale; after three rounds the whole strip pulses.
GAME_FUNC(0x8057ABF4, 0x240, history_strip_state_ripple) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    place_at_size(f, o);
    const uint32_t now = current_buffer(f, o);
    for (uint32_t i = 0; i < D::kIcons; i++) {
        const float speed = f.get(w, W::pulse_speed[i]);
        float scale = f.get(w, W::pulse_scale[i]) + speed;
        f.set(w, W::pulse_scale[i], scale);
        const uint32_t next = (i + 1) % D::kIcons;
        if (speed != 0.0f && scale <= overlay_f32(f, D::kRippleNextScale) &&
            f.get(o, GameObject::kind_word) < D::kRounds && f.get(w, W::pulse_speed[next]) == 0.0f) {
            f.set(w, W::pulse_speed[next], overlay_f32(f, D::kRippleSpeed));
            f.set(w, W::pulse_scale[next], D::kBigScale);
            if (next == 0) f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
        }
        if (scale < 1.0f) {
            f.set(w, W::pulse_speed[i], 0.0f);
            f.set(w, W::pulse_scale[i], 1.0f);
            scale = 1.0f;
        }
        scale_record(f, now, i, scale);
    }
    if (f.get(o, GameObject::kind_word) < D::kRounds || f.get(w, W::pulse_speed[D::kIcons - 1]) != 0.0f) return;
    for (uint32_t i = 0; i < D::kIcons; i++) {
        f.set(w, W::pulse_speed[i], overlay_f32(f, D::kStripPulseSpeed));
        f.set(w, W::pulse_scale[i], 1.0f);
    }
    set_mode(f, o, D::kModePulse);
    f.call<sound_request_event>(D::kPulseEvents[second_event_set(f) ? 1 : 0]);
}

// Mode 7, the whole strip pulses between 1.0 and 1.5 about its corner;
// after three pulses the player is held and the icons spiral in (on the
// bonus stages the pulse goes on and the player is told).
GAME_FUNC(0x8057AE34, 0x40C, history_strip_state_pulse) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    place_at_size(f, o);
    float speed = f.get(w, W::pulse_speed[0]);
    float scale = f.get(w, W::pulse_scale[0]) + speed;
    if (scale >= D::kBigScale) {
        scale = D::kBigScale;
        speed = -speed;
    } else if (scale <= 1.0f) {
        scale = 1.0f;
        speed = -speed;
        f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
    }
    f.set(w, W::pulse_speed[0], speed);
    f.set(w, W::pulse_scale[0], scale);
    for (uint32_t b = 0; b < 2; b++)
        for (uint32_t i = 0; i < D::kIcons; i++) scale_record(f, buffer(f, o, b), i, scale);
    f.set(o, GameObject::local_pos[0],
          f.get(o, GameObject::local_pos[0]) - (scale * D::kPulseShiftX - D::kPulseShiftX));
    f.set(o, GameObject::local_pos[1],
          f.get(o, GameObject::local_pos[1]) + (scale * D::kPulseShiftY - D::kPulseShiftY));
    if (f.get(o, GameObject::kind_word) < D::kRounds) return;
    const uint32_t p = game::player(f);
    if (p == 0) return;
    if (bonus_stage(f)) {
        f.set(game::work_of(f, p), ObjWork::exit_pending, uint8_t{1});
        return;
    }
    f.call<shared_state_request_fixed_camera>(p);
    f.set(o, GameObject::kind_word, 0);
    f.set(w, W::frame_limit, D::kSpiralFrames);
    for (uint32_t i = 0; i < D::kIcons; i++) {
        f.set(w, W::spiral_x[i], f.get(w, W::base_x[i]) * size(f));
        f.set(w, W::spiral_y[i], f.get(w, W::base_y[i]) * size(f));
        f.set(w, W::reaim[i], 0);
        f.set(w, W::spiral_vx[i], 0.0f);
        f.set(w, W::spiral_vy[i], 0.0f);
    }
    f.set(o, GameObject::local_pos[2], overlay_f32(f, D::kSpiralZ));
    set_mode(f, o, D::kModeSpiral);
}

// Mode 8, the spiral: one icon more every fourth frame turns its aim 60
// degrees off the centre every third frame; it ends when the icons have
// gathered or after 190 frames.
GAME_FUNC(0x8057B240, 0x1F8, history_strip_state_spiral) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    if (f.get(w, W::frame_limit) != 0) f.set(w, W::frame_limit, f.get(w, W::frame_limit) - 1);
    const int32_t counter = f.get(o, GameObject::kind_word);
    const float factor = overlay_f32(f, D::kSpiralFactor);
    float sum = 0.0f;
    for (uint32_t i = 0; i < D::kIcons; i++) {
        if (counter / 4 >= static_cast<int32_t>(i)) {
            const int32_t left = f.get(w, W::reaim[i]);
            if (left == 0) {
                f.set(w, W::reaim[i], D::kSpiralReaim);
                const float vx = f.get(w, W::spiral_x[i]) * factor, vy = f.get(w, W::spiral_y[i]) * factor;
                const float c = f.call_f<angle_cosine>(D::kSpiralTurn), s = f.call_f<angle_sine>(D::kSpiralTurn);
                f.set(w, W::spiral_vx[i], vx * c - vy * s);
                f.set(w, W::spiral_vy[i], vx * s + vy * c);
            } else {
                f.set(w, W::reaim[i], left - 1);
            }
        }
        const float x = f.get(w, W::spiral_x[i]) - f.get(w, W::spiral_vx[i]);
        const float y = f.get(w, W::spiral_y[i]) - f.get(w, W::spiral_vy[i]);
        f.set(w, W::spiral_x[i], x);
        f.set(w, W::spiral_y[i], y);
        sum += x + y;
        for (uint32_t b = 0; b < 2; b++) {
            f.set(sprite(buffer(f, o, b), i), UObjSprite::x, static_cast<int16_t>(static_cast<int32_t>(x) * 4));
            f.set(sprite(buffer(f, o, b), i), UObjSprite::y, static_cast<int16_t>(static_cast<int32_t>(y) * 4));
        }
    }
    if (counter < D::kSpiralCount) f.set(o, GameObject::kind_word, counter + 1);
    const bool gathered = sum > overlay_f32(f, D::kSpiralEndLow) && sum < overlay_f32(f, D::kSpiralEndHigh);
    if (f.get(w, W::frame_limit) != 0 && !gathered) return;
    const uint32_t p = game::player(f);
    if (p != 0) f.call<shared_state_request_scene_end>(p);
    set_mode(f, o, D::kModeHidden);
}

// Mode 9: hidden.
GAME_FUNC(0x8057B438, 0xC, history_strip_state_hidden) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::hidden, uint8_t{1});
}

// Set the mode (object, mode): both counters from 0, its routine.
GAME_FUNC(0x8057B444, 0x2C, history_strip_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::kind_timer, 0);
    game::kinds::set_mode_routine(f, o, f.arg_u32(1), overlay_base() + D::kStateTable);
}

// Creation hook: the strip, once per load, in the pool at the camera's
// fixed base; the hook is cleared once it exists. r2 = the strip or 0.
GAME_FUNC(0x8057B470, 0x90, history_strip_create) {
    Frame f(rdram, ctx);
    const uint32_t created = overlay_base() + D::kCreated;
    if (f.rd<uint32_t>(created) != 0) return f.ret(0);
    f.wr<uint32_t>(created, 1u);
    const uint32_t camera = f.get(G, GameGlobals::camera);
    const uint32_t o = U32(f.call<pool_object_create>(
        overlay_base() + D::kPool, D::kKindId, f.rd<uint32_t>(CameraRecord::centre.at(camera, 0)),
        f.rd<uint32_t>(CameraRecord::centre.at(camera, 1)), f.rd<uint32_t>(overlay_base() + D::kStripZ)));
    if (o != 0) {
        f.call<object_pending_add>(o);
        f.set(G, GameGlobals::phase_hook, 0u);
    }
    f.ret(o);
}
