// The contract between translated code and the runtime: context, memory
// forms, float control and the fatal traps.
#include <unistd.h>

#include <cfenv>
#include <thread>

#include "zadove_test/harness.h"

namespace {

using zadove::test::ConsoleArena;
using zadove::test::TranslatedTest;

// Adds nothing of its own; the rdram() and mem() used below are inherited from TranslatedTest.
class AbiTest : public TranslatedTest {};

TEST_F(AbiTest, StatusWriteTogglesOddRegisterViewOnlyThroughFR) {
    zadove_context ctx;
    zadove_context_reset(&ctx);
    EXPECT_EQ(ctx.f_odd, &ctx.f0.u32h);

    cop0_status_write(&ctx, 0);  // same value again: no change, no exit
    EXPECT_EQ(ctx.status_reg, 0u);

    // Bit 26 is the only difference from the zero status, so the write is accepted. The odd view
    // moves from the high half of f0 to the low half of f1, giving odd registers slots of their
    // own.
    cop0_status_write(&ctx, 0x04000000);
    EXPECT_EQ(ctx.mips3_float_mode, 1);
    EXPECT_EQ(ctx.f_odd, &ctx.f1.u32l);
    EXPECT_EQ(cop0_status_read(&ctx), 0x04000000u);

    cop0_status_write(&ctx, 0);
    EXPECT_EQ(ctx.mips3_float_mode, 0);
    EXPECT_EQ(ctx.f_odd, &ctx.f0.u32h);
}

TEST_F(AbiTest, StatusReadSignExtends) {
    zadove_context ctx;
    zadove_context_reset(&ctx);
    // Bit 31 has to be set here: with it clear, a zero-extending read would give the same result.
    ctx.status_reg = 0x80000000u;
    EXPECT_EQ(cop0_status_read(&ctx), 0xFFFFFFFF80000000ULL);
}

TEST_F(AbiTest, OddRegistersInMode0AreHighHalvesOfEvenSlots) {
    zadove_context ctx;
    zadove_context_reset(&ctx);
    // The double 1.0 is 0x3FF0000000000000, so the two halves of the slot differ. Index (3 - 1) *
    // 2 = 4 counts 32-bit words, two 8-byte slots on from f0.u32h, which is f2.u32h.
    ctx.f2.d = 1.0;
    // Odd register n is u32 element (n - 1) * 2 of f_odd.
    EXPECT_EQ(ctx.f_odd[(3 - 1) * 2], 0x3FF00000u);
    EXPECT_EQ(ctx.f2.u32l, 0u);

    // The same index now starts from f1.u32l and reaches f3.u32l, so the index expression holds in
    // both modes and only the base pointer changes.
    cop0_status_write(&ctx, 0x04000000);
    ctx.f3.u32l = 0x12345678;
    EXPECT_EQ(ctx.f_odd[(3 - 1) * 2], 0x12345678u);
}

struct RoundCase {
    uint32_t mode;
    float in;
    int32_t out;
};

TEST_F(AbiTest, ConversionsFollowTheThreadRoundingMode) {
    // Mode 0 rounds to nearest with ties to even (2.5 gives 2, 3.5 gives 4), 1 towards zero, 2 up
    // and 3 down. The negative inputs tell truncation from rounding down: -2.7 gives -2 in mode 1,
    // while -2.1 gives -3 in mode 3.
    const RoundCase cases[] = {
        {0, 2.5f, 2}, {0, -2.5f, -2}, {0, 3.5f, 4}, {1, 2.7f, 2},   {1, -2.7f, -2},
        {2, 2.1f, 3}, {2, -2.9f, -2}, {3, 2.9f, 2}, {3, -2.1f, -3},
    };
    for (const RoundCase& c : cases) {
        set_cop1_cs(c.mode);
        EXPECT_EQ(get_cop1_cs(), static_cast<int>(c.mode));
        EXPECT_EQ(do_cvt_w_s(c.in), c.out) << "mode " << c.mode << " value " << c.in;
        EXPECT_EQ(do_cvt_w_d(static_cast<double>(c.in)), c.out) << "mode " << c.mode << " value " << c.in;
    }
    // Only the rounding mode is read back: the high bit of the written value does not appear in
    // the result.
    set_cop1_cs(0x1000003);
    EXPECT_EQ(get_cop1_cs(), 3);
    set_cop1_cs(0);
}

TEST_F(AbiTest, RoundingModeBelongsToTheHostThread) {
    set_cop1_cs(1);
    int other = -1;
    std::thread t([&] {
        set_cop1_cs(3);
        other = get_cop1_cs();
    });
    // The join must come before the read of other, which the thread writes through a reference.
    t.join();
    EXPECT_EQ(other, 3);
    EXPECT_EQ(get_cop1_cs(), 1);
    set_cop1_cs(0);
}

TEST_F(AbiTest, ByteAndHalfwordAddressing) {
    uint8_t* rdram = this->rdram();
    *reinterpret_cast<uint32_t*>(rdram) = 0x11223344;
    // On a little-endian host the word is stored as 44 33 22 11, so console byte 0 is host byte 3:
    // the low two address bits are inverted.
    EXPECT_EQ(rd<uint8_t>(rdram, 0x80000000), 0x11);
    EXPECT_EQ(rd<uint8_t>(rdram, 0x80000001), 0x22);
    EXPECT_EQ(rdram[2], 0x22);  // the byte at 0x80000001 is host byte 2
    // Halfwords swap places within the word too: console offset 2 is host offset 0, which holds
    // 0x3344.
    EXPECT_EQ(rd<uint16_t>(rdram, 0x80000002), 0x3344);
    EXPECT_EQ(rd<uint16_t>(rdram, 0x80000000), 0x1122);

    gpr base = 0xFFFFFFFF80000000ULL;
    EXPECT_EQ(MEM_BU(1, base), 0x22);
    EXPECT_EQ(MEM_HU(2, base), 0x3344);
    EXPECT_EQ(MEM_W(0, base), 0x11223344);
    // Console byte 3 is the lowest byte of the host word, so 0x11223344 becomes 0x112233FF.
    MEM_B(3, base) = -1;
    EXPECT_EQ(MEM_BU(3, base), 0xFF);
    EXPECT_EQ(MEM_B(3, base), -1);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(rdram), 0x112233FFu);
    MEM_H(0, base) = static_cast<int16_t>(0x8001);
    EXPECT_EQ(MEM_H(0, base), static_cast<int16_t>(0x8001));
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(rdram), 0x800133FFu);
}

TEST_F(AbiTest, LowAddressesLandAboveTheKsegRange) {
    // Console addresses below 0x80000000 sit at host offsets from 0x80000000
    // up; the console's own 0x80000000 is offset 0.
    gpr low = 0x00000010;
    EXPECT_EQ(ZADOVE_MEM_OFFSET(low), 0x80000010ULL);
    EXPECT_EQ(ZADOVE_MEM_OFFSET(0xFFFFFFFF9FFFFFFFULL), 0x1FFFFFFFULL);
    EXPECT_EQ(zadove_mem::host(rdram(), 0x9FFFFFFC) - rdram(), 0x1FFFFFFC);
}

TEST_F(AbiTest, DoublewordsKeepTheHighWordFirst) {
    uint8_t* rdram = this->rdram();
    // The halves differ so that a plain little-endian 64-bit store, which would put the 2 first,
    // fails the checks.
    wr<uint64_t>(rdram, 0x80000010, (1ULL << 32) + 2);
    EXPECT_EQ(rd<uint32_t>(rdram, 0x80000010), 1u);
    EXPECT_EQ(rd<uint32_t>(rdram, 0x80000014), 2u);
    EXPECT_EQ(LD(0x10, 0xFFFFFFFF80000000ULL), (1ULL << 32) + 2);
    SD(0xAABBCCDD11223344ULL, 0x18, 0xFFFFFFFF80000000ULL);
    EXPECT_EQ(rd<uint32_t>(rdram, 0x80000018), 0xAABBCCDDu);
    wr<double>(rdram, 0x80000020, 1.0);
    EXPECT_EQ(rd<uint32_t>(rdram, 0x80000020), 0x3FF00000u);
    EXPECT_EQ(rd<double>(rdram, 0x80000020), 1.0);
}

TEST_F(AbiTest, UnalignedLoadsFollowBigEndianMemory) {
    uint8_t* rdram = this->rdram();
    // Each byte is 0x10 plus its offset, so an expected value shows which addresses were read.
    mem().write_bytes(0x80000100, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B});
    gpr base = 0xFFFFFFFF80000100ULL;
    struct Case {
        gpr offset;
        uint32_t expected;  // lwl(offset) then lwr(offset + 3): the unaligned word
    };
    const Case cases[] = {{0, 0x10111213}, {1, 0x11121314}, {2, 0x12131415}, {3, 0x13141516}, {5, 0x15161718}};
    for (const Case& c : cases) {
        gpr r = 0xDEADBEEF;
        // At offset 1, lwl puts 11 12 13 in the top three bytes and lwr at offset 4 fills in 14.
        // Nothing of the starting 0xDEADBEEF may survive the pair.
        r = do_lwl(rdram, r, c.offset, base);
        r = do_lwr(rdram, r, c.offset + 3, base);
        EXPECT_EQ(static_cast<uint32_t>(r), c.expected) << "offset " << c.offset;
    }
    // A partial lwl keeps the low bytes of the register.
    EXPECT_EQ(static_cast<uint32_t>(do_lwl(rdram, 0xAABBCCDD, 3, base)), 0x13BBCCDDu);
    EXPECT_EQ(static_cast<uint32_t>(do_lwr(rdram, 0xAABBCCDD, 0, base)), 0xAABBCC10u);

    for (gpr off : {gpr(0), gpr(1), gpr(3)}) {
        gpr r = 0;
        r = do_ldl(rdram, r, off, base);
        r = do_ldr(rdram, r, off + 7, base);
        uint64_t expected = 0;
        for (int i = 0; i < 8; i++) expected = (expected << 8) | (0x10 + off + i);
        EXPECT_EQ(r, expected) << "offset " << off;
    }
}

TEST_F(AbiTest, RelocationHalvesRebuildTheSectionAddress) {
    int32_t addresses[3] = {0, 0, static_cast<int32_t>(0x80418000)};
    // The table is global and the replacement lives on this stack frame, so the saved pointer must
    // go back before the test returns.
    int32_t* saved = section_addresses;
    section_addresses = addresses;
    // A low half with its top bit set borrows one from the high half.
    uint32_t hi = RELOC_HI16(2, 0x10);
    // The address is 0x80418010. Its low half 0x8010 is -0x7FF0 when signed, so the high half is
    // 0x8042: 0x80420000 - 0x7FF0 = 0x80418010.
    int16_t lo = RELOC_LO16(2, 0x10);
    EXPECT_EQ(hi, 0x8042u);
    EXPECT_EQ(lo, static_cast<int16_t>(0x8010));
    EXPECT_EQ((hi << 16) + static_cast<int32_t>(lo), 0x80418010u);
    uint32_t hi2 = RELOC_HI16(2, 0x100);
    int16_t lo2 = RELOC_LO16(2, 0x100);
    EXPECT_EQ((hi2 << 16) + static_cast<int32_t>(lo2), 0x80418100u);
    EXPECT_EQ(section_addr(2, 0x24), 0x80418024u);
    section_addresses = saved;
}

TEST_F(AbiTest, NarrowingForms) {
    // The sum wraps at 32 bits and is then sign-extended to 64.
    EXPECT_EQ(ADD32(0x7FFFFFFF, 1), 0xFFFFFFFF80000000ULL);
    EXPECT_EQ(SUB32(0, 1), 0xFFFFFFFFFFFFFFFFULL);
    EXPECT_EQ(S32(0x1FFFFFFFFULL), -1);
}

TEST_F(AbiTest, MemSizeIsEightMegabytes) {
    zadove_context ctx;
    zadove_context_reset(&ctx);
    osGetMemSize_zadove(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 0x800000u);
}

// Fatal traps say what stopped once, on standard error, and that the
// program ends.
TEST(AbiDeathTest, BreakPrintsItsAddressAndExits1) {
    EXPECT_EXIT(do_break(0x80012340), ::testing::ExitedWithCode(1),
                "^Encountered break at original vram 0x80012340\n\nThe program ends\\.\n$");
}

TEST(AbiDeathTest, SwitchErrorNamesFunctionAndTable) {
    EXPECT_EXIT(switch_error("func_80045A34", 0x80045A50, 0x800F1000), ::testing::ExitedWithCode(1),
                "^Switch-case out of bounds in func_80045A34 at 0x80045A50 for jump table at 0x800F1000\n\n"
                "The program ends\\.\n$");
}

TEST(AbiDeathTest, StatusWriteOfOtherBitsExitsWithoutFR) {
    // The new value sets bit 26 and bit 0 together, yet the message lists only bit 0.
    EXPECT_EXIT(
        {
            zadove_context ctx;
            zadove_context_reset(&ctx);
            cop0_status_write(&ctx, 0x04000001);
        },
        ::testing::ExitedWithCode(1), "^Unhandled status register bits changed: 0x00000001\n\nThe program ends\\.\n$");
}

}  // namespace
