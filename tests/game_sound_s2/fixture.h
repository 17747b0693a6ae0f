// Console memory with the main section callable, player 2 of the driver
// with its 16 channel records, and fakes for the command-record makers.
#pragma once

#include <memory>
#include <vector>

#include "game/sections.h"
#include "sound/effect_engine.h"
#include "zadove_test/harness.h"

namespace s2_test {

using namespace game::sound::s2;
namespace E = game::sound::s2::slot;
using zadove::test::FakeFunction;

// The defaulted comparison covers all four fields, so a test can compare a whole vector of
// expected writes, order included.
struct PortWrite {
    int player, channel, port, value;
    bool operator==(const PortWrite&) const = default;
};

class SoundTest : public zadove::test::TranslatedTest {
protected:
    static constexpr uint32_t kChannelRecords = 0x80200000;
    static constexpr uint32_t kRecords = 0x80210000;

    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        // The top bit marks the player as enabled; it is the same bit that the music tests switch
        // for their two players.
        mem().write<uint32_t>(kPlayer2, 0x80000000u);
        // The records lie 0x100 bytes apart, so channel 3 is at 0x80200300.
        for (uint32_t c = 0; c < 16; c++)
            mem().write<uint32_t>(kPlayer2 + kPlayerChannels + 4 * c, kChannelRecords + 0x100 * c);
        // A small count lets a few effects fill the channels. A fixture that needs more writes its
        // own count after this set-up.
        mem().write<int16_t>(kChannelCount, 4);
        make_record_ = std::make_unique<FakeFunction>(cmd::kMakeForEffect, "effect record");
        drop_ = std::make_unique<FakeFunction>(cmd::kDropEffectRecords, "drop effect records");
        channel_port_ = std::make_unique<FakeFunction>(cmd::kChannelPort, "channel port");
        start_sequence_ = std::make_unique<FakeFunction>(cmd::kStartSequence, "start sequence");
        sequence_port_ = std::make_unique<FakeFunction>(cmd::kSequencePort, "sequence port");
        make_record().does([this](uint8_t* rdram, zadove_context* ctx) {
            // The size is read before the push, so it is the index of the new record: the first
            // lies at 0x80210000, the second at 0x80210048. Records are not reused within a test.
            uint32_t r = kRecords + 0x48 * static_cast<uint32_t>(made.size());
            made.push_back({static_cast<uint32_t>(ctx->r4), r});
            (void)rdram;
            // Goes through int32_t so that the address is sign-extended, the way a MIPS register
            // holds a 32-bit value.
            ctx->r2 = static_cast<int32_t>(r);
        });
    }

    // Stands in for the driver: a non-zero layer word makes the channel look busy, and 0 makes it
    // look silent.
    void set_sounding(int ch, bool on) {
        mem().write<uint32_t>(kChannelRecords + 0x100 * static_cast<uint32_t>(ch) + kChannelLayer0, on ? 1u : 0u);
    }

    std::vector<PortWrite> port_writes() const {
        std::vector<PortWrite> out;
        for (const auto& c : channel_port().calls())
            out.push_back({static_cast<int>(c.arg(0)), static_cast<int>(c.arg(1)), static_cast<int>(c.arg(2)),
                           static_cast<int>(c.arg(3))});
        return out;
    }

    // The slot is taken from kLastSlot rather than from the call's result, so it must be read
    // before another start can change that word.
    uint32_t start_one_shot(int number, int group, int priority, int pan = 63, float volume = 1.0f) {
        caller.call(func_8001B7B0, number, group, priority, pan, volume);
        return mem().read<uint32_t>(kLastSlot);
    }
    // Unlike the one-shot start, this call returns its slot directly.
    uint32_t start_held(int number, int group, int priority, int pan = 63, float volume = 1.0f) {
        return static_cast<uint32_t>(caller.call(func_8001B84C, number, group, priority, pan, volume));
    }
    int32_t state(uint32_t s) { return mem().read<int32_t>(s + E::kState); }
    int16_t channel(uint32_t s) { return mem().read<int16_t>(s + E::kChannel); }
    float f(uint32_t a) { return mem().read<float>(a); }

    struct Made {
        uint32_t slot, record;
    };
    // Pairs each slot passed to the record maker with the record it got, in call order.
    std::vector<Made> made;
    // Made after the fixture clears the function map.
    std::unique_ptr<FakeFunction> make_record_, drop_, channel_port_, start_sequence_, sequence_port_;
    FakeFunction& make_record() { return *make_record_; }
    FakeFunction& drop() { return *drop_; }
    FakeFunction& channel_port() const { return *channel_port_; }
    FakeFunction& start_sequence() { return *start_sequence_; }
    FakeFunction& sequence_port() { return *sequence_port_; }
};

}  // namespace s2_test
