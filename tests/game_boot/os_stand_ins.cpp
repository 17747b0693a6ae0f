/*
 * Replaces selected library and manager calls at link time so that a boot test can see their order
 * and arguments. While recording is on, a wrapped call adds its text to one mutex-guarded log, and
 * the video and event calls then go on to the real routine. The clock, thread id and priority
 * calls log nothing and answer to the separate scripted flag. Both flags are off after reset_os,
 * so a test turns on what it needs after that call.
 */
#include "os_stand_ins.h"

#include "zadove_test/link_stand_ins.h"

namespace boot_test {

OsStandIns& os() {
    // Allocated once and never deleted, so a console thread still running at exit can reach it.
    static auto* s = new OsStandIns();
    return *s;
}

void reset_os() {
    // The fields are reset one by one because the struct holds a mutex and cannot be assigned as a
    // whole.
    std::lock_guard lock(os().mutex);
    os().recording = false;
    os().log.clear();
    os().fault_init = nullptr;
    os().scripted = false;
    os().time = 0;
    os().caller_id = 0;
    os().caller_pri = 0;
    os().pri_of.clear();
}

void clear_log() {
    std::lock_guard lock(os().mutex);
    os().log.clear();
}

// Arguments appear in upper-case hex without a prefix, so {0x1A, 2} gives "name(1A,2)". With no
// arguments the parentheses are left out too, unlike the fakes of BootTest, which write "name()".
void log_call(const std::string& name, std::initializer_list<uint32_t> args) {
    std::string text = name;
    if (args.size() != 0) {
        text += "(";
        bool first = true;
        for (uint32_t a : args) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%s%X", first ? "" : ",", a);
            text += buf;
            first = false;
        }
        text += ")";
    }
    std::lock_guard lock(os().mutex);
    os().log.push_back(text);
}

std::vector<std::string> logged() {
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // logging.
    std::lock_guard lock(os().mutex);
    return os().log;
}

}  // namespace boot_test

using boot_test::log_call;
using boot_test::os;

namespace {
bool recording() { return os().recording; }
}  // namespace

ZADOVE_LINK_STAND_IN(Fault_Init, recording()) {
    log_call("Fault_Init");
    // Runs after log_call has released the mutex, so the test's function may log calls of its own
    // without a deadlock.
    if (os().fault_init) os().fault_init(rdram, ctx);
}
ZADOVE_LINK_STAND_IN(DmaMgr_Init, recording()) { log_call("DmaMgr_Init"); }
ZADOVE_LINK_STAND_IN(DmaMgr_RequestSync, recording()) {
    log_call("DmaMgr_RequestSync",
             {game::arg_u32(rdram, ctx, 0), game::arg_u32(rdram, ctx, 1), game::arg_u32(rdram, ctx, 2)});
}

// The video and event calls are logged and still made.
ZADOVE_LINK_STAND_IN(osViSetMode_zadove, recording()) {
    log_call("osViSetMode", {game::arg_u32(rdram, ctx, 0)});
    __real_osViSetMode_zadove(rdram, ctx);
}
ZADOVE_LINK_STAND_IN(osViBlack_zadove, recording()) {
    log_call("osViBlack", {game::arg_u32(rdram, ctx, 0)});
    __real_osViBlack_zadove(rdram, ctx);
}
ZADOVE_LINK_STAND_IN(osViSetSpecialFeatures_zadove, recording()) {
    log_call("osViSetSpecialFeatures", {game::arg_u32(rdram, ctx, 0)});
    __real_osViSetSpecialFeatures_zadove(rdram, ctx);
}
ZADOVE_LINK_STAND_IN(osSetEventMesg_zadove, recording()) {
    log_call("osSetEventMesg",
             {game::arg_u32(rdram, ctx, 0), game::arg_u32(rdram, ctx, 1), game::arg_u32(rdram, ctx, 2)});
    __real_osSetEventMesg_zadove(rdram, ctx);
}

// The clock, the caller's id and the priorities, as the test scripts them.
ZADOVE_LINK_STAND_IN(osGetTime_zadove, os().scripted) { game::ret_u64(ctx, os().time); }
ZADOVE_LINK_STAND_IN(osGetThreadId_zadove, os().scripted) { game::ret(ctx, os().caller_id); }
ZADOVE_LINK_STAND_IN(osGetThreadPri_zadove, os().scripted) {
    uint32_t t = game::arg_u32(rdram, ctx, 0);
    // Thread 0 stands for the caller. A thread the test gave no priority reads as 0, because the
    // map lookup inserts a zero entry.
    game::ret(ctx, t == 0 ? os().caller_pri : os().pri_of[t]);
}
