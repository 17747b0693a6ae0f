// The music cues of lanes 7 and 8: as the frame timer passes the marks of
// a ladder, each zone's cue is requested once; the game's sound option
// picks one of each lane's two ladders. Lane 8's cue flags also switch and
// wobble the parts of its scenery.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/save_data.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr int32_t kNoFlag = -1;
constexpr uint32_t kLowZoneFlag = 6;  // lane 8: set before the first cue, cleared by cue 6

// The second ladder of each lane when the sound option (bits 26-27 of the
// option word) is set.
bool second_ladder(const Frame& f) {
    return ((f.get(GameGlobals::save_area.at(GameGlobals::kAddress), SaveArea::option_word) >> 26) & 3) != 0;
}
float mark(const Frame& f, uint32_t i) {
    return f.rd<float>(overlay_base() + StageCtlOverlay::music_cue_marks + 4 * i);
}

// Sets flag n and reports whether it was still clear.
bool first_time(const Frame& f, uint32_t flags, int32_t n) {
    const uint32_t flag = flags + 4 * static_cast<uint32_t>(n);
    if (f.rd<int32_t>(flag) == 1) return false;
    f.wr<int32_t>(flag, 1);
    return true;
}

float first_mark(const Frame& f, uint32_t i) {
    return f.rd<float>(overlay_base() + StageCtlOverlay::lane7_first_marks + 4 * i);
}

// A zone of lane 7's ladders: strictly above its mark, each test only on
// the side the one before left. The top zone gives sound 552, the others
// 551.
struct Mark {
    float above;
    int32_t flag;
};
void lane7_ladder(const Frame& f, uint32_t timer, uint32_t flags, const Mark (&zones)[7]) {
    const float x = f.rd<float>(timer);
    for (const Mark& z : zones) {
        if (!(x > z.above)) continue;
        if (first_time(f, flags, z.flag)) {
            if (z.flag == 0) {
                f.call<stage_controller_sound_top_cue>();
            } else {
                f.call<stage_controller_sound_zone_cue>();
            }
        }
        return;
    }
}

// A zone of lane 8's ladders: from its lower mark up to the zone above.
struct Zone {
    float from;
    int32_t flag, cue;
};
// Lane 8: the first zone from the top whose mark the timer has reached
// gives its cue; below the cues lies the low zone from 90.
void lane8_ladder(const Frame& f, uint32_t timer, uint32_t flags, const Zone (&zones)[6]) {
    const float x = f.rd<float>(timer);
    for (const Zone& z : zones) {
        if (x < z.from) continue;
        if (first_time(f, flags, z.flag)) {
            if (z.cue == 6) f.wr<int32_t>(flags + 4 * kLowZoneFlag, 0);
            f.call<stage_controller_sound_numbered_cue>(z.cue);
        }
        return;
    }
    if (x >= 90.0f) f.wr<int32_t>(flags + 4 * kLowZoneFlag, 1);
}

// A lane-step handler of lanes 7 and 8: r6 mode, r7 step, the object as
// fifth argument; only the object is read.
uint32_t lane_work(const Frame& f) { return f.get(f.arg_u32(4), GameObject::work); }

}  // namespace

// stage_controller_lane_7_first_ladder(&timer, &flags): lane 7's first ladder.
GAME_FUNC(0x80448C78, 0x1A0, stage_controller_lane_7_first_ladder) {
    Frame f(rdram, ctx);
    const Mark zones[7] = {{600.0f, 0},
                           {first_mark(f, 0), 5},
                           {first_mark(f, 1), 4},
                           {first_mark(f, 2), 2},
                           {first_mark(f, 3), 1},
                           {510.0f, 3},
                           {480.0f, 6}};
    lane7_ladder(f, f.arg_u32(0), f.arg_u32(1), zones);
}

// stage_controller_lane_7_second_ladder(&timer, &flags): lane 7's second ladder.
GAME_FUNC(0x80448E18, 0x19C, stage_controller_lane_7_second_ladder) {
    Frame f(rdram, ctx);
    const Mark zones[7] = {{mark(f, 0), 0}, {660.0f, 5}, {mark(f, 1), 4}, {mark(f, 2), 2},
                           {mark(f, 3), 1}, {600.0f, 3}, {mark(f, 4), 6}};
    lane7_ladder(f, f.arg_u32(0), f.arg_u32(1), zones);
}

// stage_controller_lane_7_cues(…, object): lane 7's cue handler; r2 = 1.
GAME_FUNC(0x80448FB4, 0x88, stage_controller_lane_7_cues) {
    Frame f(rdram, ctx);
    const uint32_t work = lane_work(f);
    const uint32_t timer = StageCtlWork::frame_timer.at(work), flags = StageCtlWork::lane7_cue_flags.at(work);
    if (second_ladder(f)) {
        f.call<stage_controller_lane_7_second_ladder>(timer, flags);
    } else {
        f.call<stage_controller_lane_7_first_ladder>(timer, flags);
    }
    f.ret(1);
}

// stage_controller_lane_8_first_ladder(&timer, &flags): lane 8's first ladder.
GAME_FUNC(0x80449318, 0x1AC, stage_controller_lane_8_first_ladder) {
    Frame f(rdram, ctx);
    const uint32_t timer = f.arg_u32(0), flags = f.arg_u32(1);
    const Zone zones[6] = {{720.0f, 1, 6},     {mark(f, 5), 4, 5}, {660.0f, 2, 4},
                           {mark(f, 6), 5, 3}, {600.0f, 3, 2},     {mark(f, 7), 0, 1}};
    lane8_ladder(f, timer, flags, zones);
}

// stage_controller_lane_8_second_ladder(&timer, &flags): lane 8's second ladder.
GAME_FUNC(0x804494C4, 0x1AC, stage_controller_lane_8_second_ladder) {
    Frame f(rdram, ctx);
    const uint32_t timer = f.arg_u32(0), flags = f.arg_u32(1);
    const Zone zones[6] = {{450.0f, 1, 6}, {mark(f, 8), 4, 5}, {390.0f, 2, 4},
                           {360.0f, 5, 3}, {330.0f, 3, 2},     {300.0f, 0, 1}};
    lane8_ladder(f, timer, flags, zones);
}

// stage_controller_lane_8_cues_and_wobble(…, object): lane 8's handler: its cues, then the wobble
// angles turn while the wobble mode is on and rest at 0 while it is off;
// r2 = 1.
GAME_FUNC(0x80449670, 0x148, stage_controller_lane_8_cues_and_wobble) {
    Frame f(rdram, ctx);
    const uint32_t work = lane_work(f);
    const uint32_t timer = StageCtlWork::frame_timer.at(work), flags = StageCtlWork::lane8_cue_flags.at(work);
    if (second_ladder(f)) {
        f.call<stage_controller_lane_8_second_ladder>(timer, flags);
    } else {
        f.call<stage_controller_lane_8_first_ladder>(timer, flags);
    }
    const float steps[2] = {6.0f, 12.0f};
    for (uint32_t i = 0; i < 2; i++) {
        float angle = 0.0f;
        if (f.get(work, StageCtlWork::lane8_wobble_mode) != 0) {
            angle = f.get(work, StageCtlWork::lane8_wobble_angles[i]) + steps[i];
            if (angle >= 360.0f) angle = 0.0f;
        }
        f.set(work, StageCtlWork::lane8_wobble_angles[i], angle);
    }
    f.ret(1);
}
