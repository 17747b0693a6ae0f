// Stage rooms (five object lists of the stage in play, one of which holds
// the player), the destination record in use and the return points.
#include "game/function.h"

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/stage.h"
#include "game/records/stage_rooms.h"

using namespace game;

namespace game::stage {
namespace {

// Keeps a stage's objects in a set of room lists, one of them current, and a pool of points the
// game can return to. stage_rooms_setup builds the lists and the pool that the other functions
// rely on. Moving the player into a room makes it current, and stage_room_collect_for_arrival
// later drains that room for the object whose id the destination names. A return point carries its
// own destination, which return_point_return sends through room_destination_apply, the step that
// copies it to one shared record and requests the state change.
constexpr uint32_t kGlobals = GameGlobals::kAddress;

uint32_t current_set(const Frame& f) { return f.get(kGlobals, GameGlobals::stage_room_set); }
uint32_t room_of(uint32_t set, uint32_t k) { return StageRoomSet::rooms.at(set, k); }
uint32_t room_list(uint32_t room) { return StageRoom::list.at(room); }
int16_t cursor(const Frame& f) { return f.get(StageRooms::kReturnPointList, ObjList::write); }
uint32_t point(uint32_t i) { return StageRooms::return_points.at(i); }
bool is_player(const Frame& f, uint32_t o) { return f.get(o, GameObject::kind_code) == ObjId::kPlayerKind; }

}  // namespace
}  // namespace game::stage

using namespace game::stage;

GAME_FUNC(0x8005D518, 0x90, return_points_setup) {
    Frame f(rdram, ctx);
    f.call<pointer_list_init>(StageRooms::kReturnPointList, StageRooms::return_point_slots.addr, ReturnPoint::kCount);
    f.call<memory_fill_halves>(StageRooms::return_points.addr, ReturnPoint::kSize * ReturnPoint::kCount, 0);
    for (uint32_t i = 0; i < ReturnPoint::kCount; i++)
        f.call<pointer_list_put>(StageRooms::kReturnPointList, i, point(i));
}

GAME_FUNC(0x8005D420, 0xF8, stage_rooms_setup) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0);
    // Cleared before the set address goes into the first word, because the clear starts at that
    // same word.
    f.call<memory_fill_halves>(holder, StageRooms::kClearBytes, 0);
    const uint32_t set =
        GameGlobals::stage_room_sets.at(kGlobals, static_cast<uint32_t>(f.get(kGlobals, GameGlobals::play_index)));
    f.wr<uint32_t>(holder, set);
    for (uint32_t k = 0; k < StageRoomSet::kRooms; k++) {
        // Rooms share one slot array: room k owns kCapacity slots from kCapacity * k, so room 2
        // starts after two full rooms and the lists do not overlap.
        f.call<pointer_list_init>(room_list(room_of(set, k)), StageRooms::room_slots.at(StageRoom::kCapacity * k),
                                  StageRoom::kCapacity);
    }
    f.call<return_points_setup>();
}

GAME_FUNC(0x8005D1C8, 0xD4, stage_room_object_move) {
    Frame f(rdram, ctx);
    const uint32_t room = f.arg_u32(0);
    const uint32_t o = f.arg_u32(1);
    if (o == 0) f.hung_up(StageRooms::kFileNullObject, 66);
    if (o == 1) f.hung_up(StageRooms::kFileBadObject, 73);
    if (f.get(o, GameObject::parent) != 0) f.hung_up(StageRooms::kFileHasParent, 81);
    f.call<object_tree_keep>(o);
    // An object that is still listed leaves its current list first, so that it does not end up in
    // two lists.
    if (f.get(o, GameObject::slot) != GameObject::kNoSlot) f.call<object_current_remove>(o);
    f.call<object_list_enqueue>(room_list(room), o);
    const uint32_t set = current_set(f);
    // Only the player decides which room is current; other objects can enter a room without
    // changing it.
    if (is_player(f, o) && set != 0) f.set(set, StageRoomSet::current_room, room);
}

GAME_FUNC(0x8005D160, 0x68, stage_rooms_empty_others) {
    Frame f(rdram, ctx);
    // The argument points at a word holding the set's address, unlike stage_room_take_next, which
    // gets the set itself.
    const uint32_t set = f.rd<uint32_t>(f.arg_u32(0));
    if (set == 0) return;
    for (uint32_t k = 0; k < StageRoomSet::kRooms; k++) {
        const uint32_t room = room_of(set, k);
        // With no current room nothing matches, so every room is emptied.
        if (room != f.get(set, StageRoomSet::current_room)) f.call<object_list_empty>(room_list(room), 1);
    }
}

// Hands out the current room's objects one per call. The call that finds the list empty also
// clears current_room, so later calls return 0 until a room is made current again.
GAME_FUNC(0x8005D29C, 0x84, stage_room_take_next) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0);
    const uint32_t room = f.get(set, StageRoomSet::current_room);
    if (room == 0) return f.ret(0);
    const uint32_t o = static_cast<uint32_t>(f.call<pointer_list_dequeue>(room_list(room)));
    if (o == 0) {
        f.set(set, StageRoomSet::current_room, 0);
        return f.ret(0);
    }
    f.call<object_listing_end>(o);
    f.call<object_tree_projection_update>(o);
    f.ret(o);
}

GAME_FUNC(0x8005D730, 0xC4, stage_room_collect_for_arrival) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t result = f.arg_u32(1);
    const uint32_t set = current_set(f);
    if (set == 0) return;
    const uint32_t dest = f.get(set, StageRoomSet::destination);
    if (dest == 0 || f.get(set, StageRoomSet::current_room) == 0) return;
    if (f.get(dest, RoomDestination::id) != f.get(object, GameObject::id)) return;
    for (;;) {
        const uint32_t o = static_cast<uint32_t>(f.call<stage_room_take_next>(set));
        if (o == 0) break;
        // The count is both the next free index and the total: at 2, the object goes to index 2
        // and the count becomes 3. It is not reset here, so objects are added after those already
        // recorded.
        const int16_t n = f.get(result, CollectedObjects::count);
        CollectedObjects::objects.set(rdram, result, static_cast<uint32_t>(n), o);
        f.set(result, CollectedObjects::count, static_cast<int16_t>(n + 1));
        if (is_player(f, o)) f.call<pooled_reset_default_lists>(o);
    }
}

GAME_FUNC(0x8005D320, 0x68, room_destination_apply) {
    Frame f(rdram, ctx);
    const uint32_t dest = f.arg_u32(0);
    const uint32_t in_use = StageRooms::kDestinationInUse;
    // The set keeps the address of this shared copy, so the caller's record may change afterwards,
    // as a return point does when it is taken again.
    f.call<memory_copy_halves>(in_use, dest, RoomDestination::kSize);
    const uint32_t set = current_set(f);
    if (set != 0) {
        f.set(set, StageRoomSet::destination, in_use);
        f.set(set, StageRoomSet::applied, 1);
    }
    f.call<game_state_change_request>(0, f.get(in_use, RoomDestination::code), f.get(in_use, RoomDestination::value));
}

// room_destination_reapply: Re-applies the first set's destination (the play index is always 0).
GAME_FUNC(0x8005D388, 0x98, room_destination_reapply) {
    Frame f(rdram, ctx);
    const uint32_t first = GameGlobals::stage_room_sets.at(kGlobals);
    const uint32_t room = f.get(first, StageRoomSet::current_room);
    if (room == 0) f.hung_up(StageRooms::kFileNoRoom, 180);
    if (f.get(room_list(room), ObjList::count) == 0) f.hung_up(StageRooms::kFileEmptyRoom, 188);
    f.call<room_destination_apply>(f.get(first, StageRoomSet::destination));
}

// return_point_take: the cursor stops at the last slot, so a failed take steps back only when
// it actually moved: the newest point stays under the cursor.
GAME_FUNC(0x8005D5A8, 0x60, return_point_take) {
    Frame f(rdram, ctx);
    const int16_t before = cursor(f);
    const uint32_t p = static_cast<uint32_t>(f.call<pointer_list_cursor_next>(StageRooms::kReturnPointList));
    if (p == 0) return f.ret(0);
    if (f.get(p, ReturnPoint::in_use) == 0) {
        // Wiped before the flag is set, as the wipe covers in_use too. Fields that
        // return_point_record skips, such as the position when there is no player, therefore read
        // as 0.
        fill_words(rdram, p, 0, words_covering(ReturnPoint::kSize));
        f.set(p, ReturnPoint::in_use, 1);
        return f.ret(p);
    }
    if (cursor(f) != before) f.call<pointer_list_cursor_back>(StageRooms::kReturnPointList);
    f.ret(0);
}

// return_point_give_back: with all ten taken the cursor rests on the newest point itself; it is
// given back there before stepping back.
GAME_FUNC(0x8005D608, 0x44, return_point_give_back) {
    Frame f(rdram, ctx);
    const int16_t at = cursor(f);
    const uint32_t slots = f.get(StageRooms::kReturnPointList, ObjList::slots);
    uint32_t p = 0;
    // With ten points this is index 9, read at byte offset 36 without moving the cursor.
    if (at == static_cast<int16_t>(ReturnPoint::kCount - 1) && slots != 0) {
        p = f.rd<uint32_t>(slots + 4 * static_cast<uint32_t>(at));
    }
    // Below the last index, or when that last point is free, the newest taken point lies one step
    // back.
    if (p <= ObjList::kVacated || f.get(p, ReturnPoint::in_use) == 0) {
        p = static_cast<uint32_t>(f.call<pointer_list_cursor_back>(StageRooms::kReturnPointList));
    }
    if (p > ObjList::kVacated && f.get(p, ReturnPoint::in_use) != 0) {
        // Only the flag is cleared: return_point_return reads the destination after this, and it
        // stays intact until the next take wipes the record.
        f.set(p, ReturnPoint::in_use, 0);
        return f.ret(p);
    }
    f.ret(0);
}

GAME_FUNC(0x8005D64C, 0xA4, return_point_record) {
    Frame f(rdram, ctx);
    const uint32_t p = static_cast<uint32_t>(f.call<return_point_take>());
    if (p == 0) return;
    const uint32_t player = static_cast<uint32_t>(f.call<player_get>());
    if (player != 0) {
        for (uint32_t i = 0; i < 3; i++) {
            f.wr<uint32_t>(ReturnPoint::player_pos.at(p, i), f.rd<uint32_t>(GameObject::world_pos.at(player, i)));
        }
    }
    f.set(kGlobals, GameGlobals::restore_position, 1);
    const uint32_t dest = ReturnPoint::destination.at(p);
    f.set(dest, RoomDestination::id, 0xFFFFFFFFu);
    // The code entry of the current play index is the value to request again, as
    // game_state_request_record files request values in this same table.
    f.set(dest, RoomDestination::value,
          f.get(GameGlobals::stage_descs.at(kGlobals), StageDescSet::codes[f.get(kGlobals, GameGlobals::play_index)]));
    const uint32_t camera = f.get(kGlobals, GameGlobals::camera);
    if (camera != 0) {
        f.wr<uint32_t>(RoomDestination::camera_x.at(dest), f.rd<uint32_t>(CameraRecord::top_left.at(camera, 0)));
        f.wr<uint32_t>(RoomDestination::camera_y.at(dest), f.rd<uint32_t>(CameraRecord::top_left.at(camera, 1)));
    }
    // The mode byte is the code of the state request the return makes.
    f.set(p, ReturnPoint::mode, f.get(kGlobals, GameGlobals::requested_mode));
}

// Points are undone newest first. Returns the released point, or 0 when there was none to release,
// in which case no state change is requested.
GAME_FUNC(0x8005D6F0, 0x40, return_point_return) {
    Frame f(rdram, ctx);
    const uint32_t p = static_cast<uint32_t>(f.call<return_point_give_back>());
    if (p != 0) f.call<room_destination_apply>(ReturnPoint::destination.at(p));
    f.ret(p);
}
