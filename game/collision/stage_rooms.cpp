// Stage rooms (five object lists of the stage in play, one of which holds
// the player), the destination record in use and the return points.
#include "collision/mesh_draw.h"
#include "collision/stage_rooms.h"
#include "game/fault.h"

namespace {

using game::collision::mesh::main_offset;

constexpr uint32_t kHolder = 0x800F8770;
// The first set directly follows the holder word. 0x800F8774 + 0x78 gives kFirstCurrentRoom and
// 0x800F8774 + 0x80 gives kFirstDestination, so moving this address or the fields means changing
// those two as well.
constexpr uint32_t kSets = 0x800F8774;
constexpr uint32_t kSetSize = 132;
// The four-byte holder word plus one set of 132 bytes.
constexpr uint32_t kHolderAndFirstSet = 136;
constexpr uint32_t kPlayIndex = 0x800F828C;
constexpr uint32_t kRoomSlots = 0x800F80A8;
// Twenty four-byte slots, so it must grow together with kRoomCapacity or neighbouring rooms would
// share slots.
constexpr uint32_t kRoomSlotStride = 80;
constexpr int kRooms = 5;
constexpr uint32_t kRoomSize = 24;
constexpr int16_t kRoomCapacity = 20;
// StageRoom / StageRoomSet fields.
constexpr uint32_t kRoomList = 0x4;
// Counted from the room, not from its list: the list starts at 0x4, so this is the list's own
// offset 0x6.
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
// The 24 bytes from here end the 40-byte point and are laid out as a destination. kPointStageByte
// is therefore kDestValue (0x10 + 0x4) and kPointMode is kDestCode (0x10 + 0x14).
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
// Same offset as kObjId: the kind is the first half of the id word, so one word compare covers
// kind and instance together.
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

// Yields 0 when no set is in play; callers test for that before using a field.
uint32_t current_set(uint8_t* rdram) { return rd<uint32_t>(rdram, kHolder); }
int16_t cursor(uint8_t* rdram) { return rd<int16_t>(rdram, kPointList + kListCursor); }

}  // namespace

// Clears all ten points, which leaves each in-use byte 0 and so each point free, then enters point
// i in slot i. Point 3, for example, lies at 0x800E8250 + 120 = 0x800E82C8.
ZADOVE_FUNC void func_8005D518(uint8_t* rdram, zadove_context* ctx) {
    zadove_call_addr(rdram, ctx, kListSetUp, kPointList, kPointSlots, kPointCount);
    zadove_call_addr(rdram, ctx, kFill16, kPoints, kPointSize * kPointCount, 0);
    for (int i = 0; i < kPointCount; i++) {
        zadove_call_addr(rdram, ctx, kListPut, kPointList, i, kPoints + kPointSize * static_cast<uint32_t>(i));
    }
}

// Makes the set chosen by the play index current and gives its five rooms their lists. The holder
// is written after the fill, because the fill starts at the holder and would wipe the new address.
ZADOVE_FUNC void func_8005D420(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t holder = U32(ctx->r4);
    zadove_call_addr(rdram, ctx, kFill16, holder, kHolderAndFirstSet, 0);
    const uint32_t set = kSets + kSetSize * rd<uint32_t>(rdram, kPlayIndex);
    wr<uint32_t>(rdram, holder, set);
    for (int k = 0; k < kRooms; k++) {
        const uint32_t room = set + kRoomSize * static_cast<uint32_t>(k);
        // The slot arrays go by room number alone, so room k uses the same array whichever set is
        // chosen.
        zadove_call_addr(rdram, ctx, kListSetUp, room + kRoomList, kRoomSlots + kRoomSlotStride * static_cast<uint32_t>(k),
                         kRoomCapacity);
    }
    zadove_call(rdram, ctx, func_8005D518);
}

// All three stops come before the first change, so a refused object keeps its list and its links.
// Only an object without a parent may be moved.
ZADOVE_FUNC void func_8005D1C8(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t room = U32(ctx->r4);
    const uint32_t o = U32(ctx->r5);
    if (o == 0) return hung_up(rdram, ctx, kFileNullObject, 66);
    if (o == 1) return hung_up(rdram, ctx, kFileBadObject, 73);
    if (rd<uint32_t>(rdram, o + kObjParent) != 0) return hung_up(rdram, ctx, kFileHasParent, 81);
    zadove_call_addr(rdram, ctx, kKeepSubtree, o);
    // Slot 150 marks an object that is on no list, so there is nothing to take it off.
    if (rd<int16_t>(rdram, o + kObjSlot) != kNoSlot) zadove_call_addr(rdram, ctx, kOffCurrentList, o);
    zadove_call_addr(rdram, ctx, kAddToList, room + kRoomList, o);
    const uint32_t set = current_set(rdram);
    // The current room is kept as a room address, not an index, and follows the player: moving any
    // other object leaves it alone. It is stored in the set the holder names.
    if (rd<uint16_t>(rdram, o + kObjKind) == kPlayerKind && set != 0) wr<uint32_t>(rdram, set + kCurrentRoom, room);
}

// When the current room is 0 no address matches it, and all five rooms are emptied.
ZADOVE_FUNC void func_8005D160(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t set = rd<uint32_t>(rdram, U32(ctx->r4));
    if (set == 0) return;
    for (int k = 0; k < kRooms; k++) {
        const uint32_t room = set + kRoomSize * static_cast<uint32_t>(k);
        if (room != rd<uint32_t>(rdram, set + kCurrentRoom)) zadove_call_addr(rdram, ctx, kEmptyList, room + kRoomList, 1);
    }
}

// Returns one object per call and 0 at the end. Running out also clears the current room, so later
// calls return 0 at once until the player is put into a room again.
ZADOVE_FUNC void func_8005D29C(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t set = U32(ctx->r4);
    const uint32_t room = rd<uint32_t>(rdram, set + kCurrentRoom);
    if (room == 0) {
        ctx->r2 = 0;
        return;
    }
    const uint32_t o = U32(zadove_call_addr(rdram, ctx, kRingNext, room + kRoomList));
    if (o == 0) {
        wr<uint32_t>(rdram, set + kCurrentRoom, 0);
        ctx->r2 = 0;
        return;
    }
    zadove_call_addr(rdram, ctx, kFinishOffList, o);
    zadove_call_addr(rdram, ctx, kUpdateSubtree, o);
    ctx->r2 = static_cast<int32_t>(o);
}

// Acts only when the destination in use names this very object by its full id word. It then drains
// the current room into the result list, which also leaves the set without a current room.
ZADOVE_FUNC void func_8005D730(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t object = U32(ctx->r4);
    const uint32_t result = U32(ctx->r5);
    const uint32_t set = current_set(rdram);
    if (set == 0) return;
    const uint32_t dest = rd<uint32_t>(rdram, set + kDestination);
    if (dest == 0 || rd<uint32_t>(rdram, set + kCurrentRoom) == 0) return;
    if (rd<uint32_t>(rdram, dest) != rd<uint32_t>(rdram, object + kObjId)) return;
    for (;;) {
        const uint32_t o = U32(zadove_call(rdram, ctx, func_8005D29C, set));
        if (o == 0) break;
        // The result list is a 16-bit count followed by addresses from offset 4. New entries go
        // after those already counted, so the caller must have set the count: with 2 present, the
        // address goes to offset 12 and the count becomes 3.
        const int16_t n = rd<int16_t>(rdram, result);
        wr<uint32_t>(rdram, result + 4 + 4 * static_cast<uint32_t>(n), o);
        wr<int16_t>(rdram, result, static_cast<int16_t>(n + 1));
        if (rd<uint16_t>(rdram, o + kObjKind) == kPlayerKind) zadove_call_addr(rdram, ctx, kResetModelAngles, o);
    }
}

ZADOVE_FUNC void func_8005D320(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t dest = U32(ctx->r4);
    // The record is copied first and only the copy is used from here on, so the set never points
    // into the caller's record, such as a return point that may be taken again.
    zadove_call_addr(rdram, ctx, kCopy16, kDestInUse, dest, kDestSize);
    const uint32_t set = current_set(rdram);
    if (set != 0) {
        wr<uint32_t>(rdram, set + kDestination, kDestInUse);
        wr<uint16_t>(rdram, set + kApplied, 1);
    }
    // The request is made even when no set is in play.
    zadove_call_addr(rdram, ctx, kStateRequest, 0, rd<uint8_t>(rdram, kDestInUse + kDestCode),
                     rd<uint8_t>(rdram, kDestInUse + kDestValue));
}

// Reads the first set at its fixed address instead of going through the holder. Both stops come
// before the destination is applied again.
ZADOVE_FUNC void func_8005D388(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t room = rd<uint32_t>(rdram, kFirstCurrentRoom);
    if (room == 0) return hung_up(rdram, ctx, kFileNoRoom, 180);
    if (rd<int16_t>(rdram, room + kRoomLiveCount) == 0) return hung_up(rdram, ctx, kFileEmptyRoom, 188);
    zadove_call(rdram, ctx, func_8005D320, rd<uint32_t>(rdram, kFirstDestination));
}

// The cursor stops at the last slot, so a failed take steps back only when
// it actually moved: the newest point stays under the cursor.
ZADOVE_FUNC void func_8005D5A8(uint8_t* rdram, zadove_context* ctx) {
    const int16_t before = cursor(rdram);
    const uint32_t p = U32(zadove_call_addr(rdram, ctx, kListCursorItem, kPointList));
    if (p == 0) {
        ctx->r2 = 0;
        return;
    }
    if (rd<uint8_t>(rdram, p + kPointInUse) == 0) {
        // Clearing the whole point drops what an earlier use left behind. The in-use byte is set
        // afterwards because it lies inside the cleared range.
        for (uint32_t i = 0; i < kPointSize; i += 4) wr<uint32_t>(rdram, p + i, 0);
        wr<uint8_t>(rdram, p + kPointInUse, 1);
        ctx->r2 = static_cast<int32_t>(p);
        return;
    }
    if (cursor(rdram) != before) zadove_call_addr(rdram, ctx, kListCursorBack, kPointList);
    ctx->r2 = 0;
}

// With all ten taken the cursor rests on the newest point itself; it is
// given back there before stepping back.
ZADOVE_FUNC void func_8005D608(uint8_t* rdram, zadove_context* ctx) {
    const int16_t at = cursor(rdram);
    const uint32_t slots = rd<uint32_t>(rdram, kPointList + 0x10);
    uint32_t p = 0;
    // Reads the last slot without moving the cursor. With the cursor at 9 and point 9 in use, this
    // call gives back point 9; the next finds it free and steps back instead.
    if (at == kPointCount - 1 && slots != 0) p = rd<uint32_t>(rdram, slots + 4 * static_cast<uint32_t>(at));
    if (p <= 1 || rd<uint8_t>(rdram, p + kPointInUse) == 0) {
        p = U32(zadove_call_addr(rdram, ctx, kListCursorBack, kPointList));
    }
    if (p > 1 && rd<uint8_t>(rdram, p + kPointInUse) != 0) {
        // Only the in-use byte changes. The rest of the point stays readable, and func_8005D6F0
        // relies on that to apply its destination.
        wr<uint8_t>(rdram, p + kPointInUse, 0);
        ctx->r2 = static_cast<int32_t>(p);
        return;
    }
    ctx->r2 = 0;
}

// Fills a fresh point from the player, the stage, the camera and the mode. When no point can be
// taken nothing is written, the teardown word included. Without a player or a camera, those fields
// keep the zeros from the take.
ZADOVE_FUNC void func_8005D64C(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t p = U32(zadove_call(rdram, ctx, func_8005D5A8));
    if (p == 0) return;
    const uint32_t player = U32(zadove_call_addr(rdram, ctx, kPlayerObject));
    if (player != 0) {
        for (uint32_t i = 0; i < 12; i += 4) wr<uint32_t>(rdram, p + kPointPos + i, rd<uint32_t>(rdram, player + kObjWorldPos + i));
    }
    wr<uint32_t>(rdram, kTeardownWord, 1);
    // This is the word func_8005D730 compares with an object's id, so a return point matches no
    // object but one whose id is all ones.
    wr<int32_t>(rdram, p + kPointDest, -1);
    // Stored where a destination keeps its value; the mode byte below lands on its code. On
    // return, func_8005D320 passes both to the state request.
    wr<uint8_t>(rdram, p + kPointStageByte, rd<uint8_t>(rdram, kStageBytes + rd<uint32_t>(rdram, kPlayIndex)));
    const uint32_t camera = rd<uint32_t>(rdram, kCameraWord);
    if (camera != 0) {
        wr<uint32_t>(rdram, p + kPointCamera, rd<uint32_t>(rdram, camera));
        wr<uint32_t>(rdram, p + kPointCamera + 4, rd<uint32_t>(rdram, camera + 4));
    }
    wr<uint8_t>(rdram, p + kPointMode, rd<uint8_t>(rdram, kModeByte));
}

ZADOVE_FUNC void func_8005D6F0(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t p = U32(zadove_call(rdram, ctx, func_8005D608));
    if (p != 0) zadove_call(rdram, ctx, func_8005D320, p + kPointDest);
    // Set last, since the call before it may overwrite r2. The result is the point returned to, or
    // 0 when there was none.
    ctx->r2 = static_cast<int32_t>(p);
}

// Each row gives a function, the offset for the address in its name, and a size in bytes. The rows
// join without gaps: 0x8005D160 + 0x68 is 0x8005D1C8, the next row.
ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_8005D160, main_offset(0x8005D160), 0x68},
    {func_8005D1C8, main_offset(0x8005D1C8), 0xD4},
    {func_8005D29C, main_offset(0x8005D29C), 0x84},
    {func_8005D320, main_offset(0x8005D320), 0x68},
    {func_8005D388, main_offset(0x8005D388), 0x98},
    {func_8005D420, main_offset(0x8005D420), 0xF8},
    {func_8005D518, main_offset(0x8005D518), 0x90},
    {func_8005D5A8, main_offset(0x8005D5A8), 0x60},
    {func_8005D608, main_offset(0x8005D608), 0x44},
    {func_8005D64C, main_offset(0x8005D64C), 0xA4},
    {func_8005D6F0, main_offset(0x8005D6F0), 0x40},
    {func_8005D730, main_offset(0x8005D730), 0xC4},
});
