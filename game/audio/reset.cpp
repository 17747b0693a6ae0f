// The driver reset: a state machine that fades the sound out over several
// audio frames, then rebuilds the whole driver from a configuration record.
#include "game/function.h"
#include <initializer_list>

#include "audio/driver_frame.h"
#include "game/os.h"
#include "game/sections.h"

namespace {

using namespace game::audio::a1;

uint32_t field(uint32_t off) { return kDriver + off; }
float f32(uint8_t* rdram, uint32_t addr) { return zadove_bits_to_float(rd<uint32_t>(rdram, addr)); }
void set_f32(uint8_t* rdram, uint32_t addr, float v) { wr<uint32_t>(rdram, addr, zadove_float_to_bits(v)); }
// The driver writes coprocessor blocks through their uncached view; it is
// the same memory as the cached one.
uint32_t cached(uint32_t addr) { return (addr & 0xE0000000u) == 0xA0000000u ? addr - kUncachedOffset : addr; }

constexpr uint32_t kConfigTable = 0x80099164;
constexpr uint32_t kConfigSize = 48;
namespace cfg {
constexpr uint32_t kFrequency = 0x00, kFrameMultiple = 0x04, kNotes = 0x05, kPlayers = 0x06, kReverbs = 0x07,
                   kReverbSettings = 0x08, kHalfword = 0x0C, kPersistent = 0x10, kTemporary = 0x1C,
                   kPersistentSamples = 0x28, kTemporarySamples = 0x2C;
}
constexpr uint32_t kReverbSettingsSize = 18;
constexpr uint32_t kLowPassTable = 0x80097448;
constexpr uint32_t kHighPassTable = 0x80097638;
constexpr uint32_t kFilterTaps = 8;
constexpr uint32_t kTempoNumerator = 0x800ABC00;  // f32
constexpr uint32_t kTempoDivisor = 0x800AC3B2;    // s16
constexpr uint32_t kOutputSamples = 1408;
constexpr int kMaxPlayers = 3;
constexpr uint8_t kResident = 5;

namespace drvx {
constexpr uint32_t kReverbCount = 0x1, kConfigHalf = 0x2, kFour096 = 0x4, kVoiceParams = 0x14;
constexpr uint32_t kReverbs = 0x18, kReverbSize = 0x158;
constexpr uint32_t kPreloadCount = 0xD84;
constexpr uint32_t kDmaBufferCount = 0x1B54;
constexpr uint32_t kFreqAsked = 0x1D7E, kFreqGot = 0x1D80, kUpdates = 0x1D88, kSamplesPerUpdate = 0x1D8A,
                   kMaxPerUpdate = 0x1D8C, kMinPerUpdate = 0x1D8E;
constexpr uint32_t kResampleRate = 0x1D94, kInvUpdates = 0x1D98, kInvUpdates256 = 0x1D9C, kQuarterUpdates = 0x1DA0;
constexpr uint32_t kMaxCommands = 0x1DA8, kTempoFactor = 0x1DB0;
constexpr uint32_t kTempoScale = 0x1E78, kRefreshRate = 0x1E7C;
constexpr uint32_t kFramesLeft = 0x2A24, kEnvelopeTable = 0x2A28;
constexpr uint32_t kLoadStatus = 0x2950;  // three 70-byte arrays
}  // namespace drvx

namespace nb {
constexpr uint32_t kDiscardSampleCaches = 0x80005D78;
constexpr uint32_t kMakeSampleCaches = 0x800057BC;
constexpr uint32_t kResetLoadStatus = 0x8000335C;
constexpr uint32_t kInitNotes = 0x8000C7E0;
constexpr uint32_t kMakeNoteLists = 0x8000BDF0;
constexpr uint32_t kFillEnvelopeTable = 0x80002FF0;
constexpr uint32_t kPreparePlayers = 0x800104A4;
constexpr uint32_t kInitPlayer = 0x80010300;
constexpr uint32_t kInitPlayerChannels = 0x80010230;
constexpr uint32_t kMakeDmaBuffers = 0x800063A8;
constexpr uint32_t kPreloadReset = 0x800080D4;
constexpr uint32_t kPreloadStart = 0x800097F0;
}  // namespace nb

int32_t frame_k(uint8_t* rdram) { return rd<int16_t>(rdram, field(drv::kFrameMultiple)) == 2 ? 2 : 1; }

void zero_samples(uint8_t* rdram, uint32_t buffer) {
    for (uint32_t i = 0; i < kOutputSamples; i++) wr<int16_t>(rdram, buffer + 2 * i, 0);
}

void release_notes(uint8_t* rdram) {
    uint32_t notes = rd<uint32_t>(rdram, field(drv::kNotes));
    int32_t count = rd<int32_t>(rdram, field(drv::kNoteCount));
    float rate = f32(rdram, field(drvx::kInvUpdates));
    for (int32_t i = 0; i < count; i++) {
        uint32_t n = notes + note::kSize * static_cast<uint32_t>(i);
        uint8_t env = rd<uint8_t>(rdram, n + 0x60);
        if ((rd<uint8_t>(rdram, n + note::kSynth) & note::kActive) && (env & 0x0F)) {
            set_f32(rdram, n + 0x6C, rate);
            wr<uint8_t>(rdram, n + 0x60, env | 0x10);
        }
    }
}

uint32_t work_alloc(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr fn, uint32_t size) {
    return static_cast<uint32_t>(zadove_call(rdram, ctx, fn, field(drv::kWorkPool), size));
}

void build_reverb(uint8_t* rdram, zadove_context* ctx, uint32_t u, uint32_t s, int32_t updates) {
    wr<uint8_t>(rdram, u + 0x0, 1);
    wr<uint8_t>(rdram, u + 0x1, 8);
    wr<uint8_t>(rdram, u + 0x2, 2);
    wr<uint8_t>(rdram, u + 0x3, 0);
    uint8_t rate = rd<uint8_t>(rdram, s + 0x0);
    wr<uint8_t>(rdram, u + 0x4, rate);
    // A rate of 0 would divide by zero: treat it as no downsampling.
    uint32_t divisor = rate == 0 ? 1 : rate;
    uint32_t window = rd<uint8_t>(rdram, s + 0x1) * 64u / divisor;
    wr<uint16_t>(rdram, u + 0x6, static_cast<uint16_t>(window));
    wr<uint16_t>(rdram, u + 0xC, rd<uint16_t>(rdram, s + 0x2));
    wr<uint16_t>(rdram, u + 0xA, rd<uint16_t>(rdram, s + 0x4));
    wr<uint16_t>(rdram, u + 0x10, rd<uint16_t>(rdram, s + 0x6));
    wr<uint16_t>(rdram, u + 0x12, rd<uint16_t>(rdram, s + 0x8));
    wr<int8_t>(rdram, u + 0x5, rd<int8_t>(rdram, s + 0xA));
    wr<uint16_t>(rdram, u + 0x8, rd<uint16_t>(rdram, s + 0xC));
    if (rate != 1) wr<uint16_t>(rdram, u + 0xE, static_cast<uint16_t>(0x8000 / divisor));
    wr<int32_t>(rdram, u + 0x14, 0);
    wr<int32_t>(rdram, u + 0x18, 0);
    wr<int32_t>(rdram, u + 0x1C, static_cast<int32_t>(window));
    uint32_t left = work_alloc(rdram, ctx, func_800035B4, window * 2);
    wr<uint32_t>(rdram, u + 0x20, left);
    wr<uint32_t>(rdram, u + 0x24, work_alloc(rdram, ctx, func_800035B4, window * 2));
    if (rate != 1) {
        for (uint32_t i = 0; i < 4; i++) wr<uint32_t>(rdram, u + 0x28 + 4 * i, work_alloc(rdram, ctx, func_800035B4, 32));
        for (int32_t i = 0; i < updates; i++) {
            for (uint32_t bank : {0x38u, 0x9Cu}) {
                uint32_t item = u + bank + 20 * static_cast<uint32_t>(i);
                uint32_t block = work_alloc(rdram, ctx, func_800035B4, 832);
                wr<uint32_t>(rdram, item + 0x4, block);
                wr<uint32_t>(rdram, item + 0x8, block + 416);
            }
        }
    }
    const int16_t cutoffs[2] = {rd<int16_t>(rdram, s + 0xE), rd<int16_t>(rdram, s + 0x10)};
    for (uint32_t side = 0; side < 2; side++) {
        if (cutoffs[side] == 0) {
            wr<uint32_t>(rdram, u + 0x100 + 4 * side, 0);
            continue;
        }
        wr<uint32_t>(rdram, u + 0x108 + 4 * side, work_alloc(rdram, ctx, func_800035F8, 32));
        uint32_t coeffs = work_alloc(rdram, ctx, func_800035F8, 16);
        wr<uint32_t>(rdram, u + 0x100 + 4 * side, coeffs);
        game::call<func_800046C8>(rdram, ctx, coeffs, static_cast<uint32_t>(static_cast<int32_t>(cutoffs[side])));
    }
    wr<uint32_t>(rdram, u + 0x110, u + 0x118);
    set_f32(rdram, u + 0x114, 1.0f);
    uint32_t rec = rd<uint32_t>(rdram, u + 0x118);
    wr<uint32_t>(rdram, u + 0x118, 0x40000000u | (rec & 0x03000000u) | ((window * 2) & 0x00FFFFFFu));
    wr<uint32_t>(rdram, u + 0x11C, left);
    wr<uint32_t>(rdram, u + 0x120, u + 0x128);
    wr<uint32_t>(rdram, u + 0x128, 0);
    wr<uint32_t>(rdram, u + 0x12C, window);
    wr<int32_t>(rdram, u + 0x130, 1);
}

void copy_taps(uint8_t* rdram, uint32_t dst, uint32_t src) {
    dst = cached(dst);
    for (uint32_t i = 0; i < kFilterTaps; i++) wr<int16_t>(rdram, dst + 2 * i, rd<int16_t>(rdram, src + 2 * i));
}

}  // namespace

GAME_FUNC(0x80004698, 0x30) {
    Frame f(rdram, ctx);
    uint32_t dst = cached(f.arg_u32(0));
    for (uint32_t i = 0; i < kFilterTaps; i++) wr<int16_t>(rdram, dst + 2 * i, 0);
}

GAME_FUNC(0x800046C8, 0x54) {
    Frame f(rdram, ctx);
    copy_taps(rdram, f.arg_u32(0), kLowPassTable + 16 * f.arg_u32(1));
}

GAME_FUNC(0x8000471C, 0x58) {
    Frame f(rdram, ctx);
    copy_taps(rdram, f.arg_u32(0), kHighPassTable + 16 * (f.arg_u32(1) - 1));
}

GAME_FUNC(0x80004774, 0x12C) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0);
    uint32_t lo = f.arg_u32(1), hi = f.arg_u32(2);
    if (hi == 0) {
        copy_taps(rdram, dst, kLowPassTable + 16 * lo);
    } else if (lo == 0) {
        f.call<func_8000471C>(dst, hi);
    } else {
        uint32_t out = cached(dst);
        for (uint32_t i = 0; i < kFilterTaps; i++) {
            int32_t sum = rd<int16_t>(rdram, kLowPassTable + 16 * lo + 2 * i) +
                          rd<int16_t>(rdram, kHighPassTable + 16 * hi + 2 * i);
            wr<int16_t>(rdram, out + 2 * i, static_cast<int16_t>(sum / 2));
        }
    }
}

GAME_FUNC(0x800048A0, 0x1CC) {
    int32_t units = rd<int8_t>(rdram, field(drvx::kReverbCount));
    int32_t k = frame_k(rdram);
    for (int32_t j = 0; j < units; j++) {
        uint32_t decay = field(drvx::kReverbs) + drvx::kReverbSize * static_cast<uint32_t>(j) + 0xC;
        for (int32_t i = 0; i < k; i++) {
            uint16_t d = rd<uint16_t>(rdram, decay);
            wr<uint16_t>(rdram, decay, static_cast<uint16_t>(d - d / 3));
        }
    }
}

GAME_FUNC(0x80004A6C, 0x6C) {
    uint32_t cur = rd<uint32_t>(rdram, field(drv::kOutIndex));
    wr<int16_t>(rdram, field(drv::kOutCounts) + 2 * cur, rd<int16_t>(rdram, field(drv::kMinCount)));
    zero_samples(rdram, rd<uint32_t>(rdram, field(drv::kOutBuffers) + 4 * cur));
}

GAME_FUNC(0x80004AD8, 0x2FC) {
    Frame f(rdram, ctx);
    uint32_t state_addr = field(drv::kResetState);
    uint32_t left_addr = field(drvx::kFramesLeft);
    int32_t k = frame_k(rdram);
    int32_t left = rd<int32_t>(rdram, left_addr);
    switch (rd<uint8_t>(rdram, state_addr)) {
    case 5: {
        int32_t players = rd<int16_t>(rdram, field(drv::kPlayerCount));
        for (int32_t n = 0; n < players; n++) {
            f.call<func_8000DAE8>(field(drv::kPlayers) + drv::kPlayerSize * n);
        }
        wr<int32_t>(rdram, left_addr, 4 / k);
        wr<uint8_t>(rdram, state_addr, 4);
        break;
    }
    case 4:
        if (left != 0) {
            wr<int32_t>(rdram, left_addr, left - 1);
            f.call<func_800048A0>();
        } else {
            release_notes(rdram);
            wr<int32_t>(rdram, left_addr, 16 / k);
            wr<uint8_t>(rdram, state_addr, 3);
        }
        break;
    case 3:
        if (left != 0) {
            wr<int32_t>(rdram, left_addr, left - 1);
            f.call<func_800048A0>();
        } else {
            wr<int32_t>(rdram, left_addr, 4 / k);
            wr<uint8_t>(rdram, state_addr, 2);
        }
        break;
    case 2:
        f.call<func_80004A6C>();
        if (left != 0) {
            wr<int32_t>(rdram, left_addr, left - 1);
        } else {
            wr<uint8_t>(rdram, state_addr, 1);
            f.call<func_80005D78>();
        }
        break;
    case 1:
        f.call<func_80004DD4>();
        wr<uint8_t>(rdram, state_addr, 0);
        for (uint32_t i = 0; i < kBuffersInRotation; i++) {
            wr<int16_t>(rdram, field(drv::kOutCounts) + 2 * i, rd<int16_t>(rdram, field(drv::kMaxCount)));
            zero_samples(rdram, rd<uint32_t>(rdram, field(drv::kOutBuffers) + 4 * i));
        }
        break;
    default: break;
    }
    f.ret(rd<uint8_t>(rdram, state_addr) >= 3 ? 1 : 0);
}

GAME_FUNC(0x80004DD4, 0x86C) {
    uint32_t c = kConfigTable + kConfigSize * rd<uint8_t>(rdram, field(drv::kResetConfig));
    wr<int32_t>(rdram, field(drvx::kDmaBufferCount), 0);

    uint32_t f = rd<uint32_t>(rdram, c + cfg::kFrequency);
    wr<uint16_t>(rdram, field(drvx::kFreqAsked), static_cast<uint16_t>(f));
    wr<uint16_t>(rdram, field(drvx::kFreqGot),
                 static_cast<uint16_t>(game::call<osAiSetFrequency_zadove>(rdram, ctx, f)));

    int32_t refresh = rd<int32_t>(rdram, field(drvx::kRefreshRate));
    int32_t t = ((static_cast<int32_t>(f) / refresh) + 15) & ~15;
    int32_t u = (t + 16) / 208 + 1;
    int32_t s = (t / u) & ~7;
    wr<int16_t>(rdram, field(drvx::kSamplesPerUpdate), static_cast<int16_t>(s));
    wr<int16_t>(rdram, field(drvx::kMaxPerUpdate), static_cast<int16_t>(s + 8));
    wr<int16_t>(rdram, field(drvx::kMinPerUpdate), static_cast<int16_t>(s - 8));
    float uf = static_cast<float>(u);
    set_f32(rdram, field(drvx::kResampleRate), 32000.0f / static_cast<float>(f));
    set_f32(rdram, field(drvx::kQuarterUpdates), 0.25f * uf);
    set_f32(rdram, field(drvx::kInvUpdates256), 0.00390625f / uf);
    set_f32(rdram, field(drvx::kInvUpdates), 1.0f / uf);

    uint32_t notes = rd<uint8_t>(rdram, c + cfg::kNotes);
    wr<int32_t>(rdram, field(drv::kNoteCount), static_cast<int32_t>(notes));
    int32_t players = rd<uint8_t>(rdram, c + cfg::kPlayers);
    if (players > kMaxPlayers) players = kMaxPlayers;
    wr<int16_t>(rdram, field(drv::kPlayerCount), static_cast<int16_t>(players));
    wr<uint16_t>(rdram, field(drvx::kConfigHalf), rd<uint16_t>(rdram, c + cfg::kHalfword));

    float tempo = f32(rdram, kTempoNumerator) * uf / static_cast<float>(rd<int16_t>(rdram, kTempoDivisor)) /
                  f32(rdram, field(drvx::kTempoScale));
    wr<int16_t>(rdram, field(drvx::kTempoFactor), static_cast<int16_t>(static_cast<int32_t>(tempo)));

    int32_t m = rd<uint8_t>(rdram, c + cfg::kFrameMultiple);
    wr<int16_t>(rdram, field(drv::kFrameMultiple), static_cast<int16_t>(m));
    int32_t max_len = (t + 16) * m;
    if (m >= 2) max_len -= 16;
    wr<int16_t>(rdram, field(drv::kTargetFill), static_cast<int16_t>(t * m));
    wr<int16_t>(rdram, field(drv::kMaxCount), static_cast<int16_t>(max_len));
    wr<int16_t>(rdram, field(drv::kMinCount), static_cast<int16_t>((t - 16) * m));
    int32_t updates = u * m;
    wr<int16_t>(rdram, field(drvx::kUpdates), static_cast<int16_t>(updates));

    uint32_t reverbs = rd<uint8_t>(rdram, c + cfg::kReverbs);
    int32_t max_cmds = static_cast<int32_t>(notes) * 20 * updates + static_cast<int32_t>(reverbs) * 32 + 480;
    wr<int32_t>(rdram, field(drvx::kMaxCommands), max_cmds);

    uint32_t rec = field(drv::kSplitRecord);
    uint32_t pers = 16 + rd<uint32_t>(rdram, c + cfg::kPersistentSamples);
    uint32_t temp = 16 + rd<uint32_t>(rdram, c + cfg::kTemporarySamples);
    for (uint32_t i = 0; i < 3; i++) {
        uint32_t ps = rd<uint32_t>(rdram, c + cfg::kPersistent + 4 * i);
        uint32_t ts = rd<uint32_t>(rdram, c + cfg::kTemporary + 4 * i);
        pers += ps;
        temp += ts;
        wr<uint32_t>(rdram, rec + 0x18 + 4 * i, ps);
        wr<uint32_t>(rdram, rec + 0x24 + 4 * i, ts);
    }
    uint32_t reset_size = rd<uint32_t>(rdram, field(drv::kResetPool) + pool::kSize);
    wr<uint32_t>(rdram, rec + kSplitWorkSize, reset_size - (pers + temp) - 256);
    wr<uint32_t>(rdram, rec + kSplitCacheSize, pers + temp);
    wr<uint32_t>(rdram, rec + 0x10 + kSplitPersistentSize, pers);
    wr<uint32_t>(rdram, rec + 0x10 + kSplitTemporarySize, temp);
    game::call<func_800037CC>(rdram, ctx, rec);
    game::call<func_80003850>(rdram, ctx, rec + 0x10);
    game::call<func_800038D4>(rdram, ctx, rec + 0x18);
    game::call<func_80003998>(rdram, ctx, rec + 0x24);
    game::call<func_800057BC>(rdram, ctx, rd<uint32_t>(rdram, c + cfg::kPersistentSamples),
                     rd<uint32_t>(rdram, c + cfg::kTemporarySamples));
    if (rd<uint32_t>(rdram, field(drv::kSparePool) + pool::kStart) != 0) {
        wr<uint32_t>(rdram, field(drv::kSparePool) + pool::kCur, rd<uint32_t>(rdram, field(drv::kSparePool)));
    }

    game::call<func_8000335C>(rdram, ctx);

    wr<uint32_t>(rdram, field(drv::kNotes), work_alloc(rdram, ctx, func_8000363C, notes * note::kSize));
    game::call<func_8000C7E0>(rdram, ctx);
    game::call<func_8000BDF0>(rdram, ctx);
    wr<uint32_t>(rdram, field(drvx::kVoiceParams),
                 work_alloc(rdram, ctx, func_8000363C, notes * static_cast<uint32_t>(updates) * 32));
    for (uint32_t i = 0; i < 2; i++) {
        wr<uint32_t>(rdram, field(drv::kCmdBuffers) + 4 * i,
                     work_alloc(rdram, ctx, func_800035B4, static_cast<uint32_t>(max_cmds) * kAbiCmdSize));
    }
    wr<uint32_t>(rdram, field(drvx::kEnvelopeTable), work_alloc(rdram, ctx, func_80003698, 1024));
    game::call<func_80002FF0>(rdram, ctx);

    wr<uint8_t>(rdram, field(drvx::kReverbs) + 1, 0);
    wr<int8_t>(rdram, field(drvx::kReverbCount), static_cast<int8_t>(reverbs));
    uint32_t settings = rd<uint32_t>(rdram, c + cfg::kReverbSettings);
    for (uint32_t j = 0; j < reverbs; j++) {
        build_reverb(rdram, ctx, field(drvx::kReverbs) + drvx::kReverbSize * j, settings + kReverbSettingsSize * j,
                     updates);
    }

    game::call<func_800104A4>(rdram, ctx);
    for (int32_t n = 0; n < players; n++) {
        game::call<func_80010300>(rdram, ctx, static_cast<uint32_t>(n));
        game::call<func_80010230>(rdram, ctx, field(drv::kPlayers) + drv::kPlayerSize * n);
    }
    game::call_addr(rdram, ctx, nb::kMakeDmaBuffers, notes);

    wr<int32_t>(rdram, field(drvx::kPreloadCount), 0);
    game::call<func_800080D4>(rdram, ctx);
    wr<int16_t>(rdram, field(drvx::kFour096), 4096);
    game::call<func_800097F0>(rdram, ctx);

    uint32_t mask = static_cast<uint32_t>(game::call<osSetIntMask_zadove>(rdram, ctx, 1u));
    game::call<osWritebackDCacheAll_zadove>(rdram, ctx);
    game::call<osSetIntMask_zadove>(rdram, ctx, mask);
}

