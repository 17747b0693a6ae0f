// The sound-effect catalogue: turns a sound ID and its argument record into
// one start of a one-shot effect, with the effect number, group, priority,
// placement from the on-screen position and the frequency adjustments.
#include "game/function.h"
#include <algorithm>
#include <iterator>

#include "game/records/audio_driver.h"
#include "game/records/effect_slot.h"
#include "game/records/music_slot.h"
#include "game/records/sound_args.h"
#include "game/records/sound_globals.h"
#include "game/records/sound_scales.h"
#include "sound/effect_adjustments.h"

namespace game::sound {
namespace {

using K = SfxCatalogueConstants;

// Independent bits that sfx_play tests after the choice is made: kR adds a random frequency
// offset, kU skips both screen placement and zone reverb, kC applies the class scaling. They
// combine with |, so a new mark needs the next free power of two.
enum Mark : uint8_t { kR = 1, kU = 2, kC = 4 };

// The extra rule a table row may carry; fixed() applies it after the row's effect is set.
enum class Other : uint8_t {
    kNone,
    kVolP14Over256Freq0875,
    kVolK,
    kFreqK,
    kFreqOnePlusP14K,
    kVolP14Over128,
    kFreqOnePlusP14Over12,
};

// One row covers the IDs first to last inclusive, and consecutive IDs map to consecutive effects
// counted up from `effect`.
struct Fixed {
    int16_t first, last, effect;
    int8_t group, priority;
    uint8_t marks;
    Other other;
    // Read only under kVolK, kFreqK and kFreqOnePlusP14K; the other rules ignore it.
    Global<double> k;  // the constant the extra rule reads
};

// Rows must stay in ascending order of `first` and must not overlap, because fixed() searches them
// with a binary search and looks at one candidate row.
constexpr Fixed kFixed[] = {
#include "sfx_catalogue_table.inc"
};

// The defaults are a request for nothing: number -1 makes sfx_play stop before starting an effect.
// Pan 63 is the middle of 0 to 127, and volume and freq of 1.0 leave the effect unchanged.
struct Request {
    int16_t number = -1;
    int16_t group = -1;
    int16_t priority = 0;
    int16_t pan = 63;
    float volume = 1.0f;
    float freq = 1.0f;
    uint8_t marks = 0;

    // Leaves pan, volume and freq alone, so a case can adjust those separately from choosing the
    // effect.
    void set(int n, int g, int p, uint8_t m) {
        number = static_cast<int16_t>(n);
        group = static_cast<int16_t>(g);
        priority = static_cast<int16_t>(p);
        marks = m;
    }
};

// Holds the frame by reference, so it must not outlive the sfx_play call that built it.
struct Ctx {
    const Frame& f;
    uint32_t args;

    // A request without a record reads its fields as zero rather than
    // dereferencing address 0.
    int32_t field(Field<int32_t> word) const { return args == 0 ? 0 : f.get(args, word); }
    int32_t p14() const { return field(SoundArgs::param); }
    // Reads the driver's seed without stepping it, so two reads with no change to the seed in
    // between give the same number.
    uint32_t rnd() const { return f.get(AudioDriverState::kAddress, AudioDriverState::random_seed); }
    bool even() const { return (rnd() & 1) == 0; }
    bool flag(Global<uint8_t> g) const { return f.get(g) != 0; }
    // A constant of the game's data.
    double constant(Global<double> k) const { return f.get(k); }
    bool row29_playing() const { return f.call<held_sound_in_use>(29, 0) != 0; }
    // Sequence of a music slot in use, -1 when the slot is empty.
    int music_seq(Global<uint32_t> music) const {
        // An empty slot gives -1, which matches no sequence compared against below and fails the
        // `seq >= 0` tests.
        const uint32_t slot = f.get(music);
        return slot == 0 ? -1 : f.get(slot, MusicSlot::sequence);
    }
    // Re-enters sfx_play with the same argument record, and the nested effect is started before
    // the outer one. The IDs requested here (172, 208, 213, 214) make no further requests, so the
    // nesting is one level deep.
    void request(int id) const { f.call<sfx_play>(id, args); }
};

// The loop starts at 1, so the result is base to the power p14 - 1: p14 of 3 multiplies twice, and
// 1 or less gives 1.0.
float power(double base, int32_t p14) {
    double result = 1.0;
    for (int32_t i = 1; i < p14; i++) result *= base;
    return static_cast<float>(result);
}

template <size_t N>
int pick(int32_t v, int first, const int (&table)[N]) {
    // Values outside the table give -1, the same as a -1 entry inside it, so callers need the
    // single test n >= 0. With first = 1 and 12 entries, 1 to 12 are accepted and 10 reads
    // table[9].
    if (v < first || v >= first + static_cast<int>(N)) return -1;
    return table[v - first];
}

// The entries with a selector or a side action; false when the ID has none.
bool special(const Ctx& c, int id, Request& r) {
    // Cases that test this leave the request empty but still return true, so the ID does not fall
    // through to the fixed table.
    const bool silenced = c.flag(SoundLayer::loops_suppressed);
    switch (id) {
        // These IDs are accepted and start nothing: returning true with number still -1 keeps
        // fixed() from being asked.
        case 0:
        case 20:
        case 31:
        case 188:
        case 524:
        case 527:
        case 528:
        case 561:
        case 566:
        case 567:
        case 568:
        case 569:
        case 570:
        case 580:
        case 581:
        case 583:
        case 589:
        case 591:
        case 592:
        case 661:
            return true;
        case 1: {
            int32_t v = c.field(SoundArgs::variant);
            static const int t[] = {0, 1, 2, 3, 122, 187, 216, 219, -2, 0, 503, 0};
            // Variants above 12 fall back to effect 0, while 0 or below, including the 0 read
            // without a record, gives -1 and starts nothing.
            int n = v > 12 ? 0 : pick(v, 1, t);
            // Variant 9 holds -2, a marker for an even-or-odd choice. It has to be resolved before
            // the n >= 0 test, which would otherwise drop it.
            if (n == -2) n = c.even() ? 331 : 330;
            if (n >= 0) r.set(n, 5, 5, kR);
            // Variant 10 uses the same effect 0 as variant 1 and differs from it in this volume.
            if (v == 10) r.volume = static_cast<float>(c.constant(K::sound_1_volume));
            return true;
        }
        case 2: {
            int32_t v = c.field(SoundArgs::variant);
            static const int t[] = {8, 9, 10, 97, 123, 188, 217, 220, -1, 8, 504, 8};
            // No fallback here: variants above 12 start nothing, and neither does variant 9.
            int n = pick(v, 1, t);
            if (n >= 0) r.set(n, 5, 3, kR);
            if (v == 10) r.volume = static_cast<float>(c.constant(K::sound_2_volume));
            return true;
        }
        case 3: {
            int32_t v = c.field(SoundArgs::variant);
            static const int t[] = {4, 6, 7, 3, 122, 4, 218, 221, -1, 4, 4, 4};
            int n = pick(v, 1, t);
            if (n >= 0) r.set(n, 5, 5, kR);
            if (v == 10) r.volume = static_cast<float>(c.constant(K::sound_3_volume));
            return true;
        }
        case 4:
            // Sequence 12 in either music slot selects effect 153, which is unplaced; otherwise
            // one of 375 to 377 is taken from the seed.
            if (c.music_seq(SoundLayer::main_music) == 12 || c.music_seq(SoundLayer::second_music) == 12)
                r.set(153, -1, 2, kR | kU | kC);
            else
                r.set(375 + static_cast<int>(c.rnd() % 3), 4, 3, kR | kC);
            return true;
        case 7:
        case 8: {
            int32_t v = c.field(SoundArgs::sub_variant);
            // ID 7 gives effects 36 to 38 and ID 8 gives 39 to 41 for sub-variants 0 to 2.
            if (!silenced && v >= 0 && v <= 2) r.set((id == 7 ? 36 : 39) + v, 4, 3, kC);
            return true;
        }
        case 10:
        case 11:
            if (!silenced) r.set(id == 10 ? 42 : 43, 4, 3, kR | kC);
            return true;
        case 12:
            r.set(c.even() ? 381 : 380, 4, 3, kR | kC);
            return true;
        case 15: {
            static const int t[] = {394, 397, 398, 395, -1, -1, -1, -1, 396, 396};
            // The selector is a sound-layer variable, not part of the argument record; values 4 to
            // 7 start nothing.
            int n = pick(c.f.get(SoundLayer::selector15), 0, t);
            if (n >= 0) r.set(n, 4, 3, kC);
            return true;
        }
        case 18:
        case 118: {
            static const int t18[] = {20, 382, 20, 383};
            static const int t118[] = {336, 331, 387, 331};
            int32_t v = c.f.get(SoundLayer::last_music_mode);
            int n = id == 18 ? pick(v, 0, t18) : pick(v, 0, t118);
            // The suppression applies to 118 alone; 18 still starts its effect.
            if (id == 118 && silenced) n = -1;
            if (n >= 0) r.set(n, 4, 3, kC);
            return true;
        }
        case 28:
            // Without the held sound, ID 208 is played in full in place of this one, and the
            // request here stays empty.
            if (c.row29_playing())
                r.set(49, -1, 6, kR);
            else
                c.request(208);
            return true;
        case 29:
            r.set(586, 8, 6, 0);
            if (c.p14() >= 2) r.freq = power(c.constant(K::sound_29_freq_base), c.p14());
            return true;
        case 30: {
            int32_t v = c.p14();
            // Parameters 1 to 3 give effects 80 to 82; everything else, including a missing
            // record, gives 83.
            r.set(v >= 1 && v <= 3 ? 79 + v : 83, 8, 4, 0);
            return true;
        }
        case 45:
        case 46:
            r.set(id == 45 ? 98 : 99, -1, 4, kR);
            if (c.row29_playing())
                r.freq = static_cast<float>(c.constant(id == 45 ? K::sound_45_freq : K::sound_46_freq));
            return true;
        case 61:
        case 148:
        case 558:
        case 577:
        case 586:
        case 600:
        case 625: {
            // The inner switch only picks the effect; the seven IDs share the halved volume below.
            // Placement can attenuate that 0.5 further.
            switch (id) {
                case 61:
                    r.set(145, -1, 6, kR);
                    break;
                case 148:
                    r.set(421, -1, 6, kR);
                    break;
                case 558:
                    r.set(229, -1, 4, kR);
                    break;
                case 577:
                    r.set(265, -1, 4, kR);
                    break;
                case 586:
                    r.set(228, 16, 4, 0);
                    break;
                case 600:
                    r.set(350, 16, 4, 0);
                    break;
                default:
                    r.set(415, 19, 4, 0);
                    break;
            }
            if (c.row29_playing()) r.volume = 0.5f;
            return true;
        }
        case 80:
            if (!silenced) r.set(190, -1, 6, kR);
            return true;
        case 81:
            if (!silenced) r.set(192, -1, 4, 0);
            return true;
        case 86:
        case 212: {
            // ID 86 plays 213 first, then its own effect from the table shared with 212. When the
            // parameter has no entry, 86 falls back to 519 and 212 starts nothing.
            if (id == 86) c.request(213);
            static const int t[] = {467, 468, 469, -1, -1, -1, -1, 470, 471};
            int n = pick(c.p14(), 1, t);
            if (n < 0 && id == 86) n = 519;
            if (n >= 0) r.set(n, -1, 2, 0);
            return true;
        }
        case 92: {
            static const int t[] = {334, 239, 337};
            int n = pick(c.p14(), 1, t);
            if (n >= 0) r.set(n, -1, 3, kR);
            return true;
        }
        case 96:
            if (c.row29_playing()) r.set(243, -1, 6, kR);
            return true;
        case 129:
            r.set(c.even() ? 374 : 358, 4, 5, kR | kC);
            if (c.flag(SoundLayer::switch_129)) r.volume = static_cast<float>(c.constant(K::sound_129_volume));
            return true;
        case 130:
            r.set(359, 4, 5, kR | kC);
            if (c.flag(SoundLayer::switch_130)) r.volume = static_cast<float>(c.constant(K::sound_130_volume));
            return true;
        case 151:
        case 152:
        case 153:
        case 154:
        case 155:
        case 156: {
            static const int t[] = {647, 646, 644, 648, 645, 649};
            c.request(214);
            // The index stays within 0 to 5 because the case labels are exactly 151 to 156;
            // another label needs another entry.
            r.set(t[id - 151], -1, 4, 0);
            return true;
        }
        case 161:
            // Starts music instead of an effect, so the request stays empty.
            c.f.call<sound_play_second_music>(64, 0);
            return true;
        case 165:
            r.set(c.flag(SoundLayer::switch_165) ? 330 : 331, 4, 3, kR | kC);
            return true;
        case 168:
        case 530:
            // Both IDs play effect 144, but 168 is unplaced with no group, while 530 is placed and
            // in group 1; each has its own frequency base.
            if (id == 168)
                r.set(144, -1, 2, kU);
            else
                r.set(144, 1, 2, 0);
            if (c.p14() >= 2)
                r.freq = power(c.constant(id == 168 ? K::sound_168_freq_base : K::sound_530_freq_base), c.p14());
            return true;
        case 175:
            r.set(342, 4, 3, kR | kC);
            if (c.flag(SoundLayer::switch_175)) r.volume = static_cast<float>(c.constant(K::sound_175_volume));
            return true;
        case 176:
        case 183:
        case 651:
            if (!silenced) r.set(id == 176 ? 507 : id == 183 ? 510 : 523, -1, 4, kR);
            return true;
        case 178: {
            // With an empty main slot nothing starts; sequence 37 has its own pair of effects, and
            // other sequences share 653 and 654.
            int seq = c.music_seq(SoundLayer::main_music);
            if (seq == 37)
                r.set(c.even() ? 652 : 593, 22, 4, kR);
            else if (seq >= 0)
                r.set(c.even() ? 654 : 653, 22, 4, kR);
            return true;
        }
        case 180: {
            r.set(571, 22, 4, kR);
            int seq = c.music_seq(SoundLayer::main_music);
            // Parameter 3 with main music present has two outcomes: sequence 53 is stopped and
            // effect 571 still starts, while another sequence keeps playing and the effect becomes
            // 656 with the same group, priority and marks.
            if (c.p14() == 3 && seq >= 0) {
                if (seq == 53)
                    c.f.call<sound_stop_main_music>(0);
                else
                    r.number = 656;
            }
            return true;
        }
        case 213: {
            int32_t v = c.field(SoundArgs::index);
            if (v >= 2 && v <= 30) r.set(613 + v, -1, 0, 0);
            return true;
        }
        case 507:
            c.f.call<sound_level_loops>(1, 0);
            r.set(426, -1, 2, 0);
            return true;
        case 525:
            c.request(172);
            r.set(613, -1, 2, kU);
            return true;
        case 529:
            // Only the music stop is conditional; effect 143 starts either way.
            if (c.f.get(SoundLayer::mode_word) == 2 && c.music_seq(SoundLayer::main_music) == 14)
                c.f.call<sound_stop_main_music>(0);
            r.set(143, 12, 4, kR);
            return true;
        case 553:
        case 554: {
            int32_t v = c.p14();
            // ID 553 gives effects 203 to 208 and ID 554 gives 209 to 214.
            if (v >= 1 && v <= 6) r.set((id == 553 ? 202 : 208) + v, 0, 2, kU);
            return true;
        }
        case 560: {
            static const int t[] = {583, 584, 583, 583, 584, 583, 583, 584, 583, 584, 583, 584, 232};
            int n = pick(c.p14(), 1, t);
            if (n >= 0) r.set(n, -1, 6, kR);
            return true;
        }
        case 593: {
            static const int t[] = {322, 149, 322, 322, 322, 149, 149, 322, 322,
                                    322, 322, 322, 322, 322, 323, 323, 149};
            int n = pick(c.field(SoundArgs::level), 0, t);
            if (n >= 0) r.set(n, 24, 2, kU);
            return true;
        }
        case 608: {
            int32_t v = c.p14();
            if (v >= 1 && v <= 8) r.set(363 + v, -1, 2, kU);
            return true;
        }
        case 617: {
            int32_t v = c.p14();
            if (v >= 1 && v <= 5) r.set(656 + v, -1, 3, 0);
            return true;
        }
        case 645:
            r.set(501, 14, 4, 0);
            if (c.p14() == 2) r.number = c.flag(SoundLayer::switch_645) ? 529 : 530;
            return true;
        default:
            // The only path that lets fixed() look the ID up; a case that deliberately plays
            // nothing must return true instead.
            return false;
    }
}

// Finds the first row whose `first` is above the ID; the row before it is the only one that can
// contain the ID. An ID below the first row, or in a gap after a row's `last`, leaves the request
// empty.
void fixed(const Ctx& c, int id, Request& r) {
    auto it =
        std::upper_bound(std::begin(kFixed), std::end(kFixed), id, [](int v, const Fixed& e) { return v < e.first; });
    if (it == std::begin(kFixed)) return;
    const Fixed& entry = *(it - 1);
    if (id > entry.last) return;
    // A row with first 100, last 104 and effect 50 would turn ID 102 into effect 52.
    r.set(entry.effect + (id - entry.first), entry.group, entry.priority, entry.marks);
    switch (entry.other) {
        case Other::kNone:
            break;
        case Other::kVolP14Over256Freq0875:
            // A parameter of 0 gives volume 0.5 and 128 gives 1.0.
            r.volume = static_cast<float>(c.p14() / 256.0 + 0.5);
            r.freq = 0.875f;
            break;
        case Other::kVolK:
            r.volume = static_cast<float>(c.constant(entry.k));
            break;
        case Other::kFreqK:
            r.freq = static_cast<float>(c.constant(entry.k));
            break;
        case Other::kFreqOnePlusP14K:
            r.freq = static_cast<float>(1.0 + c.p14() * c.constant(entry.k));
            break;
        case Other::kVolP14Over128:
            r.volume = static_cast<float>(c.p14() / 128.0);
            // A parameter of 128 gives full volume; 0, also read when there is no record, gives
            // volume 0.
            break;
        case Other::kFreqOnePlusP14Over12:
            // A parameter of 12 doubles the frequency; the steps between are linear.
            r.freq = static_cast<float>(1.0 + c.p14() / 12.0);
            break;
    }
}

bool in_ranges(int32_t id) { return (id >= 0 && id <= 218) || (id >= 500 && id <= 661) || (id >= 1000 && id <= 1069); }

// Pan from the horizontal position, attenuation from the distance off screen.
void place(const Frame& f, uint32_t pair, int16_t& pan, float& volume) {
    // Without a position the caller's pan and volume stand.
    if (pair == 0) return;
    const int16_t x = f.get(pair, SoundPanPair::x);
    const int16_t y = f.get(pair, SoundPanPair::y);
    if (x < 0) {
        pan = 0;
        // Off screen, 40 units halve the volume: x = -40 divides by 2. The negation is done in
        // int, so even -32768 does not overflow.
        volume = static_cast<float>(volume / (1.0 + static_cast<double>(-x) / 40.0));
    } else if (x <= 127) {
        pan = x;
    } else {
        pan = 127;
        volume = static_cast<float>(volume / (1.0 + static_cast<double>(x - 127) / 40.0));
    }
    // Vertical distance counts double, since 20 units halve the volume, and it multiplies with the
    // horizontal loss: x = -40 with y = 147 leaves a quarter. It does not affect pan.
    if (y < 0)
        volume = static_cast<float>(volume / (1.0 + static_cast<double>(-y) / 20.0));
    else if (y > 127)
        volume = static_cast<float>(volume / (1.0 + static_cast<double>(y - 127) / 20.0));
}

}  // namespace
}  // namespace game::sound

using namespace game;
using namespace game::sound;

// Placement: a0 = position pair, a1 = address of the pan, a2 = address of the
// volume; the pan from the horizontal position and the volume attenuated by
// the distance off screen.
GAME_FUNC(0x80011AE4, 0x158, sfx_place) {
    Frame f(rdram, ctx);
    uint32_t pair = f.arg_u32(0);
    uint32_t pan_addr = f.arg_u32(1);
    uint32_t vol_addr = f.arg_u32(2);
    if (pair == 0) return;
    // Both addresses are read and written back, so the caller must fill them with starting values
    // first.
    int16_t pan = f.rd<int16_t>(pan_addr);
    float volume = f.rd<float>(vol_addr);
    place(f, pair, pan, volume);
    f.wr<int16_t>(pan_addr, pan);
    f.wr<float>(vol_addr, volume);
}

// Sound effect: a0 = sound ID, a1 = argument record; the catalogue's effect
// for it started as a one-shot effect, placed and adjusted. IDs outside the
// catalogue's ranges do nothing.
GAME_FUNC(0x80011D1C, 0x4158, sfx_play) {
    Frame f(rdram, ctx);
    int32_t id = f.arg_s32(0);
    Ctx c{f, f.arg_u32(1)};
    if (!in_ranges(id)) return;
    Request r;
    // The special cases take precedence; the table is consulted only for IDs they do not claim.
    if (!special(c, id, r)) fixed(c, id, r);
    if (r.number == -1) return;
    // Has to come before effect_start, which takes the finished pan and volume.
    if (!(r.marks & kU)) place(f, SoundArgs::pan_pair.at(c.args), r.pan, r.volume);
    f.call<effect_start>(static_cast<int32_t>(r.number), static_cast<int32_t>(r.group),
                         static_cast<int32_t>(r.priority), static_cast<int32_t>(r.pan), r.volume);
    // Adds between -0.07 and +0.08: remainder 0 gives +0.08 and 15 gives -0.07. The offset is
    // added rather than multiplied, so it weighs more on low frequencies.
    if (r.marks & kR)
        r.freq = static_cast<float>(r.freq + static_cast<double>(8 - static_cast<int32_t>(c.rnd() % 16)) / 100.0);
    // Runs after the random offset and so takes the already varied frequency.
    if (r.marks & kC) r.freq = class_scaled<SfxCatalogueScales>(f, c.args, r.freq);
    // Must be read after this call's own effect_start, because a nested request has started an
    // effect of its own before it.
    const uint32_t slot = f.get(EffectEngine::last_slot);
    // The frequency is not part of effect_start, so it is applied to the slot afterwards, passed
    // as the float's bit pattern.
    f.call<effect_set_frequency>(slot, zadove_float_to_bits(r.freq), 0);
    if (!(r.marks & kU)) zone_reverb(f, slot);
}
