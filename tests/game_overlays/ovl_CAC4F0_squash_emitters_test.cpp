// The emitters and receivers at their link address and elsewhere: the
// inits by kind, an emitter's cycle firing once at its fourth step with the
// request and the puff, the requests by emitted kind, the hidden emitters'
// interval, the receivers' contact and catch, and the empty service slots.
#include <bit>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/pooled_movers.h"
#include "game/records/probes.h"
#include "game/records/squash_emitters.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::MoverWork;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::PoolSpawnRecord;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::SquashEmitterOverlay;
using W = game::SquashEmitterWork;

constexpr uint32_t kRom = 0xCAC4F0, kLink = 0x80566550;
constexpr uint32_t G = GameGlobals::kAddress;
// Fixed places for the object and the records it points to, far enough apart that a write to one
// leaves the others alone.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kOther = 0x80301000;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100;
constexpr uint32_t kSpawner = 0x807E0000, kEffects = 0x807E0100, kRoutine = 0x807E1000;

class SquashEmitterTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* sound = nullptr;
    std::vector<std::vector<uint32_t>> spawns, puffs;  // the words of each request
    // Sounds and spawn requests share one log, because their order can't be read from the separate
    // call counts. Puffs are not entered.
    std::vector<std::string> order;

    // Builds one object with its graphics and probe records, an empty service registry and a table
    // of fake mode routines. The services are left out here, so a test gets them only by calling
    // offer_services().
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t m = 0; m < 9; m++) {
            // The fakes lie 0x10 apart, so the routine stored in an object tells its mode:
            // kRoutine + 0x40 can only be mode 4.
            wr<uint32_t>(rdram(), base + D::kStateTable + 4 * m, kRoutine + 0x10 * m);
            fake(kRoutine + 0x10 * m, "mode routine");
        }
        // Squash A: step d lasts d + 1 frames at scale (1 + d / 8, 0.8); B
        // alternates 1.0 and 0.8, a frame each.
        for (uint32_t d = 0; d < 9; d++) {
            wr<float>(rdram(), base + D::kSquashScales + 8 * d, 1.0f + static_cast<float>(d) / 8);
            wr<float>(rdram(), base + D::kSquashScales + 8 * d + 4, 0.8f);
            // The times 1 to 9 add up to 45 frames, and step 3 begins after 1 + 2 + 3 = 6 of them.
            // Unequal lengths show an error in the step index that equal ones would hide.
            wr<int32_t>(rdram(), base + D::kSquashTimes + 4 * d, static_cast<int32_t>(d + 1));
            wr<float>(rdram(), base + D::kCatchScales + 8 * d, d % 2 == 0 ? 1.0f : 0.8f);
            wr<float>(rdram(), base + D::kCatchScales + 8 * d + 4, 0.8f);
            wr<int32_t>(rdram(), base + D::kCatchTimes + 4 * d, 1);
        }
        // These values are exact in binary, so sums such as 10 - 2 can be compared bit by bit in
        // the request words.
        const std::pair<uint32_t, float> floats[] = {
            {D::kPuffDepth, 2.0f},   {D::kLargeScale, 1.5f},  {D::kLargeDepth, -1.0f},    {D::kMiddleDepth, -2.0f},
            {D::kSmallScale, 0.75f}, {D::kSmallDepth, -3.0f}, {D::kTrampolineUpZ, 40.0f}, {D::kTrampolineDownZ, 50.0f}};
        for (const auto& [offset, value] : floats) wr<float>(rdram(), base + offset, value);
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kProbes);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        put(G, GameGlobals::service_registry, kRegistry);
        // The fake returns the object's inline work area but doesn't store it in the object. The
        // check of GameObject::work in InitsByKind therefore tests the init's own store.
        replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
            const auto o = static_cast<uint32_t>(ctx->r4);
            game::ret(ctx, GameObject::inline_work.at(o));
            (void)rdram;
        });
        sound = &replace<sound_request_effect>("sound").does(
            [this](uint8_t*, zadove_context* ctx) { order.push_back("sound " + std::to_string(ctx->r4)); });
    }
    // Fills the two service slots with fakes that record what they are sent. The words are copied
    // during the call, so the record holds even if a later request is built at the same address.
    void offer_services() {
        wr<uint32_t>(rdram(), kSlots + 4 * D::kSpawnSlot, kSpawner);
        wr<uint32_t>(rdram(), kSlots + 4 * D::kEffectSlot, kEffects);
        fake(kSpawner, "spawner").does([this](uint8_t* rdram, zadove_context* ctx) {
            spawns.push_back(words(rdram, static_cast<uint32_t>(ctx->r4)));
            order.push_back("spawn");
        });
        fake(kEffects, "effects").does([this](uint8_t* rdram, zadove_context* ctx) {
            puffs.push_back(words(rdram, static_cast<uint32_t>(ctx->r4)));
        });
    }
    // Ten words make up a request: the kind in the upper half of word 0, the position in words 1
    // to 3 and the scale in words 4 and 5. The remaining four are zero in the requests the
    // emitters make.
    static std::vector<uint32_t> words(uint8_t* rdram, uint32_t r) {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < 10; i++) out.push_back(rd<uint32_t>(rdram, r + 4 * i));
        return out;
    }
    zadove::test::Record<GameObject> obj() { return record<GameObject>(kObject); }
    uint32_t work() { return GameObject::inline_work.at(kObject); }
    // The object is made again for each call, so nothing set by an earlier case is carried over in
    // its fields. It starts hidden, which lets a test tell an init that shows the object from one
    // that leaves it alone. The position and screen values are the inputs behind the numbers
    // expected in the requests and the sound.
    void init(uint16_t kind) {
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_code, kind)
            .set(GameObject::hidden, 1)
            .set(GameObject::local_pos, {100.0f, 50.0f, 10.0f})
            .set(GameObject::screen_x, 30)
            .set(GameObject::screen_y, 40);
        caller.call(emitter_init, kObject);
    }
};

// Requests are compared as raw words, so an expected float is turned into its bit pattern.
uint32_t f32(float v) { return std::bit_cast<uint32_t>(v); }

// Each kind leads to a mode, and the mode selects the routine from the table. The visible kinds
// are shown and the hidden ones left hidden; only the receivers, in modes 3 and 7, get a contact
// routine.
TEST_P(SquashEmitterTest, InitsByKind) {
    struct Case {
        uint16_t kind;
        uint8_t mode;
        int32_t facing;
        uint8_t hidden;
        bool contact;
    };
    const Case cases[] = {{0x4174, 1, 0, 0, false}, {0x4176, 1, 0, 0, false}, {0x4177, 2, 1, 0, false},
                          {0x4179, 2, 1, 0, false}, {0x417A, 3, 1, 0, true},  {0x417B, 3, 0, 0, true},
                          {0x4682, 5, 0, 1, false}, {0x4683, 6, 0, 1, false}, {0x4687, 7, 0, 1, true},
                          {0x4688, 7, 0, 1, true}};
    EXPECT_EQ(call_u32(emitter_entry, 0x80320000u), game::address_of<emitter_init>());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.kind);
        // The probe header is shared by the cases and isn't rebuilt by init(). Without this reset
        // the emitter 0x4682 would still show the routine stored for the receiver 0x417B before
        // it.
        put(kHeader, ProbeHeader::contact_routine_a, 0u);
        init(c.kind);
        EXPECT_EQ(obj().get(GameObject::mode), c.mode);
        EXPECT_EQ(obj().get(GameObject::state_routine), kRoutine + 0x10u * c.mode);
        EXPECT_EQ(obj().get(GameObject::pose), c.facing);
        EXPECT_EQ(obj().get(GameObject::hidden), c.hidden);
        EXPECT_EQ(obj().get(GameObject::work), work());
        EXPECT_EQ(obj().get(GameObject::fullness), 255);
        // The graphics address is stored with the load address added, so it differs between the
        // two runs of the test.
        EXPECT_EQ(record<ObjGfx>(kGfx).get(ObjGfx::frame_flags), base + D::kGraphics);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a),
                  c.contact ? game::address_of<emitter_receiver_contact>() : 0u);
    }
    // An emitted platform's kind reaches the init here: mode 0 and hidden 1 are the values init()
    // set up, so the object was not taken over.
    init(0x4159);  // not a kind of this overlay
    EXPECT_EQ(obj().get(GameObject::mode), 0);
    EXPECT_EQ(obj().get(GameObject::hidden), 1);

    // When the allocation returns 0 the object is destroyed once and no mode is set, so nothing
    // later runs on an object without work memory.
    replace<object_work_alloc>("no work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy").returns(1);
    init(0x4174);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(obj().get(GameObject::mode), 0);
}

TEST_P(SquashEmitterTest, AnEmitterFiresOncePerCycleAtItsFourthStep) {
    offer_services();
    init(0x4175);
    std::vector<int> fired_at;
    // 200 frames hold three emissions: frame 6, then 94 frames later at 100, and again at 194.
    for (int frame = 0; frame < 200; frame++) {
        const size_t before = spawns.size();
        caller.call(emitter_state_emit, kObject);
        if (spawns.size() != before) fired_at.push_back(frame);
    }
    // Steps 0-3 take 1 + 2 + 3 frames and step 3 begins on frame 6; a cycle
    // is 45 frames of steps and a pause of 50.
    ASSERT_EQ(fired_at.size(), 3u);
    EXPECT_EQ(fired_at[0], 6);
    EXPECT_EQ(fired_at[1] - fired_at[0], 45 + 50 - 1);
    EXPECT_EQ(puffs.size(), 3u);
    // The emitter at y 50 puts the platform 8 above itself, at 42, and the middle size's depth of
    // -2 takes z from 10 to 8. The puff goes 20 above the emitter, to 30, with a scale of 3.
    EXPECT_EQ(spawns[0], (std::vector<uint32_t>{0x41650000u, f32(100.0f), f32(42.0f), f32(8.0f), f32(1.0f), f32(1.0f),
                                                0, 0, 0, 0}));
    EXPECT_EQ(puffs[0],
              (std::vector<uint32_t>{0, f32(100.0f), f32(30.0f), f32(8.0f), f32(3.0f), f32(3.0f), 0, 0, 0, 0}));
    EXPECT_EQ(order[0], "sound 170");
    EXPECT_EQ(order[1], "spawn") << "the sound before the service";

    // Mirrored: down, its own kinds.
    init(0x4179);
    spawns.clear();
    puffs.clear();
    // Seven frames, 0 to 6, reach just the first emission. Mirroring turns the offsets round: 50 +
    // 8 = 58 for the platform and 50 + 20 = 70 for the puff.
    for (int frame = 0; frame < 7; frame++) caller.call(emitter_state_emit_mirrored, kObject);
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0][0], 0x41720000u);
    EXPECT_EQ(spawns[0][2], f32(58.0f));
    EXPECT_EQ(puffs[0][2], f32(70.0f));
    // An emitter routine run by a kind it has no line for only puffs.
    init(0x4174);
    spawns.clear();
    puffs.clear();
    // The puff doesn't depend on a platform being requested, so the cycle still fires with no
    // spawn.
    for (int frame = 0; frame < 7; frame++) caller.call(emitter_state_emit_mirrored, kObject);
    EXPECT_TRUE(spawns.empty());
    EXPECT_EQ(puffs.size(), 1u);
}

TEST_P(SquashEmitterTest, RequestsByEmittedKind) {
    struct Case {
        uint16_t kind;
        float scale_x, z;
        bool sound;
    };
    // The platform sizes add their depth to the emitter's z of 10, giving 9, 8 and 7. The
    // trampolines replace z with a fixed 40 or 50 and make no sound, and a kind outside these
    // groups keeps z 10 and scale 1.
    const Case cases[] = {{0x4159, 1.5f, 9.0f, true},   {0x415A, 1.5f, 9.0f, true},   {0x4165, 1.0f, 8.0f, true},
                          {0x4166, 1.0f, 8.0f, true},   {0x4171, 0.75f, 7.0f, true},  {0x4172, 0.75f, 7.0f, true},
                          {0x417C, 1.0f, 40.0f, false}, {0x417D, 1.0f, 50.0f, false}, {0x4150, 1.0f, 10.0f, false}};
    offer_services();
    init(0x4174);
    for (const Case& c : cases) {
        const size_t sounds = sound->call_count();
        // The offset is subtracted from the emitter's y: 50 - (-4) = 54. An emitter facing up
        // passes a positive offset and a mirrored one a negative.
        caller.call(emitter_spawn, kObject, f32(-4.0f), c.kind);
        ASSERT_FALSE(spawns.empty());
        const std::vector<uint32_t>& r = spawns.back();
        EXPECT_EQ(r[0], static_cast<uint32_t>(c.kind) << 16) << std::hex << c.kind;
        EXPECT_EQ(r[2], f32(54.0f));
        EXPECT_EQ(r[3], f32(c.z)) << std::hex << c.kind;
        EXPECT_EQ(r[4], f32(c.scale_x)) << std::hex << c.kind;
        EXPECT_EQ(sound->call_count() - sounds, c.sound ? 1u : 0u) << std::hex << c.kind;
    }
    // The sound's second argument points to a position scaled from the screen: 30 x 10 / 25 = 12.
    // It is read from the last call that made a sound, the one for 0x4172.
    EXPECT_EQ(rd<int16_t>(rdram(), sound->last_call().arg(1)), static_cast<int16_t>(30 * 10 / 25));
}

TEST_P(SquashEmitterTest, HiddenEmittersPutOutATrampolineEvery100Frames) {
    offer_services();
    init(0x4683);
    std::vector<int> fired_at;
    // The countdown is 0 after the init, so the first frame fires at once and then sets it to 100.
    // The 250 frames take in two full intervals.
    for (int frame = 0; frame < 250; frame++) {
        const size_t before = spawns.size();
        caller.call(emitter_state_hidden_down, kObject);
        if (spawns.size() != before) fired_at.push_back(frame);
    }
    EXPECT_EQ(fired_at, (std::vector<int>{0, 100, 200}));
    EXPECT_EQ(spawns[0][0], 0x417D0000u);
    EXPECT_EQ(spawns[0][3], f32(50.0f));
    EXPECT_TRUE(puffs.empty());
    EXPECT_EQ(sound->call_count(), 0u);
}

TEST_P(SquashEmitterTest, EmptyServiceSlotsAreSkipped) {
    init(0x4174);
    // offer_services() was not called, so the slots hold 0. The sound is still requested and the
    // cycle marks itself as having emitted, so it doesn't try again on the next frame.
    for (int frame = 0; frame < 7; frame++) caller.call(emitter_state_emit, kObject);
    EXPECT_EQ(get(work(), W::emitted), 1) << "the cycle goes on";
    EXPECT_EQ(sound->call_count(), 1u);
    // A slot whose owner has left holds kVacated instead of 0. It is not a routine either, and
    // calling it would jump to a bad address; the countdown of 100 shows that the emitter went on
    // past it.
    wr<uint32_t>(rdram(), kSlots + 4 * D::kSpawnSlot, ObjList::kVacated);
    init(0x4682);
    caller.call(emitter_state_hidden_up, kObject);
    EXPECT_EQ(get(work(), W::countdown), 100);
}

TEST_P(SquashEmitterTest, ReceiversCatchWhatTheEmittersPutOut) {
    struct Case {
        uint16_t receiver;
        uint16_t other;
        uint8_t mode_before, mode_after;
        bool caught, sound;
    };
    // The touching kind decides the result, not the receiver's: platforms lead to mode 4 with a
    // sound, trampolines to mode 8 without one. Kinds the emitters don't put out change neither
    // object.
    const Case cases[] = {
        {0x417B, 0x4159, 3, 4, true, true},   {0x417B, 0x4172, 3, 4, true, true},
        {0x417B, 0x4166, 4, 4, true, false},  // a second touch in the catch: no second sound
        {0x417A, 0x417C, 3, 8, true, false},  {0x4687, 0x415A, 7, 4, true, true},  // any receiver
        {0x4687, 0x417D, 7, 8, true, false},  {0x417B, 0x4150, 3, 3, false, false},
        {0x417B, 0x4001, 3, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.receiver << " touched by " << c.other);
        init(c.receiver);
        // Overrides the mode the init chose, so that a case can start in the middle of a catch.
        obj().set(GameObject::mode, c.mode_before);
        make<GameObject>(kOther).set(GameObject::kind_code, c.other).set(GameObject::work, kOther + 0x200);
        // The mark is cleared in the other object's work area, which is where the movers read it
        // to begin vanishing.
        put(kOther + 0x200, MoverWork::caught, 0);
        const size_t sounds = sound->call_count();
        caller.call(emitter_receiver_contact, kObject, kOther);
        EXPECT_EQ(obj().get(GameObject::mode), c.mode_after);
        EXPECT_EQ(get(kOther + 0x200, MoverWork::caught), c.caught ? 1 : 0);
        EXPECT_EQ(sound->call_count() - sounds, c.sound ? 1u : 0u);
        if (c.sound) {
            EXPECT_EQ(sound->last_call().arg(0), 171u);
        }
    }
    // A touching platform without work is caught without a mark.
    init(0x417B);
    // The object is made again without a work pointer, so the routine has to skip the mark but
    // still begin the catch.
    make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x4159});
    caller.call(emitter_receiver_contact, kObject, kOther);
    EXPECT_EQ(obj().get(GameObject::mode), 4);
}

TEST_P(SquashEmitterTest, TheCatchSquashesAndGoesBackToWaiting) {
    init(0x417B);
    std::vector<float> scales;
    int frames = 0;
    // The mode is set by hand, which leaves the step and timer as the init left them.
    obj().set(GameObject::mode, 4);
    for (; frames < 40; frames++) {
        caller.call(emitter_state_catch, kObject);
        scales.push_back(obj().get(GameObject::local_scale, 0));
        // The break comes before the increment, so the ninth call leaves frames at 8.
        if (obj().get(GameObject::mode) == D::kModeWait) break;
    }
    EXPECT_EQ(frames, 8) << "nine steps of a frame";
    EXPECT_EQ(std::vector<float>(scales.begin(), scales.begin() + 3), (std::vector<float>{1.0f, 1.2f, 1.0f}))
        << "1.0 stays, 0.8 becomes 1.2";
    EXPECT_FLOAT_EQ(obj().get(GameObject::local_scale, 1), 1.2f);
    EXPECT_EQ(get(work(), W::countdown), 50);
    // A hidden receiver's catch runs through the same nine steps but must end in the hidden wait,
    // mode 7; ending in mode 3 would make it wait as a visible one.
    init(0x4687);
    obj().set(GameObject::mode, 8);
    for (int i = 0; i < 9; i++) caller.call(emitter_state_hidden_catch, kObject);
    EXPECT_EQ(obj().get(GameObject::mode), D::kModeHiddenWait);
}

// The second address differs from the link address, so an overlay address used without the load
// offset shows up as a failure.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SquashEmitterTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
