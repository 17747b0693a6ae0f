// The counter ring meter: a central object near the upper left of the
// screen shows the current slot's counter as a ring of up to eight marks,
// blinks them by the counter and pulses above eight. The marks sit on the
// ring, follow the meter's command bytes, and when dropped fall away while
// fading out.
#include <cmath>

#include "behaviour/behaviour.h"
#include "game/records/counter_ring.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"

using namespace game;
using namespace game::behaviour;

namespace {

// The meter writes a mark's sub_state itself and then sends this code, so that the mark installs
// the routine that belongs to it.
constexpr uint32_t kMarkMessageSwitch = 1;

// Raised when a mark or the meter has been initialised and when a fallen mark is released.
void set_changed(const Frame& f) { f.set(ObjectRun::change_flag, 1u); }
uint32_t gfx_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::gfx); }
uint8_t alpha(const Frame& f, uint32_t o) { return f.get(gfx_of(f, o), ObjGfx::prim_colour[3]); }
void set_alpha(const Frame& f, uint32_t o, uint32_t a) { f.set(gfx_of(f, o), ObjGfx::prim_colour[3], a); }
// Sets x and y alike and leaves z alone. The code here reads element 0 back as the scale, so the
// two must stay equal.
void set_scale(const Frame& f, uint32_t o, float s) {
    f.set(o, GameObject::local_scale[0], s);
    f.set(o, GameObject::local_scale[1], s);
}
// Any nonzero setting counts as 1, which keeps the index within the two entries used for step and
// limits.
uint32_t size_variant(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::size_variant) != 0 ? 1 : 0; }

// On a mark kind_word is its place on the ring, counted from 0. On the meter the same field is the
// blink countdown, so the two must not be mixed up.
uint32_t ring_index(const Frame& f, uint32_t mark) { return static_cast<uint32_t>(f.get(mark, GameObject::kind_word)); }
// Goes from the mark's work record to the meter and on to the meter's record, so it needs the link
// that ring_mark_add stores.
uint32_t meter_work_of(const Frame& f, uint32_t mark) {
    return work_of(f, f.get(work_of(f, mark), RingMarkWork::meter));
}
// The meter keeps one command byte per mark. Its value is used directly as a state number: 0 stay,
// 1 grow, 2 shrink.
uint8_t command(const Frame& f, uint32_t mark) {
    return f.get(meter_work_of(f, mark), RingMeterWork::commands[ring_index(f, mark)]);
}

// Grow (or shrink) toward the limit while the command asks it; at the limit
// back to state 0, which reads the command again.
template <bool Grow>
void resize(const Frame& f, uint32_t mark) {
    const uint8_t c = command(f, mark);
    const float s = f.get(mark, GameObject::local_scale[0]);
    const uint32_t v = size_variant(f);
    const float step = CounterRing::mark_step.get(f.rdram, v);
    const float limit = Grow ? CounterRing::grow_limit.get(f.rdram, v) : CounterRing::shrink_limit.get(f.rdram, v);
    // Placement comes before the new scale is written, so the ring radius follows a change of size
    // one call later.
    f.call<ring_mark_place_and_pulse>(mark);
    // A changed command ends the resize at once, at whatever scale the mark has reached, and its
    // value becomes the next state.
    if (c != (Grow ? 1 : 2)) {
        f.call<ring_mark_set_state>(mark, static_cast<uint32_t>(c));
        return;
    }
    const float next = Grow ? s + step : s - step;
    // The step may pass the limit, so the scale is set to the limit exactly. If the command still
    // stands, state 0 sends the mark back here and it waits at the limit.
    if (Grow ? next >= limit : next <= limit) {
        set_scale(f, mark, limit);
        f.call<ring_mark_set_state>(mark, 0u);
    } else {
        set_scale(f, mark, next);
    }
}

float degrees_sin(const Frame& f, float a) { return f.call_f<angle_sine>(a); }
float degrees_cos(const Frame& f, float a) { return f.call_f<angle_cosine>(a); }

}  // namespace

// ring_mark_kind_entry: ring_mark_kind_entry() -> v0: the mark kind's entry: its pool and initialiser.
GAME_FUNC(0x8001C5D0, 0x38, ring_mark_kind_entry) {
    Frame f(rdram, ctx);
    f.call<pool_init>(CounterRing::kMarkPool, CounterRing::kMarkStorage, CounterRing::kMarkPoolSize);
    f.ret(function_address<ring_mark_init>);
}

// ring_mark_init(mark): the initialiser.
GAME_FUNC(0x8001CB64, 0x54, ring_mark_init) {
    Frame f(rdram, ctx);
    const uint32_t mark = f.arg_u32(0);
    f.set(mark, GameObject::hidden, 0u);
    f.set(mark, GameObject::mode, 1u);
    f.set(mark, GameObject::sub_state, 0u);
    f.set(mark, GameObject::state_routine, function_address<ring_mark_state_on_ring>);
    // Placement reads the meter from the mark's work record, so ring_mark_add must have stored
    // that link before this initialiser runs.
    f.call<ring_mark_place>(mark);
    f.set(mark, GameObject::message_routine, function_address<ring_mark_message>);
    set_changed(f);
}

// ring_mark_add: ring_mark_add(meter) -> v0: one more mark on the meter's ring, or 0.
GAME_FUNC(0x8001CC20, 0x104, ring_mark_add) {
    Frame f(rdram, ctx);
    const uint32_t meter = f.arg_u32(0), w = work_of(f, meter);
    const uint32_t mark = U32(f.call<pool_object_create>(CounterRing::kMarkPool, CounterRing::kMarkId, 0u, 0u, 0u));
    // The mark count has not changed yet, so ring_meter_marks_match finds the ring short again on
    // the next frame and makes another try.
    if (mark == 0) return f.ret(0);
    if (f.get(mark, GameObject::work) == 0) {
        // On failure ring_mark_work_alloc has already destroyed the mark, so it must not be
        // touched after this.
        if (f.call<ring_mark_work_alloc>(mark) == 0) return f.ret(0);
        // A pool element keeps its work record; only a fresh one is set up.
        f.set(mark, GameObject::fullness, 255);
        f.set(gfx_of(f, mark), ObjGfx::frame_flags, CounterRing::kMarkDisplay);
    }
    const int32_t count = f.get(w, RingMeterWork::mark_count);
    // The old count becomes the index. With three marks on the ring the new one gets index 3, and
    // its pointer and command go into entry 3.
    f.set(mark, GameObject::kind_word, count);
    f.call<object_child_attach>(meter, mark);
    f.wr<uint32_t>(RingMeterWork::marks.at(w, static_cast<uint32_t>(count)), mark);
    // Clears what an earlier mark in this place was last told, so the new one starts without a
    // command to resize.
    f.wr<uint8_t>(RingMeterWork::commands.at(w, static_cast<uint32_t>(count)), 0);
    f.set(w, RingMeterWork::mark_count, count + 1);
    f.set(mark, GameObject::attach_mode, GameObject::kAttachFree);
    // A fallen mark ends with alpha 0, and the fall state releases a mark that has alpha 0, so a
    // reused element must start opaque again.
    set_alpha(f, mark, 255);
    f.set(work_of(f, mark), RingMarkWork::meter, meter);
    f.ret(mark);
}

// ring_mark_work_alloc: ring_mark_work_alloc(mark) -> v0: the mark's work record, or the mark destroyed.
GAME_FUNC(0x8001CBDC, 0x44, ring_mark_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t mark = f.arg_u32(0);
    const uint32_t work = U32(f.call<object_work_alloc>(mark, RingMarkWork::kSize));
    f.set(mark, GameObject::work, work);
    // The return value tells the caller whether the mark still exists: on 0 it is destroyed below.
    if (work != 0) return f.ret(1);
    f.call<object_destroy>(mark);
    f.ret(0);
}

// ring_mark_set_state(mark, state): the state and its routine.
GAME_FUNC(0x8001CBB8, 0x24, ring_mark_set_state) {
    Frame f(rdram, ctx);
    const uint32_t mark = f.arg_u32(0), state = f.arg_u32(1) & 0xFF;
    // sub_state and state_routine belong together. The state is cut to a byte and then indexes
    // mark_states without a range check.
    f.set(mark, GameObject::sub_state, state);
    f.set(mark, GameObject::state_routine, CounterRing::mark_states.get(f.rdram, state));
}

// ring_mark_message(mark, code): code 1 switches to the state the meter wrote.
GAME_FUNC(0x8001CB34, 0x30, ring_mark_message) {
    Frame f(rdram, ctx);
    const uint32_t mark = f.arg_u32(0);
    // The sender has already written sub_state, so setting it to itself serves to fetch the
    // matching routine.
    if (f.arg_u32(1) == kMarkMessageSwitch)
        f.call<ring_mark_set_state>(mark, static_cast<uint32_t>(f.get(mark, GameObject::sub_state)));
}

// ring_mark_place: ring_mark_place(mark) -> f0: the mark's place on the ring around the
// meter; neighbouring marks never share a depth.
GAME_FUNC(0x8001C648, 0x100, ring_mark_place) {
    Frame f(rdram, ctx);
    const uint32_t mark = f.arg_u32(0);
    const uint32_t meter = f.get(work_of(f, mark), RingMarkWork::meter);
    const uint32_t i = ring_index(f, mark);
    // Eight places lie 45 degrees apart. Index 0 is at 0 degrees, index 2 at -90 and index 7 at
    // -315.
    const float a = static_cast<float>(static_cast<int32_t>(i)) * -45.0f;
    // The radius grows with both scales. With both at 1 it is -18, so index 0 lands at kScreenY -
    // 18 and index 2 at kScreenX + 18.
    const float r = f.get(meter, GameObject::local_scale[0]) * -12.0f + f.get(mark, GameObject::local_scale[0]) * -6.0f;
    f.call<object_place_in_camera_plane>(mark, degrees_sin(f, a) * r + CounterRing::kScreenX,
                                         degrees_cos(f, a) * r + CounterRing::kScreenY);
    const float d = f.get(CounterRing::mark_depth_step);
    // Even places are moved by one depth step and odd ones by two. On a full ring this also parts
    // the neighbours 7 and 0. The z is read after the placement call, so the order matters.
    const float depth = f.get(mark, GameObject::local_pos[2]) + static_cast<float>(i & 1) * d + d;
    f.set(mark, GameObject::local_pos[2], depth);
    f.set(mark, GameObject::local_rot[2], a);
    // Copied on every placement, so the marks on the ring disappear and return with the meter.
    f.set(mark, GameObject::hidden, f.get(meter, GameObject::hidden));
    f.ret_f(depth);
}

// ring_pulse_frame(mark): the pulse frame, one change every four calls.
GAME_FUNC(0x8001C608, 0x40, ring_pulse_frame) {
    Frame f(rdram, ctx);
    const uint32_t mark = f.arg_u32(0), block = step_block_of(mark);
    const uint32_t tick = f.get(block, ObjStepBlock::tick) + 1;
    // From tick 0 three calls just count and the fourth moves the frame on, so the steps 0, 1, 2
    // repeat every twelve calls.
    if (tick > 3) {
        f.set(block, ObjStepBlock::tick, 0u);
        f.set(block, ObjStepBlock::step, (f.get(block, ObjStepBlock::step) + 1) % 3);
    } else {
        f.set(block, ObjStepBlock::tick, tick);
    }
    f.set(mark, GameObject::frame_id, static_cast<uint16_t>(f.get(block, ObjStepBlock::step)));
}

// ring_mark_place_and_pulse: ring_mark_place_and_pulse(mark) -> f0: placement and pulse frame.
GAME_FUNC(0x8001C748, 0x28, ring_mark_place_and_pulse) {
    Frame f(rdram, ctx);
    const uint32_t mark = f.arg_u32(0);
    const float depth = f.call_f<ring_mark_place>(mark);
    f.call<ring_pulse_frame>(mark);
    f.ret_f(depth);
}

// State 0: on the ring, the command chooses the next state.
GAME_FUNC(0x8001C770, 0x48, ring_mark_state_on_ring) {
    Frame f(rdram, ctx);
    const uint32_t mark = f.arg_u32(0);
    f.call<ring_mark_place_and_pulse>(mark);
    // A command of 0 selects this same state again, so the mark rests here until the meter writes
    // another.
    f.call<ring_mark_set_state>(mark, static_cast<uint32_t>(command(f, mark)));
}
GAME_FUNC(0x8001C7B8, 0xD4, ring_mark_state_grow) {
    Frame f(rdram, ctx);
    resize<true>(f, f.arg_u32(0));
}
GAME_FUNC(0x8001C88C, 0xD4, ring_mark_state_shrink) {
    Frame f(rdram, ctx);
    resize<false>(f, f.arg_u32(0));
}

// State 3: wait on the ring, then leave it.
GAME_FUNC(0x8001C960, 0xE0, ring_mark_state_leave_wait) {
    Frame f(rdram, ctx);
    const uint32_t mark = f.arg_u32(0), w = work_of(f, mark);
    f.call<ring_mark_place>(mark);
    const int32_t delay = f.get(w, RingMarkWork::leave_delay);
    // A delay of 16 is counted down over sixteen calls while the mark keeps its place, and the
    // seventeenth call lets it go.
    if (delay != 0) return f.set(w, RingMarkWork::leave_delay, delay - 1);
    const float a = static_cast<float>(static_cast<int32_t>(ring_index(f, mark))) * -45.0f;
    // The fall starts from the place on the ring at scale 1, where the radius is -12 - 6 = -18.
    // From here on the mark keeps its own screen position and no longer reads the meter's.
    f.set(w, RingMarkWork::fall_x, -18.0f * degrees_sin(f, a) + CounterRing::kScreenX);
    f.set(w, RingMarkWork::fall_y, -18.0f * degrees_cos(f, a) + CounterRing::kScreenY);
    // The fall state adds this step to the vertical speed on each call, up to the target of 2 set
    // next.
    f.set(mark, GameObject::velocity_step[1], f.get(CounterRing::mark_fall));
    f.set(mark, GameObject::target_velocity[1], 2.0f);
    f.call<ring_mark_set_state>(mark, 4u);
    // Detached so that the meter no longer carries the mark. The parent test skips a mark that is
    // already free.
    if (f.get(mark, GameObject::parent) != 0) f.call<object_detach>(mark);
}

// State 4: fall, spin and fade; released once transparent.
GAME_FUNC(0x8001CA40, 0xF4, ring_mark_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t mark = f.arg_u32(0), w = work_of(f, mark);
    const uint8_t a = alpha(f, mark);
    if (a == 0) {
        f.call<object_tree_release>(mark);
        return set_changed(f);
    }
    // Values up to 3 go straight to 0, since subtracting 4 would wrap. From 255 the alpha reaches
    // 3 after 63 calls and 0 on the 64th, and the 65th releases the mark.
    set_alpha(f, mark, a <= 3 ? 0u : static_cast<uint32_t>(a - 4));
    float turn = f.get(mark, GameObject::local_rot[2]) + 4.0f;
    while (turn >= 360.0f) turn -= 360.0f;
    f.set(mark, GameObject::local_rot[2], turn);
    // Speeds up by velocity_step on each call until it reaches the target velocity that the leave
    // state set.
    f.set(mark, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(mark, GameObject::velocity[1]), f.get(mark, GameObject::velocity_step[1]),
                                     f.get(mark, GameObject::target_velocity[1])));
    const float x = f.get(w, RingMarkWork::fall_x) + f.get(mark, GameObject::velocity[0]);
    const float y = f.get(w, RingMarkWork::fall_y) + f.get(mark, GameObject::velocity[1]);
    f.set(w, RingMarkWork::fall_x, x);
    f.set(w, RingMarkWork::fall_y, y);
    // The position is worked out anew from the stored screen coordinates, so the sums in fall_x
    // and fall_y carry the motion from call to call.
    f.call<object_place_in_camera_plane>(mark, x, y);
}

// ---------------------------------------------------------------------------
// The meter
// ---------------------------------------------------------------------------

namespace {

// These numbers also index the meter's routine, selector and base pose tables, so their order must
// match all three.
constexpr uint32_t kStateEmpty = 0, kStateEmptying = 1, kStateSome = 2, kStateFull = 3, kStateOver = 4;
constexpr int16_t kLayoutWord = 384;  // the third draw set-up argument
constexpr int32_t kLeaveStep = 16, kWholeRingFrames = 16;

int32_t counter(const Frame& f) {
    // The slot is not range checked here, so current_slot must be a valid index into
    // slot_counters.
    const int32_t slot = f.get(GameGlobals::kAddress, GameGlobals::current_slot);
    return f.rd<int32_t>(GameGlobals::slot_counters.at(GameGlobals::kAddress, static_cast<uint32_t>(slot)));
}

void set_state(const Frame& f, uint32_t o, uint32_t state) { f.call<ring_meter_set_state>(o, state); }

// Blink from phase 1 with parity 0, starting at once.
void restart_blink(const Frame& f, uint32_t o) {
    const uint32_t w = work_of(f, o);
    // A countdown of 1 runs out on the next blink call, which is what makes the blink start at
    // once.
    f.set(o, GameObject::kind_word, 1);
    f.set(w, RingMeterWork::parity, 0u);
    f.set(w, RingMeterWork::phase, 1u);
}

void all_targets(const Frame& f, uint32_t w, uint8_t v) {
    // Stops at the marks present. Commands beyond the count are left alone, and ring_mark_add
    // clears an entry when it fills it.
    const int32_t n = f.get(w, RingMeterWork::mark_count);
    for (int32_t k = 0; k < n; k++) f.wr<uint8_t>(RingMeterWork::commands.at(w, static_cast<uint32_t>(k)), v);
}

// The blink countdown: true on the frame it runs out.
bool blink_due(const Frame& f, uint32_t o) {
    const int32_t left = f.get(o, GameObject::kind_word) - 1;
    f.set(o, GameObject::kind_word, left);
    // True for exactly 0, so the caller has to load a new countdown whenever this returns true.
    return left == 0;
}

}  // namespace

// ring_meter_kind_entry: ring_meter_kind_entry() -> v0: the meter kind's entry installs its creation hook.
GAME_FUNC(0x8001CD24, 0x20, ring_meter_kind_entry) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::creation_hook, function_address<ring_meter_creation_hook>);
    f.ret(function_address<ring_meter_init>);
}

// player_kind_entry: player_kind_entry() -> v0: the player kind's entry.
GAME_FUNC(0x8001D760, 0x10, player_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(function_address<player_init>);
}

// ring_meter_creation_hook(): the creation hook: a meter on the object list.
GAME_FUNC(0x8001D6FC, 0x64, ring_meter_creation_hook) {
    Frame f(rdram, ctx);
    // The free instance number is cut to 16 bits and then combined with the kind's id to form the
    // id of the new object.
    const uint32_t n = U32(f.call<kind_free_instance_number>(static_cast<uint32_t>(CounterRing::kMeterKind))) & 0xFFFF;
    const uint32_t o = U32(f.call<object_create>(CounterRing::kMeterId | n, 0u, 0u, 0u));
    if (o == 0) return;
    f.call<object_pending_add>(o);
    f.set(o, GameObject::local_pos[2], f.get(CounterRing::meter_depth));
}

// ring_meter_init(meter): the initialiser; a set suppress word removes the
// new meter once.
GAME_FUNC(0x8001D5B4, 0xE4, ring_meter_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Clearing the word uses up the request, so the next meter to be created stays. This comes
    // before any work record is allocated.
    if (f.get(GameGlobals::kAddress, GameGlobals::meter_suppress) != 0) {
        f.call<object_destroy>(o);
        return f.set(GameGlobals::kAddress, GameGlobals::meter_suppress, 0u);
    }
    const int32_t c = counter(f);
    // The meter is already destroyed when this returns 0, so nothing more may be written to it.
    if (f.call<ring_meter_work_alloc>(o) == 0) return;
    f.set(gfx_of(f, o), ObjGfx::frame_flags, CounterRing::kMeterDisplay);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, 0u);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::mode, 1u);
    // A counter above 8 also starts as full. With 12 the first run of state 3 sees it and moves on
    // to state 4.
    set_state(f, o, c == 0 ? kStateEmpty : c < 8 ? kStateSome : kStateFull);
    f.call<ring_meter_place>(o);
    f.set(f.get(o, GameObject::kind_desc), ObjKindDesc::draw_setup_third, kLayoutWord);
    set_changed(f);
}

// ring_meter_work_alloc: ring_meter_work_alloc(meter) -> v0: the cleared work record, or the meter
// destroyed.
GAME_FUNC(0x8001D560, 0x54, ring_meter_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, RingMeterWork::kSize));
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    // The zeros matter: they mean no marks, no wait for the first random facing and no emptying
    // time.
    f.call<memory_fill_halves>(w, RingMeterWork::kSize, 0u);
    f.ret(1);
}

// ring_meter_set_state(meter, state): state, routine and pose selector.
GAME_FUNC(0x8001D698, 0x64, ring_meter_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), state = f.arg_u32(1) & 0xFF;
    // Must be written before the frame cycle below, which reads it to pick the base pose.
    f.set(o, GameObject::sub_state, state);
    f.set(o, GameObject::state_routine, CounterRing::meter_states.get(f.rdram, state));
    const uint32_t selectors = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    // Selectors are two bytes wide, so an index of 3 points 6 bytes into the kind's image data.
    f.call<object_palette_select>(o, selectors + 2 * CounterRing::meter_selector.get(f.rdram, state));
    f.call<ring_meter_frame_cycle>(o);
}

// ring_meter_frame_cycle(meter): the frame cycle over the state's base pose.
GAME_FUNC(0x8001CD44, 0x58, ring_meter_frame_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<ring_pulse_frame>(o);
    // Replaces the bare step that ring_pulse_frame has just stored. The frame runs through base,
    // base + 1 and base + 2.
    f.set(o, GameObject::frame_id,
          static_cast<uint16_t>(f.get(step_block_of(o), ObjStepBlock::step) +
                                CounterRing::meter_base_pose.get(f.rdram, f.get(o, GameObject::sub_state))));
}

// ring_meter_common(meter): the work of every state.
GAME_FUNC(0x8001D0FC, 0x4C, ring_meter_common) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<ring_meter_frame_cycle>(o);
    f.call<ring_meter_place>(o);
    f.call<ring_meter_marks_match>(o);
    f.call<ring_meter_random_facing>(o);
    // The word is read here but not cleared, so the meter stays hidden for as long as its low byte
    // is nonzero.
    f.set(o, GameObject::hidden, f.get(GameGlobals::kAddress, GameGlobals::meter_suppress) & 0xFF);
}

GAME_FUNC(0x8001CF70, 0x24, ring_meter_place) {
    Frame f(rdram, ctx);
    f.call<object_place_in_camera_plane>(f.arg_u32(0), CounterRing::kScreenX, CounterRing::kScreenY);
}

// ring_meter_marks_match(meter): one mark added a frame, surplus marks dropped at
// once with leave delays 16, 32, 48, ...
GAME_FUNC(0x8001CF94, 0x100, ring_meter_marks_match) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The table turns the counter into a number of marks. The counter indexes it directly, so it
    // must stay within the table.
    const int32_t want = f.rd<int32_t>(CounterRing::kWantedMarks + 4 * static_cast<uint32_t>(counter(f)));
    int32_t have = f.get(w, RingMeterWork::mark_count);
    // Going from no marks to five takes five frames, with one mark added in each.
    if (have < want) {
        f.call<ring_mark_add>(o);
        return;
    }
    int32_t delay = 0;
    // The newest mark goes first. Dropping from 5 to 2 releases indices 4, 3 and 2 with delays 16,
    // 32 and 48, and the places that stay filled run on from 0.
    while (have > want) {
        const uint32_t slot = RingMeterWork::marks.at(w, static_cast<uint32_t>(have - 1));
        const uint32_t mark = f.rd<uint32_t>(slot);
        delay += kLeaveStep;
        // State 3 has to be written before the message, because the mark's message routine
        // installs the routine for the state it finds there.
        f.set(mark, GameObject::sub_state, 3u);
        call_if_set(f, f.get(mark, GameObject::message_routine), mark, kMarkMessageSwitch);
        f.set(work_of(f, mark), RingMarkWork::leave_delay, delay);
        // The meter forgets the mark here. From now on the mark runs by itself and is released at
        // the end of its fall.
        f.wr<uint32_t>(slot, 0);
        f.set(w, RingMeterWork::mark_count, --have);
        // The last mark has the longest delay, so state 1 waits that long. Dropping three marks to
        // none gives 48.
        if (have == 0) f.set(w, RingMeterWork::emptying, delay);
    }
}

// ring_meter_random_facing(meter): a random facing every 60 frames.
GAME_FUNC(0x8001D094, 0x68, ring_meter_random_facing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t wait = f.get(w, RingMeterWork::facing_wait);
    // Reloading with 59 gives a period of 60: one call picks, 59 count down, and the next picks
    // again.
    if (wait != 0) return f.set(w, RingMeterWork::facing_wait, wait - 1);
    const int32_t side = CounterRing::facings.get(f.rdram, U32(f.call<random_next>()) & 1);
    f.set(o, GameObject::pose, side);
    f.set(o, GameObject::entry_variant, side);
    f.set(w, RingMeterWork::facing_wait, 59);
}

// ring_meter_scale_ease(meter): the scale eases back to 1.
GAME_FUNC(0x8001D148, 0x94, ring_meter_scale_ease) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float s = f.get(o, GameObject::local_scale[0]), step = f.get(CounterRing::meter_scale_step);
    const float d = 1.0f - s;
    // Within one step of 1 the scale is set to 1 exactly, otherwise it would swing back and forth
    // around it.
    set_scale(f, o, std::fabs(d) < step ? 1.0f : d > 0.0f ? s + step : s - step);
}

GAME_FUNC(0x8001D1DC, 0x48, ring_meter_start_some) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_state(f, o, kStateSome);
    restart_blink(f, o);
}

// State 0: no counter.
GAME_FUNC(0x8001D224, 0x50, ring_meter_state_empty) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<ring_meter_common>(o);
    // The common work has already added the first mark by now. The state, palette and blink follow
    // in the same frame.
    if (counter(f) != 0) f.call<ring_meter_start_some>(o);
    f.call<ring_meter_scale_ease>(o);
}
// State 1: the marks leave.
GAME_FUNC(0x8001D274, 0x8C, ring_meter_state_emptying) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t left = f.get(w, RingMeterWork::emptying);
    if (left == 0)
        set_state(f, o, kStateEmpty);
    else
        f.set(w, RingMeterWork::emptying, left - 1);
    f.call<ring_meter_common>(o);
    // Comes after the countdown, so a counter that is no longer 0 wins even in the frame that has
    // just chosen the empty state.
    if (counter(f) != 0) f.call<ring_meter_start_some>(o);
    f.call<ring_meter_scale_ease>(o);
}
// State 2: counter 1 to 7.
GAME_FUNC(0x8001D300, 0x98, ring_meter_state_some) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t c = counter(f);
    // Runs before the state can change. If the counter has dropped to 0, the marks are let go here
    // and the emptying time is stored before state 1 first reads it.
    f.call<ring_meter_common>(o);
    // A counter of 8 or more still blinks the halves in this frame, and the countdown carries over
    // into state 3 without a break.
    if (c > 7) set_state(f, o, kStateFull);
    if (c >= 1)
        f.call<ring_meter_blink_halves>(o);
    else
        set_state(f, o, kStateEmptying);
    f.call<ring_meter_scale_ease>(o);
}
// State 3: counter 8.
GAME_FUNC(0x8001D398, 0xBC, ring_meter_state_full) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t c = counter(f);
    f.call<ring_meter_common>(o);
    if (c > 8) {
        set_state(f, o, kStateOver);
        restart_blink(f, o);
        // Must follow restart_blink: it replaces the countdown of 1 with 4, so the marks grow for
        // a few frames before the first blink of the whole ring.
        f.call<ring_meter_marks_grow>(o);
    } else if (c == 8) {
        f.call<ring_meter_blink_halves>(o);
    } else {
        set_state(f, o, kStateSome);
    }
    f.call<ring_meter_scale_ease>(o);
}
// State 4: above 8 the whole ring blinks and the meter pulses.
GAME_FUNC(0x8001D454, 0x10C, ring_meter_state_over) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t c = counter(f);
    f.call<ring_meter_common>(o);
    // The states step down one per frame. If the counter falls from 9 to 0, the meter passes
    // through full and some before it starts emptying.
    if (c < 9) {
        set_state(f, o, kStateFull);
        f.call<ring_meter_marks_grow>(o);
        // Here the order is the other way round from entering state 4: the countdown ends at 1, so
        // the halves blink again on the next frame.
        restart_blink(f, o);
        return;
    }
    // Read before the blink, which may flip it. The scale thus moves by the phase the frame began
    // with: down to pulse_low on 1, up to pulse_high on 0.
    const uint8_t p = f.get(w, RingMeterWork::phase);
    f.call<ring_meter_blink_whole>(o);
    float s = f.get(o, GameObject::local_scale[0]);
    if (p != 0) {
        s -= f.get(CounterRing::pulse_down);
        if (s < f.get(CounterRing::pulse_low)) s = f.get(CounterRing::pulse_low);
    } else {
        s += f.get(CounterRing::pulse_up);
        if (s > f.get(CounterRing::pulse_high)) s = f.get(CounterRing::pulse_high);
    }
    set_scale(f, o, s);
}

// ring_meter_marks_grow(meter): every mark grows.
GAME_FUNC(0x8001CE24, 0x68, ring_meter_marks_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Shares the blink countdown, so the grow command stands until the fourth blink call from now
    // overwrites it.
    f.set(o, GameObject::kind_word, 4);
    all_targets(f, work_of(f, o), 1);
}

// ring_meter_blink_halves(meter): every other mark blinks, the two halves in turn.
GAME_FUNC(0x8001CE8C, 0xE4, ring_meter_blink_halves) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!blink_due(f, o)) return;
    const uint8_t phase = f.get(w, RingMeterWork::phase), parity = f.get(w, RingMeterWork::parity);
    const uint8_t v = CounterRing::blink_states.get(f.rdram, phase);
    const int32_t n = f.get(w, RingMeterWork::mark_count);
    for (int32_t k = 0; k < n; k++) {
        // Counts back from the newest mark. With five marks, parity 0 takes indices 1 and 3 and
        // parity 1 takes 0, 2 and 4.
        if (static_cast<uint8_t>((n - k) & 1) == parity)
            f.wr<uint8_t>(RingMeterWork::commands.at(w, static_cast<uint32_t>(k)), v);
    }
    // One half gets both phases before the other has its turn. Phase and parity run 1/0, 0/0, 1/1,
    // 0/1 and then start over.
    if (phase == 1) {
        f.set(w, RingMeterWork::phase, 0u);
    } else {
        f.set(w, RingMeterWork::phase, 1u);
        f.set(w, RingMeterWork::parity, parity ^ 1);
    }
    // Uses the phase just shown and not the one stored above, so the wait belongs to the command
    // that was sent.
    f.set(o, GameObject::kind_word, CounterRing::blink_frames.get(f.rdram, phase));
}

// ring_meter_blink_whole(meter): the whole ring blinks.
GAME_FUNC(0x8001CD9C, 0x88, ring_meter_blink_whole) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!blink_due(f, o)) return;
    f.set(o, GameObject::kind_word, kWholeRingFrames);
    const uint8_t phase = f.get(w, RingMeterWork::phase);
    all_targets(f, w, CounterRing::blink_states.get(f.rdram, phase));
    // The phase stays 0 or 1, as the table index needs. With 16 frames for each, a full blink
    // takes 32.
    f.set(w, RingMeterWork::phase, phase ^ 1);
}
