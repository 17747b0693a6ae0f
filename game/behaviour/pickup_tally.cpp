// The player's gauge (one counter per slot), hits on it, the music mode it
// decides, and the pick-ups: their values, the tally of points and streaks,
// and the event queue of the player's work record.
#include "behaviour/behaviour.h"
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/shared_states.h"
#include "game/records/sound_args.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint32_t kEffectCounter = 607, kEffectLastHit = 133, kEffectEmptied = 611;
constexpr uint32_t kEffectBoost = 120, kEffectBoostStart = 610, kEffectFull = 578, kEffectGain = 608;
constexpr uint32_t kEffectBonus = 593;
// An ordinary gain stops at 8 and the boost pick-up stores 9, so a count above 8 is what marks a
// boost for gauge_music_mode.
constexpr int32_t kFull = 8, kBoosted = 9, kHitCost = 3, kAfterBoost = 5;
constexpr int32_t kPickupFrames = 180;
constexpr uint8_t kNoMultiplierStage = 78;
constexpr int32_t kMultiplierCutoff = 30;
// With the streak counted from 1, the bonus falls on streaks 6, 12 and so on, up to the cap.
constexpr int32_t kBonusEvery = 6;
constexpr uint32_t kSpawnSlot = 5;
constexpr uint8_t kCodeNotLogged = 1;

int32_t counter(const Frame& f) { return f.get(GameGlobals::kAddress, slot_counter(f)); }
void set_counter(const Frame& f, int32_t v) { f.set(GameGlobals::kAddress, slot_counter(f), v); }
int32_t global(const Frame& f, Field<int32_t> field) { return f.get(GameGlobals::kAddress, field); }
void set_global(const Frame& f, Field<int32_t> field, int32_t v) { f.set(GameGlobals::kAddress, field, v); }

// Sound effect n with SoundArgs +0x14 = v.
void effect_with_param(const Frame& f, uint32_t effect, int32_t v) {
    // The parameter is set first because the inner call's result is the argument block handed to
    // the sound request.
    f.call<sound_request_effect>(effect, U32(f.call<sound_args_param_set>(v)));
}

}  // namespace

// gauge_music_mode(): the music mode of the counter. Compared unsigned, so a
// negative counter plays as a boost.
GAME_FUNC(0x8002B3A0, 0x88, gauge_music_mode) {
    Frame f(rdram, ctx);
    const uint32_t c = static_cast<uint32_t>(counter(f));
    // Counts 1 to 7 give mode 0, 8 gives 1, 9 gives 3 and 0 gives 2. A count of -1 reads as
    // 4294967295 and so also gives 3.
    const uint32_t mode = c > static_cast<uint32_t>(kFull) ? 3 : c == static_cast<uint32_t>(kFull) ? 1 : c == 0 ? 2 : 0;
    f.call<sound_request_music_state>(mode);
}

// gauge_raise_to: gauge_raise_to(minimum)
GAME_FUNC(0x8002B428, 0x48, gauge_raise_to) {
    Frame f(rdram, ctx);
    const uint32_t minimum = f.arg_u32(0);
    // Raises but never lowers: with a minimum of 5, a count of 3 becomes 5 and 7 stays. The
    // unsigned compare also leaves a negative count as it is, unless the minimum is larger still
    // as an unsigned number.
    if (static_cast<uint32_t>(counter(f)) < minimum) set_counter(f, static_cast<int32_t>(minimum));
    f.call<gauge_music_mode>();
}

// gauge_hit(object): one hit. A boost ends at 5; otherwise the hit costs
// 3, and the last three empty the gauge with the emptying sounds.
GAME_FUNC(0x8002B698, 0x100, gauge_hit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t c = counter(f);
    int32_t next;
    // The timer, not the count, decides whether a boost is running. Clearing it here makes the
    // next hit an ordinary one: 9 goes to 5, then 2, then 0.
    if (global(f, GameGlobals::boost_timer) != 0) {
        set_global(f, GameGlobals::boost_timer, 0);
        next = kAfterBoost;
        effect_with_param(f, kEffectCounter, kHitCost);
    } else if (c > kHitCost) {
        // Reached from 4 upward, so at least 1 is left; a count of exactly 3 takes the emptying
        // branch.
        next = c - kHitCost;
        effect_with_param(f, kEffectCounter, kHitCost);
    } else {
        next = 0;
        f.call<sound_request_effect>(kEffectLastHit, panned_sound_args(f, o));
        // The parameter is one less than the count being lost: counts 3, 2 and 1 pass 2, 1 and 0.
        effect_with_param(f, kEffectCounter, c - 1);
        f.call<sound_request_effect>(kEffectEmptied, 0);
        f.call<stage_one_shot_trigger_120>();
    }
    // The music mode is not refreshed here; a caller has to run gauge_music_mode afterwards, as
    // gauge_hit_try does.
    set_counter(f, next);
}

// gauge_hit_try(object): a hit unless the gauge is empty; 1 when it hit.
GAME_FUNC(0x8002B798, 0x54, gauge_hit_try) {
    Frame f(rdram, ctx);
    if (counter(f) == 0) return f.ret(0);
    f.call<gauge_hit>(f.arg_u32(0));
    // Has to follow the hit, since it picks the mode from the count the hit has just stored.
    f.call<gauge_music_mode>();
    f.ret(1);
}

// pickup_category(object): the pick-up category of an item by its kind.
GAME_FUNC(0x8002B088, 0x9C, pickup_category) {
    Frame f(rdram, ctx);
    uint32_t category;
    switch (f.get(f.arg_u32(0), GameObject::kind_code)) {
        case 0x4030:
            category = 0;
            break;
        case 0x4031:
            category = 1;
            break;
        case 0x4032:
            category = 2;
            break;
        case 0x4033:
            category = 3;
            break;
        case 0x4034:
        // These four kinds share one category, so picking up different ones in a row still builds
        // a streak in pickup_tally.
        case 0x45BC:
        case 0x45BF:
        case 0x45F3:
            category = 4;
            break;
        default:
            category = PickupTables::kCategoryOther;
            break;
    }
    f.ret(category);
}

// event_queue_log(object, code, word): logs an event in the object's queue.
// A full queue drops its oldest entry, so the newest is never lost and
// the count never passes the queue's length.
GAME_FUNC(0x8002B03C, 0x4C, event_queue_log) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), code = f.arg_u32(1);
    const int32_t word = f.arg_s32(2);
    // pickup_tally passes the item's value as the code, so a pick-up of value 1 is tallied but
    // leaves the queue untouched.
    if (code == kCodeNotLogged) return;
    const uint32_t w = work_of(f, o);
    const int32_t pending = f.get(w, ObjWork::event_pending);
    if (pending >= PickupTables::kQueueLength) {
        // In a full ring the write index has come round to the oldest entry, so the read index
        // steps past it before it is overwritten below.
        f.set(w, ObjWork::event_read, (f.get(w, ObjWork::event_read) + 1) % PickupTables::kQueueLength);
        f.set(w, ObjWork::event_pending, PickupTables::kQueueLength);
    } else {
        f.set(w, ObjWork::event_pending, pending + 1);
    }
    // The index is reduced before use as well as after, so even an out-of-range stored value
    // addresses an entry inside the queue.
    const uint32_t i = static_cast<uint32_t>(f.get(w, ObjWork::event_write)) % PickupTables::kQueueLength;
    const uint32_t entry = ObjWork::events.at(w, i);
    f.set(entry, PickupEvent::code, code & 0xFF);
    f.set(entry, PickupEvent::word, word);
    f.set(w, ObjWork::event_write, static_cast<int32_t>((i + 1) % PickupTables::kQueueLength));
}

// streak_bonus_drop(): the streak bonus, an item dropped in above the view. A
// stage without the bonus record or the spawn service gets the sound only.
GAME_FUNC(0x8002B124, 0xDC, streak_bonus_drop) {
    Frame f(rdram, ctx);
    const uint32_t cam = camera_record(f);
    const uint32_t record = f.get(GameGlobals::kAddress, GameGlobals::bonus_spawn);
    if (record != 0) {
        // The record is filled in before its routine is looked up and called.
        f.set(record, BonusSpawnRecord::kind, PickupTables::kBonusKind);
        f.set(record, BonusSpawnRecord::offset_x, 0.0f);
        f.set(record, BonusSpawnRecord::offset_y, -4.0f);
        const uint32_t routine = f.get(record, BonusSpawnRecord::routine);
        if (routine != 0) {
            ZadoveStackFrame frame(ctx, 12);
            const uint32_t pos = frame.addr(0);
            // The x coordinate is copied as a raw word, which keeps its bits exactly; y and depth
            // go through float writes.
            f.wr<uint32_t>(pos, f.rd<uint32_t>(CameraRecord::centre.at(cam, 0)));
            f.wr<float>(pos + 4, f.get(cam, CameraRecord::top_left[1]) - 16.0f);
            f.wr<float>(pos + 8, f.get(PickupTables::bonus_depth));
            f.call_addr(routine, pos, 0);
        }
    }
    // Independent of the bonus record: either part can be absent and the other still runs.
    const uint32_t service = objects::service_routine(f, kSpawnSlot);
    if (service != 0) {
        const uint32_t desc = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
        // The top two bits of the flags select one of four argument entries; flags of 0x80000000
        // give index 2.
        const uint32_t b = f.get(desc, StageDesc::flags) >> 30;
        f.call_addr(service, SharedStateTables::kSpawnKind, CameraRecord::start.at(cam),
                    f.get(SharedStateTables::spawn_args[b]));
    }
    f.call<sound_request_effect>(kEffectBonus, U32(f.call<sound_args_level_set>(5)));
}

// pickup_tally(player, item, value): points with the streak multiplier,
// counts, stage triggers and the queue entry.
GAME_FUNC(0x8002B200, 0x1A0, pickup_tally) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), item = f.arg_u32(1), value = f.arg_u32(2);
    const int32_t pts = f.get(PickupTables::points[value]);
    const int32_t cat = static_cast<int32_t>(f.call<pickup_category>(item));
    int32_t logged;
    if (cat == static_cast<int32_t>(PickupTables::kCategoryOther)) {
        // This category has its own total and skips the streak code, so such an item neither
        // breaks nor extends a running streak.
        const int32_t t = global(f, GameGlobals::tallies[GameGlobals::kTallyCategory5Points]) + pts;
        set_global(f, GameGlobals::tallies[GameGlobals::kTallyCategory5Points], t < 0 ? 0 : t);
        logged = 1;
    } else {
        int32_t s;
        // A repeat of the last category extends the streak; another category restarts it at 1.
        // Once the streak would pass the cap it is held there, and that branch skips the bonus
        // test, so staying at the cap drops no further bonuses.
        if (cat == global(f, GameGlobals::last_pickup_category)) {
            s = global(f, GameGlobals::pickup_streak) + 1;
            if (s > PickupTables::kMaxStreak) {
                s = PickupTables::kMaxStreak;
            } else if (global(f, GameGlobals::streak_bonus_off) == 0 && s % kBonusEvery == 0) {
                f.call<streak_bonus_drop>();
            }
        } else {
            set_global(f, GameGlobals::last_pickup_category, cat);
            s = 1;
        }
        set_global(f, GameGlobals::pickup_streak, s);
        // The streak doubles as the multiplier: 10 points at streak 4 add 40. With the stage
        // counter at 31 or more they add 10, though the streak itself keeps counting.
        const int32_t m =
            (global(f, GameGlobals::stage_counter) > kMultiplierCutoff || stage_code(f) == kNoMultiplierStage) ? 1 : s;
        const int32_t t = global(f, GameGlobals::tallies[GameGlobals::kTallyPoints]) + pts * m;
        set_global(f, GameGlobals::tallies[GameGlobals::kTallyPoints], t < 0 ? 0 : t);
        // The match with drop_kind is tested first, so a category 4 item that matches it fires the
        // trigger and is not added to the category 4 count.
        if (cat == global(f, GameGlobals::drop_kind)) {
            f.call<stage_one_shot_trigger_155>();
        } else if (cat == 4) {
            const auto count = GameGlobals::tallies[GameGlobals::kTallyCategory4Pickups];
            set_global(f, count, global(f, count) + 1);
        }
        f.call<stage_one_shot_trigger_115>();
        logged = m;
    }
    f.call<event_queue_log>(p, value, logged);
}

// pickup_collect(player, work): the item in work +0x164 picked up.
GAME_FUNC(0x8002B470, 0x228, pickup_collect) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t item = f.get(w, ObjWork::touched_item);
    uint32_t value;
    // An item whose category matches drop_kind gets the favoured value whatever its own bits say.
    if (static_cast<int32_t>(f.call<pickup_category>(item)) == global(f, GameGlobals::drop_kind)) {
        value = PickupTables::kValueFavoured;
    } else {
        const uint32_t slot = static_cast<uint32_t>(global(f, GameGlobals::current_slot));
        const uint32_t bits = f.get(probe_header_of(f, item), ProbeHeader::item_bits);
        // Each slot has its own bit field in the item's word. For example, mask 0x0C with shift 2
        // turns bits 0x08 into value 2. The value then indexes the gain and point tables.
        value = (bits & f.get(PickupTables::masks[slot])) >> (f.get(PickupTables::shifts[slot]) & 31);
    }
    const int32_t gain = f.get(PickupTables::gains[value]);
    f.set(w, ObjWork::pickup_timer, kPickupFrames);
    f.set(w, ObjWork::last_gain, gain);

    const int32_t c = counter(f);
    if (value == 0) {
        if (global(f, GameGlobals::boost_timer) != 0) set_global(f, GameGlobals::boost_timer, 0);
        // An empty gauge skips both the change and its sound.
        if (c > 0) {
            set_counter(f, c + gain);
            effect_with_param(f, kEffectCounter, 1);
        }
    } else if (value == PickupTables::kValueBoost) {
        f.call<sound_request_effect>(kEffectBoost, panned_sound_args(f, p));
        f.call<sound_request_effect>(kEffectBoostStart, 0);
        // The count is set outright, whatever it was; the table gain is only recorded in
        // last_gain.
        set_counter(f, kBoosted);
        set_global(f, GameGlobals::boost_timer, PickupTables::kBoostFrames);
    } else if (c <= kFull - 1) {
        // Only counts up to 7 get here, so a full or boosted gauge is left alone, while the item
        // is still tallied below.
        const int32_t n = c + gain;
        if (n > kFull - 1) {
            f.call<sound_request_effect>(kEffectFull, 0);
            set_counter(f, kFull);
            // The sound gets the amount really added: a count of 6 with a gain of 3 stops at 8 and
            // passes 2.
            effect_with_param(f, kEffectGain, kFull - c);
        } else {
            set_counter(f, n);
            effect_with_param(f, kEffectGain, n - c);
        }
    }
    f.call<pickup_tally>(p, item, value);
    // Runs last so that the mode follows the count as this pick-up left it.
    f.call<gauge_music_mode>();
}
