// Stage rooms (five object lists of the stage in play, one of which holds
// the player), the destination record in use and the return points.
#include "game/function.h"
#include "gfx/mesh_draw.h"
#include "stage/stage_rooms.h"
#include "game/fault.h"

namespace {

using game::collision::mesh::main_offset;

constexpr uint32_t kHolder = 0x800F8770;
constexpr uint32_t kSets = 0x800F8774;
constexpr uint32_t kSetSize = 132;
constexpr uint32_t kHolderAndFirstSet = 136;
constexpr uint32_t kPlayIndex = 0x800F828C;
constexpr uint32_t kRoomSlots = 0x800F80A8;
constexpr uint32_t kRoomSlotStride = 80;
constexpr int kRooms = 5;
constexpr uint32_t kRoomSize = 24;
constexpr int16_t kRoomCapacity = 20;
// StageRoom / StageRoomSet fields.
constexpr uint32_t kRoomList = 0x4;
constexpr uint32_t kRoomLiveCount = 0xA;  // s16: the list's count
constexpr uint32_t kCurrentRoom = 0x78;
constexpr uint32_t kApplied = 0x7C;       // u16
constexpr uint32_t kDestination = 0x80;
// The first set's words, read directly when re-applying.
constexpr uint32_t kFirstCurrentRoom = 0x800F87EC;
constexpr uint32_t kFirstDestination = 0x800F87F4;

// RoomDestination and the copy in use.
constexpr uint32_t kDestInUse = 0x800E8090;
constexpr uint32_t kDestSize = 24;
constexpr uint32_t kDestValue = 0x4;  // u8
constexpr uint32_t kDestCode = 0x14;  // u8

// Return points.
constexpr uint32_t kPointList = 0x800E8238;
constexpr uint32_t kPointSlots = 0x800F83E0;
constexpr uint32_t kPoints = 0x800E8250;
constexpr uint32_t kPointSize = 40;
constexpr int16_t kPointCount = 10;
constexpr uint32_t kPointInUse = 0x0;  // u8
constexpr uint32_t kPointPos = 0x4;    // three f32
constexpr uint32_t kPointDest = 0x10;  // the RoomDestination part
constexpr uint32_t kPointStageByte = 0x14;
constexpr uint32_t kPointCamera = 0x18;
constexpr uint32_t kPointMode = 0x24;
constexpr uint32_t kListCursor = 0x4;  // s16 of the list header
constexpr uint32_t kStageBytes = 0x800F8438;
constexpr uint32_t kModeByte = 0x800F7EA1;
constexpr uint32_t kCameraWord = 0x800F8318;
constexpr uint32_t kTeardownWord = 0x800F8D4C;

// GameObject fields.
constexpr uint32_t kObjId = 0xC;
constexpr uint32_t kObjKind = 0xC;  // u16
constexpr uint32_t kObjWorldPos = 0x84;
constexpr uint32_t kObjSlot = 0x17E;
constexpr uint32_t kObjParent = 0x180;
constexpr int16_t kNoSlot = 150;
constexpr uint16_t kPlayerKind = 0x4001;

// Neighbours of the object core and the game state.
constexpr uint32_t kFill16 = 0x80065728;
constexpr uint32_t kCopy16 = 0x80065528;
constexpr uint32_t kListSetUp = 0x80058110;
constexpr uint32_t kListPut = 0x80057B28;
constexpr uint32_t kListCursorItem = 0x80057D78;
constexpr uint32_t kListCursorBack = 0x80057DC0;
constexpr uint32_t kRingNext = 0x80057C9C;
constexpr uint32_t kEmptyList = 0x80043F00;
constexpr uint32_t kKeepSubtree = 0x8004627C;
constexpr uint32_t kOffCurrentList = 0x8004457C;
constexpr uint32_t kAddToList = 0x80043D34;
constexpr uint32_t kFinishOffList = 0x80043C94;
constexpr uint32_t kUpdateSubtree = 0x800471A0;
constexpr uint32_t kPlayerObject = 0x80047058;
constexpr uint32_t kStateRequest = 0x8006E0FC;
constexpr uint32_t kResetModelAngles = 0x8002BEB0;

// Source-name strings of the stops.
constexpr uint32_t kFileNullObject = 0x800B0CA0;
constexpr uint32_t kFileBadObject = 0x800B0CB0;
constexpr uint32_t kFileHasParent = 0x800B0CC0;
constexpr uint32_t kFileNoRoom = 0x800B0CE0;
constexpr uint32_t kFileEmptyRoom = 0x800B0CF0;

uint32_t current_set(uint8_t* rdram) { return rd<uint32_t>(rdram, kHolder); }
int16_t cursor(uint8_t* rdram) { return rd<int16_t>(rdram, kPointList + kListCursor); }

}  // namespace

GAME_FUNC(0x8005D518, 0x90) {
    Frame f(rdram, ctx);
    f.call<func_80058110>(kPointList, kPointSlots, kPointCount);
    f.call<func_80065728>(kPoints, kPointSize * kPointCount, 0);
    for (int i = 0; i < kPointCount; i++) {
        f.call<func_80057B28>(kPointList, i, kPoints + kPointSize * static_cast<uint32_t>(i));
    }
}

GAME_FUNC(0x8005D420, 0xF8) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    f.call<func_80065728>(holder, kHolderAndFirstSet, 0);
    const uint32_t set = kSets + kSetSize * rd<uint32_t>(rdram, kPlayIndex);
    wr<uint32_t>(rdram, holder, set);
    for (int k = 0; k < kRooms; k++) {
        const uint32_t room = set + kRoomSize * static_cast<uint32_t>(k);
        f.call<func_80058110>(room + kRoomList, kRoomSlots + kRoomSlotStride * static_cast<uint32_t>(k),
                         kRoomCapacity);
    }
    f.call<func_8005D518>();
}

GAME_FUNC(0x8005D1C8, 0xD4) {
    Frame f(rdram, ctx);
    const uint32_t room = f.arg_u32(0);
    const uint32_t o = f.arg_u32(1);
    if (o == 0) return f.hung_up(kFileNullObject, 66);
    if (o == 1) return f.hung_up(kFileBadObject, 73);
    if (rd<uint32_t>(rdram, o + kObjParent) != 0) return f.hung_up(kFileHasParent, 81);
    f.call<func_8004627C>(o);
    if (rd<int16_t>(rdram, o + kObjSlot) != kNoSlot) f.call<func_8004457C>(o);
    f.call<func_80043D34>(room + kRoomList, o);
    const uint32_t set = current_set(rdram);
    if (rd<uint16_t>(rdram, o + kObjKind) == kPlayerKind && set != 0) wr<uint32_t>(rdram, set + kCurrentRoom, room);
}

GAME_FUNC(0x8005D160, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t set = rd<uint32_t>(rdram, f.arg_u32(0));
    if (set == 0) return;
    for (int k = 0; k < kRooms; k++) {
        const uint32_t room = set + kRoomSize * static_cast<uint32_t>(k);
        if (room != rd<uint32_t>(rdram, set + kCurrentRoom)) f.call<func_80043F00>(room + kRoomList, 1);
    }
}

GAME_FUNC(0x8005D29C, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint32_t room = rd<uint32_t>(rdram, set + kCurrentRoom);
    if (room == 0) {
        f.ret(0);
        return;
    }
    const uint32_t o = U32(f.call<func_80057C9C>(room + kRoomList));
    if (o == 0) {
        wr<uint32_t>(rdram, set + kCurrentRoom, 0);
        f.ret(0);
        return;
    }
    f.call<func_80043C94>(o);
    f.call<func_800471A0>(o);
    f.ret(static_cast<int32_t>(o));
}

GAME_FUNC(0x8005D730, 0xC4) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t result = f.arg_u32(1);
    const uint32_t set = current_set(rdram);
    if (set == 0) return;
    const uint32_t dest = rd<uint32_t>(rdram, set + kDestination);
    if (dest == 0 || rd<uint32_t>(rdram, set + kCurrentRoom) == 0) return;
    if (rd<uint32_t>(rdram, dest) != rd<uint32_t>(rdram, object + kObjId)) return;
    for (;;) {
        const uint32_t o = U32(f.call<func_8005D29C>(set));
        if (o == 0) break;
        const int16_t n = rd<int16_t>(rdram, result);
        wr<uint32_t>(rdram, result + 4 + 4 * static_cast<uint32_t>(n), o);
        wr<int16_t>(rdram, result, static_cast<int16_t>(n + 1));
        if (rd<uint16_t>(rdram, o + kObjKind) == kPlayerKind) f.call_addr(kResetModelAngles, o);
    }
}

GAME_FUNC(0x8005D320, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t dest = f.arg_u32(0);
    f.call<func_80065528>(kDestInUse, dest, kDestSize);
    const uint32_t set = current_set(rdram);
    if (set != 0) {
        wr<uint32_t>(rdram, set + kDestination, kDestInUse);
        wr<uint16_t>(rdram, set + kApplied, 1);
    }
    f.call<func_8006E0FC>(0, rd<uint8_t>(rdram, kDestInUse + kDestCode),
                     rd<uint8_t>(rdram, kDestInUse + kDestValue));
}

GAME_FUNC(0x8005D388, 0x98) {
    Frame f(rdram, ctx);
    const uint32_t room = rd<uint32_t>(rdram, kFirstCurrentRoom);
    if (room == 0) return f.hung_up(kFileNoRoom, 180);
    if (rd<int16_t>(rdram, room + kRoomLiveCount) == 0) return f.hung_up(kFileEmptyRoom, 188);
    f.call<func_8005D320>(rd<uint32_t>(rdram, kFirstDestination));
}

// The cursor stops at the last slot, so a failed take steps back only when
// it actually moved: the newest point stays under the cursor.
GAME_FUNC(0x8005D5A8, 0x60) {
    Frame f(rdram, ctx);
    const int16_t before = cursor(rdram);
    const uint32_t p = U32(f.call<func_80057D78>(kPointList));
    if (p == 0) {
        f.ret(0);
        return;
    }
    if (rd<uint8_t>(rdram, p + kPointInUse) == 0) {
        for (uint32_t i = 0; i < kPointSize; i += 4) wr<uint32_t>(rdram, p + i, 0);
        wr<uint8_t>(rdram, p + kPointInUse, 1);
        f.ret(static_cast<int32_t>(p));
        return;
    }
    if (cursor(rdram) != before) f.call<func_80057DC0>(kPointList);
    f.ret(0);
}

// With all ten taken the cursor rests on the newest point itself; it is
// given back there before stepping back.
GAME_FUNC(0x8005D608, 0x44) {
    Frame f(rdram, ctx);
    const int16_t at = cursor(rdram);
    const uint32_t slots = rd<uint32_t>(rdram, kPointList + 0x10);
    uint32_t p = 0;
    if (at == kPointCount - 1 && slots != 0) p = rd<uint32_t>(rdram, slots + 4 * static_cast<uint32_t>(at));
    if (p <= 1 || rd<uint8_t>(rdram, p + kPointInUse) == 0) {
        p = U32(f.call<func_80057DC0>(kPointList));
    }
    if (p > 1 && rd<uint8_t>(rdram, p + kPointInUse) != 0) {
        wr<uint8_t>(rdram, p + kPointInUse, 0);
        f.ret(static_cast<int32_t>(p));
        return;
    }
    f.ret(0);
}

GAME_FUNC(0x8005D64C, 0xA4) {
    Frame f(rdram, ctx);
    const uint32_t p = U32(f.call<func_8005D5A8>());
    if (p == 0) return;
    const uint32_t player = U32(f.call_addr(kPlayerObject));
    if (player != 0) {
        for (uint32_t i = 0; i < 12; i += 4) wr<uint32_t>(rdram, p + kPointPos + i, rd<uint32_t>(rdram, player + kObjWorldPos + i));
    }
    wr<uint32_t>(rdram, kTeardownWord, 1);
    wr<int32_t>(rdram, p + kPointDest, -1);
    wr<uint8_t>(rdram, p + kPointStageByte, rd<uint8_t>(rdram, kStageBytes + rd<uint32_t>(rdram, kPlayIndex)));
    const uint32_t camera = rd<uint32_t>(rdram, kCameraWord);
    if (camera != 0) {
        wr<uint32_t>(rdram, p + kPointCamera, rd<uint32_t>(rdram, camera));
        wr<uint32_t>(rdram, p + kPointCamera + 4, rd<uint32_t>(rdram, camera + 4));
    }
    wr<uint8_t>(rdram, p + kPointMode, rd<uint8_t>(rdram, kModeByte));
}

GAME_FUNC(0x8005D6F0, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t p = U32(f.call<func_8005D608>());
    if (p != 0) f.call<func_8005D320>(p + kPointDest);
    f.ret(static_cast<int32_t>(p));
}

