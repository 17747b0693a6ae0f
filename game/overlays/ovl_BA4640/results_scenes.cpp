// The chain of seven scenes after the results, each on its own lane: a
// wait until the lane asked for is current, the scene's entry, and the
// scene's cue timeline; then the camera run along the stage path and the
// last hold.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "scene_frames.h"

using namespace game;
using namespace game::stage_scenes;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr int32_t kWaitLaneStep = 10;
constexpr int32_t kCameraRunSteps = 344;
constexpr float kCameraRunHold = 150.0f;

uint32_t scene_phase(uint32_t work, int32_t k) {
    switch (k) {
        case 5: return StageCtlWork::chain_phase_5.at(work);
        case 6: return StageCtlWork::chain_phase_6.at(work);
        default: return StageCtlWork::lane_record(work, k + 1);
    }
}

// Scene k with the shared demo timeline; its end routine in the frame the
// timeline runs out, without a scenery frame.
template <class End>
void demo_scene(const Frame& f, int32_t k, End end) {
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    if (f.call<func_80452A64>(object, StageCtlWork::frame_timer.at(work), scene_phase(work, k)) == 0) {
        f.call<func_80452A14>(object, k);
    } else {
        end(object);
    }
}

void end_scene(const Frame& f, int32_t next_sub_mode, int32_t lane) {
    f.call<func_804525A8>(f.arg_u32(0), next_sub_mode, lane);
}

// A phase of the demo timelines: stored before its cue is sent, only when
// it changes; true when it did.
bool demo_phase(const Frame& f, uint32_t object, uint32_t phase_word, int32_t phase, uint32_t cue) {
    if (f.rd<int32_t>(phase_word) == phase) return false;
    f.wr<int32_t>(phase_word, phase);
    f.call<func_80450B18>(object, cue);
    return true;
}

void enter_scene(const Frame& f, int32_t sub_mode, int32_t k) { f.call<func_804527B0>(f.arg_u32(0), sub_mode, k); }

// A wait sub-mode: the lanes move until the one asked for is current, and
// the scene begins in that frame.
template <class Enter>
void wait_for_lane(const Frame& f, Enter enter) {
    const uint32_t object = f.arg_u32(0);
    if (f.call<func_804531D0>(object) == 1) enter(object);
}

// The waits before scene 6 and the camera run then hold the lane's view.
template <class Enter>
void wait_then_view(const Frame& f, Enter enter) {
    const uint32_t object = f.arg_u32(0);
    wait_for_lane(f, enter);
    f.call<func_8044DED8>(object);
    f.call<func_8044E684>(object);
}

}  // namespace

// Scene frame of scene k: the delay counter, the frame step with the
// scene's lane step, the release steps.
GAME_FUNC(0x80452A14, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), k = f.arg_u32(1);
    f.call<func_80450220>(object);
    f.call<func_8045111C>(object, f.rd<uint32_t>(overlay_base() + StageCtlOverlay::menu_page_steps + 4 * k));
    f.call<func_8044F178>(object);
    f.call<func_8044F384>(object);
}

GAME_FUNC(0x80452C0C, 0x5C) {
    Frame f(rdram, ctx);
    demo_scene(f, 0, [&](uint32_t object) { f.call<func_804526B4>(object); });
}
GAME_FUNC(0x80452C68, 0x5C) {
    Frame f(rdram, ctx);
    demo_scene(f, 1, [&](uint32_t object) { f.call<func_804526D8>(object); });
}
GAME_FUNC(0x80452CC4, 0x5C) {
    Frame f(rdram, ctx);
    demo_scene(f, 2, [&](uint32_t object) { f.call<func_804526FC>(object); });
}
GAME_FUNC(0x80452D7C, 0x5C) {
    Frame f(rdram, ctx);
    demo_scene(f, 4, [&](uint32_t object) { f.call<func_80452744>(object); });
}
GAME_FUNC(0x80452F80, 0x5C) {
    Frame f(rdram, ctx);
    demo_scene(f, 6, [&](uint32_t object) { f.call<func_8045278C>(object); });
}

// Scene 5's own timeline: its phase word is stored before the cue is sent,
// and the switch to phase 0 also notifies the figure (kind 0x46E5).
GAME_FUNC(0x80452DD8, 0x1A8) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const float t = f.get(work, StageCtlWork::frame_timer) + 1.0f;
    f.set(work, StageCtlWork::frame_timer, t);
    if (t > f.rd<float>(overlay_address(0x804584E4))) {
        f.call<func_80452768>(object);
        return;
    }
    const uint32_t phase_word = StageCtlWork::chain_phase_5.at(work);
    const auto phase = [&](int32_t p, uint32_t cue) { return demo_phase(f, object, phase_word, p, cue); };
    if (t > f.rd<float>(overlay_address(0x804584E8))) {
        if (phase(0, 2)) f.call<func_80445E2C>(object, 5u);
    } else if (t > f.rd<float>(overlay_address(0x804584EC))) {
        phase(4, 3);
    } else if (t > 225.0f) {
        phase(3, 3);
    } else if (t > 15.0f) {
        phase(2, 1);
    }
    f.call<func_80452A14>(object, 5);
}

// End of a scene (r5 = next sub-mode, r6 = lane to ask for): the current
// lane left, the next one loading, the cue object removed.
GAME_FUNC(0x804525A8, 0xE8) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const int32_t next_sub_mode = f.arg_s32(1), lane = f.arg_s32(2), left = f.get(work, StageCtlWork::current_lane);
    f.call<func_804503F8>(object, left);
    ask_for_lane(f, object, work, left, lane);
    f.call<func_804457C0>(object);
    f.set(work, StageCtlWork::sub_mode, next_sub_mode);
    f.call<func_80450200>(object);
    f.call<func_8044FEC4>(object, 2u);
}

GAME_FUNC(0x80452690, 0x24) { end_scene(Frame(rdram, ctx), 12, 1); }
GAME_FUNC(0x804526B4, 0x24) { end_scene(Frame(rdram, ctx), 14, 2); }
GAME_FUNC(0x804526D8, 0x24) { end_scene(Frame(rdram, ctx), 16, 3); }
GAME_FUNC(0x804526FC, 0x24) { end_scene(Frame(rdram, ctx), 18, 4); }
GAME_FUNC(0x80452720, 0x24) { end_scene(Frame(rdram, ctx), 20, 5); }
GAME_FUNC(0x80452744, 0x24) { end_scene(Frame(rdram, ctx), 22, 6); }
GAME_FUNC(0x80452768, 0x24) { end_scene(Frame(rdram, ctx), 24, 11); }
GAME_FUNC(0x8045278C, 0x24) { end_scene(Frame(rdram, ctx), 26, 12); }

// Scene entry (r5 = its sub-mode, r6 = scene k): the timer and delay
// counter reset, the lane's child and the scene's cue object created.
GAME_FUNC(0x804527B0, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object), k = f.arg_u32(2);
    f.set(work, StageCtlWork::sub_mode, f.arg_s32(1));
    f.set(work, StageCtlWork::frame_timer, 0.0f);
    f.set(work, StageCtlWork::delay_counter, 0.0f);
    f.call<func_80444C94>(object);
    const uint32_t code = static_cast<uint32_t>(f.call<func_8044FE40>(f.get(work, StageCtlWork::current_lane)));
    f.call<func_8044FE64>(object, 1u, code);
    f.call<func_80445858>(object, k);
}
GAME_FUNC(0x80452834, 0x24) { enter_scene(Frame(rdram, ctx), 13, 0); }
GAME_FUNC(0x80452858, 0x24) { enter_scene(Frame(rdram, ctx), 15, 1); }
GAME_FUNC(0x8045287C, 0x24) { enter_scene(Frame(rdram, ctx), 17, 2); }
GAME_FUNC(0x804528A0, 0x24) { enter_scene(Frame(rdram, ctx), 19, 3); }
GAME_FUNC(0x804528C4, 0x24) { enter_scene(Frame(rdram, ctx), 21, 4); }
GAME_FUNC(0x804528E8, 0x24) { enter_scene(Frame(rdram, ctx), 23, 5); }

GAME_FUNC(0x8045290C, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.set(work, StageCtlWork::sub_mode, 25);
    f.set(work, StageCtlWork::frame_timer, 0.0f);
    f.call<func_80445858>(object, 6u);
}

// Entry of the camera run.
GAME_FUNC(0x80452950, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t work = work_of(f, f.arg_u32(0));
    f.set(work, StageCtlWork::sub_mode, 27);
    f.set(work, StageCtlWork::frame_timer, 0.0f);
    f.set(work, StageCtlWork::camera_step, 0);
}

// The shared demo timeline (r5 = timer, r6 = phase word): r2 = 1 once the
// timer is past its end mark.
GAME_FUNC(0x80452A64, 0x13C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), timer = f.arg_u32(1), phase_word = f.arg_u32(2);
    const float t = f.rd<float>(timer) + 1.0f;
    f.wr<float>(timer, t);
    if (t > f.rd<float>(overlay_address(0x804584D8))) return f.ret(1);
    if (t > f.rd<float>(overlay_address(0x804584DC))) {
        demo_phase(f, object, phase_word, 0, 2);
    } else if (t > f.rd<float>(overlay_address(0x804584E0))) {
        demo_phase(f, object, phase_word, 4, 3);
    } else if (t > 225.0f) {
        demo_phase(f, object, phase_word, 3, 3);
    } else if (t > 15.0f) {
        demo_phase(f, object, phase_word, 2, 1);
    }
    f.ret(0);
}

// Results hold: the frame step until the timer reaches 390, then the end
// step that asks for lane 1.
GAME_FUNC(0x80452BA0, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const float timer = f.get(work, StageCtlWork::frame_timer) + 1.0f;
    f.set(work, StageCtlWork::frame_timer, timer);
    if (timer < 390.0f) {
        f.call<func_8045111C>(object, 20);
    } else {
        f.call<func_80452690>(object);
    }
}

GAME_FUNC(0x80452D20, 0x5C) {
    Frame f(rdram, ctx);
    demo_scene(f, 3, [&](uint32_t object) { f.call<func_80452720>(object); });
}

// Wait step: r2 = 1 once a lane is current.
GAME_FUNC(0x804531D0, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<func_8044EDC4>(lane_state_table(), kWaitLaneStep, object);
    f.call<func_80446D70>(object);
    f.call<func_8045310C>(object);
    f.ret(f.get(work_of(f, object), StageCtlWork::current_lane) != StageCtlWork::kNoLane ? 1 : 0);
}

// The scenery of a stretch change without a lane's scenery routine, with
// the release steps.
GAME_FUNC(0x8045310C, 0xC4) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const uint32_t bank = spare_bank(f, work);
    f.call<func_8044FD5C>(object);
    write_scenery(f, object, work, bank);
    f.call<func_8044F178>(object);
    f.call<func_8044F384>(object);
}

GAME_FUNC(0x8045323C, 0x30) {
    Frame f(rdram, ctx);
    wait_for_lane(f, [&](uint32_t object) { f.call<func_80452834>(object); });
}
GAME_FUNC(0x8045326C, 0x30) {
    Frame f(rdram, ctx);
    wait_for_lane(f, [&](uint32_t object) { f.call<func_80452858>(object); });
}
GAME_FUNC(0x8045329C, 0x30) {
    Frame f(rdram, ctx);
    wait_for_lane(f, [&](uint32_t object) { f.call<func_8045287C>(object); });
}
GAME_FUNC(0x804532CC, 0x30) {
    Frame f(rdram, ctx);
    wait_for_lane(f, [&](uint32_t object) { f.call<func_804528A0>(object); });
}
GAME_FUNC(0x804532FC, 0x30) {
    Frame f(rdram, ctx);
    wait_for_lane(f, [&](uint32_t object) { f.call<func_804528C4>(object); });
}
GAME_FUNC(0x8045332C, 0x30) {
    Frame f(rdram, ctx);
    wait_for_lane(f, [&](uint32_t object) { f.call<func_804528E8>(object); });
}
GAME_FUNC(0x8045335C, 0x40) {
    Frame f(rdram, ctx);
    wait_then_view(f, [&](uint32_t object) { f.call<func_8045290C>(object); });
}
GAME_FUNC(0x8045339C, 0x40) {
    Frame f(rdram, ctx);
    wait_then_view(f, [&](uint32_t object) { f.call<func_80452950>(object); });
}

// Camera run: 344 steps along the stage path, then a 150-frame hold.
GAME_FUNC(0x80452FDC, 0xAC) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const int32_t step = f.get(work, StageCtlWork::camera_step);
    if (step < kCameraRunSteps) {
        f.set(work, StageCtlWork::camera_step, step + 1);
    } else if (f.get(work, StageCtlWork::frame_timer) >= kCameraRunHold) {
        f.call<func_8045297C>(object);
    } else {
        f.set(work, StageCtlWork::frame_timer, f.get(work, StageCtlWork::frame_timer) + 1.0f);
    }
    f.call<func_8044E964>(object, f.get(work, StageCtlWork::camera_step));
    f.call<func_8044F178>(object);
    f.call<func_8044F384>(object);
}

GAME_FUNC(0x8045297C, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.set(work, StageCtlWork::sub_mode, 28);
    f.call<func_8045030C>(object, 1u);
    f.set(work, StageCtlWork::frame_timer, 0.0f);
    f.call<func_80445B54>(object);
}

// Last hold until its mark.
GAME_FUNC(0x80453088, 0x7C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.call<func_8045030C>(object, 1u);
    const float timer = f.get(work, StageCtlWork::frame_timer) + 1.0f;
    f.set(work, StageCtlWork::frame_timer, timer);
    if (timer > f.rd<float>(overlay_address(0x804584F0))) f.call<func_804529CC>(object);
}

GAME_FUNC(0x804529CC, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.set(work_of(f, object), StageCtlWork::sub_mode, 29);
    f.call<func_8044580C>(object);
    f.call<func_80450350>(object);
    f.call<func_80450384>(object, 1u);
}
