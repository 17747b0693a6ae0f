// The stage in play keeps its objects in five rooms; the destination record
// it moves to and the return points that bring it back.
#pragma once

#include "game/record.h"
#include "game/records/object_list.h"

namespace game {

// 24 bytes.
struct StageRoom {
    static constexpr uint32_t kSize = 24;
    static constexpr int16_t kCapacity = 20;
    static constexpr Embedded<ObjList> list{0x4};  // its count is the room's live count
};

// 132 bytes, one per play index.
struct StageRoomSet {
    static constexpr uint32_t kSize = 132;
    static constexpr uint32_t kRooms = 5;
    static constexpr ArrayField<StageRoom, 5, StageRoom::kSize> rooms{0x00};
    static constexpr Field<uint32_t> current_room{0x78};  // the room that received the player, 0 none
    static constexpr Field<uint16_t> applied{0x7C};       // 1 after a destination was applied
    static constexpr Field<uint32_t> destination{0x80};   // RoomDestination in use, 0 none
};

// The objects collected from the current room for an arriving object: a
// count and the objects after it.
struct CollectedObjects {
    static constexpr Field<int16_t> count{0x0};
    static constexpr ArrayField<uint32_t, StageRoom::kCapacity> objects{0x4};
};

// Where to go (24 bytes).
struct RoomDestination {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> id{0x00};    // compared with object ids
    static constexpr Field<uint8_t> value{0x04};  // value of the state request
    static constexpr Field<float> camera_x{0x08}, camera_y{0x0C};
    static constexpr Field<uint8_t> code{0x14};         // code of the state request
    static constexpr Field<uint8_t> entry_state{0x16};  // the numbered state the object starts on leaving
};

// 40 bytes: where the player stood, and the destination that returns there.
struct ReturnPoint {
    static constexpr uint32_t kSize = 40;
    static constexpr uint32_t kCount = 10;
    static constexpr Field<uint8_t> in_use{0x00};
    static constexpr ArrayField<float, 3> player_pos{0x04};
    static constexpr Embedded<RoomDestination> destination{0x10};
    // GameGlobals::requested_mode when recorded: the code of the state
    // request in `destination`.
    static constexpr Field<uint8_t> mode{0x24};
};

// The current set is GameGlobals::stage_room_set, the sets (one per play
// index) GameGlobals::stage_room_sets; GameGlobals::restore_position becomes
// 1 once a return point was recorded.
struct StageRooms {
    static constexpr uint32_t kClearBytes = 136;  // the holder word and the first set
    // One block from kDestinationInUse on: the destination, the rooms' slot
    // arrays (room k's from [StageRoom::kCapacity k]), the return-point list,
    // the points and their slots, each right after the one before. (At
    // 0x800F80A8 and 0x800F83E0 the slot arrays would lie over the sync
    // ring's queues and the camera record inside GameGlobals.)
    static constexpr uint32_t kDestinationInUse = 0x800E8090;  // RoomDestination
    static constexpr GlobalArray<uint32_t, StageRoomSet::kRooms * StageRoom::kCapacity> room_slots{0x800E80A8};
    static constexpr uint32_t kReturnPointList = 0x800E8238;  // ObjList, capacity 10
    static constexpr GlobalArray<uint32_t, ReturnPoint::kCount> return_point_slots{0x800E83E0};
    static constexpr GlobalArray<ReturnPoint, ReturnPoint::kCount, ReturnPoint::kSize> return_points{0x800E8250};
    // Source-file names of the rooms' checks.
    static constexpr uint32_t kFileNullObject = 0x800B0CA0, kFileBadObject = 0x800B0CB0, kFileHasParent = 0x800B0CC0,
                              kFileNoRoom = 0x800B0CE0, kFileEmptyRoom = 0x800B0CF0;
};

}  // namespace game
