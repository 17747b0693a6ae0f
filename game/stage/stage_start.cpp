// Stage start bookkeeping (per-stage words reset, stage defaults from the
// game's tables, the repeat count of the same stage) and the game-state
// requests that gameplay code makes by code and value.
#include "game/function.h"
#include <initializer_list>

#include "boot/main_loop.h"

namespace {

using namespace game::boot;

constexpr uint32_t G = kGameGlobals;

constexpr uint32_t kCurrentDesc = 0x800F843C;
constexpr uint32_t kDescStageNumber = 0x114;  // s16
constexpr uint32_t kPlayIndex = 0x800F828C;
constexpr uint32_t kDescIndex = 0x800F8290;
constexpr uint32_t kDescCodes = 0x800F8438;  // u8 per play index
constexpr uint8_t kKeepStateCode = 0x4F;

// A stage number that never becomes the last one.
constexpr int32_t kReplayStage = 25;
constexpr int32_t kMaxRepeat = 255;

// GameGlobals fields of the stage bookkeeping.
constexpr uint32_t kStageWords5 = 0x5B8;       // five words
constexpr uint32_t kStageWordsTested = 0x5BC;  // the last four of them
constexpr uint32_t kStageRecords = 0x5CC;      // 4 x 24 bytes
constexpr uint32_t kStageRecordSize = 24;
constexpr uint32_t kStageRecordByte = 4;
constexpr uint32_t kRepeatCount = 0x630;
constexpr uint32_t kWordAA4 = 0xAA4;
constexpr uint32_t kWordAA8 = 0xAA8;
constexpr uint32_t kWordAAC = 0xAAC;
constexpr uint32_t kWordsAB0 = 0xAB0;  // ten words
constexpr uint32_t kBlockAD8 = 0xAD8;  // 64 bytes
constexpr uint32_t kWordB1C = 0xB1C;
constexpr uint32_t kWordB20 = 0xB20;
constexpr uint32_t kWordB30 = 0xB30;
constexpr uint32_t kBlockB34 = 0xB34;  // 120 bytes
constexpr uint32_t kWordBAC = 0xBAC;
constexpr uint32_t kBlockBB0 = 0xBB0;  // 120 bytes
constexpr uint32_t kWordC28 = 0xC28;
constexpr uint32_t kWordC78 = 0xC78;
constexpr uint32_t kWordsC7C = 0xC7C;  // ten words
constexpr uint32_t kWordE74 = 0xE74;
constexpr uint32_t kWordE8C = 0xE8C;
constexpr uint32_t kWordEA4 = 0xEA4;
constexpr uint32_t kWordEB4 = 0xEB4;
constexpr uint32_t kLimitIndex = 0xF10;
constexpr uint32_t kLimits = 0xF14;
constexpr uint32_t kFlagsF54 = 0xF54;
constexpr uint32_t kFlagsF54Cleared = (1u << 9) | (1u << 10) | (1u << 11);
constexpr uint32_t kLimitMax = 8;

// Game data: the per-stage record template, a 4-byte row and a camera word
// per stage number.
constexpr uint32_t kRecordTemplate = 0x800A7770;
constexpr uint32_t kRecordTemplateSize = 0x60;
constexpr uint32_t kStageRows = 0x800A77D0;
constexpr uint32_t kStageCameraWords = 0x800A7838;
constexpr uint32_t kCameraStageWord = 0xFC;

// Request value bytes by code.
constexpr uint32_t kRequestBytes = 0x800F841D;  // + code
constexpr uint32_t kRequestByte6 = 0x800F8433;
constexpr uint32_t kRequestByte19 = 0x800F842F;
constexpr uint32_t kRequestByte20 = 0x800F8430;
constexpr uint32_t kRequestByte21 = 0x800F8432;
constexpr uint32_t kRequestByte22 = 0x800F8431;

// Transition routines (Part of the main loop): teardown, set-up, finishes.
constexpr uint32_t kTeardownAddr = 0x8006872C;
constexpr uint32_t kSetUpAddr = 0x800687B8;
constexpr uint32_t kPlayFinishAddr = 0x80068890;

constexpr uint32_t kFill16 = 0x80065728;
constexpr uint32_t kCopyBytes = 0x800655F4;

void zero(uint8_t* rdram, uint32_t field) { wr<uint32_t>(rdram, G + field, 0); }

uint32_t camera_word_of(uint8_t* rdram, int32_t stage) {
    return rd<uint32_t>(rdram, kStageCameraWords + 4 * (uint32_t)stage);
}
void set_camera_word(uint8_t* rdram, uint32_t value) {
    wr<uint32_t>(rdram, rd<uint32_t>(rdram, G + gg::kCamera) + kCameraStageWord, value);
}

}  // namespace

GAME_FUNC(0x8006CFC0, 0x134) {
    for (uint32_t f : {kWordE74, kWordE8C, kWordEA4, kWordEB4, kWordC78}) zero(rdram, f);
    for (uint32_t i = 0; i < 10; i++) zero(rdram, kWordsC7C + 4 * i);
    zero(rdram, kWordB1C);
    zero(rdram, kWordB20);
    for (uint32_t i = 0; i < 10; i++) wr<uint32_t>(rdram, G + kWordsC7C + 4 * i, 0xFFFFFFFFu);
    for (uint32_t i = 0; i < 10; i++) zero(rdram, kWordsAB0 + 4 * i);
    wr<uint32_t>(rdram, G + kWordAA8, 5);
    zero(rdram, kWordAAC);
    zero(rdram, kWordB30);
    zero(rdram, kWordBAC);
    zero(rdram, kWordC28);
    game::call<func_80065728>(rdram, ctx, G + kBlockB34, 120, 0);
    game::call<func_80065728>(rdram, ctx, G + kBlockBB0, 120, 0);
    wr<uint32_t>(rdram, G + kFlagsF54, rd<uint32_t>(rdram, G + kFlagsF54) & ~kFlagsF54Cleared);
}

GAME_FUNC(0x8006D0F4, 0xCC) {
    Frame f(rdram, ctx);
    int32_t stage = f.arg_s32(0);
    f.call<func_800655F4>(G + kStageRecords, kRecordTemplate, kRecordTemplateSize);
    for (uint32_t k = 0; k < 4; k++) {
        wr<uint8_t>(rdram, G + kStageRecords + kStageRecordSize * k + kStageRecordByte,
                    rd<uint8_t>(rdram, kStageRows + 4 * (uint32_t)stage + k));
    }
    for (uint32_t i = 0; i < 5; i++) zero(rdram, kStageWords5 + 4 * i);
    zero(rdram, gg::kPendingEntry);
    zero(rdram, kRepeatCount);
    set_camera_word(rdram, camera_word_of(rdram, stage));
}

GAME_FUNC(0x8006D1CC, 0x114) {
    Frame f(rdram, ctx);
    int32_t n = rd<int16_t>(rdram, rd<uint32_t>(rdram, kCurrentDesc) + kDescStageNumber);
    if (n == 0) return;
    int32_t last = rd<int32_t>(rdram, G + gg::kStageNumber);
    if (n == kReplayStage || n == last) {
        int32_t count = rd<int32_t>(rdram, G + kRepeatCount) + 1;
        if (count > kMaxRepeat) count = kMaxRepeat;
        if (count < 0) count = 0;
        wr<int32_t>(rdram, G + kRepeatCount, count);
        set_camera_word(rdram, camera_word_of(rdram, last));
    } else {
        uint32_t index = rd<uint32_t>(rdram, kPlayIndex);
        if (rd<uint8_t>(rdram, kDescCodes + index) != kKeepStateCode) {
            f.call<func_8006CFC0>();
            f.call<func_8006D0F4>(n);
        }
        wr<int32_t>(rdram, G + gg::kStageNumber, n);
    }
    zero(rdram, kWordAA4);
    uint32_t limit = G + kLimits + 4 * rd<uint32_t>(rdram, G + kLimitIndex);
    if (rd<uint32_t>(rdram, limit) > kLimitMax) wr<uint32_t>(rdram, limit, kLimitMax);
    f.call<func_80065728>(G + kBlockAD8, 64, 0);
}

GAME_FUNC(0x8006D2E0, 0x60) {
    Frame f(rdram, ctx);
    int32_t found = -1;
    for (int32_t i = 0; i < 4; i++) {
        if (rd<uint32_t>(rdram, G + kStageWordsTested + 4 * (uint32_t)i) != 0) found = i;
    }
    f.ret((int64_t)found);
}

GAME_FUNC(0x8006D34C, 0x14) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, f.arg_u32(0), f.arg_u32(1)); }

GAME_FUNC(0x8006DFC4, 0xA8) {
    Frame f(rdram, ctx);
    uint32_t code = f.arg_u32(0) & 0xFF, value = f.arg_u32(1) & 0xFF;
    uint32_t target;
    switch (code) {
        case 6: target = kRequestByte6; break;
        case 19: target = kRequestByte19; break;
        case 20: target = kRequestByte20; break;
        case 21: target = kRequestByte21; break;
        case 22: target = kRequestByte22; break;
        default: target = kRequestBytes + code; break;
    }
    wr<uint8_t>(rdram, target, value);
    wr<uint8_t>(rdram, G + gg::kRequestedCode, code);
    wr<uint8_t>(rdram, kDescCodes + rd<uint32_t>(rdram, kDescIndex), value);
}

GAME_FUNC(0x8006E06C, 0x90) {
    Frame f(rdram, ctx);
    uint32_t code = f.arg_u32(0) & 0xFF, value = f.arg_u32(1) & 0xFF;
    f.call<func_8006DFC4>(code, value);
    bool play = code == 5 || code == 7 || code == 8;
    f.call<func_80068CF8>(kTeardownAddr, kSetUpAddr, play ? kPlayFinishAddr : kNothingRoutine);
    f.ret(1);
}

GAME_FUNC(0x8006E0FC, 0x34) {
    Frame f(rdram, ctx);
    f.call<func_8006E06C>(f.arg_u32(1) & 0xFF, f.arg_u32(2) & 0xFF);
    f.ret(1);
}

