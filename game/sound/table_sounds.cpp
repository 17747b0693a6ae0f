// Table sounds: lasting sounds started as held effects and remembered in
// the active-sound table by row (kind) and column (instance), so that the
// game can change or stop them later. Start and update share the row rules.
#include "game/function.h"
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "game/records/music_slot.h"
#include "game/records/ramp_triple.h"
#include "game/records/sfx_table.h"
#include "game/records/sound_args.h"
#include "game/records/sound_globals.h"
#include "game/records/sound_scales.h"
#include "sound/effect_adjustments.h"

namespace game::sound {
namespace {

enum Mark : uint8_t { kP = 1, kC = 2, kH = 4 };

enum class Rule : uint8_t {
    kNone, kVol075, kVolK, kVolP14Over5, kVolP14Over128, kVolP14Over256Half, kVolHalfFreqP14, kFreqP14Less64,
    kVolP14Over128PlusK, kVolP14Over256PlusK, kVolP14P18, kRow86,
};

struct Row {
    int16_t row, effect;
    int8_t group, priority;
    uint8_t marks;
    Rule rule;
    uint32_t k_start_vol, k_start_freq, k_update_vol, k_update_freq;
};

constexpr Row kRows[] = {
#include "table_sounds_rows.inc"
};

struct Params {
    int16_t number = -1, group = -1, priority = 0, pan = 63;
    float volume = 1.0f, freq = 1.0f;
    uint8_t marks = 0;
    bool own_position = false;  // row 118
    void set(int n, int g, int p, uint8_t m) {
        number = static_cast<int16_t>(n);
        group = static_cast<int16_t>(g);
        priority = static_cast<int16_t>(p);
        marks = m;
    }
};

struct Env {
    uint8_t* rdram;
    zadove_context* ctx;
    uint32_t args;
    bool update;
    int32_t field(Field<int32_t> word) const { return args == 0 ? 0 : word.get(rdram, args); }
    double p14() const { return static_cast<double>(field(SoundArgs::param)); }
    // A constant of the game's data, at the address the row names.
    double K(uint32_t a) const { return rd<double>(rdram, a); }
    bool row29() const { return call<func_80011928>(rdram, ctx, 29, 0) == 1; }
    uint32_t music() const { return SoundLayer::main_music.get(rdram); }
};

void level_action(const Env& e, bool row50) {
    const int32_t v = e.field(SoundArgs::param);
    const Global<int16_t> last = row50 ? (e.update ? SoundLayer::level50_update : SoundLayer::level50_start)
                                       : (e.update ? SoundLayer::level55_update : SoundLayer::level55_start);
    const int g = std::abs(static_cast<int>(last.get(e.rdram)));
    int a = std::abs(v);
    if (row50) {
        if (a < 60)
            call<func_80011990>(e.rdram, e.ctx, 28, 0);
        else if (g < 60)
            call<func_80015E74>(e.rdram, e.ctx, 28, 0, e.args);
    } else {
        if (a < 60)
            call<func_80010A74>(e.rdram, e.ctx, 24);
        else if (a >= 120 && g < 120)
            call<func_80011D1C>(e.rdram, e.ctx, 175, e.args);
    }
    last.set(e.rdram, static_cast<int16_t>(v));
}

void apply_fixed(const Env& e, const Row& r, Params& p) {
    p.set(r.effect, r.group, r.priority, r.marks);
    uint32_t kv = e.update ? r.k_update_vol : r.k_start_vol;
    uint32_t kf = e.update ? r.k_update_freq : r.k_start_freq;
    double p14 = e.p14();
    switch (r.rule) {
        case Rule::kNone: break;
        case Rule::kVol075: p.volume = 0.75f; break;
        case Rule::kVolK: p.volume = static_cast<float>(e.K(kv)); break;
        case Rule::kVolP14Over5: p.volume = static_cast<float>(p14 / 5.0); break;
        case Rule::kVolP14Over128: p.volume = static_cast<float>(p14 / 128.0); break;
        case Rule::kVolP14Over256Half: p.volume = static_cast<float>(p14 / 256.0 + 0.5); break;
        case Rule::kVolHalfFreqP14:
            p.volume = static_cast<float>(p14 / 256.0 + 0.5);
            p.freq = static_cast<float>(1.0 + p14 / 256.0);
            break;
        case Rule::kFreqP14Less64: p.freq = static_cast<float>(1.0 + (p14 - 64.0) / 256.0); break;
        case Rule::kVolP14Over128PlusK: p.volume = static_cast<float>(p14 / 128.0 + e.K(kv)); break;
        case Rule::kVolP14Over256PlusK: p.volume = static_cast<float>(p14 / 256.0 + e.K(kv)); break;
        case Rule::kVolP14P18:
            p.volume = static_cast<float>((p14 / 128.0) * (e.field(SoundArgs::index) / 512.0 + 0.75));
            break;
        case Rule::kRow86:
            p.volume = static_cast<float>(1.0 + (p14 / 128.0) * e.K(kv));
            p.freq = static_cast<float>(1.0 + e.K(kf) * p14 / 128.0);
            break;
    }
}

// The row's rule and side actions; leaves number -1 for rows without effect.
void apply_row(const Env& e, int row, Params& p) {
    switch (row) {
        case 38:
            p.set(191, -1, 4, kP);
            if (SoundLayer::loops_suppressed.get(e.rdram) != 0) p.freq = 0.0f;
            return;
        case 39:
            p.set(86, -1, 6, kP);
            if (!e.row29()) p.freq = 0.0f;
            return;
        case 47:
            p.set(310, -1, 6, kP | kH);
            if (e.row29()) p.volume = 0.5f;
            return;
        case 56:
            p.set(414, 19, 4, kP);
            if (e.row29()) p.volume = 0.5f;
            return;
        case 50: case 55:
            level_action(e, row == 50);
            p.set(592, -1, 1, 0);
            return;
        case 93: {
            uint32_t m = e.music();
            if (m != 0 && MusicSlot::sequence.get(e.rdram, m) == 55) return;
            p.set(310, -1, 2, kP);
            p.volume = static_cast<float>(e.p14() / 256.0 + e.K(e.update ? 0x800AEFF0 : 0x800AED18));
            return;
        }
        case 106: {
            uint32_t m = e.music();
            if (m == 0) return;
            p.set(RampTriple::current.get(e.rdram, MusicSlot::volume.at(m)) > e.K(0x800AED20) ? 526 : 655, 22, 2, 0);
            return;
        }
        case 107: case 108:
            call<func_80011D1C>(e.rdram, e.ctx, row == 107 ? 658 : 659, 0);
            return;
        case 117: {
            if (e.args == 0) return;
            const int x = SoundPanPair::x.get(e.rdram, SoundArgs::pan_pair.at(e.args));
            const int w = SoundLayer::row118_pending.get(e.rdram);
            if (std::abs(64 - x) < 64 - w) SoundLayer::row118_pending.set(e.rdram, static_cast<int16_t>(x));
            return;
        }
        case 118:
            p.set(665, 27, 2, 0);
            p.own_position = true;
            return;
        default:
            break;
    }
    auto it = std::lower_bound(std::begin(kRows), std::end(kRows), row,
                               [](const Row& r, int v) { return r.row < v; });
    if (it != std::end(kRows) && it->row == row) apply_fixed(e, *it, p);
}

void place(const Env& e, Params& p) {
    if (p.own_position) {
        if (e.args == 0) return;
        const int16_t x = SoundPanPair::x.get(e.rdram, SoundArgs::pan_pair.at(e.args));
        if (x < 0) {
            p.pan = 30;
            p.volume = static_cast<float>(p.volume / (1.0 + static_cast<double>(-x) / 60.0));
        } else if (x <= 127) {
            p.pan = 63;
        } else {
            p.pan = 100;
            p.volume = static_cast<float>(p.volume / (1.0 + static_cast<double>(x - 127) / 60.0));
        }
        return;
    }
    if (!(p.marks & kP) || e.args == 0) return;
    ZadoveStackFrame frame(e.ctx, 8);
    wr<int16_t>(e.rdram, frame.addr(0), p.pan);
    wr<float>(e.rdram, frame.addr(4), p.volume);
    call<func_80011AE4>(e.rdram, e.ctx, SoundArgs::pan_pair.at(e.args), frame.addr(0), frame.addr(4));
    p.pan = rd<int16_t>(e.rdram, frame.addr(0));
    p.volume = rd<float>(e.rdram, frame.addr(4));
}

void finish(const Env& e, const Params& p, uint32_t slot) {
    double f = p.freq;
    if ((p.marks & kH) && e.args != 0)
        f = static_cast<float>(f - (SoundPanPair::y.get(e.rdram, SoundArgs::pan_pair.at(e.args)) - 64) / 800.0);
    if (p.marks & kC) {
        f = e.update ? class_scaled<TableSoundUpdateScales>(e.rdram, e.args, static_cast<float>(f))
                     : class_scaled<TableSoundStartScales>(e.rdram, e.args, static_cast<float>(f));
    }
    call<func_8001BCD0>(e.rdram, e.ctx, slot, zadove_float_to_bits(static_cast<float>(f)), 0);
    if (p.marks & kP) zone_reverb(e.rdram, e.ctx, slot);
}

bool valid(int row, int column) {
    return row >= 0 && row < static_cast<int>(SfxTable::kRows) && column >= 0 &&
           column < static_cast<int>(SfxTable::kColumns);
}

Global<uint32_t> entry_of(int row, int column) {
    return SfxTable::entry(static_cast<uint32_t>(row), static_cast<uint32_t>(column));
}

}  // namespace
}  // namespace game::sound

using namespace game;
using namespace game::sound;

GAME_FUNC(0x80015E74, 0x1728) {
    Frame f(rdram, ctx);
    int row = f.arg_s32(0);
    int column = f.arg_s32(1);
    Env e{rdram, ctx, f.arg_u32(2), false};
    // Out-of-range requests would index past the table.
    if (!valid(row, column)) return;
    const Global<uint32_t> entry = entry_of(row, column);
    f.call<func_8001B8FC>(f.get(entry));
    Params p;
    apply_row(e, row, p);
    if (p.number == -1) return;
    place(e, p);
    uint32_t slot = static_cast<uint32_t>(
        f.call<func_8001B84C>(static_cast<int32_t>(p.number), static_cast<int32_t>(p.group),
                    static_cast<int32_t>(p.priority), static_cast<int32_t>(p.pan), p.volume));
    f.set(entry, slot);
    finish(e, p, slot);
}

GAME_FUNC(0x8001759C, 0x4) {
    Frame f(rdram, ctx);
    int row = f.arg_s32(0);
    int column = f.arg_s32(1);
    Env e{rdram, ctx, f.arg_u32(2), true};
    if (!valid(row, column)) return;
    if (f.get(SoundLayer::paused) != 0) return;
    if (f.call<func_80011928>(row, column) != 1) return;
    Params p;
    apply_row(e, row, p);
    if (p.number == -1) return;
    place(e, p);
    const uint32_t slot = f.get(entry_of(row, column));
    f.call<func_8001BC8C>(slot, static_cast<int32_t>(p.pan), 0);
    f.call<func_8001BC68>(slot, zadove_float_to_bits(p.volume), 0);
    finish(e, p, slot);
}


