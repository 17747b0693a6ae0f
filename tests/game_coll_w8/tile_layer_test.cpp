// Tile-map background layers: fill from the object, scroll, placement,
// tile painting and the two node routines.
#include <string>

#include "gfx/tile_layers.h"
#include "fixture.h"

namespace coll_w8_test {
namespace {

namespace T = game::tile_layer;

// Follows a tile layer from object to screen. The fill copies an object's display data into the
// layer record of its slot and returns the node inside it. The node's routine later paints pending
// tiles into an image and shows it, and on the next frame shows it without painting. Pending runs
// and requests move from the display record to the layer when the canvas asks for a repaint, and
// are cleared once handed over or painted. SetUp links all of these records for slot 2, and the
// tests run the stages separately.
class TileLayerTest : public CollTest {
protected:
    static constexpr uint32_t kObj = 0x80220000, kGfx = 0x80221000, kHolder = 0x80222000, kTileLayer = 0x80222100;
    static constexpr uint32_t kCanvas = 0x80223000, kImage = 0x80224000, kLayers = 0x80225000;
    static constexpr uint32_t kTiles = 0x80300000, kCodes = 0x80226000, kListPtr = 0x80227000, kGctx = 0x80227100;
    static constexpr uint32_t kLayer = kLayers + 2 * T::kLayerSize;  // slot 2

    void SetUp() override {
        CollTest::SetUp();
        // Slot 2 is used so that a routine ignoring the slot number would write to the wrong
        // record.
        mem().write<uint32_t>(T::kCurrentLayers, kLayers);
        mem().write<uint32_t>(kObj + 0x16C, kGfx);
        mem().write<uint32_t>(kGfx + T::gfx::kHolder, kHolder);
        mem().write<uint32_t>(kGfx + T::gfx::kCanvas, kCanvas);
        mem().write<uint32_t>(kGfx + T::gfx::kImage, kImage);
        mem().write<uint32_t>(kGfx + T::gfx::kRoutine, 0x8005F5D0);
        mem().write<int32_t>(kGfx + T::gfx::kSlot, 2);
        mem().write<uint32_t>(kHolder + 0xC, kTiles);
        mem().write<uint32_t>(kHolder + 0x20, kTileLayer);
        // The layer's animation step. It reaches the layer record as kAnim when a repaint is
        // handed over.
        mem().write<uint16_t>(kTileLayer + 4, 5);
        // Offset 4 is entry 1, matching the mode index stored in the display record.
        mem().write<uint32_t>(T::kModeRoutines + 4, 0x8005EBF8);
        mem().write<uint8_t>(kGfx + T::gfx::kModeIndex, 1);
        setf(kObj + 0x6C, 1.0f);
        setf(kObj + 0x70, 1.0f);
    }
    // Paint calls as "image x,y".
    FakeFunction& fake_paint() {
        auto& p = fake(T::kPaintTile, "paint");
        p.does([this](uint8_t*, zadove_context* ctx) {
            painted.push_back(std::to_string((U32(ctx->r6) - kTiles) / 256) + " " +
                              std::to_string(S32(ctx->r7)) + "," + std::to_string(caller_arg(ctx, 4)));
        });
        return p;
    }
    int32_t caller_arg(zadove_context* ctx, int n) { return static_cast<int32_t>(zadove_arg(rdram(), ctx, n)); }
    std::vector<std::string> painted;
};

TEST_F(TileLayerTest, FillCopiesTheObjectIntoItsLayerRecord) {
    mem().write<int16_t>(kCanvas + T::canvas::kWidth, 320);
    mem().write<int16_t>(kCanvas + T::canvas::kHeight, 200);
    mem().write<int16_t>(kCanvas + T::canvas::kLeft, -7);
    mem().write<int16_t>(kCanvas + T::canvas::kShown + 2, 9);
    setf(kCanvas + T::canvas::kTopF, 2.5f);
    // Positions are cut towards zero and not rounded down: 100.9 becomes 100 and -20.9 becomes
    // -20.
    setf(kObj + 0x84, 100.9f);
    setf(kObj + 0x88, -20.9f);
    mem().write_bytes(kGfx + T::gfx::kColours, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(run(func_8005EC98, kObj), kLayer + T::layer::kNode);
    const uint32_t n = kLayer + T::layer::kNode;
    EXPECT_EQ(mem().read<uint8_t>(n), 9);
    // The node carries the display record's own routine and a pointer back to its layer, which is
    // all that routine has to start from.
    EXPECT_EQ(word(n + 8), 0x8005F5D0u);
    EXPECT_EQ(word(n + 0xC), kLayer);
    EXPECT_EQ(mem().read<uint16_t>(n + 0x10), 0x20);
    EXPECT_EQ(word(kLayer), kImage);
    EXPECT_EQ(mem().read<int16_t>(kLayer + T::layer::kWidth), 320);
    EXPECT_EQ(mem().read<int32_t>(kLayer + T::layer::kScrollX), -7);
    EXPECT_FLOAT_EQ(getf(kLayer + T::layer::kScrollFY), 2.5f);
    EXPECT_EQ(mem().read<int32_t>(kLayer + T::layer::kPosX), 100);
    EXPECT_EQ(mem().read<int32_t>(kLayer + T::layer::kPosY), -20);
    EXPECT_EQ(mem().read<int16_t>(kLayer + T::layer::kShown + 2), 9);
    // Mode 1 of the table: value 0x12 and its own mode data.
    EXPECT_EQ(mem().read<uint8_t>(kImage + T::image::kModeValue), 0x12);
    EXPECT_EQ(word(kLayer + T::layer::kModeData), T::kModeData12A);
    EXPECT_EQ(mem().read<uint8_t>(kImage + T::image::kColours + 7), 8);
    EXPECT_EQ(mem().read<uint16_t>(kLayer + T::layer::kAnim), 0) << "unchanged canvas: nothing handed over";
}

TEST_F(TileLayerTest, FillOfNothingToShow) {
    // Three separate reasons for showing nothing: a hidden object, no slot, and no tile data. Each
    // is undone before the next, so that one condition is tested at a time.
    mem().write<uint8_t>(kObj + 0x165, 1);
    EXPECT_EQ(run(func_8005EC98, kObj), 0u);
    mem().write<uint8_t>(kObj + 0x165, 0);
    mem().write<int32_t>(kGfx + T::gfx::kSlot, -1);
    EXPECT_EQ(run(func_8005EC98, kObj), 0u);
    mem().write<int32_t>(kGfx + T::gfx::kSlot, 2);
    mem().write<uint32_t>(kHolder + 0xC, 0);
    EXPECT_EQ(run(func_8005EC98, kObj), 0u);
    // The image pointer is the layer's first word. It is still zero, so none of the three attempts
    // got as far as filling the record.
    EXPECT_EQ(word(kLayer), 0u);
}

TEST_F(TileLayerTest, ARepaintRequestHandsThePendingRunsOver) {
    // The first canvas byte is the repaint request. Without it the runs and requests below would
    // stay where they are.
    mem().write<uint8_t>(kCanvas, 1);
    mem().write<uint8_t>(kGfx + T::gfx::kQueueCount, 3);
    mem().write<uint32_t>(kGfx + T::gfx::kQueue + 0x10, 0xABCD0123);
    // Request 1, at 24 bytes each on this side. The layer stores the same requests in 16 bytes.
    const uint32_t req1 = kGfx + T::gfx::kRequests + 24;
    mem().write<uint8_t>(req1, 1);
    // Seen as halfwords, 0x10 lies at 6, 0x20 at 8, 3 at 0xA and 4 at 0xC, with the code pointer
    // at 0x14. The copy packs them to 2, 4, 6, 8 and 0xC.
    mem().write_words(req1 + 4, {0x00000010, 0x00200003, 0x00040000, 0, kCodes});
    // The depth-scaled kind: scale 1, origin 0, z 120 halves the scale.
    mem().write<uint32_t>(kGfx + T::gfx::kDepthKind, 0x10000000);
    setf(kObj + 0x8C, 120.0f);
    setf(kObj + 0x6C, 3.0f);
    run(func_8005EC98, kObj);
    // 3.0 halved, and 1.0 halved for y.
    EXPECT_FLOAT_EQ(getf(kLayer + T::layer::kScaleX), 1.5f);
    EXPECT_FLOAT_EQ(getf(kLayer + T::layer::kScaleY), 0.5f);
    EXPECT_EQ(mem().read<uint16_t>(kLayer + T::layer::kAnim), 5);
    EXPECT_EQ(word(kLayer + T::layer::kTiles), kTiles);
    EXPECT_EQ(mem().read<uint8_t>(kLayer + T::layer::kQueueCount), 3);
    EXPECT_EQ(word(kLayer + T::layer::kQueue + 0x10), 0xABCD0123u);
    // The source count, the request flag and the canvas byte are all cleared, so the next fill
    // does not hand the same work over twice.
    EXPECT_EQ(mem().read<uint8_t>(kGfx + T::gfx::kQueueCount), 0);
    const uint32_t to = kLayer + T::layer::kRequests + 16;
    EXPECT_EQ(mem().read<uint8_t>(to), 1);
    EXPECT_EQ(mem().read<int16_t>(to + 2), 0x10);
    EXPECT_EQ(mem().read<int16_t>(to + 4), 0x20);
    EXPECT_EQ(mem().read<int16_t>(to + 6), 3);
    EXPECT_EQ(mem().read<int16_t>(to + 8), 4);
    EXPECT_EQ(word(to + 0xC), kCodes);
    EXPECT_EQ(mem().read<uint8_t>(req1), 0);
    EXPECT_EQ(mem().read<uint8_t>(kCanvas), 0);
}

TEST_F(TileLayerTest, FloatScrollSplitsIntoPixelsAndThirtySeconds) {
    auto& by = fake(T::kScrollByF, "scroll by f");
    mem().write<uint8_t>(kLayer + T::layer::kScrollMode, 1);
    // The fraction is counted in thirty-seconds from the whole pixel below: 3.75 is 3 and 0.75 *
    // 32 = 24. A negative value also goes down, so -0.5 is -1 and 16, and the fraction stays
    // positive.
    setf(kLayer + T::layer::kScrollFX, 3.75f);
    setf(kLayer + T::layer::kScrollFY, -0.5f);
    run(func_8005EFE8, kImage, kLayer);
    EXPECT_EQ(mem().read<int32_t>(kImage + T::image::kScrollX), 3);
    EXPECT_EQ(mem().read<int32_t>(kImage + T::image::kFracX), 24);
    EXPECT_EQ(mem().read<int32_t>(kImage + T::image::kScrollY), -1);
    EXPECT_EQ(mem().read<int32_t>(kImage + T::image::kFracY), 16);
    EXPECT_EQ(by.call_count(), 1u);

    auto& wrap = fake(T::kWrap, "wrap");
    auto& by_int = fake(T::kScrollBy, "scroll by");
    mem().write<uint8_t>(kLayer + T::layer::kScrollMode, 0);
    mem().write<int32_t>(kLayer + T::layer::kScrollX, 17);
    run(func_8005EFE8, kImage, kLayer);
    EXPECT_EQ(mem().read<int32_t>(kImage + T::image::kScrollX), 17);
    ASSERT_EQ(wrap.call_count(), 1u);
    // The integer path passes the address of the image's scroll value, so wrapping can change it
    // in place.
    EXPECT_EQ(wrap.last_call().arg(1), kImage + T::image::kScrollX);
    EXPECT_EQ(by_int.call_count(), 1u);
}

TEST_F(TileLayerTest, PlacementCentresAndFlagsScaledImages) {
    // An odd width shows where the halving cuts: 101 / 2 counts as 50.
    mem().write<int16_t>(kLayer + T::layer::kWidth, 101);
    mem().write<int16_t>(kLayer + T::layer::kHeight, 60);
    mem().write<int32_t>(kLayer + T::layer::kPosX, 200);
    mem().write<int32_t>(kLayer + T::layer::kPosY, 100);
    struct Case {
        float sx, sy, ox;
        uint32_t mode_data;
        int16_t x, y;
        uint32_t flag;
    };
    // Unscaled, the corner is 200 - 50 = 150 and 100 - 30 = 70. One axis at scale 1 keeps this
    // placement even with 2 on the other. With 2 on both, the full sizes come off, 200 - 101 = 99
    // and 100 - 60 = 40, and the flag becomes 2. The mode data in the third case sets the flag
    // without moving the image. A view offset of 3 sets it too and shifts x by 6.
    for (Case c : {Case{2.0f, 1.0f, 0, 0, 150, 70, 0}, Case{2.0f, 2.0f, 0, 0, 99, 40, 2},
                   Case{1.0f, 1.0f, 0, 0x800A6498, 150, 70, 2}, Case{2.0f, 1.0f, 3.0f, 0, 144, 70, 2}}) {
        setf(kLayer + T::layer::kScaleX, c.sx);
        setf(kLayer + T::layer::kScaleY, c.sy);
        setf(kView + C::view::kOffsetX, c.ox);
        mem().write<uint32_t>(kLayer + T::layer::kModeData, c.mode_data);
        run(func_8005F0EC, kImage, kLayer);
        EXPECT_EQ(mem().read<int16_t>(kImage + T::image::kScreenX), c.x) << c.sx << "," << c.sy << " " << c.ox;
        EXPECT_EQ(mem().read<int16_t>(kImage + T::image::kScreenY), c.y) << c.sx << "," << c.sy;
        EXPECT_EQ(word(kImage + T::image::kPlacement), c.flag) << c.sx << "," << c.sy << " " << c.mode_data;
        EXPECT_EQ(word(kImage + T::image::kModeData), c.mode_data);
        // The scale is stored in the image even where the placement did not use it.
        EXPECT_FLOAT_EQ(getf(kImage + T::image::kScaleX), c.sx);
    }
}

TEST_F(TileLayerTest, PaintingResolvesAnimatedCodesAndSkipsEmptyRuns) {
    fake_paint();
    mem().write<uint32_t>(kLayer, kImage);
    mem().write<uint32_t>(kLayer + T::layer::kTiles, kTiles);
    mem().write<uint16_t>(kLayer + T::layer::kAnim, 2);
    // Codes are big-endian halfwords. A code with the top bit set is animated: that bit is removed
    // and the layer's step added, so 0xFFFF at step 2 is 32767 + 2 = 32769. Code 7 is used as it
    // stands.
    mem().write_bytes(kCodes, {0x00, 0x07, 0xFF, 0xFF, 0x80, 0x03});  // 7, 0xFFFF, 0x8003
    mem().write<uint8_t>(kLayer + T::layer::kQueueCount, 3);
    // Builds one 16-byte run: pixel position, size in tiles and the address of its codes.
    auto entry = [&](uint32_t e, int16_t x, int16_t y, int16_t cols, int16_t rows, uint32_t codes) {
        uint32_t r = kLayer + T::layer::kRuns + 16 * e;
        mem().write<int16_t>(r + 4, x);
        mem().write<int16_t>(r + 6, y);
        mem().write<int16_t>(r + 8, cols);
        mem().write<int16_t>(r + 0xA, rows);
        mem().write<uint32_t>(r + 0xC, codes);
    };
    entry(0, 32, 48, 0, 0, kCodes + 2);  // a single tile
    entry(1, 0, 0, 0, 3, kCodes);        // zero columns: nothing
    // Rows are 16 pixels apart, so the second tile of the column lands at y = 16 and takes the
    // next code.
    entry(2, -16, 0, 1, 2, kCodes);      // a column of two
    run(func_8005F3F4, kListPtr, kLayer);
    // Runs are painted in the order they were queued, and the count is then reset so that they are
    // not painted again.
    EXPECT_EQ(painted, (std::vector<std::string>{"32769 32,48", "7 -16,0", "32769 -16,16"}));
    EXPECT_EQ(mem().read<uint8_t>(kLayer + T::layer::kQueueCount), 0);

    painted.clear();
    mem().write<uint16_t>(kLayer + T::layer::kAnim, 5);
    const uint32_t q = kLayer + T::layer::kRequests + 16;
    mem().write<uint8_t>(q, 1);
    mem().write<int16_t>(q + 2, 64);
    mem().write<int16_t>(q + 6, 1);
    mem().write<int16_t>(q + 8, 1);
    // Code 0x8003 at step 5 gives tile 8. Requests are painted by a routine of their own, which
    // clears the flag byte of the one it has painted.
    mem().write<uint32_t>(q + 0xC, kCodes + 4);
    run(func_8005F510, kListPtr, kLayer);
    EXPECT_EQ(painted, (std::vector<std::string>{"8 64,0"}));
    EXPECT_EQ(mem().read<uint8_t>(q), 0);
}

TEST_F(TileLayerTest, PaintingFrameRunsInOrderAndHandsOverToShowing) {
    std::vector<std::string> order;
    const uint32_t list0 = 0x80280000;
    mem().write<uint32_t>(kGctx + 8, list0);
    for (auto [addr, name] : std::vector<std::pair<uint32_t, const char*>>{{T::kWrap, "wrap"},
                                                                           {T::kScrollBy, "scroll"},
                                                                           {T::kColourImage, "colour image"},
                                                                           {T::kCopyMode, "copy mode"},
                                                                           {T::kRestoreFrame, "restore"},
                                                                           {T::kBackground, "background"}}) {
        std::string n = name;
        // Wrapping and scrolling write no commands. The other four get the address of the list
        // pointer as their second argument and must advance it.
        bool takes_list = addr != T::kWrap && addr != T::kScrollBy;
        // The name is captured by value because it lives for one pass of the loop, while order
        // outlives the fakes' use and is shared.
        fake(addr, name).does([&order, n, takes_list](uint8_t* rdram, zadove_context* ctx) {
            order.push_back(n);
            if (takes_list) wr<uint32_t>(rdram, U32(ctx->r5), rd<uint32_t>(rdram, U32(ctx->r5)) + 8);
        });
    }
    mem().write<uint32_t>(kLayer, kImage);
    const uint32_t node = kLayer + T::layer::kNode;
    mem().write<uint32_t>(node + 0xC, kLayer);
    mem().write<uint32_t>(node + 8, 0x8005F5D0);
    mem().write<int16_t>(kLayer + T::layer::kShown, 33);
    run(func_8005F5D0, node, kGctx);
    EXPECT_EQ(order, (std::vector<std::string>{"wrap", "scroll", "colour image", "copy mode", "restore", "background"}));
    // Four routines at 8 bytes each make 32. The context gets the advanced pointer back, so later
    // commands follow these.
    EXPECT_EQ(word(kGctx + 8), list0 + 32);
    // The node now names the showing routine, so the tile set-up steps run for one frame and not
    // again on the next.
    EXPECT_EQ(word(node + 8), T::kShowRoutine);
    EXPECT_EQ(mem().read<int16_t>(kImage + T::image::kShown), 0) << "the painting frame leaves the shown size";

    order.clear();
    // The showing frame leaves out the three steps that prepare the image for painting. The
    // background adds 8 more bytes to the list, 40 in all, and the shown size is now copied into
    // the image.
    run(func_8005F690, node, kGctx);
    EXPECT_EQ(order, (std::vector<std::string>{"wrap", "scroll", "background"}));
    EXPECT_EQ(word(kGctx + 8), list0 + 40);
    EXPECT_EQ(mem().read<int16_t>(kImage + T::image::kShown), 33);
}

}  // namespace
}  // namespace coll_w8_test
