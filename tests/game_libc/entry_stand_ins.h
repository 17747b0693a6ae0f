// Stand-ins for the console-library entry points that the library routines
// call directly (they have no console address, so the program wraps them at
// link time). Off, each is the runtime's own; a test that scripts or records
// them derives from EntryStandInTest.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zadove_test/game_fixture.h"

namespace libc_test {

// Controller-pak transfers: by default every one fails with -1, as the
// port's own stubs do; tests script other results per call.
struct PakTransfers {
    std::function<int32_t(uint32_t pak)> select = [](uint32_t) { return -1; };
    std::function<int32_t(uint32_t queue, uint32_t channel, uint32_t block, uint32_t buffer)> read =
        [](uint32_t, uint32_t, uint32_t, uint32_t) { return -1; };
    std::function<int32_t(uint32_t queue, uint32_t channel, uint32_t block, uint32_t buffer, uint32_t flag)> write =
        [](uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return -1; };
    std::vector<std::string> log;  // "select 2", "read 40", "write 41" ...
};
PakTransfers& pak();

struct OsCalls {
    bool standing_in = false;
    int disable_int = 0;
    int restore_int = 0;
    std::vector<std::string> log;
    std::vector<uint32_t> timer_args;        // osSetTimer: timer, countdown hi/lo, interval hi/lo, queue, message
    std::vector<uint32_t> sync_printf_args;  // r4-r7 at the hook's entry
    uint32_t sync_printf_sp = 0;
};
OsCalls& os();

// Everything back to the runtime's own.
void reset_entry_points();
// osSyncPrintf's host printer records its registers instead of printing.
void stand_in_for_sync_printf();

class EntryStandInTest : public zadove::test::GameTest {
protected:
    EntryStandInTest() {
        reset_entry_points();
        os().standing_in = true;
        stand_in_for_sync_printf();
    }
    ~EntryStandInTest() override { reset_entry_points(); }
};

}  // namespace libc_test
