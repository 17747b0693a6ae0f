// The music cues of lanes 7 and 8: the lane's step handler moves no value
// but gives a cue the first time the controller's frame timer is found in
// each zone of a ladder of marks; the option field picks the ladder.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "scene_frames.h"

using namespace game;
using namespace game::stage_scenes;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr int32_t kLane7 = 7;
constexpr uint32_t kWaitFlag = 6;  // lane 8: set while the timer waits below the first cue

// Mark Tn of the ladders.
float mark(const Frame& f, uint32_t n) {
    return f.rd<float>(overlay_base() + StageCtlOverlay::music_cue_marks + 4 * n);
}

// Flag n of the seven; true when it was clear and is now set.
bool take_flag(const Frame& f, uint32_t flags, uint32_t n) {
    if (f.rd<int32_t>(flags + 4 * n) == 1) return false;
    f.wr<int32_t>(flags + 4 * n, 1);
    return true;
}

// A lane-8 zone: its flag taken, its cue given; the last one also clears
// the wait flag.
void lane8_cue(const Frame& f, uint32_t flags, uint32_t flag, uint32_t cue) {
    if (!take_flag(f, flags, flag)) return;
    if (cue == 6) f.wr<int32_t>(flags + 4 * kWaitFlag, 0);
    ctl_call(f, StageRoutines::kMusicCue, cue);
}

// Lane 8's ladders from the top zone down: the lower bound of each zone
// (a mark index when `mark_index` is set) with its flag and cue.
struct Zone {
    float bound;
    int32_t mark_index;  // -1: `bound`
    uint32_t flag, cue;
};
template <size_t N>
void lane8_ladder(const Frame& f, const Zone (&zones)[N]) {
    const uint32_t flags = f.arg_u32(1);
    const float x = f.rd<float>(f.arg_u32(0));
    for (const Zone& zone : zones) {
        const float bound = zone.mark_index >= 0 ? mark(f, static_cast<uint32_t>(zone.mark_index)) : zone.bound;
        if (x >= bound) {
            lane8_cue(f, flags, zone.flag, zone.cue);
            return;
        }
    }
    if (x >= 90.0f) f.wr<int32_t>(flags + 4 * kWaitFlag, 1);
}

constexpr Zone kLane8First[] = {{720.0f, -1, 1, 6}, {0.0f, 5, 4, 5}, {660.0f, -1, 2, 4},
                                {0.0f, 6, 5, 3},    {600.0f, -1, 3, 2}, {0.0f, 7, 0, 1}};
constexpr Zone kLane8Second[] = {{450.0f, -1, 1, 6}, {0.0f, 8, 4, 5},   {390.0f, -1, 2, 4},
                                 {360.0f, -1, 5, 3}, {330.0f, -1, 3, 2}, {300.0f, -1, 0, 1}};

}  // namespace

// Lane 7's step handler: the cue ladder of the option field; r2 = 1.
GAME_FUNC(0x80448FB4, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t work = work_of(f, f.arg_u32(4));
    const uint32_t timer = StageCtlWork::frame_timer.at(work), flags = StageCtlWork::lane_record(work, kLane7);
    if (option_field(f) == 0) {
        ctl_call(f, StageRoutines::kLane7FirstLadder, timer, flags);
    } else {
        f.call<func_80448E18>(timer, flags);
    }
    f.ret(1);
}

// Lane 7, second ladder: the zones from the top down, each bounded above
// by the one before.
GAME_FUNC(0x80448E18, 0x19C) {
    Frame f(rdram, ctx);
    const float x = f.rd<float>(f.arg_u32(0));
    const uint32_t flags = f.arg_u32(1);
    const auto give = [&](uint32_t flag, uint32_t sound) {
        if (take_flag(f, flags, flag)) ctl_call(f, sound);
    };
    if (x > mark(f, 0)) {
        give(0, StageRoutines::kSound552);
    } else if (x > 660.0f) {
        give(5, StageRoutines::kSound551);
    } else if (x > mark(f, 1)) {
        give(4, StageRoutines::kSound551);
    } else if (x > mark(f, 2)) {
        give(2, StageRoutines::kSound551);
    } else if (x > mark(f, 3)) {
        give(1, StageRoutines::kSound551);
    } else if (x > 600.0f) {
        give(3, StageRoutines::kSound551);
    } else if (x > mark(f, 4)) {
        give(6, StageRoutines::kSound551);
    }
}

GAME_FUNC(0x80449318, 0x1AC) { lane8_ladder(Frame(rdram, ctx), kLane8First); }
GAME_FUNC(0x804494C4, 0x1AC) { lane8_ladder(Frame(rdram, ctx), kLane8Second); }
