// The opening sequence: four timed scenes on their own lanes, the waits
// between them and the closing fade. Each scene counts frames and, as the
// timer passes its marks, sends cues to the cue object (kind 0x40F0) and
// records the phase reached; the option field picks one of two timelines.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "scene_frames.h"

using namespace game;
using namespace game::stage_scenes;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr int32_t kSceneLaneStep = 20, kSceneCLaneStep = 5;
constexpr float kClosingFadeLength = 90.0f;

// A mark of the overlay's read-only data: its f32 among the opening marks.
struct Mark {
    uint32_t index;
};
constexpr Mark mark(uint32_t index) { return {index}; }

// A row of a timeline: the mark (a plain number, or an f32 of the
// overlay's read-only data by its offset in the image), strict or not, and
// what it applies. The first row is the end row (whose action moves the
// camera itself in scene D).
struct Row {
    float value;
    uint32_t mark_offset;  // 0: `value`
    bool strict;
    int32_t phase;
    uint32_t cue;
    bool camera;
};
constexpr uint32_t offset_of(Mark m) { return StageCtlOverlay::opening_marks + 4 * m.index; }
constexpr Row above(Mark m) { return {0.0f, offset_of(m), true, 0, 0, false}; }
constexpr Row above(float value) { return {value, 0, true, 0, 0, false}; }
constexpr Row from(Mark m, int32_t phase, uint32_t cue, bool camera = false) {
    return {0.0f, offset_of(m), false, phase, cue, camera};
}
constexpr Row from(float value, int32_t phase, uint32_t cue, bool camera = false) {
    return {value, 0, false, phase, cue, camera};
}

constexpr Row kTimelineA1[] = {above(mark(3)),     from(mark(4), 0, 2), from(mark(5), 6, 3), from(840.0f, 5, 3),
                               from(600.0f, 4, 3), from(300.0f, 3, 3),  from(90.0f, 2, 1)};
constexpr Row kTimelineA2[] = {above(1200.0f),      from(mark(0), 0, 2), from(mark(1), 5, 3), from(720.0f, 1, 1),
                               from(mark(2), 4, 3), from(540.0f, 0, 2),  from(300.0f, 3, 3),  from(90.0f, 2, 1)};
constexpr Row kTimelineB1[] = {above(mark(7)), from(780.0f, 0, 2), from(510.0f, 4, 3), from(240.0f, 3, 3),
                               from(0.0f, 2, 1)};
constexpr Row kTimelineB2[] = {above(720.0f),      from(mark(6), 0, 2), from(480.0f, 1, 1),
                               from(270.0f, 3, 3), from(240.0f, 0, 2),  from(0.0f, 2, 1)};
constexpr Row kTimelineC1[] = {above(1200.0f),     from(mark(9), 0, 2), from(mark(10), 6, 3), from(mark(11), 5, 3),
                               from(450.0f, 4, 3), from(210.0f, 3, 3),  from(0.0f, 2, 1)};
constexpr Row kTimelineC2[] = {above(720.0f), from(mark(8), 0, 2), from(450.0f, 4, 3), from(210.0f, 3, 3),
                               from(0.0f, 2, 1)};
constexpr Row kTimelineD1[] = {
    above(mark(12)),    from(mark(13), 8, 3, true), from(1080.0f, 7, 3, true), from(mark(14), 6, 3),
    from(660.0f, 5, 3), from(450.0f, 4, 3),         from(210.0f, 3, 3),        from(0.0f, 2, 1)};
constexpr Row kTimelineD2[] = {above(900.0f), from(660.0f, 5, 3, true), from(450.0f, 4, 3, true), from(210.0f, 3, 3),
                               from(0.0f, 2, 1)};

enum class Scene { A, B, C, D };

void camera_step(const Frame& f, uint32_t object) {
    const uint32_t work = work_of(f, object);
    const float counter = f.get(work, StageCtlWork::pan_counter) + 1.0f;
    f.set(work, StageCtlWork::pan_counter, counter);
    f.call<stage_controller_pan_view>(object, f32_bits(counter));
}

void end_scene(const Frame& f, uint32_t object, Scene scene) {
    switch (scene) {
        case Scene::A:
            f.call<stage_controller_set_cue_sub_state>(object, 3u);
            f.call<stage_controller_opening_end_a>(object);
            f.call<stage_controller_sound_event_22>(object);
            break;
        case Scene::B:
        case Scene::C:
            if (scene == Scene::B) {
                f.call<stage_controller_opening_end_b>(object);
            } else {
                f.call<stage_controller_opening_end_c>(object);
            }
            f.call<stage_controller_set_cue_sub_state>(object, 3u);
            f.call<stage_controller_sound_event_22>(object);
            break;
        case Scene::D:
            f.call<stage_controller_start_fade>(object, f32_bits(kClosingFadeLength));
            f.call<stage_controller_set_cue_sub_state>(object, 2u);
            camera_step(f, object);
            break;
    }
}

// Applies the first row whose mark the timer has passed.
template <size_t N>
void run_timeline(const Frame& f, const Row (&rows)[N], Scene scene) {
    const uint32_t object = f.arg_u32(0), timer = f.arg_u32(1), phase_word = f.arg_u32(2);
    const float t = f.rd<float>(timer);
    for (size_t i = 0; i < N; i++) {
        const Row& row = rows[i];
        const float mark = row.mark_offset != 0 ? f.rd<float>(overlay_base() + row.mark_offset) : row.value;
        if (row.strict ? !(t > mark) : !(t >= mark)) continue;
        if (i == 0) {
            end_scene(f, object, scene);
        } else {
            apply_cue(f, object, phase_word, row.phase, row.cue);
            if (row.camera) camera_step(f, object);
        }
        return;
    }
}

// Scenes A to C: the frame step, the timer, the timeline of the option
// field (run with the timer's and the phase word's addresses) and the skip
// check.
template <class Timeline>
void scene(const Frame& f, int32_t lane_step, Field<int32_t> phase, Timeline timeline) {
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.call<stage_controller_frame_step>(object, lane_step);
    f.set(work, StageCtlWork::frame_timer, f.get(work, StageCtlWork::frame_timer) + 1.0f);
    timeline(option_field(f) == 0, object, StageCtlWork::frame_timer.at(work), phase.at(work));
    f.call<stage_controller_skip_check>(object);
}

// A scene whose two timelines are both translated here.
template <auto First, auto Second>
void named_scene(const Frame& f, int32_t lane_step, Field<int32_t> phase) {
    scene(f, lane_step, phase, [&](bool first, uint32_t object, uint32_t timer, uint32_t phase_word) {
        if (first) {
            f.call<First>(object, timer, phase_word);
        } else {
            f.call<Second>(object, timer, phase_word);
        }
    });
}

// The end of a scene: the lane released, the wait of `sub_mode` next.
void leave_scene(const Frame& f, int32_t sub_mode) {
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.call<stage_controller_ask_for_next_lane>(object);
    f.set(work, StageCtlWork::sub_mode, sub_mode);
    f.set(work, StageCtlWork::frame_timer, 0.0f);
}

}  // namespace

GAME_FUNC(0x804515E8, 0xA8, stage_controller_opening_scene_a) {
    Frame f(rdram, ctx);
    scene(f, kSceneLaneStep, StageCtlWork::opening_phase_a,
          [&](bool first, uint32_t object, uint32_t timer, uint32_t phase) {
              if (first) {
                  f.call<stage_controller_opening_timeline_a1>(object, timer, phase);
              } else {
                  f.call<stage_controller_opening_timeline_a2>(object, timer, phase);
              }
          });
}
GAME_FUNC(0x80451A00, 0xA8, stage_controller_opening_scene_b) {
    named_scene<stage_controller_opening_timeline_b1, stage_controller_opening_timeline_b2>(
        Frame(rdram, ctx), kSceneLaneStep, StageCtlWork::opening_phase_b);
}
GAME_FUNC(0x80451E64, 0xA8, stage_controller_opening_scene_c) {
    named_scene<stage_controller_opening_timeline_c1, stage_controller_opening_timeline_c2>(
        Frame(rdram, ctx), kSceneCLaneStep, StageCtlWork::opening_phase_c);
}

// Scene D: no frame step of its own; its camera rows move the camera.
GAME_FUNC(0x8045243C, 0xA0, stage_controller_opening_scene_d) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.set(work, StageCtlWork::frame_timer, f.get(work, StageCtlWork::frame_timer) + 1.0f);
    const uint32_t timer = StageCtlWork::frame_timer.at(work), phase_word = StageCtlWork::opening_phase_d.at(work);
    if (option_field(f) == 0) {
        f.call<stage_controller_opening_timeline_d1>(object, timer, phase_word);
    } else {
        f.call<stage_controller_opening_timeline_d2>(object, timer, phase_word);
    }
    f.call<stage_controller_skip_check>(object);
}

// stage_controller_opening_wait_after_a: waits between the scenes; the one before scene C cannot be skipped.
GAME_FUNC(0x80451690, 0x2C, stage_controller_opening_wait_after_a) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<stage_controller_stretch_change_wait>(object, 4);
    f.call<stage_controller_skip_check>(object);
}
GAME_FUNC(0x80451AA8, 0x20, stage_controller_opening_wait_after_b) {
    Frame f(rdram, ctx);
    f.call<stage_controller_stretch_change_wait>(f.arg_u32(0), 6);
}
GAME_FUNC(0x80451F0C, 0x2C, stage_controller_opening_wait_after_c) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<stage_controller_stretch_change_wait>(object, 8);
    f.call<stage_controller_skip_check>(object);
}

GAME_FUNC(0x80451400, 0x1E8, stage_controller_opening_timeline_a1) {
    run_timeline(Frame(rdram, ctx), kTimelineA1, Scene::A);
}
GAME_FUNC(0x804511DC, 0x224, stage_controller_opening_timeline_a2) {
    run_timeline(Frame(rdram, ctx), kTimelineA2, Scene::A);
}
GAME_FUNC(0x804518A0, 0x160, stage_controller_opening_timeline_b1) {
    run_timeline(Frame(rdram, ctx), kTimelineB1, Scene::B);
}
GAME_FUNC(0x80451704, 0x19C, stage_controller_opening_timeline_b2) {
    run_timeline(Frame(rdram, ctx), kTimelineB2, Scene::B);
}
GAME_FUNC(0x80451C7C, 0x1E8, stage_controller_opening_timeline_c1) {
    run_timeline(Frame(rdram, ctx), kTimelineC1, Scene::C);
}
GAME_FUNC(0x80451B1C, 0x160, stage_controller_opening_timeline_c2) {
    run_timeline(Frame(rdram, ctx), kTimelineC2, Scene::C);
}
GAME_FUNC(0x80452154, 0x2E8, stage_controller_opening_timeline_d1) {
    run_timeline(Frame(rdram, ctx), kTimelineD1, Scene::D);
}
GAME_FUNC(0x80451F38, 0x21C, stage_controller_opening_timeline_d2) {
    run_timeline(Frame(rdram, ctx), kTimelineD2, Scene::D);
}

// stage_controller_opening_end_a: ends of scenes A, B and C: the lane released, the next wait.
GAME_FUNC(0x804510D4, 0x48, stage_controller_opening_end_a) { leave_scene(Frame(rdram, ctx), 3); }
GAME_FUNC(0x804516BC, 0x48, stage_controller_opening_end_b) { leave_scene(Frame(rdram, ctx), 5); }
GAME_FUNC(0x80451AC8, 0x54, stage_controller_opening_end_c) {
    Frame f(rdram, ctx);
    const uint32_t work = work_of(f, f.arg_u32(0));
    leave_scene(f, 7);
    f.set(work, StageCtlWork::pan_counter, 0.0f);
}

// stage_controller_closing_fade_step: one step of the closing fade; at its length the opening sequence ends.
GAME_FUNC(0x804524DC, 0x70, stage_controller_closing_fade_step) {
    Frame f(rdram, ctx);
    const uint32_t work = work_of(f, f.arg_u32(0));
    const float counter = f.get(work, StageCtlWork::fade_counter), length = f.get(work, StageCtlWork::fade_length);
    if (counter < length) {
        f.set(work, StageCtlWork::fade_counter, counter + 1.0f);
        fade_level(f, counter + 1.0f, length);
    } else {
        f.call<stage_controller_opening_finish>();
    }
}
GAME_FUNC(0x8045254C, 0x5C, stage_controller_closing_fade_frame) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<stage_controller_closing_fade_step>(object);
    camera_step(f, object);
}
