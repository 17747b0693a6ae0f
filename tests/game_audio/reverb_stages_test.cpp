// The commands of the reverb stages.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/records/audio_driver.h"
#include "game/records/reverb.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::ReverbRingItem;
using game::SynthReverb;
using Driver = game::AudioDriverState;
using Commands = std::vector<std::pair<uint32_t, uint32_t>>;

// Builds reverb units and their ring items in console memory, runs one reverb stage at a time and
// compares the exact pairs of command words it writes. Each call gets kList as the place to write
// and returns the end of what it wrote, and run() turns that span into pairs. The units keep their
// state between calls, so a test can follow a wet input with a wet output on the same item. The
// order of the expected pairs matters as much as their values.
constexpr uint32_t kList = 0x80300000;
constexpr uint32_t kRingLeft = 0xA0400000, kRingRight = 0xA0401000;
// Commands carry the address less 0x80000000, so the uncached 0xA0400000 becomes 0x20400000 and
// keeps its 0x20000000 bit.
constexpr uint32_t kRingLeftPhys = 0x20400000, kRingRightPhys = 0x20401000;

class ReverbStagesTest : public zadove::test::GameTest {
protected:
    static uint32_t unit(uint32_t j) { return Driver::reverbs.at(Driver::kAddress, j); }
    // Rings of different units lie 0x10000 apart, so an address in a command shows whose ring it
    // uses. The frame_half of 1 must agree with item(), which skips the first bank of items. A
    // feed_index of -1 names no unit to feed.
    void make_unit(uint32_t j, uint8_t rate) {
        make<SynthReverb>(unit(j))
            .set(SynthReverb::downsample_rate, rate)
            .set(SynthReverb::ring_left, kRingLeft + 0x10000 * j)
            .set(SynthReverb::ring_right, kRingRight + 0x10000 * j)
            .set(SynthReverb::wet_gain, 0x3000)
            .set(SynthReverb::decay, 0x6000)
            .set(SynthReverb::feed_index, -1)
            .set(SynthReverb::frame_half, 1);
    }
    // Update k's item in the current half (1).
    zadove::test::Record<ReverbRingItem> item(uint32_t j, uint32_t k) {
        return record<ReverbRingItem>(SynthReverb::items.at(unit(j), SynthReverb::kItemsPerBank + k));
    }
    Commands run(zadove_func_ptr fn, auto... args) {
        const uint32_t end = call_u32(fn, kList, args...);
        return display_list(kList, end);
    }
};

TEST_F(ReverbStagesTest, AWrappingRingPartLoadsInTwoPiecesThenMixesAndDecays) {
    make_unit(0, 1);
    // The start counts 16-bit samples and the lengths count bytes: sample 100 is byte 200. The
    // second piece comes from the ring's base and lands right behind the first, at 0xC80 + 0x40 =
    // 0xCC0.
    item(0, 2).set(ReverbRingItem::start, 100).set(ReverbRingItem::length_a, 0x40).set(ReverbRingItem::length_b, 0x20);
    const Commands expected = {
        {0x14040C80u, kRingLeftPhys + 200}, {0x14040E20u, kRingRightPhys + 200}, {0x14020CC0u, kRingLeftPhys},
        {0x14020E60u, kRingRightPhys},      {0x0C343000u, 0x0C800940u},          {0x0C34E000u, 0x0C800C80u},
    };
    EXPECT_EQ(run(reverb_wet_input, 0xB0u, 0u, 2u), expected);

    // Set to 1 first, so that the 0 read after the store can only come from the call itself.
    put(unit(0), SynthReverb::command_flags, 1);
    const Commands stored = {
        {0x15040C80u, kRingLeftPhys + 200},
        {0x15040E20u, kRingRightPhys + 200},
        {0x15020CC0u, kRingLeftPhys},
        {0x15020E60u, kRingRightPhys},
    };
    EXPECT_EQ(run(reverb_wet_output, 0u, 2u), stored);
    EXPECT_EQ(get(unit(0), SynthReverb::command_flags), 0) << "cleared after every store";
}

TEST_F(ReverbStagesTest, AReducedRateRingIsReadAlignedAndResampled) {
    make_unit(0, 2);
    constexpr uint32_t kStateL = 0x80500000, kStateR = 0x80500020;
    // A cross gain goes one way here, left into right. The left buffer is copied to 0x3E0 before
    // the mixes, so the right side gets the left as it was before they changed it.
    record<SynthReverb>(unit(0))
        .set(SynthReverb::resample_rate, 0x4000)
        .set(SynthReverb::command_flags, 1)
        .set(SynthReverb::resampler_states, {kStateL, kStateR})
        .set(SynthReverb::cross_left_right, 0x1000);
    // The load starts at sample 8, the multiple of 8 below 13, and the resampler skips the extra
    // 10 bytes by reading from 0x3E0 + 10 = 0x3EA. The wrapped part follows at 0x3E0 + 0x60 and
    // fills the rest of 0x1A0, which is 0x140 bytes.
    item(0, 0).set(ReverbRingItem::start, 13).set(ReverbRingItem::length_a, 0x50).set(ReverbRingItem::length_b, 0x10);
    // a = (13 & 7) x 2 = 10; L = (10 + 0x50 + 15) & ~15 = 0x60.
    const Commands expected = {
        {0x141A03E0u, kRingLeftPhys + 2 * 8}, {0x141A0580u, kRingRightPhys + 2 * 8},
        {0x14140440u, kRingLeftPhys},         {0x141405E0u, kRingRightPhys},
        {0x080003EAu, 0x0C800160u},           {0x05014000u, kStateL - 0x80000000u},
        {0x0800058Au, 0x0E200160u},           {0x05014000u, kStateR - 0x80000000u},
        {0x0C343000u, 0x0C800940u},           {0x0C34E000u, 0x0C800C80u},
        {0x0A000C80u, 0x03E001A0u},           {0x0C1A0000u, 0x0E200C80u},
        {0x0C1A1000u, 0x03E00E20u},
    };
    EXPECT_EQ(run(reverb_wet_input, 0xB0u, 0u, 0u), expected);

    // At a reduced rate the store goes to the item's own buffer, in one command of 0x340 bytes
    // that spans both sides.
    item(0, 0).set(ReverbRingItem::left, 0x80510000u);
    EXPECT_EQ(run(reverb_wet_output, 0u, 0u), (Commands{{0x15340C80u, 0x00510000u}}));
}

TEST_F(ReverbStagesTest, FilterCommandsOnlyForTheSidesWithCoefficients) {
    make_unit(1, 1);
    record<SynthReverb>(unit(1))
        .set(SynthReverb::command_flags, 1)
        .set(SynthReverb::filters, {0u, 0x80520000u})
        .set(SynthReverb::filter_states, {0u, 0x80520100u});
    // The left side has address 0 and gets no command; the right side is filtered in place at
    // 0xE20 over 0x160 bytes.
    EXPECT_EQ(run(reverb_wet_filter, 0x160u, 1u), (Commands{{0x07020160u, 0x80520000u}, {0x07010E20u, 0x80520100u}}));
}

TEST_F(ReverbStagesTest, FeedGoesOnlyIntoAFullRateUnit) {
    make_unit(0, 1);
    make_unit(1, 2);
    put(unit(0), SynthReverb::feed_index, 1);
    put(unit(0), SynthReverb::feed_gain, 0x2000);
    // Unit 1 runs at rate 2 here, so the feed is dropped without a single command.
    EXPECT_TRUE(run(reverb_feed_unit, 0u, 3u).empty());

    make_unit(1, 1);
    // Sample 4 is byte 8. With no second length the part is loaded, mixed at the feed gain and
    // stored back to the same place in one piece.
    item(1, 3).set(ReverbRingItem::start, 4).set(ReverbRingItem::length_a, 0x20);
    const uint32_t left = kRingLeftPhys + 0x10000, right = kRingRightPhys + 0x10000;
    const Commands expected = {
        {0x140203E0u, left + 8}, {0x14020580u, right + 8}, {0x0C342000u, 0x0C8003E0u},
        {0x150203E0u, left + 8}, {0x15020580u, right + 8},
    };
    EXPECT_EQ(run(reverb_feed_unit, 0u, 3u), expected);
}

}  // namespace
