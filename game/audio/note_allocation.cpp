// Note allocation: note pools of four lists, handing notes to layers,
// taking fading notes, stealing, and releasing a layer's note.
#include "game/function.h"
#include "audio/notes.h"
#include "game/sections.h"

#include <initializer_list>

namespace {

using namespace game::audio::a5;

uint32_t rw(uint8_t* rdram, uint32_t a) { return rd<uint32_t>(rdram, a); }
uint8_t rb(uint8_t* rdram, uint32_t a) { return rd<uint8_t>(rdram, a); }
void set_bits(uint8_t* rdram, uint32_t a, uint8_t bits) { wr<uint8_t>(rdram, a, rb(rdram, a) | bits); }

void push_back(uint8_t* rdram, zadove_context* ctx, uint32_t head, uint32_t n) {
    game::call<func_8000DB94>(rdram, ctx, head, n);
}
uint32_t pop_tail(uint8_t* rdram, zadove_context* ctx, uint32_t head) {
    return static_cast<uint32_t>(game::call<func_8000DBD4>(rdram, ctx, head));
}
uint32_t owner_pool(uint8_t* rdram, uint32_t n) { return rw(rdram, n + link::kOwner); }

void quick_release(uint8_t* rdram, uint32_t n) {
    set_bits(rdram, n + note::kEnv + env::kFlags, env::kReleaseReq);
    wr<float>(rdram, n + note::kEnv + env::kFade, rd<float>(rdram, drv::kQuickFade));
}

uint32_t note_priority_of(uint8_t* rdram, uint32_t l) {
    return rb(rdram, rw(rdram, l + layer::kChannel) + chan::kNotePriority);
}

}  // namespace

GAME_FUNC(0x8000BD90, 0x10) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0);
    wr<uint32_t>(rdram, h + link::kPrev, h);
    wr<uint32_t>(rdram, h + link::kNext, h);
    wr<uint32_t>(rdram, h + link::kPayload, 0);
}

GAME_FUNC(0x8000BDA0, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    for (uint32_t off : {pool::kFree, pool::kDecaying, pool::kReleasing, pool::kActive}) {
        f.call<func_8000BD90>(p + off);
        wr<uint32_t>(rdram, p + off + link::kOwner, p);
    }
}

GAME_FUNC(0x8000BDF0, 0xA4) {
    Frame f(rdram, ctx);
    f.call<func_8000BDA0>(pool::kGlobal);
    const int32_t count = rd<int32_t>(rdram, drv::kNoteCount);
    const uint32_t base = rw(rdram, drv::kNotes);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t n = base + note::kSize * static_cast<uint32_t>(i);
        wr<uint32_t>(rdram, n + link::kPayload, n);
        wr<uint32_t>(rdram, n + link::kPrev, 0);
        push_back(rdram, ctx, pool::kGlobal + pool::kFree, n);
    }
}

GAME_FUNC(0x8000C130, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0);
    const uint32_t n = f.arg_u32(1);
    if (rw(rdram, n + link::kPrev) != 0) return;
    const uint32_t first = rw(rdram, h + link::kNext);
    wr<uint32_t>(rdram, n + link::kPrev, h);
    wr<uint32_t>(rdram, n + link::kNext, first);
    wr<uint32_t>(rdram, first + link::kPrev, n);
    wr<uint32_t>(rdram, h + link::kNext, n);
    wr<uint32_t>(rdram, h + link::kPayload, rw(rdram, h + link::kPayload) + 1);
    wr<uint32_t>(rdram, n + link::kOwner, rw(rdram, h + link::kOwner));
}

GAME_FUNC(0x8000C170, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t prev = rw(rdram, n + link::kPrev);
    if (prev == 0) return;
    const uint32_t next = rw(rdram, n + link::kNext);
    wr<uint32_t>(rdram, prev + link::kNext, next);
    wr<uint32_t>(rdram, next + link::kPrev, prev);
    wr<uint32_t>(rdram, n + link::kPrev, 0);
}

GAME_FUNC(0x8000C19C, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0);
    const uint32_t limit = f.arg_u32(1) & 0xFF;
    uint32_t best = 0, best_pri = 0x100;
    // From the head forwards with <=, so ties end on the note nearest the tail.
    for (uint32_t n = rw(rdram, h + link::kNext); n != h && n != 0; n = rw(rdram, n + link::kNext)) {
        const uint32_t note_addr = rw(rdram, n + link::kPayload);
        const uint32_t pri = rb(rdram, note_addr + note::kPriority);
        if (pri <= best_pri) {
            best = note_addr;
            best_pri = pri;
        }
    }
    f.ret((best != 0 && best_pri < limit) ? static_cast<gpr>(static_cast<int32_t>(best)) : 0);
}

GAME_FUNC(0x8000BE94, 0x160) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    for (uint32_t off : {pool::kFree, pool::kDecaying, pool::kReleasing, pool::kActive}) {
        const uint32_t h = p + off;
        for (uint32_t n = rw(rdram, h + link::kNext); n != h && n != 0; n = rw(rdram, h + link::kNext)) {
            f.call<func_8000C170>(n);
            push_back(rdram, ctx, pool::kGlobal + off, n);
        }
    }
}

GAME_FUNC(0x8000BFF4, 0x13C) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    int32_t want = f.arg_s32(1);
    f.call<func_8000BE94>(p);
    for (uint32_t off : {pool::kFree, pool::kDecaying, pool::kReleasing, pool::kActive}) {
        while (want > 0) {
            const uint32_t n = pop_tail(rdram, ctx, pool::kGlobal + off);
            if (n == 0) break;
            push_back(rdram, ctx, p + pool::kFree, n);
            want--;
        }
    }
}

GAME_FUNC(0x8000C3A0, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    wr<uint32_t>(rdram, n + note::kWanted, l);
    wr<uint8_t>(rdram, n + note::kPriority, note_priority_of(rdram, l));
    quick_release(rdram, n);
}

GAME_FUNC(0x8000B9C0, 0x234) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t target = f.arg_u32(1);
    if (l == kNone) return;
    wr<uint8_t>(rdram, l + layer::kFlags, rb(rdram, l + layer::kFlags) & static_cast<uint8_t>(~0x08));
    const uint32_t n = rw(rdram, l + layer::kNote);
    if (n == 0 || n == kNone) return;
    if (rw(rdram, n + note::kWanted) == l) wr<uint32_t>(rdram, n + note::kWanted, kNone);
    const uint32_t e = n + note::kEnv;
    if (rw(rdram, n + note::kLayer) == l) {
        const uint32_t c = rw(rdram, l + layer::kChannel);
        if ((rb(rdram, e + env::kFlags) & env::kStateMask) != 6) {
            const uint32_t a = n + note::kAttrs;
            wr<float>(rdram, a + attr::kFreq, rd<float>(rdram, l + layer::kNoteFreq));
            wr<float>(rdram, a + attr::kVelocity, rd<float>(rdram, l + layer::kNoteVel));
            wr<uint8_t>(rdram, a + attr::kPan, rb(rdram, l + layer::kNotePan));
            wr<uint8_t>(rdram, a + attr::kStereo, rb(rdram, l + layer::kStereo));
            if (c != 0) {
                wr<uint8_t>(rdram, a + attr::kReverb, rb(rdram, c + chan::kReverb));
                wr<uint8_t>(rdram, a + attr::kGain, rb(rdram, c + chan::kGain));
                wr<uint32_t>(rdram, a + attr::kFilter, rw(rdram, c + chan::kFilter));
                const uint32_t p = rw(rdram, c + chan::kPlayer);
                if (p != 0 && (rb(rdram, p + player::kFlags) & player::kMuted) &&
                    (rb(rdram, c + chan::kMute) & chan::kMuteStop)) {
                    set_bits(rdram, n + note::kSynth, note::kFinished);
                }
                wr<uint8_t>(rdram, n + note::kPriority, rb(rdram, c + chan::kReleasePriority));
            } else {
                wr<uint8_t>(rdram, n + note::kPriority, 1);
            }
            wr<uint32_t>(rdram, n + note::kPrevLayer, l);
            wr<uint32_t>(rdram, n + note::kLayer, kNone);
        }
        if (target == 7) {
            quick_release(rdram, n);
            wr<uint8_t>(rdram, n + note::kRelease, 2);
        } else {
            wr<uint8_t>(rdram, n + note::kRelease, 1);
            set_bits(rdram, e + env::kFlags, env::kDecayReq);
            // Without a channel there is no rate index nor sustain of its own.
            uint32_t index = rb(rdram, l + layer::kEnvSource);
            if (index == 0 && c != 0) index = rb(rdram, c + chan::kReleaseRate);
            const uint32_t sustain = c != 0 ? rb(rdram, c + chan::kSustain) : 0;
            wr<float>(rdram, e + env::kFade, rd<float>(rdram, rw(rdram, drv::kBase + 0x2A28) + 4 * index));
            wr<float>(rdram, e + env::kSustain,
                      static_cast<float>(sustain) * rd<float>(rdram, e + env::kLevel) / 256.0f);
            f.call<func_8000C170>(n);
            f.call<func_8000C130>(owner_pool(rdram, n) + pool::kDecaying, n);
        }
        return;
    }
    if (rw(rdram, n + note::kLayer) == kNone && rw(rdram, n + note::kWanted) == kNone &&
        rw(rdram, n + note::kPrevLayer) == l && target != 6) {
        quick_release(rdram, n);
    }
}

GAME_FUNC(0x8000BC14, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8000B9C0>(f.arg_u32(0), 7u);
}
GAME_FUNC(0x8000BBF4, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8000B9C0>(f.arg_u32(0), 6u);
}

GAME_FUNC(0x8000C36C, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    f.call<func_8000BC14>(rw(rdram, n + note::kLayer));
    wr<uint32_t>(rdram, n + note::kWanted, l);
}

GAME_FUNC(0x8000C3CC, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    const uint32_t n = pop_tail(rdram, ctx, p + pool::kFree);
    if (n != 0) {
        f.call<func_8000C21C>(n, l);
        f.call<func_8000C130>(p + pool::kActive, n);
    }
    f.ret(static_cast<int32_t>(n));
}

GAME_FUNC(0x8000C418, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    const uint32_t n = pop_tail(rdram, ctx, p + pool::kDecaying);
    if (n != 0) {
        f.call<func_8000C3A0>(n, l);
        push_back(rdram, ctx, p + pool::kReleasing, n);
    }
    f.ret(static_cast<int32_t>(n));
}

GAME_FUNC(0x8000C468, 0xF8) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    const uint32_t pri = note_priority_of(rdram, l);
    const uint32_t r = static_cast<uint32_t>(f.call<func_8000C19C>(p + pool::kReleasing, pri));
    const uint32_t a = static_cast<uint32_t>(f.call<func_8000C19C>(p + pool::kActive, pri));
    const uint32_t rp = r != 0 ? rb(rdram, r + note::kPriority) : 16;
    const uint32_t ap = a != 0 ? rb(rdram, a + note::kPriority) : 16;
    uint32_t taken = 0;
    if (r == 0 && a == 0) {
        taken = 0;
    } else if (a != 0 && ap < rp) {
        f.call<func_8000C170>(a);
        f.call<func_8000C36C>(a, l);
        push_back(rdram, ctx, p + pool::kReleasing, a);
        wr<uint8_t>(rdram, a + note::kPriority, pri);
        taken = a;
    } else {
        wr<uint32_t>(rdram, r + note::kWanted, l);
        wr<uint8_t>(rdram, r + note::kPriority, pri);
        taken = r;
    }
    f.ret(static_cast<int32_t>(taken));
}

GAME_FUNC(0x8000C560, 0x280) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t c = rw(rdram, l + layer::kChannel);
    const uint8_t policy = rb(rdram, c + chan::kPolicy);
    if (policy & 0x01) {
        const uint32_t last = rw(rdram, l + layer::kNote);
        if (last != 0 && last != kNone && rw(rdram, last + note::kPrevLayer) == l &&
            rw(rdram, last + note::kWanted) == kNone) {
            f.call<func_8000C3A0>(last, l);
            f.call<func_8000C170>(last);
            push_back(rdram, ctx, owner_pool(rdram, last) + pool::kReleasing, last);
            f.ret(static_cast<int32_t>(last));
            return;
        }
    }
    const uint32_t cp = c + chan::kPool;
    const uint32_t pp = rw(rdram, c + chan::kPlayer) + player::kPool;
    const uint32_t gp = pool::kGlobal;
    enum Try { kTryFree, kTryDecaying, kTrySteal };
    struct Step {
        Try kind;
        uint32_t pool;
    };
    Step order[6];
    int count = 0;
    auto add = [&](std::initializer_list<Step> steps) {
        for (const Step& s : steps) order[count++] = s;
    };
    if (policy & 0x02) {
        add({{kTryFree, cp}, {kTryDecaying, cp}, {kTrySteal, cp}});
    } else if (policy & 0x04) {
        add({{kTryFree, cp}, {kTryFree, pp}, {kTryDecaying, cp}, {kTryDecaying, pp}, {kTrySteal, cp}, {kTrySteal, pp}});
    } else if (policy & 0x08) {
        add({{kTryFree, gp}, {kTryDecaying, gp}, {kTrySteal, gp}});
    } else {
        add({{kTryFree, cp}, {kTryFree, gp}, {kTryDecaying, cp}, {kTryDecaying, gp}, {kTrySteal, cp}, {kTrySteal, gp}});
    }
    for (int i = 0; i < count; i++) {
        const Step& s = order[i];
        zadove_func_ptr fn =
            s.kind == kTryFree ? func_8000C3CC : (s.kind == kTryDecaying ? func_8000C418 : func_8000C468);
        const uint32_t n = static_cast<uint32_t>(zadove_call(rdram, ctx, fn, s.pool, l));
        if (n != 0) {
            f.ret(static_cast<int32_t>(n));
            return;
        }
    }
    set_bits(rdram, l + layer::kFlags, 0x08);
    f.ret(0);
}

using game::audio::a5::main_offset;
