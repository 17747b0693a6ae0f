// Tile-map access, probe tile lookup, contact resolvers and collision steps
// of the objects that carry collision probes, and the quad-grid vertex
// writer: record offsets, tile-code classes, game-data addresses and the
// neighbours these routines call by console address.
#pragma once

#include "game/function.h"
#include <cmath>
#include <cstdint>

#include "game/fault.h"
#include "game/sections.h"
#include "zadove/translated.h"

namespace game::contacts {

using game::main_offset;

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------
namespace obj {
constexpr uint32_t kId = 0x0C;        // u32 id word, kind code in the high half
constexpr uint32_t kMode = 0x18;      // u8
constexpr uint32_t kPosX = 0x3C;      // f32 local position
constexpr uint32_t kPosY = 0x40;
constexpr uint32_t kSaved = 0x84;     // three f32 saved local position
constexpr uint32_t kSavedY = 0x88;
constexpr uint32_t kSavedZ = 0x8C;
constexpr uint32_t kSpeedX = 0xC4;
constexpr uint32_t kSpeedY = 0xC8;
constexpr uint32_t kDriftDC = 0xDC;
constexpr uint32_t kDir12C = 0x12C;
constexpr uint32_t kMotion = 0x130;
constexpr uint32_t kDir134 = 0x134;
constexpr uint32_t kDir138 = 0x138;
constexpr uint32_t kGfx = 0x16C;
constexpr uint32_t kProbeSet = 0x174;
constexpr uint32_t kParent = 0x180;
constexpr uint32_t kWork = 0x1F4;
}  // namespace obj

namespace work {
constexpr uint32_t kFlags = 0x2C;       // u32
constexpr uint32_t kNoPushOut = 0x3000;  // either bit cancels the first branch
constexpr uint32_t kWinner = 0x5C;      // u8
}  // namespace work

// ObjProbeSet
namespace set {
constexpr uint32_t kHeader = 0x00;
constexpr uint32_t kCarrier = 0x04;
constexpr uint32_t kContact = 0x08;
constexpr uint32_t kPrevContact = 0x0C;
constexpr uint32_t kLayer = 0x10;     // u8
constexpr uint32_t kLandings = 0x11;  // u8
constexpr uint32_t kLandingEffects = 0x1D;  // u8
}  // namespace set

// ProbeHeader
namespace header {
constexpr uint32_t kEntries = 0x40;
constexpr uint32_t kFlags = 0x4C;  // u16
constexpr uint16_t kCeilingBounce = 0x10;
constexpr uint16_t kFloorBounce = 0x40;
constexpr uint16_t kFloorStop = 0x80;
constexpr uint16_t kWallTurn = 0x100;
constexpr uint16_t kWallStop = 0x200;
constexpr uint16_t kLedgeTurn = 0x400;
constexpr uint16_t kLedgeStop = 0x800;
}  // namespace header

// ProbeEntry
namespace entry {
constexpr uint32_t kSize = 24;
constexpr uint32_t kTile = 0x00;  // u16
constexpr uint32_t kPushX = 0x04;
constexpr uint32_t kPushY = 0x08;
constexpr uint32_t kValid = 0x14;
constexpr uint32_t kWasValid = 0x15;
}  // namespace entry

// Contact word nibbles.
namespace contact {
constexpr uint32_t kCeiling = 0xF000;
constexpr uint32_t kFloor = 0x0F00;
constexpr uint32_t kSideA = 0x00F0;
constexpr uint32_t kSideB = 0x000F;
constexpr uint32_t kFront = 0xF0000000;
}  // namespace contact

// The stage's map object and its tile layer.
namespace map {
constexpr uint32_t kCurrentList = 0x800F8810;
constexpr uint32_t kListSlots = 0x10;
constexpr uint32_t kMapSlotWord = 4;
constexpr uint32_t kCache = 0x800A60D0;
constexpr uint32_t kLayerHolder = 0x1B0;  // in the map's display record
constexpr uint32_t kTileLayer = 0x20;     // in the layer holder
constexpr uint32_t kTileArray = 0x24;     // in the TileLayer
constexpr uint32_t kPickupCount = 0x800F895C;
}  // namespace map

// Tile codes.
namespace tile {
constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kEmpty = 0;
constexpr uint8_t kSecondLayerClass = 0x28;
constexpr uint16_t kSecondLayerBits = 0x07FF;
constexpr uint16_t kClassBits = 0xF800;
constexpr uint8_t kPickup = 0xC0;
constexpr uint32_t kPickupIdBase = 0x406F2000;
constexpr uint32_t kInstanceBits = 0x3F;
constexpr uint32_t kWideInstance = 0x3C0;  // instance numbers 64 and up

inline uint8_t kind(uint16_t code) { return static_cast<uint8_t>(code >> 8); }
inline bool second_layer(uint16_t code) { return (kind(code) & 0xF8) == kSecondLayerClass; }
inline bool slope(uint16_t code) { return kind(code) >= 0x38 && kind(code) <= 0x47; }
inline bool pickup(uint16_t code) { return (code & 0xFF) >= kPickup; }
// What a push-out can enter: a tile, and not a slope.
inline bool solid(uint16_t code) { return code != kEmpty && code != kNone && !slope(code); }
// Layer 0 sees every tile, layer 1 the first layer, layer 2 the second.
inline bool layer_sees(uint16_t code, uint8_t layer) {
    return layer == 0 || (second_layer(code) ? 1 : 0) == layer - 1;
}
}  // namespace tile

// Kind codes that collect pick-ups in a point read.
constexpr uint16_t kPlayerKind = 0x4001;
constexpr uint16_t kPartnerKind = 0x4002;
// Mode bytes.
constexpr uint8_t kModeHop = 103;
constexpr uint8_t kModeLayered = 104;

// ---------------------------------------------------------------------------
// Game data
// ---------------------------------------------------------------------------
namespace data {
constexpr uint32_t kMirrorFactor = 0x800A60D4;
constexpr uint32_t kPlainFactor = 0x800A60D8;
constexpr uint32_t kWinnerCodes = 0x800A100C;
constexpr uint32_t kUpperLow = 0x800B08E0;   // window of the first branch
constexpr uint32_t kUpperHigh = 0x800B08E4;
constexpr uint32_t kLowerLow = 0x800B08E8;   // window of the second branch
constexpr uint32_t kLowerHigh = 0x800B08EC;
constexpr uint32_t kLandingDepth = 0x800B08F0;
constexpr uint32_t kHalfTurn = 0x800B08F4;
constexpr uint32_t kFlatHigh = 0x800B08F8;
constexpr uint32_t kFlatLow = 0x800B08FC;
constexpr uint32_t kDirectionSigns = 0x800A1010;
constexpr uint32_t kEffectsRoot = 0x800F8908;  // word: its +0x10 record has the service at +0x70
constexpr uint32_t kEffectsRecord = 0x10;
constexpr uint32_t kLandingService = 0x70;
constexpr uint32_t kEffectFlags = 0x800F7F78;
constexpr uint32_t kRecordFile = 0x800B0900;
}  // namespace data

// ---------------------------------------------------------------------------
// Neighbours by console address
// ---------------------------------------------------------------------------
namespace call {
constexpr uint32_t kCell = 0x8006A99C;
constexpr uint32_t kReadTile = 0x8006ABF0;
constexpr uint32_t kCopyRect = 0x8006AFA0;
constexpr uint32_t kWriteTile = 0x8006B1C8;
constexpr uint32_t kFindById = 0x80046DEC;
constexpr uint32_t kCollect = 0x8006F324;
constexpr uint32_t kMirror = 0x80049018;
constexpr uint32_t kWorldPos = 0x80047AB8;
constexpr uint32_t kCopyVec3 = 0x80065490;
constexpr uint32_t kHeapAlloc = 0x80064DD0;
constexpr uint32_t kWrapDeg = 0x800659EC;
constexpr uint32_t kSinDeg = 0x80066DE4;
constexpr uint32_t kCosDeg = 0x80066E88;
constexpr uint32_t kTileAngle = 0x8004A97C;
constexpr uint32_t kTileReaction = 0x8004AB60;
constexpr uint32_t kSurfaceStep = 0x8004A9C4;
constexpr uint32_t kProbeFloor = 0x80049D74;
constexpr uint32_t kProbeAll = 0x80049F68;
// Push-outs.
constexpr uint32_t kCeilingBias = 0x8004CE68;
constexpr uint32_t kFloorBias = 0x8004CEF8;
constexpr uint32_t kSideABias = 0x8004CF88;
constexpr uint32_t kSideBBias = 0x8004D06C;
constexpr uint32_t kCeilingPlain = 0x8004AF8C;
constexpr uint32_t kFloorPlain = 0x8004B3F8;
constexpr uint32_t kCeilingEntry = 0x8004CEC4;
constexpr uint32_t kFloorEntry = 0x8004CF54;
constexpr uint32_t kSideAEntry = 0x8004D038;
constexpr uint32_t kSideBEntry = 0x8004D11C;
}  // namespace call

// ---------------------------------------------------------------------------
// Shared helpers
// ---------------------------------------------------------------------------
inline float rdf(uint8_t* rdram, uint32_t addr) { return rd<float>(rdram, addr); }
inline void wrf(uint8_t* rdram, uint32_t addr, float v) { wr<float>(rdram, addr, v); }
inline uint32_t fbits(float v) { return zadove_float_to_bits(v); }

// A world coordinate's cell: truncated toward zero like the console's
// trunc.w.s (out-of-range values saturate instead of being undefined here),
// narrowed to s16, then divided by 16 toward minus infinity.
inline int16_t cell_of(float v) {
    int32_t i;
    if (std::isnan(v) || v >= 2147483648.0f || v < -2147483648.0f) i = 0x7FFFFFFF;
    else i = static_cast<int32_t>(v);
    return static_cast<int16_t>(static_cast<int16_t>(i) >> 4);
}

inline uint32_t probe_set_of(uint8_t* rdram, uint32_t o) { return rd<uint32_t>(rdram, o + obj::kProbeSet); }
inline uint32_t entry_of_set(uint8_t* rdram, uint32_t s, uint32_t i) {
    const uint32_t h = rd<uint32_t>(rdram, s + set::kHeader);
    return rd<uint32_t>(rdram, h + header::kEntries) + entry::kSize * i;
}
inline uint32_t entry_of(uint8_t* rdram, uint32_t o, uint32_t i) {
    return entry_of_set(rdram, probe_set_of(rdram, o), i);
}
inline uint16_t header_flags(uint8_t* rdram, uint32_t s) {
    return rd<uint16_t>(rdram, rd<uint32_t>(rdram, s + set::kHeader) + header::kFlags);
}

}  // namespace game::contacts

// The map check that every tile reader shares: true when the map object is
// cached (looked up if needed) and its tile layer is loaded.
bool contacts_map_ready(uint8_t* rdram, zadove_context* ctx);

