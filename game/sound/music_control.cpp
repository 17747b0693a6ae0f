// Music control: the ten music slots that take turns on sequence players 0
// and 1, the queue of waiting starts, the per-frame state step that turns
// the slots' wanted values into command records, and the music mode step
// that switches the arrangements of the pieces that have alternatives.
#include "game/function.h"
#include <cmath>
#include <initializer_list>

#include "game/sections.h"
#include "sound/effect_engine.h"

namespace {

using namespace game::sound::s2;
namespace M = game::sound::s2::music;

int32_t state_of(uint8_t* rdram, uint32_t s) { return rd<int32_t>(rdram, s + M::kState); }
void set_state(uint8_t* rdram, uint32_t s, int32_t v) { wr<int32_t>(rdram, s + M::kState, v); }
int player_of(uint8_t* rdram, uint32_t s) { return rd<int16_t>(rdram, s + M::kPlayer); }
uint32_t owner(uint8_t* rdram, int p) { return rd<uint32_t>(rdram, M::kOwners + 4 * static_cast<uint32_t>(p)); }
void set_owner(uint8_t* rdram, int p, uint32_t s) { wr<uint32_t>(rdram, M::kOwners + 4 * static_cast<uint32_t>(p), s); }
uint32_t current(uint8_t* rdram) { return rd<uint32_t>(rdram, M::kCurrent); }
void set_current(uint8_t* rdram, uint32_t s) { wr<uint32_t>(rdram, M::kCurrent, s); }

int other_player(int p) { return p == 0 || p == 1 ? 1 - p : -1; }
uint32_t owner_of_other(uint8_t* rdram, uint32_t s) {
    int o = other_player(player_of(rdram, s));
    return o < 0 ? 0 : owner(rdram, o);
}
bool enabled(uint8_t* rdram, int p) {
    if (p < 0 || p > 2) return false;
    return (rd<uint32_t>(rdram, M::player_rec(p)) & 0x80000000u) != 0;
}

// Only the slot that owns the entry may clear it: a newer piece may have
// been given the player while the old one was still fading out.
void release_player(uint8_t* rdram, uint32_t s) {
    int p = player_of(rdram, s);
    if ((p == 0 || p == 1) && owner(rdram, p) == s) set_owner(rdram, p, 0);
}

void drop_records(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    game::call<func_80019BE0>(rdram, ctx, s);
}
void stop_player(uint8_t* rdram, zadove_context* ctx, int p, int fade) {
    game::call<func_80019D78>(rdram, ctx, p, fade);
}
uint32_t make_record(uint8_t* rdram, zadove_context* ctx, uint32_t s, int32_t type) {
    uint32_t r = static_cast<uint32_t>(game::call<func_8001AB9C>(rdram, ctx, s));
    if (r != 0) wr<int32_t>(rdram, r + cmd::kType, type);
    return r;
}

void free_all(uint8_t* rdram, zadove_context* ctx) {
    for (int i = 0; i < M::kCount; i++)
        if (state_of(rdram, M::at(i)) != M::kFree) drop_records(rdram, ctx, M::at(i));
    for (int i = 0; i < M::kCount; i++) set_state(rdram, M::at(i), M::kFree);
    set_current(rdram, 0);
    set_owner(rdram, 0, 0);
    set_owner(rdram, 1, 0);
    for (int i = 0; i < M::kNodeCount; i++) wr<uint8_t>(rdram, M::kNodes + M::kNodeSize * i + M::kNodeInUse, 0);
    wr<uint32_t>(rdram, M::kNewest, 0);
}

uint32_t allocate(uint8_t* rdram, int16_t seq) {
    for (int i = 0; i < M::kCount; i++) {
        uint32_t s = M::at(i);
        if (state_of(rdram, s) != M::kFree) continue;
        wr<int16_t>(rdram, s + M::kSeq, seq);
        wr<int16_t>(rdram, s + M::kArg, 0);
        wr<int16_t>(rdram, s + M::kDelay, 0);
        wr<uint16_t>(rdram, s + M::kEnableWanted, 0);
        wr<uint16_t>(rdram, s + M::kChVolWanted, 0);
        wr<float>(rdram, s + M::kVolume + slot::kTarget, 1.0f);
        wr<float>(rdram, s + M::kChVol + slot::kTarget, 1.0f);
        wr<float>(rdram, s + M::kParam + slot::kTarget, 0.0f);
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
        uint32_t c = current(rdram);
        p = c == 0 ? 0 : other_player(player_of(rdram, c));
        if (p < 0) p = 0;
    }
    set_owner(rdram, p, s);
    wr<int16_t>(rdram, s + M::kPlayer, static_cast<int16_t>(p));
}

uint32_t node_at(int i) { return M::kNodes + M::kNodeSize * static_cast<uint32_t>(i); }

void push_request(uint8_t* rdram, uint32_t s) {
    for (int i = 0; i < M::kNodeCount; i++) {
        uint32_t n = node_at(i);
        if (rd<uint8_t>(rdram, n + M::kNodeInUse) != 0) continue;
        uint32_t newest = rd<uint32_t>(rdram, M::kNewest);
        wr<uint8_t>(rdram, n + M::kNodeInUse, 1);
        wr<uint32_t>(rdram, n + M::kNodeSlot, s);
        wr<uint32_t>(rdram, n + M::kNodeNewer, 0);
        wr<uint32_t>(rdram, n + M::kNodeOlder, newest);
        if (newest != 0) wr<uint32_t>(rdram, newest + M::kNodeNewer, n);
        wr<uint32_t>(rdram, M::kNewest, n);
        return;
    }
}

void remove_request(uint8_t* rdram, uint32_t s) {
    for (int i = 0; i < M::kNodeCount; i++) {
        uint32_t n = node_at(i);
        if (rd<uint8_t>(rdram, n + M::kNodeInUse) == 0 || rd<uint32_t>(rdram, n + M::kNodeSlot) != s) continue;
        uint32_t newer = rd<uint32_t>(rdram, n + M::kNodeNewer);
        uint32_t older = rd<uint32_t>(rdram, n + M::kNodeOlder);
        if (newer != 0)
            wr<uint32_t>(rdram, newer + M::kNodeOlder, older);
        else
            wr<uint32_t>(rdram, M::kNewest, older);
        if (older != 0) wr<uint32_t>(rdram, older + M::kNodeNewer, newer);
        wr<uint8_t>(rdram, n + M::kNodeInUse, 0);
        return;
    }
}

bool newest_is(uint8_t* rdram, uint32_t s) {
    uint32_t n = rd<uint32_t>(rdram, M::kNewest);
    return n != 0 && rd<uint32_t>(rdram, n + M::kNodeSlot) == s;
}

void start_now(uint8_t* rdram, zadove_context* ctx, uint32_t s, int16_t arg, int32_t mode) {
    set_state(rdram, s, M::kPending);
    wr<int32_t>(rdram, s + M::kKeep, 0);
    wr<int16_t>(rdram, s + M::kArg, arg);
    wr<int32_t>(rdram, s + M::kMode, mode);
    uint32_t c = current(rdram);
    uint32_t o = c == 0 ? 0 : owner_of_other(rdram, c);
    auto stop_keep = [&](uint32_t x) {
        if (x == 0) return;
        wr<int32_t>(rdram, x + M::kKeep, 1);
        stop_player(rdram, ctx, player_of(rdram, x), 0);
    };
    if (mode == 0) {
        stop_keep(c);
        if (o != c) stop_keep(o);
    } else if (mode == 1) {
        stop_keep(o);
    }
    assign_player(rdram, s);
}

void start_queued(uint8_t* rdram, uint32_t s, int16_t arg, int32_t mode) {
    set_state(rdram, s, M::kQueued);
    wr<int16_t>(rdram, s + M::kArg, arg);
    wr<int32_t>(rdram, s + M::kMode, mode);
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
    int32_t st = state_of(rdram, s);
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
    if (!M::live(state_of(rdram, s))) return;
    stop_player(rdram, ctx, player_of(rdram, s), 0);
    release_player(rdram, s);
    set_current(rdram, owner_of_other(rdram, s));
}

void end_slot(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    release_player(rdram, s);
    if (rd<int32_t>(rdram, s + M::kKeep) == 0) {
        set_state(rdram, s, M::kFree);
        drop_records(rdram, ctx, s);
    } else {
        set_state(rdram, s, M::kEnded);
    }
}

void update(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    if (!M::live(state_of(rdram, s))) return;
    int p = player_of(rdram, s);
    if (p < 0 || p > 2) return;
    uint32_t pr = M::player_rec(p);
    uint16_t seen = 0;
    for (uint32_t n = 0; n < 16; n++) {
        uint32_t ch = rd<uint32_t>(rdram, pr + kPlayerChannels + 4 * n);
        if (ch != 0 && (rd<uint32_t>(rdram, ch) & M::kChannelCmd08Flag) != 0) seen |= static_cast<uint16_t>(1u << n);
    }
    wr<uint16_t>(rdram, s + M::kEnableSeen, seen);
    if (seen != rd<uint16_t>(rdram, s + M::kEnableWanted)) {
        uint32_t r = make_record(rdram, ctx, s, cmd::kChannelFlags);
        if (r != 0) wr<uint32_t>(rdram, r + cmd::kMask, s + M::kEnableWanted);
    }
    auto cur = [&](uint32_t t) { return rd<float>(rdram, s + t + slot::kCur); };
    auto target = [&](uint32_t t) { return rd<float>(rdram, s + t + slot::kTarget); };
    if (std::fabs(target(M::kVolume) - cur(M::kVolume)) > M::kVolumeTolerance) {
        uint32_t r = make_record(rdram, ctx, s, cmd::kPlayerVolume);
        if (r != 0) ramp_into(rdram, r, s + M::kVolume);
    }
    if (target(M::kParam) != cur(M::kParam)) {
        uint32_t r = make_record(rdram, ctx, s, cmd::kPlayerParam);
        if (r != 0) ramp_into(rdram, r, s + M::kParam);
    }
    uint16_t wanted = rd<uint16_t>(rdram, s + M::kChVolWanted);
    if (wanted != rd<uint16_t>(rdram, s + M::kChVolApplied) || target(M::kChVol) != cur(M::kChVol)) {
        uint32_t r = make_record(rdram, ctx, s, cmd::kChannelVolume);
        // With no record free the change is retried next frame.
        if (r != 0) {
            wr<uint32_t>(rdram, r + cmd::kMask, s + M::kChVolWanted);
            ramp_into(rdram, r, s + M::kChVol);
            wr<uint16_t>(rdram, s + M::kChVolApplied, wanted);
        }
    }
}

void step_slot(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    update(rdram, ctx, s);
    int p = player_of(rdram, s);
    switch (state_of(rdram, s)) {
        case M::kPending: {
            int16_t delay = rd<int16_t>(rdram, s + M::kDelay);
            if (delay > 0) {
                wr<int16_t>(rdram, s + M::kDelay, static_cast<int16_t>(delay - 1));
                break;
            }
            if (enabled(rdram, p)) break;
            game::call_addr(rdram, ctx, cmd::kStartSequence, p, static_cast<int32_t>(rd<int16_t>(rdram, s + M::kSeq)),
                             static_cast<int32_t>(rd<int16_t>(rdram, s + M::kArg)));
            for (uint32_t t : {M::kVolume, M::kChVol, M::kParam}) {
                wr<float>(rdram, s + t + slot::kCur, t == M::kParam ? 0.0f : 1.0f);
                wr<int16_t>(rdram, s + t + slot::kFrames, 0);
            }
            wr<uint16_t>(rdram, s + M::kEnableSeen, 0);
            wr<uint16_t>(rdram, s + M::kChVolApplied, 0);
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
            int32_t mode = rd<int32_t>(rdram, s + M::kMode);
            int free_players = (owner(rdram, 0) == 0) + (owner(rdram, 1) == 0);
            if (mode == 0 && free_players < 2) break;
            if (mode == 1 && free_players < 1) break;
            assign_player(rdram, s);
            remove_request(rdram, s);
            set_state(rdram, s, M::kPending);
            wr<int32_t>(rdram, s + M::kKeep, 0);
            break;
        }
        case M::kPlaying:
            if (enabled(rdram, p)) {
                if (rd<int32_t>(rdram, s + M::kMode) == 0 && enabled(rdram, other_player(p))) {
                    release_for_restart(rdram, ctx, s);
                    start_queued(rdram, s, 0, 0);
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

uint32_t slot_arg(zadove_context* ctx) { return static_cast<uint32_t>(ctx->r4); }

void set_triple(uint8_t* rdram, uint32_t s, uint32_t t, float target, int16_t frames) {
    wr<float>(rdram, s + t + slot::kTarget, target);
    wr<int16_t>(rdram, s + t + slot::kFrames, frames);
}

void set_mask_bit(uint8_t* rdram, uint32_t s, uint32_t field, int channel, bool on) {
    uint16_t m = rd<uint16_t>(rdram, s + field);
    uint16_t bit = static_cast<uint16_t>(1u << (channel & 15));
    wr<uint16_t>(rdram, s + field, static_cast<uint16_t>(on ? (m | bit) : (m & ~bit)));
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
    if (rd<int16_t>(rdram, M::kSceneCode) != M::kVariantScene) return;
    if (variant > 0) wr<int32_t>(rdram, M::kVariant, variant);
    uint16_t base;
    switch (rd<int32_t>(rdram, M::kVariant)) {
        case 2: base = 0x0008; break;
        case 3: base = 0x0028; break;
        case 4: base = 0x0063; break;
        case 5: base = 0x0048; break;
        case 6: base = 0x003C; break;
        default: base = 0x004B; break;
    }
    uint32_t h = rd<uint32_t>(rdram, M::kHandle);
    if (h == 0) return;
    int32_t mode = rd<int32_t>(rdram, M::kModeWord);
    if (mode >= 0 && mode <= 2)
        wr<uint16_t>(rdram, h + M::kEnableWanted, static_cast<uint16_t>(base | 0x7800));
    else if (mode == 3)
        wr<uint16_t>(rdram, h + M::kEnableWanted, 0x47FF);
}

void music_mode(uint8_t* rdram, int32_t mode) {
    uint32_t h = rd<uint32_t>(rdram, M::kHandle);
    if (h == 0) return;
    wr<int32_t>(rdram, M::kModeWord, mode);
    int seq = rd<int16_t>(rdram, h + M::kSeq);
    if (!has_alternatives(seq)) return;
    const bool single = seq == 14 || seq == 37 || seq == 53;
    auto enable = [&](uint16_t m) { wr<uint16_t>(rdram, h + M::kEnableWanted, m); };
    if (mode == 0 || mode == 1) {
        set_triple(rdram, h, M::kChVol, 1.0f, 60);
        set_triple(rdram, h, M::kParam, 0.0f, 60);
        if (single)
            enable(0x4000);
        else if (seq == 36)
            choose_variant(rdram, -1);
        else
            enable(0x7800);
    } else if (mode == 2) {
        set_triple(rdram, h, M::kParam, -60.0f, 60);
        set_triple(rdram, h, M::kChVol, zadove_bits_to_float(0x3F2B851Fu), 60);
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
        if (chvol >= 0) wr<uint16_t>(rdram, h + M::kChVolWanted, static_cast<uint16_t>(chvol));
    } else if (mode == 3) {
        set_triple(rdram, h, M::kChVol, 1.0f, 60);
        set_triple(rdram, h, M::kParam, 0.0f, 60);
        enable(single ? 0 : 0x47FF);
    }
}

}  // namespace


GAME_FUNC(0x80018F90, 0xB0) {
    Frame f(rdram, ctx);
    f.call<func_80019160>();
    f.call_addr(cmd::kResumeAll);
    for (int p = 0; p < 3; p++) stop_player(rdram, ctx, p, 0);
    free_all(rdram, ctx);
    f.call<func_8001AF80>();
}

GAME_FUNC(0x80019F90, 0x98) { free_all(rdram, ctx); }

GAME_FUNC(0x8001A028, 0x34C) {
    for (int i = 0; i < M::kCount; i++) step_slot(rdram, ctx, M::at(i));
}

GAME_FUNC(0x8001A374, 0xF8) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(allocate(rdram, static_cast<int16_t>(f.arg_u32(0)))));
}

GAME_FUNC(0x8001A46C, 0x158) { assign_player(rdram, slot_arg(ctx)); }

GAME_FUNC(0x8001A5C4, 0x1DC) {
    Frame f(rdram, ctx);
    f.ret(other_player(static_cast<int16_t>(f.arg_u32(0)))); }

GAME_FUNC(0x8001A7A0, 0x50) {
    Frame f(rdram, ctx);
    uint32_t s = allocate(rdram, static_cast<int16_t>(f.arg_u32(0)));
    if (s != 0) start_now(rdram, ctx, s, static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
    f.ret(static_cast<int32_t>(s));
}

GAME_FUNC(0x8001A850, 0x50) {
    Frame f(rdram, ctx);
    uint32_t s = allocate(rdram, static_cast<int16_t>(f.arg_u32(0)));
    if (s != 0) start_queued(rdram, s, static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
    f.ret(static_cast<int32_t>(s));
}

GAME_FUNC(0x8001A7F0, 0x60) {
    Frame f(rdram, ctx);
    uint32_t s = slot_arg(ctx);
    if (s == 0) return;
    release_for_restart(rdram, ctx, s);
    start_now(rdram, ctx, s, static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
}

GAME_FUNC(0x8001A8A0, 0x60) {
    Frame f(rdram, ctx);
    uint32_t s = slot_arg(ctx);
    if (s == 0) return;
    release_for_restart(rdram, ctx, s);
    start_queued(rdram, s, static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
}

GAME_FUNC(0x8001A900, 0x7C) {
    Frame f(rdram, ctx);
    if (slot_arg(ctx) != 0) stop(rdram, ctx, slot_arg(ctx), f.arg_s32(1));
}

GAME_FUNC(0x8001A97C, 0x34) {
    Frame f(rdram, ctx);
    uint32_t s = slot_arg(ctx);
    if (s == 0) return;
    wr<int32_t>(rdram, s + M::kKeep, 1);
    stop(rdram, ctx, s, f.arg_s32(1));
}

GAME_FUNC(0x8001A9B0, 0x58) { cancel(rdram, ctx, slot_arg(ctx)); }

GAME_FUNC(0x8001AA4C, 0x38) {
    Frame f(rdram, ctx);
    start_queued(rdram, slot_arg(ctx), static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
}

GAME_FUNC(0x8001AA84, 0x118) {
    Frame f(rdram, ctx);
    start_now(rdram, ctx, slot_arg(ctx), static_cast<int16_t>(f.arg_u32(1)), f.arg_s32(2));
}

GAME_FUNC(0x8001ABE0, 0x1E4) { update(rdram, ctx, slot_arg(ctx)); }

GAME_FUNC(0x8001ADC4, 0x24) {
    Frame f(rdram, ctx);
    if (slot_arg(ctx) != 0)
        set_triple(rdram, slot_arg(ctx), M::kVolume, zadove_bits_to_float(f.arg_u32(1)),
                   static_cast<int16_t>(f.arg_u32(2)));
}
GAME_FUNC(0x8001ADE8, 0x34) {
    Frame f(rdram, ctx);
    if (slot_arg(ctx) != 0)
        set_triple(rdram, slot_arg(ctx), M::kParam, static_cast<float>(static_cast<int16_t>(f.arg_u32(1))),
                   static_cast<int16_t>(f.arg_u32(2)));
}
GAME_FUNC(0x8001AEDC, 0xA4) {
    Frame f(rdram, ctx);
    if (slot_arg(ctx) != 0)
        set_triple(rdram, slot_arg(ctx), M::kChVol, zadove_bits_to_float(f.arg_u32(1)),
                   static_cast<int16_t>(f.arg_u32(2)));
}
GAME_FUNC(0x8001AE64, 0x18) {
    Frame f(rdram, ctx);
    if (slot_arg(ctx) != 0) wr<uint16_t>(rdram, slot_arg(ctx) + M::kEnableWanted, static_cast<uint16_t>(f.arg_u32(1)));
}
GAME_FUNC(0x8001AE1C, 0x48) {
    Frame f(rdram, ctx);
    if (slot_arg(ctx) != 0)
        set_mask_bit(rdram, slot_arg(ctx), M::kEnableWanted, static_cast<int>(f.arg_u32(1)), f.arg_u32(2) != 0);
}
GAME_FUNC(0x8001AEC4, 0x18) {
    Frame f(rdram, ctx);
    if (slot_arg(ctx) != 0) wr<uint16_t>(rdram, slot_arg(ctx) + M::kChVolWanted, static_cast<uint16_t>(f.arg_u32(1)));
}
GAME_FUNC(0x8001AE7C, 0x48) {
    Frame f(rdram, ctx);
    if (slot_arg(ctx) != 0)
        set_mask_bit(rdram, slot_arg(ctx), M::kChVolWanted, static_cast<int>(f.arg_u32(1)), f.arg_u32(2) != 0);
}

GAME_FUNC(0x800186E0, 0x498) {
    Frame f(rdram, ctx);
    music_mode(rdram, f.arg_s32(0)); }
GAME_FUNC(0x80018B78, 0x120) {
    Frame f(rdram, ctx);
    choose_variant(rdram, f.arg_s32(0)); }


