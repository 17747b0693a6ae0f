// The segmented crawler: a head that walks the ground and turns at the
// screen edges, and the chain of four body segments that follow it, which
// can break off to chase the player.
#define GAME_SECTION_ROM 0xB9D2A0u
#define GAME_SECTION_RAM 0x8043D040u
#include "game/console_args.h"
#include "game/function.h"
#include "game/records/segmented_crawler.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"

#include <cmath>

using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ObjStepBlock;
using game::ProbeHeader;
using game::SegmentedCrawlerOverlay;
using game::SegmentWork;

GAME_OVERLAY_SECTION(SegmentedCrawlerOverlay::kCodeSize);

namespace {

using Frame = game::Frame;

// Reads a word of the overlay's own data tables: `offset` is in bytes from the overlay base, `i`
// counts whole words. The index is not checked here, so a state number used with it has to lie
// within the table.
uint32_t data_u32(const Frame& f, uint32_t offset, uint32_t i = 0) {
    return f.rd<uint32_t>(overlay_base() + offset + 4 * i);
}
// Two similar fields are easy to mix up: GameObject::pose holds the facing (0 or 1), while the
// pose number that the step routines move on lives in frame_id, reached through pose_of and
// set_pose.
uint32_t facing_of(const Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::pose)); }
uint32_t step_of(uint32_t o) { return GameObject::step_block.at(o); }
// The frame number is read back as signed 16 bits, so the turn can add a signed step from its
// table before set_pose narrows the result again.
int16_t pose_of(const Frame& f, uint32_t o) { return static_cast<int16_t>(f.get(o, GameObject::frame_id)); }
void set_pose(const Frame& f, uint32_t o, int32_t pose) { f.set(o, GameObject::frame_id, static_cast<uint16_t>(pose)); }
// The contact word and the probe header both hang off the object's probe set, so that pointer has
// to be in place before any state or contact routine runs.
uint32_t contact_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::contact); }
uint32_t header_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
bool on_ground(const Frame& f, uint32_t o) { return (contact_of(f, o) & ObjProbeSet::kFloorContact) != 0; }

void set_facing(const Frame& f, uint32_t o, uint32_t facing) {
    // All three fields get the same facing here. Some later code writes the pose field alone to
    // change where a segment looks; motion_index then still holds the facing from the last full
    // set, and the messages, the hit and the chase start read it from there.
    f.set(o, GameObject::motion_index, static_cast<int32_t>(facing));
    f.set(o, GameObject::entry_variant, static_cast<int32_t>(facing));
    f.set(o, GameObject::pose, static_cast<int32_t>(facing));
}
// The facing toward the side of larger x when `larger` holds.
uint32_t facing_toward(const Frame& f, bool larger) {
    // The facing comes from a two-word table and not from the comparison itself: word 1 for the
    // side of larger x, word 0 for the other. Callers pass `own x < player x`, so equal positions
    // take word 0.
    return data_u32(f, SegmentedCrawlerOverlay::kFacings, larger ? 1 : 0);
}

void speed_x_toward_target(const Frame& f, uint32_t o) {
    // The second argument is the axis, 0 for horizontal. The step and target speed must already be
    // in the object, since nothing is passed but the address of the velocity.
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
}
void fall(const Frame& f, uint32_t o) {
    // Only the vertical speed is written. Its step and target come from whatever set them last,
    // such as the walking or standing targets, which both put the target at 5.0.
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     f.get(o, GameObject::target_velocity[1])));
}
uint32_t sound_args(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}
// What is left of the accumulator after whole steps of `length`; a length
// of 0 from the data would never end the subtraction and leaves nothing.
uint32_t after_steps(uint32_t acc, uint32_t length) { return length == 0 ? 0 : acc % length; }

void select_entry(const Frame& f, uint32_t o, uint32_t entry) {
    // The entry goes into the step block before its start routine runs, because the step routines
    // find their step length through it. An entry without a start routine leaves the step routine
    // of the state before installed.
    f.set(step_of(o), ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, ObjStateEntry::start_routine);
    if (start != 0) f.call_addr(start, o);
}

void install(const Frame& f, uint32_t o, uint32_t routine) { f.set(step_of(o), ObjStepBlock::routine, routine); }

// Speed on an axis toward (sign +1) or away from the target, within the axis limit.
void accelerate(const Frame& f, uint32_t speed_addr, float delta, uint32_t axis) {
    // The limit is one float per axis, taken from the table by axis number, so axis must be 0 or 1
    // as for the velocity it belongs to.
    const float m = overlay_f32(f, SegmentedCrawlerOverlay::kChaseLimit + 4 * axis);
    float v = f.rd<float>(speed_addr) + delta;
    // The limit is applied only on the side the push goes to. With a limit of 3, a speed of 5
    // pushed by -0.5 becomes 4.5 and is worked down over several frames instead of being cut to 3
    // at once.
    if (delta < 0.0f && v < -m) v = -m;
    if (delta >= 0.0f && v > m) v = m;
    f.wr<float>(speed_addr, v);
}

}  // namespace

// Entry: the head's or the segment's init; no init for any other code.
GAME_FUNC(0x8043D040, 0x3C, segmented_crawler_entry) {
    Frame f(rdram, ctx);
    // The kind code is the first halfword of the record that argument 0 points at. The result is
    // the address of an init routine, or 0, and nothing is run here.
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == SegmentedCrawlerOverlay::kHead) return f.ret(game::address_of<segmented_crawler_head_init>());
    if (kind == SegmentedCrawlerOverlay::kSegment) return f.ret(game::address_of<segmented_crawler_body_init>());
    f.ret(0);
}

// Looping sound: started in the first free column, then kept panned with
// the screen position while it plays.
GAME_FUNC(0x8043D07C, 0xD8, segmented_crawler_sound_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    // Column 10 is the mark for "no sound held". The segment's init writes it, and the stop
    // routine puts it back.
    if (column == 10) {
        const auto c = static_cast<int16_t>(
            f.call<sound_request_table_start_free>(SegmentedCrawlerOverlay::kSoundRow, sound_args(f, o)));
        // The column is stored before it is tested: if no column was free, 10 goes back into the
        // object and the next frame tries again.
        f.set(o, GameObject::sound_column, c);
        if (c != 10)
            f.call<sound_request_table_start>(SegmentedCrawlerOverlay::kSoundRow, static_cast<uint32_t>(c),
                                              sound_args(f, o));
        return;
    }
    // Once a column is held, the sound is only updated and never started again from here. A sound
    // that is no longer busy leaves the column as it is, until the stop routine resets it to 10.
    if (f.call<sound_request_table_busy>(SegmentedCrawlerOverlay::kSoundRow, static_cast<uint32_t>(column)) != 0)
        f.call<sound_request_table_update>(SegmentedCrawlerOverlay::kSoundRow, static_cast<uint32_t>(column),
                                           sound_args(f, o));
}

// segmented_crawler_sound_stop: stops the looping sound.
GAME_FUNC(0x8043D154, 0x40, segmented_crawler_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    // With no column held there is nothing to stop, which lets the state changes and the removal
    // call this without asking first whether a sound was playing.
    if (column == 10) return;
    f.call<sound_request_table_stop>(SegmentedCrawlerOverlay::kSoundRow, static_cast<uint32_t>(column));
    f.set(o, GameObject::sound_column, int16_t{10});
}

// segmented_crawler_walking_targets: walking targets.
GAME_FUNC(0x8043D194, 0x40, segmented_crawler_walking_targets) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, SegmentedCrawlerOverlay::kWalkStepX));
    // The target speed is picked by the current facing, so the facing has to be set before this
    // runs. That is why both set-state paths of the segment set the facing ahead of the entry's
    // start routine, and why the head walks the other way after its turn.
    f.set(o, GameObject::target_velocity[0],
          overlay_f32(f, SegmentedCrawlerOverlay::kWalkSpeeds + 4 * facing_of(f, o)));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, SegmentedCrawlerOverlay::kWalkStepY));
    f.set(o, GameObject::target_velocity[1], 5.0f);
}

// segmented_crawler_standing_targets: standing targets.
GAME_FUNC(0x8043D1D4, 0x28, segmented_crawler_standing_targets) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The horizontal speed is cut to zero at once and its step is cleared with it, where the
    // walking targets leave the speed to approach its target. target_velocity[0] is not touched
    // and keeps its old value.
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, SegmentedCrawlerOverlay::kStandStepY));
    f.set(o, GameObject::target_velocity[1], 5.0f);
}

// segmented_crawler_accelerate_toward: accelerate toward (speed, mover, target, axis): twice as hard when close.
GAME_FUNC(0x8043D1FC, 0x124, segmented_crawler_accelerate_toward) {
    Frame f(rdram, ctx);
    const uint32_t speed = f.arg_u32(0), mover = f.arg_u32(1), target = f.arg_u32(2), axis = f.arg_u32(3);
    const float pt = GameObject::world_pos.get(rdram, target, axis), pm = GameObject::world_pos.get(rdram, mover, axis);
    // Closer than 30 units on this axis alone, the push doubles. A mover at 100 and a target at 80
    // are 20 apart, so it gets twice the table value, and with a minus sign because the target has
    // the smaller coordinate. At exactly 30 the factor is 1, and at equal positions the push is
    // positive.
    const float factor = std::fabs(pt - pm) < 30.0f ? 2.0f : 1.0f;
    const float a = factor * overlay_f32(f, SegmentedCrawlerOverlay::kChaseAccel + 4 * axis);
    accelerate(f, speed, pt < pm ? -a : a, axis);
}

// segmented_crawler_toward_player: toward the player on both axes.
GAME_FUNC(0x8043D320, 0x50, segmented_crawler_toward_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    // Without a player the velocity stays as it is, so the segment keeps its last speed.
    if (player == 0) return;
    f.call<segmented_crawler_accelerate_toward>(GameObject::velocity.at(o, 0), o, player, 0u);
    // Each axis is handled by itself, so one may be in the doubled range while the other is not.
    f.call<segmented_crawler_accelerate_toward>(GameObject::velocity.at(o, 1), o, player, 1u);
}

// segmented_crawler_accelerate_away: accelerate away (speed, mover, target, axis).
GAME_FUNC(0x8043D370, 0xAC, segmented_crawler_accelerate_away) {
    Frame f(rdram, ctx);
    const uint32_t speed = f.arg_u32(0), mover = f.arg_u32(1), target = f.arg_u32(2), axis = f.arg_u32(3);
    const float a = overlay_f32(f, SegmentedCrawlerOverlay::kChaseAccel + 4 * axis);
    // Here the push has one strength at every distance. At equal positions `beyond` is false and
    // the push is negative, the opposite sign to what the toward routine gives there.
    const bool beyond = GameObject::world_pos.get(rdram, mover, axis) > GameObject::world_pos.get(rdram, target, axis);
    accelerate(f, speed, beyond ? a : -a, axis);
}

// Formation keeping: the spot a fixed gap behind the parent's facing side,
// reached fast from afar and finely near it; a segment facing away from
// its parent stops to turn.
GAME_FUNC(0x8043D41C, 0x1FC, segmented_crawler_keep_formation) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = f.get(o, GameObject::parent);
    const uint32_t own_facing = facing_of(f, o);
    // `e` is the sign of the parent's facing and places the spot; `s` is the sign of the segment's
    // own facing and gives its speeds their direction. The two differ while the parent has turned
    // and the segment has not yet.
    const float e = overlay_f32(f, SegmentedCrawlerOverlay::kFacingSigns + 4 * facing_of(f, p));
    const float s = overlay_f32(f, SegmentedCrawlerOverlay::kFacingSigns + 4 * own_facing);
    const float gap = f.get(p, GameObject::kind_code) == SegmentedCrawlerOverlay::kHead ? 28.0f : 24.0f;
    // `g` is the signed way still to go. Behind a head at x 200 with facing sign 1 the spot is 200
    // - 28 = 172, so a segment at 160 gets g = 12; behind another segment at 200 the spot would be
    // 176 and g = 16.
    const float g = (f.get(p, GameObject::world_pos[0]) - e * gap) - f.get(o, GameObject::world_pos[0]);
    const float vx = f.get(o, GameObject::velocity[0]);
    // Starts the turn with the old facing, because the turn's step routine flips it halfway
    // through. The speeds are cleared after the state is set, so that nothing its start routine
    // wrote to them remains.
    const auto turn = [&] {
        f.call<segmented_crawler_body_set_state>(o, 1u, own_facing);
        f.set(o, GameObject::velocity_step[0], 0.0f);
        f.set(o, GameObject::velocity[0], 0.0f);
    };
    // The two thresholds form a band around rest. Outside it the segment counts as moving and is
    // steered; inside it the segment either starts off or turns.
    if (vx > overlay_f32(f, SegmentedCrawlerOverlay::kMovingAbove) ||
        vx < overlay_f32(f, SegmentedCrawlerOverlay::kMovingBelow)) {
        // The product is positive only when the speed points at the spot. A segment exactly on the
        // spot has g = 0 and takes one of the two branches below.
        if (vx * g > 0.0f) {
            if (std::fabs(g) > overlay_f32(f, SegmentedCrawlerOverlay::kCatchUpDistance)) {
                // Far away, speed and target are set to the same value, so the segment is at
                // catch-up speed at once and does not approach it by steps.
                const float v = overlay_f32(f, SegmentedCrawlerOverlay::kCatchUpFactor) * s;
                f.set(o, GameObject::target_velocity[0], v);
                f.set(o, GameObject::velocity[0], v);
            } else {
                // Near the spot the speed is the remaining distance itself: with g = 3 the speed
                // is 3, and it shrinks as the gap closes.
                f.set(o, GameObject::velocity[0], g);
                f.set(o, GameObject::target_velocity[0], overlay_f32(f, SegmentedCrawlerOverlay::kFineFactor) * s);
            }
        } else if (own_facing != facing_of(f, p)) {
            turn();
        } else {
            // The spot is passed or reached while both face the same way: the speed drops to zero,
            // and the brake step then takes it toward the target speed left from before.
            f.set(o, GameObject::velocity[0], 0.0f);
            f.set(o, GameObject::velocity_step[0], overlay_f32(f, SegmentedCrawlerOverlay::kBrakeStep));
            speed_x_toward_target(f, o);
        }
        return;
    }
    // At rest, the spot counts as ahead when g has the sign of the own facing. For sign -1, g =
    // -12 gives 12 and the segment starts off, while g = 12 gives -12 and it has to turn first.
    if (g * s >= 0.0f) {
        f.set(o, GameObject::target_velocity[0], s * overlay_f32(f, SegmentedCrawlerOverlay::kStartFactor));
        f.set(o, GameObject::velocity_step[0], overlay_f32(f, SegmentedCrawlerOverlay::kStartStep));
        speed_x_toward_target(f, o);
    } else {
        turn();
    }
}

// Effect request: every eighth frame, through the hook, at one of four
// angles about the object.
GAME_FUNC(0x8043D618, 0xF0, segmented_crawler_request_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::trail_effect_hook);
    // The frame counter is shared, so every crawler part that asks does so on the same frames, the
    // multiples of eight. The random number is drawn only after both tests, so a frame without a
    // request does not use one up.
    if ((f.get(GameGlobals::kAddress, GameGlobals::frame_counter) & 7) != 0 || hook == 0) return;
    const uint32_t r = U32(f.call<random_next>()) & 3;
    const float angle =
        f.get(o, GameObject::local_rot[2]) + overlay_f32(f, SegmentedCrawlerOverlay::kEffectAngles + 4 * r);
    const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
    ZadoveStackFrame locals(ctx, 16);
    const uint32_t v = locals.addr(0);
    // The offset (12, 10.5) is turned by the angle, and its x is then mirrored to the side away
    // from the facing sign. At angle 0 with facing sign 1 this gives x = -12 and y = -10.5.
    f.wr<float>(v,
                (12.0f * c - 10.5f * s) * -overlay_f32(f, SegmentedCrawlerOverlay::kFacingSigns + 4 * facing_of(f, o)));
    f.wr<float>(v + 4, -12.0f * s - 10.5f * c);
    f.wr<float>(v + 8, overlay_f32(f, SegmentedCrawlerOverlay::kEffectZ));
    // The vector lies in this routine's stack frame, so the address handed to the hook holds good
    // only during the call.
    f.call_addr(hook, v, o);
}

// Walking cycle: the pose follows the horizontal speed; r2 = 1 when the
// twelve poses wrapped.
GAME_FUNC(0x8043D708, 0x190, segmented_crawler_step_walk_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_of(o);
    // The speed is counted in 256ths, without its sign: at speed 1.5 each frame adds 384, so a
    // faster walk moves its legs faster in either direction.
    const auto amount =
        static_cast<uint32_t>(console_args::to_s32(std::fabs(f.get(o, GameObject::velocity[0])) * 256.0f));
    const uint32_t acc = f.get(block, ObjStepBlock::tick) + amount;
    f.set(block, ObjStepBlock::tick, acc);
    const uint32_t length = f.get(f.get(block, ObjStepBlock::chain), ObjStateEntry::step_length);
    if (acc < length) return f.ret(0);
    // What remains is carried to the next frame, which keeps the pace even. With a length of 256
    // and a count of 600, 88 is left, and the pose still moves only once although two lengths
    // fitted.
    f.set(block, ObjStepBlock::tick, after_steps(acc, length));
    const int16_t pose = pose_of(f, o);
    // This looks at the pose being left, so the step sound comes as pose 4 or 8 gives way to the
    // next one, twice in a full cycle.
    if (pose == 4 || pose == 8) {
        const uint32_t sound = f.get(o, GameObject::kind_code) == SegmentedCrawlerOverlay::kHead
                                   ? SegmentedCrawlerOverlay::kHeadStepSound
                                   : SegmentedCrawlerOverlay::kSegmentStepSound;
        f.call<sound_request_effect>(sound, sound_args(f, o));
    }
    // Pose 11 is the last of the cycle. The wrap is the one case that returns 1, which the head's
    // pose-cycle state waits for.
    if (pose + 1 > 11) {
        set_pose(f, o, 0);
        return f.ret(1);
    }
    set_pose(f, o, pose + 1);
    f.ret(0);
}

// segmented_crawler_install_walk_cycle: installs the walking cycle.
GAME_FUNC(0x8043D898, 0x1C, segmented_crawler_install_walk_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    install(f, o, game::address_of<segmented_crawler_step_walk_cycle>());
    set_pose(f, o, 0);
    // The count is cleared along with the pose; a remainder left by another step routine would
    // make the first pose change come early.
    f.set(step_of(o), ObjStepBlock::tick, 0u);
    f.ret(1);
}

// segmented_crawler_step_steady_cycle: the walking cycle as if at the walking speed.
GAME_FUNC(0x8043D8B4, 0x4C, segmented_crawler_step_steady_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float kept = f.get(o, GameObject::velocity[0]);
    // The walk cycle takes its pace from the object's velocity, so the walking speed is put there
    // for the length of the call and the real speed is restored right after. Anything the cycle
    // calls sees the borrowed speed.
    f.set(o, GameObject::velocity[0], overlay_f32(f, SegmentedCrawlerOverlay::kWalkSpeeds + 4 * facing_of(f, o)));
    const auto r = static_cast<int32_t>(f.call<segmented_crawler_step_walk_cycle>(o));
    f.set(o, GameObject::velocity[0], kept);
    f.ret(r);
}

// segmented_crawler_install_steady_cycle: installs the fixed-speed walking cycle.
GAME_FUNC(0x8043D900, 0x14, segmented_crawler_install_steady_cycle) {
    Frame f(rdram, ctx);
    // Pose and count are left alone, unlike in the other walking install, so the legs carry on
    // from where they were.
    install(f, f.arg_u32(0), game::address_of<segmented_crawler_step_steady_cycle>());
    f.ret(1);
}

// Turn: a pose move every fifth frame, the facing flipped with the fourth
// move; r2 = 3 once both runs of moves are done.
GAME_FUNC(0x8043D914, 0x90, segmented_crawler_step_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_of(o);
    const uint32_t acc = f.get(block, ObjStepBlock::tick) + 1;
    f.set(block, ObjStepBlock::tick, acc);
    // Calls one to four only count. The fifth clears the count and makes a move, so moves fall on
    // calls 5, 10, 15 and so on after the install.
    if (acc <= 4) return f.ret(0);
    f.set(block, ObjStepBlock::tick, 0u);
    const int32_t counter = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, counter);
    // kind_word counts the moves of a run and ObjStepBlock::counter tells which run it is. Calls
    // 5, 10 and 15 make the three moves of the first run; call 20 flips the facing and makes the
    // first move of the second; 25 and 30 finish it, and call 35 returns 3 without a move.
    if (counter > 3) {
        if (f.get(block, ObjStepBlock::counter) != 0) return f.ret(3);
        f.set(o, GameObject::kind_word, 1);
        f.set(block, ObjStepBlock::counter, uint8_t{1});
        // Facings are 0 and 1, so the exclusive-or swaps them. The whole facing is set, so the
        // motion fields agree with the new side when the next state begins.
        set_facing(f, o, facing_of(f, o) ^ 1u);
    }
    const uint32_t phase = f.get(block, ObjStepBlock::counter);
    set_pose(f, o, pose_of(f, o) + f.rd<int32_t>(overlay_base() + SegmentedCrawlerOverlay::kTurnSteps + 4 * phase));
    f.ret(0);
}

// segmented_crawler_install_turn: installs the turn.
GAME_FUNC(0x8043D9A4, 0x2C, segmented_crawler_install_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_of(o);
    install(f, o, game::address_of<segmented_crawler_step_turn>());
    // Poses 0 to 11 belong to the walk, so the turn starts just past them and moves from there by
    // the signed steps of its table.
    set_pose(f, o, 12);
    f.set(o, GameObject::kind_word, 0);
    f.set(block, ObjStepBlock::tick, 0u);
    // Both counters have to start from zero: with the run counter still at 1 from an earlier turn,
    // the routine would report its end after the first run and never flip the facing.
    f.set(block, ObjStepBlock::counter, uint8_t{0});
    f.ret(1);
}

// segmented_crawler_step_pose_per_frame: one pose a frame; r2 = 1 when the twelve poses wrapped.
GAME_FUNC(0x8043D9D0, 0x48, segmented_crawler_step_pose_per_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_of(o);
    const uint32_t acc = f.get(block, ObjStepBlock::tick) + 1;
    f.set(block, ObjStepBlock::tick, acc);
    // The sum is zero only if the 32-bit count wraps round. Otherwise the count is cleared again
    // below and the pose moves on this very call.
    if (acc == 0) return f.ret(0);
    f.set(block, ObjStepBlock::tick, 0u);
    const int32_t pose = pose_of(f, o) + 1;
    if (pose > 11) {
        set_pose(f, o, 0);
        return f.ret(1);
    }
    set_pose(f, o, pose);
    f.ret(0);
}

// segmented_crawler_install_pose_per_frame: installs one pose a frame.
GAME_FUNC(0x8043DA18, 0x1C, segmented_crawler_install_pose_per_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    install(f, o, game::address_of<segmented_crawler_step_pose_per_frame>());
    set_pose(f, o, 0);
    f.set(step_of(o), ObjStepBlock::tick, 0u);
    f.ret(1);
}

// segmented_crawler_distance_cycle: distance cycle (object, amount): a pose once the amount passes the
// entry's step length.
GAME_FUNC(0x8043DA34, 0x68, segmented_crawler_distance_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = step_of(o);
    const uint32_t acc = f.get(block, ObjStepBlock::tick) + f.arg_u32(1);
    f.set(block, ObjStepBlock::tick, acc);
    const uint32_t length = f.get(f.get(block, ObjStepBlock::chain), ObjStateEntry::step_length);
    // Here the count must go past the length, while the walk cycle already moves on when it equals
    // it. At 280 a frame and a length of 600, the counts are 280, 560 and 840; the third moves the
    // pose and leaves 240.
    if (acc <= length) return;
    f.set(block, ObjStepBlock::tick, after_steps(acc, length));
    const int16_t pose = pose_of(f, o);
    set_pose(f, o, pose == 11 ? 0 : pose + 1);
}

// segmented_crawler_trail_pace: trail pace (object, ring index, player work): the player's step along
// the trail, at least 80 a frame.
GAME_FUNC(0x8043DA9C, 0x120, segmented_crawler_trail_pace) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), index = f.arg_u32(1) & 0xFF, pw = f.arg_u32(2);
    // The trail is a ring of 256 entries, so the mask makes entry 255 the one before entry 0.
    const uint32_t prev = (index - 1) & 0xFF;
    const float x = f.get(game::ObjWork::trail.at(pw, index), game::TrailEntry::x);
    const float x0 = f.get(game::ObjWork::trail.at(pw, prev), game::TrailEntry::x);
    // Only the horizontal distance between the two trail entries counts, in hundredths: 1.5 units
    // give 150, while 0.5 would give 50 and is raised to 80, so the legs do not stop on a slow or
    // upright stretch.
    int32_t amount = console_args::to_s32(std::fabs(x - x0) * 100.0f);
    if (amount < 80) amount = 80;
    f.call<segmented_crawler_distance_cycle>(o, static_cast<uint32_t>(amount));
    f.call<segmented_crawler_request_effect>(o);
}

// segmented_crawler_trail_pace_stepping: trail pace while the player steps on: the walking pace and the effect.
GAME_FUNC(0x8043DBBC, 0x44, segmented_crawler_trail_pace_stepping) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), pw = f.arg_u32(1);
    // With the player's phase flag clear, the segment goes back to pose 0 and asks for no effect.
    // The count is kept for when it moves on.
    if (f.get(pw, game::ObjWork::phase_flag) == 0) return set_pose(f, o, 0);
    f.call<segmented_crawler_distance_cycle>(o, 280u);
    f.call<segmented_crawler_request_effect>(o);
}

// Trail follow: the pose paced by the player's trail at the segment's slot.
GAME_FUNC(0x8043DC00, 0xDC, segmented_crawler_step_trail_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return f.ret(0);
    const uint32_t pw = f.get(player, GameObject::work);
    // The segment's work record names its slot among the player's followers, and the slot holds
    // the delay that picks the segment's place on the trail.
    const uint32_t slot = game::ObjWork::followers.at(pw, f.get(f.get(o, GameObject::work), SegmentWork::trail_slot));
    // The index wraps with the ring: newest entry 250 with a delay of 10 gives 260, which becomes
    // entry 4.
    const uint32_t index =
        (static_cast<uint32_t>(f.get(pw, game::ObjWork::trail_newest)) + f.get(slot, game::FollowerSlot::delay)) & 0xFF;
    // The order of the tests matters. A slot state below 2 gives an even pace whatever the trail
    // says; after that the marks of the trail entry decide, and only then whether the player's
    // trail has moved on.
    if (f.get(slot, game::FollowerSlot::state) < 2) {
        f.call<segmented_crawler_distance_cycle>(o, 280u);
    } else if ((f.get(game::ObjWork::trail.at(pw, index), game::TrailEntry::marks) >> 4) == 0) {
        f.call<segmented_crawler_trail_pace_stepping>(o, pw);
    } else if (f.get(pw, game::ObjWork::trail_moved) != 0 || f.get(pw, game::ObjWork::trail_recorded) != 0) {
        f.call<segmented_crawler_trail_pace>(o, index, pw);
    } else {
        // The player's trail is at rest, so the segment holds pose 4. The count stays, and no
        // effect is requested.
        set_pose(f, o, 4);
    }
    f.ret(0);
}

// segmented_crawler_install_trail_follow: installs the trail follow.
GAME_FUNC(0x8043DCDC, 0x18, segmented_crawler_install_trail_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    install(f, o, game::address_of<segmented_crawler_step_trail_follow>());
    set_pose(f, o, 0);
    f.ret(1);
}

// segmented_crawler_run_step: runs the step routine; r2 = its result, 0 when there is none.
GAME_FUNC(0x8043DCF4, 0x38, segmented_crawler_run_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = f.get(step_of(o), ObjStepBlock::routine);
    // A result of 0 also means "not done yet" to the callers, so a state that waits for 1 or 3
    // goes on waiting when no step routine is installed.
    if (routine == 0) return f.ret(0);
    f.ret(static_cast<int32_t>(f.call_addr(routine, o)));
}

// segmented_crawler_head_start_entry: the head's entry of the state; an entry without a routine starts nothing.
GAME_FUNC(0x8043DD2C, 0x40, segmented_crawler_head_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), state = f.arg_u32(1) & 0xFF;
    select_entry(f, o, data_u32(f, SegmentedCrawlerOverlay::kHeadEntries, state));
}

// segmented_crawler_body_start_entry: the segment's entry of the state (mode 1).
GAME_FUNC(0x8043DD6C, 0x48, segmented_crawler_body_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), state = f.arg_u32(1) & 0xFF;
    select_entry(f, o, data_u32(f, SegmentedCrawlerOverlay::kSegmentEntries, state));
}

// segmented_crawler_body_chase_entry: the segment's entry of its state byte (mode 105).
GAME_FUNC(0x8043DDB4, 0x44, segmented_crawler_body_chase_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    select_entry(f, o, data_u32(f, SegmentedCrawlerOverlay::kSegmentChaseEntries, f.get(o, GameObject::sub_state)));
}

// segmented_crawler_head_edge_turn: turns back at the screen edge it faces, or when it is off the ground.
GAME_FUNC(0x8043DDF8, 0x94, segmented_crawler_head_edge_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t contact = contact_of(f, o);
    const int32_t half = f.get(o, GameObject::width) >> 1, x = f.get(o, GameObject::screen_x);
    const uint32_t facing = facing_of(f, o);
    // Any of the top four contact bits spoils the footing, even when the floor bit is set, so the
    // head turns back on that as well as when it has no floor.
    const bool grounded = (contact & 0xF0000000u) == 0 && (contact & ObjProbeSet::kFloorContact) != 0;
    // Only the edge it faces counts, so a head that has just turned can walk away from the edge
    // without turning again. With width 32, facing 1 turns at x = 305 (321 is past 320) but not at
    // 304, and facing 0 turns at x = 15.
    if (!grounded || (facing == 1 && x + half > 320) || (facing == 0 && x - half < 0))
        f.call<segmented_crawler_head_set_state>(o, 2u);
}

// segmented_crawler_head_state_fall: falling until it lands.
GAME_FUNC(0x8043DE8C, 0x60, segmented_crawler_head_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The state changes before the speeds are worked out, so on the landing frame they already use
    // what the new state's start routines set. The other states here follow the same order.
    if (on_ground(f, o)) f.call<segmented_crawler_head_set_state>(o, 1u);
    speed_x_toward_target(f, o);
    fall(f, o);
}

// segmented_crawler_head_state_walk: Walking.
GAME_FUNC(0x8043DEEC, 0x50, segmented_crawler_head_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<segmented_crawler_run_step>(o);
    f.call<segmented_crawler_head_edge_turn>(o);
    speed_x_toward_target(f, o);
    fall(f, o);
}

// segmented_crawler_head_state_pose_cycle: A pose cycle, then state 3.
GAME_FUNC(0x8043DF3C, 0x5C, segmented_crawler_head_state_pose_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // 1 is the walk cycle's and the pose-per-frame routine's report of a finished round of twelve
    // poses; until it comes the state stays, with the speeds still being moved.
    if (f.call<segmented_crawler_run_step>(o) == 1) f.call<segmented_crawler_head_set_state>(o, 3u);
    speed_x_toward_target(f, o);
    fall(f, o);
}

// segmented_crawler_head_state_turn: the turn, then walking again.
GAME_FUNC(0x8043DF98, 0x54, segmented_crawler_head_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // 3 comes only from the turn's step routine. By then the facing has been flipped, so the start
    // routine of state 1 can pick its target speed for the new side.
    if (f.call<segmented_crawler_run_step>(o) == 3) f.call<segmented_crawler_head_set_state>(o, 1u);
    speed_x_toward_target(f, o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
}

// segmented_crawler_make_chain: the chain of segments, each made by the one before; it ends at the
// first that cannot be made.
GAME_FUNC(0x8043DFEC, 0x54, segmented_crawler_make_chain) {
    Frame f(rdram, ctx);
    uint32_t creator = f.arg_u32(0);
    for (uint32_t i = 0; i < SegmentedCrawlerOverlay::kSegments; i++) {
        // Each new segment becomes the creator of the next, so the second hangs on the first and
        // not on the head. If one fails, those already made stay as a shorter chain.
        creator = U32(f.call<segmented_crawler_make_segment>(creator));
        if (creator == 0) break;
    }
}

// Head init: facing the player, state 0, default motion and its chain.
GAME_FUNC(0x8043E040, 0xB8, segmented_crawler_head_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + SegmentedCrawlerOverlay::kGfxRecord);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    const uint32_t facing =
        player == 0 ? 0u
                    : facing_toward(f, f.get(o, GameObject::world_pos[0]) < f.get(player, GameObject::world_pos[0]));
    // The facing must come before the set-state, whose start routines may look up a speed by it,
    // and before the chain, whose segments copy it from their creator.
    set_facing(f, o, facing);
    // The head's set-state writes only the state byte, so its mode is set here once.
    f.set(o, GameObject::mode, uint8_t{1});
    f.call<segmented_crawler_head_set_state>(o, 0u);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.call<segmented_crawler_make_chain>(o);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// segmented_crawler_head_set_state: head set-state (head, state): routine, entry, then the state's start
// routine where the table holds one.
GAME_FUNC(0x8043E0F8, 0x60, segmented_crawler_head_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), state = f.arg_u32(1) & 0xFF;
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(state));
    f.set(o, GameObject::state_routine, data_u32(f, SegmentedCrawlerOverlay::kHeadRoutines, state));
    // The entry's start routine runs first and the state's own second, so where both write the
    // same field the second one decides.
    f.call<segmented_crawler_head_start_entry>(o, state);
    const uint32_t start = data_u32(f, SegmentedCrawlerOverlay::kHeadStarts, state);
    if (start != 0) f.call_addr(start, o);
}

// segmented_crawler_body_state_chase: chase (mode 104): a pause, then steering on its axis toward the player
// and away on the other, then toward him on both.
GAME_FUNC(0x8043E158, 0x110, segmented_crawler_body_state_chase) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    // The segment faces the way it moves; a horizontal speed of zero counts as the side of smaller
    // x. This also refreshes motion_index, from which a later message or hit takes its facing.
    set_facing(f, o, facing_toward(f, f.get(o, GameObject::velocity[0]) > 0.0f));
    f.call<trail_effect_emit>(o);
    const uint8_t n = f.get(w, SegmentWork::chase_countdown);
    if (n == 0) {
        // From here the count stays at zero, and the segment is pulled toward the player on both
        // axes every frame until its state is changed.
        f.call<segmented_crawler_toward_player>(o);
    } else if (n - 1 >= 20) {
        f.set(w, SegmentWork::chase_countdown, static_cast<uint8_t>(n - 1));
    } else {
        const uint32_t player = U32(f.call<player_find>());
        if (player != 0) {
            // The low bit names the axis steered toward the player, and flipping it gives the
            // other one, on which the segment is driven away. The result is a sweep out to one
            // side before the direct chase.
            const uint32_t axis = f.get(w, SegmentWork::chase_axis) & 1u, other = axis ^ 1u;
            f.call<segmented_crawler_accelerate_toward>(GameObject::velocity.at(o, axis), o, player, axis);
            f.call<segmented_crawler_accelerate_away>(GameObject::velocity.at(o, other), o, player, other);
            f.set(w, SegmentWork::chase_countdown, static_cast<uint8_t>(n - 1));
        } else {
            // With no player found the count goes back to 20, so the steering phase has its full
            // length once there is one.
            f.set(w, SegmentWork::chase_countdown, uint8_t{20});
        }
    }
    const uint8_t block = f.get(w, SegmentWork::contact_block);
    // The contact block runs down on its own, one a frame and in this state only, whatever phase
    // the chase is in.
    if (block != 0) f.set(w, SegmentWork::contact_block, static_cast<uint8_t>(block - 1));
    f.call<segmented_crawler_sound_follow>(o);
}

// Segment per-frame: in formation behind its parent, else toward its target.
GAME_FUNC(0x8043E268, 0x68, segmented_crawler_body_state_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The formation comes before the step because the walk cycle takes its pace from the speed set
    // there. If it starts the turn, the step run below is already that of the new state.
    if (f.get(o, GameObject::parent) != 0)
        f.call<segmented_crawler_keep_formation>(o);
    else
        speed_x_toward_target(f, o);
    f.call<segmented_crawler_run_step>(o);
    fall(f, o);
}

// segmented_crawler_body_state_step_end: A step that ends with 3 returns the segment to state 0.
GAME_FUNC(0x8043E2D0, 0x60, segmented_crawler_body_state_step_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The facing is read after the step has run, so state 0 begins with the side the turn has
    // flipped to.
    if (f.call<segmented_crawler_run_step>(o) == 3) f.call<segmented_crawler_body_set_state>(o, 0u, facing_of(f, o));
    speed_x_toward_target(f, o);
    fall(f, o);
}

// segmented_crawler_body_state_fall: falling only.
GAME_FUNC(0x8043E330, 0x34, segmented_crawler_body_state_fall) {
    Frame f(rdram, ctx);
    fall(f, f.arg_u32(0));
}

// segmented_crawler_body_state_land: falling until it lands, then state 0.
GAME_FUNC(0x8043E364, 0x60, segmented_crawler_body_state_land) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // State 0 is entered with the facing the segment has now, and the fall and step below already
    // run under it.
    if (on_ground(f, o)) f.call<segmented_crawler_body_set_state>(o, 0u, facing_of(f, o));
    fall(f, o);
    f.call<segmented_crawler_run_step>(o);
}

// segmented_crawler_body_state_fall_facing: Falling, facing the player.
GAME_FUNC(0x8043E3C4, 0x84, segmented_crawler_body_state_fall_facing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    fall(f, o);
    const uint32_t player = U32(f.call<player_find>());
    // Only the pose field changes: the segment looks at the player while motion_index keeps the
    // facing of its movement. With no player it goes on looking the same way.
    if (player != 0)
        f.set(o, GameObject::pose,
              static_cast<int32_t>(
                  facing_toward(f, f.get(o, GameObject::world_pos[0]) < f.get(player, GameObject::world_pos[0]))));
    f.call<segmented_crawler_run_step>(o);
}

// segmented_crawler_body_face_as_player: facing the way the player faces.
GAME_FUNC(0x8043E448, 0x48, segmented_crawler_body_face_as_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    // The player's facing is passed through the facing table like a direction, any value but zero
    // counting as the side of larger x. Again only the pose field changes.
    if (player != 0)
        f.set(o, GameObject::pose, static_cast<int32_t>(facing_toward(f, f.get(player, GameObject::pose) != 0)));
}

// segmented_crawler_body_set_state: segment set-state, mode 1 (segment, state, facing).
GAME_FUNC(0x8043E490, 0x84, segmented_crawler_body_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), state = f.arg_u32(1) & 0xFF, facing = f.arg_u32(2);
    f.set(o, GameObject::mode, uint8_t{1});
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(state));
    // The facing goes in before the entry is started, since its start routine may choose a speed
    // by it.
    set_facing(f, o, facing);
    f.set(o, GameObject::state_routine, data_u32(f, SegmentedCrawlerOverlay::kSegmentRoutines, state));
    f.call<segmented_crawler_body_start_entry>(o, state);
    const uint32_t header = header_of(f, o);
    // Contact code 2 and the standard response are written on every change to this mode, which
    // undoes what the hit or mode 105 put there. A caller that wants other values has to write
    // them after this call.
    f.set(header, ProbeHeader::kind_bits, uint16_t{2});
    f.set(header, ProbeHeader::primary, game::address_of<probe_and_standard_step>());
    f.call<segmented_crawler_sound_stop>(o);
}

// segmented_crawler_body_set_chase_state: segment set-state, mode 105 (segment, state 0 or 1, facing): its own
// contact code and response.
GAME_FUNC(0x8043E514, 0xA8, segmented_crawler_body_set_chase_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), state = f.arg_u32(1) & 0xFF, facing = f.arg_u32(2);
    f.set(o, GameObject::mode, uint8_t{105});
    // The state byte has to be stored before the entry is started, because the chase entry routine
    // takes its index from the object and not from an argument.
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(state));
    set_facing(f, o, facing);
    f.set(o, GameObject::state_routine, data_u32(f, SegmentedCrawlerOverlay::kSegmentAltRoutines, state));
    f.call<segmented_crawler_body_chase_entry>(o);
    const uint32_t header = header_of(f, o);
    // The contact codes are halfwords, hence two bytes for each state, while the responses and
    // routines are words.
    f.set(header, ProbeHeader::kind_bits,
          f.rd<uint16_t>(overlay_base() + SegmentedCrawlerOverlay::kSegmentAltCodes + 2 * state));
    f.set(header, ProbeHeader::primary, data_u32(f, SegmentedCrawlerOverlay::kSegmentAltResponses, state));
    // Contacts recorded under the previous code and response are dropped, so the first frame in
    // this mode does not act on them.
    f.set(f.get(o, GameObject::probe_set), ObjProbeSet::contact, 0u);
    f.call<segmented_crawler_sound_stop>(o);
}

// Enters the chase: the player contact blocked for 20 frames, a pause of
// ten, along the axis it moves on fastest.
GAME_FUNC(0x8043E5BC, 0xA0, segmented_crawler_body_start_chase) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    f.set(o, GameObject::mode, uint8_t{104});
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, game::address_of<segmented_crawler_body_state_chase>());
    set_pose(f, o, 0);
    // The facing is taken from motion_index and written back to all three fields, so a segment
    // that was only looking at the player faces along its movement again.
    set_facing(f, o, static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
    // The probe header is not written here, so the contact code and response of the state before
    // stay in force; it is this count that holds off the contact with the player.
    f.set(w, SegmentWork::contact_block, uint8_t{20});
    f.set(w, SegmentWork::chase_countdown, uint8_t{30});
    // Speeds of (-4, 3) choose axis 0, since the sizes are compared without their signs. Equal
    // speeds, including both zero, choose axis 1.
    const bool along_x = std::fabs(f.get(o, GameObject::velocity[0])) > std::fabs(f.get(o, GameObject::velocity[1]));
    f.set(w, SegmentWork::chase_axis, static_cast<uint8_t>(along_x ? 0 : 1));
}

// segmented_crawler_body_hit: hit by a 0x400C object (segment, hitter).
GAME_FUNC(0x8043E65C, 0x7C, segmented_crawler_body_hit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), hitter = f.arg_u32(1);
    f.set(o, GameObject::mode, uint8_t{1});
    // The facing is that of the movement, not of the look, because a falling segment may have
    // turned only its pose field toward the player.
    f.call<segmented_crawler_body_set_state>(o, 3u, static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
    f.call<carried_throw_toward_player>(o);
    f.call<object_category_lists_unregister>(hitter);
    const uint32_t header = header_of(f, o);
    // This has to follow the set-state above, which writes code 2; the other way round the hit's
    // own contact code would be lost.
    f.set(header, ProbeHeader::kind_bits, SegmentedCrawlerOverlay::kHitContactCode);
    f.set(header, ProbeHeader::primary, game::address_of<probe_and_standard_step>());
    f.call<segmented_crawler_sound_stop>(o);
}

// Messages: 1 and 105 set the state again, 104 starts the chase, 107
// stops the sound.
GAME_FUNC(0x8043E6D8, 0x8C, segmented_crawler_body_message) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), message = f.arg_u32(1) & 0xFF;
    // Messages 1 and 105 do not carry a state of their own: the present state number is used again
    // in the other mode, with the facing kept in motion_index. For 105 that number must be 0 or 1.
    const uint32_t state = f.get(o, GameObject::sub_state),
                   facing = static_cast<uint32_t>(f.get(o, GameObject::motion_index));
    switch (message) {
        case 1:
            f.call<segmented_crawler_body_set_state>(o, state, facing);
            break;
        case 104:
            f.call<segmented_crawler_body_start_chase>(o);
            break;
        case 105:
            f.call<segmented_crawler_body_set_chase_state>(o, state, facing);
            break;
        case 107:
            f.call<segmented_crawler_sound_stop>(o);
            break;
        default:
            break;
    }
}

// segmented_crawler_body_player_contact: contact with the player while no block holds.
GAME_FUNC(0x8043E764, 0x68, segmented_crawler_body_player_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != 0x4001) return;
    // The block count is read through the work record, which make_segment allocates before it
    // registers the segment, and releases the segment if it cannot.
    if (f.get(f.get(o, GameObject::work), SegmentWork::contact_block) != 0) return;
    // A player in a mode above 7, or a nonzero record mode, lets the contact pass without any
    // effect.
    if (f.get(other, GameObject::mode) > 7 || f.get(GameGlobals::kAddress, GameGlobals::record_mode) != 0) return;
    f.call<collect_touched_by_kind>(o, other);
    f.call<stage_one_shot_trigger_159>();
}

// segmented_crawler_body_hitter_contact: contact with a 0x400C object.
GAME_FUNC(0x8043E7CC, 0x48, segmented_crawler_body_hitter_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != SegmentedCrawlerOverlay::kHitter) return;
    f.call<segmented_crawler_body_hit>(o, other);
    // The cooldown is set after the hit has changed the state and the probe header, and only for a
    // real hitter, so other kinds leave it alone.
    f.set(f.get(o, GameObject::probe_set), ObjProbeSet::contact_cooldown, 1);
    f.call<stage_one_shot_trigger_159>();
}

// segmented_crawler_body_work_alloc: the segment's work record, cleared; r2 = 1, or 0 without memory.
GAME_FUNC(0x8043E814, 0x5C, segmented_crawler_body_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, SegmentWork::kSize));
    // The result is stored even when it is 0, so a failed segment has an empty work field and not
    // a stale address.
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    // The whole record is cleared, so the trail slot, the next link and the chase axis start from
    // zero too.
    f.call<memory_fill_halves>(w, SegmentWork::kSize, 0u);
    f.set(w, SegmentWork::contact_block, uint8_t{0});
    f.set(w, SegmentWork::chase_countdown, uint8_t{0});
    f.ret(1);
}

// Removal: the sound stopped, then the default release.
GAME_FUNC(0x8043E870, 0x28, segmented_crawler_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The sound goes first, while the object still holds the column that the stop routine needs.
    f.call<segmented_crawler_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// segmented_crawler_body_set_contact: the segment's contact routines.
GAME_FUNC(0x8043E898, 0x2C, segmented_crawler_body_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t header = header_of(f, f.arg_u32(0));
    // The set-state routines write only the contact code and the primary response of this header,
    // so these two routines are set once and outlast every change of state.
    f.set(header, ProbeHeader::contact_routine_a, game::address_of<segmented_crawler_body_player_contact>());
    f.set(header, ProbeHeader::contact_routine, game::address_of<segmented_crawler_body_hitter_contact>());
}

// Segment init: silent, state 0 with its facing, default motion, its
// contact and message routines.
GAME_FUNC(0x8043E8C4, 0x9C, segmented_crawler_body_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + SegmentedCrawlerOverlay::kGfxRecord);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::removal_routine, game::address_of<segmented_crawler_remove>());
    // This must come before the set-state below, which ends by stopping the sound: with any other
    // value in the field it would stop a column the segment never held.
    f.set(o, GameObject::sound_column, int16_t{10});
    // The facing comes from the pose field, which make_segment has copied from the creator.
    f.call<segmented_crawler_body_set_state>(o, 0u, facing_of(f, o));
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    // The step is copied as a raw word and not as a float. It comes after the set-state, so it
    // replaces any vertical step the entry's start routine set.
    f.wr<uint32_t>(GameObject::velocity_step.at(o, 1), data_u32(f, SegmentedCrawlerOverlay::kSegmentStepY));
    f.call<segmented_crawler_body_set_contact>(o);
    f.set(o, GameObject::message_routine, game::address_of<segmented_crawler_body_message>());
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// segmented_crawler_make_segment: one segment behind its creator (creator): r2 = it, or 0 when it cannot
// be made or given work memory.
GAME_FUNC(0x8043E960, 0xE0, segmented_crawler_make_segment) {
    Frame f(rdram, ctx);
    const uint32_t creator = f.arg_u32(0);
    const uint32_t instance =
        U32(f.call<kind_free_instance_number>(uint32_t{SegmentedCrawlerOverlay::kSegment})) & 0xFFFF;
    // The id holds the kind in its upper half, the class from bit 10 up, and the instance number
    // in the bits below it.
    const uint32_t id =
        uint32_t{SegmentedCrawlerOverlay::kSegment} << 16 | SegmentedCrawlerOverlay::kSegmentClass << 10 | instance;
    const uint32_t s = U32(f.call<object_create>(id, 0u, 0u, 0u));
    if (s == 0) return f.ret(0);
    // The work record is asked for before the segment is attached or registered, so on failure the
    // lone object is all there is to release and the creator is left untouched.
    if (f.call<segmented_crawler_body_work_alloc>(s) == 0) {
        f.call<object_tree_release>(s);
        return f.ret(0);
    }
    f.call<object_child_attach>(creator, s);
    f.set(s, GameObject::attach_mode, uint8_t{1});
    // The segment starts at its creator's own x and y, shifted only in depth; keeping formation
    // then draws the chain out behind the head.
    f.set(s, GameObject::local_pos[0], f.get(creator, GameObject::local_pos[0]));
    f.set(s, GameObject::local_pos[1], f.get(creator, GameObject::local_pos[1]));
    f.set(s, GameObject::local_pos[2],
          f.get(creator, GameObject::local_pos[2]) + overlay_f32(f, SegmentedCrawlerOverlay::kSegmentDepth));
    f.set(s, GameObject::pose, f.get(creator, GameObject::pose));
    f.call<object_category_lists_register>(s);
    // Only a segment has a SegmentWork to hold the link. The head is given none, so the first
    // segment is reached through the parent relation alone, and the last one keeps a next of zero.
    if (f.get(creator, GameObject::kind_code) == SegmentedCrawlerOverlay::kSegment)
        f.set(f.get(creator, GameObject::work), SegmentWork::next, s);
    f.ret(s);
}
