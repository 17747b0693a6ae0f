// The wave band at its link address and elsewhere: its inits by kind (and
// the band that cannot have its work record goes), the frame's buffer turn,
// relaxation, camera follow and edge rebuild, the display list it draws
// (a buffer not built yet included), and the contact reactions.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/wave_band.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using game::Vtx;
using game::WaveBandOverlay;
using game::WaveBandWork;
using zadove::test::FakeFunction;
using Commands = std::vector<std::pair<uint32_t, uint32_t>>;

// The memory map of the made-up scene: each record gets a fixed address of its own, so a test can
// check a pointer by comparing it with a constant. The overlay itself is loaded elsewhere, at the
// address in the test parameter.
constexpr uint32_t kRom = 0xC74C70;
constexpr uint32_t kLink = 0x8052DDC0;
constexpr uint32_t kBand = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300540;
constexpr uint32_t kWork = 0x80310000, kCamera = 0x80320000, kOther = 0x80330000, kPlayer = 0x80340000,
                   kPlayerWork = 0x80350000;
constexpr uint32_t kContext = 0x80360000, kList = 0x80361000, kVectors = 0x80368000;
constexpr uint32_t kMessage = 0x807E0000;
constexpr float kHome = 1000.0f;
// The tuning is written in powers of two and a whole number, which floats hold exactly. That is
// why several tests can compare results with EXPECT_EQ instead of a tolerance.
constexpr float kGain = 0.25f, kSnap = -0.125f, kBias = 7.0f, kLeft = 0.5f, kRight = 0.25f;

// Holds one band with its camera, player and a second object, all in emulated memory. SetUp
// replaces allocation, destruction and the player lookup, while the overlay's own routines run for
// real. Tests that call frame(), draw() or a contact routine need init() first, since that is what
// fills in the work record and the state routine.
class WaveBandTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // Where the overlay was loaded. Offsets from WaveBandOverlay count from here, so nothing in a
    // test may assume the link address.
    uint32_t base = 0;
    FakeFunction* alloc = nullptr;
    FakeFunction* destroy = nullptr;
    FakeFunction* find = nullptr;
    FakeFunction* message = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_atan_table(mem());
        // This table entry is filled by hand with the frame routine. The init test later expects
        // that same address in the band's state_routine, and frame() calls through it.
        word(WaveBandOverlay::kStateTable + WaveBandOverlay::kStateRow + 4, game::address_of<wave_band_state_frame>());
        for (uint32_t i = 0; i < 6; i++) {
            // Each of the six tuning pairs gets values that name its index: pair 3 holds 3.5 and
            // 13. The init test can then tell from the damping and second tuning which pair a kind
            // picked.
            f32(WaveBandOverlay::kKindTuning + 8 * i, 0.5f + static_cast<float>(i));
            f32(WaveBandOverlay::kKindTuning + 8 * i + 4, 10.0f + static_cast<float>(i));
        }
        f32(WaveBandOverlay::kRelaxGain, kGain);
        f32(WaveBandOverlay::kSnapLower, kSnap);
        f32(WaveBandOverlay::kNegativeBias, kBias);
        f32(WaveBandOverlay::kLeftSpread, kLeft);
        f32(WaveBandOverlay::kRightSpread, kRight);
        // The default kind. A test that wants another one calls band() again before init(),
        // because the kind decides which init routine runs.
        band(WaveBandOverlay::kDownwardBlue);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        camera_at(kHome);
        // Stands in for the heap: it clears the whole record and answers the same address each
        // time. The clearing matters where one test runs init() for several kinds, as heights,
        // masks and flags left by the last kind would otherwise carry over.
        alloc = &replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
            for (uint32_t i = 0; i < WaveBandWork::kSize; i += 4) wr<uint32_t>(rdram, kWork + i, 0u);
            ctx->r2 = kWork;
        });
        destroy = &replace<object_destroy>("destroy");
        find = &replace<player_find>("player").returns(kPlayer);
        message = &fake(kMessage, "message");
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork);
        zero(kPlayerWork, 0x200);
        // The second object gets a message routine from the start, so a splash that stops it has
        // something to call. One test sets it to 0 to cover the other case.
        make<GameObject>(kOther).set(GameObject::message_routine, kMessage);
    }

    void zero(uint32_t at, uint32_t bytes) {
        for (uint32_t i = 0; i < bytes; i += 4) wr<uint32_t>(rdram(), at + i, 0u);
    }
    void word(uint32_t offset, uint32_t v) { wr<uint32_t>(rdram(), base + offset, v); }
    void f32(uint32_t offset, float v) { wr<float>(rdram(), base + offset, v); }
    // Hidden, kind_word and motion_routine start at values that init must change, so the init test
    // cannot pass on fields that were right beforehand.
    void band(uint16_t kind) {
        make<GameObject>(kBand)
            .set(GameObject::kind_code, kind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 5)
            .set(GameObject::motion_routine, 0x80001234u)
            .set(GameObject::local_pos, {kHome, 50.0f, 0.0f});
        zero(kGfx, 0x80);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
    }
    void camera_at(float x) { put(kCamera, CameraRecord::centre[0], x); }
    // Goes in the way the game would: the entry at the overlay's first address reads a kind code
    // through a pointer and answers an init routine, which is then called with the band. The kind
    // is stored 0x100 past kVectors to keep clear of the contact vectors from p() and q().
    void init() {
        const uint32_t kind_at = kVectors + 0x100;
        wr<uint16_t>(rdram(), kind_at, get(kBand, GameObject::kind_code));
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kind_at)), kBand);
    }
    // Calls through the pointer in the band, not wave_band_state_frame by name, so it also proves
    // that init stored a usable state routine.
    void frame() { caller.call_addr(get(kBand, GameObject::state_routine), kBand); }
    float height(uint32_t i) const { return WaveBandWork::heights.get(rdram(), kWork, i); }
    void set_height(uint32_t i, float v) { WaveBandWork::heights.set(rdram(), kWork, i, v); }
    // One byte per column, one bit per vertex buffer: bit b says that buffer b keeps column j. A
    // value of 6 therefore means kept in buffers 1 and 2 but not in 0.
    uint8_t mask(uint32_t j) const { return WaveBandWork::masks.get(rdram(), kWork, j); }
    // Each column owns two 16-byte vertices, 0 on the moving edge and 1 on the far side, so
    // columns are 32 bytes apart. Vertex 1 of column 15 in buffer 2 lies at kWork + 2 x
    // kBufferSize + 496.
    uint32_t vertex(uint32_t b, uint32_t j, uint32_t which) const {
        return kWork + WaveBandWork::kBufferSize * b + 32 * j + 16 * which;
    }
    // The band drawn into a fresh list; its commands.
    Commands draw() {
        // The cursor goes back to the start of the list before each draw, and where it ends up
        // marks how much was written. Without the reset a second draw would follow on from the
        // first.
        put(kContext, game::GfxBuffer::cursor, kList);
        caller.call(wave_band_draw, kContext, kBand);
        return display_list(kList, get(kContext, game::GfxBuffer::cursor));
    }
    // The contact offset (x, y) and the second vector's y, for the callbacks.
    uint32_t p(float x, float y) {
        // p() and q() write to separate places in one block, so both can be built within the same
        // call, in either order. A second call to the same helper overwrites its earlier vector.
        wr<float>(rdram(), kVectors, x);
        wr<float>(rdram(), kVectors + 4, y);
        return kVectors;
    }
    uint32_t q(float y) {
        wr<float>(rdram(), kVectors + 0x20, 0.0f);
        wr<float>(rdram(), kVectors + 0x24, y);
        return kVectors + 0x20;
    }
};

// The columns the triangle commands join, from the list's vertex loads.
std::vector<uint32_t> quad_columns(const Commands& list, uint32_t w, uint32_t b) {
    std::vector<uint32_t> out;
    for (const auto& [w0, w1] : list)
        if (w0 == 0x0404081F) out.push_back((w1 - w - WaveBandWork::kBufferSize * b) / 32);
    return out;
}

TEST_P(WaveBandTest, EntryAnswersTheInitOfEachKind) {
    const std::pair<uint16_t, uint32_t> rows[] = {{0x419F, game::address_of<wave_band_init_upward>()},
                                                  {0x41A1, game::address_of<wave_band_init_upward>()},
                                                  {0x41A8, game::address_of<wave_band_init_downward>()},
                                                  {0x41A9, game::address_of<wave_band_init_downward>()},
                                                  {0x41AA, game::address_of<wave_band_init_downward>()},
                                                  {0x41AB, game::address_of<wave_band_init_downward>()},
                                                  {0x41A0, 0u}};
    // The last row is a code lying between two upward kinds. It must answer 0, which shows that
    // the entry matches single kinds and not a range.
    for (const auto& [kind, init] : rows) {
        wr<uint16_t>(rdram(), kVectors, kind);
        EXPECT_EQ(call_u32(wave_band_entry, kVectors), init) << std::hex << kind;
    }
}

TEST_P(WaveBandTest, InitSetsUpEachKind) {
    // What each kind should end up with. The far side is 6400 or 3200 vertex units away, and
    // heights are drawn at 50 vertex units each, so the band is 128 or 64 deep. The contact scale
    // is one over that depth.
    struct Row {
        uint16_t kind;
        uint32_t edge, far;
        int16_t far_y;
        float scale;
        uint32_t pair;
        uint16_t flags;
        uint32_t contact;
    };
    const uint32_t down = game::address_of<wave_band_contact_downward>(),
                   up = game::address_of<wave_band_contact_upward>();
    const Row rows[] = {
        {0x419F, 0x80FFFF64, 0x0000FF00, 6400, 1.0f / 128, 4, 0, up},
        {0x41A1, 0xFF808064, 0xFF000000, 6400, 1.0f / 128, 5, 0, up},
        {0x41A8, 0x80FFFF64, 0x0000FF00, -6400, 1.0f / 128, 0, 0, down},
        {0x41A9, 0xFF808064, 0xFF000000, -6400, 1.0f / 128, 1, 0, down},
        {0x41AA, 0x80FFFF64, 0x0000FF00, -6400, 1.0f / 128, 2, WaveBandWork::kOpaque, down},
        {0x41AB, 0x80FFFF64, 0x0000FF00, -3200, 1.0f / 64, 3, 0, down},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        band(r.kind);
        // Cleared before each kind, so the 1 expected below must come from this run of init and
        // not from the one before.
        put(game::ObjectRun::change_flag, 0);
        init();
        EXPECT_EQ(get(kBand, GameObject::mode), 1);
        EXPECT_EQ(get(kBand, GameObject::sub_state), 1);
        EXPECT_EQ(get(kBand, GameObject::state_routine), game::address_of<wave_band_state_frame>());
        EXPECT_EQ(get(kBand, GameObject::motion_routine), 0u);
        EXPECT_EQ(get(kBand, GameObject::kind_word), 0);
        EXPECT_EQ(get(kBand, GameObject::hidden), 0);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + WaveBandOverlay::kGraphics);
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<wave_band_draw>());
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), r.contact);
        EXPECT_EQ(get(kBand, GameObject::work), kWork);
        EXPECT_EQ(get(kWork, WaveBandWork::contact_scale), r.scale);
        EXPECT_EQ(get(kWork, WaveBandWork::damping), 0.5f + static_cast<float>(r.pair));
        EXPECT_EQ(get(kWork, WaveBandWork::second_tuning), 10.0f + static_cast<float>(r.pair));
        EXPECT_EQ(get(kWork, WaveBandWork::flags), r.flags);
        EXPECT_EQ(get(kWork, WaveBandWork::samples), 60);
        EXPECT_EQ(get(kWork, WaveBandWork::columns), 41);
        EXPECT_EQ(get(kWork, WaveBandWork::home_x), kHome);
        EXPECT_EQ(get(kWork, WaveBandWork::next_x), kHome);
        for (uint32_t b : {0u, 2u})
            for (uint32_t j : {0u, 17u, 40u}) {
                // 41 columns, 400 apart and centred on the band: column 0 is at -8000, column 17
                // at -1200 and column 40 at 8000. At 50 vertex units to one world unit, 400 is the
                // 8 units between samples.
                EXPECT_EQ(get(vertex(b, j, 0), Vtx::x), -8000 + 400 * static_cast<int>(j));
                EXPECT_EQ(get(vertex(b, j, 0), Vtx::y), 0);
                EXPECT_EQ(get(vertex(b, j, 0), Vtx::rgba), r.edge);
                EXPECT_EQ(get(vertex(b, j, 1), Vtx::x), -8000 + 400 * static_cast<int>(j));
                EXPECT_EQ(get(vertex(b, j, 1), Vtx::y), r.far_y);
                EXPECT_EQ(get(vertex(b, j, 1), Vtx::rgba), r.far);
            }
    }
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(WaveBandTest, WithoutItsWorkRecordTheBandGoes) {
    alloc->returns(0);
    // The handler from SetUp would still answer kWork, so it is taken away as well as the result
    // being set to 0.
    alloc->does(nullptr);
    init();
    ASSERT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(destroy->last_call().arg(0), kBand);
    EXPECT_EQ(get(kBand, GameObject::work), 0u);
}

TEST_P(WaveBandTest, AFlatBandIsOneQuadFromFirstToLastColumn) {
    init();
    frame();  // rebuilds buffer 1
    // On a flat edge no inner column changes the line, so only the two ends keep their bit for
    // buffer 1.
    for (uint32_t j = 1; j < 40; j++) EXPECT_EQ(mask(j) & 2, 0) << j;
    EXPECT_EQ(mask(0) & 2, 2);
    EXPECT_EQ(mask(40) & 2, 2);
    // A buffer is drawn the frame after it is rebuilt. Two frames are needed before the list can
    // point into buffer 1.
    frame();  // draws buffer 1
    ASSERT_EQ(get(kWork, WaveBandWork::drawn), 1);
    const Commands list = draw();
    // The list should load column 0, then column 40, and join them with two triangles. Nothing of
    // the 39 columns between them may appear.
    const uint32_t pair0 = vertex(1, 0, 0), pair40 = vertex(1, 40, 0);
    const Commands expected = {{0xB6000000, 0x001F3205}, {0xE7000000, 0},          {0xBA000018, 0x00002C80},
                               {0xB9000003, 0x005041C8}, {0xB900031D, 0x005041C8}, {0xFCFFFFFF, 0xFFFE793C},
                               {0xB7000000, 0x00000204}, {0xBB000000, 0x80008000}, {0x0400081F, pair0},
                               {0x0404081F, pair40},     {0xBF000000, 0x00000206}, {0xBF000000, 0x00000604},
                               {0xE7000000, 0}};
    EXPECT_EQ(list, expected);
}

TEST_P(WaveBandTest, OpaqueKindDrawsWithItsRenderMode) {
    band(WaveBandOverlay::kDownwardOpaque);
    init();
    const Commands list = draw();
    ASSERT_GE(list.size(), 5u);
    // Entries 3 and 4 are the two render mode words, which hold 0x005041C8 for the see-through
    // kinds. Both must change for this kind.
    EXPECT_EQ(list[3], (std::pair<uint32_t, uint32_t>{0xB9000003, 0x0F0A4000}));
    EXPECT_EQ(list[4], (std::pair<uint32_t, uint32_t>{0xB900031D, 0x0F0A4000}));
}

TEST_P(WaveBandTest, ABufferNotBuiltYetEndsAtTheLastColumn) {
    init();
    camera_at(kHome + 5000.0f);  // far: nothing is rebuilt
    frame();
    frame();
    // With no bits set, not even the last column is marked as kept. Drawing must therefore stop at
    // column 40 by its own count, or it would run on past the end of the buffer.
    for (uint32_t j = 0; j < 41; j++) ASSERT_EQ(mask(j), 0) << j;
    const Commands list = draw();
    EXPECT_EQ(quad_columns(list, kWork, static_cast<uint32_t>(get(kWork, WaveBandWork::drawn))),
              (std::vector<uint32_t>{40}));
    EXPECT_EQ(list.back(), (std::pair<uint32_t, uint32_t>{0xE7000000, 0}));
}

TEST_P(WaveBandTest, RippledColumnsAreDrawnAndStraightRunsSkipped) {
    init();
    frame();
    // The camera at home puts sample 10 in column 0, so sample 25 lands in column 15. The bump
    // below is placed by that sum.
    ASSERT_EQ(get(kWork, WaveBandWork::first), 10);
    // A bump at sample 25, column 15; relaxed to 1.5 before the rebuild.
    set_height(25, 2.0f);
    frame();  // rebuilds buffer 2
    std::vector<uint32_t> kept;
    for (uint32_t j = 0; j < 41; j++)
        if (mask(j) & 4) kept.push_back(j);
    // Columns 14 and 16 stay because the edge bends there, 15 because it is the peak. Columns 13
    // and 17 lie on flat stretches and are left out; 0 and 40 are the ends.
    EXPECT_EQ(kept, (std::vector<uint32_t>{0, 14, 15, 16, 40}));
    // The height of 2 loses a step of 0.25 x 2 = 0.5, and the remaining 1.5 is drawn at 50 vertex
    // units each, giving 75.
    EXPECT_EQ(get(vertex(2, 15, 0), Vtx::y), -75) << "downward: negated";
    EXPECT_EQ(get(vertex(2, 14, 0), Vtx::y), 0);
    // One more frame moves the drawing on to buffer 2, while the rebuild goes to another buffer
    // and leaves it alone. Column 0 is missing from the list below only because its load opens the
    // strip.
    frame();
    EXPECT_EQ(quad_columns(draw(), kWork, 2), (std::vector<uint32_t>{14, 15, 16, 40}));
}

TEST_P(WaveBandTest, UpwardKindsKeepTheEdgeSign) {
    band(WaveBandOverlay::kUpwardBlue);
    init();
    set_height(30, 1.0f);
    frame();
    // Read after the frame, since the rebuild uses the first sample of that same frame. With the
    // camera at home it is 10, so sample 30 is in column 20.
    const int32_t c = get(kWork, WaveBandWork::first);
    EXPECT_GT(get(vertex(1, 30 - static_cast<uint32_t>(c), 0), Vtx::y), 0);
}

TEST_P(WaveBandTest, HeightsRelaxTowardRest) {
    init();
    struct Row {
        float height, rest, expected;
    };
    // step = gain x offset within +-0.5; what is left snaps to rest
    // between the lower bound (-0.125) and the gain (0.25).
    const Row rows[] = {
        {8.0f, 0.0f, 7.5f},    // step bounded to 0.5
        {-8.0f, 0.0f, -7.5f},  // and to -0.5
        {1.0f, 0.0f, 0.75f},   // 0.25 of the offset
        {0.3f, 0.0f, 0.0f},    // 0.225 left: snapped
        {-0.1f, 0.0f, 0.0f},   // -0.075 left: snapped
        {-0.4f, 0.0f, -0.3f},  // below the lower bound: kept
        {3.0f, 2.0f, 2.75f},   // about its rest height
    };
    for (uint32_t i = 0; i < 7; i++) {
        set_height(i, rows[i].height);
        WaveBandWork::rest.set(rdram(), kWork, i, rows[i].rest);
    }
    // Called directly, without a whole frame, so just the heights and the camera follow are at
    // work.
    caller.call(wave_band_relax_and_follow, kBand);
    for (uint32_t i = 0; i < 7; i++) EXPECT_FLOAT_EQ(height(i), rows[i].expected) << i;
}

// The rows run one after another on the same band, and each depends on the one before: the
// position seen now is the next_x worked out in the previous row. The first sample stops at 18, so
// 41 columns read no further than sample 58 of 60.
TEST_P(WaveBandTest, FollowsTheCameraOneFrameLate) {
    init();
    struct Row {
        float camera;
        int32_t first;
        float next_x;
    };
    // u = camera - 160 - home + 240; first = trunc(u / 8) in 0..18; x =
    // camera rounded down to 8, moved back by what the clamp took.
    const Row rows[] = {
        {kHome, 10, 1000.0f},           // u = 80
        {kHome + 3.0f, 10, 1000.0f},    // u = 83
        {kHome - 80.0f, 0, 920.0f},     // u = 0
        {kHome - 90.0f, 0, 920.0f},     // u = -10 - 7: raw -2, x 904 moved on by 2 samples
        {kHome + 100.0f, 18, 1064.0f},  // u = 180: raw 22, x 1096 moved back by 4
        {kHome + 400.0f, 18, 1064.0f},  // at the window's edge: raw 60, x 1400 moved back by 42
    };
    float before = get(kWork, WaveBandWork::next_x);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.camera);
        const int32_t first_before = get(kWork, WaveBandWork::first);
        camera_at(r.camera);
        // A result of 1 says that the camera is near enough for the band to follow.
        EXPECT_EQ(call_s32(wave_band_relax_and_follow, kBand), 1);
        EXPECT_EQ(get(kWork, WaveBandWork::first), r.first);
        EXPECT_EQ(get(kWork, WaveBandWork::first_before), first_before);
        EXPECT_EQ(get(kWork, WaveBandWork::next_x), r.next_x);
        // For the second row the camera has moved to 1003, yet the band stands at the 1000 found
        // in the first row. The position takes effect a call after it is computed.
        EXPECT_EQ(get(kBand, GameObject::local_pos[0]), before);
        before = r.next_x;
    }
}

TEST_P(WaveBandTest, AFarCameraPutsTheBandHomeAndLeavesTheBuffers) {
    init();
    frame();
    frame();
    const int32_t first = get(kWork, WaveBandWork::first);
    // Half the window: (8 x 60 + 320) / 2 + the extra half-width 20.
    put(kBand, GameObject::view_half_w, int16_t{20});
    // The window reaches 420 to either side of home, so 420.5 is just outside. The last check of
    // the test uses exactly 420, which still counts as inside.
    for (float camera : {kHome + 420.5f, kHome - 420.5f}) {
        SCOPED_TRACE(camera);
        camera_at(camera);
        // Raises the sample shown in column 5. If the next buffer were rebuilt after all, this
        // bump would change that column's vertex and mask, and the checks below would see it.
        set_height(static_cast<uint32_t>(first) + 5, 3.0f);
        const uint32_t next = static_cast<uint32_t>(get(kWork, WaveBandWork::rebuilt) + 1) % 3;
        const int16_t y = get(vertex(next, 5, 0), Vtx::y);
        const uint8_t before = mask(5);
        frame();
        EXPECT_EQ(get(kBand, GameObject::local_pos[0]), kHome);
        EXPECT_EQ(get(kWork, WaveBandWork::first), first);
        EXPECT_EQ(mask(5), before);
        EXPECT_EQ(get(vertex(next, 5, 0), Vtx::y), y) << "not rebuilt";
    }
    camera_at(kHome + 420.0f);
    EXPECT_EQ(call_s32(wave_band_relax_and_follow, kBand), 1) << "the window's edge still follows";
}

TEST_P(WaveBandTest, DownwardKindsLatchTheContactOfTheFrame) {
    init();
    put(kWork, WaveBandWork::flags, uint16_t{WaveBandWork::kContact});
    frame();
    // A contact lives for two frames: the first turns the mark into "before", the second clears it
    // unless a new contact has come in between.
    EXPECT_EQ(get(kWork, WaveBandWork::flags), WaveBandWork::kContactBefore);
    frame();
    EXPECT_EQ(get(kWork, WaveBandWork::flags), 0);
}

TEST_P(WaveBandTest, ASplashOutsideTheSamplesChangesNothing) {
    init();
    // i0 = first of last frame (0) + trunc((160 - x) / 8); 0..58 acts.
    for (float x : {168.0f, 160.0f - 8.0f * 59.0f, 160.0f - 8.0f * 70.0f}) {
        put(kOther, GameObject::velocity[0], 2.0f);
        caller.call(wave_band_splash, kBand, kOther, p(x, 0.0f), q(500.0f), 1.0f);
        for (uint32_t i = 0; i < 60; i++) ASSERT_EQ(height(i), 0.0f) << x;
        EXPECT_EQ(get(kOther, GameObject::velocity[0]), 2.0f);
    }
}

TEST_P(WaveBandTest, ASplashDipsSpreadsAndSlows) {
    init();
    put(kWork, WaveBandWork::damping, 0.5f);
    record<GameObject>(kOther).set(GameObject::velocity, {4.0f, 8.0f, 0.0f});
    // x = 160 - 8 x 20: sample 20; across = 480 - x = 320, on a sample: w = 0.
    // depth = 150 - 1 x 4 - 129 = 17.
    caller.call(wave_band_splash, kBand, kOther, p(0.0f, 4.0f), q(150.0f), 1.0f);
    // Half of the depth of 17 goes to the sample hit and to its right neighbour, as both start at
    // 0.
    EXPECT_FLOAT_EQ(height(20), 8.5f);
    EXPECT_FLOAT_EQ(height(21), 8.5f);
    // Leftward: A[19] - A[20] + 4 = -4.5 -> A[19] = 2.25, then -2.25 + ... = 1.75 >= 0 stops.
    EXPECT_FLOAT_EQ(height(19), 4.5f * kLeft);
    EXPECT_EQ(height(18), 0.0f);
    // The same 4.5 excess as on the left, but shared by the right spread: 1.125. The next sample
    // out gives 0 - 1.125 + 4, which is not negative, so the spreading ends there.
    EXPECT_FLOAT_EQ(height(22), 4.5f * kRight);
    EXPECT_EQ(height(23), 0.0f);
    // g = 0.5 + 17/128 x 0.5; slowed by 1 - g^3.
    const float g = 0.5f + (1.0f / 128) * 17.0f * 0.5f, slow = 1.0f - g * g * g;
    // Here g is about 0.566 and its cube about 0.182, so the object keeps about 0.818 of its
    // velocity: 4 becomes about 3.27 and 8 about 6.55. That is too fast to count as stopped, so no
    // message is sent.
    EXPECT_FLOAT_EQ(get(kOther, GameObject::velocity[0]), 4.0f * slow);
    EXPECT_FLOAT_EQ(get(kOther, GameObject::velocity[1]), 8.0f * slow);
    EXPECT_EQ(message->call_count(), 0u);
}

TEST_P(WaveBandTest, ASplashAboveTheSurfaceChangesNothing) {
    init();
    // The contact reaches 17, short of the surface at 20 on both samples around it, so the object
    // has not touched the wave yet.
    set_height(20, 20.0f);
    set_height(21, 20.0f);
    record<GameObject>(kOther).set(GameObject::velocity, {4.0f, 8.0f, 0.0f});
    caller.call(wave_band_splash, kBand, kOther, p(0.0f, 4.0f), q(150.0f), 1.0f);
    EXPECT_EQ(height(20), 20.0f);
    EXPECT_EQ(get(kOther, GameObject::velocity[1]), 8.0f);
}

TEST_P(WaveBandTest, ASplashThatAlmostStopsTheObjectTellsIt) {
    init();
    put(kWork, WaveBandWork::damping, 0.5f);
    record<GameObject>(kOther).set(GameObject::velocity, {0.5f, 0.5f, 0.0f});
    caller.call(wave_band_splash, kBand, kOther, p(0.0f, 4.0f), q(150.0f), 1.0f);
    // Stopping is more than slowing down: the object's sub_state becomes 1, its vertical velocity
    // is set to 0 and its message routine is called with the value 1.
    EXPECT_EQ(get(kOther, GameObject::sub_state), 1);
    ASSERT_EQ(message->call_count(), 1u);
    EXPECT_EQ(message->last_call().arg(0), kOther);
    EXPECT_EQ(message->last_call().arg(1), 1u);
    EXPECT_EQ(get(kOther, GameObject::velocity[1]), 0.0f);
    // One without a message routine is not called through 0.
    put(kOther, GameObject::message_routine, 0u);
    record<GameObject>(kOther).set(GameObject::velocity, {0.5f, 0.5f, 0.0f});
    caller.call(wave_band_splash, kBand, kOther, p(0.0f, 4.0f), q(150.0f), 1.0f);
    // The velocity of 0 shows that the stop was still carried out; only the call was left out.
    EXPECT_EQ(get(kOther, GameObject::velocity[1]), 0.0f);
}

TEST_P(WaveBandTest, TheReachBelowTheSurfaceHooks) {
    init();
    struct Row {
        uint8_t state;
        float qy;
        bool player;
        uint8_t state_after, frames_after;
    };
    // A qy of 100 gives 100 - 4 - 129 = -33, above the surface, where 150 gives 17 below it. Each
    // row changes one condition, and only states 1 and 2 can be hooked.
    const Row rows[] = {
        {2, 150.0f, true, 3, 8},   // going out, below: hooked
        {1, 150.0f, true, 3, 8},   // coming back, below: hooked
        {0, 150.0f, true, 0, 0},   // at rest: left
        {3, 150.0f, true, 3, 0},   // hooked already: left
        {2, 100.0f, true, 2, 0},   // above the surface
        {2, 150.0f, false, 2, 0},  // no player
    };
    for (const Row& r : rows) {
        put(kPlayerWork, ObjWork::extension_state, r.state);
        // Put back to 0 for each row, so the 8 frames can only come from a hook made in this row.
        put(kPlayerWork, ObjWork::extension_hooked_frames, uint8_t{0});
        find->returns(r.player ? kPlayer : 0);
        caller.call(wave_band_contact_downward, kBand,
                    (make<GameObject>(kOther).set(GameObject::kind_code, WaveBandOverlay::kReachKind).addr()),
                    p(0.0f, 4.0f), q(r.qy));
        EXPECT_EQ(get(kPlayerWork, ObjWork::extension_state), r.state_after) << int(r.state) << " " << r.qy;
        EXPECT_EQ(get(kPlayerWork, ObjWork::extension_hooked_frames), r.frames_after);
        // Hooking leaves the wave itself alone, unlike the splash.
        for (uint32_t i = 0; i < 60; i++) ASSERT_EQ(height(i), 0.0f);
    }
}

TEST_P(WaveBandTest, ContactCallbacksChooseByKind) {
    init();
    // With the five reactions replaced, only the choice made by the two contact callbacks is
    // tested, along with the arguments they pass on.
    FakeFunction& splash = replace<wave_band_splash>("splash");
    FakeFunction& reach = replace<wave_band_hook_reach>("reach");
    FakeFunction& below = replace<wave_band_player_below>("player below");
    FakeFunction& above = replace<wave_band_player_above>("player above");
    FakeFunction& tied = replace<wave_band_tied_object>("tied");
    struct Row {
        bool down;
        uint16_t kind;
        uint8_t mode;
        uint32_t parent;
        FakeFunction* routine;
        float sign;
    };
    // Kind 0x4002 splashes at mode 0x68 but not at 0x67. Kind 0x41C0 acts only on a downward band
    // that is its parent. The sign is 1 for downward and -1 for upward bands; a 0 here means that
    // no fifth argument is checked.
    const Row rows[] = {
        {true, 0x4001, 0, 0, &below, 0},       {true, 0x4002, 0x68, 0, &splash, 1.0f},
        {true, 0x4002, 0x67, 0, nullptr, 0},   {true, 0x400C, 0, 0, &reach, 1.0f},
        {true, 0x41C0, 0, kBand, &tied, 0},    {true, 0x41C0, 0, kPlayer, nullptr, 0},
        {true, 0x4010, 0, 0, nullptr, 0},      {false, 0x4001, 0, 0, &above, 0},
        {false, 0x4002, 0x68, 0, &splash, -1}, {false, 0x400C, 0, 0, &reach, -1.0f},
        {false, 0x41C0, 0, kBand, nullptr, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.down << " " << std::hex << r.kind);
        make<GameObject>(kOther)
            .set(GameObject::kind_code, r.kind)
            .set(GameObject::mode, r.mode)
            .set(GameObject::parent, r.parent);
        // The fakes count calls over the whole test, so each row compares with the counts taken
        // just before its own call.
        const size_t counts[] = {splash.call_count(), reach.call_count(), below.call_count(), above.call_count(),
                                 tied.call_count()};
        caller.call(r.down ? wave_band_contact_downward : wave_band_contact_upward, kBand, kOther, 0x80370000u,
                    0x80370100u);
        const FakeFunction* all[] = {&splash, &reach, &below, &above, &tied};
        // Rows without a routine go through this check too: all five counts must then stay as they
        // were.
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(all[i]->call_count() - counts[i], all[i] == r.routine ? 1u : 0u) << all[i]->name();
        if (r.routine == nullptr) continue;
        const auto& call = r.routine->last_call();
        EXPECT_EQ(call.arg(0), kBand);
        EXPECT_EQ(call.arg(1), kOther);
        EXPECT_EQ(call.arg(2), 0x80370000u);
        EXPECT_EQ(call.arg(3), 0x80370100u);
        if (r.sign != 0) {
            // The recorded argument is a raw 32-bit word, so the float's bits are compared.
            EXPECT_EQ(call.arg(4), std::bit_cast<uint32_t>(r.sign));
        }
    }
}

TEST_P(WaveBandTest, ThePlayerDipsTheBandAsFarAsItMovesAcrossIt) {
    init();
    struct Row {
        bool down;
        float vx, vy;
        bool dips;
    };
    // Down bands: the normal is 90 degrees (+y); up bands -90.
    const Row rows[] = {
        {true, 0.0f, 3.0f, true}, {true, 3.0f, 0.0f, false}, {true, 0.0f, 0.0f, false}, {false, 0.0f, -3.0f, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.down << " " << r.vx << " " << r.vy);
        for (uint32_t i = 0; i < 60; i++) set_height(i, 0.0f);
        put(kWork, WaveBandWork::flags, uint16_t{0});
        record<GameObject>(kPlayer).set(GameObject::velocity, {r.vx, r.vy, 0.0f});
        // Below the surface for either sign: depth = qy -/+ 4 - 129.
        caller.call(r.down ? wave_band_player_below : wave_band_player_above, kBand, kPlayer, p(0.0f, 4.0f), q(150.0f));
        if (r.dips) {
            // The sign turns the offset of 4 around: 150 - 4 - 129 = 17 for downward bands and 150
            // + 4 - 129 = 25 for upward ones.
            const float depth = r.down ? 17.0f : 25.0f;
            EXPECT_NEAR(height(20), depth * 0.5f, 1e-3f);
            EXPECT_EQ(get(kWork, WaveBandWork::flags), WaveBandWork::kContact);
        } else {
            EXPECT_EQ(height(20), 0.0f);
        }
    }
    // A player without its work record leaves the band.
    set_height(20, 0.0f);
    put(kPlayer, GameObject::work, 0u);
    record<GameObject>(kPlayer).set(GameObject::velocity, {0.0f, 3.0f, 0.0f});
    caller.call(wave_band_player_below, kBand, kPlayer, p(0.0f, 4.0f), q(150.0f));
    EXPECT_EQ(height(20), 0.0f);
}

TEST_P(WaveBandTest, ATiedObjectDipsByItsSpeedAlongItsOwnUp) {
    init();
    struct Row {
        float angle, vx, vy, share;
    };
    // An object turned by 90 degrees has its up direction along x, so the velocity that counted at
    // 0 degrees now gives nothing and the sideways one gives all. A share of 1 dips the sample by
    // 17 x 0.5 = 8.5.
    const Row rows[] = {{0.0f, 0.0f, 2.0f, 1.0f},
                        {90.0f, 0.0f, 2.0f, 0.0f},
                        {0.0f, 2.0f, 0.0f, 0.0f},
                        {90.0f, 2.0f, 0.0f, 1.0f},
                        {0.0f, 0.0f, 0.0f, 0.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.angle << " " << r.vx << " " << r.vy);
        for (uint32_t i = 0; i < 60; i++) set_height(i, 0.0f);
        make<GameObject>(kOther)
            .set(GameObject::local_rot, {0.0f, 0.0f, r.angle})
            .set(GameObject::velocity, {r.vx, r.vy, 0.0f});
        caller.call(wave_band_tied_object, kBand, kOther, p(0.0f, 4.0f), q(150.0f));
        // A small tolerance is allowed because the share comes from angles and may not be exactly
        // 0 or 1.
        EXPECT_NEAR(height(20), 17.0f * r.share * 0.5f, 1e-3f);
    }
}

// Each test runs twice, at the link address and at another base. An address inside the overlay
// that was not moved along with it would pass the first run and fail the second.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, WaveBandTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
