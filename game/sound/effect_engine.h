// Sound-effect engine: effect slots on the channels of the sound-effect
// sequence (always sequence player 2), and the neighbours it queues through.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "game/sections.h"
#include "zadove/translated.h"

namespace game::sound::s2 {

using game::main_offset;

// EffectSlot: 72-byte records, 50 of them.
namespace slot {
constexpr uint32_t kTable = 0x800C0660;
constexpr uint32_t kSize = 72;
constexpr int kCount = 50;
constexpr uint32_t kChannel = 0x00;   // s16
constexpr uint32_t kNumber = 0x02;    // s16
constexpr uint32_t kGroup = 0x04;     // s16
constexpr uint32_t kUnused06 = 0x06;  // s16, -1 at allocation
// Ramp triples: current f32, target f32, frames left s16.
constexpr uint32_t kVolume = 0x08;
constexpr uint32_t kPan = 0x14;
constexpr uint32_t kFreq = 0x20;
constexpr uint32_t kFourth = 0x2C;
constexpr uint32_t kCur = 0x0, kTarget = 0x4, kFrames = 0x8;
constexpr uint32_t kPriority = 0x38;  // f32
constexpr uint32_t kPaused = 0x3C;    // u8
constexpr uint32_t kState = 0x40;     // s32
constexpr uint32_t kKind = 0x44;      // s32

enum State : int32_t { kFree = 0, kWaiting = 1, kTaken = 2, kTriggered = 3, kPlaying = 4 };
enum Kind : int32_t { kOneShot = 0, kHeld = 1 };

inline uint32_t at(int i) { return kTable + kSize * static_cast<uint32_t>(i); }
inline bool active(int32_t state) { return state >= kTaken && state <= kPlaying; }
}  // namespace slot

constexpr uint32_t kChannelCount = 0x80099310;  // s16
constexpr uint32_t kLastSlot = 0x80099314;      // u32
constexpr uint32_t kSavedFreq = 0x800C1470;     // 50 f32
constexpr uint32_t kResetPending = 0x80099300;  // u8
constexpr int kEffectPlayer = 2;

// Sequence player 2 of the audio driver and its channel records.
constexpr uint32_t kPlayer2 = 0x800B7740 + 0x160 * 2;
constexpr uint32_t kPlayerChannels = 0x34;
constexpr uint32_t kChannelLayer0 = 0x50;

// The silent-effect score and the change tolerances. Their values belong to
// the game's read-only data; these are the values used until the data's
// addresses are known.
constexpr float kSilentScore = 100.0f;
constexpr float kFreqTolerance = 0.001f;
constexpr float kVolumeTolerance = 0.001f;
constexpr float kFourthTolerance = 0.5f;

// Sound command records (owned by the command processor).
namespace cmd {
constexpr uint32_t kType = 0x00;
constexpr uint32_t kValue = 0x18;
constexpr uint32_t kTriple = 0x20;
constexpr int32_t kStartSeq = 0, kEffectVolume = 6, kEffectPan = 7, kEffectFreq = 8, kEffectFourth = 10;
constexpr uint32_t kMakeForEffect = 0x8001BABC;    // (effect slot) -> record
constexpr uint32_t kDropEffectRecords = 0x80019C4C;  // (effect slot)
constexpr uint32_t kChannelPort = 0x80019E98;      // (player, channel, port, value)
constexpr uint32_t kStartSequence = 0x80019D30;    // (player, seq, value)
constexpr uint32_t kSequencePort = 0x80019DB8;     // (player, port, value)
}  // namespace cmd

}  // namespace game::sound::s2


namespace game::sound::s2 {

// SoundArgs: the record a sound request carries.
namespace args {
constexpr uint32_t kX = 0x00;          // s16
constexpr uint32_t kY = 0x02;          // s16
constexpr uint32_t kClass = 0x04;      // s32
constexpr uint32_t kVariant = 0x08;    // s32
constexpr uint32_t kSubVariant = 0x0C; // s32
constexpr uint32_t kLevel = 0x10;      // s32
constexpr uint32_t kP14 = 0x14;        // s32
constexpr uint32_t kIndex = 0x18;      // s32
}  // namespace args

// Sound-layer globals the catalogue reads.
namespace glob {
constexpr uint32_t kSceneCode = 0x80099270;    // s16
constexpr uint32_t kReverbZone = 0x80099280;   // u8
constexpr uint32_t kSilencer = 0x80099288;     // u8
constexpr uint32_t kModeWord = 0x8009928C;     // s16
constexpr uint32_t kMusicSlot1 = 0x80099290;   // u32
constexpr uint32_t kMusicSlot2 = 0x80099294;   // u32
constexpr uint32_t kMusicSlotSeq = 0x02;       // s16 in a music slot
constexpr uint32_t kSwitch129 = 0x800992A0;    // u8
constexpr uint32_t kSwitch130 = 0x800992A4;
constexpr uint32_t kSwitch165 = 0x800992A8;
constexpr uint32_t kSwitch175 = 0x800992AC;
constexpr uint32_t kSwitch645 = 0x800992B0;
constexpr uint32_t kSelector18 = 0x800992D0;   // s32
constexpr uint32_t kPitchShift = 0x800992EC;   // u8
constexpr uint32_t kRandom = 0x800B6BA4;       // u32
constexpr uint32_t kSelector15 = 0x800BB7D0;   // s16
constexpr int16_t kSceneNoReverb = 54;
}  // namespace glob

// Neighbours of the sound layer the catalogue calls.
namespace near {
constexpr uint32_t kTableSoundPlaying = 0x80011928;  // (row, column) -> playing
constexpr uint32_t kStopMusic = 0x8001137C;          // (fade)
constexpr uint32_t kStartMusic = 0x800113B0;         // (sequence, fade)
constexpr uint32_t kLevelLoops = 0x80018CB0;         // (a, b)
}  // namespace near

// Double constants of the game's data the catalogue scales by.
namespace k {
constexpr uint32_t kPitchShift = 0x800AEA58;
constexpr uint32_t kClass2 = 0x800AEAE0;
constexpr uint32_t kClass4 = 0x800AEA50;
constexpr uint32_t kClass32 = 0x800AEAF0;
constexpr uint32_t kClass64 = 0x800AEAE8;
}  // namespace k

}  // namespace game::sound::s2


namespace game::sound::s2 {

// One step of a ramp triple (current f32, target f32, frames left s16) into
// a command record's value, as both engines fill their records.
inline void ramp_into(uint8_t* rdram, uint32_t record, uint32_t triple) {
    float cur = rd<float>(rdram, triple + slot::kCur);
    float target = rd<float>(rdram, triple + slot::kTarget);
    int16_t frames = rd<int16_t>(rdram, triple + slot::kFrames);
    float value = target;
    if (frames != 0) {
        value = cur + (target - cur) / static_cast<float>(frames);
        wr<int16_t>(rdram, triple + slot::kFrames, static_cast<int16_t>(frames - 1));
    }
    wr<float>(rdram, record + cmd::kValue, value);
    wr<uint32_t>(rdram, record + cmd::kTriple, triple);
    wr<float>(rdram, triple + slot::kCur, value);
}

// MusicSlot: 144-byte records, 10 of them.
namespace music {
constexpr uint32_t kTable = 0x800BFFF0;
constexpr uint32_t kSize = 144;
constexpr int kCount = 10;
constexpr uint32_t kPlayer = 0x00;     // s16
constexpr uint32_t kSeq = 0x02;        // s16
constexpr uint32_t kArg = 0x04;        // s16
constexpr uint32_t kDelay = 0x06;      // s16
constexpr uint32_t kVolume = 0x08;     // triple
constexpr uint32_t kParam = 0x14;      // triple
constexpr uint32_t kEnableWanted = 0x20;  // u16
constexpr uint32_t kEnableSeen = 0x22;    // u16
constexpr uint32_t kChVolWanted = 0x30;   // u16
constexpr uint32_t kChVolApplied = 0x32;  // u16
constexpr uint32_t kChVol = 0x34;      // triple
constexpr uint32_t kState = 0x84;      // s32
constexpr uint32_t kMode = 0x88;       // s32
constexpr uint32_t kKeep = 0x8C;       // s32

enum State : int32_t { kPlaying = 0, kPending = 1, kStarting = 2, kStopping = 3, kQueued = 4, kLive5 = 5,
                       kEnded = 6, kFree = 7 };

inline uint32_t at(int i) { return kTable + kSize * static_cast<uint32_t>(i); }
inline bool live(int32_t s) { return s == kPlaying || s == kStopping || s == kLive5; }

constexpr uint32_t kCurrent = 0x800C0590;
constexpr uint32_t kOwners = 0x800C05A0;  // u32 x2
constexpr uint32_t kNodes = 0x800C05B0;
constexpr int kNodeCount = 10;
constexpr uint32_t kNodeSize = 16;
constexpr uint32_t kNodeInUse = 0x0, kNodeSlot = 0x4, kNodeNewer = 0x8, kNodeOlder = 0xC;
constexpr uint32_t kNewest = 0x800C0650;

constexpr uint32_t kHandle = 0x80099290;   // the sound layer's music handle
constexpr uint32_t kModeWord = 0x800992D0; // s32
constexpr uint32_t kVariant = 0x800992D4;  // s32
constexpr uint32_t kSceneCode = 0x80099270;
constexpr int16_t kVariantScene = 15;

// Volume change tolerance of the game's data; this value until its address is known.
constexpr float kVolumeTolerance = 0.001f;

inline uint32_t player_rec(int p) { return 0x800B7740 + 0x160 * static_cast<uint32_t>(p); }
constexpr uint32_t kChannelCmd08Flag = 1u << 28;
}  // namespace music

namespace cmd {
constexpr int32_t kStop = 1, kChannelFlags = 11, kPlayerVolume = 13, kPlayerParam = 15, kChannelVolume = 8;
constexpr uint32_t kMask = 0x24;
constexpr uint32_t kMakeForMusic = 0x8001AB9C;     // (music slot) -> record
constexpr uint32_t kDropMusicRecords = 0x80019BE0; // (music slot)
constexpr uint32_t kStopPlayer = 0x80019D78;       // (player, fade)
constexpr uint32_t kResumeAll = 0x800190D0;        // ()
constexpr uint32_t kClearPool = 0x80019160;        // ()
}  // namespace cmd

}  // namespace game::sound::s2


namespace game::sound::s2::table {
constexpr uint32_t kTable = 0x800BA530;  // 119 x 10 u32 effect slots
constexpr int kRows = 119, kColumns = 10;
inline uint32_t entry(int row, int column) {
    return kTable + 40 * static_cast<uint32_t>(row) + 4 * static_cast<uint32_t>(column);
}
constexpr uint32_t kPaused = 0x80099260;      // u8
constexpr uint32_t kPending118 = 0x8009926C;  // s16
constexpr uint32_t kLevel50Start = 0x800992B4, kLevel55Start = 0x800992B8;
constexpr uint32_t kLevel50Update = 0x800992BC, kLevel55Update = 0x800992C0;
constexpr uint32_t kPlaying = 0x80011928;     // (row, column) -> 1 playing
constexpr uint32_t kStopEntry = 0x80011990;   // (row, column)
constexpr uint32_t kSoundEvent = 0x80010A74;  // (event)
}  // namespace game::sound::s2::table

