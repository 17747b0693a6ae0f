// Stand-ins for the named managers and the console-library entry points the
// boot calls directly (they have no console address, so the program wraps
// them at link time), and a fixture whose fakes write one shared call log.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "game/function.h"
#include "game/os.h"
#include "game/records/game_globals.h"
#include "zadove_test/game_fixture.h"

namespace boot_test {

struct OsStandIns {
    std::mutex mutex;
    // Off, every wrapped routine is the runtime's own and nothing is logged;
    // on, the calls are logged and the fault and DMA managers are stood in for.
    bool recording = false;
    // "name(arg,arg)" in call order: entry points, managers and fakes alike.
    std::vector<std::string> log;
    std::function<void(uint8_t*, zadove_context*)> fault_init;
    // With scripted set, the clock, the caller's id and the priorities come
    // from here instead of the OS layer.
    bool scripted = false;
    uint64_t time = 0;
    int32_t caller_id = 0;
    int32_t caller_pri = 0;
    std::map<uint32_t, int32_t> pri_of;
};
OsStandIns& os();
// Back to the runtime's own routines, with an empty log.
void reset_os();
// An empty log; the stand-ins stay as they are.
void clear_log();
void log_call(const std::string& name, std::initializer_list<uint32_t> args = {});
std::vector<std::string> logged();

constexpr uint32_t G = game::GameGlobals::kAddress;

// Records the boot's calls: the stand-ins are on for the test's length.
class BootTest : public zadove::test::GameTest {
protected:
    BootTest() {
        reset_os();
        os().recording = true;
    }
    ~BootTest() override { reset_os(); }

    // A fake at addr that logs "name(args...)" with its first `args` words;
    // `replaces` when it stands in for a translated function.
    zadove::test::FakeFunction& logging(zadove::test::FakeFunction& f, const std::string& name, int args = 0,
                                        gpr result = 0) {
        f.returns(result);
        f.does([name, args, result](uint8_t* rdram, zadove_context* ctx) {
            std::string text = name + "(";
            for (int i = 0; i < args; i++) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%s%X", i ? "," : "", game::arg_u32(rdram, ctx, i));
                text += buf;
            }
            log_call(text + ")");
            game::ret(ctx, result);
        });
        return f;
    }
    // A logging fake where the game has no translation.
    zadove::test::FakeFunction& fake(uint32_t addr, const std::string& name, int args = 0, gpr result = 0) {
        return logging(GameTest::fake(addr, name), name, args, result);
    }
    // A logging stand-in for the translated function at addr.
    zadove::test::FakeFunction& stand_in(uint32_t addr, const std::string& name, int args = 0, gpr result = 0) {
        return logging(replace(addr, name), name, args, result);
    }
    // Quiet stand-ins for translated neighbours a test does not look at.
    void quiet(std::initializer_list<uint32_t> addrs) {
        for (uint32_t a : addrs) replace(a);
    }
};

}  // namespace boot_test
