// The flag-driven display group at its link address and elsewhere: the
// controller's build follows the flag word (bits 6 and 7 and the row only
// while the mode word is 0), hangs the mark on the first child, gives up
// when a creation fails, and the other kinds take their pose from the
// option bits.
#include <algorithm>
#include <ostream>
#include <vector>

#include "game/records/flag_display_group.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/save_data.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using zadove::test::FakeFunction;
using Data = game::FlagDisplayGroupOverlay;

constexpr uint32_t kRom = 0xCB3ED0, kLink = 0x8057D740;
// The fake pool has twenty slots of 0x300 bytes, the last at 0x80313900. The largest build here
// makes nine records, so running out of slots never stands in for a failure that a test asks for.
constexpr uint32_t kController = 0x80300000, kGfx = 0x80300400, kMade = 0x80310000, kMadeStride = 0x300;
constexpr uint32_t kMadeCount = 20;

// What one creation left behind, read back from its record once the init has returned. The
// defaulted comparison covers each field, floats included, so the expected positions must match
// exactly.
struct Made {
    uint32_t id;
    float x, y, z;
    uint32_t parent;
    uint8_t attach_mode;
    bool operator==(const Made&) const = default;
};

// Lets a failed comparison print the records readably. The braces around the attach mode turn a
// byte into an int, which would otherwise print as a character.
std::ostream& operator<<(std::ostream& os, const Made& m) {
    return os << std::hex << "{0x" << m.id << std::dec << " (" << m.x << ", " << m.y << ", " << m.z << ") parent 0x"
              << std::hex << m.parent << " mode " << int{m.attach_mode} << "}";
}

class FlagDisplayGroupTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* create = nullptr;
    // One entry for each creation tried, 0 where it failed. An entry's index is also its slot in
    // the pool, so failures have to be recorded too.
    std::vector<uint32_t> ids;
    // Counts from 0. The default is the largest size_t, which the length of `ids` never reaches,
    // so no creation fails unless a test sets this.
    size_t fail_at = ~size_t{0};

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Replaces the overlay's tables with values that give away their index: bit 6 yields kind
        // 0x4206 at (60, 106). This must come after the load, which supplies the memory being
        // patched.
        for (uint32_t k = 0; k < Data::kFlagBits; k++) {
            mem().write<uint16_t>(base + Data::kFlagKinds + 2 * k, static_cast<uint16_t>(0x4200 + k));
            mem().write<float>(base + Data::kFlagX + 4 * k, 10.0f * static_cast<float>(k));
            mem().write<float>(base + Data::kFlagY + 4 * k, 100.0f + static_cast<float>(k));
        }
        mem().write<uint32_t>(base + Data::kStateTable + 4, game::address_of<flag_display_group_state_stand>());
        // The controller starts hidden so that the init's clearing of the field can be seen, and
        // at z 7.5 so that the expected records show its depth handed on to what it builds.
        make<GameObject>(kController)
            .set(GameObject::kind_code, Data::kControllerKind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::local_pos, {0.0f, 0.0f, 7.5f});
        for (uint32_t i = 0; i < kMadeCount; i++) make<GameObject>(kMade + kMadeStride * i);
        // Creation hands out records in turn, placed where asked; the
        // `fail_at`-th finds none.
        create = &replace<object_create>("create").does([this](uint8_t* rdram, zadove_context* ctx) {
            // A failed try still adds an entry, so `ids.size()` counts tries as well as picking
            // the slot.
            if (ids.size() == fail_at || ids.size() >= kMadeCount) {
                ids.push_back(0);
                return game::ret(ctx, 0);
            }
            // The slot is worked out before the id is pushed; the other way round, the first
            // record would land in slot 1 and `made()` would read the wrong ones. Parent and
            // attach mode are not written here, so what `made()` finds there comes from the code
            // under test.
            const uint32_t o = kMade + kMadeStride * static_cast<uint32_t>(ids.size());
            ids.push_back(game::arg_u32(rdram, ctx, 0));
            GameObject::id.set(rdram, o, game::arg_u32(rdram, ctx, 0));
            for (int i = 0; i < 3; i++) GameObject::local_pos.set(rdram, o, i, game::arg_word_f(rdram, ctx, 1 + i));
            game::ret(ctx, o);
        });
        // Nonzero starting values, so that the controller's clearing of them shows, and so that
        // another kind leaving the level at 2 shows as well.
        put(GameGlobals::kAddress, GameGlobals::freeze_level, uint8_t{2});
        put(GameGlobals::kAddress, GameGlobals::freeze_flag, uint8_t{1});
        put(GameGlobals::kAddress, GameGlobals::reveal_target, 9);
    }

    void set_flags(uint32_t flags, uint32_t mode_word) {
        put(GameGlobals::kAddress, GameGlobals::stage_flags, flags);
        put(GameGlobals::kAddress, GameGlobals::record_mode, mode_word);
    }
    // Walks the tries in order and skips the failed ones. The result therefore keeps the order of
    // creation, which the expected lists rely on.
    std::vector<Made> made() const {
        std::vector<Made> out;
        for (size_t i = 0; i < ids.size(); i++) {
            if (ids[i] == 0) continue;
            const uint32_t o = kMade + kMadeStride * static_cast<uint32_t>(i);
            out.push_back({get(o, GameObject::id), get(o, GameObject::local_pos[0]), get(o, GameObject::local_pos[1]),
                           get(o, GameObject::local_pos[2]), get(o, GameObject::parent),
                           get(o, GameObject::attach_mode)});
        }
        return out;
    }
    static uint32_t nth(uint32_t i) { return kMade + kMadeStride * i; }
};

TEST_P(FlagDisplayGroupTest, TheControllersBuildFollowsTheFlags) {
    constexpr uint8_t kFree = GameObject::kAttachFree, kFollow = GameObject::kAttachOffset;
    struct Case {
        const char* what;
        uint32_t flags, mode_word;
        std::vector<Made> expected;
    };
    // An expected id holds the kind in its upper half and 0x200 plus an index in its lower half:
    // the flag's bit number, or the place in the row. Bit 6 gives 0x42060206, and the third of a
    // row gives 0x41F90202. The row's length sits from bit 14 up, so 7u << 14 asks for seven. The
    // mark comes last and has the first record, not the controller, as its parent.
    const Case cases[] = {
        {"no flag", 0, 0, {}},
        {"no flag, a row asked for", 3u << 14, 0, {}},
        {"bits 0 and 6",
         0x41,
         0,
         {{0x42000200, 0.0f, 100.0f, 7.5f, kController, kFree},
          {0x42060206, 60.0f, 106.0f, 7.5f, kController, kFree},
          {0x41FA0200, 0.0f, 0.0f, 7.5f, nth(0), kFollow}}},
        {"bits 0 and 6 under the mode word",
         0x41 | 2u << 14,
         1,
         {{0x42000200, 0.0f, 100.0f, 7.5f, kController, kFree}, {0x41FA0200, 0.0f, 0.0f, 7.5f, nth(0), kFollow}}},
        {"bit 2 and a row of seven",
         0x4 | 7u << 14,
         0,
         {{0x42020202, 20.0f, 102.0f, 7.5f, kController, kFree},
          {0x41F90200, 330.0f, 120.0f, 7.5f, kController, kFree},
          {0x41F90201, 330.0f, 120.0f, 7.5f, kController, kFree},
          {0x41F90202, 330.0f, 120.0f, 7.5f, kController, kFree},
          {0x41F90203, 330.0f, 120.0f, 7.5f, kController, kFree},
          {0x41F90204, 330.0f, 120.0f, 7.5f, kController, kFree},
          {0x41F90205, 330.0f, 120.0f, 7.5f, kController, kFree},
          {0x41F90206, 330.0f, 120.0f, 7.5f, kController, kFree},
          {0x41FA0200, 0.0f, 0.0f, 7.5f, nth(0), kFollow}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ids.clear();
        // The controller is shared by all the cases, so its child list is emptied before each
        // build; children left from the case before would otherwise still be counted.
        record<GameObject>(kController).set(GameObject::child_count, 0).set(GameObject::children, {0u, 0u, 0u});
        for (uint32_t i = 0; i < kMadeCount; i++) make<GameObject>(nth(i));
        set_flags(c.flags, c.mode_word);
        caller.call(flag_display_group_init, kController);
        EXPECT_EQ(made(), c.expected);
    }
    // The globals were seeded once in SetUp, so these checks speak for the run of cases as a
    // whole, not for each one.
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::freeze_level), 0);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::freeze_flag), 0);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::reveal_target), 0);
    EXPECT_EQ(get(kController, GameObject::mode), Data::kMode);
    EXPECT_EQ(get(kController, GameObject::state_routine), game::address_of<flag_display_group_state_stand>());
    EXPECT_EQ(get(kController, GameObject::hidden), 0);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kDrawFlags);
}

// A creation that finds no record ends the build: nothing is attached in
// its place and nothing after it is made.
TEST_P(FlagDisplayGroupTest, AFailedCreationGivesUpTheBuild) {
    // With `fail_at` 3, both flag children and the first of the row succeed and the second of the
    // row fails: four tried, three kept. With 4 only the mark fails, leaving four kept, all of
    // them children of the controller.
    struct Case {
        size_t fail_at;
        size_t tried, kept;
    };
    // Bits 0 and 1, a row of two, the mark: five creations.
    for (const Case c : {Case{0, 1, 0}, Case{1, 2, 1}, Case{3, 4, 3}, Case{4, 5, 4}}) {
        ids.clear();
        fail_at = c.fail_at;
        record<GameObject>(kController).set(GameObject::child_count, 0).set(GameObject::children, {0u, 0u, 0u, 0u});
        for (uint32_t i = 0; i < kMadeCount; i++) make<GameObject>(nth(i));
        set_flags(0x3 | 2u << 14, 0);
        caller.call(flag_display_group_init, kController);
        EXPECT_EQ(ids.size(), c.tried) << c.fail_at;
        EXPECT_EQ(made().size(), c.kept) << c.fail_at;
        const auto attached = static_cast<size_t>(get(kController, GameObject::child_count));
        EXPECT_EQ(attached, std::min<size_t>(c.kept, 4)) << c.fail_at;
        EXPECT_EQ(get(kController, GameObject::mode), Data::kMode) << "the init goes on";
    }
}

// The option is read from bit 26 up. Values 0 and 1 set the pose to that number, while 2 and 3
// leave the frame id alone, so the 7 put there beforehand survives.
TEST_P(FlagDisplayGroupTest, OtherKindsTakeTheirPoseFromTheOption) {
    constexpr uint32_t kOther = 0x80302000, kOtherGfx = 0x80302400;
    struct Case {
        uint32_t option;
        uint16_t pose;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 7}, Case{3, 7}}) {
        make<GameObject>(kOther)
            .set(GameObject::kind_code, uint16_t{0x4200})
            .set(GameObject::gfx, kOtherGfx)
            .set(GameObject::frame_id, uint16_t{7});
        // The 26 bits below the option are all set, so an init that let them leak into the pose
        // would fail here.
        put(game::SaveArea::kAddress, game::SaveArea::option_word, c.option << 26 | 0x03FFFFFFu);
        // Eight flags on and a mode word of 0 would make a controller build, so the absence of
        // creations below comes down to the kind.
        set_flags(0xFF, 0);
        caller.call(flag_display_group_init, kOther);
        EXPECT_EQ(get(kOther, GameObject::frame_id), c.pose) << c.option;
        EXPECT_EQ(get(kOther, GameObject::state_routine), game::address_of<flag_display_group_state_stand>());
        EXPECT_EQ(get(kOtherGfx, game::ObjGfx::frame_flags), base + Data::kDrawFlags);
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::freeze_level), 2) << "only the controller lifts it";
    }
    EXPECT_EQ(create->call_count(), 0u) << "only the controller builds";
    // Calling the start of the loaded overlay returns the address of its init routine, at either
    // load address.
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base)), game::address_of<flag_display_group_init>());
}

// The second address differs from the link address, so an init that used link-time addresses for
// its tables or draw flags would fail there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlagDisplayGroupTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
