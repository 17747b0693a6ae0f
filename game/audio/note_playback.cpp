// Note playback: one update of every note, the per-update synthesis record,
// attaching notes to layers, player and channel volume, and the bank lookups.
#include "game/function.h"
#include "audio/notes.h"
#include "game/sections.h"

namespace {

using namespace game::audio::a5;

// Note-list and envelope operations of the allocator and the envelopes.
constexpr uint32_t kReleaseLayer = 0x8000BC14;
constexpr uint32_t kPushFront = 0x8000C130;
constexpr uint32_t kRemove = 0x8000C170;
constexpr uint32_t kVibratoStart = 0x8000CEEC;
constexpr uint32_t kPortamentoStart = 0x8000CFA4;
constexpr uint32_t kEnvelopeInit = 0x8000CFD0;
constexpr uint32_t kEnvelopeUpdate = 0x8000CFF0;
constexpr uint32_t kPitchUpdate = 0x8000CE90;

float rf(uint8_t* rdram, uint32_t a) { return rd<float>(rdram, a); }
uint32_t rw(uint8_t* rdram, uint32_t a) { return rd<uint32_t>(rdram, a); }
uint8_t rb(uint8_t* rdram, uint32_t a) { return rd<uint8_t>(rdram, a); }
void set_bits(uint8_t* rdram, uint32_t a, uint8_t bits) { wr<uint8_t>(rdram, a, rb(rdram, a) | bits); }
void clear_bits(uint8_t* rdram, uint32_t a, uint8_t bits) {
    wr<uint8_t>(rdram, a, rb(rdram, a) & static_cast<uint8_t>(~bits));
}
void copy_bytes(uint8_t* rdram, uint32_t dst, uint32_t src, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) wr<uint8_t>(rdram, dst + i, rb(rdram, src + i));
}

// A channel without a player (or a layer without a channel) is never muted:
// reading through the null address would leave console memory.
bool player_mutes(uint8_t* rdram, uint32_t channel, uint8_t behaviour) {
    if (channel == 0) return false;
    uint32_t p = rw(rdram, channel + chan::kPlayer);
    if (p == 0) return false;
    return (rb(rdram, p + player::kFlags) & player::kMuted) != 0 &&
           (rb(rdram, channel + chan::kMute) & behaviour) != 0;
}

void free_note(uint8_t* rdram, zadove_context* ctx, uint32_t n) {
    game::call<func_8000B2D4>(rdram, ctx, n);
    game::call<func_8000C170>(rdram, ctx, n);
    game::call<func_8000DB94>(rdram, ctx, rw(rdram, n + link::kOwner) + pool::kFree, n);
}

void request_quick_release(uint8_t* rdram, uint32_t n) {
    set_bits(rdram, n + note::kEnv + env::kFlags, env::kReleaseReq);
    wr<float>(rdram, n + note::kEnv + env::kFade, rf(rdram, drv::kQuickFade));
}

}  // namespace

GAME_FUNC(0x8000B164, 0xB0) {
    const uint32_t r = static_cast<uint32_t>(ctx->r4);
    float f = zadove_arg_f(rdram, ctx, 1);
    if (f < 2.0f) {
        clear_bits(rdram, r + rec::kFlags1, 0x01);
        float cap = rf(rdram, data::kPitchLimitLow);
        if (f > cap) f = cap;
    } else {
        set_bits(rdram, r + rec::kFlags1, 0x01);
        f = f > rf(rdram, data::kPitchHighAbove) ? rf(rdram, data::kPitchHighCap) : f * 0.5f;
    }
    wr<int16_t>(rdram, r + rec::kPitch, static_cast<int16_t>(static_cast<int32_t>(f * 32768.0f)));
}

GAME_FUNC(0x8000ADA0, 0x3C4) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t r = f.arg_u32(1);
    const uint32_t a = f.arg_u32(2);
    wr<uint8_t>(rdram, r + rec::kFlags0, rb(rdram, n + note::kSynth));
    wr<uint8_t>(rdram, r + rec::kFlags1, rb(rdram, n + note::kSynth1));
    wr<uint32_t>(rdram, r + rec::kSample, rw(rdram, n + note::kSample));
    wr<uint8_t>(rdram, r + rec::kHarm, rb(rdram, n + note::kHarmChange));
    f.call<func_8000B164>(r, rf(rdram, a + attr::kFreq));

    const uint32_t pan = rb(rdram, a + attr::kPan) & 0x7F;
    const uint8_t stereo = rb(rdram, a + attr::kStereo);
    const int8_t mode = rd<int8_t>(rdram, drv::kOutputMode);
    float left, right;
    if ((rb(rdram, n + note::kSynth) & note::kStereoFx) != 0 && (mode == 0 || mode == 1 || mode == 3)) {
        if (mode == 0) {
            wr<uint8_t>(rdram, r + rec::kDelayL, 0);
            wr<uint8_t>(rdram, r + rec::kDelayR, 0);
            left = rf(rdram, data::kStereoLeft + 4 * pan);
            right = rf(rdram, data::kStereoRight - 4 * pan);
            // A note panned hard to one side marks its strong side for the
            // stereo effects; the layer's stereo bits flip it.
            uint8_t side = pan < 0x20 ? 0x08 : (pan > 0x60 ? 0x04 : 0x00);
            side ^= static_cast<uint8_t>((stereo << 2) & 0x0C);
            uint8_t f0 = rb(rdram, r + rec::kFlags0) & static_cast<uint8_t>(~0x0D);
            wr<uint8_t>(rdram, r + rec::kFlags0, f0 | side);
        } else if (mode == 1) {
            const uint32_t index = pan >> 1;
            wr<uint8_t>(rdram, r + rec::kDelayL, rd<uint16_t>(rdram, data::kHeadDelays + 2 * index));
            wr<uint8_t>(rdram, r + rec::kDelayR, rd<uint16_t>(rdram, data::kHeadDelays + 2 * (0x3F - index)));
            uint8_t f0 = rb(rdram, r + rec::kFlags0) & static_cast<uint8_t>(~0x0C);
            wr<uint8_t>(rdram, r + rec::kFlags0, f0 | 0x01);
            left = rf(rdram, data::kHeadLeft + 4 * pan);
            right = rf(rdram, data::kHeadRight - 4 * pan);
        } else {
            left = right = rf(rdram, data::kMonoFactor);
        }
    } else if (mode == 3) {
        left = right = rf(rdram, data::kMonoFactor);
    } else {
        left = rf(rdram, data::kPlainLeft + 4 * pan);
        right = rf(rdram, data::kPlainRight - 4 * pan);
    }
    float v = rf(rdram, a + attr::kVelocity);
    if (v < 0.0f) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    const float scale = rf(rdram, data::kVolumeScale);
    wr<int16_t>(rdram, r + rec::kVolL, static_cast<int16_t>(static_cast<int32_t>(left * v * scale)));
    wr<int16_t>(rdram, r + rec::kVolR, static_cast<int16_t>(static_cast<int32_t>(right * v * scale)));
    wr<uint8_t>(rdram, r + rec::kGain, rb(rdram, a + attr::kGain));
    wr<uint32_t>(rdram, r + rec::kFilter, rw(rdram, a + attr::kFilter));
    wr<uint8_t>(rdram, r + rec::kReverb, rb(rdram, a + attr::kReverb));
}

GAME_FUNC(0x8000B2D4, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    clear_bits(rdram, n + note::kSynth, note::kEnabled | note::kNeedsSetUp | note::kFinished);
    wr<uint8_t>(rdram, n + note::kPriority, 0);
    wr<uint8_t>(rdram, n + note::kRelease, 0);
    wr<uint32_t>(rdram, n + note::kLayer, kNone);
    wr<uint32_t>(rdram, n + note::kPrevLayer, kNone);
    wr<uint8_t>(rdram, n + note::kEnv + env::kFlags, 0);
    wr<float>(rdram, n + note::kEnv + env::kLevel, 0.0f);
}

GAME_FUNC(0x8000BC34, 0x104) {
    const uint32_t n = static_cast<uint32_t>(ctx->r4);
    const uint32_t l = static_cast<uint32_t>(ctx->r5);
    uint32_t id = static_cast<uint32_t>(ctx->r6) & 0xFF;
    if (id < 0x80) id = 0x80;
    const float freq = rf(rdram, l + layer::kFreq);
    float f = freq;
    const float extent = rf(rdram, l + layer::kPortExtent);
    if (rb(rdram, l + layer::kPort) != 0 && extent > 0.0f) f *= 1.0f + extent;
    uint32_t h = 0;
    while (h < 3 && !(f < rf(rdram, data::kHarmThresholds[h]))) h++;
    wr<float>(rdram, l + layer::kFreq, freq * rf(rdram, data::kHarmScales[h]));
    wr<uint8_t>(rdram, n + note::kWaveId, id);
    wr<uint8_t>(rdram, n + note::kHarmonic, h);
    wr<uint32_t>(rdram, n + note::kSample, rw(rdram, data::kWaveTable + 4 * id) + 0x80 * h);
    game::ret(ctx, h);
}

namespace {
uint32_t wave_id_of(uint8_t* rdram, uint32_t l) {
    uint32_t id = rb(rdram, l + layer::kInstrument);
    if (id == 0xFF) id = static_cast<uint32_t>(rd<int16_t>(rdram, rw(rdram, l + layer::kChannel) + chan::kInstrument));
    return id;
}
}  // namespace

GAME_FUNC(0x8000BD38, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    const uint32_t old = rb(rdram, n + note::kHarmonic);
    const uint32_t h = static_cast<uint32_t>(f.call<func_8000BC34>(n, l, wave_id_of(rdram, l)));
    if (h != old) wr<uint8_t>(rdram, n + note::kHarmChange, h * 4 + old);
}

GAME_FUNC(0x8000B214, 0xC0) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t l = rw(rdram, n + note::kLayer);
    const uint32_t c = rw(rdram, l + layer::kChannel);
    const uint32_t points =
        rb(rdram, l + layer::kEnvSource) != 0 ? rw(rdram, l + layer::kPoints) : rw(rdram, c + chan::kPoints);
    f.call<func_8000CFD0>(n + note::kEnv, points);
    wr<uint8_t>(rdram, n + note::kEnv + env::kFlags, 1);
    wr<uint8_t>(rdram, n + note::kRelease, 0);
    copy_bytes(rdram, n + note::kSynth, data::kSynthTemplateAttach, note::kSynthSize);
    const uint32_t id = wave_id_of(rdram, l);
    wr<uint32_t>(rdram, n + note::kSample, rw(rdram, l + layer::kSound));
    clear_bits(rdram, n + note::kSynth1, 0x06);
    if (id >= 0x80 && id < 0xC0) {
        set_bits(rdram, n + note::kSynth1, 0x02);
        f.call<func_8000BC34>(n, l, id);
    }
    wr<uint8_t>(rdram, n + note::kBank, rb(rdram, c + chan::kBank));
    uint8_t b0 = rb(rdram, n + note::kSynth) & static_cast<uint8_t>(~note::kStereoFx);
    if (rb(rdram, c + chan::kFlags) & 0x04) b0 |= note::kStereoFx;
    wr<uint8_t>(rdram, n + note::kSynth, b0);
    uint8_t b1 = rb(rdram, n + note::kSynth1) & static_cast<uint8_t>(~0x60);
    wr<uint8_t>(rdram, n + note::kSynth1, b1 | static_cast<uint8_t>((rb(rdram, c + chan::kReverbIndex) & 3) << 5));
}

GAME_FUNC(0x8000C21C, 0x150) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    const uint32_t c = rw(rdram, l + layer::kChannel);
    wr<uint32_t>(rdram, n + note::kPrevLayer, kNone);
    wr<uint32_t>(rdram, n + note::kLayer, l);
    wr<uint8_t>(rdram, n + note::kPriority, rb(rdram, c + chan::kNotePriority));
    wr<uint32_t>(rdram, l + layer::kNote, n);
    set_bits(rdram, l + layer::kFlags, 0x09);
    wr<uint32_t>(rdram, c + chan::kLastNote, n);
    wr<uint32_t>(rdram, c + chan::kLastLayer, l);
    wr<float>(rdram, l + layer::kNoteVel, 0.0f);
    f.call<func_8000B214>(n);
}

GAME_FUNC(0x8000C7E0, 0x130) {
    Frame f(rdram, ctx);
    const int32_t count = rd<int32_t>(rdram, drv::kNoteCount);
    const uint32_t base = rw(rdram, drv::kNotes);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t n = base + note::kSize * static_cast<uint32_t>(i);
        copy_bytes(rdram, n + note::kSynth, data::kSynthTemplateStart, 0x1C);
        wr<uint8_t>(rdram, n + note::kPriority, 0);
        wr<uint8_t>(rdram, n + note::kRelease, 0);
        wr<uint8_t>(rdram, n + note::kWaveId, 0);
        wr<int16_t>(rdram, n + note::kCleared36, 0);
        wr<uint8_t>(rdram, n + note::kEnv + env::kFlags, 0);
        wr<uint8_t>(rdram, n + note::kVib + vib::kActive, 0);
        wr<uint16_t>(rdram, n + note::kPort + port::kPos, 0);
        wr<uint16_t>(rdram, n + note::kPort + port::kSpeed, 0);
        wr<uint32_t>(rdram, n + note::kPrevLayer, kNone);
        wr<uint32_t>(rdram, n + note::kLayer, kNone);
        wr<uint32_t>(rdram, n + note::kWanted, kNone);
        wr<float>(rdram, n + note::kAttrs + attr::kVelocity, 0.0f);
        wr<uint32_t>(rdram, n + note::kWorkBuffer,
                     static_cast<uint32_t>(f.call<func_800035F8>(drv::kWorkPool, note::kWorkBufferSize)));
    }
}

GAME_FUNC(0x8000C910, 0x1A8) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const bool force = f.arg_u32(1) != 0;
    const uint8_t changes = rb(rdram, c + chan::kChanges);
    if ((changes & chan::kChVolume) || force) {
        const uint32_t p = rw(rdram, c + chan::kPlayer);
        float v = rf(rdram, c + chan::kVolume) * rf(rdram, c + chan::kVolumeScale) *
                  rf(rdram, p + player::kAppliedVolume);
        if (player_mutes(rdram, c, chan::kMuteLower)) v *= rf(rdram, p + player::kMuteScale);
        wr<float>(rdram, c + chan::kAppliedVolume, v * v);
    }
    const uint32_t weight = rb(rdram, c + chan::kPanWeight);
    if (changes & chan::kChPan) {
        wr<int32_t>(rdram, c + chan::kWeightedPan, static_cast<int32_t>(rb(rdram, c + chan::kPan) * weight));
    }
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t l = rw(rdram, c + chan::kLayers + 4 * i);
        if (l == 0 || l == kNone) continue;
        const uint8_t lf = rb(rdram, l + layer::kFlags);
        if (!(lf & 0x80) || rw(rdram, l + layer::kNote) == 0) continue;
        const bool all = (lf & 0x01) != 0;
        if ((changes & chan::kChFreq) || all) {
            wr<float>(rdram, l + layer::kNoteFreq, rf(rdram, l + layer::kFreq) * rf(rdram, c + chan::kFreqScale));
        }
        if ((changes & chan::kChVolume) || force || all) {
            wr<float>(rdram, l + layer::kNoteVel,
                      rf(rdram, c + chan::kAppliedVolume) * rf(rdram, l + layer::kVelSquared));
        }
        if ((changes & chan::kChPan) || all) {
            const int32_t pan = (rd<int32_t>(rdram, c + chan::kWeightedPan) +
                                 static_cast<int32_t>((128 - weight) * rb(rdram, l + layer::kPan))) >> 7;
            wr<uint8_t>(rdram, l + layer::kNotePan, static_cast<uint8_t>(pan));
        }
    }
    wr<uint8_t>(rdram, c + chan::kChanges, 0);
}

GAME_FUNC(0x8000CAB8, 0x144) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    int16_t timer = rd<int16_t>(rdram, p + player::kFadeTimer);
    if (timer != 0) {
        float v = rf(rdram, p + player::kFadeVolume) + rf(rdram, p + player::kFadeStep);
        set_bits(rdram, p + player::kFlags, player::kVolumeChanged);
        if (v > 1.0f) v = 1.0f;
        if (v < 0.0f) v = 0.0f;
        wr<float>(rdram, p + player::kFadeVolume, v);
        timer = static_cast<int16_t>(timer - 1);
        wr<int16_t>(rdram, p + player::kFadeTimer, timer);
        if (timer == 0 && rb(rdram, p + player::kFadeState) == 2) {
            f.call<func_8000DAE8>(p);
            return;
        }
    }
    const bool changed = (rb(rdram, p + player::kFlags) & player::kVolumeChanged) != 0;
    if (changed) {
        wr<float>(rdram, p + player::kAppliedVolume, rf(rdram, p + player::kFadeVolume) * rf(rdram, p + player::kVolume));
    }
    for (uint32_t i = 0; i < 16; i++) {
        const uint32_t c = rw(rdram, p + player::kChannels + 4 * i);
        if (c == 0 || !(rb(rdram, c + chan::kFlags) & 0x80)) continue;
        f.call<func_8000C910>(c, changed ? 1u : 0u);
    }
    clear_bits(rdram, p + player::kFlags, player::kVolumeChanged);
}

GAME_FUNC(0x8000B7CC, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t ins = f.arg_u32(0);
    const uint32_t key = f.arg_u32(1) & 0xFF;
    uint32_t off = 0x18;
    if (key < rb(rdram, ins + 1)) off = 0x08;
    else if (key <= rb(rdram, ins + 2)) off = 0x10;
    f.ret(static_cast<int32_t>(ins + off));
}

namespace {
// Instrument (drums false) or drum of a loaded bank; failures leave a code in
// the driver's error word.
uint32_t bank_lookup(uint8_t* rdram, zadove_context* ctx, uint32_t bank, uint32_t index, bool drums) {
    if (bank == 0xFF) return 0;
    if (game::call<func_800066A8>(rdram, ctx, bank) == 0) {
        wr<uint32_t>(rdram, drv::kErrorWord, 0x10000000u + bank);
        return 0;
    }
    const uint32_t e = rw(rdram, drv::kBankTable) + 12 * bank;
    const uint32_t count = rb(rdram, e + (drums ? 1 : 0));
    const uint32_t code = bank * 256 + index;
    if (index >= count) {
        wr<uint32_t>(rdram, drv::kErrorWord, (drums ? 0x4000000u : 0x3000000u) + code);
        return 0;
    }
    const uint32_t array = rw(rdram, e + (drums ? 8 : 4));
    if (drums && array < 0x80000000u) return 0;
    const uint32_t item = rw(rdram, array + 4 * index);
    if (item == 0) wr<uint32_t>(rdram, drv::kErrorWord, (drums ? 0x5000000u : 0x1000000u) + code);
    return item;
}
}  // namespace

GAME_FUNC(0x8000B808, 0xD4) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(
        bank_lookup(rdram, ctx, f.arg_u32(0) & 0xFF, f.arg_u32(1), false)));
}
GAME_FUNC(0x8000B8DC, 0xE4) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(
        bank_lookup(rdram, ctx, f.arg_u32(0) & 0xFF, f.arg_u32(1), true)));
}

GAME_FUNC(0x8000B338, 0x494) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, attr::kSize);
    const uint32_t a = frame.addr(0);
    const int32_t count = rd<int32_t>(rdram, drv::kNoteCount);
    const uint32_t base = rw(rdram, drv::kNotes);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t n = base + note::kSize * static_cast<uint32_t>(i);
        const uint32_t r = rw(rdram, drv::kUpdateRecords) +
                           rec::kSize * static_cast<uint32_t>(rd<int32_t>(rdram, drv::kFirstRecord) + i);
        uint32_t l = rw(rdram, n + note::kLayer);
        if (l == kNone) {
            if (rb(rdram, n + note::kRelease) == 0 && rb(rdram, n + note::kPriority) != 0) continue;
        } else if (l < 0x7FFFFFFFu) {
            continue;
        } else if (rw(rdram, l + layer::kNote) != n && rb(rdram, n + note::kRelease) == 0) {
            request_quick_release(rdram, n);
            wr<uint8_t>(rdram, n + note::kPriority, 1);
            wr<uint8_t>(rdram, n + note::kRelease, 2);
        } else {
            const uint32_t c = rw(rdram, l + layer::kChannel);
            const bool held = rb(rdram, n + note::kRelease) == 0 && rb(rdram, n + note::kPriority) != 0;
            if ((!(rb(rdram, l + layer::kFlags) & 0x80) && held) || player_mutes(rdram, c, chan::kMuteRelease)) {
                f.call<func_8000BC14>(l);
                f.call<func_8000C170>(n);
                f.call<func_8000C130>(rw(rdram, n + link::kOwner) + pool::kDecaying, n);
                wr<uint8_t>(rdram, n + note::kPriority, 1);
                wr<uint8_t>(rdram, n + note::kRelease, 2);
            }
            if (c != 0 && rw(rdram, c + chan::kPlayer) == 0) {
                f.call<func_8000D86C>(c);
                wr<uint8_t>(rdram, n + note::kPriority, 1);
                wr<uint8_t>(rdram, n + note::kRelease, 1);
                continue;
            }
        }
        if (rb(rdram, n + note::kPriority) == 0) continue;

        const uint8_t state = rb(rdram, n + note::kEnv + env::kFlags) & env::kStateMask;
        const bool finished = (rb(rdram, n + note::kSynth) & note::kFinished) != 0;
        if (rb(rdram, n + note::kRelease) == 0 && !finished) {
            if (state == 0) {
                set_bits(rdram, rw(rdram, n + note::kLayer) + layer::kFlags, 0x02);
                free_note(rdram, ctx, n);
                continue;
            }
        } else if (!(state != 0 && !finished)) {
            const uint32_t wanted = rw(rdram, n + note::kWanted);
            // A released note has let its layer go: the old layer is then the previous one.
            uint32_t old = rw(rdram, n + note::kLayer);
            if (old == kNone) old = rw(rdram, n + note::kPrevLayer);
            if (wanted == kNone || rw(rdram, wanted + layer::kChannel) == 0) {
                if (wanted == kNone && old != kNone && old != 0) set_bits(rdram, old + layer::kFlags, 0x02);
                f.call<func_8000B2D4>(n);
                f.call<func_8000C170>(n);
                f.call<func_8000DB94>(rw(rdram, n + link::kOwner) + pool::kFree, n);
                wr<uint32_t>(rdram, n + note::kWanted, kNone);
                continue;
            }
            f.call<func_8000B2D4>(n);
            f.call<func_8000C21C>(n, wanted);
            f.call<func_8000CEEC>(n);
            f.call<func_8000CFA4>(n);
            f.call<func_8000C170>(n);
            f.call<func_8000DB94>(rw(rdram, n + link::kOwner) + pool::kActive, n);
            wr<uint32_t>(rdram, n + note::kWanted, kNone);
        }

        f.call<func_8000CFF0>(n + note::kEnv);
        const float e = ctx->f0.fl;
        f.call<func_8000CE90>(n);

        uint32_t effect;
        float freq, velocity;
        if (rb(rdram, n + note::kRelease) != 0) {
            copy_bytes(rdram, a, n + note::kAttrs, attr::kSize);
            effect = (rw(rdram, n + note::kSynth) >> 19) & 3;
        } else {
            l = rw(rdram, n + note::kLayer);
            const uint32_t c = rw(rdram, l + layer::kChannel);
            freq = rf(rdram, l + layer::kNoteFreq);
            velocity = rf(rdram, l + layer::kNoteVel);
            if (player_mutes(rdram, c, chan::kMuteStop)) freq = velocity = 0.0f;
            wr<float>(rdram, a + attr::kFreq, freq);
            wr<float>(rdram, a + attr::kVelocity, velocity);
            wr<uint8_t>(rdram, a + attr::kPan, rb(rdram, l + layer::kNotePan));
            wr<uint8_t>(rdram, a + attr::kStereo, rb(rdram, l + layer::kStereo));
            wr<uint8_t>(rdram, a + attr::kReverb, rb(rdram, c + chan::kReverb));
            wr<uint8_t>(rdram, a + attr::kGain, rb(rdram, c + chan::kGain));
            wr<uint32_t>(rdram, a + attr::kFilter, rw(rdram, c + chan::kFilter));
            effect = rb(rdram, c + chan::kEffectMode) & 7;
        }
        freq = rf(rdram, a + attr::kFreq) * rf(rdram, n + note::kPortFactor) * rf(rdram, n + note::kVibFactor) *
               rf(rdram, drv::kFreqScale);
        velocity = rf(rdram, a + attr::kVelocity) * e;
        wr<float>(rdram, a + attr::kFreq, freq);
        wr<float>(rdram, a + attr::kVelocity, velocity);
        f.call<func_8000ADA0>(n, r, a);
        uint8_t b1 = rb(rdram, n + note::kSynth1) & static_cast<uint8_t>(~0x18);
        wr<uint8_t>(rdram, n + note::kSynth1, b1 | static_cast<uint8_t>((effect & 3) << 3));
    }
}

using game::audio::a5::main_offset;
