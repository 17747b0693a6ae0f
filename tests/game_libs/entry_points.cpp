#include "entry_points.h"

#include <cmath>
#include <cstring>

namespace game_libs_test {

PakTransfers& pak() {
    static PakTransfers p;
    return p;
}
OsCalls& os() {
    static OsCalls o;
    return o;
}
void reset_entry_points() {
    pak() = PakTransfers{};
    os() = OsCalls{};
}

namespace {
void put_double(zadove::test::ConsoleArena& mem, uint32_t addr, double v) { mem.write<double>(addr, v); }
}  // namespace

void place_trig_constants(zadove::test::ConsoleArena& mem) {
    // P1..P4, 1/pi, pi high, pi low, huge-input result; sine then cosine.
    const double p[4] = {-0.16666659550427756, 0.008333066246082155, -0.0001980960290193795, 2.605780637968037e-06};
    for (uint32_t base : {0x800B3228u, 0x800B33F8u}) {
        for (int i = 0; i < 4; i++) put_double(mem, base + 8 * i, p[i]);
        put_double(mem, base + 0x20, 0.3183098861837907);
        put_double(mem, base + 0x28, 3.1415926218032837);
        put_double(mem, base + 0x30, 3.178650954705639e-08);
        mem.write<float>(base + 0x38, 0.0f);
    }
    mem.write<uint32_t>(0x800B3440, 0x7FBFFFFFu);  // a quiet NaN
    mem.write<double>(0x800B32C0, 3.14159265358979323846 / 180.0);
}

void place_sine_table(zadove::test::ConsoleArena& mem) {
    for (int i = 0; i < 1024; i++) {
        int16_t v = static_cast<int16_t>(std::lround(std::sin(i / 1024.0 * 3.14159265358979323846 / 2) * 0x7FFF));
        mem.write<int16_t>(0x800AA3B0 + 2 * i, v);
    }
}

void place_printf_data(zadove::test::ConsoleArena& mem) {
    mem.write_string(0x800B32F0, "hlL");
    mem.write_string(0x800B32F4, " +-#0");
    mem.write_words(0x800B32FC, {0x01, 0x02, 0x04, 0x08, 0x10, 0});
    mem.write_string(0x800AB9D0, std::string(32, ' '));
    mem.write_string(0x800AB9F4, std::string(32, '0'));
    mem.write_string(0x800ABB90, "0123456789abcdef");
    mem.write_string(0x800ABBA4, "0123456789ABCDEF");
    double pow = 10.0;
    for (int i = 0; i < 9; i++, pow *= pow) mem.write<double>(0x800B3450 + 8 * i, pow);
    mem.write_string(0x800B3498, "NaN");
    mem.write_string(0x800B349C, "Inf");
    mem.write_string(0x800B34A0, "0");
    mem.write<double>(0x800B34A8, 1e8);
}

}  // namespace game_libs_test

using game_libs_test::os;
using game_libs_test::pak;

namespace {
uint32_t arg(uint8_t* rdram, zadove_context* ctx, int n) {
    if (n < 4) return static_cast<uint32_t>(zadove_reg(ctx, 4 + n));
    return rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r29) + 16 + 4 * (n - 4));
}
void result(zadove_context* ctx, int32_t v) { ctx->r2 = static_cast<gpr>(v); }
}  // namespace

extern "C" {
void __wrap___osPfsSelectBank_zadove(uint8_t* rdram, zadove_context* ctx) {
    uint32_t p = arg(rdram, ctx, 0);
    pak().log.push_back("select " + std::to_string(rd<uint8_t>(rdram, p + 0x65)));
    result(ctx, pak().select(p));
}
void __wrap___osContRamRead_zadove(uint8_t* rdram, zadove_context* ctx) {
    pak().log.push_back("read " + std::to_string(arg(rdram, ctx, 2)));
    result(ctx, pak().read(arg(rdram, ctx, 0), arg(rdram, ctx, 1), arg(rdram, ctx, 2), arg(rdram, ctx, 3)));
}
void __wrap___osContRamWrite_zadove(uint8_t* rdram, zadove_context* ctx) {
    pak().log.push_back("write " + std::to_string(arg(rdram, ctx, 2)));
    result(ctx, pak().write(arg(rdram, ctx, 0), arg(rdram, ctx, 1), arg(rdram, ctx, 2), arg(rdram, ctx, 3),
                            arg(rdram, ctx, 4)));
}
void __wrap___osDisableInt_zadove(uint8_t*, zadove_context*) { os().disable_int++; }
void __wrap___osRestoreInt_zadove(uint8_t*, zadove_context*) { os().restore_int++; }
void __wrap_tavik_sync_printf(uint8_t*, zadove_context* ctx) {
    os().sync_printf_args = {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5),
                             static_cast<uint32_t>(ctx->r6), static_cast<uint32_t>(ctx->r7)};
    os().sync_printf_sp = static_cast<uint32_t>(ctx->r29);
    // A host printer is free to use the argument registers.
    ctx->r4 = ctx->r5 = ctx->r6 = ctx->r7 = 0;
}
void __wrap_osCreateMesgQueue_zadove(uint8_t* rdram, zadove_context* ctx) {
    os().log.push_back("create " + std::to_string(arg(rdram, ctx, 0)) + " " + std::to_string(arg(rdram, ctx, 2)));
}
void __wrap_osSetTimer_zadove(uint8_t* rdram, zadove_context* ctx) {
    os().log.push_back("timer");
    os().timer_args.clear();
    for (int i = 0; i < 8; i++) os().timer_args.push_back(arg(rdram, ctx, i));
    result(ctx, 0);
}
void __wrap_osRecvMesg_zadove(uint8_t* rdram, zadove_context* ctx) {
    os().log.push_back("recv " + std::to_string(arg(rdram, ctx, 0)) + " " + std::to_string(arg(rdram, ctx, 2)));
    result(ctx, 0);
}
}
