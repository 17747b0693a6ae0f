// Collision probe sets: record layouts, game-data addresses, and the probe
// and push-out routines shared by the collision steps.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "zadove/translated.h"

namespace game::collision {

namespace obj {  // GameObject fields read here
constexpr uint32_t kKind = 0x0C;         // u16 kind code
constexpr uint32_t kMode = 0x18;         // u8
constexpr uint32_t kRoutine = 0x1C;      // u32 object routine
constexpr uint32_t kScreenX = 0x34;      // s32
constexpr uint32_t kScreenY = 0x38;      // s32
constexpr uint32_t kScale = 0x6C;        // three f32
constexpr uint32_t kStoredX = 0x84;      // f32 world x as last stored
constexpr uint32_t kStoredY = 0x88;      // f32
constexpr uint32_t kSpeedY = 0xC8;       // f32
constexpr uint32_t kSpeedFactor = 0x100;
constexpr uint32_t kMoveFactorA = 0x104;
constexpr uint32_t kMoveFactorB = 0x108;
constexpr uint32_t kDriftX = 0x10C;
constexpr uint32_t kGroundAngle = 0x120;  // f32 degrees
constexpr uint32_t kHeight = 0x13C;       // s16
constexpr uint32_t kProbeSet = 0x174;     // ObjProbeSet address
constexpr uint32_t kWork = 0x1F4;         // ObjWork address
constexpr uint16_t kPlayerKind = 0x4001;
constexpr uint8_t kModeOwnHandlers = 0x67;
}  // namespace obj

namespace set {  // ObjProbeSet (32 bytes)
constexpr uint32_t kHeader = 0x00;
constexpr uint32_t kContact = 0x08;
constexpr uint32_t kLayer = 0x10;
constexpr uint32_t kInMedium = 0x12;
constexpr uint32_t kInMediumBefore = 0x13;
constexpr uint32_t kEffectCounter = 0x1D;
constexpr uint32_t kNoSplashContacts = 0xF00;
}  // namespace set

namespace hdr {  // ProbeHeader (124 bytes)
constexpr uint32_t kFlags = 0x1C;  // u16
constexpr uint16_t kNoPrimary = 0x100;
constexpr uint16_t kOwnPrimary = 0x200;
constexpr uint32_t kCount = 0x2C;
constexpr uint32_t kTables = 0x30;  // x, y, third: three words
constexpr uint32_t kXOffsets = 0x30;
constexpr uint32_t kYOffsets = 0x34;
constexpr uint32_t kThird = 0x38;
constexpr uint32_t kKindData = 0x3C;
constexpr uint32_t kEntries = 0x40;
constexpr uint32_t kPrimary = 0x44;
constexpr uint32_t kSecondary = 0x48;
constexpr uint32_t kKindBits = 0x4C;  // u16
constexpr uint32_t kScalePtr = 0x70;
constexpr uint32_t kSize = 124;
}  // namespace hdr

namespace entry {  // ProbeEntry (24 bytes)
constexpr uint32_t kCode = 0x00;  // u16
constexpr uint32_t kPushX = 0x04;
constexpr uint32_t kPushY = 0x08;
constexpr uint32_t kScratch = 0x0C;
constexpr uint32_t kValid = 0x14;
constexpr uint32_t kValidBefore = 0x15;
constexpr uint32_t kSize = 24;
}  // namespace entry

namespace walk {  // ProbeWalk (24 bytes, in the driver's frame)
constexpr uint32_t kCode = 0x00;
constexpr uint32_t kMask = 0x02;      // vertical: column mask
constexpr uint32_t kRowBits = 0x02;   // horizontal: bitmap row
constexpr uint32_t kRowsLeft = 0x04;  // vertical
constexpr uint32_t kRow = 0x04;       // horizontal: row index
constexpr uint32_t kColsLeft = 0x06;  // horizontal
constexpr uint32_t kX = 0x08;
constexpr uint32_t kY = 0x0C;
constexpr uint32_t kCurRow = 0x10;    // vertical
constexpr uint32_t kBitIndex = 0x10;  // horizontal
constexpr uint32_t kScratch = 0x14;
constexpr uint32_t kSize = 24;
}  // namespace walk

namespace data {  // game data
constexpr uint32_t kHandlerTable = 0x800A05C4;  // 16 words
constexpr uint32_t kShapeTable = 0x800A0A24;    // bitmap address per low byte < 0x80
constexpr uint32_t kAngleValues = 0x800A0C24;   // 64 f32
constexpr uint32_t kAngleRoutines = 0x800A0D24; // 4 rows of 4 words
constexpr uint32_t kSpeedTable = 0x800A0D64;    // f32 [2][2][17]
constexpr uint32_t kMoveTable = 0x800A0E74;     // f32 [2][2][17]
constexpr uint32_t kDriftTable = 0x800A0F84;    // f32 [2][17]
constexpr uint32_t kFlatHigh = 0x800B08B0;
constexpr uint32_t kFlatLow = 0x800B08B4;
constexpr uint32_t kDeepUp = 0x800B08B8;
constexpr uint32_t kDeepDown = 0x800B08BC;
constexpr uint32_t kDeepRight = 0x800B08C0;
constexpr uint32_t kDeepLeft = 0x800B08C4;
constexpr uint32_t kDeepRightAny = 0x800B08C8;
constexpr uint32_t kDeepLeftAny = 0x800B08CC;
constexpr uint32_t kEdgeRightHigh = 0x800B08D0;
constexpr uint32_t kEdgeRightLow = 0x800B08D4;
constexpr uint32_t kEdgeLeftHigh = 0x800B08D8;
constexpr uint32_t kEdgeLeftLow = 0x800B08DC;
constexpr uint32_t kCurrentListWord = 0x800F8810;
constexpr uint32_t kDrawStateWord = 0x800F9258;
constexpr uint32_t kServiceRegistryWord = 0x800F8908;
constexpr uint32_t kSplashHookSlot = 0x9C;  // slot 39 of the registry's slot array
constexpr uint32_t kWorkSplashArg = 0x115C;
constexpr uint32_t kWorkSplashRoutine = 0x1160;
}  // namespace data

namespace neighbour {  // routines of other groups, called by address
constexpr uint32_t kTileLookup = 0x800534C0;  // filtered point read
constexpr uint32_t kBulkLookup = 0x80052D1C;  // every probe at once
constexpr uint32_t kKindProbeData = 0x8005BDF8;
constexpr uint32_t kSoundEffect = 0x80011D1C;
// Sine and cosine of degrees, called by address as the game's data-driven
// tables behind them are not ours.
constexpr uint32_t kSinDeg = 0x80066DE4;
constexpr uint32_t kCosDeg = 0x80066E88;
}  // namespace neighbour

// Tile code classes.
inline uint8_t kind_byte(uint32_t code) { return static_cast<uint8_t>(code >> 8); }
inline uint8_t kind_class(uint32_t code) { return kind_byte(code) & 0xF8; }
inline bool is_slope(uint32_t code) { return kind_class(code) == 0x38 || kind_class(code) == 0x40; }
inline bool no_tile(uint32_t code) { return code == 0 || code == 0xFFFF; }
inline uint16_t layer_code(uint32_t code) {
    return static_cast<uint16_t>(kind_class(code) == 0x28 ? code & 0x07FF : code);
}

}  // namespace game::collision


// Probe sets
// Per-frame probing
// Push-outs: drivers, counters, edge tests, wrappers
// Tile angles
// Surface effects
