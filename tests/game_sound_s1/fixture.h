// The main section callable by address, with every neighbour of the sound
// layer faked and its calls logged in order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/sections.h"
#include "sound/sound_layer.h"
#include "zadove_test/harness.h"

namespace sound_s1_test {

using zadove::test::FakeFunction;
namespace S = game::sound;

class SoundTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        for (uint32_t a : kNeighbours) {
            auto f = std::make_unique<FakeFunction>(a);
            // The address is captured by value, since the loop variable is gone by the time a test
            // triggers the fake.
            f->does([this, a](uint8_t*, zadove_context*) { log.push_back(a); });
            fakes[a] = std::move(f);
        }
    }
    // A call with an address that is not in kNeighbours throws from at(), so a test cannot quietly
    // watch a function that has no fake.
    FakeFunction& fake(uint32_t a) { return *fakes.at(a); }
    size_t count(uint32_t a) const { return fakes.at(a)->call_count(); }
    // Index of the first logged call to a, or -1.
    int first(uint32_t a) const {
        // For a log of A, B, A this gives 0 for A and 1 for B, so order is checked by comparing
        // two results. Rule out -1 first, because it would compare as earlier than any real call.
        for (size_t i = 0; i < log.size(); i++) {
            if (log[i] == a) return static_cast<int>(i);
        }
        return -1;
    }
    void set_entry(uint32_t row, uint32_t column, uint32_t slot) { mem().write<uint32_t>(S::sfx_entry(row, column), slot); }
    uint32_t entry(uint32_t row, uint32_t column) { return mem().read<uint32_t>(S::sfx_entry(row, column)); }

    // SetUp walks this list, so adding an address is enough to have it faked and logged. List an
    // address once: a second fake for it would replace the first in the map.
    static constexpr uint32_t kNeighbours[] = {
        S::addr::kDriverStartUp,    S::addr::kRingFlush,      S::addr::kChannelPort,     S::addr::kTableSoundStart,
        S::addr::kTableSoundUpdate, S::addr::kGameSound,      S::addr::kMusicMode,       S::addr::kVariantChoice,
        S::addr::kMusicStartUp,     S::addr::kMusicStep,      S::addr::kMusicStartNow,   S::addr::kMusicStartQueued,
        S::addr::kMusicStop,        S::addr::kMusicVolume,    S::addr::kMusicEnableMask, S::addr::kEffectStopAll,
        S::addr::kEffectStep,       S::addr::kEffectCue,      S::addr::kEffectStop,      S::addr::kEffectPause,
        S::addr::kEffectVolume,     S::addr::kProcessor,      S::addr::kOutputModeRecord, S::addr::kConfigSwitch,
    };
    std::map<uint32_t, std::unique_ptr<FakeFunction>> fakes;
    std::vector<uint32_t> log;
};

}  // namespace sound_s1_test
