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

// A row of a timeline: the mark (a plain number, or an f32 of the
// overlay's read-only data by link address), strict or not, and what it
// applies. The first row is the end row (whose action moves the camera
// itself in scene D).
struct Row {
    float value;
    uint32_t mark_link;  // 0: `value`
    bool strict;
    int32_t phase;
    uint32_t cue;
    bool camera;
};
constexpr Row above(uint32_t link) { return {0.0f, link, true, 0, 0, false}; }
constexpr Row above(float value) { return {value, 0, true, 0, 0, false}; }
constexpr Row from(uint32_t link, int32_t phase, uint32_t cue, bool camera = false) {
    return {0.0f, link, false, phase, cue, camera};
}
constexpr Row from(float value, int32_t phase, uint32_t cue, bool camera = false) {
    return {value, 0, false, phase, cue, camera};
}

constexpr Row kTimelineA1[] = {above(0x804584A8u), from(0x804584ACu, 0, 2), from(0x804584B0u, 6, 3), from(840.0f, 5, 3),
                               from(600.0f, 4, 3), from(300.0f, 3, 3), from(90.0f, 2, 1)};
constexpr Row kTimelineA2[] = {above(1200.0f),    from(0x8045849Cu, 0, 2), from(0x804584A0u, 5, 3), from(720.0f, 1, 1),
                               from(0x804584A4u, 4, 3), from(540.0f, 0, 2), from(300.0f, 3, 3), from(90.0f, 2, 1)};
constexpr Row kTimelineB1[] = {above(0x804584B8u), from(780.0f, 0, 2), from(510.0f, 4, 3), from(240.0f, 3, 3),
                               from(0.0f, 2, 1)};
constexpr Row kTimelineB2[] = {above(720.0f), from(0x804584B4u, 0, 2), from(480.0f, 1, 1), from(270.0f, 3, 3),
                               from(240.0f, 0, 2), from(0.0f, 2, 1)};
constexpr Row kTimelineC1[] = {above(1200.0f), from(0x804584C0u, 0, 2), from(0x804584C4u, 6, 3), from(0x804584C8u, 5, 3),
                               from(450.0f, 4, 3), from(210.0f, 3, 3), from(0.0f, 2, 1)};
constexpr Row kTimelineC2[] = {above(720.0f), from(0x804584BCu, 0, 2), from(450.0f, 4, 3), from(210.0f, 3, 3),
                               from(0.0f, 2, 1)};
constexpr Row kTimelineD1[] = {above(0x804584CCu), from(0x804584D0u, 8, 3, true), from(1080.0f, 7, 3, true),
                               from(0x804584D4u, 6, 3), from(660.0f, 5, 3), from(450.0f, 4, 3), from(210.0f, 3, 3),
                               from(0.0f, 2, 1)};
constexpr Row kTimelineD2[] = {above(900.0f), from(660.0f, 5, 3, true), from(450.0f, 4, 3, true),
                               from(210.0f, 3, 3), from(0.0f, 2, 1)};

enum class Scene { A, B, C, D };

void camera_step(const Frame& f, uint32_t object) {
    const uint32_t work = work_of(f, object);
    const float counter = f.get(work, StageCtlWork::pan_counter) + 1.0f;
    f.set(work, StageCtlWork::pan_counter, counter);
    f.call<func_8044E9C0>(object, f32_bits(counter));
}

void end_scene(const Frame& f, uint32_t object, Scene scene) {
    switch (scene) {
        case Scene::A:
            f.call<func_80450B18>(object, 3u);
            f.call<func_804510D4>(object);
            f.call<func_80445A34>(object);
            break;
        case Scene::B:
        case Scene::C:
            if (scene == Scene::B) {
                f.call<func_804516BC>(object);
            } else {
                f.call<func_80451AC8>(object);
            }
            f.call<func_80450B18>(object, 3u);
            f.call<func_80445A34>(object);
            break;
        case Scene::D:
            f.call<func_80450760>(object, f32_bits(kClosingFadeLength));
            f.call<func_80450B18>(object, 2u);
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
        const float mark = row.mark_link != 0 ? f.rd<float>(overlay_address(row.mark_link)) : row.value;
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
    f.call<func_8045111C>(object, lane_step);
    f.set(work, StageCtlWork::frame_timer, f.get(work, StageCtlWork::frame_timer) + 1.0f);
    timeline(option_field(f) == 0, object, StageCtlWork::frame_timer.at(work), phase.at(work));
    f.call<func_804507C4>(object);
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
    f.call<func_80450F20>(object);
    f.set(work, StageCtlWork::sub_mode, sub_mode);
    f.set(work, StageCtlWork::frame_timer, 0.0f);
}

}  // namespace

GAME_FUNC(0x804515E8, 0xA8) {
    Frame f(rdram, ctx);
    scene(f, kSceneLaneStep, StageCtlWork::opening_phase_a, [&](bool first, uint32_t object, uint32_t timer, uint32_t phase) {
        if (first) {
            f.call<func_80451400>(object, timer, phase);
        } else {
            f.call<func_804511DC>(object, timer, phase);
        }
    });
}
GAME_FUNC(0x80451A00, 0xA8) { named_scene<func_804518A0, func_80451704>(Frame(rdram, ctx), kSceneLaneStep, StageCtlWork::opening_phase_b); }
GAME_FUNC(0x80451E64, 0xA8) { named_scene<func_80451C7C, func_80451B1C>(Frame(rdram, ctx), kSceneCLaneStep, StageCtlWork::opening_phase_c); }

// Scene D: no frame step of its own; its camera rows move the camera.
GAME_FUNC(0x8045243C, 0xA0) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0), work = work_of(f, object);
    f.set(work, StageCtlWork::frame_timer, f.get(work, StageCtlWork::frame_timer) + 1.0f);
    const uint32_t timer = StageCtlWork::frame_timer.at(work), phase_word = StageCtlWork::opening_phase_d.at(work);
    if (option_field(f) == 0) {
        f.call<func_80452154>(object, timer, phase_word);
    } else {
        f.call<func_80451F38>(object, timer, phase_word);
    }
    f.call<func_804507C4>(object);
}

// Waits between the scenes; the one before scene C cannot be skipped.
GAME_FUNC(0x80451690, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<func_80450F94>(object, 4);
    f.call<func_804507C4>(object);
}
GAME_FUNC(0x80451AA8, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80450F94>(f.arg_u32(0), 6);
}
GAME_FUNC(0x80451F0C, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<func_80450F94>(object, 8);
    f.call<func_804507C4>(object);
}

GAME_FUNC(0x80451400, 0x1E8) { run_timeline(Frame(rdram, ctx), kTimelineA1, Scene::A); }
GAME_FUNC(0x804511DC, 0x224) { run_timeline(Frame(rdram, ctx), kTimelineA2, Scene::A); }
GAME_FUNC(0x804518A0, 0x160) { run_timeline(Frame(rdram, ctx), kTimelineB1, Scene::B); }
GAME_FUNC(0x80451704, 0x19C) { run_timeline(Frame(rdram, ctx), kTimelineB2, Scene::B); }
GAME_FUNC(0x80451C7C, 0x1E8) { run_timeline(Frame(rdram, ctx), kTimelineC1, Scene::C); }
GAME_FUNC(0x80451B1C, 0x160) { run_timeline(Frame(rdram, ctx), kTimelineC2, Scene::C); }
GAME_FUNC(0x80452154, 0x2E8) { run_timeline(Frame(rdram, ctx), kTimelineD1, Scene::D); }
GAME_FUNC(0x80451F38, 0x21C) { run_timeline(Frame(rdram, ctx), kTimelineD2, Scene::D); }

// Ends of scenes A, B and C: the lane released, the next wait.
GAME_FUNC(0x804510D4, 0x48) { leave_scene(Frame(rdram, ctx), 3); }
GAME_FUNC(0x804516BC, 0x48) { leave_scene(Frame(rdram, ctx), 5); }
GAME_FUNC(0x80451AC8, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t work = work_of(f, f.arg_u32(0));
    leave_scene(f, 7);
    f.set(work, StageCtlWork::pan_counter, 0.0f);
}

// One step of the closing fade; at its length the opening sequence ends.
GAME_FUNC(0x804524DC, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t work = work_of(f, f.arg_u32(0));
    const float counter = f.get(work, StageCtlWork::fade_counter), length = f.get(work, StageCtlWork::fade_length);
    if (counter < length) {
        f.set(work, StageCtlWork::fade_counter, counter + 1.0f);
        fade_level(f, counter + 1.0f, length);
    } else {
        f.call<func_804506D0>();
    }
}
GAME_FUNC(0x8045254C, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    f.call<func_804524DC>(object);
    camera_step(f, object);
}
