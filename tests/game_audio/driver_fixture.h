// The audio driver's state block in console memory, the calling test thread
// taken as the running console thread (so queue calls work), and the
// driver's queues.
#pragma once

#include <gtest/gtest.h>

#include "didurarizod/threads.h"
#include "game/os.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_commands.h"
#include "game/records/audio_config.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_pools.h"
#include "game/records/audio_task.h"
#include "game/records/note.h"
#include "game/records/os.h"
#include "game/records/reverb.h"
#include "game/records/sequence_player.h"
#include "zadove_test/game_fixture.h"

namespace audio_driver {

using game::AudioCache;
using game::AudioCmdEntry;
using game::AudioConfig;
using game::AudioData;
using game::AudioHeap;
using game::AudioPool;
using game::Envelope;
using game::MusicPlayer;
using game::Note;
using game::ReverbRingItem;
using game::SampleLoop;
using game::SampleRecord;
using game::SeqChannel;
using game::SeqLayer;
using game::Sound;
using game::SynthReverb;
using game::TemporaryCache;
using game::VoiceSynthParams;
using zadove::test::FakeFunction;
using Driver = game::AudioDriverState;

constexpr uint32_t kDriver = Driver::kAddress;

// Queue records and slots in free memory of the fixture.
constexpr uint32_t kFrameStartQ = 0x80600000, kBatchQ = 0x80600020, kResetDoneQ = 0x80600040;
constexpr uint32_t kSlots = 0x80600100;
constexpr uint32_t kRecvSlot = 0x80600200;

class DriverTest : public zadove::test::GameTest {
protected:
    DriverTest() { didurarizod::set_entrypoint_thread(); }

    // The routines the driver's rebuild calls (players, notes, caches, loads,
    // cache write-back) stand in: a test of the rebuild looks at it alone.
    void stand_in_for_the_rebuilds_neighbours() {
        for (uint32_t a :
             {0x8000DAE8u, 0x80005D78u, 0x800057BCu, 0x8000335Cu, 0x8000C7E0u, 0x8000BDF0u, 0x80002FF0u, 0x800104A4u,
              0x80010300u, 0x80010230u, 0x800080D4u, 0x800097F0u, 0x80003718u, 0x8000372Cu, 0x8000ACD0u, 0x800063A8u}) {
            replace(a);
        }
    }
    // A result as the 32-bit console word it is.
    template <class... Args>
    uint32_t call32(zadove_func_ptr fn, Args... args) {
        return call_u32(fn, args...);
    }
    // The queues go through the console calls: the driver's threads wait on them.
    void make_console_queue(uint32_t queue, uint32_t slots, int32_t capacity) {
        caller.call(osCreateMesgQueue_zadove, queue, slots, capacity);
    }
    bool send(uint32_t queue, uint32_t msg) {
        return static_cast<int32_t>(caller.call(osSendMesg_zadove, queue, msg, 0)) == 0;
    }
    // -1 when empty.
    int64_t take(uint32_t queue) {
        if (static_cast<int32_t>(caller.call(osRecvMesg_zadove, queue, kRecvSlot, 0)) != 0) return -1;
        return mem().read<uint32_t>(kRecvSlot);
    }
};

}  // namespace audio_driver
