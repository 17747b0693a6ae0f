// Music control: the ten music slots that take turns on sequence players 0
// and 1, the queue of waiting starts, the per-frame state step that turns
// the slots' wanted values into command records, and the music mode step
// that switches the arrangements of the pieces that have alternatives.
#include "game/function.h"
#include <cmath>
#include <initializer_list>

#include "game/records/music_slot.h"
#include "game/records/sequence_player.h"
#include "game/records/sound_commands.h"
#include "game/records/sound_globals.h"
#include "sound/driver_players.h"
#include "sound/ramps.h"

namespace game::sound {
namespace {

using M = MusicSlot;
using Q = MusicRequest;

// The scene whose piece has variants to choose from.
constexpr int16_t kVariantScene = 15;

int32_t state_of(const Frame& f, uint32_t s) { return f.get(s, M::state); }
void set_state(const Frame& f, uint32_t s, int32_t v) { f.set(s, M::state, v); }
int player_of(const Frame& f, uint32_t s) { return f.get(s, M::player); }
uint32_t owner(const Frame& f, int p) { return f.get(MusicControl::player_owners[static_cast<uint32_t>(p)]); }
void set_owner(const Frame& f, int p, uint32_t s) { f.set(MusicControl::player_owners[static_cast<uint32_t>(p)], s); }
uint32_t current(const Frame& f) { return f.get(MusicControl::current); }
void set_current(const Frame& f, uint32_t s) { f.set(MusicControl::current, s); }

int other_player(int p) { return p == 0 || p == 1 ? 1 - p : -1; }
uint32_t owner_of_other(const Frame& f, uint32_t s) {
    const int o = other_player(player_of(f, s));
    return o < 0 ? 0 : owner(f, o);
}
bool enabled(const Frame& f, int p) { return p >= 0 && player_enabled(f, static_cast<uint32_t>(p)); }

// Only the slot that owns the entry may clear it: a newer piece may have
// been given the player while the old one was still fading out.
void release_player(const Frame& f, uint32_t s) {
    const int p = player_of(f, s);
    if ((p == 0 || p == 1) && owner(f, p) == s) set_owner(f, p, 0);
}

void drop_records(const Frame& f, uint32_t s) { f.call<sound_commands_drop_music>(s); }
void stop_player(const Frame& f, int p, int fade) { f.call<sound_command_stop_player>(p, fade); }
uint32_t make_record(const Frame& f, uint32_t s, int32_t type) {
    const uint32_t r = static_cast<uint32_t>(f.call<sound_command_for_music>(s));
    if (r != 0) f.set(r, SoundCmdRecord::type, type);
    return r;
}

void free_all(const Frame& f) {
    for (uint32_t i = 0; i < MusicControl::slots.count; i++)
        if (state_of(f, MusicControl::slots.at(i)) != M::kFree) drop_records(f, MusicControl::slots.at(i));
    for (uint32_t i = 0; i < MusicControl::slots.count; i++) set_state(f, MusicControl::slots.at(i), M::kFree);
    set_current(f, 0);
    set_owner(f, 0, 0);
    set_owner(f, 1, 0);
    for (uint32_t i = 0; i < MusicControl::requests.count; i++) f.set(MusicControl::requests.at(i), Q::in_use, 0);
    f.set(MusicControl::newest_request, 0);
}

uint32_t allocate(const Frame& f, int16_t seq) {
    for (uint32_t i = 0; i < MusicControl::slots.count; i++) {
        const uint32_t s = MusicControl::slots.at(i);
        if (state_of(f, s) != M::kFree) continue;
        f.set(s, M::sequence, seq);
        f.set(s, M::start_arg, 0);
        f.set(s, M::start_delay, 0);
        f.set(s, M::enable_mask_wanted, 0);
        f.set(s, M::volume_mask_wanted, 0);
        f.set(M::volume.at(s), RampTriple::target, 1.0f);
        f.set(M::channel_volume.at(s), RampTriple::target, 1.0f);
        f.set(M::player_param.at(s), RampTriple::target, 0.0f);
        return s;
    }
    return 0;
}

void assign_player(const Frame& f, uint32_t s) {
    int p;
    if (owner(f, 0) == 0) {
        p = 0;
    } else if (owner(f, 1) == 0) {
        p = 1;
    } else {
        const uint32_t c = current(f);
        p = c == 0 ? 0 : other_player(player_of(f, c));
        if (p < 0) p = 0;
    }
    set_owner(f, p, s);
    f.set(s, M::player, static_cast<int16_t>(p));
}

void push_request(const Frame& f, uint32_t s) {
    for (uint32_t i = 0; i < MusicControl::requests.count; i++) {
        const uint32_t n = MusicControl::requests.at(i);
        if (f.get(n, Q::in_use) != 0) continue;
        const uint32_t newest = f.get(MusicControl::newest_request);
        f.set(n, Q::in_use, 1);
        f.set(n, Q::slot, s);
        f.set(n, Q::newer, 0);
        f.set(n, Q::older, newest);
        if (newest != 0) f.set(newest, Q::newer, n);
        f.set(MusicControl::newest_request, n);
        return;
    }
}

void remove_request(const Frame& f, uint32_t s) {
    for (uint32_t i = 0; i < MusicControl::requests.count; i++) {
        const uint32_t n = MusicControl::requests.at(i);
        if (f.get(n, Q::in_use) == 0 || f.get(n, Q::slot) != s) continue;
        const uint32_t newer = f.get(n, Q::newer);
        const uint32_t older = f.get(n, Q::older);
        if (newer != 0)
            f.set(newer, Q::older, older);
        else
            f.set(MusicControl::newest_request, older);
        if (older != 0) f.set(older, Q::newer, newer);
        f.set(n, Q::in_use, 0);
        return;
    }
}

bool newest_is(const Frame& f, uint32_t s) {
    const uint32_t n = f.get(MusicControl::newest_request);
    return n != 0 && f.get(n, Q::slot) == s;
}

void start_now(const Frame& f, uint32_t s, int16_t arg, int32_t mode) {
    set_state(f, s, M::kPending);
    f.set(s, M::keep, 0);
    f.set(s, M::start_arg, arg);
    f.set(s, M::start_mode, mode);
    const uint32_t c = current(f);
    const uint32_t o = c == 0 ? 0 : owner_of_other(f, c);
    auto stop_keep = [&](uint32_t x) {
        if (x == 0) return;
        f.set(x, M::keep, 1);
        stop_player(f, player_of(f, x), 0);
    };
    if (mode == M::kExclusive) {
        stop_keep(c);
        if (o != c) stop_keep(o);
    } else if (mode == M::kTakeFree) {
        stop_keep(o);
    }
    assign_player(f, s);
}

void start_queued(const Frame& f, uint32_t s, int16_t arg, int32_t mode) {
    set_state(f, s, M::kQueued);
    f.set(s, M::start_arg, arg);
    f.set(s, M::start_mode, mode);
    push_request(f, s);
}

void cancel(const Frame& f, uint32_t s) {
    if (state_of(f, s) == M::kQueued) remove_request(f, s);
    for (int p = 0; p < 2; p++)
        if (owner(f, p) == s) set_owner(f, p, 0);
    drop_records(f, s);
    set_state(f, s, M::kFree);
}

void stop(const Frame& f, uint32_t s, int fade) {
    const int32_t st = state_of(f, s);
    if (st == M::kPlaying || st == M::kStarting || st == M::kLive5) {
        stop_player(f, player_of(f, s), fade);
        set_state(f, s, M::kStopping);
        set_current(f, owner_of_other(f, s));
    } else {
        cancel(f, s);
    }
}

// A live slot gives up its player at once before it starts again.
void release_for_restart(const Frame& f, uint32_t s) {
    if (f.call<music_slot_live>(s) == 0) return;
    stop_player(f, player_of(f, s), 0);
    release_player(f, s);
    set_current(f, owner_of_other(f, s));
}

void end_slot(const Frame& f, uint32_t s) {
    release_player(f, s);
    if (f.get(s, M::keep) == 0) {
        set_state(f, s, M::kFree);
        drop_records(f, s);
    } else {
        set_state(f, s, M::kEnded);
    }
}

void update(const Frame& f, uint32_t s) {
    if (f.call<music_slot_live>(s) == 0) return;
    const int p = player_of(f, s);
    if (p < 0 || p > 2) return;
    // The channels that take no new notes are the ones the slot sees enabled.
    uint16_t seen = 0;
    for (uint32_t n = 0; n < 16; n++) {
        const uint32_t ch = player_channel(f, static_cast<uint32_t>(p), n);
        if (ch != 0 && (f.get(ch, SeqChannel::flags) & SeqChannel::kNoNewNotes) != 0)
            seen |= static_cast<uint16_t>(1u << n);
    }
    f.set(s, M::enable_mask_seen, seen);
    if (seen != f.get(s, M::enable_mask_wanted)) {
        const uint32_t r = make_record(f, s, SoundCmdRecord::kTypeChannelFlags);
        if (r != 0) f.set(r, SoundCmdRecord::mask_addr, M::enable_mask_wanted.at(s));
    }
    auto cur = [&](Embedded<RampTriple> t) { return f.get(t.at(s), RampTriple::current); };
    auto target = [&](Embedded<RampTriple> t) { return f.get(t.at(s), RampTriple::target); };
    if (std::fabs(target(M::volume) - cur(M::volume)) > kVolumeTolerance) {
        const uint32_t r = make_record(f, s, SoundCmdRecord::kTypePlayerVolume);
        if (r != 0) ramp_into(f, r, M::volume.at(s));
    }
    if (target(M::player_param) != cur(M::player_param)) {
        const uint32_t r = make_record(f, s, SoundCmdRecord::kTypePlayerParam);
        if (r != 0) ramp_into(f, r, M::player_param.at(s));
    }
    const uint16_t wanted = f.get(s, M::volume_mask_wanted);
    if (wanted != f.get(s, M::volume_mask_applied) || target(M::channel_volume) != cur(M::channel_volume)) {
        const uint32_t r = make_record(f, s, SoundCmdRecord::kTypeFrequency);
        // With no record free the change is retried next frame.
        if (r != 0) {
            f.set(r, SoundCmdRecord::mask_addr, M::volume_mask_wanted.at(s));
            ramp_into(f, r, M::channel_volume.at(s));
            f.set(s, M::volume_mask_applied, wanted);
        }
    }
}

void step_slot(const Frame& f, uint32_t s) {
    update(f, s);
    const int p = player_of(f, s);
    switch (state_of(f, s)) {
        case M::kPending: {
            const int16_t delay = f.get(s, M::start_delay);
            if (delay > 0) {
                f.set(s, M::start_delay, static_cast<int16_t>(delay - 1));
                break;
            }
            if (enabled(f, p)) break;
            f.call<sound_command_start_sequence>(p, static_cast<int32_t>(f.get(s, M::sequence)),
                                                 static_cast<int32_t>(f.get(s, M::start_arg)));
            const struct {
                Embedded<RampTriple> triple;
                float value;
            } resets[] = {{M::volume, 1.0f}, {M::channel_volume, 1.0f}, {M::player_param, 0.0f}};
            for (const auto& r : resets) {
                f.set(r.triple.at(s), RampTriple::current, r.value);
                f.set(r.triple.at(s), RampTriple::frames_left, 0);
            }
            f.set(s, M::enable_mask_seen, 0);
            f.set(s, M::volume_mask_applied, 0);
            set_state(f, s, M::kStarting);
            break;
        }
        case M::kStarting:
            if (enabled(f, p)) {
                set_current(f, s);
                set_state(f, s, M::kPlaying);
            }
            break;
        case M::kStopping:
            if (!enabled(f, p)) end_slot(f, s);
            break;
        case M::kQueued: {
            if (!newest_is(f, s)) break;
            const int32_t mode = f.get(s, M::start_mode);
            const int free_players = (owner(f, 0) == 0) + (owner(f, 1) == 0);
            if (mode == M::kExclusive && free_players < 2) break;
            if (mode == M::kTakeFree && free_players < 1) break;
            assign_player(f, s);
            remove_request(f, s);
            set_state(f, s, M::kPending);
            f.set(s, M::keep, 0);
            break;
        }
        case M::kPlaying:
            if (enabled(f, p)) {
                if (f.get(s, M::start_mode) == M::kExclusive && enabled(f, other_player(p))) {
                    release_for_restart(f, s);
                    start_queued(f, s, 0, M::kExclusive);
                }
            } else {
                end_slot(f, s);
                set_current(f, owner_of_other(f, s));
            }
            break;
        default:
            break;
    }
}

void set_mask_bit(const Frame& f, uint32_t s, Field<uint16_t> field, int channel, bool on) {
    const uint16_t m = f.get(s, field);
    const uint16_t bit = static_cast<uint16_t>(1u << (channel & 15));
    f.set(s, field, static_cast<uint16_t>(on ? (m | bit) : (m & ~bit)));
}

bool has_alternatives(int seq) {
    switch (seq) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 14:
        case 17:
        case 20:
        case 35:
        case 36:
        case 37:
        case 45:
        case 50:
        case 53:
            return true;
        default:
            return false;
    }
}

void choose_variant(const Frame& f, int32_t variant) {
    if (f.get(SoundLayer::scene_code) != kVariantScene) return;
    if (variant > 0) f.set(SoundLayer::last_music_variant, variant);
    uint16_t base;
    switch (f.get(SoundLayer::last_music_variant)) {
        case 2:
            base = 0x0008;
            break;
        case 3:
            base = 0x0028;
            break;
        case 4:
            base = 0x0063;
            break;
        case 5:
            base = 0x0048;
            break;
        case 6:
            base = 0x003C;
            break;
        default:
            base = 0x004B;
            break;
    }
    const uint32_t h = f.get(SoundLayer::main_music);
    if (h == 0) return;
    const int32_t mode = f.get(SoundLayer::last_music_mode);
    if (mode >= 0 && mode <= 2)
        f.set(h, M::enable_mask_wanted, static_cast<uint16_t>(base | 0x7800));
    else if (mode == 3)
        f.set(h, M::enable_mask_wanted, 0x47FF);
}

void music_mode(const Frame& f, int32_t mode) {
    const uint32_t h = f.get(SoundLayer::main_music);
    if (h == 0) return;
    f.set(SoundLayer::last_music_mode, mode);
    const int seq = f.get(h, M::sequence);
    if (!has_alternatives(seq)) return;
    const bool single = seq == 14 || seq == 37 || seq == 53;
    auto enable = [&](uint16_t m) { f.set(h, M::enable_mask_wanted, m); };
    if (mode == 0 || mode == 1) {
        ramp_to(f, M::channel_volume.at(h), 1.0f, 60);
        ramp_to(f, M::player_param.at(h), 0.0f, 60);
        if (single)
            enable(0x4000);
        else if (seq == 36)
            choose_variant(f, -1);
        else
            enable(0x7800);
    } else if (mode == 2) {
        ramp_to(f, M::player_param.at(h), -60.0f, 60);
        ramp_to(f, M::channel_volume.at(h), zadove_bits_to_float(0x3F2B851Fu), 60);
        int chvol = -1;
        switch (seq) {
            case 1:
            case 45:
                chvol = 0x0002;
                break;
            case 2:
            case 3:
                chvol = 0x0007;
                break;
            case 4:
                chvol = 0x0102;
                break;
            case 6:
                chvol = 0x001F;
                break;
            case 7:
                chvol = 0x000E;
                break;
            case 8:
            case 9:
                chvol = 0x001A;
                break;
            case 10:
                chvol = 0x0391;
                break;
            case 14:
                chvol = 0x0036;
                break;
            case 17:
                chvol = 0x0405;
                break;
            case 20:
                chvol = 0x0037;
                break;
            case 35:
                chvol = 0x0016;
                break;
            case 36:
                chvol = 0x004F;
                break;
            case 37:
                chvol = 0x017B;
                break;
            case 50:
                chvol = 0x003A;
                break;
            case 53:
                chvol = 0x003F;
                break;
            default:
                break;  // 5 keeps its channel-volume mask
        }
        if (single)
            enable(0x4000);
        else if (seq == 36)
            choose_variant(f, -1);
        else
            enable(0x7800);
        if (chvol >= 0) f.set(h, M::volume_mask_wanted, static_cast<uint16_t>(chvol));
    } else if (mode == 3) {
        ramp_to(f, M::channel_volume.at(h), 1.0f, 60);
        ramp_to(f, M::player_param.at(h), 0.0f, 60);
        enable(single ? 0 : 0x47FF);
    }
}

// (slot, value, frames) of a ramp setter; no slot sets nothing.
void set_ramp(const Frame& f, Embedded<RampTriple> triple, float value) {
    const uint32_t s = f.arg_u32(0);
    if (s != 0) ramp_to(f, triple.at(s), value, static_cast<int16_t>(f.arg_u32(2)));
}

// (slot, bits) of a mask setter.
void set_mask(const Frame& f, Field<uint16_t> mask) {
    const uint32_t s = f.arg_u32(0);
    if (s != 0) f.set(s, mask, static_cast<uint16_t>(f.arg_u32(1)));
}

// (slot, channel, on) of a mask-bit setter.
void set_bit(const Frame& f, Field<uint16_t> mask) {
    const uint32_t s = f.arg_u32(0);
    if (s != 0) set_mask_bit(f, s, mask, static_cast<int>(f.arg_u32(1)), f.arg_u32(2) != 0);
}

}  // namespace
}  // namespace game::sound

using namespace game;
using namespace game::sound;

// Music start-up: the records cleared, every player resumed and then stopped,
// every slot freed and every effect stopped.
GAME_FUNC(0x80018F90, 0x68, music_init) {
    Frame f(rdram, ctx);
    f.call<sound_commands_init>();
    f.call<sound_command_resume_all>();
    for (int p = 0; p < 3; p++) stop_player(f, p, 0);
    free_all(f);
    f.call<effects_stop_all>();
}

// Free all slots: their queued records dropped; no current music, no player
// owners, no requests.
GAME_FUNC(0x80019F90, 0x98, music_slots_free_all) {
    Frame f(rdram, ctx);
    free_all(f);
}

// Music step: once per frame, every slot's state steps.
GAME_FUNC(0x8001A028, 0x34C, music_update) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < MusicControl::slots.count; i++) step_slot(f, MusicControl::slots.at(i));
}

// Allocate a slot: a0 = sequence; the first free slot, with its start values.
// 0 when all are in use.
GAME_FUNC(0x8001A374, 0xF8, music_slot_alloc) {
    Frame f(rdram, ctx);
    f.ret(allocate(f, static_cast<int16_t>(f.arg_u32(0))));
}

// Assign a player: a0 = slot; the first free of players 0 and 1, else the
// current music's other player.
GAME_FUNC(0x8001A46C, 0x158, music_slot_assign_player) {
    Frame f(rdram, ctx);
    assign_player(f, f.arg_u32(0));
}

// Other player: a0 = player; 1 - p for players 0 and 1, none for the others.
GAME_FUNC(0x8001A5C4, 0x1DC, music_other_player) {
    Frame f(rdram, ctx);
    f.ret(other_player(static_cast<int16_t>(f.arg_u32(0))));
}

// Play: a0 = sequence, a1 = argument, a2 = mode; a new slot started at once.
// The slot, 0 when all are in use.
GAME_FUNC(0x8001A7A0, 0x50, music_play) {
    Frame f(rdram, ctx);
    const uint32_t s = allocate(f, static_cast<int16_t>(f.arg_u32(0)));
    if (s != 0) start_now(f, s, static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
    f.ret(s);
}

// Play queued: a0 = sequence, a1 = argument, a2 = mode; a new slot that waits
// its turn. The slot, 0 when all are in use.
GAME_FUNC(0x8001A850, 0x50, music_play_queued) {
    Frame f(rdram, ctx);
    const uint32_t s = allocate(f, static_cast<int16_t>(f.arg_u32(0)));
    if (s != 0) start_queued(f, s, static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
    f.ret(s);
}

// Restart: a0 = slot, a1 = argument, a2 = mode; a live slot is stopped first,
// then started at once.
GAME_FUNC(0x8001A7F0, 0x60, music_slot_restart) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (s == 0) return;
    release_for_restart(f, s);
    start_now(f, s, static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
}

// Restart queued: a0 = slot, a1 = argument, a2 = mode; a live slot is stopped
// first, then queued.
GAME_FUNC(0x8001A8A0, 0x60, music_slot_restart_queued) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (s == 0) return;
    release_for_restart(f, s);
    start_queued(f, s, static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
}

// Stop: a0 = slot, a1 = fade frames; a playing slot fades out, any other is
// cancelled.
GAME_FUNC(0x8001A900, 0x7C, music_slot_stop) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (s != 0) stop(f, s, f.arg_s32(1));
}

// Stop and keep: a0 = slot, a1 = fade frames; the slot is kept once stopped.
GAME_FUNC(0x8001A97C, 0x34, music_slot_stop_keep) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (s == 0) return;
    f.set(s, MusicSlot::keep, 1);
    stop(f, s, f.arg_s32(1));
}

// Cancel: a0 = slot; off the request queue and the player table, its records
// dropped, free.
GAME_FUNC(0x8001A9B0, 0x58, music_slot_cancel) {
    Frame f(rdram, ctx);
    cancel(f, f.arg_u32(0));
}

// music_slot_live: a0 = slot; r2 = 1 while the slot holds its player (playing,
// stopping, or state 5), else 0. No slot (0) is not live.
GAME_FUNC(0x8001AA08, 0x44, music_slot_live) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (s == 0) return f.ret(0);
    const int32_t st = state_of(f, s);
    f.ret(st == M::kPlaying || st == M::kStopping || st == M::kLive5 ? 1 : 0);
}

// Queued start: a0 = slot, a1 = argument, a2 = mode; the slot waits as the
// newest request.
GAME_FUNC(0x8001AA4C, 0x38, music_slot_start_queued) {
    Frame f(rdram, ctx);
    start_queued(f, f.arg_u32(0), static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
}

// Immediate start: a0 = slot, a1 = argument, a2 = mode; the mode says what the
// current music and its other player's owner do.
GAME_FUNC(0x8001AA84, 0x118, music_slot_start) {
    Frame f(rdram, ctx);
    start_now(f, f.arg_u32(0), static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
}

// Slot update: a0 = slot; its ramps and masks, when they changed, go to its
// player as records.
GAME_FUNC(0x8001ABE0, 0x1E4, music_slot_update) {
    Frame f(rdram, ctx);
    update(f, f.arg_u32(0));
}

// Set volume: a0 = slot, a1 = volume (f32), a2 = frames.
GAME_FUNC(0x8001ADC4, 0x24, music_slot_set_volume) {
    Frame f(rdram, ctx);
    set_ramp(f, MusicSlot::volume, zadove_bits_to_float(f.arg_u32(1)));
}

// music_slot_set_player_param: set the player parameter: a0 = slot, a1 = value, a2 = frames.
GAME_FUNC(0x8001ADE8, 0x34, music_slot_set_player_param) {
    Frame f(rdram, ctx);
    set_ramp(f, MusicSlot::player_param, static_cast<float>(static_cast<int16_t>(f.arg_u32(1))));
}

// Set channel volume: a0 = slot, a1 = volume (f32), a2 = frames.
GAME_FUNC(0x8001AEDC, 0x24, music_slot_set_channel_volume) {
    Frame f(rdram, ctx);
    set_ramp(f, MusicSlot::channel_volume, zadove_bits_to_float(f.arg_u32(1)));
}

// Set enable mask: a0 = slot, a1 = the wanted channel mask.
GAME_FUNC(0x8001AE64, 0x18, music_slot_set_enable_mask) {
    Frame f(rdram, ctx);
    set_mask(f, MusicSlot::enable_mask_wanted);
}

// Set enable bit: a0 = slot, a1 = channel, a2 = on.
GAME_FUNC(0x8001AE1C, 0x48, music_slot_set_enable_bit) {
    Frame f(rdram, ctx);
    set_bit(f, MusicSlot::enable_mask_wanted);
}

// Set channel-volume mask: a0 = slot, a1 = the wanted channel mask.
GAME_FUNC(0x8001AEC4, 0x18, music_slot_set_volume_mask) {
    Frame f(rdram, ctx);
    set_mask(f, MusicSlot::volume_mask_wanted);
}

// Set channel-volume bit: a0 = slot, a1 = channel, a2 = on.
GAME_FUNC(0x8001AE7C, 0x48, music_slot_set_volume_bit) {
    Frame f(rdram, ctx);
    set_bit(f, MusicSlot::volume_mask_wanted);
}

// Music mode step: a0 = mode 0-3; the alternative-arrangement pieces follow
// the mode.
GAME_FUNC(0x800186E0, 0x498, music_mode_step) {
    Frame f(rdram, ctx);
    music_mode(f, f.arg_s32(0));
}

// Variant choice: a0 = variant; the alternative-arrangement piece's channels
// for it.
GAME_FUNC(0x80018B78, 0x108, music_choose_variant) {
    Frame f(rdram, ctx);
    choose_variant(f, f.arg_s32(0));
}
