// The main section callable by address, the calling test thread taken as the
// running console thread (so queue calls work), and the driver's queues.
#pragma once

#include <memory>
#include <vector>

#include "audio/driver_frame.h"
#include "didurarizod/threads.h"
#include "game/os.h"
#include "game/sections.h"
#include "zadove_test/harness.h"

namespace a1_test {

using namespace game::audio::a1;
using zadove::test::FakeFunction;

constexpr uint32_t at(uint32_t off) { return kDriver + off; }

// Queue records and slots in free memory of the fixture.
constexpr uint32_t kFrameStartQ = 0x80600000, kBatchQ = 0x80600020, kResetDoneQ = 0x80600040;
constexpr uint32_t kSlots = 0x80600100;
constexpr uint32_t kRecvSlot = 0x80600200;

class A1Test : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        didurarizod::set_entrypoint_thread();
    }

    FakeFunction& fake(uint32_t addr, const char* name = "") {
        fakes_.push_back(std::make_unique<FakeFunction>(addr, name));
        return *fakes_.back();
    }
    // A result as the 32-bit console word it is.
    template <class... Args>
    uint32_t call32(zadove_func_ptr fn, Args... args) {
        return static_cast<uint32_t>(caller.call(fn, args...));
    }
    void make_queue(uint32_t queue, uint32_t slots, int32_t capacity) {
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

private:
    std::vector<std::unique_ptr<FakeFunction>> fakes_;
};

}  // namespace a1_test
