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
        case 5:
            return StageCtlWork::chain_phase_5.at(work);
        case 6:
            return StageCtlWork::chain_phase_6.at(work);
        default:
            return StageCtlWork::lane_record(work, k + 1);
    }
}

// Scene k with the shared demo timeline; its end routine in the frame the
// timeline runs out, without a scenery frame.
template <class End>
void demo_scene(const Frame& f, int32_t k, End end) {
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    if (f.call<stage_controller_chain_demo_timeline>(object, StageCtlWork::frame_timer.at(work),
                                                     scene_phase(work, k)) == 0) {
        f.call<stage_controller_chain_scene_frame>(object, k);
    } else {
        end(object);
    }
}

void end_scene(const Frame& f, int32_t next_sub_mode, int32_t lane) {
    f.call<stage_controller_chain_end_scene>(f.arg_u32(0), next_sub_mode, lane);
}

// A phase of the demo timelines: stored before its cue is sent, only when
// it changes; true when it did.
bool demo_phase(const Frame& f, uint32_t object, uint32_t phase_word, int32_t phase, uint32_t cue) {
    if (f.rd<int32_t>(phase_word) == phase) return false;
    f.wr<int32_t>(phase_word, phase);
    f.call<stage_controller_set_cue_sub_state>(object, cue);
    return true;
}

void enter_scene(const Frame& f, int32_t sub_mode, int32_t k) {
    f.call<stage_controller_chain_enter_scene>(f.arg_u32(0), sub_mode, k);
}

// A wait sub-mode: the lanes move until the one asked for is current, and
// the scene begins in that frame.
template <class Enter>
void wait_for_lane(const Frame& f, Enter enter) {
    const uint32_t object = f.arg_u32(0);
    if (f.call<stage_controller_chain_wait_step>(object) == 1) enter(object);
}

// The waits before scene 6 and the camera run then hold the lane's view.
template <class Enter>
void wait_then_view(const Frame& f, Enter enter) {
    const uint32_t object = f.arg_u32(0);
    wait_for_lane(f, enter);
    f.call<stage_controller_save_view>(object);
    f.call<stage_controller_lane_view>(object);
}

}  // namespace

// stage_controller_chain_scene_frame: scene frame of scene k: the delay counter, the frame step with the
// scene's lane step, the release steps.
GAME_FUNC(0x80452A14, 0x50, stage_controller_chain_scene_frame) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), k = f.arg_u32(1);
    f.call<stage_controller_scene_delay_step>(object);
    f.call<stage_controller_frame_step>(object,
                                        f.rd<uint32_t>(overlay_base() + StageCtlOverlay::menu_page_steps + 4 * k));
    f.call<stage_controller_schedule_release>(object);
    f.call<stage_controller_delayed_release>(object);
}

GAME_FUNC(0x80452C0C, 0x5C, stage_controller_chain_scene_0) {
    Frame f(rdram, ctx);
    demo_scene(f, 0, [&](uint32_t object) { f.call<stage_controller_chain_scene_0_end>(object); });
}
GAME_FUNC(0x80452C68, 0x5C, stage_controller_chain_scene_1) {
    Frame f(rdram, ctx);
    demo_scene(f, 1, [&](uint32_t object) { f.call<stage_controller_chain_scene_1_end>(object); });
}
GAME_FUNC(0x80452CC4, 0x5C, stage_controller_chain_scene_2) {
    Frame f(rdram, ctx);
    demo_scene(f, 2, [&](uint32_t object) { f.call<stage_controller_chain_scene_2_end>(object); });
}
GAME_FUNC(0x80452D7C, 0x5C, stage_controller_chain_scene_4) {
    Frame f(rdram, ctx);
    demo_scene(f, 4, [&](uint32_t object) { f.call<stage_controller_chain_scene_4_end>(object); });
}
GAME_FUNC(0x80452F80, 0x5C, stage_controller_chain_scene_6) {
    Frame f(rdram, ctx);
    demo_scene(f, 6, [&](uint32_t object) { f.call<stage_controller_chain_scene_6_end>(object); });
}

// stage_controller_chain_scene_5: scene 5's own timeline: its phase word is stored before the cue is sent,
// and the switch to phase 0 also notifies the figure (kind 0x46E5).
GAME_FUNC(0x80452DD8, 0x1A8, stage_controller_chain_scene_5) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const float t = f.get(work, StageCtlWork::frame_timer) + 1.0f;
    f.set(work, StageCtlWork::frame_timer, t);
    if (t > f.rd<float>(overlay_address(0x804584E4))) {
        f.call<stage_controller_chain_scene_5_end>(object);
        return;
    }
    const uint32_t phase_word = StageCtlWork::chain_phase_5.at(work);
    const auto phase = [&](int32_t p, uint32_t cue) { return demo_phase(f, object, phase_word, p, cue); };
    if (t > f.rd<float>(overlay_address(0x804584E8))) {
        if (phase(0, 2)) f.call<stage_controller_set_guide_sub_state>(object, 5u);
    } else if (t > f.rd<float>(overlay_address(0x804584EC))) {
        phase(4, 3);
    } else if (t > 225.0f) {
        phase(3, 3);
    } else if (t > 15.0f) {
        phase(2, 1);
    }
    f.call<stage_controller_chain_scene_frame>(object, 5);
}

// stage_controller_chain_end_scene: end of a scene (r5 = next sub-mode, r6 = lane to ask for): the current
// lane left, the next one loading, the cue object removed.
GAME_FUNC(0x804525A8, 0xE8, stage_controller_chain_end_scene) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const int32_t next_sub_mode = f.arg_s32(1), lane = f.arg_s32(2), left = f.get(work, StageCtlWork::current_lane);
    f.call<stage_controller_lane_leave_hook>(object, left);
    ask_for_lane(f, object, work, left, lane);
    f.call<stage_controller_remove_cue>(object);
    f.set(work, StageCtlWork::sub_mode, next_sub_mode);
    f.call<stage_controller_clear_display_flags>(object);
    f.call<stage_controller_set_panel_sub_state>(object, 2u);
}

GAME_FUNC(0x80452690, 0x24, stage_controller_chain_results_end) { end_scene(Frame(rdram, ctx), 12, 1); }
GAME_FUNC(0x804526B4, 0x24, stage_controller_chain_scene_0_end) { end_scene(Frame(rdram, ctx), 14, 2); }
GAME_FUNC(0x804526D8, 0x24, stage_controller_chain_scene_1_end) { end_scene(Frame(rdram, ctx), 16, 3); }
GAME_FUNC(0x804526FC, 0x24, stage_controller_chain_scene_2_end) { end_scene(Frame(rdram, ctx), 18, 4); }
GAME_FUNC(0x80452720, 0x24, stage_controller_chain_scene_3_end) { end_scene(Frame(rdram, ctx), 20, 5); }
GAME_FUNC(0x80452744, 0x24, stage_controller_chain_scene_4_end) { end_scene(Frame(rdram, ctx), 22, 6); }
GAME_FUNC(0x80452768, 0x24, stage_controller_chain_scene_5_end) { end_scene(Frame(rdram, ctx), 24, 11); }
GAME_FUNC(0x8045278C, 0x24, stage_controller_chain_scene_6_end) { end_scene(Frame(rdram, ctx), 26, 12); }

// stage_controller_chain_enter_scene: scene entry (r5 = its sub-mode, r6 = scene k): the timer and delay
// counter reset, the lane's child and the scene's cue object created.
GAME_FUNC(0x804527B0, 0x84, stage_controller_chain_enter_scene) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object), k = f.arg_u32(2);
    f.set(work, StageCtlWork::sub_mode, f.arg_s32(1));
    f.set(work, StageCtlWork::frame_timer, 0.0f);
    f.set(work, StageCtlWork::delay_counter, 0.0f);
    f.call<stage_controller_spawn_panel>(object);
    const uint32_t code =
        static_cast<uint32_t>(f.call<stage_controller_companion_lane_index>(f.get(work, StageCtlWork::current_lane)));
    f.call<stage_controller_set_panel_number>(object, 1u, code);
    f.call<stage_controller_spawn_scene_cue>(object, k);
}
GAME_FUNC(0x80452834, 0x24, stage_controller_chain_scene_0_enter) { enter_scene(Frame(rdram, ctx), 13, 0); }
GAME_FUNC(0x80452858, 0x24, stage_controller_chain_scene_1_enter) { enter_scene(Frame(rdram, ctx), 15, 1); }
GAME_FUNC(0x8045287C, 0x24, stage_controller_chain_scene_2_enter) { enter_scene(Frame(rdram, ctx), 17, 2); }
GAME_FUNC(0x804528A0, 0x24, stage_controller_chain_scene_3_enter) { enter_scene(Frame(rdram, ctx), 19, 3); }
GAME_FUNC(0x804528C4, 0x24, stage_controller_chain_scene_4_enter) { enter_scene(Frame(rdram, ctx), 21, 4); }
GAME_FUNC(0x804528E8, 0x24, stage_controller_chain_scene_5_enter) { enter_scene(Frame(rdram, ctx), 23, 5); }

GAME_FUNC(0x8045290C, 0x44, stage_controller_chain_scene_6_enter) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.set(work, StageCtlWork::sub_mode, 25);
    f.set(work, StageCtlWork::frame_timer, 0.0f);
    f.call<stage_controller_spawn_scene_cue>(object, 6u);
}

// stage_controller_camera_run_enter: entry of the camera run.
GAME_FUNC(0x80452950, 0x2C, stage_controller_camera_run_enter) {
    Frame f(rdram, ctx);
    const uint32_t work = work_of(f, f.arg_u32(0));
    f.set(work, StageCtlWork::sub_mode, 27);
    f.set(work, StageCtlWork::frame_timer, 0.0f);
    f.set(work, StageCtlWork::camera_step, 0);
}

// stage_controller_chain_demo_timeline: the shared demo timeline (r5 = timer, r6 = phase word): r2 = 1 once the
// timer is past its end mark.
GAME_FUNC(0x80452A64, 0x13C, stage_controller_chain_demo_timeline) {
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
GAME_FUNC(0x80452BA0, 0x6C, stage_controller_results_hold) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const float timer = f.get(work, StageCtlWork::frame_timer) + 1.0f;
    f.set(work, StageCtlWork::frame_timer, timer);
    if (timer < 390.0f) {
        f.call<stage_controller_frame_step>(object, 20);
    } else {
        f.call<stage_controller_chain_results_end>(object);
    }
}

GAME_FUNC(0x80452D20, 0x5C, stage_controller_chain_scene_3) {
    Frame f(rdram, ctx);
    demo_scene(f, 3, [&](uint32_t object) { f.call<stage_controller_chain_scene_3_end>(object); });
}

// Wait step: r2 = 1 once a lane is current.
GAME_FUNC(0x804531D0, 0x6C, stage_controller_chain_wait_step) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<stage_controller_run_slot_routines>(lane_state_table(), kWaitLaneStep, object);
    f.call<stage_controller_update_frame_value>(object);
    f.call<stage_controller_stretch_scenery_frame>(object);
    f.ret(f.get(work_of(f, object), StageCtlWork::current_lane) != StageCtlWork::kNoLane ? 1 : 0);
}

// stage_controller_stretch_scenery_frame: the scenery of a stretch change without a lane's scenery routine, with
// the release steps.
GAME_FUNC(0x8045310C, 0xC4, stage_controller_stretch_scenery_frame) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const uint32_t bank = spare_bank(f, work);
    f.call<stage_controller_set_background_colours>(object);
    write_scenery(f, object, work, bank);
    f.call<stage_controller_schedule_release>(object);
    f.call<stage_controller_delayed_release>(object);
}

GAME_FUNC(0x8045323C, 0x30, stage_controller_chain_wait_scene_0) {
    Frame f(rdram, ctx);
    wait_for_lane(f, [&](uint32_t object) { f.call<stage_controller_chain_scene_0_enter>(object); });
}
GAME_FUNC(0x8045326C, 0x30, stage_controller_chain_wait_scene_1) {
    Frame f(rdram, ctx);
    wait_for_lane(f, [&](uint32_t object) { f.call<stage_controller_chain_scene_1_enter>(object); });
}
GAME_FUNC(0x8045329C, 0x30, stage_controller_chain_wait_scene_2) {
    Frame f(rdram, ctx);
    wait_for_lane(f, [&](uint32_t object) { f.call<stage_controller_chain_scene_2_enter>(object); });
}
GAME_FUNC(0x804532CC, 0x30, stage_controller_chain_wait_scene_3) {
    Frame f(rdram, ctx);
    wait_for_lane(f, [&](uint32_t object) { f.call<stage_controller_chain_scene_3_enter>(object); });
}
GAME_FUNC(0x804532FC, 0x30, stage_controller_chain_wait_scene_4) {
    Frame f(rdram, ctx);
    wait_for_lane(f, [&](uint32_t object) { f.call<stage_controller_chain_scene_4_enter>(object); });
}
GAME_FUNC(0x8045332C, 0x30, stage_controller_chain_wait_scene_5) {
    Frame f(rdram, ctx);
    wait_for_lane(f, [&](uint32_t object) { f.call<stage_controller_chain_scene_5_enter>(object); });
}
GAME_FUNC(0x8045335C, 0x40, stage_controller_chain_wait_scene_6) {
    Frame f(rdram, ctx);
    wait_then_view(f, [&](uint32_t object) { f.call<stage_controller_chain_scene_6_enter>(object); });
}
GAME_FUNC(0x8045339C, 0x40, stage_controller_camera_run_wait) {
    Frame f(rdram, ctx);
    wait_then_view(f, [&](uint32_t object) { f.call<stage_controller_camera_run_enter>(object); });
}

// Camera run: 344 steps along the stage path, then a 150-frame hold.
GAME_FUNC(0x80452FDC, 0xAC, stage_controller_camera_run) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    const int32_t step = f.get(work, StageCtlWork::camera_step);
    if (step < kCameraRunSteps) {
        f.set(work, StageCtlWork::camera_step, step + 1);
    } else if (f.get(work, StageCtlWork::frame_timer) >= kCameraRunHold) {
        f.call<stage_controller_camera_run_end>(object);
    } else {
        f.set(work, StageCtlWork::frame_timer, f.get(work, StageCtlWork::frame_timer) + 1.0f);
    }
    f.call<stage_controller_play_second_path>(object, f.get(work, StageCtlWork::camera_step));
    f.call<stage_controller_schedule_release>(object);
    f.call<stage_controller_delayed_release>(object);
}

GAME_FUNC(0x8045297C, 0x50, stage_controller_camera_run_end) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.set(work, StageCtlWork::sub_mode, 28);
    f.call<stage_controller_set_mark_sub_state>(object, 1u);
    f.set(work, StageCtlWork::frame_timer, 0.0f);
    f.call<stage_controller_sound_scene_50>(object);
}

// stage_controller_last_hold: last hold until its mark.
GAME_FUNC(0x80453088, 0x7C, stage_controller_last_hold) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.call<stage_controller_set_mark_sub_state>(object, 1u);
    const float timer = f.get(work, StageCtlWork::frame_timer) + 1.0f;
    f.set(work, StageCtlWork::frame_timer, timer);
    if (timer > f.rd<float>(overlay_address(0x804584F0))) f.call<stage_controller_last_hold_end>(object);
}

GAME_FUNC(0x804529CC, 0x48, stage_controller_last_hold_end) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.set(work_of(f, object), StageCtlWork::sub_mode, 29);
    f.call<stage_controller_remove_mark>(object);
    f.call<stage_controller_ensure_tally>(object);
    f.call<stage_controller_set_tally_sub_state>(object, 1u);
}
