// The lane set-ups: the small routines that put one lane's value, bounds
// and state into a known kind (open, closed, reset, zero, top, at high, at
// low). Every lane has its own copy of each kind it uses; they differ only
// in the lane's constants and in a few stores, so one body per kind serves
// them all.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/stage_controller.h"
#include "overlays/object_helpers.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

// The low bound is the same in all twelve lanes, which is why it is not a column of kBounds. It is
// also the value that most resets and the at-low kind store.
constexpr int32_t kLow = 960;

// One row per lane: high goes to lane_high, d to lane_lower2, e to lane_upper2 and top to
// lane_top. Where stores_de is false (lanes 0 and 11) the zeros in d and e are placeholders that
// are not written, so the record keeps what it held.
struct LaneBounds {
    int32_t high, d, e, top;
    bool stores_de;
};
// The values the set-ups store, by lane.
constexpr LaneBounds kBounds[StageCtlWork::kLanes] = {
    {7020, 0, 0, 7920, false},      {7020, 960, 7020, 7920, true},  {7020, 960, 7020, 7920, true},
    {7020, 960, 7020, 7920, true},  {7020, 960, 7020, 7920, true},  {7020, 960, 7020, 7920, true},
    {7020, 960, 7020, 7920, true},  {1860, 1860, 1860, 2760, true}, {1860, 1860, 1860, 2760, true},
    {1860, 1860, 1860, 2760, true}, {1560, 1860, 1860, 2760, true}, {1860, 0, 0, 2760, false},
};

// The first words of a lane's auxiliary record that its open and closed
// kinds clear (lanes 0 and 2 one, lane 3 four).
uint32_t aux_words(int lane) { return lane == 3 ? 4 : (lane == 0 || lane == 2) ? 1 : 0; }

// Shared by open() and closed(), which set value and state themselves. For lane 3 it stores low
// 960, high 7020, second pair 960 and 7020 and top 7920, then clears four auxiliary words.
void store_bounds(const Frame& f, uint32_t work, int lane, bool high) {
    const LaneBounds& b = kBounds[lane];
    f.set(work, StageCtlWork::lane_low[lane], kLow);
    // The flag is false for just one case, closing lane 0, whose high bound must survive.
    if (high) f.set(work, StageCtlWork::lane_high[lane], b.high);
    if (b.stores_de) {
        f.set(work, StageCtlWork::lane_lower2[lane], b.d);
        f.set(work, StageCtlWork::lane_upper2[lane], b.e);
    }
    f.set(work, StageCtlWork::lane_top[lane], b.top);
    // For lanes with no auxiliary words to clear the loop body does not run, so lane_aux is not
    // evaluated for them. In lane 0 the cleared word is the float swing angle, for which zero bits
    // mean 0.0.
    for (uint32_t i = 0; i < aux_words(lane); i++) f.wr<uint32_t>(StageCtlWork::lane_aux(work, lane) + 4 * i, 0u);
}

// The value starts at the lane's top, above its high bound: 7920 against 7020 in lane 1. No lane
// hook is called, unlike in reset().
void open(const Frame& f, int lane) {
    const uint32_t work = work_of(f, f.arg_u32(0));
    f.set(work, StageCtlWork::lane_value[lane], kBounds[lane].top);
    f.set(work, StageCtlWork::lane_state[lane], StageCtlWork::kLaneOpen);
    store_bounds(f, work, lane, true);
}

// Closed: value 0 with the bounds still set (lane 0 keeps its high bound).
void closed(const Frame& f, int lane) {
    const uint32_t work = work_of(f, f.arg_u32(0));
    // Zero lies below the low bound of 960, so a closed lane's value is outside its own
    // low-to-high range, while a reset lane starts on the low bound.
    f.set(work, StageCtlWork::lane_value[lane], 0);
    f.set(work, StageCtlWork::lane_state[lane], StageCtlWork::kLaneClosed);
    store_bounds(f, work, lane, lane != 0);
}

// The order of the reset's stores around the lane's hook.
enum class Reset { StateBeforeHook, StateAfterHook, KeepValue };

// The table holds one routine address per lane, and a zero entry means the lane has none. The hook
// receives the controller object and the lane number.
void call_lane_hook(const Frame& f, uint32_t object, int lane) {
    const uint32_t hook =
        f.rd<uint32_t>(overlay_base() + StageCtlOverlay::lane_hook_table + 4 * static_cast<uint32_t>(lane));
    if (hook != 0) f.call_addr(hook, object, static_cast<uint32_t>(lane));
}

// Used by lanes 1 to 10. StateBeforeHook (lanes 1-6) is the only order that stores the high bound.
// StateAfterHook (7, 8 and 10) leaves it alone, and KeepValue (9) leaves the value alone as well.
// None of them touches the top, the second pair of bounds or the auxiliary words.
void reset(const Frame& f, int lane, Reset order) {
    const uint32_t object = f.arg_u32(0);
    const uint32_t work = f.get(object, GameObject::work);
    f.set(work, StageCtlWork::lane_low[lane], kLow);
    // Stored ahead of the hook, so the hook finds the value already on the low bound, except in
    // lane 9, where it finds the old value.
    if (order != Reset::KeepValue) f.set(work, StageCtlWork::lane_value[lane], kLow);
    // Here the hook already sees the lane as reset, and a state that the hook stores itself
    // remains in force afterwards.
    if (order == Reset::StateBeforeHook) {
        f.set(work, StageCtlWork::lane_high[lane], kBounds[lane].high);
        f.set(work, StageCtlWork::lane_state[lane], StageCtlWork::kLaneReset);
    }
    call_lane_hook(f, object, lane);
    // In these lanes the hook still sees the previous state, and this store replaces any state it
    // may have set. Moving the line above the call would change both.
    if (order != Reset::StateBeforeHook) f.set(work, StageCtlWork::lane_state[lane], StageCtlWork::kLaneReset);
}

// Resets without a hook: lane 0 also sets its top and its swing angle,
// lane 11 its bounds.
void reset_in_place(const Frame& f, int lane) {
    // For lanes 0 and 11, the two whose rows do not store the second pair of bounds; that pair is
    // left alone here too. Lane 11 ends with value and low 960, high 1860 and top 2760.
    const uint32_t work = work_of(f, f.arg_u32(0));
    f.set(work, StageCtlWork::lane_value[lane], kLow);
    f.set(work, StageCtlWork::lane_low[lane], kLow);
    f.set(work, StageCtlWork::lane_high[lane], kBounds[lane].high);
    f.set(work, StageCtlWork::lane_top[lane], kBounds[lane].top);
    f.set(work, StageCtlWork::lane_state[lane], StageCtlWork::kLaneReset);
    // Written as a float because the first auxiliary word of lane 0 is an angle; it is the same
    // word that open and closed clear.
    if (lane == 0) f.wr<float>(StageCtlWork::lane_aux(work, 0), 0.0f);
}

// Changes the value and nothing else. zero() and top() are built on it alone, so they leave the
// lane's state as it was, while at_high() and at_low() add a state of their own.
void set_value(const Frame& f, int lane, int32_t value) {
    f.set(work_of(f, f.arg_u32(0)), StageCtlWork::lane_value[lane], value);
}
void zero(const Frame& f, int lane) { set_value(f, lane, 0); }
void top(const Frame& f, int lane) { set_value(f, lane, kBounds[lane].top); }
// The value comes from the kBounds table, not from the lane_high word in the work record, so it
// does not depend on an earlier set-up having stored that word.
void at_high(const Frame& f, int lane) {
    set_value(f, lane, kBounds[lane].high);
    f.set(work_of(f, f.arg_u32(0)), StageCtlWork::lane_state[lane], StageCtlWork::kLaneAtHigh);
}
// Does not write the lane_low word: it sets the value to the same 960 that the other kinds store
// as the bound.
void at_low(const Frame& f, int lane) {
    set_value(f, lane, kLow);
    f.set(work_of(f, f.arg_u32(0)), StageCtlWork::lane_state[lane], StageCtlWork::kLaneAtLow);
}
// Lane 4's ends also restart the model time of its first layer-0 record.
void restart_lane4_part(const Frame& f) {
    // The arguments pick layer 0, lane 4, record 0. The time is stored as an integer.
    f.wr<int32_t>(StageCtlWork::part_model_time(work_of(f, f.arg_u32(0)), 0, 4, 0), 0);
}

// The first eight words of a lane record.
void clear_lane_record(const Frame& f, int lane) {
    // Clears 32 bytes from the start of the record; what follows them is kept. Only lanes 7 and 8
    // use it.
    const uint32_t record = StageCtlWork::lane_record(work_of(f, f.arg_u32(0)), lane);
    for (uint32_t i = 0; i < 8; i++) f.wr<uint32_t>(record + 4 * i, 0u);
}

}  // namespace

// stage_controller_lane_0_set_open: lane 0.
GAME_FUNC(0x80445E5C, 0x38, stage_controller_lane_0_set_open) { open(Frame(rdram, ctx), 0); }
// Stores value 0, low 960 and top 7920 and clears the swing angle, but leaves the high bound as it
// was.
GAME_FUNC(0x80445E94, 0x34, stage_controller_lane_0_set_closed) { closed(Frame(rdram, ctx), 0); }
// Calls no hook: value and low become 960, high 7020, top 7920, and the swing angle 0.
GAME_FUNC(0x80445EC8, 0x3C, stage_controller_lane_0_reset) { reset_in_place(Frame(rdram, ctx), 0); }
// Not the same as closing the lane: state, bounds and swing angle all stay as they are.
GAME_FUNC(0x80445F04, 0xC, stage_controller_lane_0_to_zero) { zero(Frame(rdram, ctx), 0); }
GAME_FUNC(0x80445F10, 0x10, stage_controller_lane_0_to_top) { top(Frame(rdram, ctx), 0); }
// Sets value 7020 together with the at-high state; the bounds are not rewritten.
GAME_FUNC(0x80445F20, 0x20, stage_controller_lane_0_to_high) { at_high(Frame(rdram, ctx), 0); }
GAME_FUNC(0x80445F40, 0x20, stage_controller_lane_0_to_low) { at_low(Frame(rdram, ctx), 0); }
// stage_controller_lane_1_set_open: lane 1.
GAME_FUNC(0x80445F60, 0x38, stage_controller_lane_1_set_open) { open(Frame(rdram, ctx), 1); }
// Unlike lane 0, this also stores the high bound, 7020, and the second pair, 960 and 7020.
GAME_FUNC(0x80445F98, 0x3C, stage_controller_lane_1_set_closed) { closed(Frame(rdram, ctx), 1); }
// The hook runs last, after value, both bounds and the reset state are in place.
GAME_FUNC(0x80445FD4, 0x58, stage_controller_lane_1_reset) { reset(Frame(rdram, ctx), 1, Reset::StateBeforeHook); }
GAME_FUNC(0x8044602C, 0xC, stage_controller_lane_1_to_zero) { zero(Frame(rdram, ctx), 1); }
GAME_FUNC(0x80446038, 0x10, stage_controller_lane_1_to_top) { top(Frame(rdram, ctx), 1); }
GAME_FUNC(0x80446048, 0x20, stage_controller_lane_1_to_high) { at_high(Frame(rdram, ctx), 1); }
GAME_FUNC(0x80446068, 0x20, stage_controller_lane_1_to_low) { at_low(Frame(rdram, ctx), 1); }
// stage_controller_lane_2_set_open: lane 2.
GAME_FUNC(0x80446088, 0x40, stage_controller_lane_2_set_open) { open(Frame(rdram, ctx), 2); }
// Also clears the first word of the lane's auxiliary record, as opening the lane does.
GAME_FUNC(0x804460C8, 0x44, stage_controller_lane_2_set_closed) { closed(Frame(rdram, ctx), 2); }
GAME_FUNC(0x8044610C, 0x58, stage_controller_lane_2_reset) { reset(Frame(rdram, ctx), 2, Reset::StateBeforeHook); }
GAME_FUNC(0x80446164, 0xC, stage_controller_lane_2_to_zero) { zero(Frame(rdram, ctx), 2); }
GAME_FUNC(0x80446170, 0x10, stage_controller_lane_2_to_top) { top(Frame(rdram, ctx), 2); }
GAME_FUNC(0x80446180, 0x20, stage_controller_lane_2_to_high) { at_high(Frame(rdram, ctx), 2); }
GAME_FUNC(0x804461A0, 0x20, stage_controller_lane_2_to_low) { at_low(Frame(rdram, ctx), 2); }
// stage_controller_lane_3_set_open: lane 3.
GAME_FUNC(0x804461C0, 0x4C, stage_controller_lane_3_set_open) { open(Frame(rdram, ctx), 3); }
// Also clears the first four auxiliary words, 16 bytes.
GAME_FUNC(0x8044620C, 0x50, stage_controller_lane_3_set_closed) { closed(Frame(rdram, ctx), 3); }
// The four auxiliary words are not cleared here, only by the open and closed kinds.
GAME_FUNC(0x8044625C, 0x58, stage_controller_lane_3_reset) { reset(Frame(rdram, ctx), 3, Reset::StateBeforeHook); }
GAME_FUNC(0x804462B4, 0xC, stage_controller_lane_3_to_zero) { zero(Frame(rdram, ctx), 3); }
GAME_FUNC(0x804462C0, 0x10, stage_controller_lane_3_to_top) { top(Frame(rdram, ctx), 3); }
GAME_FUNC(0x804462D0, 0x20, stage_controller_lane_3_to_high) { at_high(Frame(rdram, ctx), 3); }
GAME_FUNC(0x804462F0, 0x20, stage_controller_lane_3_to_low) { at_low(Frame(rdram, ctx), 3); }
// stage_controller_lane_4_set_open: lane 4.
GAME_FUNC(0x80446310, 0x38, stage_controller_lane_4_set_open) { open(Frame(rdram, ctx), 4); }
GAME_FUNC(0x80446348, 0x3C, stage_controller_lane_4_set_closed) { closed(Frame(rdram, ctx), 4); }
GAME_FUNC(0x80446384, 0x58, stage_controller_lane_4_reset) { reset(Frame(rdram, ctx), 4, Reset::StateBeforeHook); }
GAME_FUNC(0x804463DC, 0xC, stage_controller_lane_4_to_zero) { zero(Frame(rdram, ctx), 4); }
GAME_FUNC(0x804463E8, 0x10, stage_controller_lane_4_to_top) { top(Frame(rdram, ctx), 4); }
// Sets value 7020 and the at-high state like the other lanes, then sends the lane's part back to
// model time 0, so that its animation time starts over whenever the lane is put at this end.
GAME_FUNC(0x804463F8, 0x24, stage_controller_lane_4_to_high) {
    Frame f(rdram, ctx);
    at_high(f, 4);
    restart_lane4_part(f);
}
// The same restart at the other end, with value 960. The zero and top kinds of this lane leave the
// model time running on.
GAME_FUNC(0x8044641C, 0x24, stage_controller_lane_4_to_low) {
    Frame f(rdram, ctx);
    at_low(f, 4);
    restart_lane4_part(f);
}
// stage_controller_lane_5_set_open: lane 5.
GAME_FUNC(0x80446440, 0x38, stage_controller_lane_5_set_open) { open(Frame(rdram, ctx), 5); }
GAME_FUNC(0x80446478, 0x3C, stage_controller_lane_5_set_closed) { closed(Frame(rdram, ctx), 5); }
GAME_FUNC(0x804464B4, 0x58, stage_controller_lane_5_reset) { reset(Frame(rdram, ctx), 5, Reset::StateBeforeHook); }
GAME_FUNC(0x8044650C, 0xC, stage_controller_lane_5_to_zero) { zero(Frame(rdram, ctx), 5); }
GAME_FUNC(0x80446518, 0x10, stage_controller_lane_5_to_top) { top(Frame(rdram, ctx), 5); }
GAME_FUNC(0x80446528, 0x20, stage_controller_lane_5_to_high) { at_high(Frame(rdram, ctx), 5); }
GAME_FUNC(0x80446548, 0x20, stage_controller_lane_5_to_low) { at_low(Frame(rdram, ctx), 5); }
// stage_controller_lane_6_set_open: lane 6.
GAME_FUNC(0x80446568, 0x38, stage_controller_lane_6_set_open) { open(Frame(rdram, ctx), 6); }
GAME_FUNC(0x804465A0, 0x3C, stage_controller_lane_6_set_closed) { closed(Frame(rdram, ctx), 6); }
GAME_FUNC(0x804465DC, 0x58, stage_controller_lane_6_reset) { reset(Frame(rdram, ctx), 6, Reset::StateBeforeHook); }
GAME_FUNC(0x80446634, 0xC, stage_controller_lane_6_to_zero) { zero(Frame(rdram, ctx), 6); }
GAME_FUNC(0x80446640, 0x10, stage_controller_lane_6_to_top) { top(Frame(rdram, ctx), 6); }
GAME_FUNC(0x80446650, 0x20, stage_controller_lane_6_to_high) { at_high(Frame(rdram, ctx), 6); }
GAME_FUNC(0x80446670, 0x20, stage_controller_lane_6_to_low) { at_low(Frame(rdram, ctx), 6); }
// stage_controller_lane_7_clear_record: lane 7.
GAME_FUNC(0x80446690, 0x3C, stage_controller_lane_7_clear_record) { clear_lane_record(Frame(rdram, ctx), 7); }
// Opens with value 2760 and high 1860. The lane record is not cleared here, only when the lane is
// closed.
GAME_FUNC(0x804466CC, 0x38, stage_controller_lane_7_set_open) { open(Frame(rdram, ctx), 7); }
// Closing also wipes the first eight words of the lane record. The clear goes through the lane's
// own registered routine and needs the same controller object.
GAME_FUNC(0x80446704, 0x54, stage_controller_lane_7_set_closed) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    closed(f, 7);
    f.call<stage_controller_lane_7_clear_record>(object);
}
// Value and low go to 960 first, then the hook runs, then the state is set. The high bound is not
// stored, so it keeps what open or closed last gave it.
GAME_FUNC(0x80446758, 0x58, stage_controller_lane_7_reset) { reset(Frame(rdram, ctx), 7, Reset::StateAfterHook); }
GAME_FUNC(0x804467B0, 0xC, stage_controller_lane_7_to_zero) { zero(Frame(rdram, ctx), 7); }
GAME_FUNC(0x804467BC, 0x10, stage_controller_lane_7_to_top) { top(Frame(rdram, ctx), 7); }
// Lanes 7 to 9 have a high bound of 1860, much lower than the 7020 of lanes 0 to 6.
GAME_FUNC(0x804467CC, 0x20, stage_controller_lane_7_to_high) { at_high(Frame(rdram, ctx), 7); }
GAME_FUNC(0x804467EC, 0x20, stage_controller_lane_7_to_low) { at_low(Frame(rdram, ctx), 7); }
// stage_controller_lane_8_clear_record: lane 8.
GAME_FUNC(0x8044680C, 0x3C, stage_controller_lane_8_clear_record) { clear_lane_record(Frame(rdram, ctx), 8); }
GAME_FUNC(0x80446848, 0x38, stage_controller_lane_8_set_open) { open(Frame(rdram, ctx), 8); }
// As in lane 7: bounds and state first, then the record cleared by this lane's own routine.
GAME_FUNC(0x80446880, 0x54, stage_controller_lane_8_set_closed) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    closed(f, 8);
    f.call<stage_controller_lane_8_clear_record>(object);
}
GAME_FUNC(0x804468D4, 0x58, stage_controller_lane_8_reset) { reset(Frame(rdram, ctx), 8, Reset::StateAfterHook); }
GAME_FUNC(0x8044692C, 0xC, stage_controller_lane_8_to_zero) { zero(Frame(rdram, ctx), 8); }
GAME_FUNC(0x80446938, 0x10, stage_controller_lane_8_to_top) { top(Frame(rdram, ctx), 8); }
GAME_FUNC(0x80446948, 0x20, stage_controller_lane_8_to_high) { at_high(Frame(rdram, ctx), 8); }
GAME_FUNC(0x80446968, 0x20, stage_controller_lane_8_to_low) { at_low(Frame(rdram, ctx), 8); }
// stage_controller_lane_9_set_open: lane 9.
GAME_FUNC(0x80446988, 0x38, stage_controller_lane_9_set_open) { open(Frame(rdram, ctx), 9); }
GAME_FUNC(0x804469C0, 0x3C, stage_controller_lane_9_set_closed) { closed(Frame(rdram, ctx), 9); }
// The only reset that does not move the value: it stores the low bound, runs the hook and then
// sets the state.
GAME_FUNC(0x804469FC, 0x54, stage_controller_lane_9_reset) { reset(Frame(rdram, ctx), 9, Reset::KeepValue); }
GAME_FUNC(0x80446A50, 0xC, stage_controller_lane_9_to_zero) { zero(Frame(rdram, ctx), 9); }
GAME_FUNC(0x80446A5C, 0x10, stage_controller_lane_9_to_top) { top(Frame(rdram, ctx), 9); }
GAME_FUNC(0x80446A6C, 0x20, stage_controller_lane_9_to_high) { at_high(Frame(rdram, ctx), 9); }
GAME_FUNC(0x80446A8C, 0x20, stage_controller_lane_9_to_low) { at_low(Frame(rdram, ctx), 9); }
// stage_controller_lane_10_set_open: lane 10.
GAME_FUNC(0x80446AAC, 0x3C, stage_controller_lane_10_set_open) { open(Frame(rdram, ctx), 10); }
// The high bound stored here is 1560, while both words of the second pair are 1860, so in this
// lane the second pair lies above the high bound.
GAME_FUNC(0x80446AE8, 0x40, stage_controller_lane_10_set_closed) { closed(Frame(rdram, ctx), 10); }
GAME_FUNC(0x80446B28, 0x58, stage_controller_lane_10_reset) { reset(Frame(rdram, ctx), 10, Reset::StateAfterHook); }
GAME_FUNC(0x80446B80, 0xC, stage_controller_lane_10_to_zero) { zero(Frame(rdram, ctx), 10); }
GAME_FUNC(0x80446B8C, 0x10, stage_controller_lane_10_to_top) { top(Frame(rdram, ctx), 10); }
// Puts the value at 1560, 300 below the high of lanes 7 to 9, though the top of 2760 is the same.
GAME_FUNC(0x80446B9C, 0x20, stage_controller_lane_10_to_high) { at_high(Frame(rdram, ctx), 10); }
GAME_FUNC(0x80446BBC, 0x20, stage_controller_lane_10_to_low) { at_low(Frame(rdram, ctx), 10); }
// stage_controller_lane_11_set_open: lane 11.
GAME_FUNC(0x80446BDC, 0x30, stage_controller_lane_11_set_open) { open(Frame(rdram, ctx), 11); }
// Stores value 0, low 960, high 1860 and top 2760. The second pair of bounds is not written and
// there are no auxiliary words to clear.
GAME_FUNC(0x80446C0C, 0x34, stage_controller_lane_11_set_closed) { closed(Frame(rdram, ctx), 11); }
// Needs no hook and, unlike the resets of lanes 1 to 10, stores the top as well.
GAME_FUNC(0x80446C40, 0x34, stage_controller_lane_11_reset) { reset_in_place(Frame(rdram, ctx), 11); }
GAME_FUNC(0x80446C74, 0xC, stage_controller_lane_11_to_zero) { zero(Frame(rdram, ctx), 11); }
GAME_FUNC(0x80446C80, 0x10, stage_controller_lane_11_to_top) { top(Frame(rdram, ctx), 11); }
GAME_FUNC(0x80446C90, 0x20, stage_controller_lane_11_to_high) { at_high(Frame(rdram, ctx), 11); }
GAME_FUNC(0x80446CB0, 0x20, stage_controller_lane_11_to_low) { at_low(Frame(rdram, ctx), 11); }
