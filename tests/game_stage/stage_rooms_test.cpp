// Stage rooms, the destination in use and the return points.
#include <vector>

#include "game/records/camera.h"
#include "stage_fixture.h"

namespace game_stage_test {
namespace {

// kHolder is the address of a global word and kSets the start of the array of sets.
// stage_rooms_setup takes the holder and leaves the chosen set's address in it, so tests reach the
// rooms through the set, while routines such as stage_rooms_empty_others start from the holder.
constexpr uint32_t kHolder = GameGlobals::stage_room_set.at(G);
constexpr uint32_t kSets = GameGlobals::stage_room_sets.at(G);
constexpr uint32_t kPointList = StageRooms::kReturnPointList;
constexpr uint32_t kDestInUse = StageRooms::kDestinationInUse;
// Bare addresses in test memory stand in for objects. Each test writes just the fields its path
// reads, so a field it does not mention keeps whatever the memory started with.
constexpr uint32_t kPlayer = 0x80100000;
constexpr uint32_t kOther = 0x80101000;

// The real pointer lists and memory fills; the object core's list moves and
// the game-state request are fakes that record their calls.
class StageRoomsTest : public StageTest {
protected:
    // The replacements have to be in place before stage_rooms_setup runs at the end, and
    // play_index has to be set before that call because it chooses the set.
    void SetUp() override {
        keep = &replace<object_tree_keep>();
        off_list = &replace<object_current_remove>();
        add = &replace<object_list_enqueue>();
        empty = &replace<object_list_empty>();
        ring_next = &replace<pointer_list_dequeue>();
        finish = &replace<object_listing_end>();
        update = &replace<object_tree_projection_update>();
        player = &replace<player_get>();
        request = &replace<game_state_change_request>();
        angles = &replace<pooled_reset_default_lists>();
        put(G, GameGlobals::play_index, 1);
        // With play_index 1 the chosen set is kSets + 1 * kSize. Using the second set shows that
        // the index is really applied, since a routine that ignored it would land on kSets itself.
        set = kSets + StageRoomSet::kSize;
        put(set, StageRoomSet::current_room, 0x12345678);  // the second set's words survive the set-up
        caller.call(stage_rooms_setup, kHolder);
    }
    // Address of room k inside the chosen set; it depends on the set field, so it is meaningful
    // only after SetUp has filled that in.
    uint32_t room(int k) const { return StageRoomSet::rooms.at(set, static_cast<uint32_t>(k)); }
    static uint32_t list_of(uint32_t room) { return StageRoom::list.at(room); }
    static uint32_t point(int i) { return StageRooms::return_points.at(static_cast<uint32_t>(i)); }

    // The fakes are looked up anew in each SetUp. Tests use them to count calls and read
    // arguments, because a faked list move leaves the real list records untouched.
    FakeFunction *keep, *off_list, *add, *empty, *ring_next, *finish, *update, *player, *request, *angles;
    uint32_t set = 0;
};

// The rooms share one slot array cut into equal runs: room k starts at entry kCapacity * k, so
// room 0 starts at entry 0 and room 2 at 2 * kCapacity.
TEST_F(StageRoomsTest, PlaySetUpPicksTheSetAndItsLists) {
    EXPECT_EQ(get(G, GameGlobals::stage_room_set), set);
    EXPECT_EQ(get(set, StageRoomSet::current_room), 0x12345678u);
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(get(list_of(room(k)), ObjList::capacity), 20);
        EXPECT_EQ(get(list_of(room(k)), ObjList::slots), StageRooms::room_slots.at(StageRoom::kCapacity * k));
    }
    // Unlike the rooms' lists, this list starts out full: its count is 10 and slot 9 already holds
    // the address of point 9.
    EXPECT_EQ(get(kPointList, ObjList::count), 10);
    EXPECT_EQ(get(kPointList, ObjList::slots), StageRooms::return_point_slots.addr);
    EXPECT_EQ(get(StageRooms::return_point_slots[9]), StageRooms::return_points.at(9));
}

TEST_F(StageRoomsTest, PlaySetUpLeavesTheSyncRingAndTheCameraAlone) {
    // The rooms' and return points' slot arrays lie beside the destination
    // and the points, not over the sync ring's queues and buffers or the
    // camera record.
    const struct {
        uint32_t at, size;
    } kept[] = {{GameGlobals::sync_queues.at(G), GameGlobals::kSyncSlots * OSMesgQueue::kSize},
                {GameGlobals::sync_slots.at(G), GameGlobals::kSyncSlots * GameGlobals::kSyncSlotsStride},
                {GameGlobals::camera_records.at(G), CameraRecord::kSize}};
    // Each range is filled with 0xA5 so that a stray write of another value shows up in the
    // comparison below.
    for (const auto& k : kept) mem().write_bytes(k.at, std::vector<uint8_t>(k.size, 0xA5));
    // SetUp has already run this once, before the fill, so it has to run again for its writes to
    // be seen.
    caller.call(stage_rooms_setup, kHolder);
    for (const auto& k : kept) EXPECT_EQ(mem().read_bytes(k.at, k.size), std::vector<uint8_t>(k.size, 0xA5)) << k.at;
    // Indexing by the element count gives the address just past the last slot. Equality with the
    // next structure proves that there is neither a gap nor an overlap.
    const uint32_t room_slots_end = StageRooms::room_slots.at(decltype(StageRooms::room_slots)::count);
    EXPECT_EQ(room_slots_end, StageRooms::kReturnPointList) << "the room slots run up to the return-point list";
    EXPECT_EQ(StageRooms::return_point_slots.addr, StageRooms::return_points.at(ReturnPoint::kCount))
        << "the point slots follow the points";
}

// Two moves with different starting states: the player is in a slot and carries the player kind,
// the other object is in no slot. Only the player's move may change the current room, so the later
// move into room 4 must leave it at room 2.
TEST_F(StageRoomsTest, PlayerMovedIntoRoomTwoKeepsOnlyThatRoom) {
    put(set, StageRoomSet::current_room, 0);
    put(kPlayer, GameObject::kind_code, ObjId::kPlayerKind);
    // Any slot other than kNoSlot means that the object is still on a list and must come off it
    // before being queued in the room. Hence one removal for two moves.
    put(kPlayer, GameObject::slot, 3);
    put(kOther, GameObject::slot, GameObject::kNoSlot);
    caller.call(stage_room_object_move, room(2), kPlayer);
    caller.call(stage_room_object_move, room(4), kOther);
    EXPECT_EQ(get(set, StageRoomSet::current_room), room(2));
    EXPECT_EQ(keep->call_count(), 2u);
    ASSERT_EQ(off_list->call_count(), 1u);
    EXPECT_EQ(off_list->last_call().arg(0), kPlayer);
    EXPECT_EQ(add->calls()[0].arg(0), list_of(room(2)));
    EXPECT_EQ(add->calls()[0].arg(1), kPlayer);
    // The routine finds the set through the holder and skips the current room, here room 2.
    caller.call(stage_rooms_empty_others, kHolder);
    std::vector<uint32_t> emptied;
    for (const auto& c : empty->calls()) {
        emptied.push_back(c.arg(0));
        EXPECT_EQ(c.arg(1), 1u);
    }
    // The vectors are compared in order, so the lists must be emptied from the lowest room up,
    // with room 2 left out. Room 4 is emptied even though an object was just moved there.
    EXPECT_EQ(emptied, (std::vector<uint32_t>{list_of(room(0)), list_of(room(1)), list_of(room(3)), list_of(room(4))}));
}

// Each rejected object must stop at its own check, identified by the file address and line number
// passed to the hang-up. All three checks come before the enqueue, which is why no add call may be
// recorded at the end.
TEST_F(StageRoomsTest, BadObjectsStopTheGame) {
    struct Case {
        uint32_t object, file;
        int line;
    };
    // kOther gets past the null and bad-object checks, so its parent is the one thing left to
    // reject it.
    put(kOther, GameObject::parent, kPlayer);
    for (const Case& c : {Case{0, StageRooms::kFileNullObject, 66}, Case{1, StageRooms::kFileBadObject, 73},
                          Case{kOther, StageRooms::kFileHasParent, 81}}) {
        EXPECT_HUNG_UP(caller.call(stage_room_object_move, room(0), c.object), c.file, c.line);
    }
    EXPECT_EQ(add->call_count(), 0u);
}

// Collection drains the current room's list into the result record, in queue order, when the
// arriving object's id equals the id of the set's destination.
TEST_F(StageRoomsTest, CollectingTakesTheCurrentRoomsObjects) {
    constexpr uint32_t kArriving = 0x80102000, kResult = 0x80103000;
    put(set, StageRoomSet::current_room, room(1));
    put(set, StageRoomSet::destination, kDestInUse);
    put(kDestInUse, RoomDestination::id, 0x40770203);
    put(kArriving, GameObject::id, 0x40770203);
    put(kPlayer, GameObject::kind_code, ObjId::kPlayerKind);
    std::vector<uint32_t> queue = {kOther, kPlayer};
    // Hands out the queued objects one by one and then 0, which is how the caller learns that the
    // list is empty. The queue is captured by reference, so it shrinks across calls.
    ring_next->does([&queue](uint8_t*, zadove_context* ctx) {
        game::ret(ctx, queue.empty() ? 0u : queue.front());
        if (!queue.empty()) queue.erase(queue.begin());
    });
    caller.call(stage_room_collect_for_arrival, kArriving, kResult);
    EXPECT_EQ(get(kResult, CollectedObjects::count), 2);
    EXPECT_EQ(record<CollectedObjects>(kResult).get(CollectedObjects::objects, 0), kOther);
    EXPECT_EQ(record<CollectedObjects>(kResult).get(CollectedObjects::objects, 1), kPlayer);
    // Of the two collected objects only the player gets this reset, whereas the listing end and
    // the projection update below run once for each object.
    ASSERT_EQ(angles->call_count(), 1u);
    EXPECT_EQ(angles->last_call().arg(0), kPlayer);
    EXPECT_EQ(finish->call_count(), 2u);
    EXPECT_EQ(update->call_count(), 2u);
    // The empty room cleared the current-room word: the next take is 0 at once.
    EXPECT_EQ(get(set, StageRoomSet::current_room), 0u);
    // The count is saved first so that the next check can show that no list was asked at all,
    // rather than that an empty list was asked again.
    const size_t asked = ring_next->call_count();
    EXPECT_EQ(caller.call(stage_room_take_next, set), 0);
    EXPECT_EQ(ring_next->call_count(), asked);
}

// The ids differ by one in the last digit, and that is enough to leave the room's list untouched.
TEST_F(StageRoomsTest, CollectingNeedsAMatchingDestination) {
    put(set, StageRoomSet::current_room, room(1));
    put(set, StageRoomSet::destination, kDestInUse);
    put(kDestInUse, RoomDestination::id, 0x40770203);
    put(kOther, GameObject::id, 0x40770204);
    caller.call(stage_room_collect_for_arrival, kOther, 0x80103000);
    EXPECT_EQ(ring_next->call_count(), 0u);
}

// Applying copies the record into the fixed destination in use and points the set at that copy,
// not at the caller's record. The caller's record can therefore change afterwards without altering
// the applied destination.
TEST_F(StageRoomsTest, ApplyingADestination) {
    constexpr uint32_t kDest = 0x80104000;
    make<RoomDestination>(kDest)
        .set(RoomDestination::id, 0x01020304u)
        .set(RoomDestination::value, 0x33)
        .set(RoomDestination::camera_x, 9.5f)
        .set(RoomDestination::camera_y, -8.25f)
        .set(RoomDestination::code, 0x2A);
    caller.call(room_destination_apply, kDest);
    // Comparing the whole record also covers bytes that none of the fields set above occupy.
    EXPECT_EQ(mem().read_bytes(kDestInUse, RoomDestination::kSize), mem().read_bytes(kDest, RoomDestination::kSize));
    EXPECT_EQ(get(set, StageRoomSet::destination), kDestInUse);
    EXPECT_EQ(get(set, StageRoomSet::applied), 1);
    // The request's arguments are 0, then the destination's code, then its value.
    EXPECT_EQ(request->last_call().arg(0), 0u);
    EXPECT_EQ(request->last_call().arg(1), 0x2Au);
    EXPECT_EQ(request->last_call().arg(2), 0x33u);
}

// Re-applying works on the first set, at kSets, although play_index 1 chose the second one. The
// second set's current room is still 0x12345678 here, so reading it would not give the no-room
// stop.
TEST_F(StageRoomsTest, ReApplyingNeedsAnOccupiedRoom) {
    constexpr uint32_t kRoom = 0x80105000, kDest = 0x80104000;
    put(kSets, StageRoomSet::current_room, 0);
    EXPECT_HUNG_UP(caller.call(room_destination_reapply), StageRooms::kFileNoRoom, 180);

    // The room is now known but its list count has not been raised, so the first check passes and
    // the second one stops the game.
    put(kSets, StageRoomSet::current_room, kRoom);
    EXPECT_HUNG_UP(caller.call(room_destination_reapply), StageRooms::kFileEmptyRoom, 188);

    // A count of 1 is enough to pass. The request code then comes from the record that the set's
    // destination word points to.
    put(list_of(kRoom), ObjList::count, 1);
    put(kSets, StageRoomSet::destination, kDest);
    put(kDest, RoomDestination::code, 7);
    caller.call(room_destination_reapply);
    EXPECT_EQ(request->last_call().arg(1), 7u);
}

// Giving back takes no argument: the routine itself picks the point taken last. Ten takes yield
// points 0 to 9, and ten returns yield 9 down to 0.
TEST_F(StageRoomsTest, ReturnPointsAreTakenAndGivenBackNewestFirst) {
    std::vector<uint32_t> taken;
    for (int i = 0; i < 10; i++) {
        const uint32_t p = static_cast<uint32_t>(caller.call(return_point_take));
        ASSERT_EQ(p, point(i));
        EXPECT_EQ(get(p, ReturnPoint::in_use), 1);
        taken.push_back(p);
    }
    EXPECT_EQ(caller.call(return_point_take), 0);  // at most ten
    for (int i = 9; i >= 0; i--) {
        EXPECT_EQ(static_cast<uint32_t>(caller.call(return_point_give_back)), taken[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(get(taken[static_cast<size_t>(i)], ReturnPoint::in_use), 0);
    }
    // With no point out, the result is 0, the same answer a take gives when none is free.
    EXPECT_EQ(caller.call(return_point_give_back), 0);
    // Given back and free for the next take.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(return_point_take)), point(0));
    // Point 0 stays out while point 1 is given back and taken again, so a partly used set also
    // hands out the newest returned point first.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(return_point_take)), point(1));
    EXPECT_EQ(static_cast<uint32_t>(caller.call(return_point_give_back)), point(1));
    EXPECT_EQ(static_cast<uint32_t>(caller.call(return_point_take)), point(1));
}

// A point gathers its data from several places: position from the player, value from codes[1],
// camera position from the camera's top left, and code from the requested mode. Returning gives
// the point back and applies its destination.
TEST_F(StageRoomsTest, RecordingAndReturningToAPoint) {
    constexpr uint32_t kCamera = 0x80106000;
    player->returns(static_cast<int32_t>(kPlayer));
    record<GameObject>(kPlayer).set(GameObject::world_pos, {10.0f, 20.0f, 30.0f});
    put(GameGlobals::stage_descs.at(G), StageDescSet::codes[1], 0x17);
    put(G, GameGlobals::camera, kCamera);
    record<CameraRecord>(kCamera).set(CameraRecord::top_left, {100.0f, 200.0f});
    put(G, GameGlobals::requested_mode, 0x05);
    caller.call(return_point_record);
    const uint32_t p = point(0);
    const auto dest = record<ReturnPoint>(p).part(ReturnPoint::destination);
    EXPECT_EQ(get(p, ReturnPoint::in_use), 1);
    EXPECT_EQ(get(p, ReturnPoint::player_pos[0]), 10.0f);
    EXPECT_EQ(get(p, ReturnPoint::player_pos[2]), 30.0f);
    EXPECT_EQ(dest.get(RoomDestination::id), 0xFFFFFFFFu);
    EXPECT_EQ(dest.get(RoomDestination::value), 0x17);
    EXPECT_EQ(dest.get(RoomDestination::camera_x), 100.0f);
    EXPECT_EQ(dest.get(RoomDestination::camera_y), 200.0f);
    EXPECT_EQ(get(p, ReturnPoint::mode), 0x05);
    EXPECT_EQ(dest.get(RoomDestination::code), 0x05) << "the mode is the destination's request code";
    EXPECT_EQ(get(G, GameGlobals::restore_position), 1u);

    EXPECT_EQ(static_cast<uint32_t>(caller.call(return_point_return)), p);
    // The point's destination reaches the destination in use by the same copy that
    // room_destination_apply makes, and the request carries the recorded mode and value.
    EXPECT_EQ(get(kDestInUse, RoomDestination::id), 0xFFFFFFFFu);
    EXPECT_EQ(request->last_call().arg(1), 0x05u);
    EXPECT_EQ(request->last_call().arg(2), 0x17u);
    // The single recorded point was used up by the first return, so a second one has nothing to go
    // back to.
    EXPECT_EQ(caller.call(return_point_return), 0);
}

}  // namespace
}  // namespace game_stage_test
