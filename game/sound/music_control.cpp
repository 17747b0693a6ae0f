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

bool live(int32_t s) { return s == M::kPlaying || s == M::kStopping || s == M::kLive5; }

int32_t state_of(uint8_t* rdram, uint32_t s) { return M::state.get(rdram, s); }
void set_state(uint8_t* rdram, uint32_t s, int32_t v) { M::state.set(rdram, s, v); }
int player_of(uint8_t* rdram, uint32_t s) { return M::player.get(rdram, s); }
uint32_t owner(uint8_t* rdram, int p) { return MusicControl::player_owners.get(rdram, static_cast<uint32_t>(p)); }
void set_owner(uint8_t* rdram, int p, uint32_t s) { MusicControl::player_owners.set(rdram, static_cast<uint32_t>(p), s); }
uint32_t current(uint8_t* rdram) { return MusicControl::current.get(rdram); }
void set_current(uint8_t* rdram, uint32_t s) { MusicControl::current.set(rdram, s); }

int other_player(int p) { return p == 0 || p == 1 ? 1 - p : -1; }
uint32_t owner_of_other(uint8_t* rdram, uint32_t s) {
    const int o = other_player(player_of(rdram, s));
    return o < 0 ? 0 : owner(rdram, o);
}
bool enabled(uint8_t* rdram, int p) { return p >= 0 && player_enabled(rdram, static_cast<uint32_t>(p)); }

// Only the slot that owns the entry may clear it: a newer piece may have
// been given the player while the old one was still fading out.
void release_player(uint8_t* rdram, uint32_t s) {
    const int p = player_of(rdram, s);
    if ((p == 0 || p == 1) && owner(rdram, p) == s) set_owner(rdram, p, 0);
}

void drop_records(uint8_t* rdram, zadove_context* ctx, uint32_t s) { call<func_80019BE0>(rdram, ctx, s); }
void stop_player(uint8_t* rdram, zadove_context* ctx, int p, int fade) { call<func_80019D78>(rdram, ctx, p, fade); }
uint32_t make_record(uint8_t* rdram, zadove_context* ctx, uint32_t s, int32_t type) {
    const uint32_t r = static_cast<uint32_t>(call<func_8001AB9C>(rdram, ctx, s));
    if (r != 0) SoundCmdRecord::type.set(rdram, r, type);
    return r;
}

void free_all(uint8_t* rdram, zadove_context* ctx) {
    for (uint32_t i = 0; i < MusicControl::slots.count; i++)
        if (state_of(rdram, MusicControl::slots.at(i)) != M::kFree) drop_records(rdram, ctx, MusicControl::slots.at(i));
    for (uint32_t i = 0; i < MusicControl::slots.count; i++) set_state(rdram, MusicControl::slots.at(i), M::kFree);
    set_current(rdram, 0);
    set_owner(rdram, 0, 0);
    set_owner(rdram, 1, 0);
    for (uint32_t i = 0; i < MusicControl::requests.count; i++) Q::in_use.set(rdram, MusicControl::requests.at(i), 0);
    MusicControl::newest_request.set(rdram, 0);
}

uint32_t allocate(uint8_t* rdram, int16_t seq) {
    for (uint32_t i = 0; i < MusicControl::slots.count; i++) {
        const uint32_t s = MusicControl::slots.at(i);
        if (state_of(rdram, s) != M::kFree) continue;
        M::sequence.set(rdram, s, seq);
        M::start_arg.set(rdram, s, 0);
        M::start_delay.set(rdram, s, 0);
        M::enable_mask_wanted.set(rdram, s, 0);
        M::volume_mask_wanted.set(rdram, s, 0);
        RampTriple::target.set(rdram, M::volume.at(s), 1.0f);
        RampTriple::target.set(rdram, M::channel_volume.at(s), 1.0f);
        RampTriple::target.set(rdram, M::player_param.at(s), 0.0f);
        return s;
    }
    return 0;
}

void assign_player(uint8_t* rdram, uint32_t s) {
    int p;
    if (owner(rdram, 0) == 0) {
        p = 0;
    } else if (owner(rdram, 1) == 0) {
        p = 1;
    } else {
        const uint32_t c = current(rdram);
        p = c == 0 ? 0 : other_player(player_of(rdram, c));
        if (p < 0) p = 0;
    }
    set_owner(rdram, p, s);
    M::player.set(rdram, s, static_cast<int16_t>(p));
}

void push_request(uint8_t* rdram, uint32_t s) {
    for (uint32_t i = 0; i < MusicControl::requests.count; i++) {
        const uint32_t n = MusicControl::requests.at(i);
        if (Q::in_use.get(rdram, n) != 0) continue;
        const uint32_t newest = MusicControl::newest_request.get(rdram);
        Q::in_use.set(rdram, n, 1);
        Q::slot.set(rdram, n, s);
        Q::newer.set(rdram, n, 0);
        Q::older.set(rdram, n, newest);
        if (newest != 0) Q::newer.set(rdram, newest, n);
        MusicControl::newest_request.set(rdram, n);
        return;
    }
}

void remove_request(uint8_t* rdram, uint32_t s) {
    for (uint32_t i = 0; i < MusicControl::requests.count; i++) {
        const uint32_t n = MusicControl::requests.at(i);
        if (Q::in_use.get(rdram, n) == 0 || Q::slot.get(rdram, n) != s) continue;
        const uint32_t newer = Q::newer.get(rdram, n);
        const uint32_t older = Q::older.get(rdram, n);
        if (newer != 0)
            Q::older.set(rdram, newer, older);
        else
            MusicControl::newest_request.set(rdram, older);
        if (older != 0) Q::newer.set(rdram, older, newer);
        Q::in_use.set(rdram, n, 0);
        return;
    }
}

bool newest_is(uint8_t* rdram, uint32_t s) {
    const uint32_t n = MusicControl::newest_request.get(rdram);
    return n != 0 && Q::slot.get(rdram, n) == s;
}

void start_now(uint8_t* rdram, zadove_context* ctx, uint32_t s, int16_t arg, int32_t mode) {
    set_state(rdram, s, M::kPending);
    M::keep.set(rdram, s, 0);
    M::start_arg.set(rdram, s, arg);
    M::start_mode.set(rdram, s, mode);
    const uint32_t c = current(rdram);
    const uint32_t o = c == 0 ? 0 : owner_of_other(rdram, c);
    auto stop_keep = [&](uint32_t x) {
        if (x == 0) return;
        M::keep.set(rdram, x, 1);
        stop_player(rdram, ctx, player_of(rdram, x), 0);
    };
    if (mode == M::kExclusive) {
        stop_keep(c);
        if (o != c) stop_keep(o);
    } else if (mode == M::kTakeFree) {
        stop_keep(o);
    }
    assign_player(rdram, s);
}

void start_queued(uint8_t* rdram, uint32_t s, int16_t arg, int32_t mode) {
    set_state(rdram, s, M::kQueued);
    M::start_arg.set(rdram, s, arg);
    M::start_mode.set(rdram, s, mode);
    push_request(rdram, s);
}

void cancel(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    if (state_of(rdram, s) == M::kQueued) remove_request(rdram, s);
    for (int p = 0; p < 2; p++)
        if (owner(rdram, p) == s) set_owner(rdram, p, 0);
    drop_records(rdram, ctx, s);
    set_state(rdram, s, M::kFree);
}

void stop(uint8_t* rdram, zadove_context* ctx, uint32_t s, int fade) {
    const int32_t st = state_of(rdram, s);
    if (st == M::kPlaying || st == M::kStarting || st == M::kLive5) {
        stop_player(rdram, ctx, player_of(rdram, s), fade);
        set_state(rdram, s, M::kStopping);
        set_current(rdram, owner_of_other(rdram, s));
    } else {
        cancel(rdram, ctx, s);
    }
}

// A live slot gives up its player at once before it starts again.
void release_for_restart(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    if (!live(state_of(rdram, s))) return;
    stop_player(rdram, ctx, player_of(rdram, s), 0);
    release_player(rdram, s);
    set_current(rdram, owner_of_other(rdram, s));
}

void end_slot(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    release_player(rdram, s);
    if (M::keep.get(rdram, s) == 0) {
        set_state(rdram, s, M::kFree);
        drop_records(rdram, ctx, s);
    } else {
        set_state(rdram, s, M::kEnded);
    }
}

void update(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    if (!live(state_of(rdram, s))) return;
    const int p = player_of(rdram, s);
    if (p < 0 || p > 2) return;
    // The channels that take no new notes are the ones the slot sees enabled.
    uint16_t seen = 0;
    for (uint32_t n = 0; n < 16; n++) {
        const uint32_t ch = player_channel(rdram, static_cast<uint32_t>(p), n);
        if (ch != 0 && (SeqChannel::flags.get(rdram, ch) & SeqChannel::kNoNewNotes) != 0)
            seen |= static_cast<uint16_t>(1u << n);
    }
    M::enable_mask_seen.set(rdram, s, seen);
    if (seen != M::enable_mask_wanted.get(rdram, s)) {
        const uint32_t r = make_record(rdram, ctx, s, SoundCmdRecord::kTypeChannelFlags);
        if (r != 0) SoundCmdRecord::mask_addr.set(rdram, r, M::enable_mask_wanted.at(s));
    }
    auto cur = [&](Embedded<RampTriple> t) { return RampTriple::current.get(rdram, t.at(s)); };
    auto target = [&](Embedded<RampTriple> t) { return RampTriple::target.get(rdram, t.at(s)); };
    if (std::fabs(target(M::volume) - cur(M::volume)) > kVolumeTolerance) {
        const uint32_t r = make_record(rdram, ctx, s, SoundCmdRecord::kTypePlayerVolume);
        if (r != 0) ramp_into(rdram, r, M::volume.at(s));
    }
    if (target(M::player_param) != cur(M::player_param)) {
        const uint32_t r = make_record(rdram, ctx, s, SoundCmdRecord::kTypePlayerParam);
        if (r != 0) ramp_into(rdram, r, M::player_param.at(s));
    }
    const uint16_t wanted = M::volume_mask_wanted.get(rdram, s);
    if (wanted != M::volume_mask_applied.get(rdram, s) || target(M::channel_volume) != cur(M::channel_volume)) {
        const uint32_t r = make_record(rdram, ctx, s, SoundCmdRecord::kTypeFrequency);
        // With no record free the change is retried next frame.
        if (r != 0) {
            SoundCmdRecord::mask_addr.set(rdram, r, M::volume_mask_wanted.at(s));
            ramp_into(rdram, r, M::channel_volume.at(s));
            M::volume_mask_applied.set(rdram, s, wanted);
        }
    }
}

void step_slot(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    update(rdram, ctx, s);
    const int p = player_of(rdram, s);
    switch (state_of(rdram, s)) {
        case M::kPending: {
            const int16_t delay = M::start_delay.get(rdram, s);
            if (delay > 0) {
                M::start_delay.set(rdram, s, static_cast<int16_t>(delay - 1));
                break;
            }
            if (enabled(rdram, p)) break;
            call<func_80019D30>(rdram, ctx, p, static_cast<int32_t>(M::sequence.get(rdram, s)),
                                static_cast<int32_t>(M::start_arg.get(rdram, s)));
            const struct {
                Embedded<RampTriple> triple;
                float value;
            } resets[] = {{M::volume, 1.0f}, {M::channel_volume, 1.0f}, {M::player_param, 0.0f}};
            for (const auto& r : resets) {
                RampTriple::current.set(rdram, r.triple.at(s), r.value);
                RampTriple::frames_left.set(rdram, r.triple.at(s), 0);
            }
            M::enable_mask_seen.set(rdram, s, 0);
            M::volume_mask_applied.set(rdram, s, 0);
            set_state(rdram, s, M::kStarting);
            break;
        }
        case M::kStarting:
            if (enabled(rdram, p)) {
                set_current(rdram, s);
                set_state(rdram, s, M::kPlaying);
            }
            break;
        case M::kStopping:
            if (!enabled(rdram, p)) end_slot(rdram, ctx, s);
            break;
        case M::kQueued: {
            if (!newest_is(rdram, s)) break;
            const int32_t mode = M::start_mode.get(rdram, s);
            const int free_players = (owner(rdram, 0) == 0) + (owner(rdram, 1) == 0);
            if (mode == M::kExclusive && free_players < 2) break;
            if (mode == M::kTakeFree && free_players < 1) break;
            assign_player(rdram, s);
            remove_request(rdram, s);
            set_state(rdram, s, M::kPending);
            M::keep.set(rdram, s, 0);
            break;
        }
        case M::kPlaying:
            if (enabled(rdram, p)) {
                if (M::start_mode.get(rdram, s) == M::kExclusive && enabled(rdram, other_player(p))) {
                    release_for_restart(rdram, ctx, s);
                    start_queued(rdram, s, 0, M::kExclusive);
                }
            } else {
                end_slot(rdram, ctx, s);
                set_current(rdram, owner_of_other(rdram, s));
            }
            break;
        default:
            break;
    }
}

void set_mask_bit(uint8_t* rdram, uint32_t s, Field<uint16_t> field, int channel, bool on) {
    const uint16_t m = field.get(rdram, s);
    const uint16_t bit = static_cast<uint16_t>(1u << (channel & 15));
    field.set(rdram, s, static_cast<uint16_t>(on ? (m | bit) : (m & ~bit)));
}

bool has_alternatives(int seq) {
    switch (seq) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
        case 14: case 17: case 20: case 35: case 36: case 37: case 45: case 50: case 53:
            return true;
        default:
            return false;
    }
}

void choose_variant(uint8_t* rdram, int32_t variant) {
    if (SoundLayer::scene_code.get(rdram) != kVariantScene) return;
    if (variant > 0) SoundLayer::last_music_variant.set(rdram, variant);
    uint16_t base;
    switch (SoundLayer::last_music_variant.get(rdram)) {
        case 2: base = 0x0008; break;
        case 3: base = 0x0028; break;
        case 4: base = 0x0063; break;
        case 5: base = 0x0048; break;
        case 6: base = 0x003C; break;
        default: base = 0x004B; break;
    }
    const uint32_t h = SoundLayer::main_music.get(rdram);
    if (h == 0) return;
    const int32_t mode = SoundLayer::last_music_mode.get(rdram);
    if (mode >= 0 && mode <= 2)
        M::enable_mask_wanted.set(rdram, h, static_cast<uint16_t>(base | 0x7800));
    else if (mode == 3)
        M::enable_mask_wanted.set(rdram, h, 0x47FF);
}

void music_mode(uint8_t* rdram, int32_t mode) {
    const uint32_t h = SoundLayer::main_music.get(rdram);
    if (h == 0) return;
    SoundLayer::last_music_mode.set(rdram, mode);
    const int seq = M::sequence.get(rdram, h);
    if (!has_alternatives(seq)) return;
    const bool single = seq == 14 || seq == 37 || seq == 53;
    auto enable = [&](uint16_t m) { M::enable_mask_wanted.set(rdram, h, m); };
    if (mode == 0 || mode == 1) {
        ramp_to(rdram, M::channel_volume.at(h), 1.0f, 60);
        ramp_to(rdram, M::player_param.at(h), 0.0f, 60);
        if (single)
            enable(0x4000);
        else if (seq == 36)
            choose_variant(rdram, -1);
        else
            enable(0x7800);
    } else if (mode == 2) {
        ramp_to(rdram, M::player_param.at(h), -60.0f, 60);
        ramp_to(rdram, M::channel_volume.at(h), zadove_bits_to_float(0x3F2B851Fu), 60);
        int chvol = -1;
        switch (seq) {
            case 1: case 45: chvol = 0x0002; break;
            case 2: case 3: chvol = 0x0007; break;
            case 4: chvol = 0x0102; break;
            case 6: chvol = 0x001F; break;
            case 7: chvol = 0x000E; break;
            case 8: case 9: chvol = 0x001A; break;
            case 10: chvol = 0x0391; break;
            case 14: chvol = 0x0036; break;
            case 17: chvol = 0x0405; break;
            case 20: chvol = 0x0037; break;
            case 35: chvol = 0x0016; break;
            case 36: chvol = 0x004F; break;
            case 37: chvol = 0x017B; break;
            case 50: chvol = 0x003A; break;
            case 53: chvol = 0x003F; break;
            default: break;  // 5 keeps its channel-volume mask
        }
        if (single)
            enable(0x4000);
        else if (seq == 36)
            choose_variant(rdram, -1);
        else
            enable(0x7800);
        if (chvol >= 0) M::volume_mask_wanted.set(rdram, h, static_cast<uint16_t>(chvol));
    } else if (mode == 3) {
        ramp_to(rdram, M::channel_volume.at(h), 1.0f, 60);
        ramp_to(rdram, M::player_param.at(h), 0.0f, 60);
        enable(single ? 0 : 0x47FF);
    }
}

// (slot, value, frames) of a ramp setter; no slot sets nothing.
void set_ramp(const Frame& f, Embedded<RampTriple> triple, float value) {
    const uint32_t s = f.arg_u32(0);
    if (s != 0) ramp_to(f.rdram, triple.at(s), value, static_cast<int16_t>(f.arg_u32(2)));
}

// (slot, bits) of a mask setter.
void set_mask(const Frame& f, Field<uint16_t> mask) {
    const uint32_t s = f.arg_u32(0);
    if (s != 0) mask.set(f.rdram, s, static_cast<uint16_t>(f.arg_u32(1)));
}

// (slot, channel, on) of a mask-bit setter.
void set_bit(const Frame& f, Field<uint16_t> mask) {
    const uint32_t s = f.arg_u32(0);
    if (s != 0) set_mask_bit(f.rdram, s, mask, static_cast<int>(f.arg_u32(1)), f.arg_u32(2) != 0);
}

}  // namespace
}  // namespace game::sound

using namespace game;
using namespace game::sound;

GAME_FUNC(0x80018F90, 0xB0) {
    Frame f(rdram, ctx);
    f.call<func_80019160>();
    f.call<func_800190D0>();
    for (int p = 0; p < 3; p++) stop_player(rdram, ctx, p, 0);
    free_all(rdram, ctx);
    f.call<func_8001AF80>();
}

GAME_FUNC(0x80019F90, 0x98) {
    Frame f(rdram, ctx);
    free_all(rdram, ctx);
}

GAME_FUNC(0x8001A028, 0x34C) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < MusicControl::slots.count; i++) step_slot(rdram, ctx, MusicControl::slots.at(i));
}

GAME_FUNC(0x8001A374, 0xF8) {
    Frame f(rdram, ctx);
    f.ret(allocate(rdram, static_cast<int16_t>(f.arg_u32(0))));
}

GAME_FUNC(0x8001A46C, 0x158) {
    Frame f(rdram, ctx);
    assign_player(rdram, f.arg_u32(0));
}

GAME_FUNC(0x8001A5C4, 0x1DC) {
    Frame f(rdram, ctx);
    f.ret(other_player(static_cast<int16_t>(f.arg_u32(0))));
}

GAME_FUNC(0x8001A7A0, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t s = allocate(rdram, static_cast<int16_t>(f.arg_u32(0)));
    if (s != 0) start_now(rdram, ctx, s, static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
    f.ret(s);
}

GAME_FUNC(0x8001A850, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t s = allocate(rdram, static_cast<int16_t>(f.arg_u32(0)));
    if (s != 0) start_queued(rdram, s, static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
    f.ret(s);
}

GAME_FUNC(0x8001A7F0, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (s == 0) return;
    release_for_restart(rdram, ctx, s);
    start_now(rdram, ctx, s, static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
}

GAME_FUNC(0x8001A8A0, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (s == 0) return;
    release_for_restart(rdram, ctx, s);
    start_queued(rdram, s, static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
}

GAME_FUNC(0x8001A900, 0x7C) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (s != 0) stop(rdram, ctx, s, f.arg_s32(1));
}

GAME_FUNC(0x8001A97C, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (s == 0) return;
    f.set(s, MusicSlot::keep, 1);
    stop(rdram, ctx, s, f.arg_s32(1));
}

GAME_FUNC(0x8001A9B0, 0x58) {
    Frame f(rdram, ctx);
    cancel(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x8001AA4C, 0x38) {
    Frame f(rdram, ctx);
    start_queued(rdram, f.arg_u32(0), static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
}

GAME_FUNC(0x8001AA84, 0x118) {
    Frame f(rdram, ctx);
    start_now(rdram, ctx, f.arg_u32(0), static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
}

GAME_FUNC(0x8001ABE0, 0x1E4) {
    Frame f(rdram, ctx);
    update(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x8001ADC4, 0x24) {
    Frame f(rdram, ctx);
    set_ramp(f, MusicSlot::volume, zadove_bits_to_float(f.arg_u32(1)));
}
GAME_FUNC(0x8001ADE8, 0x34) {
    Frame f(rdram, ctx);
    set_ramp(f, MusicSlot::player_param, static_cast<float>(static_cast<int16_t>(f.arg_u32(1))));
}
GAME_FUNC(0x8001AEDC, 0xA4) {
    Frame f(rdram, ctx);
    set_ramp(f, MusicSlot::channel_volume, zadove_bits_to_float(f.arg_u32(1)));
}
GAME_FUNC(0x8001AE64, 0x18) {
    Frame f(rdram, ctx);
    set_mask(f, MusicSlot::enable_mask_wanted);
}
GAME_FUNC(0x8001AE1C, 0x48) {
    Frame f(rdram, ctx);
    set_bit(f, MusicSlot::enable_mask_wanted);
}
GAME_FUNC(0x8001AEC4, 0x18) {
    Frame f(rdram, ctx);
    set_mask(f, MusicSlot::volume_mask_wanted);
}
GAME_FUNC(0x8001AE7C, 0x48) {
    Frame f(rdram, ctx);
    set_bit(f, MusicSlot::volume_mask_wanted);
}

GAME_FUNC(0x800186E0, 0x498) {
    Frame f(rdram, ctx);
    music_mode(rdram, f.arg_s32(0));
}
GAME_FUNC(0x80018B78, 0x120) {
    Frame f(rdram, ctx);
    choose_variant(rdram, f.arg_s32(0));
}
