// The lanes' state routines and lane-step handlers: each frame a lane in a
// slot moves its value toward a bound by the frame's step; an approach
// that reaches its bound makes the lane current, a departure clamps it at
// 0 or at top, and the reset state loops the value or drives the lane's
// small effects (lane 9 grades the player's progress). Also the two
// stretches without an overlay, the final stretch and the closing count,
// and the empty routines of the controller's routine tables.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/stage_controller.h"
#include "scene_frames.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr int32_t kLow = 960, kLoopHigh = 7020;
// Modes of a lane-step handler.
constexpr int32_t kStep = 0, kEnd = 1, kJump = 2;

struct Step {
    uint32_t object, work;
    int32_t mode, step;
};
Step step_args(const Frame& f) {
    const uint32_t object = f.arg_u32(4);
    return {object, f.get(object, GameObject::work), f.arg_s32(2), f.arg_s32(3)};
}

int32_t value(const Frame& f, const Step& s, int lane) { return f.get(s.work, StageCtlWork::lane_value[lane]); }
void set_value(const Frame& f, const Step& s, int lane, int32_t v) { f.set(s.work, StageCtlWork::lane_value[lane], v); }

// A lane's set-ups as the handlers use them.
template <int Lane, auto Reset, auto Zero, auto Top>
struct LaneSetUps {
    static constexpr int lane = Lane;
    // The lane's reset set-up, then the lane becomes current (lane 5: the
    // other way round).
    static void make_current(const Frame& f, const Step& s, bool current_first = false) {
        if (current_first) f.set(s.work, StageCtlWork::current_lane, Lane);
        f.call<Reset>(s.object);
        if (!current_first) f.set(s.work, StageCtlWork::current_lane, Lane);
    }
    static void zero(const Frame& f, const Step& s) { f.call<Zero>(s.object); }
    static void top(const Frame& f, const Step& s) { f.call<Top>(s.object); }
};
using Lane0 =
    LaneSetUps<0, stage_controller_lane_0_reset, stage_controller_lane_0_to_zero, stage_controller_lane_0_to_top>;
using Lane1 =
    LaneSetUps<1, stage_controller_lane_1_reset, stage_controller_lane_1_to_zero, stage_controller_lane_1_to_top>;
using Lane2 =
    LaneSetUps<2, stage_controller_lane_2_reset, stage_controller_lane_2_to_zero, stage_controller_lane_2_to_top>;
using Lane3 =
    LaneSetUps<3, stage_controller_lane_3_reset, stage_controller_lane_3_to_zero, stage_controller_lane_3_to_top>;
using Lane4 =
    LaneSetUps<4, stage_controller_lane_4_reset, stage_controller_lane_4_to_zero, stage_controller_lane_4_to_top>;
using Lane5 =
    LaneSetUps<5, stage_controller_lane_5_reset, stage_controller_lane_5_to_zero, stage_controller_lane_5_to_top>;
using Lane6 =
    LaneSetUps<6, stage_controller_lane_6_reset, stage_controller_lane_6_to_zero, stage_controller_lane_6_to_top>;
using Lane7 =
    LaneSetUps<7, stage_controller_lane_7_reset, stage_controller_lane_7_to_zero, stage_controller_lane_7_to_top>;
using Lane8 =
    LaneSetUps<8, stage_controller_lane_8_reset, stage_controller_lane_8_to_zero, stage_controller_lane_8_to_top>;
using Lane9 =
    LaneSetUps<9, stage_controller_lane_9_reset, stage_controller_lane_9_to_zero, stage_controller_lane_9_to_top>;
using Lane10 =
    LaneSetUps<10, stage_controller_lane_10_reset, stage_controller_lane_10_to_zero, stage_controller_lane_10_to_top>;
using Lane11 =
    LaneSetUps<11, stage_controller_lane_11_reset, stage_controller_lane_11_to_zero, stage_controller_lane_11_to_top>;

// Kind A: down to high, then current.
template <class L>
void down_to_high(const Frame& f, const Step& s, bool current_first = false) {
    if (s.mode == kStep) {
        const int32_t v = value(f, s, L::lane) - s.step;
        set_value(f, s, L::lane, v);
        if (v <= f.get(s.work, StageCtlWork::lane_high[L::lane])) L::make_current(f, s, current_first);
    } else if (s.mode == kEnd) {
        L::make_current(f, s, current_first);
    } else if (s.mode == kJump) {
        L::top(f, s);
    }
}
// Kind B: up to low, then current.
template <class L>
void up_to_low(const Frame& f, const Step& s, bool current_first = false) {
    if (s.mode == kStep) {
        const int32_t v = value(f, s, L::lane) + s.step;
        set_value(f, s, L::lane, v);
        if (v >= f.get(s.work, StageCtlWork::lane_low[L::lane])) L::make_current(f, s, current_first);
    } else if (s.mode == kEnd) {
        L::make_current(f, s, current_first);
    } else if (s.mode == kJump) {
        L::zero(f, s);
    }
}
// Kind C: up to top, then clamped there.
template <class L>
void up_to_top(const Frame& f, const Step& s) {
    if (s.mode == kStep) {
        const int32_t v = value(f, s, L::lane) + s.step;
        set_value(f, s, L::lane, v);
        if (v >= f.get(s.work, StageCtlWork::lane_top[L::lane])) L::top(f, s);
    } else if (s.mode == kEnd) {
        L::make_current(f, s);
    } else if (s.mode == kJump) {
        L::top(f, s);
    }
}
// Kind D: down to 0, then clamped there.
template <class L>
void down_to_zero(const Frame& f, const Step& s) {
    if (s.mode == kStep) {
        const int32_t v = value(f, s, L::lane) - s.step;
        set_value(f, s, L::lane, v);
        if (v <= 0) L::zero(f, s);
    } else if (s.mode == kEnd) {
        L::make_current(f, s);
    } else if (s.mode == kJump) {
        L::zero(f, s);
    }
}
// Kind R: the value loops down from high to low, whatever the mode.
void loop(const Frame& f, const Step& s, int lane) {
    int32_t v = value(f, s, lane) - s.step;
    if (v < kLow) v = kLoopHigh - s.step;
    set_value(f, s, lane, v);
}

// An angle of degrees stepped and wrapped at 360.
void turn(const Frame& f, uint32_t address, float degrees) {
    float a = f.rd<float>(address) + degrees;
    if (a >= 360.0f) a = 0.0f;
    f.wr<float>(address, a);
}

// The handler of a lane's current state; a state without one returns
// non-zero at once.
void run_state(const Frame& f, int lane, uint32_t table) {
    const uint32_t object = f.arg_u32(3);
    const uint32_t slot = f.arg_u32(0), word = f.arg_u32(1), step = f.arg_u32(2);
    const int32_t state = f.get(f.get(object, GameObject::work), StageCtlWork::lane_state[lane]);
    const uint32_t handler = f.rd<uint32_t>(table + 4 * static_cast<uint32_t>(state));
    if (handler == 0) return f.ret(1);
    f.ret(f.call_addr(handler, slot, word, 0u, step, object));
}
void run_lane_state(const Frame& f, int lane) {
    run_state(f, lane, overlay_base() + StageCtlOverlay::lane_state_tables + 20 * static_cast<uint32_t>(lane));
}

// A lane's step hook: 0 holds the step back.
bool hook_allows(const Frame& f, const Step& s, uint32_t hook_word, int lane) {
    const uint32_t hook = f.rd<uint32_t>(overlay_base() + hook_word);
    return hook == 0 || static_cast<int32_t>(f.call_addr(hook, s.object, static_cast<uint32_t>(lane))) != 0;
}

// A handler behind its lane's step hook: a refusal ends the frame's step
// with 0 before the value moves.
template <class Kind>
void gated_step(const Frame& f, uint32_t hook_word, int lane, Kind kind) {
    const Step s = step_args(f);
    if (s.mode == kStep && !hook_allows(f, s, hook_word, lane)) return f.ret(0);
    kind(f, s);
    f.ret(1);
}

void lane2_depth(const Frame& f, const Step& s) { f.call<stage_controller_lane_2_depth>(value(f, s, 2), s.object); }
// Lane 2's handlers that test the value before they step: while `holds`,
// the frame's step moves it by `direction`; else `end` runs. The other
// modes are the kind's. Lane 2's depth follows in every mode.
template <class Holds, class End, class Other>
void lane2_tested(const Frame& f, int32_t direction, Holds holds, End end, Other other) {
    const Step s = step_args(f);
    if (s.mode == kStep) {
        const int32_t v = value(f, s, 2);
        if (holds(f, s, v))
            set_value(f, s, 2, v + direction * s.step);
        else
            end(f, s);
    } else {
        other(f, s);
    }
    lane2_depth(f, s);
    f.ret(1);
}

void lane11_ranges(const Frame& f, const Step& s) {
    if (s.mode == kStep) f.call<stage_controller_lane_11_range_flags>(value(f, s, 11), s.object);
}
// Lane 11's handlers: the kind's step, then its range flags.
template <class Kind>
void lane11_step(const Frame& f, Kind kind) {
    const Step s = step_args(f);
    kind(f, s);
    lane11_ranges(f, s);
    f.ret(1);
}

// A stretch without an overlay of its own, called as a slot routine (r4 =
// slot, r6 = step, r7 = object): while the stretch is approached (slot
// direction 2) its value runs to `arrive` and the controller is then at
// `lane`; while it is left (direction 3) the value runs back to `leave` and
// stays there. Other directions do nothing. r2 = 1.
struct Stretch {
    Field<int32_t> value;
    int32_t lane, arrive, leave;
};
void stretch_step(const Frame& f, const Stretch& stretch) {
    const uint32_t slot = f.arg_u32(0);
    const int32_t step = f.arg_s32(2);
    const uint32_t work = f.get(f.arg_u32(3), GameObject::work);
    const int32_t v = f.get(work, stretch.value);
    const auto toward = [&](int32_t end) { return end > 0 ? std::min(v + step, end) : std::max(v - step, end); };
    const int32_t direction = f.get(work, StageCtlWork::slot_direction[slot]);
    if (direction == 2) {
        const int32_t n = toward(stretch.arrive);
        if (n == stretch.arrive) f.set(work, StageCtlWork::current_lane, stretch.lane);
        f.set(work, stretch.value, n);
    } else if (direction == 3) {
        f.set(work, stretch.value, toward(stretch.leave));
    }
    f.ret(1);
}
constexpr int32_t kStretchLength = 960;
constexpr Stretch kFinalStretch{StageCtlWork::final_value, StageCtlWork::kFinalLane, 0, kStretchLength};
constexpr Stretch kClosingCount{StageCtlWork::base_value, -1, kStretchLength, 0};

void stretch_reset(const Frame& f, Field<int32_t> value) {
    f.set(f.get(f.arg_u32(0), GameObject::work), value, kStretchLength);
}

// Lane 9's grades by its value: the first row whose bound the value does not
// pass gives the grade kept and the parameter of sound 554.
struct Grade {
    int32_t up_to, grade, sound;
};
constexpr Grade kLane9Grades[] = {{1080, 6, 6}, {1200, 3, 5}, {1320, 4, 4}, {1440, 2, 3}, {1620, 1, 2}, {1800, 5, 1}};

}  // namespace

// stage_controller_lane_no_op_1: empty routines of the controller's routine tables.
GAME_FUNC(0x80446F58, 0x8, stage_controller_lane_no_op_1) {}
GAME_FUNC(0x804472A0, 0x8, stage_controller_lane_no_op_2) {}
GAME_FUNC(0x804475B8, 0x8, stage_controller_lane_no_op_3) {}
GAME_FUNC(0x80447A30, 0x8, stage_controller_lane_no_op_4) {}
GAME_FUNC(0x804481D8, 0x8, stage_controller_lane_no_op_5) {}
GAME_FUNC(0x804486E0, 0x8, stage_controller_lane_no_op_6) {}
GAME_FUNC(0x804489F8, 0x8, stage_controller_lane_no_op_7) {}
GAME_FUNC(0x80449098, 0x8, stage_controller_lane_no_op_8) {}
GAME_FUNC(0x80449814, 0x8, stage_controller_lane_no_op_9) {}
GAME_FUNC(0x80449D14, 0x8, stage_controller_lane_no_op_10) {}
GAME_FUNC(0x8044A058, 0x8, stage_controller_lane_no_op_11) {}
GAME_FUNC(0x8044A550, 0x8, stage_controller_lane_no_op_12) {}
GAME_FUNC(0x8044BADC, 0xC, stage_controller_menu_no_op_3) {}
GAME_FUNC(0x8044BAF4, 0xC, stage_controller_menu_no_op_5) {}
GAME_FUNC(0x8044BB00, 0xC, stage_controller_menu_no_op_6) {}
GAME_FUNC(0x8044BB0C, 0xC, stage_controller_menu_no_op_7) {}
GAME_FUNC(0x8044BB18, 0xC, stage_controller_menu_no_op_8) {}
GAME_FUNC(0x8044BB24, 0xC, stage_controller_menu_no_op_9) {}
GAME_FUNC(0x8044BB30, 0xC, stage_controller_menu_no_op_10) {}
GAME_FUNC(0x8044BB3C, 0xC, stage_controller_menu_no_op_11) {}
GAME_FUNC(0x8044BB48, 0xC, stage_controller_menu_no_op_12) {}
GAME_FUNC(0x8044BB54, 0xC, stage_controller_menu_no_op_13) {}
GAME_FUNC(0x8044BB60, 0xC, stage_controller_menu_no_op_14) {}

// stage_controller_lane_0_down_to_high: lane 0.
GAME_FUNC(0x80446F60, 0xA0, stage_controller_lane_0_down_to_high) {
    Frame f(rdram, ctx);
    down_to_high<Lane0>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80447000, 0xA0, stage_controller_lane_0_up_to_low) {
    Frame f(rdram, ctx);
    up_to_low<Lane0>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x804470A0, 0x94, stage_controller_lane_0_up_to_top) {
    Frame f(rdram, ctx);
    up_to_top<Lane0>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80447134, 0x8C, stage_controller_lane_0_down_to_zero) {
    Frame f(rdram, ctx);
    down_to_zero<Lane0>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x804471C0, 0x84, stage_controller_lane_0_loop_and_swing) {
    Frame f(rdram, ctx);
    const Step s = step_args(f);
    loop(f, s, 0);
    turn(f, StageCtlWork::lane_aux(s.work, 0), 3.0f);
    f.ret(1);
}
GAME_FUNC(0x80447244, 0x5C, stage_controller_lane_0_state) { run_lane_state(Frame(rdram, ctx), 0); }
// stage_controller_lane_1_down_to_high: lane 1.
GAME_FUNC(0x804472A8, 0xA8, stage_controller_lane_1_down_to_high) {
    Frame f(rdram, ctx);
    down_to_high<Lane1>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80447350, 0xA8, stage_controller_lane_1_up_to_low) {
    Frame f(rdram, ctx);
    up_to_low<Lane1>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x804473F8, 0x98, stage_controller_lane_1_up_to_top) {
    Frame f(rdram, ctx);
    up_to_top<Lane1>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80447490, 0x90, stage_controller_lane_1_down_to_zero) {
    Frame f(rdram, ctx);
    down_to_zero<Lane1>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80447520, 0x3C, stage_controller_lane_1_loop) {
    Frame f(rdram, ctx);
    loop(f, step_args(f), 1);
    f.ret(1);
}
GAME_FUNC(0x8044755C, 0x5C, stage_controller_lane_1_state) { run_lane_state(Frame(rdram, ctx), 1); }

// stage_controller_lane_2_depth: lane 2's depth value from its value x, and its angle in the middle
// stretch.
GAME_FUNC(0x804475C0, 0xC0, stage_controller_lane_2_depth) {
    Frame f(rdram, ctx);
    const int32_t x = f.arg_s32(0);
    const uint32_t work = f.get(f.arg_u32(1), GameObject::work);
    int32_t depth = 0;
    if (x >= 780 && x < 960) {
        depth = x - 780;
    } else if (x >= 960 && x < 7020) {
        // Without lane 2's table (its overlay not held) there is no level
        // to read: the depth stays 0 rather than reading through null.
        const uint32_t table = f.rd<uint32_t>(f.get(work, StageCtlWork::stage_data_tables) + 4 * 2);
        const uint32_t level = table != 0 ? f.rd<uint32_t>(table + 4) : 0;
        if (level != 0) depth = 60 * f.rd<int16_t>(level + 8);
        turn(f, StageCtlWork::lane_aux(work, 2), 2.0f);
    } else if (x >= 7020 && x < 7200) {
        depth = 7200 - x;
    }
    f.set(work, StageCtlWork::lane2_depth, depth);
}
// stage_controller_lane_2_down_to_high: lane 2's approach from above and its departure to 0 test the value
// before they step; the departure leaves the value as it is when it ends.
GAME_FUNC(0x80447680, 0xC4, stage_controller_lane_2_down_to_high) {
    lane2_tested(
        Frame(rdram, ctx), -1,
        [](const Frame& f, const Step& s, int32_t v) { return v > f.get(s.work, StageCtlWork::lane_high[2]); },
        [](const Frame& f, const Step& s) { Lane2::make_current(f, s); },
        [](const Frame& f, const Step& s) { down_to_high<Lane2>(f, s); });
}
// stage_controller_lane_2_up_to_low: lane 2's approach and departure test the bound before they step.
GAME_FUNC(0x80447744, 0xC4, stage_controller_lane_2_up_to_low) {
    lane2_tested(
        Frame(rdram, ctx), 1,
        [](const Frame& f, const Step& s, int32_t v) { return v < f.get(s.work, StageCtlWork::lane_low[2]); },
        [](const Frame& f, const Step& s) { Lane2::make_current(f, s); },
        [](const Frame& f, const Step& s) { up_to_low<Lane2>(f, s); });
}
GAME_FUNC(0x80447808, 0xC0, stage_controller_lane_2_up_to_top) {
    lane2_tested(
        Frame(rdram, ctx), 1,
        [](const Frame& f, const Step& s, int32_t v) { return v < f.get(s.work, StageCtlWork::lane_top[2]); },
        [](const Frame& f, const Step& s) { Lane2::top(f, s); },
        [](const Frame& f, const Step& s) { up_to_top<Lane2>(f, s); });
}
GAME_FUNC(0x804478C8, 0xB4, stage_controller_lane_2_down_to_zero) {
    lane2_tested(
        Frame(rdram, ctx), -1, [](const Frame&, const Step&, int32_t v) { return v >= 1; },
        [](const Frame& f, const Step& s) { Lane2::zero(f, s); },
        [](const Frame& f, const Step& s) { down_to_zero<Lane2>(f, s); });
}
GAME_FUNC(0x8044797C, 0x58, stage_controller_lane_2_loop) {
    Frame f(rdram, ctx);
    const Step s = step_args(f);
    loop(f, s, 2);
    lane2_depth(f, s);
    f.ret(1);
}
GAME_FUNC(0x804479D4, 0x5C, stage_controller_lane_2_state) { run_lane_state(Frame(rdram, ctx), 2); }
// stage_controller_lane_3_down_to_high: lane 3.
GAME_FUNC(0x80447A38, 0xA8, stage_controller_lane_3_down_to_high) {
    Frame f(rdram, ctx);
    down_to_high<Lane3>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80447AE0, 0xA8, stage_controller_lane_3_up_to_low) {
    Frame f(rdram, ctx);
    up_to_low<Lane3>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80447B88, 0xDC, stage_controller_lane_3_up_to_top) {
    gated_step(Frame(rdram, ctx), StageCtlOverlay::lane3_step_hook, 3,
               [](const Frame& f, const Step& s) { up_to_top<Lane3>(f, s); });
}
GAME_FUNC(0x80447C64, 0xD4, stage_controller_lane_3_down_to_zero) {
    gated_step(Frame(rdram, ctx), StageCtlOverlay::lane3_step_hook, 3,
               [](const Frame& f, const Step& s) { down_to_zero<Lane3>(f, s); });
}
// stage_controller_lane_3_loop_and_count: lane 3's loop, after its three cyclic counters move at half rate.
GAME_FUNC(0x80447D38, 0xF4, stage_controller_lane_3_loop_and_count) {
    Frame f(rdram, ctx);
    const Step s = step_args(f);
    const uint32_t half = StageCtlWork::lane_aux(s.work, 3) + 12;
    float count = f.rd<float>(half) + 1.0f;
    if (count >= 2.0f) {
        count = 0.0f;
        const uint32_t record = StageCtlWork::lane_record(s.work, 3);
        const int32_t last[3] = {2, 2, 7};
        for (uint32_t i = 0; i < 3; i++) {
            const uint32_t word = record + 4 * (2 + i);
            const int32_t n = f.rd<int32_t>(word) + 1;
            f.wr<int32_t>(word, n > last[i] ? 0 : n);
        }
    }
    f.wr<float>(half, count);
    loop(f, s, 3);
    f.ret(1);
}
GAME_FUNC(0x80447E2C, 0x5C, stage_controller_lane_3_state) { run_lane_state(Frame(rdram, ctx), 3); }
// stage_controller_lane_empty_handler: an empty handler of the lane tables; r2 as it was.
GAME_FUNC(0x80447E88, 0x8, stage_controller_lane_empty_handler) {}
// Lane 4: its departures hold the slot steps back while inside the bounds.
GAME_FUNC(0x80447E90, 0xA8, stage_controller_lane_4_down_to_high) {
    Frame f(rdram, ctx);
    down_to_high<Lane4>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80447F38, 0xA8, stage_controller_lane_4_up_to_low) {
    Frame f(rdram, ctx);
    up_to_low<Lane4>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80447FE0, 0xB4, stage_controller_lane_4_up_to_top) {
    Frame f(rdram, ctx);
    const Step s = step_args(f);
    if (s.mode != kStep) {
        up_to_top<Lane4>(f, s);
        return f.ret(1);
    }
    const int32_t v = value(f, s, 4) + s.step;
    set_value(f, s, 4, v);
    if (v < f.get(s.work, StageCtlWork::lane_high[4])) return f.ret(0);
    if (v >= f.get(s.work, StageCtlWork::lane_top[4])) Lane4::top(f, s);
    f.ret(1);
}
GAME_FUNC(0x80448094, 0xAC, stage_controller_lane_4_down_to_zero) {
    Frame f(rdram, ctx);
    const Step s = step_args(f);
    if (s.mode != kStep) {
        down_to_zero<Lane4>(f, s);
        return f.ret(1);
    }
    const int32_t v = value(f, s, 4) - s.step;
    set_value(f, s, 4, v);
    if (v > f.get(s.work, StageCtlWork::lane_low[4])) return f.ret(0);
    if (v <= 0) Lane4::zero(f, s);
    f.ret(1);
}
GAME_FUNC(0x80448140, 0x3C, stage_controller_lane_4_loop) {
    Frame f(rdram, ctx);
    loop(f, step_args(f), 4);
    f.ret(1);
}
GAME_FUNC(0x8044817C, 0x5C, stage_controller_lane_4_state) { run_lane_state(Frame(rdram, ctx), 4); }

// stage_controller_final_stretch_step: the final stretch (lane number 12): its value falls to 0 on the way in,
// rises to 960 on the way out.
GAME_FUNC(0x804481E0, 0xA0, stage_controller_final_stretch_step) { stretch_step(Frame(rdram, ctx), kFinalStretch); }
GAME_FUNC(0x80448280, 0x18, stage_controller_final_stretch_reset) {
    stretch_reset(Frame(rdram, ctx), StageCtlWork::final_value);
}
// stage_controller_closing_count_step: the closing count: its value rises to 960 on the way in, which leaves
// the controller at lane -1, and falls to 0 on the way out.
GAME_FUNC(0x80448298, 0xA0, stage_controller_closing_count_step) { stretch_step(Frame(rdram, ctx), kClosingCount); }
GAME_FUNC(0x80448338, 0x18, stage_controller_closing_count_reset) {
    stretch_reset(Frame(rdram, ctx), StageCtlWork::base_value);
}

// Lane 5: its approaches make it current before the reset set-up.
GAME_FUNC(0x80448350, 0xA4, stage_controller_lane_5_down_to_high) {
    Frame f(rdram, ctx);
    down_to_high<Lane5>(f, step_args(f), true);
    f.ret(1);
}
GAME_FUNC(0x804483F4, 0xA4, stage_controller_lane_5_up_to_low) {
    Frame f(rdram, ctx);
    up_to_low<Lane5>(f, step_args(f), true);
    f.ret(1);
}
GAME_FUNC(0x80448498, 0xDC, stage_controller_lane_5_up_to_top) {
    gated_step(Frame(rdram, ctx), StageCtlOverlay::lane5_step_hook, 5,
               [](const Frame& f, const Step& s) { up_to_top<Lane5>(f, s); });
}
GAME_FUNC(0x80448574, 0xD4, stage_controller_lane_5_down_to_zero) {
    gated_step(Frame(rdram, ctx), StageCtlOverlay::lane5_step_hook, 5,
               [](const Frame& f, const Step& s) { down_to_zero<Lane5>(f, s); });
}
GAME_FUNC(0x80448648, 0x3C, stage_controller_lane_5_loop) {
    Frame f(rdram, ctx);
    loop(f, step_args(f), 5);
    f.ret(1);
}
GAME_FUNC(0x80448684, 0x5C, stage_controller_lane_5_state) { run_lane_state(Frame(rdram, ctx), 5); }
// stage_controller_lane_6_down_to_high: lane 6.
GAME_FUNC(0x804486E8, 0xA8, stage_controller_lane_6_down_to_high) {
    Frame f(rdram, ctx);
    down_to_high<Lane6>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80448790, 0xA8, stage_controller_lane_6_up_to_low) {
    Frame f(rdram, ctx);
    up_to_low<Lane6>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80448838, 0x98, stage_controller_lane_6_up_to_top) {
    Frame f(rdram, ctx);
    up_to_top<Lane6>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x804488D0, 0x90, stage_controller_lane_6_down_to_zero) {
    Frame f(rdram, ctx);
    down_to_zero<Lane6>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80448960, 0x3C, stage_controller_lane_6_loop) {
    Frame f(rdram, ctx);
    loop(f, step_args(f), 6);
    f.ret(1);
}
GAME_FUNC(0x8044899C, 0x5C, stage_controller_lane_6_state) { run_lane_state(Frame(rdram, ctx), 6); }
// stage_controller_lane_7_down_to_high: lane 7 (its reset state, the music cues, is with the cue ladders).
GAME_FUNC(0x80448A00, 0xA8, stage_controller_lane_7_down_to_high) {
    Frame f(rdram, ctx);
    down_to_high<Lane7>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80448AA8, 0xA8, stage_controller_lane_7_up_to_low) {
    Frame f(rdram, ctx);
    up_to_low<Lane7>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80448B50, 0x98, stage_controller_lane_7_up_to_top) {
    Frame f(rdram, ctx);
    up_to_top<Lane7>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80448BE8, 0x90, stage_controller_lane_7_down_to_zero) {
    Frame f(rdram, ctx);
    down_to_zero<Lane7>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x8044903C, 0x5C, stage_controller_lane_7_state) { run_lane_state(Frame(rdram, ctx), 7); }
// stage_controller_lane_8_down_to_high: lane 8.
GAME_FUNC(0x804490A0, 0xA8, stage_controller_lane_8_down_to_high) {
    Frame f(rdram, ctx);
    down_to_high<Lane8>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80449148, 0xA8, stage_controller_lane_8_up_to_low) {
    Frame f(rdram, ctx);
    up_to_low<Lane8>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x804491F0, 0x98, stage_controller_lane_8_up_to_top) {
    Frame f(rdram, ctx);
    up_to_top<Lane8>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80449288, 0x90, stage_controller_lane_8_down_to_zero) {
    Frame f(rdram, ctx);
    down_to_zero<Lane8>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x804497B8, 0x5C, stage_controller_lane_8_state) { run_lane_state(Frame(rdram, ctx), 8); }
// stage_controller_lane_9_down_to_high: lane 9.
GAME_FUNC(0x8044981C, 0xA8, stage_controller_lane_9_down_to_high) {
    Frame f(rdram, ctx);
    down_to_high<Lane9>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x804498C4, 0xA8, stage_controller_lane_9_up_to_low) {
    Frame f(rdram, ctx);
    up_to_low<Lane9>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x8044996C, 0x98, stage_controller_lane_9_up_to_top) {
    Frame f(rdram, ctx);
    up_to_top<Lane9>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80449A04, 0x90, stage_controller_lane_9_down_to_zero) {
    Frame f(rdram, ctx);
    down_to_zero<Lane9>(f, step_args(f));
    f.ret(1);
}
// stage_controller_lane_9_progress_reached(f12 = progress): r2 = 1 from the grading start on: 330.0
// with the second option, else the overlay's own mark.
GAME_FUNC(0x80449A94, 0x68, stage_controller_lane_9_progress_reached) {
    Frame f(rdram, ctx);
    const float start =
        stage_scenes::option_field(f) != 0 ? 330.0f : f.rd<float>(overlay_base() + StageCtlOverlay::lane9_grades_from);
    f.ret(f.arg_f(0) >= start ? 1 : 0);
}
// stage_controller_lane_9_grading: lane 9's reset state: once the progress has reached the grading start, the
// value falls by the step (held at the low bound) and a new grade is kept and announced; r2 = 1.
GAME_FUNC(0x80449AFC, 0x1BC, stage_controller_lane_9_grading) {
    Frame f(rdram, ctx);
    const Step s = step_args(f);
    if (f.call<stage_controller_lane_9_progress_reached>(f.get(s.work, StageCtlWork::frame_timer)) == 0) {
        return f.ret(1);
    }
    const int32_t v = std::max(value(f, s, 9) - s.step, f.get(s.work, StageCtlWork::lane_low[9]));
    set_value(f, s, 9, v);
    for (const Grade& g : kLane9Grades) {
        if (v > g.up_to) continue;
        if (f.get(s.work, StageCtlWork::lane9_grade) != g.grade) {
            f.set(s.work, StageCtlWork::lane9_grade, g.grade);
            f.call<stage_controller_sound_554>(static_cast<uint32_t>(g.sound));
        }
        break;
    }
    f.ret(1);
}
GAME_FUNC(0x80449CB8, 0x5C, stage_controller_lane_9_state) { run_lane_state(Frame(rdram, ctx), 9); }
// Lane 10: its reset state counts the controller timer round 100 frames.
GAME_FUNC(0x80449D1C, 0xA8, stage_controller_lane_10_down_to_high) {
    Frame f(rdram, ctx);
    down_to_high<Lane10>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80449DC4, 0xA8, stage_controller_lane_10_up_to_low) {
    Frame f(rdram, ctx);
    up_to_low<Lane10>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80449E6C, 0x98, stage_controller_lane_10_up_to_top) {
    Frame f(rdram, ctx);
    up_to_top<Lane10>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80449F04, 0x90, stage_controller_lane_10_down_to_zero) {
    Frame f(rdram, ctx);
    down_to_zero<Lane10>(f, step_args(f));
    f.ret(1);
}
GAME_FUNC(0x80449F94, 0x68, stage_controller_lane_10_count_timer) {
    Frame f(rdram, ctx);
    const uint32_t work = f.get(f.arg_u32(4), GameObject::work);
    float t = f.get(work, StageCtlWork::frame_timer) + 1.0f;
    if (t > 100.0f) t = 0.0f;
    f.set(work, StageCtlWork::frame_timer, t);
    f.ret(1);
}
GAME_FUNC(0x80449FFC, 0x5C, stage_controller_lane_10_state) { run_lane_state(Frame(rdram, ctx), 10); }

// stage_controller_lane_11_range_flags: lane 11's range flags from its value: flag n set inside its range; a
// later range naming the same flag wins.
GAME_FUNC(0x8044A060, 0x170, stage_controller_lane_11_range_flags) {
    Frame f(rdram, ctx);
    const int32_t x = f.arg_s32(0);
    const uint32_t work = f.get(f.arg_u32(1), GameObject::work);
    const uint32_t flags = StageCtlWork::lane_record(work, 11);
    for (uint32_t i = 0; i < 8; i++) {
        const int32_t n = f.rd<int32_t>(overlay_base() + StageCtlOverlay::lane11_range_flags + 4 * i);
        const int32_t lo = f.rd<int32_t>(overlay_base() + StageCtlOverlay::lane11_range_lows + 4 * i);
        const int32_t hi = f.rd<int32_t>(overlay_base() + StageCtlOverlay::lane11_range_highs + 4 * i);
        // A flag number from data outside lane 11's record would write
        // into the words behind it: such a range is skipped.
        if (n < 0 || n >= static_cast<int32_t>(StageCtlWork::kLaneRecordSize / 4)) continue;
        f.wr<int32_t>(flags + 4 * static_cast<uint32_t>(n), lo <= x && x <= hi ? 1 : 0);
    }
}
GAME_FUNC(0x8044A1D0, 0xBC, stage_controller_lane_11_down_to_high) {
    lane11_step(Frame(rdram, ctx), [](const Frame& f, const Step& s) { down_to_high<Lane11>(f, s); });
}
GAME_FUNC(0x8044A28C, 0xBC, stage_controller_lane_11_up_to_low) {
    lane11_step(Frame(rdram, ctx), [](const Frame& f, const Step& s) { up_to_low<Lane11>(f, s); });
}
GAME_FUNC(0x8044A348, 0xAC, stage_controller_lane_11_up_to_top) {
    lane11_step(Frame(rdram, ctx), [](const Frame& f, const Step& s) { up_to_top<Lane11>(f, s); });
}
GAME_FUNC(0x8044A3F4, 0xA4, stage_controller_lane_11_down_to_zero) {
    lane11_step(Frame(rdram, ctx), [](const Frame& f, const Step& s) { down_to_zero<Lane11>(f, s); });
}
// stage_controller_lane_11_loop: lane 11's reset state: the value falls by the step and starts again just
// below the high bound once it is below the low one; the range flags follow on every call.
GAME_FUNC(0x8044A498, 0x5C, stage_controller_lane_11_loop) {
    Frame f(rdram, ctx);
    const Step s = step_args(f);
    int32_t v = value(f, s, 11) - s.step;
    if (v < f.get(s.work, StageCtlWork::lane_low[11])) v = f.get(s.work, StageCtlWork::lane_high[11]) - 1;
    set_value(f, s, 11, v);
    f.call<stage_controller_lane_11_range_flags>(v, s.object);
    f.ret(1);
}
GAME_FUNC(0x8044A4F4, 0x5C, stage_controller_lane_11_state) {
    run_state(Frame(rdram, ctx), 11, overlay_base() + StageCtlOverlay::lane11_state_table);
}
