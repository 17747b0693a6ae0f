#include "os_stand_ins.h"

namespace boot_test {

OsStandIns& os() {
    static auto* s = new OsStandIns();
    return *s;
}

void reset_os() {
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
    std::lock_guard lock(os().mutex);
    return os().log;
}

}  // namespace boot_test

using boot_test::log_call;
using boot_test::os;

namespace {
uint32_t a(zadove_context* ctx, int n) { return static_cast<uint32_t>(zadove_reg(ctx, 4 + n)); }
bool recording() { return os().recording; }
}  // namespace

extern "C" {

void __real_Fault_Init(uint8_t* rdram, zadove_context* ctx);
void __real_DmaMgr_Init(uint8_t* rdram, zadove_context* ctx);
void __real_DmaMgr_RequestSync(uint8_t* rdram, zadove_context* ctx);
void __real_osViSetMode_zadove(uint8_t* rdram, zadove_context* ctx);
void __real_osViBlack_zadove(uint8_t* rdram, zadove_context* ctx);
void __real_osViSetSpecialFeatures_zadove(uint8_t* rdram, zadove_context* ctx);
void __real_osSetEventMesg_zadove(uint8_t* rdram, zadove_context* ctx);
void __real_osGetTime_zadove(uint8_t* rdram, zadove_context* ctx);
void __real_osGetThreadId_zadove(uint8_t* rdram, zadove_context* ctx);
void __real_osGetThreadPri_zadove(uint8_t* rdram, zadove_context* ctx);

void __wrap_Fault_Init(uint8_t* rdram, zadove_context* ctx) {
    if (!recording()) return __real_Fault_Init(rdram, ctx);
    log_call("Fault_Init");
    if (os().fault_init) os().fault_init(rdram, ctx);
}
void __wrap_DmaMgr_Init(uint8_t* rdram, zadove_context* ctx) {
    if (!recording()) return __real_DmaMgr_Init(rdram, ctx);
    log_call("DmaMgr_Init");
}
void __wrap_DmaMgr_RequestSync(uint8_t* rdram, zadove_context* ctx) {
    if (!recording()) return __real_DmaMgr_RequestSync(rdram, ctx);
    log_call("DmaMgr_RequestSync", {a(ctx, 0), a(ctx, 1), a(ctx, 2)});
}

void __wrap_osViSetMode_zadove(uint8_t* rdram, zadove_context* ctx) {
    if (recording()) log_call("osViSetMode", {a(ctx, 0)});
    __real_osViSetMode_zadove(rdram, ctx);
}
void __wrap_osViBlack_zadove(uint8_t* rdram, zadove_context* ctx) {
    if (recording()) log_call("osViBlack", {a(ctx, 0)});
    __real_osViBlack_zadove(rdram, ctx);
}
void __wrap_osViSetSpecialFeatures_zadove(uint8_t* rdram, zadove_context* ctx) {
    if (recording()) log_call("osViSetSpecialFeatures", {a(ctx, 0)});
    __real_osViSetSpecialFeatures_zadove(rdram, ctx);
}
void __wrap_osSetEventMesg_zadove(uint8_t* rdram, zadove_context* ctx) {
    if (recording()) log_call("osSetEventMesg", {a(ctx, 0), a(ctx, 1), a(ctx, 2)});
    __real_osSetEventMesg_zadove(rdram, ctx);
}

void __wrap_osGetTime_zadove(uint8_t* rdram, zadove_context* ctx) {
    if (!os().scripted) return __real_osGetTime_zadove(rdram, ctx);
    ctx->r2 = static_cast<gpr>(static_cast<int32_t>(os().time >> 32));
    ctx->r3 = static_cast<gpr>(static_cast<int32_t>(os().time));
}
void __wrap_osGetThreadId_zadove(uint8_t* rdram, zadove_context* ctx) {
    if (!os().scripted) return __real_osGetThreadId_zadove(rdram, ctx);
    ctx->r2 = static_cast<gpr>(os().caller_id);
}
void __wrap_osGetThreadPri_zadove(uint8_t* rdram, zadove_context* ctx) {
    if (!os().scripted) return __real_osGetThreadPri_zadove(rdram, ctx);
    uint32_t t = a(ctx, 0);
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(t == 0 ? os().caller_pri : os().pri_of[t]));
}

}  // extern "C"
