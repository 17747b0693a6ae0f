// The three lane slots (next, previous, current): which slot a lane is in,
// the set-up that fits it, the per-lane routine tables, and the frame
// value that the companion models are drawn at.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

// Slot codes of the lookup.
constexpr int32_t kSlotNext = 0, kSlotOther = 1, kSlotCurrent = 2;

// The set-up of lane `Lane` that fits its slot: open for the next lane,
// reset for the current one, closed for any other.
template <auto Open, auto Closed, auto Reset>
void dispatch_set_up(const Frame& f, int32_t lane) {
    const uint32_t object = f.arg_u32(0);
    ZadoveStackFrame words(f.ctx, 8);
    f.call<stage_controller_slot_of_lane>(object, static_cast<uint32_t>(lane), words.addr(0), words.addr(4));
    switch (f.rd<int32_t>(words.addr(0))) {
        case kSlotNext:
            f.call<Open>(object);
            break;
        case kSlotOther:
            f.call<Closed>(object);
            break;
        default:
            f.call<Reset>(object);
            break;
    }
}

}  // namespace

// Slot lookup: the current lane wins over the next; any other lane, in the
// previous slot or in none, gets the other code.
GAME_FUNC(0x8044A558, 0x74, stage_controller_slot_of_lane) {
    Frame f(rdram, ctx);
    const uint32_t work = f.get(f.arg_u32(0), GameObject::work);
    const int32_t lane = f.arg_s32(1);
    const uint32_t code_out = f.arg_u32(2), direction_out = f.arg_u32(3);
    int32_t code = kSlotOther;
    if (lane == f.get(work, StageCtlWork::current_lane))
        code = kSlotCurrent;
    else if (lane == f.get(work, StageCtlWork::next_lane))
        code = kSlotNext;
    // The direction words lie in code order: next, previous, current.
    f.wr<int32_t>(code_out, code);
    f.wr<int32_t>(direction_out, f.get(work, StageCtlWork::slot_direction[static_cast<uint32_t>(code)]));
}

GAME_FUNC(0x8044A684, 0x70, stage_controller_lane_0_setup) {
    dispatch_set_up<stage_controller_lane_0_set_open, stage_controller_lane_0_set_closed,
                    stage_controller_lane_0_reset>(Frame(rdram, ctx), 0);
}
GAME_FUNC(0x8044A7AC, 0x70, stage_controller_lane_1_setup) {
    dispatch_set_up<stage_controller_lane_1_set_open, stage_controller_lane_1_set_closed,
                    stage_controller_lane_1_reset>(Frame(rdram, ctx), 1);
}
GAME_FUNC(0x8044A8D4, 0x70, stage_controller_lane_2_setup) {
    dispatch_set_up<stage_controller_lane_2_set_open, stage_controller_lane_2_set_closed,
                    stage_controller_lane_2_reset>(Frame(rdram, ctx), 2);
}
GAME_FUNC(0x8044A9FC, 0x70, stage_controller_lane_3_setup) {
    dispatch_set_up<stage_controller_lane_3_set_open, stage_controller_lane_3_set_closed,
                    stage_controller_lane_3_reset>(Frame(rdram, ctx), 3);
}
GAME_FUNC(0x8044AB24, 0x70, stage_controller_lane_4_setup) {
    dispatch_set_up<stage_controller_lane_4_set_open, stage_controller_lane_4_set_closed,
                    stage_controller_lane_4_reset>(Frame(rdram, ctx), 4);
}
GAME_FUNC(0x8044AE2C, 0x70, stage_controller_lane_5_setup) {
    dispatch_set_up<stage_controller_lane_5_set_open, stage_controller_lane_5_set_closed,
                    stage_controller_lane_5_reset>(Frame(rdram, ctx), 5);
}
GAME_FUNC(0x8044AF54, 0x70, stage_controller_lane_6_setup) {
    dispatch_set_up<stage_controller_lane_6_set_open, stage_controller_lane_6_set_closed,
                    stage_controller_lane_6_reset>(Frame(rdram, ctx), 6);
}
GAME_FUNC(0x8044B07C, 0x70, stage_controller_lane_7_setup) {
    dispatch_set_up<stage_controller_lane_7_set_open, stage_controller_lane_7_set_closed,
                    stage_controller_lane_7_reset>(Frame(rdram, ctx), 7);
}
GAME_FUNC(0x8044B1A4, 0x70, stage_controller_lane_8_setup) {
    dispatch_set_up<stage_controller_lane_8_set_open, stage_controller_lane_8_set_closed,
                    stage_controller_lane_8_reset>(Frame(rdram, ctx), 8);
}
GAME_FUNC(0x8044B2CC, 0x70, stage_controller_lane_9_setup) {
    dispatch_set_up<stage_controller_lane_9_set_open, stage_controller_lane_9_set_closed,
                    stage_controller_lane_9_reset>(Frame(rdram, ctx), 9);
}
GAME_FUNC(0x8044B3F4, 0x70, stage_controller_lane_10_setup) {
    dispatch_set_up<stage_controller_lane_10_set_open, stage_controller_lane_10_set_closed,
                    stage_controller_lane_10_reset>(Frame(rdram, ctx), 10);
}
GAME_FUNC(0x8044B51C, 0x70, stage_controller_lane_11_setup) {
    dispatch_set_up<stage_controller_lane_11_set_open, stage_controller_lane_11_set_closed,
                    stage_controller_lane_11_reset>(Frame(rdram, ctx), 11);
}

// Per-lane routine: the lane's word of the first table (r5 = 0) or the
// second, with r4 = the object and r7 = the lane. An empty word is
// skipped rather than called.
GAME_FUNC(0x80446CD0, 0x70, stage_controller_run_lane_routine) {
    Frame f(rdram, ctx);
    const int32_t lane = f.arg_s32(0);
    const uint32_t flag = f.arg_u32(1), object = f.arg_u32(2);
    if (lane < 0 || lane >= StageCtlWork::kLanes) return;
    const uint32_t table =
        overlay_base() + (flag != 0 ? StageCtlOverlay::lane_routines_flagged : StageCtlOverlay::lane_routines);
    const uint32_t routine = f.rd<uint32_t>(table + 4 * static_cast<uint32_t>(lane));
    if (routine != 0) f.call_addr(routine, object, flag, object, static_cast<uint32_t>(lane));
}

// stage_controller_left_lane_value: A lane left behind: 1920 once it is past its low bound, else its value
// + 960.
GAME_FUNC(0x80446D40, 0x30, stage_controller_left_lane_value) {
    Frame f(rdram, ctx);
    const uint32_t work = f.get(f.arg_u32(0), GameObject::work);
    const int32_t value = f.arg_s32(1), lane = f.arg_s32(2);
    f.ret(f.get(work, StageCtlWork::lane_low[lane]) < value ? 1920 : value + 960);
}

// Frame value: the time of the companion models, from the slots.
GAME_FUNC(0x80446D70, 0x1E8, stage_controller_update_frame_value) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = f.get(object, GameObject::work);
    const int32_t current = f.get(work, StageCtlWork::current_lane);
    int32_t value;
    if (current == StageCtlWork::kNoLane) {
        const int32_t previous = f.get(work, StageCtlWork::previous_lane);
        if (f.get(work, StageCtlWork::next_lane) == StageCtlWork::kFinalLane)
            value = f.get(work, StageCtlWork::final_value);
        else if (previous < 0)
            value = f.get(work, StageCtlWork::base_value) + 1920;
        else if (previous == 0)
            value = f.get(work, StageCtlWork::lane_value[0]) + 960;
        else if (previous <= 10) {
            value = static_cast<int32_t>(f.call<stage_controller_left_lane_value>(
                object, f.get(work, StageCtlWork::lane_value[previous]), static_cast<uint32_t>(previous)));
        } else if (previous == 11)
            value = f.get(work, StageCtlWork::lane_value[11]);
        else
            return;
    } else {
        value = current == StageCtlWork::kFinalLane ? 0
                : current == 0                      ? 960
                : (current >= 1 && current <= 11)   ? 1920
                                                    : 2880;
    }
    f.set(work, StageCtlWork::frame_value, value);
}
