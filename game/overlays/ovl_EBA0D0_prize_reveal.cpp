// The prize reveal. The body picks a prize the player does not hold yet,
// records it, and shows its picture on its first part while the second
// cycles its poses; after a short delay it drifts off growing, turning by
// steps, until it has left the screen or a button skips it. The screen's
// cover fades out and back in around it and the game state moves on. The
// first part hums, louder as it grows.
#define GAME_SECTION_ROM 0xEBA0D0u
#define GAME_SECTION_RAM 0x807C3360u
#include <algorithm>
#include <bit>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/pad.h"
#include "game/records/prize_reveal.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = PrizeRevealOverlay;
using W = PrizeRevealWork;
using P = PrizeRevealPlacement;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

int32_t data_s32(const Frame& f, uint32_t offset) { return f.rd<int32_t>(overlay_base() + offset); }
uint32_t prize_flags(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::stage_flags); }

void enter(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<prize_reveal_set_state>(o, uint32_t{D::kMode}, uint32_t{sub});
}

uint8_t fade_level(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3]); }
void set_fade_level(const Frame& f, uint32_t o, uint8_t v) {
    f.set(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3], v);
}

}  // namespace

// Entry: the init of each of the three kinds, nothing for another.
GAME_FUNC(0x807C3360, 0x54, prize_reveal_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    uint32_t init = 0;
    if (kind == D::kBodyKind) init = address_of<prize_reveal_init>();
    if (kind == D::kHummerKind) init = address_of<prize_hummer_init>();
    if (kind == D::kCyclerKind) init = address_of<prize_cycler_init>();
    f.ret(init);
}

// prize_reveal_make_fader(body): r2 = the screen cover hung on the body,
// started and opaque; 0 when none could be made.
GAME_FUNC(0x807C33B4, 0x94, prize_reveal_make_fader) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t instance = U32(f.call<kind_free_instance_number>(uint32_t{D::kFaderKind}));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t fader = U32(f.call<object_create>(uint32_t{D::kFaderKind} << 16 | D::kFaderClass | instance, 0u, 0u,
                                                     std::bit_cast<uint32_t>(D::kFaderZ)));
    if (fader == 0) return f.ret(0);
    f.call<object_child_attach>(o, fader);
    const uint32_t routine = f.get(fader, GameObject::state_routine);
    if (routine != 0) f.call_addr(routine, fader);
    set_fade_level(f, fader, 0xFF);
    f.ret(fader);
}

// prize_reveal_pick: r2 = a prize the player does not hold: one of the
// ordinary six, else an extra one that is available; 8 when none is left.
GAME_FUNC(0x807C3448, 0x120, prize_reveal_pick) {
    Frame f(rdram, ctx);
    const uint32_t flags = prize_flags(f);
    uint32_t candidates[D::kPrizeCount];
    uint32_t count = 0;
    for (uint32_t i = 0; i < D::kOrdinaryPrizes; i++)
        if ((flags & 1u << i) == 0) candidates[count++] = U32(data_s32(f, D::kPrizeCodes + 4 * i));
    if (count == 0) {
        if ((flags & D::kExtraAAvailable) != 0 && (flags & 1u << D::kExtraA) == 0) candidates[count++] = D::kExtraA;
        if ((flags & D::kExtraBAvailable) != 0 && (flags & 1u << D::kExtraB) == 0) candidates[count++] = D::kExtraB;
    }
    if (count == 0) return f.ret(D::kNoPrize);
    if (count == 1) return f.ret(candidates[0]);
    f.ret(candidates[U32(f.call<random_next>()) % count]);
}

// prize_reveal_count_down: the three-bit count of the prize flags one
// less, not below 0.
GAME_FUNC(0x807C3568, 0x40, prize_reveal_count_down) {
    Frame f(rdram, ctx);
    const uint32_t flags = prize_flags(f);
    const uint32_t n = flags >> D::kCounterShift & D::kCounterMask;
    if (n == 0) return;
    f.set(GameGlobals::kAddress, GameGlobals::stage_flags,
          (flags & ~(D::kCounterMask << D::kCounterShift)) | (n - 1) << D::kCounterShift);
}

// prize_reveal_grant: r2 = the prize picked, recorded as held (the last
// prize word one past it).
GAME_FUNC(0x807C35A8, 0x110, prize_reveal_grant) {
    Frame f(rdram, ctx);
    const uint32_t prize = U32(f.call<prize_reveal_pick>());
    f.set(GameGlobals::kAddress, GameGlobals::won_prize, static_cast<int32_t>(prize + 1));
    if (prize < D::kPrizeCount) {
        f.set(GameGlobals::kAddress, GameGlobals::stage_flags, prize_flags(f) | 1u << prize);
        f.call<prize_reveal_count_down>();
    }
    f.ret(prize);
}

// Init of the body: at its start place and size, its prize granted, its two
// parts made (the picture of the prize on the first) and posed, the cover
// over the screen. Without work or parts it does not stay.
GAME_FUNC(0x807C36B8, 0x18C, prize_reveal_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float scale = overlay_f32(f, D::kStartScale);
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
    f.set(o, GameObject::local_pos[0], D::kStartX);
    f.set(o, GameObject::local_pos[1], D::kStartY);
    const uint32_t prize = U32(f.call<prize_reveal_grant>());
    if (f.call<prize_reveal_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::kind_timer, D::kSkipFrames);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::width, D::kSize);
    f.set(o, GameObject::height, D::kSize);
    f.set(o, GameObject::offscreen_routine, 0u);
    f.call<object_kept_set>(o, 1u);
    f.call<prize_reveal_reset>(o);
    enter(f, o, D::kRevealing);
    const uint32_t w = work_of(f, o);
    for (uint32_t k = 0; k < 2; k++) {
        const uint32_t kind = f.rd<uint16_t>(overlay_base() + D::kPartKinds + 2 * k);
        const auto pose =
            static_cast<uint32_t>(static_cast<int32_t>(f.rd<int16_t>(overlay_base() + D::kPartPoses + 2 * k)));
        const uint32_t part = U32(f.call<prize_reveal_make_part>(o, kind, pose));
        f.set(w, W::parts[k], part);
        if (part == 0) {
            f.call<object_destroy>(o);
            return;
        }
    }
    // With every prize held there is no picture to show.
    if (prize < D::kPrizeCount) {
        const uint32_t part = f.get(w, W::parts[0]);
        const uint32_t pictures = f.get(f.get(part, GameObject::kind_desc), ObjKindDesc::image_data);
        f.call<object_palette_select>(part, pictures + 2 * U32(data_s32(f, D::kPictures + 4 * prize)));
    }
    f.call<prize_reveal_pose_parts>(w, GameObject::local_scale.at(o));
    f.call<prize_reveal_make_fader>(o);
}

// prize_reveal_work(body): r2 = 1 with its 36 bytes of work, 0 without
// memory.
GAME_FUNC(0x807C3844, 0x48, prize_reveal_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(kinds::kept_or_made_work(f, o, W::kSize) != 0 ? 1 : 0);
}

// prize_reveal_reset(body): the work cleared, the delay before the drift
// set, the parts hidden.
GAME_FUNC(0x807C388C, 0x40, prize_reveal_reset) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < W::kSize; i += 4) f.wr<uint32_t>(w + i, 0u);
    f.set(w, W::delay, D::kWorkDelay);
    f.set(w, W::parts_hidden, uint8_t{1});
}

// prize_reveal_pose_parts(work, scale pair): both parts as the placement of
// the current frame has them, scaled with the body.
GAME_FUNC(0x807C38CC, 0x170, prize_reveal_pose_parts) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), scale = f.arg_u32(1);
    const float sx = f.rd<float>(scale), sy = f.rd<float>(scale + 4);
    const uint32_t frame = U32(f.get(w, W::frame));
    for (uint32_t k = 0; k < 2; k++) {
        const uint32_t part = f.get(w, W::parts[k]);
        if (part == 0) continue;
        const uint32_t e = overlay_base() + D::kPlacements + D::kFrameSize * frame + D::kPlacementSize * k;
        f.set(part, GameObject::hidden, f.get(w, W::parts_hidden));
        kinds::place_part<P>(f, part, e, sx, sy);
        f.set(part, GameObject::local_pos[2], overlay_f32(f, D::kPartDepths + 4 * k));
    }
}

// prize_reveal_sequence_step(work): the placement frame held for its count,
// then the next of the sequence, round and round.
GAME_FUNC(0x807C3A3C, 0x58, prize_reveal_sequence_step) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const int32_t left = f.get(w, W::frames_left);
    if (left != 0) {
        f.set(w, W::frames_left, left - 1);
        return;
    }
    int32_t index = f.get(w, W::sequence_index) + 1;
    if (index >= static_cast<int32_t>(D::kSequenceEntries)) index = 0;
    f.set(w, W::sequence_index, index);
    const uint32_t entry = overlay_base() + D::kSequence + 8 * U32(index);
    f.set(w, W::frame, f.rd<int32_t>(entry));
    f.set(w, W::frames_left, f.rd<int32_t>(entry + 4));
}

// prize_reveal_leave_if_off_screen(body): r2 = 1 once it has left the
// screen, stopped and gone to the cover's return.
GAME_FUNC(0x807C3A94, 0x48, prize_reveal_leave_if_off_screen) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!kinds::stopped_off_screen(f, o, 0)) return f.ret(0);
    enter(f, o, D::kLeft);
    f.ret(1);
}

// State routine: the cover fades out, two levels a frame.
GAME_FUNC(0x807C3ADC, 0x80, prize_reveal_state_uncover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (kinds::cover_cleared(f, D::kFaderKind, D::kUncoverStep)) enter(f, o, D::kCoverGone);
}

// State routine of the reveal: the parts posed and animated; a button
// skips it once the skip time is over; after the delay it drifts growing,
// turning by steps, until off screen.
GAME_FUNC(0x807C3B5C, 0x23C, prize_reveal_state_reveal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<prize_reveal_pose_parts>(w, GameObject::local_scale.at(o));
    f.call<prize_reveal_sequence_step>(w);
    int32_t skip = f.get(o, GameObject::kind_timer);
    if (skip != 0) f.set(o, GameObject::kind_timer, --skip);
    if (skip == 0) {
        const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
        if ((f.get(pad, PadState::buttons) & D::kSkipButtons) != 0) {
            f.set(o, GameObject::kind_word, 0);
            f.set(o, GameObject::motion_routine, 0u);
            enter(f, o, D::kLeft);
            return;
        }
    }
    if (f.get(w, W::grow_steps) >= D::kLastGrowStep && f.call<prize_reveal_leave_if_off_screen>(o) != 0) return;
    const int32_t delay = f.get(w, W::delay);
    if (delay != 0) {
        f.set(w, W::delay, delay - 1);
        if (delay - 1 != 0) return;
        f.set(w, W::grow_steps, 0);
        f.set(o, GameObject::local_rot[2], 0.0f);
        f.set(w, W::grow_speed, 0.0f);
        f.set(o, GameObject::kind_word, data_s32(f, D::kStepFrames));
        f.set(w, W::parts_hidden, uint8_t{0});
        return;
    }
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    const float speed =
        std::min(f.get(w, W::grow_speed) + overlay_f32(f, D::kGrowIncrement), overlay_f32(f, D::kGrowLimit));
    f.set(w, W::grow_speed, speed);
    const float scale = std::min(f.get(o, GameObject::local_scale[0]) + speed, 1.0f);
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
    const float heading = f.get(o, GameObject::local_rot[2]);
    f.set(o, GameObject::velocity[0], -f.call_f<angle_sine>(heading) * D::kDriftSpeed * scale);
    f.set(o, GameObject::velocity[1], f.call_f<angle_cosine>(heading) * D::kDriftSpeed * scale);
    int32_t steps = f.get(w, W::grow_steps);
    const int32_t count = f.get(o, GameObject::kind_word);
    if (count == 0) {
        steps = std::min(steps + 1, D::kLastGrowStep);
        f.set(w, W::grow_steps, steps);
        f.set(o, GameObject::kind_word, data_s32(f, D::kStepFrames + 4 * U32(steps)));
    } else {
        f.set(o, GameObject::kind_word, count - 1);
    }
    f.set(o, GameObject::local_rot[2], heading + overlay_f32(f, D::kTurns + 4 * U32(steps)));
}

// State routine: a short wait, then the ending wait.
GAME_FUNC(0x807C3D98, 0x40, prize_reveal_state_pause) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t count = f.get(o, GameObject::kind_word);
    if (count != 0) {
        f.set(o, GameObject::kind_word, count - 1);
        return;
    }
    f.set(o, GameObject::kind_word, D::kEndingWait);
    enter(f, o, D::kEnding);
}

// State routine: the cover fades back in, four levels a frame.
GAME_FUNC(0x807C3DD8, 0x88, prize_reveal_state_cover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t fader = U32(f.call<object_find_by_kind>(uint32_t{D::kFaderKind}));
    if (fader != 0) {
        const uint8_t next = static_cast<uint8_t>(std::min(fade_level(f, fader) + 4, 255));
        set_fade_level(f, fader, next);
        if (next != 255) return;
    }
    enter(f, o, D::kCoverBack);
}

// State routine: the last wait, then the game state moves on and the body
// goes with its parts.
GAME_FUNC(0x807C3E60, 0x58, prize_reveal_state_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t count = f.get(o, GameObject::kind_word);
    if (count != 0) {
        f.set(o, GameObject::kind_word, count - 1);
        return;
    }
    f.call<game_state_change_request>(0u, D::kEndState, D::kEndValue);
    f.call<object_kept_set>(o, 0u);
    f.call<object_tree_release>(o);
}

// A state routine that does nothing.
GAME_FUNC(0x807C3EB8, 0x8, prize_reveal_state_idle) {}

// (body, mode, sub-state): six table words a mode.
GAME_FUNC(0x807C3EC0, 0x40, prize_reveal_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, overlay_base() + D::kBodyStateTable, 24);
}

// prize_hummer_sound(part): its hum, louder with its size, started in a
// free column or kept up.
GAME_FUNC(0x807C3F00, 0xB4, prize_hummer_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float loud = f.get(o, GameObject::local_scale[0]) * 127.0f;
    const int32_t volume = loud >= 127.0f ? 127 : loud <= 0.0f ? 0 : static_cast<int32_t>(loud);
    const uint32_t args =
        U32(f.call<sound_args_pan_param>(U32(volume), f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    kinds::keep_table_sound(f, o, D::kHumRow, args, D::kNoColumn);
}

// prize_hummer_quiet(part): its hum stopped, where one plays.
GAME_FUNC(0x807C3FB4, 0x28, prize_hummer_quiet) {
    Frame f(rdram, ctx);
    const int16_t column = f.get(f.arg_u32(0), GameObject::sound_column);
    if (column != D::kNoColumn) f.call<sound_request_table_stop>(D::kHumRow, static_cast<uint32_t>(column));
}

// Removal routine of the humming part: quiet, then the default release.
GAME_FUNC(0x807C3FDC, 0x28, prize_hummer_removal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<prize_hummer_quiet>(o);
    f.call<object_release_hook_default>(o);
}

// Init of the humming part: still and hidden, no hum yet.
GAME_FUNC(0x807C4004, 0x5C, prize_hummer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::init_still_part(f, o, overlay_base() + D::kHummerGraphics, 1);
    f.set(o, GameObject::sound_column, D::kNoColumn);
    f.set(o, GameObject::removal_routine, address_of<prize_hummer_removal>());
    f.call<prize_hummer_set_state>(o, uint32_t{D::kMode}, 1u);
}

// State routine of a part: humming while shown; the pose steps 0, 1, 2
// round as its count runs out.
GAME_FUNC(0x807C4060, 0x68, prize_part_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::hidden) == 0) f.call<prize_hummer_sound>(o);
    const int32_t count = f.get(o, GameObject::kind_word);
    if (count > 0) {
        f.set(o, GameObject::kind_word, count - 1);
        return;
    }
    const int32_t pose = f.get(o, GameObject::frame_id) + 1;
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(pose > D::kLastPose ? 0 : pose));
    f.set(o, GameObject::kind_word, 0);
}

// (humming part, mode, sub-state): two table words a mode.
GAME_FUNC(0x807C40C8, 0x38, prize_hummer_set_state) {
    Frame f(rdram, ctx);
    kinds::set_paired_table_state(f, overlay_base() + D::kHummerStateTable);
}

// Init of the pose-cycling part: still and hidden.
GAME_FUNC(0x807C4100, 0x48, prize_cycler_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::init_still_part(f, o, overlay_base() + D::kCyclerGraphics, 1);
    f.call<prize_cycler_set_state>(o, uint32_t{D::kMode}, 1u);
}

// (pose-cycling part, mode, sub-state): two table words a mode.
GAME_FUNC(0x807C4148, 0x38, prize_cycler_set_state) {
    Frame f(rdram, ctx);
    kinds::set_paired_table_state(f, overlay_base() + D::kCyclerStateTable);
}

// prize_reveal_make_part(body, kind, pose): r2 = a part of the kind hung
// on the body at the pose; 0 when no instance number or record was to be had.
GAME_FUNC(0x807C4180, 0x90, prize_reveal_make_part) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), kind = f.arg_u32(1) & 0xFFFF, pose = f.arg_u32(2);
    const uint32_t instance = U32(f.call<kind_free_instance_number>(kind));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t part =
        U32(f.call<object_create>(kind << 16 | D::kPartClass | instance, 0u, 0u, std::bit_cast<uint32_t>(D::kPartZ)));
    if (part == 0) return f.ret(0);
    f.set(part, GameObject::frame_id, static_cast<uint16_t>(pose));
    f.call<object_child_attach>(o, part);
    f.ret(part);
}
