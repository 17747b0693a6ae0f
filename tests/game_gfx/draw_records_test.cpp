// Object draw records: dispatch with culling, the draw-entry walk, fill
// routines, the type-2 matrix callback and the pool helpers.
#include "drawing_fixture.h"
#include "game/records/camera.h"
#include "game/records/draw_records.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/matrix.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/os.h"
#include "game/records/tile_layer.h"

namespace drawing_test {
namespace {

using game::DrawCallNode;
using game::DrawEntry;
using game::DrawTypePool;
using game::GameGlobals;
using game::GameObject;
using game::ObjectDraw;
using game::ObjGfx;

// Objects, their display records and one record array per draw type are laid out in game memory,
// and the routines that turn an object into a draw record are run on them. An object points to its
// display record, whose slot selects the entry in the array of its draw type; the fill routine
// writes that entry and returns its address, or 0 when there is nothing to draw. The other tests
// cover the pools behind these arrays: how they are built for two parities, switched, marked and
// cleared, and where a bad input stops the game.
class DrawRecordsTest : public ViewTest {
protected:
    // The areas do not overlap as long as a test uses few objects: objects are 0x200 bytes apart,
    // so 64 fit before kGfxs, and seven arrays of 0x1000 bytes end at 0x80237000, below the flags
    // table.
    static constexpr uint32_t kObjs = 0x80220000, kGfxs = 0x80228000, kArrays = 0x80230000;
    static constexpr uint32_t kFlagsTable = 0x80238000;

    void SetUp() override {
        put(kCam, game::CameraRecord::screen_width, 320.0f);
        put(kCam, game::CameraRecord::screen_height, 240.0f);
        // Each draw type gets an array of its own, so an expected address shows the type: type 6
        // starts at kArrays + 0x6000.
        for (uint32_t t = 0; t < 7; t++) GameGlobals::draw_arrays.set(rdram(), kGlobals, t, kArrays + 0x1000 * t);
        // The fill routines compare a record's address with the installed memory, so the size must
        // be there; 0x800000 covers the addresses used here.
        put(game::OsGlobals::mem_size, 0x800000u);
    }
    // Object i of draw type t in slot `slot`, on screen at (100, 100).
    uint32_t object(uint32_t i, uint8_t type, int32_t slot, uint32_t id = 0x40000000) {
        // The index i selects the object's memory and is independent of the slot, which selects
        // its draw record.
        uint32_t o = kObjs + 0x200 * i, g = kGfxs + 0x100 * i;
        record<GameObject>(o)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::id, id)
            .set(GameObject::screen_x, 100)
            .set(GameObject::screen_y, 100)
            .set(GameObject::draw_type, type)
            .set(GameObject::gfx, g)
            .set(GameObject::world_scale, {1.0f, 1.0f, 1.0f});
        record<ObjGfx>(g)
            .set(ObjGfx::slot, slot)
            .set(ObjGfx::cull_w, 8)
            .set(ObjGfx::cull_h, 8)
            .set(ObjGfx::frame_flags, kFlagsTable);
        return o;
    }
    uint32_t gfx(uint32_t o) { return get(o, GameObject::gfx); }
};

TEST_F(DrawRecordsTest, WalkListsEveryLiveSlotWithKindZeroForNothingDrawn) {
    // Types 0 to 6 find their fill routine in a table of 4-byte addresses, while type 7 has a
    // separate routine pointer. The kind written to an entry comes from a byte table indexed by
    // type.
    mem().write<uint32_t>(ObjectDraw::kRoutineTable + 4 * 6, 0x8005EB38);
    mem().write<uint8_t>(ObjectDraw::kKindTable + 6, 0x33);
    mem().write<uint8_t>(ObjectDraw::kKindTable + 7, 0x77);
    auto& type7 = fake(0x80310000, "type 7");
    type7.returns(0x80311000);
    mem().write<uint32_t>(ObjectDraw::kType7Routine, 0x80310000);
    uint32_t a = object(0, 7, 0), b = object(1, 6, 1), c = object(2, 6, 2);
    put(a, GameObject::gfx, 0u);       // type 7 needs no display record
    // With a cull width of 8, -9 + 8 = -1 is still left of the screen.
    put(b, GameObject::screen_x, -9);  // culled: off screen
    put(gfx(c), ObjGfx::draw_a, 0xAAAA0000u);
    put(gfx(c), ObjGfx::draw_b, 0xBBBB0000u);
    const uint32_t list = 0x80240000, slots = 0x80240100;
    put(list, game::ObjList::count, 3);
    put(list, game::ObjList::slots, slots);
    mem().write_words(slots, {a, b, c});
    run(draw_entries_build, list);
    // The third object has slot 2, and type-6 records are 20 bytes long.
    const uint32_t rec = kArrays + 0x6000 + 2 * 20;
    EXPECT_EQ(get(DrawEntry::kArray, DrawEntry::kind), 0x77);
    EXPECT_EQ(get(DrawEntry::kArray, DrawEntry::record), 0x80311000u);
    // A culled object keeps its place in the entry array with kind 0 and record 0, so the entries
    // stay in step with the list and the count is still 3.
    EXPECT_EQ(get(DrawEntry::kArray + DrawEntry::kSize, DrawEntry::kind), 0);
    EXPECT_EQ(get(DrawEntry::kArray + DrawEntry::kSize, DrawEntry::record), 0u);
    EXPECT_EQ(get(gfx(b), ObjGfx::culled), 1);
    EXPECT_EQ(get(DrawEntry::kArray + 2 * DrawEntry::kSize, DrawEntry::kind), 0x33);
    EXPECT_EQ(get(DrawEntry::kArray + 2 * DrawEntry::kSize, DrawEntry::record), rec);
    EXPECT_EQ(get(game::FrameBuild::draw_entries), DrawEntry::kArray);
    EXPECT_EQ(get(game::FrameBuild::draw_entry_count), 3u);
    EXPECT_EQ(get(rec, DrawCallNode::kind), DrawCallNode::kKind);
    // For type 6 the record takes its routine from draw_a and the routine's argument from draw_b.
    EXPECT_EQ(get(rec, DrawCallNode::routine), 0xAAAA0000u);
    EXPECT_EQ(get(rec, DrawCallNode::arg), 0xBBBB0000u);
    EXPECT_EQ(get(rec, DrawCallNode::flags), 2);

    // A second walk over the same list must clear the culled mark and fill the entry that was
    // empty.
    put(b, GameObject::screen_x, 50);
    run(draw_entries_build, list);
    EXPECT_EQ(get(gfx(b), ObjGfx::culled), 0) << "back on screen";
    EXPECT_EQ(get(DrawEntry::kArray + DrawEntry::kSize, DrawEntry::record), kArrays + 0x6000 + 20);
}

TEST_F(DrawRecordsTest, FatalStops) {
    zadove::test::place_stop_files(mem(), {{ObjectDraw::kMagicFile, "draw.c"}});
    uint32_t o = object(0, 4, 0);
    // The magic word is checked before the draw type is used, and a wrong one stops the game at
    // the named file and line.
    put(o, GameObject::magic, 0x12345678u);
    EXPECT_HUNG_UP(run(object_draw_record_get, o), "draw.c", ObjectDraw::kMagicLine);

    // A type-4 record beyond the installed memory.
    zadove::test::Caller other;
    // 0x80900000 is 9 MB into memory, past the 8 MB set up above. A new Caller makes this call
    // because the previous one ended in a stop; the same goes for the blocks below.
    GameGlobals::draw_arrays.set(rdram(), kGlobals, 4, 0x80900000u);
    EXPECT_HUNG_UP(other.call(draw_type_4_fill, object(1, 4, 0)), ObjectDraw::kRangeFile, ObjectDraw::kRangeLine);

    zadove::test::Caller slots;
    // Index 151 is the last of 152 slots: the first call still returns its address and moves the
    // index on, and the second one stops.
    put(ObjectDraw::slot_index, 151);
    EXPECT_EQ(static_cast<uint32_t>(slots.call(matrix_slot_next)), ObjectDraw::kSlotPool + ObjectDraw::kSlotSize * 151);
    EXPECT_HUNG_UP(slots.call(matrix_slot_next), ObjectDraw::kSlotFile, ObjectDraw::kSlotLine);

    zadove::test::Caller marks;
    // A pool with no slots counts as an error when it is marked, and not as a loop with nothing to
    // do.
    put(DrawTypePool::kPools, DrawTypePool::slots, 0);
    EXPECT_HUNG_UP(marks.call(draw_pool_mark_all_used, DrawTypePool::kPools), ObjectDraw::kMarkFile,
                   ObjectDraw::kMarkLine);
}

// Marking a pool sets its zero bytes to 1, as far as its slot count.
TEST_F(DrawRecordsTest, MarkingAPoolTakesEverySlot) {
    constexpr uint32_t kFlags = 0x80600000;
    put(DrawTypePool::kPools, DrawTypePool::slots, 6);
    put(DrawTypePool::kPools, DrawTypePool::in_use, kFlags);
    mem().write_bytes(kFlags, {0, 1, 0, 2, 0, 0, 0, 0});
    run(draw_pool_mark_all_used, DrawTypePool::kPools);
    for (uint32_t i = 0; i < 8; i++) {
        // Byte 3 keeps its 2, since nonzero bytes are left alone, and bytes 6 and 7 lie past the
        // slot count.
        const uint8_t want[8] = {1, 1, 1, 2, 1, 1, 0, 0};
        EXPECT_EQ(mem().read<uint8_t>(kFlags + i), want[i]) << i;
    }
}

TEST_F(DrawRecordsTest, TypeFourWithoutARecordAndHiddenObjects) {
    // Three ways to have nothing to draw, each returning 0 and not stopping: no array for the
    // type, a hidden object, and a slot of -1.
    GameGlobals::draw_arrays.set(rdram(), kGlobals, 4, 0u);
    EXPECT_EQ(run(draw_type_4_fill, object(0, 4, 0)), 0u);
    uint32_t o = object(1, 6, 3);
    put(o, GameObject::hidden, 1);
    EXPECT_EQ(run(draw_type_6_fill, o), 0u);
    EXPECT_EQ(run(draw_type_6_fill, object(2, 6, -1)), 0u);
}

TEST_F(DrawRecordsTest, TypeOneColoursAndScaleOfRowOneOnly) {
    const uint32_t slot = 0x80250000;
    uint32_t o = object(0, 1, 1);
    // Type-1 records are 36 bytes long, so slot 1 is one record in. The record must already point
    // to a matrix slot, because the fill writes its matrix through that pointer.
    uint32_t g = gfx(o), rec = kArrays + 0x1000 + 36;
    put(rec, game::MatrixImageRecord::mtx, slot);
    // Eight bytes run from the primitive colour into the environment colour: 1 to 4 and 5 to 8.
    mem().write_bytes(ObjGfx::prim_colour.at(g), {1, 2, 3, 4, 5, 6, 7, 8});
    // The mode table has 4-byte entries, so offset 8 is mode 2.
    mem().write<uint32_t>(ObjectDraw::kModeTable + 8, 0x00000042);
    put(o, GameObject::frame_id, 0x1234);
    put(g, ObjGfx::draw_a, 0x80260000u);
    record<GameObject>(o).set(GameObject::world_scale, 1, 2.0f);
    // At the camera corner with z = -500: p = (-160, 120, 0).
    record<GameObject>(o).set(GameObject::world_pos, 2, -500.0f);
    // Mode 0 clears the environment colour and mode 2 copies it. Running 0 first and 2 second also
    // leaves the record with mode 2's render entry for the check after the loop.
    for (uint8_t mode : {0, 2}) {
        put(g, ObjGfx::mode, mode);
        EXPECT_EQ(run(draw_type_1_fill, o), rec);
        // The record's frame is one byte, so 0x1234 is stored as 0x34.
        EXPECT_EQ(get(rec, game::MatrixImageRecord::frame), 0x34);
        EXPECT_EQ(get(rec, game::MatrixImageRecord::image), 0x80260000u);
        EXPECT_EQ(mem().read<uint8_t>(game::MatrixImageRecord::prim.at(rec) + 3), 4);
        EXPECT_EQ(mem().read<uint8_t>(game::MatrixImageRecord::env.at(rec)), mode == 0 ? 0 : 5);
        EXPECT_EQ(mem().read<uint8_t>(game::MatrixImageRecord::env.at(rec) + 3), mode == 0 ? 0 : 8);
    }
    EXPECT_EQ(get(rec, game::MatrixImageRecord::render_entry), 0x42);
    // Integer halves of the fixed-point matrix: [0][0] = 1, [1][1] = 2, row 3 = p.
    EXPECT_EQ(mem().read<int16_t>(slot + 2 * 0), 1);
    // The matrix is four by four, so element 5 is row 1, column 1, and elements 12 and 13 begin
    // row 3. The scale of 2 on the second axis shows up here while element 0 stays 1.
    EXPECT_EQ(mem().read<int16_t>(slot + 2 * 5), 2);
    EXPECT_EQ(mem().read<int16_t>(slot + 2 * 12), -160);
    EXPECT_EQ(mem().read<int16_t>(slot + 2 * 13), 120);
}

TEST_F(DrawRecordsTest, TypeTwoCallbackLoadsTheMatrixAndCallsTheRoutine) {
    uint32_t o = object(0, 2, 3);
    uint32_t g = gfx(o);
    put(g, ObjGfx::draw_b, 0x80320000u);
    auto& draw = fake(0x80320000, "draw");
    const uint32_t gctx = 0x80270000, list = 0x80271000;
    put(gctx, game::GfxBuffer::cursor, list);
    const uint32_t node = 0x80272000;
    // The node's argument is the object, from which the callback finds both the matrix, by its
    // slot, and the routine in draw_b.
    put(node, DrawCallNode::arg, o);
    run(draw_type_2_matrix_call, node, gctx);
    // The command loads a 0x40-byte matrix onto the modelview stack. Its address is that of the
    // slot's 88-byte record, with the segment bits masked off to give the physical address the RSP
    // needs. The write position must have moved past it before the routine is called with the
    // buffer and the object.
    EXPECT_EQ(word(list), 0x01020040u);
    EXPECT_EQ(word(list + 4), (kArrays + 0x2000 + 3 * 88) & 0x1FFFFFFF);
    EXPECT_EQ(get(gctx, game::GfxBuffer::cursor), list + 8);
    ASSERT_EQ(draw.call_count(), 1u);
    EXPECT_EQ(draw.last_call().arg(0), gctx);
    EXPECT_EQ(draw.last_call().arg(1), o);

    put(g, ObjGfx::node_flags, 0xC5);
    uint32_t n = run(draw_type_2_fill, o);
    // The fill returns the call node inside the record and not the record's start, where the
    // matrix lies.
    EXPECT_EQ(n, kArrays + 0x2000 + 3 * 88 + game::MatrixCallRecord::kNode);
    EXPECT_EQ(get(n, DrawCallNode::kind), DrawCallNode::kKind);
    EXPECT_EQ(get(n, DrawCallNode::routine), 0x8005E598u);
    EXPECT_EQ(get(n, DrawCallNode::arg), o);
    EXPECT_EQ(get(n, DrawCallNode::flags), 0xC5);
}

TEST_F(DrawRecordsTest, BuildSetsUpBothParities) {
    auto& sprite = replace(0x80077E88, "2d sprite record");
    auto& init8 = replace(0x8007BE70, "kind 8 record");
    init8.does(
        [](uint8_t* rdram, zadove_context* ctx) { game::ModelRecord::mtx.set(rdram, U32(ctx->r4), U32(ctx->r5)); });
    for (uint32_t t = 0; t < 7; t++) {
        // Arrays lie 0x10000 bytes apart by type and 0x100000 by parity, so 0x80510000 is the odd
        // array of type 1.
        mem().write<uint32_t>(DrawTypePool::records_even.at(DrawTypePool::kPools + DrawTypePool::kSize * t),
                              0x80400000 + 0x10000 * t);
        mem().write<uint32_t>(DrawTypePool::records_odd.at(DrawTypePool::kPools + DrawTypePool::kSize * t),
                              0x80500000 + 0x10000 * t);
    }
    // Nonzero values show that the build clears mode_data in the type-5 arrays of both parities.
    put(0x80450000, game::LayerDrawRecord::mode_data, 7u);
    put(0x80550000, game::LayerDrawRecord::mode_data, 7u);
    // The build takes all 152 matrix slots, so it has to start from index 0; any higher start
    // would run past the pool's end.
    put(ObjectDraw::slot_index, 0);
    mem().write<uint32_t>(game::GameMatrices::kConstantA, 0x3F800000u);
    run(draw_pools_build, kGlobals);
    // Two parities of 300 type-0 records, 56 bytes each. Call 299 is the last even record and call
    // 300 the first odd one, so the even parity is built first.
    ASSERT_EQ(sprite.call_count(), 600u);
    EXPECT_EQ(sprite.calls()[299].arg(0), 0x80400000u + 56 * 299);
    EXPECT_EQ(sprite.calls()[300].arg(0), 0x80500000u);
    // Each parity's 75 type-1 records and its type-3 record take matrix
    // slots in turn: the last one is slot 151, the pool's last.
    for (uint32_t array : {0x80410000u, 0x80510000u}) {
        // Each parity uses 75 + 1 = 76 slots, so the odd one starts at slot 76.
        const uint32_t first = array == 0x80410000u ? 0 : 76;
        EXPECT_EQ(get(array + 36 * 74, game::MatrixImageRecord::mtx),
                  ObjectDraw::kSlotPool + ObjectDraw::kSlotSize * (first + 74));
        EXPECT_EQ(get(array, game::Draw2DRecord::kind), game::MatrixImageRecord::kKind);
    }
    // Slot 80 belongs to the odd parity's type-1 record 4, since 76 + 4 = 80.
    EXPECT_EQ(mem().read<uint32_t>(ObjectDraw::kSlotPool + ObjectDraw::kSlotSize * 80), 0x3F800000u)
        << "a type-1 slot holds the constant matrix";
    ASSERT_EQ(init8.call_count(), 2u);
    EXPECT_EQ(init8.calls()[1].arg(1), ObjectDraw::kSlotPool + ObjectDraw::kSlotSize * 151);
    EXPECT_EQ(get(0x80450000, game::LayerDrawRecord::mode_data), 0u);
    EXPECT_EQ(get(0x80550000, game::LayerDrawRecord::mode_data), 0u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

// The type-0 records start without an image, whatever a1 held: each
// object's draw helper stores its image before the record is drawn.
TEST_F(DrawRecordsTest, TypeZeroRecordsStartWithoutAnImage) {
    constexpr uint32_t kArray = 0x80400000;
    run(draw_type_0_records_init, kArray, 0x80777770u);
    // The first and last records are checked, which catches a loop that stops short.
    for (uint32_t i : {0u, DrawTypePool::kType0Records - 1}) {
        const uint32_t r = kArray + DrawTypePool::kRecordSize[0] * i;
        EXPECT_EQ(get(r, game::SpriteImageRecord::image), 0u) << i;
        EXPECT_EQ(get(r, game::SpriteImageRecord::scale_x), 1.0f) << i;
    }
}

TEST_F(DrawRecordsTest, CurrentArraysFollowTheParity) {
    const uint32_t gg = kGlobals;
    for (uint32_t t = 0; t < 7; t++) {
        // Adding the type to the address makes each array's value unique, so a mix-up of types or
        // parities shows.
        mem().write<uint32_t>(DrawTypePool::records_even.at(DrawTypePool::kPools + DrawTypePool::kSize * t),
                              0x80400000 + t);
        mem().write<uint32_t>(DrawTypePool::records_odd.at(DrawTypePool::kPools + DrawTypePool::kSize * t),
                              0x80500000 + t);
    }
    put(gg, GameGlobals::draw_parity, 1);
    run(draw_arrays_select, gg);
    EXPECT_EQ(GameGlobals::draw_arrays.get(rdram(), gg, 6), 0x80500006u);
    // Every pool's in-use bytes are cleared, as far as its slot count; a
    // pool without an array is passed over.
    for (uint32_t t = 0; t < 7; t++) {
        const uint32_t pool = DrawTypePool::kPools + DrawTypePool::kSize * t, flags = 0x80600000 + 0x1000 * t;
        put(pool, DrawTypePool::slots, 10);
        // Type 4 has no in-use array; its bytes must keep their 1.
        put(pool, DrawTypePool::in_use, t == 4 ? 0u : flags);
        // One byte more than the slot count is set, so byte 9 must be cleared and byte 10 must
        // stay 1.
        for (uint32_t i = 0; i < 11; i++) mem().write<uint8_t>(flags + i, 1);
    }
    run(draw_pools_reset, gg);
    for (uint32_t t = 0; t < 7; t++) {
        const uint32_t flags = 0x80600000 + 0x1000 * t;
        EXPECT_EQ(mem().read<uint8_t>(flags + 9), t == 4 ? 1u : 0u) << t;
        EXPECT_EQ(mem().read<uint8_t>(flags + 10), 1u) << t;
    }
    // The reset also turns the parity from 1 to 0 and selects the arrays again, so the even ones
    // are current now.
    EXPECT_EQ(get(gg, GameGlobals::draw_parity), 0);
    EXPECT_EQ(GameGlobals::draw_arrays.get(rdram(), gg, 0), 0x80400000u);
}

// Draw type 0: the sprite record is placed by the view's extent at the
// object's depth, faces as its frame says and turns by its screen angle.
TEST_F(DrawRecordsTest, TypeZeroPlacesTheSpriteByDepth) {
    using game::SpriteImageRecord;
    uint32_t o = object(0, 0, 2);
    uint32_t g = gfx(o), rec = kArrays + 2 * 56;
    put(g, ObjGfx::draw_a, 0x80260000u);
    put(g, ObjGfx::draw_c, 0x80262000u);
    put(g, ObjGfx::mode, 1);
    mem().write_bytes(ObjGfx::prim_colour.at(g), {1, 2, 3, 4, 5, 6, 7, 8});
    mem().write<uint32_t>(ObjectDraw::kModeTable + 4, 0x00000017);
    // The flags table has one 4-byte entry per frame, so offset 4 belongs to pose 1.
    mem().write<uint32_t>(kFlagsTable + 4, game::ObjGfx::kMirrorX);
    put(o, GameObject::pose, 1);
    // A leftover list address that the fill has to clear.
    put(rec, SpriteImageRecord::list, 0x1234u);
    record<GameObject>(o)
        .set(GameObject::world_pos, {200.0f, 50.0f, 120.0f})
        .set(GameObject::world_scale, {2.0f, 1.0f, 1.0f})
        .set(GameObject::world_rot, 2, 90.0f);
    // Extent at depth 120: 240, half the screen's; p = (40, 70).
    EXPECT_EQ(run(draw_type_0_fill, o), rec);
    EXPECT_EQ(get(rec, SpriteImageRecord::image), 0x80260000u);
    EXPECT_EQ(get(rec, SpriteImageRecord::pixel_base), 0x80262000u);
    EXPECT_EQ(get(rec, SpriteImageRecord::list), 0u);
    EXPECT_EQ(get(rec, SpriteImageRecord::render_entry), 0x17);
    EXPECT_EQ(mem().read<uint8_t>(SpriteImageRecord::env.at(rec) + 3), 8);
    // The depth halves distances from the screen's centre: 160 + 40 * 0.5 = 180 across, and 120 -
    // 70 * 0.5 = 85 down, as y points up in the world and down on the screen. The scales are
    // halved too: 2 * 0.5 = 1, negative for the mirroring, and 1 * 0.5 = 0.5.
    EXPECT_FLOAT_EQ(get(rec, SpriteImageRecord::x), 180.0f);
    EXPECT_FLOAT_EQ(get(rec, SpriteImageRecord::y), 85.0f);
    EXPECT_FLOAT_EQ(get(rec, SpriteImageRecord::scale_x), -1.0f) << "mirrored";
    EXPECT_FLOAT_EQ(get(rec, SpriteImageRecord::scale_y), 0.5f);
    // The object's 90 degrees are stored in radians, pi / 2.
    EXPECT_NEAR(get(rec, SpriteImageRecord::angle), 1.5707963f, 1e-6f);

    // At the eye the extent is clamped: the sprite stays finite.
    record<GameObject>(o).set(GameObject::world_pos, 2, -500.0f);
    run(draw_type_0_fill, o);
    EXPECT_FLOAT_EQ(get(rec, SpriteImageRecord::scale_y), 12.0f);

    put(o, GameObject::hidden, 1);
    EXPECT_EQ(run(draw_type_0_fill, o), 0u);
    EXPECT_EQ(run(draw_type_0_fill, object(1, 0, -1)), 0u);
}

// The strips of the sprite image follow the object's screen position.
TEST_F(DrawRecordsTest, SpriteImageFollowsTheScreenPosition) {
    uint32_t o = object(0, 0, 0);
    put(gfx(o), ObjGfx::draw_a, 0x80260000u);
    auto& centre = replace<sprite_image_centre_set>("centre sprite image");
    run(object_sprite_strips_follow, o);
    ASSERT_EQ(centre.call_count(), 1u);
    EXPECT_EQ(centre.last_call().arg(0), 0x80260000u);
    // Both coordinates are the object's screen position, set to 100 by object().
    EXPECT_EQ(centre.last_call().arg(1), 100u);
    EXPECT_EQ(centre.last_call().arg(2), 100u);
}

// The object transform turns about the pivot: the pivot keeps its
// (mirrored) place, the origin goes round it.
TEST_F(DrawRecordsTest, ObjectTransformTurnsAboutThePivot) {
    // The sine table and the degree factors are placed with the same setting, since the 90-degree
    // turn below uses both.
    zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
    zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
    const uint32_t m = 0x80250000, angles = 0x80251000, local = 0x80251010, pivot = 0x80251020;
    // Starts from the identity: elements 0, 5, 10 and 15 are the diagonal.
    for (uint32_t i = 0; i < 16; i++) mem().write<float>(m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    mem().write<float>(angles + 8, 90.0f);
    mem().write<float>(pivot, 10.0f);
    run(draw_object_transform, m, 1, 0, angles, local, pivot);
    auto at = [&](int r, int c) { return mem().read<float>(m + 4 * (4 * r + c)); };
    // Points are row vectors, so the pivot (10, 0) maps to 10 * row 0 + row 3. Mirrored in x it
    // must land on (-10, 0), whatever the turn.
    EXPECT_NEAR(10.0f * at(0, 0) + at(3, 0), -10.0f, 1e-4f);
    EXPECT_NEAR(10.0f * at(0, 1) + at(3, 1), 0.0f, 1e-4f);
    // The origin lies 10 from the pivot, and after a quarter turn it is straight above or below
    // it: x is -10 and y is 10 away. The absolute value leaves the direction of the turn open.
    EXPECT_NEAR(at(3, 0), -10.0f, 1e-4f);
    EXPECT_NEAR(std::abs(at(3, 1)), 10.0f, 1e-4f);
}

}  // namespace
}  // namespace drawing_test
