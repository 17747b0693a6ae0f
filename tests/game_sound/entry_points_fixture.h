// The sound layer's entry points with every engine and driver routine they
// call replaced, and the calls logged in order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/function.h"
#include "game/records/music_slot.h"
#include "game/records/sfx_table.h"
#include "game/records/sound_commands.h"
#include "game/records/sound_globals.h"
#include "zadove_test/game_fixture.h"

namespace game_sound_test {

using game::function_address;
using zadove::test::FakeFunction;

// The neighbours of the entry points.
constexpr uint32_t kDriverStartUp = game::function_address<audio_driver_start>;
// These addresses serve as the replacement target, the map key and the log entry alike, so a test
// can compare the log directly with a list of these names.
constexpr uint32_t kRingFlush = game::function_address<audio_commands_flush>;
constexpr uint32_t kChannelPort = game::function_address<audio_channel_port>;
constexpr uint32_t kTableSoundStart = game::function_address<table_sound_start>;
constexpr uint32_t kTableSoundUpdate = game::function_address<table_sound_update>;
constexpr uint32_t kGameSound = game::function_address<sfx_play>;
constexpr uint32_t kMusicMode = game::function_address<music_mode_step>;
constexpr uint32_t kVariantChoice = game::function_address<music_choose_variant>;
constexpr uint32_t kMusicStartUp = game::function_address<music_init>;
constexpr uint32_t kMusicStep = game::function_address<music_update>;
constexpr uint32_t kMusicStartNow = game::function_address<music_play>;
constexpr uint32_t kMusicStartQueued = game::function_address<music_play_queued>;
constexpr uint32_t kMusicStop = game::function_address<music_slot_stop>;
constexpr uint32_t kMusicVolume = game::function_address<music_slot_set_volume>;
constexpr uint32_t kMusicEnableMask = game::function_address<music_slot_set_enable_mask>;
constexpr uint32_t kEffectStopAll = game::function_address<effects_stop_all>;
constexpr uint32_t kEffectStep = game::function_address<effects_update>;
constexpr uint32_t kEffectCue = game::function_address<effect_start>;
constexpr uint32_t kEffectStop = game::function_address<effect_stop_held>;
constexpr uint32_t kEffectPause = game::function_address<effects_pause>;
constexpr uint32_t kEffectVolume = game::function_address<effect_set_volume>;
constexpr uint32_t kProcessor = game::function_address<sound_commands_process>;
constexpr uint32_t kOutputModeRecord = game::function_address<sound_command_output_mode>;
constexpr uint32_t kConfigSwitch = game::function_address<sound_config_switch>;

// Gives each test a call log for order and one fake per neighbour for arguments and counts. Fakes
// do none of the real work, so a test must itself write any state that a real neighbour would have
// left behind.
class EntryPointsTest : public zadove::test::GameTest {
protected:
    EntryPointsTest() {
        // The tests watch the entry points' calls into the engines and the
        // driver, so these stand in for them.
        for (uint32_t a : kNeighbours) {
            FakeFunction& f = replace(a);
            // Setting does() again in a test replaces this logging, so the new behaviour has to
            // push to the log itself. Setting returns() leaves the logging in place.
            f.does([this, a](uint8_t*, zadove_context*) { log.push_back(a); });
            neighbours[a] = &f;
        }
    }
    // at() throws for an address that is not in kNeighbours, so a new constant above must be added
    // to that list as well.
    FakeFunction& neighbour(uint32_t a) { return *neighbours.at(a); }
    size_t count(uint32_t a) const { return neighbours.at(a)->call_count(); }
    // Index of the first logged call to a, or -1.
    int first(uint32_t a) const {
        for (size_t i = 0; i < log.size(); i++) {
            if (log[i] == a) return static_cast<int>(i);
        }
        // -1 sorts before any real index, so a comparison such as first(a) < first(b) also holds
        // when a was never called; pair it with a count or argument check.
        return -1;
    }
    // A slot value of 0 marks the entry as idle; anything else is taken as the handle of a running
    // sound.
    void set_entry(uint32_t row, uint32_t column, uint32_t slot) { put(game::SfxTable::entry(row, column), slot); }
    uint32_t entry(uint32_t row, uint32_t column) { return get(game::SfxTable::entry(row, column)); }

    static constexpr uint32_t kNeighbours[] = {
        kDriverStartUp, kRingFlush,     kChannelPort,     kTableSoundStart, kTableSoundUpdate, kGameSound,
        kMusicMode,     kVariantChoice, kMusicStartUp,    kMusicStep,       kMusicStartNow,    kMusicStartQueued,
        kMusicStop,     kMusicVolume,   kMusicEnableMask, kEffectStopAll,   kEffectStep,       kEffectCue,
        kEffectStop,    kEffectPause,   kEffectVolume,    kProcessor,       kOutputModeRecord, kConfigSwitch,
    };
    std::map<uint32_t, FakeFunction*> neighbours;
    // Clearing the log does not reset the call counts of the fakes, so tests that repeat a call
    // take a count beforehand and compare against it.
    std::vector<uint32_t> log;
};

}  // namespace game_sound_test
