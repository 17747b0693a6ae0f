// game/include/game/records/group_parent.h
// The group parent that holds four children another overlay's service
// makes: the data of its overlay (offsets in its image, whose contents come
// with it, and in the zero-filled area behind it).
#pragma once

#include <cstdint>

namespace game {

struct GroupParentOverlay {
    static constexpr uint32_t kCodeSize = 0x1C0;
    static constexpr uint32_t kGraphics = 0x1C0;    // the kind's display data
    static constexpr uint32_t kStateTable = 0x1C8;  // routine word per mode
    static constexpr uint32_t kPool = 0x230;        // ObjPool of one
    static constexpr uint32_t kStorage = 0x240;
    static constexpr uint32_t kPoolRecords = 1;

    static constexpr uint32_t kServiceSlot = 43;  // where other kinds ask for a parent
    static constexpr uint32_t kChildSlot = 42;    // the service that makes its children
    static constexpr uint32_t kChildren = 4;
    static constexpr uint32_t kParentId = 0x460C0200;
    static constexpr uint8_t kChildDrawGroup = 1;
    static constexpr uint8_t kMode = 1;
};

}  // namespace game
