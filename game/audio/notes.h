// Notes: the fixed array of sounding voices, their per-update synthesis
// records, and the player / channel / layer fields the note code reads.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "game/sections.h"
#include "zadove/translated.h"

namespace game::audio::a5 {

using game::main_offset;

constexpr uint32_t kNone = 0xFFFFFFFFu;

// Driver state block and the fields used here.
namespace drv {
constexpr uint32_t kBase = 0x800B4D10u;
constexpr uint32_t kUpdateRecords = kBase + 0x14;    // u32: per-update synthesis records
constexpr uint32_t kBankTable = kBase + 0x1D78;      // u32: 12-byte bank entries
constexpr uint32_t kFreqScale = kBase + 0x1D94;      // f32
constexpr uint32_t kQuickFade = kBase + 0x1D98;      // f32: fade-out rate of a quick release
constexpr uint32_t kNoteCount = kBase + 0x1DAC;      // s32
constexpr uint32_t kOutputMode = kBase + 0x1DB2;     // s8
constexpr uint32_t kWorkPool = kBase + 0x1ED8;       // pool of note work buffers
constexpr uint32_t kErrorWord = kBase + 0x1E98;      // u32
constexpr uint32_t kNotes = kBase + 0x2A2C;          // u32: note array
constexpr uint32_t kFirstRecord = kBase + 0x4F28;    // s32: first record index of this update
}  // namespace drv

namespace note {
constexpr uint32_t kSize = 0xD0;
constexpr uint32_t kWorkBuffer = 0x1C;
constexpr uint32_t kWorkBufferSize = 0xE0;
constexpr uint32_t kPriority = 0x30;
constexpr uint32_t kWaveId = 0x31;
constexpr uint32_t kHarmonic = 0x32;
constexpr uint32_t kBank = 0x33;
constexpr uint32_t kRelease = 0x34;  // 0 held, 1 decaying, 2 releasing
constexpr uint32_t kCleared36 = 0x36;
constexpr uint32_t kPortFactor = 0x38;
constexpr uint32_t kVibFactor = 0x3C;
constexpr uint32_t kPrevLayer = 0x40;
constexpr uint32_t kLayer = 0x44;
constexpr uint32_t kWanted = 0x48;
constexpr uint32_t kAttrs = 0x4C;  // kept attribute block
constexpr uint32_t kEnv = 0x60;
constexpr uint32_t kPort = 0x80;
constexpr uint32_t kVib = 0x8C;
constexpr uint32_t kSynth = 0xB0;
constexpr uint32_t kSynth1 = 0xB1;
constexpr uint32_t kHarmChange = 0xB6;
constexpr uint32_t kSample = 0xC0;
constexpr uint32_t kSynthSize = 0x20;
constexpr uint8_t kEnabled = 0x80, kNeedsSetUp = 0x40, kFinished = 0x20, kStereoFx = 0x02;
}  // namespace note

// Attribute block: what a note sounds with in one update.
namespace attr {
constexpr uint32_t kReverb = 0, kGain = 1, kPan = 2, kStereo = 3, kFreq = 4, kVelocity = 8, kFilter = 0xC;
constexpr uint32_t kSize = 0x10;
}  // namespace attr

// Envelope state inside the note.
namespace env {
constexpr uint32_t kFlags = 0, kIndex = 1, kSteps = 2, kSustain = 4, kStep = 8, kFade = 0xC, kLevel = 0x10,
                   kTarget = 0x14, kPoints = 0x1C;
constexpr uint8_t kStateMask = 0x0F, kHangAtStart = 0x40, kDecayReq = 0x20, kReleaseReq = 0x10;
}  // namespace env

namespace vib {
constexpr uint32_t kChannel = 0, kPhase = 4, kWave = 8, kDepth = 0xC, kRate = 0x10, kActive = 0x14,
                   kRateTime = 0x16, kDepthTime = 0x18, kDelay = 0x1A;
}
namespace port {
constexpr uint32_t kMode = 0, kPos = 2, kSpeed = 4, kExtent = 8, kSize = 12;
}

// Per-update synthesis record.
namespace rec {
constexpr uint32_t kFlags0 = 0, kFlags1 = 1, kGain = 2, kDelayL = 3, kDelayR = 4, kReverb = 5, kHarm = 6,
                   kVolL = 8, kVolR = 0xA, kPitch = 0xC, kSample = 0x10, kFilter = 0x14;
constexpr uint32_t kSize = 0x20;
}  // namespace rec

namespace layer {
constexpr uint32_t kFlags = 0, kStereo = 1, kInstrument = 2, kPan = 5, kNotePan = 6, kEnvSource = 0x18,
                   kPoints = 0x1C, kPort = 0x20, kPortExtent = 0x28, kNote = 0x2C, kFreq = 0x30,
                   kVelSquared = 0x38, kNoteVel = 0x40, kNoteFreq = 0x44, kSound = 0x4C, kChannel = 0x50;
}
namespace chan {
constexpr uint32_t kFlags = 0, kChanges = 1, kPolicy = 2, kMute = 3, kReverb = 4, kNotePriority = 5,
                   kReleasePriority = 6, kBank = 7, kReverbIndex = 8, kEffectMode = 9, kPan = 0xA,
                   kPanWeight = 0xB, kGain = 0xC, kRateStart = 0x10, kDepthStart = 0x12, kRateTarget = 0x14,
                   kDepthTarget = 0x16, kRateTime = 0x18, kDepthTime = 0x1A, kVibDelay = 0x1C,
                   kInstrument = 0x24, kVolumeScale = 0x28, kVolume = 0x2C, kWeightedPan = 0x30,
                   kAppliedVolume = 0x34, kFreqScale = 0x38, kLastNote = 0x40, kLastLayer = 0x44,
                   kPlayer = 0x4C, kLayers = 0x50, kReleaseRate = 0x84, kSustain = 0x85, kPoints = 0x88,
                   kPool = 0x8C, kFilter = 0xD4;
constexpr uint8_t kChFreq = 0x80, kChVolume = 0x40, kChPan = 0x20;
constexpr uint8_t kMuteRelease = 0x40, kMuteLower = 0x20, kMuteStop = 0x08;
}  // namespace chan
namespace player {
constexpr uint32_t kFlags = 0, kFadeState = 1, kFadeTimer = 0x12, kFadeVolume = 0x1C, kFadeStep = 0x20,
                   kMuteScale = 0x28, kVolume = 0x2C, kAppliedVolume = 0x30, kChannels = 0x34, kPool = 0x98;
constexpr uint8_t kEnabled = 0x80, kMuted = 0x20, kVolumeChanged = 0x04;
}  // namespace player

// Note pools: four list heads of 16 bytes.
namespace pool {
constexpr uint32_t kFree = 0, kDecaying = 0x10, kReleasing = 0x20, kActive = 0x30;
constexpr uint32_t kGlobal = 0x800B9C4Cu;
}  // namespace pool
namespace link {
constexpr uint32_t kPrev = 0, kNext = 4, kPayload = 8, kOwner = 0xC;
}

// Game data read where the main segment put it.
namespace data {
constexpr uint32_t kPitchLimitLow = 0x800ABD18, kPitchHighAbove = 0x800ABD1C, kPitchHighCap = 0x800ABD20;
constexpr uint32_t kMonoFactor = 0x800ABD10, kVolumeScale = 0x800ABD14;
constexpr uint32_t kStereoLeft = 0x80096F48, kStereoRight = 0x80097144;
constexpr uint32_t kHeadDelays = 0x80096C44, kHeadLeft = 0x80096D48, kHeadRight = 0x80096F44;
constexpr uint32_t kPlainLeft = 0x80097148, kPlainRight = 0x80097344;
constexpr uint32_t kSynthTemplateAttach = 0x80096C24, kSynthTemplateStart = 0x80096C04;
constexpr uint32_t kWaveTable = 0x80095FB0;
constexpr uint32_t kHarmThresholds[3] = {0x800ABD24, 0x800ABD2C, 0x800ABD34};
constexpr uint32_t kHarmScales[4] = {0x800ABD28, 0x800ABD30, 0x800ABD38, 0x800ABD3C};
constexpr uint32_t kEnvK = 0x800ABD64, kEnvFloor = 0x800ABD68;
constexpr uint32_t kPitchBend = 0x800963D4;  // indexed -128..127
constexpr uint32_t kVibratoWave = 0x800961B8;
}  // namespace data

// Neighbours of the sequence player and the loaders, called by address.
namespace neighbour {
constexpr uint32_t kAllocForCoprocessor = 0x800035F8;
constexpr uint32_t kBankLoaded = 0x800066A8;
constexpr uint32_t kChannelStop = 0x8000D86C;
constexpr uint32_t kPlayerStop = 0x8000DAE8;
constexpr uint32_t kPushBack = 0x8000DB94;
constexpr uint32_t kPopTail = 0x8000DBD4;
}  // namespace neighbour

}  // namespace game::audio::a5



