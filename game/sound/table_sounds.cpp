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

using K = TableSoundConstants;

// Bits combined per row: kP places pan and volume from the argument record and adds zone reverb,
// kC applies the class scales to the frequency, kH lowers the frequency as y grows.
enum Mark : uint8_t { kP = 1, kC = 2, kH = 4 };

// P14 in these names is the argument record's param word, which reads as 0 without a record; K is
// a constant the row supplies.
enum class Rule : uint8_t {
    kNone,
    kVol075,
    kVolK,
    kVolP14Over5,
    kVolP14Over128,
    kVolP14Over256Half,
    kVolHalfFreqP14,
    kFreqP14Less64,
    kVolP14Over128PlusK,
    kVolP14Over256PlusK,
    kVolP14P18,
    kRow86,
};

// The start and update constants are separate, so one row can sound different when first started
// and when later changed. Only the rules that use K read them.
struct Row {
    int16_t row, effect;
    int8_t group, priority;
    uint8_t marks;
    Rule rule;
    Global<double> k_start_vol, k_start_freq, k_update_vol, k_update_freq;  // 0: none
};

// Rows must stay in ascending row order, because apply_row finds them by binary search. A row that
// has its own case in apply_row never reaches this table.
constexpr Row kRows[] = {
#include "table_sounds_rows.inc"
};

// The defaults mean no effect, centred, full volume and unchanged frequency. A number of -1 makes
// both entry points return before they touch a slot.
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
    const Frame& f;
    uint32_t args;
    bool update;
    int32_t field(Field<int32_t> word) const { return args == 0 ? 0 : f.get(args, word); }
    double p14() const { return static_cast<double>(field(SoundArgs::param)); }
    // A constant of the game's data.
    double constant(Global<double> k) const { return f.get(k); }
    // Rows 39, 47 and 56 depend on whether the held sound at row 29, column 0 is playing.
    bool row29() const { return f.call<held_sound_in_use>(29, 0) == 1; }
    uint32_t music() const { return f.get(SoundLayer::main_music); }
};

// Acts on level changes by comparing the new level with the last one stored; start and update each
// remember their own. For row 50, going from 40 to 70 starts row 28, and 70 to 75 does nothing.
// Any level below 60 stops it again on each call.
void level_action(const Env& e, bool row50) {
    const int32_t v = e.field(SoundArgs::param);
    const Global<int16_t> last = row50 ? (e.update ? SoundLayer::level50_update : SoundLayer::level50_start)
                                       : (e.update ? SoundLayer::level55_update : SoundLayer::level55_start);
    // The levels are compared by their magnitudes, as floats.
    const auto magnitude = [&](int32_t x) { return e.f.call_f<sound_float_abs>(static_cast<float>(x)); };
    const float g = magnitude(e.f.get(last));
    const float a = magnitude(v);
    if (row50) {
        if (a < 60.0f)
            e.f.call<held_sound_stop>(28, 0);
        else if (g < 60.0f)
            e.f.call<table_sound_start>(28, 0, e.args);
    } else {
        // Row 55 raises the event on every call below 60, but plays effect 175 only when the level
        // rises from below 120 to 120 or more.
        if (a < 60.0f)
            e.f.call<sound_event_raise>(24);
        else if (a >= 120.0f && g < 120.0f)
            e.f.call<sfx_play>(175, e.args);
    }
    // Stored last, since the comparisons above need the previous level. The sign is kept and
    // dropped again when read.
    e.f.set(last, static_cast<int16_t>(v));
}

void apply_fixed(const Env& e, const Row& r, Params& p) {
    p.set(r.effect, r.group, r.priority, r.marks);
    const Global<double> kv = e.update ? r.k_update_vol : r.k_start_vol;
    const Global<double> kf = e.update ? r.k_update_freq : r.k_start_freq;
    double p14 = e.p14();
    switch (r.rule) {
        case Rule::kNone:
            break;
        case Rule::kVol075:
            p.volume = 0.75f;
            break;
        case Rule::kVolK:
            p.volume = static_cast<float>(e.constant(kv));
            break;
        case Rule::kVolP14Over5:
            p.volume = static_cast<float>(p14 / 5.0);
            break;
        case Rule::kVolP14Over128:
            p.volume = static_cast<float>(p14 / 128.0);
            break;
        case Rule::kVolP14Over256Half:
            // A param of 0 gives volume 0.5 and 128 gives 1.0.
            p.volume = static_cast<float>(p14 / 256.0 + 0.5);
            break;
        case Rule::kVolHalfFreqP14:
            p.volume = static_cast<float>(p14 / 256.0 + 0.5);
            p.freq = static_cast<float>(1.0 + p14 / 256.0);
            break;
        case Rule::kFreqP14Less64:
            // A param of 64 leaves the frequency at 1.0; 0 gives 0.75 and 128 gives 1.25.
            p.freq = static_cast<float>(1.0 + (p14 - 64.0) / 256.0);
            break;
        case Rule::kVolP14Over128PlusK:
            p.volume = static_cast<float>(p14 / 128.0 + e.constant(kv));
            break;
        case Rule::kVolP14Over256PlusK:
            p.volume = static_cast<float>(p14 / 256.0 + e.constant(kv));
            break;
        case Rule::kVolP14P18:
            // With param 128 and index 128 this is 1.0 * (0.25 + 0.75) = 1.0.
            p.volume = static_cast<float>((p14 / 128.0) * (e.field(SoundArgs::index) / 512.0 + 0.75));
            break;
        case Rule::kRow86:
            p.volume = static_cast<float>(1.0 + (p14 / 128.0) * e.constant(kv));
            p.freq = static_cast<float>(1.0 + e.constant(kf) * p14 / 128.0);
            break;
    }
}

// The row's rule and side actions; leaves number -1 for rows without effect.
void apply_row(const Env& e, int row, Params& p) {
    switch (row) {
        case 38:
            p.set(191, -1, 4, kP);
            // The effect is still held at frequency 0, so a later update can bring it back to 1.0
            // once the flag clears.
            if (e.f.get(SoundLayer::loops_suppressed) != 0) p.freq = 0.0f;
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
        case 50:
        case 55:
            level_action(e, row == 50);
            p.set(592, -1, 1, 0);
            return;
        case 93: {
            uint32_t m = e.music();
            // Leaving number at -1 means a start plays nothing and an update changes nothing.
            if (m != 0 && e.f.get(m, MusicSlot::sequence) == 55) return;
            p.set(310, -1, 2, kP);
            p.volume = static_cast<float>(e.p14() / 256.0 +
                                          e.constant(e.update ? K::row_93_update_volume : K::row_93_start_volume));
            return;
        }
        case 106: {
            uint32_t m = e.music();
            if (m == 0) return;
            const bool loud =
                e.f.get(MusicSlot::volume.at(m), RampTriple::current) > e.constant(K::row_106_volume_threshold);
            // The choice between the two effects counts only at start; an update adjusts the
            // playing effect and does not switch it.
            p.set(loud ? 526 : 655, 22, 2, 0);
            return;
        }
        case 107:
        case 108:
            // Played through sfx_play and not held, so number stays -1 and the table entry gets no
            // new handle.
            e.f.call<sfx_play>(row == 107 ? 658 : 659, 0);
            return;
        // Starts no sound of its own; it only offers its x to row118_pending. With -256 pending,
        // the header's mark for none, the limit is 320, so x = 100 (distance 36) is stored.
        case 117: {
            if (e.args == 0) return;
            const int x = e.f.get(SoundArgs::pan_pair.at(e.args), SoundPanPair::x);
            const int w = e.f.get(SoundLayer::row118_pending);
            if (std::abs(64 - x) < 64 - w) e.f.set(SoundLayer::row118_pending, static_cast<int16_t>(x));
            return;
        }
        case 118:
            p.set(665, 27, 2, 0);
            p.own_position = true;
            return;
        default:
            break;
    }
    // A row missing from the table leaves number at -1.
    auto it = std::lower_bound(std::begin(kRows), std::end(kRows), row, [](const Row& r, int v) { return r.row < v; });
    if (it != std::end(kRows) && it->row == row) apply_fixed(e, *it, p);
}

// Row 118 pans by three bands of x and fades outside 0 to 127: x = -60 gives pan 30 and half
// volume, x = 187 gives pan 100 and half volume.
void place(const Env& e, Params& p) {
    if (p.own_position) {
        if (e.args == 0) return;
        const int16_t x = e.f.get(SoundArgs::pan_pair.at(e.args), SoundPanPair::x);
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
    // sfx_place takes addresses in game memory, so pan and volume pass through a stack frame, pan
    // as s16 at 0 and volume as f32 at 4, and are read back afterwards.
    ZadoveStackFrame frame(e.f.ctx, 8);
    e.f.wr<int16_t>(frame.addr(0), p.pan);
    e.f.wr<float>(frame.addr(4), p.volume);
    e.f.call<sfx_place>(SoundArgs::pan_pair.at(e.args), frame.addr(0), frame.addr(4));
    p.pan = e.f.rd<int16_t>(frame.addr(0));
    p.volume = e.f.rd<float>(frame.addr(4));
}

// Order matters: the height shift comes first and the class scale works on its result. A y of 64
// shifts nothing, while 144 lowers the frequency by 0.1.
void finish(const Env& e, const Params& p, uint32_t slot) {
    double freq = p.freq;
    if ((p.marks & kH) && e.args != 0)
        freq = static_cast<float>(freq - (e.f.get(SoundArgs::pan_pair.at(e.args), SoundPanPair::y) - 64) / 800.0);
    if (p.marks & kC) {
        freq = e.update ? class_scaled<TableSoundUpdateScales>(e.f, e.args, static_cast<float>(freq))
                        : class_scaled<TableSoundStartScales>(e.f, e.args, static_cast<float>(freq));
    }
    e.f.call<effect_set_frequency>(slot, zadove_float_to_bits(static_cast<float>(freq)), 0);
    if (p.marks & kP) zone_reverb(e.f, slot);
}

// Must pass before entry_of, which casts both numbers to unsigned and so would turn a negative one
// into a huge index.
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

// table_sound_start: start a table sound: a0 = row, a1 = column, a2 = argument record; the row's
// effect started as a held effect in place of what the entry held, and kept in
// the entry.
GAME_FUNC(0x80015E74, 0x1728, table_sound_start) {
    Frame f(rdram, ctx);
    int row = f.arg_s32(0);
    int column = f.arg_s32(1);
    Env e{f, f.arg_u32(2), false};
    // Out-of-range requests would index past the table.
    if (!valid(row, column)) return;
    const Global<uint32_t> entry = entry_of(row, column);
    // Done before the row rules, so a row that yields no effect still has its earlier sound
    // stopped.
    f.call<effect_stop_held>(f.get(entry));
    Params p;
    apply_row(e, row, p);
    if (p.number == -1) return;
    place(e, p);
    uint32_t slot = static_cast<uint32_t>(
        f.call<effect_start_held>(static_cast<int32_t>(p.number), static_cast<int32_t>(p.group),
                                  static_cast<int32_t>(p.priority), static_cast<int32_t>(p.pan), p.volume));
    f.set(entry, slot);
    // The start call takes no frequency, so it is set here, once the slot is known.
    finish(e, p, slot);
}

// table_sound_update: update a table sound: the same arguments; the pan, volume and frequency of
// the entry's playing effect by the row's rules, while the game is not paused.
GAME_FUNC(0x8001759C, 0x1144, table_sound_update) {
    Frame f(rdram, ctx);
    int row = f.arg_s32(0);
    int column = f.arg_s32(1);
    Env e{f, f.arg_u32(2), true};
    if (!valid(row, column)) return;
    if (f.get(SoundLayer::paused) != 0) return;
    // Checked before apply_row, so a row's side actions, such as sfx_play or the level events, run
    // on update only while its entry is in use and the game is not paused.
    if (f.call<held_sound_in_use>(row, column) != 1) return;
    Params p;
    apply_row(e, row, p);
    if (p.number == -1) return;
    place(e, p);
    const uint32_t slot = f.get(entry_of(row, column));
    f.call<effect_set_pan>(slot, static_cast<int32_t>(p.pan), 0);
    f.call<effect_set_volume>(slot, zadove_float_to_bits(p.volume), 0);
    finish(e, p, slot);
}
