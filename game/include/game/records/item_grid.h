// game/include/game/records/item_grid.h
// The item grid screen: 24 item cells in 4 columns and 6 rows with a
// cursor, each cell's text read from the cartridge when its item is held.
// Its work record and the data of its overlay (offsets in its image, whose
// contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ItemGridWork {
    static constexpr uint32_t kSize = 280;
    static constexpr uint32_t kCells = 24, kColumns = 4, kRows = 6;
    static constexpr Field<int32_t> column{0x00}, row{0x04};
    static constexpr Field<float> column_f{0x08}, row_f{0x0C};
    static constexpr ArrayField<float, 2> drift{0x10};
    static constexpr ArrayField<uint32_t, kCells> texts{0x18};  // heap blocks
    static constexpr Field<uint32_t> banner{0x78}, info_a{0x7C}, info_b{0x80}, cursor{0x84}, frame{0x88};
    static constexpr ArrayField<uint32_t, kCells> cells{0x8C};  // index column + 4 row
};

// What the cell service is asked for.
struct ItemGridCellRequest {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<uint16_t> kind{0x0};
    static constexpr Field<float> x{0x4}, y{0x8};
};

struct ItemGridOverlay {
    static constexpr uint32_t kCodeSize = 0x1720;
    static constexpr uint32_t kGraphics = 0x1720;
    static constexpr uint32_t kCellX = 0x1728, kCellY = 0x1788;  // f32 by cell
    static constexpr uint32_t kCellKinds = 0x18E0;               // u16 by cell
    // The stick: f32 accumulators for x and y, and the word set once a
    // step repeats.
    static constexpr uint32_t kStickX = 0x1910, kStickY = 0x1914, kRepeat = 0x1918;
    static constexpr uint32_t kStates = 0x1934;  // a routine word per mode + sub-state
    static constexpr uint32_t kInfoDepth = 0x1964, kInfoScaleA = 0x1968, kInfoScaleB = 0x196C;
    static constexpr uint32_t kCursorScaleX = 0x1970, kCursorScaleY = 0x1974;
    static constexpr uint32_t kRepeatX = 0x1978, kRepeatY = 0x197C;  // f32 thresholds once repeating

    static constexpr uint32_t kCellSlot = 41;
    static constexpr uint32_t kFrameId = 0x40140200, kCursorId = 0x46E90200, kBannerId = 0x46F80200;
    static constexpr uint16_t kInfoKindA = 0x4024, kInfoKindB = 0x4730;
    static constexpr uint32_t kInfoTextA = 31, kInfoTextB = 10;
    static constexpr float kInfoAX = -21.0f, kInfoBX = 10.0f, kInfoY = -72.0f;
    static constexpr float kBannerY = 240.0f;
    static constexpr uint32_t kFarthest = 0x7F7FFFFF;  // f32: the largest finite value, in front of all
    // The cells' texts: their headers from this text number on, in the
    // language the options choose (bits 26-27 of their word equal to 1:
    // the other table, TextWindows::kAltTextOffset further on).
    static constexpr uint32_t kFirstText = 31;
    static constexpr uint32_t kTextReader = 0x8006758C;
    static constexpr uint8_t kMode = 0, kBuilt = 1, kShown = 2;
    static constexpr int32_t kDeadZone = 20;
    static constexpr float kFirstStep = 3.0f;
};

}  // namespace game
