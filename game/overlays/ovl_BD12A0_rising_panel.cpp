// The rising panel: stretches up from a start scale to full height while
// it rises, holds for 160 frames, fades out, hides, and from then on asks
// for a game-state change every frame.
#define GAME_SECTION_ROM 0xBD12A0u
#define GAME_SECTION_RAM 0x80471040u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/rising_panel.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using game::RisePanelWork;
using Data = game::RisingPanelOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint32_t kG = GameGlobals::kAddress;
constexpr int32_t kStartSound = 84;
constexpr int32_t kHoldFrames = 160;
constexpr uint8_t kFadeStep = 4;
constexpr float kRisePerScale = 25.0f;
constexpr int16_t kDrawDepth = 3200;

// The pose the step entry's frame map gives for the current frame.
void set_pose(const Frame& f, uint32_t o) {
    const uint32_t block = GameObject::step_block.at(o);
    const uint32_t entry = f.get(block, ObjStepBlock::chain);
    const auto frame = static_cast<uint32_t>(f.get(block, ObjStepBlock::step));
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(f.get(entry, game::ObjStateEntry::frame_ids) + 2u * frame));
}

}  // namespace

// rising_panel_entry: entry (offset 0): the one init routine, whatever the kind.
GAME_FUNC(0x80471040, 0x10, rising_panel_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<rising_panel_init>());
}

// rising_panel_clear_counters: clears the counters a panel's scene starts from.
GAME_FUNC(0x80471050, 0x38, rising_panel_clear_counters) {
    Frame f(rdram, ctx);
    f.set(kG, GameGlobals::drop_kind, 0);
    f.set(kG, GameGlobals::freeze_level, 0);
    f.set(kG, GameGlobals::freeze_flag, 0);
    f.set(kG, GameGlobals::record_mode, 0);
    for (uint32_t i = 0; i < GameGlobals::stage_counts.count; i++) f.set(kG, GameGlobals::stage_counts[i], 0u);
    f.set(kG, GameGlobals::won_prize, 0);
}

// Init: the step entry, mode 0, the work record with the base y, the start
// scale, the animation's start, then the counters.
GAME_FUNC(0x80471088, 0xE0, rising_panel_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = GameObject::step_block.at(o);
    f.set(block, ObjStepBlock::chain, overlay_base() + Data::kStepEntry);
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kDisplayTable);
    f.call<rising_panel_set_state>(o, 0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, RisePanelWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, RisePanelWork::base_y, GameObject::local_pos.get(rdram, o, 1));
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    GameObject::local_scale.set(rdram, o, 1, overlay_f32(f, Data::kStartScale));
    f.set(f.get(o, GameObject::kind_desc), game::ObjKindDesc::draw_setup_third, kDrawDepth);
    f.call_addr(f.rd<uint32_t>(overlay_base() + Data::kStepEntry + game::ObjStateEntry::start_routine.offset), o);
    set_pose(f, o);
    f.set(game::ObjectRun::change_flag, 1);
    f.call<rising_panel_clear_counters>();
}

// Animation step: the step routine, then the pose. A step routine not set
// yet (its word 0) is skipped rather than called.
GAME_FUNC(0x80471168, 0x48, rising_panel_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (routine != 0) f.call_addr(routine, o);
    set_pose(f, o);
}

// Mode 0: growing toward full height, the top rising with the scale.
GAME_FUNC(0x804711B0, 0x108, rising_panel_state_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float s = GameObject::local_scale.get(rdram, o, 1);
    const float base_y = f.get(f.get(o, GameObject::work), RisePanelWork::base_y);
    f.call<rising_panel_animate>(o);
    if (s == overlay_f32(f, Data::kSoundScale)) {
        ZadoveStackFrame locals(ctx, Data::kSoundArgsBytes);
        for (uint32_t i = 0; i < Data::kSoundArgsBytes; i += 4)
            f.wr<uint32_t>(locals.addr(i), f.rd<uint32_t>(overlay_base() + Data::kSoundArgs + i));
        f.call<sound_request_effect>(kStartSound, locals.addr(0));
    }
    s = s + overlay_f32(f, Data::kGrowth);
    if (s >= 1.0f) {
        f.call<rising_panel_set_state>(o, 1);
        f.set(o, GameObject::kind_word, kHoldFrames);
        s = 1.0f;
    }
    GameObject::local_scale.set(rdram, o, 1, s);
    GameObject::local_pos.set(rdram, o, 1, base_y - kRisePerScale * s);
}

// Mode 1: holding until the counter has run down.
GAME_FUNC(0x804712B8, 0x3C, rising_panel_state_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<rising_panel_animate>(o);
    const int32_t count = f.get(o, GameObject::kind_word);
    if (count == 1) {
        f.set(o, GameObject::kind_word, 0);
        f.call<rising_panel_set_state>(o, 2);
    } else {
        f.set(o, GameObject::kind_word, count - 1);
    }
}

// Mode 2: the alpha falls by 4 a frame (wrapping as a byte); below 4 the
// panel hides.
GAME_FUNC(0x804712F4, 0x74, rising_panel_state_fade) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t alpha = ObjGfx::prim_colour[3].at(f.get(o, GameObject::gfx));
    const uint8_t a = f.rd<uint8_t>(alpha);
    f.call<rising_panel_animate>(o);
    auto n = static_cast<uint8_t>(a - kFadeStep);
    if (n < kFadeStep) {
        f.set(o, GameObject::hidden, 1);
        f.set(game::ObjectRun::change_flag, 1);
        f.call<rising_panel_set_state>(o, 3);
        n = 0;
    }
    f.wr<uint8_t>(alpha, n);
}

// Mode 3: the game-state change request, every frame.
GAME_FUNC(0x80471368, 0x34, rising_panel_state_request_change) {
    Frame f(rdram, ctx);
    f.set(kG, GameGlobals::stage_flags_ready, 0);
    f.call<game_state_change_request>(0, 0, 4);
    f.set(kG, GameGlobals::stage_mode, 0);
}

// Enter a mode: its routine from the state table.
GAME_FUNC(0x8047139C, 0x24, rising_panel_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kStateTable + 4u * mode));
}
