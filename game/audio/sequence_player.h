// Sequence player records (players, channels, layers, script cursors and the
// driver's list nodes) as offsets into console memory, and the neighbours of
// the note, load and pool code that the player calls by console address.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "game/sections.h"
#include "zadove/translated.h"

namespace game::audio::seq {

using game::main_offset;

// AudioDriverState and what the player reads of it.
constexpr uint32_t kState = 0x800B4D10;
constexpr uint32_t kUpdatesPerFrame = kState + 0x1D88;  // s16
constexpr uint32_t kPlayerCount = kState + 0x1D90;      // s16
constexpr uint32_t kNoteCount = kState + 0x1DAC;        // u32
constexpr uint32_t kTempoThreshold = kState + 0x1DB0;   // s16
constexpr uint32_t kRandom = kState + 0x1E94;           // u32
constexpr uint32_t kChannelPool = kState + 0x1ED8;
constexpr uint32_t kBankFlagWord = kState + 0x211C;     // u32
constexpr uint32_t kBankFlagSetId = kState + 0x213A;    // s16
constexpr uint32_t kBankFlagClearId = kState + 0x2146;  // s16
constexpr uint32_t kPlayers = kState + 0x2A30;
constexpr uint32_t kLayers = kState + 0x2E50;
constexpr uint32_t kDummyChannel = kState + 0x4E50;
constexpr uint32_t kVoiceParamIndex = kState + 0x4F28;  // u32
constexpr uint32_t kFreeLayers = kState + 0x4F2C;       // list head

constexpr int kNumPlayers = 3;
constexpr int kNumLayers = 64;
constexpr int kNumChannels = 16;
constexpr int kLayerSlots = 6;
constexpr int kNumPorts = 8;
constexpr uint32_t kPlayerSize = 0x160;
constexpr uint32_t kLayerSize = 0x80;
constexpr uint32_t kChannelSize = 0xD8;

constexpr uint32_t player_addr(int n) { return kPlayers + kPlayerSize * static_cast<uint32_t>(n); }
constexpr uint32_t layer_addr(int n) { return kLayers + kLayerSize * static_cast<uint32_t>(n); }

// Default tables of a player and a channel (game data).
constexpr uint32_t kDefaultVelocityTable = 0x80096BD4;
constexpr uint32_t kDefaultGateTable = 0x80096BE4;
constexpr uint32_t kDefaultEnvelope = 0x80096BF4;

// ScriptState
namespace script {
constexpr uint32_t kPosition = 0x00;
constexpr uint32_t kStack = 0x04;
constexpr uint32_t kCounters = 0x14;
constexpr uint32_t kDepth = 0x18;
constexpr uint32_t kValue = 0x19;
constexpr int kMaxDepth = 4;
}  // namespace script

// AudioListNode
namespace node {
constexpr uint32_t kPrev = 0x0;
constexpr uint32_t kNext = 0x4;
constexpr uint32_t kItem = 0x8;  // in a head: the node count
constexpr uint32_t kOwner = 0xC;
}  // namespace node

namespace flag {
constexpr uint8_t kEnabled = 0x80;
constexpr uint8_t kFinished = 0x40;
}  // namespace flag

// MusicPlayer
namespace player {
constexpr uint32_t kFlags = 0x00;
constexpr uint8_t kMuted = 0x20;
constexpr uint8_t kCleared10 = 0x10;
constexpr uint8_t kCleared08 = 0x08;
constexpr uint8_t kVolumeChanged = 0x04;
constexpr uint8_t kPaused = 0x02;
constexpr uint32_t kFadeState = 0x01;
constexpr uint32_t kAllocPolicy = 0x02;
constexpr uint32_t kMuteBehaviour = 0x03;
constexpr uint8_t kMuteStopsScript = 0x80;
constexpr uint32_t kSeqId = 0x04;
constexpr uint32_t kBankId = 0x05;
constexpr uint32_t kTempo = 0x08;
constexpr uint32_t kTempoAcc = 0x0A;
constexpr uint32_t kTempoOffset = 0x0C;
constexpr uint32_t kTransposition = 0x0E;
constexpr uint32_t kDelay = 0x10;
constexpr uint32_t kFadeRemaining = 0x12;
constexpr uint32_t kFadeDuration = 0x14;
constexpr uint32_t kSeqBase = 0x18;
constexpr uint32_t kVolume = 0x1C;
constexpr uint32_t kVolumeStep = 0x20;
constexpr uint32_t kField24 = 0x24;
constexpr uint32_t kVolumeFactor2 = 0x28;
constexpr uint32_t kVolumeScale = 0x2C;
constexpr uint32_t kChannels = 0x34;
constexpr uint32_t kScript = 0x74;
constexpr uint32_t kVelocityTable = 0x90;
constexpr uint32_t kGateTable = 0x94;
constexpr uint32_t kNotePool = 0x98;
constexpr uint32_t kSkipCounter = 0xD8;
constexpr uint32_t kUpdateCounter = 0xDC;
constexpr uint32_t kPorts = 0x154;
constexpr uint16_t kResetTempo = 0x1680;
constexpr uint8_t kResetMuteBehaviour = 0x60;
}  // namespace player

// SeqChannel
namespace channel {
constexpr uint32_t kFlags = 0x00;
constexpr uint8_t kScriptStopped = 0x20;
constexpr uint8_t kNoNewNotes = 0x10;
constexpr uint8_t kInstrumentSet = 0x08;
constexpr uint8_t kLargeNotes = 0x02;
constexpr uint32_t kChanges = 0x01;
constexpr uint32_t kAllocPolicy = 0x02;
constexpr uint32_t kMuteBehaviour = 0x03;
constexpr uint32_t kReverb = 0x04;
constexpr uint32_t kNotePriority = 0x05;
constexpr uint32_t kReleasePriority = 0x06;
constexpr uint32_t kBankId = 0x07;
constexpr uint32_t kNoteParamA = 0x08;
constexpr uint32_t kNoteParamB = 0x09;
constexpr uint32_t kPan = 0x0A;
constexpr uint32_t kPanWeight = 0x0B;
constexpr uint32_t kNoteParamC = 0x0C;
constexpr uint32_t kVelocityRange = 0x0D;
constexpr uint32_t kGateRandom = 0x0E;
constexpr uint32_t kModA0 = 0x10, kModB0 = 0x12, kModA1 = 0x14, kModB1 = 0x16, kModA2 = 0x18, kModB2 = 0x1A;
constexpr uint32_t kModParam = 0x1C;
constexpr uint32_t kDelay = 0x1E;
constexpr uint32_t kRegister = 0x22;
constexpr uint32_t kInstrument = 0x24;
constexpr uint32_t kTransposition = 0x26;
constexpr uint32_t kVolumeScale = 0x28;
constexpr uint32_t kVolume = 0x2C;
constexpr uint32_t kFreqScale = 0x38;
constexpr uint32_t kTable = 0x3C;
constexpr uint32_t kField40 = 0x40;
constexpr uint32_t kInstrumentRecord = 0x48;
constexpr uint32_t kPlayer = 0x4C;
constexpr uint32_t kLayers = 0x50;
constexpr uint32_t kScript = 0x68;
constexpr uint32_t kEnvelope = 0x84;  // 8 bytes copied into each new layer
constexpr uint32_t kEnvelopeAddr = 0x88;
constexpr uint32_t kNotePool = 0x8C;
constexpr uint32_t kPorts = 0xCC;
constexpr uint32_t kFilter = 0xD4;
}  // namespace channel

// SeqLayer
namespace layer {
constexpr uint32_t kFlags = 0x00;
constexpr uint8_t kSilent = 0x20;
constexpr uint8_t kContinuous = 0x10;
constexpr uint8_t kSounding = 0x08;
constexpr uint8_t kOwnPan = 0x04;
constexpr uint8_t kBlocked = 0x02;
constexpr uint8_t kNoteStep = 0x01;
constexpr uint32_t kNoteParam = 0x01;
constexpr uint32_t kSelector = 0x02;
constexpr uint32_t kGate = 0x03;
constexpr uint32_t kGlideTarget = 0x04;
constexpr uint32_t kPan = 0x05;
constexpr uint32_t kDelay = 0x08;
constexpr uint32_t kGateTicks = 0x0A;
constexpr uint32_t kDuration = 0x0C;
constexpr uint32_t kGlideTime = 0x0E;
constexpr uint32_t kTransposition = 0x10;
constexpr uint32_t kShortDuration = 0x12;
constexpr uint32_t kLastDuration = 0x14;
constexpr uint32_t kEnvelope = 0x18;
constexpr uint32_t kEnvelopeAddr = 0x1C;
constexpr uint32_t kGlideMode = 0x20;
constexpr uint32_t kGlidePos = 0x22;
constexpr uint32_t kGlideSpeed = 0x24;
constexpr uint32_t kGlideExtent = 0x28;
constexpr uint32_t kNote = 0x2C;
constexpr uint32_t kFreqRatio = 0x30;
constexpr uint32_t kFreqScale = 0x34;
constexpr uint32_t kRandVelocity = 0x38;
constexpr uint32_t kVelocity = 0x3C;
constexpr uint32_t kInstrumentRecord = 0x48;
constexpr uint32_t kSound = 0x4C;
constexpr uint32_t kChannel = 0x50;
constexpr uint32_t kScript = 0x54;
constexpr uint32_t kNode = 0x70;
}  // namespace layer

// Neighbours reached by console address.
namespace neighbour {
constexpr uint32_t kPoolAlloc = 0x80003698;        // pool, size -> address or 0
constexpr uint32_t kSeqLoaded = 0x800066E4;        // id -> 0/1
constexpr uint32_t kBankLoaded = 0x800066A8;       // id -> 0/1
constexpr uint32_t kSetSeqStatus = 0x8000678C;     // id, status
constexpr uint32_t kSetBankStatus = 0x8000675C;    // id, status
constexpr uint32_t kNoteProcessing = 0x8000B338;   // one update of every note
constexpr uint32_t kPlayerVolumeUpdate = 0x8000CAB8;  // player
constexpr uint32_t kNotePoolInit = 0x8000BDA0;     // pool
constexpr uint32_t kNotePoolRelease = 0x8000BE94;  // pool
constexpr uint32_t kReleaseLayerNote = 0x8000BC14; // layer
}  // namespace neighbour

constexpr uint8_t kStatusInUse = 2;
constexpr uint8_t kStatusSeqDone = 3;
constexpr uint8_t kStatusBankDone = 4;

}  // namespace game::audio::seq


namespace game::audio::seq {
void stop_player_record(uint8_t* rdram, zadove_context* ctx, uint32_t p);
void stop_channel_record(uint8_t* rdram, zadove_context* ctx, uint32_t ch);
void free_layer_slot(uint8_t* rdram, zadove_context* ctx, uint32_t ch, int n);
int32_t claim_layer_slot(uint8_t* rdram, zadove_context* ctx, uint32_t ch, int n);
// The tempo step of a player update: true when this update is a tick.
bool tempo_tick(uint8_t* rdram, zadove_context* ctx, uint32_t p);
// Runs a player's sequence script for one tick; false when the update must
// end without ticking the channels (paused or stopped).
bool run_sequence_script(uint8_t* rdram, zadove_context* ctx, uint32_t p);
// Runs a channel script for one tick; false when the script ended.
bool run_channel_script(uint8_t* rdram, zadove_context* ctx, uint32_t ch);

// Neighbours of the layer note step.
namespace note_step {
constexpr uint32_t kPrepare = 0x8000DE44;
constexpr uint32_t kScript = 0x8000E02C;
constexpr uint32_t kParse = 0x8000E804;
constexpr uint32_t kResolve = 0x8000E398;
constexpr uint32_t kStart = 0x8000DED0;
}  // namespace note_step
}  // namespace game::audio::seq
