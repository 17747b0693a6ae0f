// The attached flash at its link address and elsewhere: its entry installs
// the hook that hangs one on an object, its init takes the stage's colours,
// and it goes in its ninth frame.
#include <vector>

#include "game/records/attached_flash.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using D = game::AttachedFlashOverlay;

constexpr uint32_t kRom = 0xE97BA0, kLink = 0x80798950;
// kObject plays the flash and kReceiver the object it is hung on. kGfx is the drawing record that
// the init writes its colours to.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kReceiver = 0x80300800, kStage = 0x80301000;
constexpr uint32_t kKindCode = 0x80302000, kPosition = 0x80302010;

class AttachedFlashTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction *instance = nullptr, *create = nullptr, *attach = nullptr, *release = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t i = 0; i < 4; i++) {
            // The high digit tells the channel and the low digit the colour set, so a mixed-up
            // table or index shows in the value: green of set 2 is 0x22.
            mem().write<uint8_t>(base + D::kReds + i, uint8_t(0x10 + i));
            mem().write<uint8_t>(base + D::kGreens + i, uint8_t(0x20 + i));
            mem().write<uint8_t>(base + D::kBlues + i, uint8_t(0x30 + i));
        }
        put(GameGlobals::stage_descs.at(GameGlobals::kAddress), game::StageDescSet::current, kStage);
        // The flash starts hidden so that the init can be seen to show it, and it needs its
        // drawing record linked because the colours go through that pointer.
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::hidden, 1);
        // The pose of -1 is there to be copied: the flash takes over its receiver's pose.
        make<GameObject>(kReceiver).set(GameObject::pose, -1);
        mem().write<float>(kPosition, 1.5f);
        mem().write<float>(kPosition + 4, -2.0f);
        mem().write<float>(kPosition + 8, 7.0f);
        // 0x205 fits the ten bits an id has for the instance number and differs from 0x3FF, which
        // means that none is free.
        instance = &replace<kind_free_instance_number>("instance").returns(0x205);
        create = &replace<object_create>("create").returns(kObject);
        attach = &replace<object_child_attach>("attach");
        release = &replace<object_tree_release>("release");
    }
    // Calls the hook routine directly; that the entry installs this same routine is checked on its
    // own.
    uint32_t spawn() { return call_u32(attached_flash_spawn, kPosition, kReceiver); }
};

TEST_P(AttachedFlashTest, EntryInstallsTheHookAndAnswersTheInitForAnyKind) {
    // One code is the flash's own kind and the other is arbitrary: the entry does not look at it.
    for (uint16_t code : {uint16_t{0x4026}, uint16_t{0x1234}}) {
        // Cleared in each round, so the second call has to install the hook itself and cannot pass
        // on the first one's work.
        put(GameGlobals::kAddress, GameGlobals::trail_effect_hook, 0u);
        mem().write<uint16_t>(kKindCode, code);
        EXPECT_EQ(call_u32(attached_flash_entry, kKindCode), game::address_of<attached_flash_init>());
        EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::trail_effect_hook), game::address_of<attached_flash_spawn>());
    }
}

TEST_P(AttachedFlashTest, InitTakesTheColoursTheStageSelects) {
    // Only the top two bits of the stage's word select.
    const std::vector<std::pair<uint32_t, uint8_t>> rows = {
        {0x00000000, 0}, {0x3FFFFFFF, 0}, {0x40000000, 1}, {0x80000001, 2}, {0xFFFFFFFF, 3}};
    for (const auto& [flags, set] : rows) {
        put(kStage, game::StageDesc::flags, flags);
        // Reset before each init so that the check after the loop shows the last call setting it.
        put(game::ObjectRun::change_flag, 0);
        caller.call(attached_flash_init, kObject);
        EXPECT_EQ(get(kGfx, ObjGfx::env_colour[0]), 0x10 + set) << std::hex << flags;
        EXPECT_EQ(get(kGfx, ObjGfx::env_colour[1]), 0x20 + set) << std::hex << flags;
        EXPECT_EQ(get(kGfx, ObjGfx::env_colour[2]), 0x30 + set) << std::hex << flags;
    }
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    EXPECT_EQ(get(kObject, GameObject::hidden), 0);
    EXPECT_EQ(get(kObject, GameObject::mode), 1);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 0);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<attached_flash_state_count_down>());
    // The kind word serves as the countdown here, and the state routine set beside it is the one
    // that counts it down.
    EXPECT_EQ(get(kObject, GameObject::kind_word), D::kFrames);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(AttachedFlashTest, GoesInTheFrameThatFindsTheCountOut) {
    // The count is tested before it is lowered, so a count of n lasts n + 1 frames. With 1, the
    // first frame lowers it to 0 and the second finds 0 and releases. With 8, the release comes in
    // the ninth.
    for (int32_t count : {0, 1, 8}) {
        const size_t released = release->call_count();
        put(kObject, GameObject::kind_word, count);
        int frames = 0;
        // The limit of 20 ends the loop should the release never come, so the test fails on the
        // frame count and does not hang.
        while (release->call_count() == released && frames < 20) {
            caller.call(attached_flash_state_count_down, kObject);
            frames++;
        }
        EXPECT_EQ(frames, count + 1);
        EXPECT_EQ(release->last_call().arg(0), kObject);
        // The frame that releases leaves the word at 0 and does not take it to -1.
        EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    }
}

TEST_P(AttachedFlashTest, HookHangsAFlashOnTheReceiverAtThePosition) {
    EXPECT_EQ(spawn(), kObject);
    EXPECT_EQ(instance->last_call().arg(0), D::kKind);
    // The id is kind 0x4026 on top, class 7 from bit 10 (0x1C00) and the instance number 0x205,
    // together 0x40261E05.
    EXPECT_EQ(create->last_call().arg(0), 0x40261C00u | 0x205);
    // The three coordinates are passed as raw bits, and their OR is zero only if each one is +0.0.
    // The object is created at the origin and gets its place as a local position relative to the
    // receiver.
    EXPECT_EQ(create->last_call().arg(1) | create->last_call().arg(2) | create->last_call().arg(3), 0u);
    EXPECT_EQ(get(kObject, GameObject::pose), -1);
    ASSERT_EQ(attach->call_count(), 1u);
    EXPECT_EQ(attach->last_call().arg(0), kReceiver);
    EXPECT_EQ(attach->last_call().arg(1), kObject);
    EXPECT_EQ(get(kObject, GameObject::local_pos[0]), 1.5f);
    EXPECT_EQ(get(kObject, GameObject::local_pos[1]), -2.0f);
    EXPECT_EQ(get(kObject, GameObject::local_pos[2]), 7.0f);
}

// No object made, or no instance number to make one with: nothing hung on
// the receiver.
TEST_P(AttachedFlashTest, HookMakesNothingWithoutAnObjectOrAnInstanceNumber) {
    // Without an object the hook must stop before it copies the pose or attaches, since both would
    // work on address 0.
    create->returns(0);
    EXPECT_EQ(spawn(), 0u);
    create->returns(kObject);
    // 0x3FF is a full ten-bit field that stands for no free number. Put into an id it would look
    // like a valid instance, so the hook has to test it before creating.
    instance->returns(0x3FF);
    EXPECT_EQ(spawn(), 0u);
    EXPECT_EQ(create->call_count(), 1u) << "not created with the no-instance number";
    EXPECT_EQ(attach->call_count(), 0u);
    // The object was on offer again in the second call, so an untouched pose shows that the hook
    // returned before writing to it.
    EXPECT_EQ(get(kObject, GameObject::pose), 0);
}

// The colour tables and the graphics address are taken relative to the load address, which the
// second value checks.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, AttachedFlashTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
