// Function analysis: jump tables found from the instruction patterns that
// build them (absolute and through gp), stack checks, the reach checks, and
// switches cross-compiled for the console whose tables must come out exactly
// as the linked ELF holds them.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <span>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support_mips_decoder/instruction.h"
#include "zadove_test/files.h"
#include "zadove_test/mod_code_packer.h"
#include "zadoveiler/analysis.h"
#include "zadoveiler/context.h"

namespace {

using VexonZadove::analyze_function;
using VexonZadove::analyze_instruction;
using VexonZadove::Context;
using VexonZadove::Function;
using VexonZadove::FunctionStats;
using VexonZadove::JumpTable;
using VexonZadove::RegState;

// Instruction words.
uint32_t i_type(uint32_t op, int rs, int rt, int32_t imm) {
    // The immediate is cut to its low 16 bits, so a negative one keeps its two's complement form
    // and does not spill into the register fields: -4 becomes 0xFFFC.
    return (op << 26) | (uint32_t(rs) << 21) | (uint32_t(rt) << 16) | (uint32_t(imm) & 0xFFFF);
}
uint32_t r_type(uint32_t funct, int rs, int rt, int rd) {
    // The opcode and the shift amount stay 0; the function code in the low six bits tells these
    // instructions apart.
    return (uint32_t(rs) << 21) | (uint32_t(rt) << 16) | (uint32_t(rd) << 11) | funct;
}
uint32_t lui(int rt, uint16_t imm) { return i_type(0x0F, 0, rt, imm); }
uint32_t addiu(int rt, int rs, int32_t imm) { return i_type(0x09, rs, rt, imm); }
// Loads and stores take their operands in assembly order, register, offset, base, while i_type
// wants the base first. In the cases below register 29 is the stack pointer, 28 is gp and 31 the
// return address.
uint32_t lw(int rt, int32_t off, int base) { return i_type(0x23, base, rt, off); }
uint32_t sw(int rt, int32_t off, int base) { return i_type(0x2B, base, rt, off); }
uint32_t addu(int rd, int rs, int rt) { return r_type(0x21, rs, rt, rd); }
uint32_t or_(int rd, int rs, int rt) { return r_type(0x25, rs, rt, rd); }
uint32_t jr(int rs) { return r_type(0x08, rs, 0, 0); }
uint32_t jalr(int rs) { return r_type(0x09, rs, 0, 31); }
// The word holds bits 2 to 27 of the target; the processor takes the top four from the address of
// the delay slot. For kFunc, 0x80100000 >> 2 is 0x20040000, of which 0x00040000 stays.
uint32_t jal(uint32_t target) { return (0x03u << 26) | ((target >> 2) & 0x03FFFFFF); }
// beq r0, r1 to `target` from an instruction at `at`.
uint32_t beq(uint32_t at, uint32_t target) { return i_type(0x04, 0, 1, int32_t(target - (at + 4)) >> 2); }
// The all-zero word is sll r0, r0, 0, which does nothing; it fills the delay slots after jumps and
// branches.
constexpr uint32_t kNop = 0;

constexpr uint32_t kFunc = 0x80100000;  // the function's address, at image offset 0

// One function at kFunc, image offset 0, in section 0 (which starts there),
// followed by data words at given addresses.
struct Image {
    // Only the code is required, and the constructor is not explicit, so a case can write its
    // image as nested braces: code, then data, size and GOT address where it needs them.
    Image(std::vector<uint32_t> code_words, std::vector<std::pair<uint32_t, uint32_t>> data_words = {},
          std::optional<uint32_t> size = std::nullopt, std::optional<uint32_t> got_address = std::nullopt)
        : code(std::move(code_words)), data(std::move(data_words)), image_size(size), got(got_address) {}
    // Word i lies at kFunc + 4 * i.
    std::vector<uint32_t> code;
    std::vector<std::pair<uint32_t, uint32_t>> data;  // address, word
    // A size given here may also cut data short: kTable + 10 - kFunc leaves two whole entries of
    // three and half of the third.
    std::optional<uint32_t> image_size;               // default: just past the last word
    // The address of the global offset table. Without one, a load from gp is not followed to a
    // table.
    std::optional<uint32_t> got;
};

// What analyze_function is given. The function is held twice, here and as a copy in
// context.functions; a test that changes `function` after build() changes what is analysed, not
// the copy.
struct Built {
    Context context;
    Function function;
    std::vector<mips::Instruction> instructions;
};

// Writes the word with its highest byte first, the console's byte order, whatever the host's is.
// The image grows as needed and the gap is filled with zeros, so words may be put in any order,
// and the space between code and tables reads as zero words.
void put_be32(std::vector<uint8_t>& rom, size_t at, uint32_t word) {
    if (rom.size() < at + 4) {
        rom.resize(at + 4);
    }
    for (int i = 0; i < 4; ++i) {
        rom[at + i] = uint8_t(word >> (24 - 8 * i));
    }
}

// The order matters: code and data are written first, then the image is cut or grown to the size
// asked for, and only then is the section's size taken from it. The section starts at image offset
// 0, so an offset in the image is an address minus kFunc.
Built build(const Image& image) {
    Built b;
    for (size_t i = 0; i < image.code.size(); ++i) {
        put_be32(b.context.rom, 4 * i, image.code[i]);
        // Each word is decoded with its own address, from which the analysis gets the targets of
        // branches and the addresses it reports in its messages and tables.
        b.instructions.emplace_back(image.code[i], kFunc + uint32_t(4 * i));
    }
    for (const auto& [address, word] : image.data) {
        put_be32(b.context.rom, address - kFunc, word);
    }
    if (image.image_size) {
        b.context.rom.resize(*image.image_size);
    }
    VexonZadove::Section section;
    section.ram_addr = kFunc;
    section.size = uint32_t(b.context.rom.size());
    section.got_ram_addr = image.got;
    b.context.sections.push_back(section);
    b.function.vram = kFunc;
    b.function.name = "func";
    // These words are kept as plain values. Those of a packed mod, further down, are in the
    // image's byte order and are swapped before they are decoded.
    b.function.words = image.code;
    b.context.functions.push_back(b.function);
    // Index 0 in context.functions. The map says where functions start, which the cases with
    // pointer tables and with branches out of the function depend on.
    b.context.functions_by_vram[kFunc] = {0};
    return b;
}

// Both output streams are kept, since a message may come out on either of them.
struct Outcome {
    bool ok;
    std::vector<JumpTable> tables;
    std::string out, err;
};

// Nothing may leave this function between the start of the captures and their end: googletest
// allows one capture of a stream at a time, and a second start would abort the program.
Outcome analyze(const Built& b) {
    FunctionStats stats;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = analyze_function(b.context, b.function, b.instructions, stats);
    // A braced list is evaluated from left to right, so this copies the tables and then ends both
    // captures, also when the analysis failed.
    Outcome o{ok, stats.jump_tables, testing::internal::GetCapturedStdout(), testing::internal::GetCapturedStderr()};
    return o;
}

// Builds the expected table from instruction indexes, which are easier to count in a case than
// addresses: lw_at 3 stands for kFunc + 12, 0x8010000C. `addend` is the register with the scaled
// index, 15 or 16 in the cases.
JumpTable table(uint32_t vram, uint32_t addend, uint32_t lw_at, uint32_t addu_at, uint32_t jr_at,
                std::vector<uint32_t> entries, std::optional<uint32_t> got_offset = std::nullopt) {
    JumpTable t;
    t.vram = vram;
    t.addend_reg = addend;
    // Holds because the section of a built image starts at offset 0; kTable gives 0x1230.
    t.rom = vram - kFunc;
    t.lw_vram = kFunc + 4 * lw_at;
    t.addu_vram = kFunc + 4 * addu_at;
    t.jr_vram = kFunc + 4 * jr_at;
    t.got_offset = got_offset;
    t.entries = std::move(entries);
    return t;
}

// Its halves are 0x8010 and 0x1230. The low half is below 0x8000, so its sign extension takes
// nothing from the upper one.
constexpr uint32_t kTable = 0x80101230;
// Three labels inside the function, at its instructions 1, 2 and 4. The image ends right after the
// third word unless a case says otherwise, and that end is what bounds the table.
const std::vector<std::pair<uint32_t, uint32_t>> kThreeCases{
    {kTable, kFunc + 4}, {kTable + 4, kFunc + 8}, {kTable + 8, kFunc + 16}};

// With `ok` true, `tables` is compared and `message` ignored; with `ok` false it is the other way
// round. An accepted case with no tables is one where the jr is not taken for a switch and is no
// error either.
struct Case {
    Case(const char* case_name, Image case_image, bool case_ok, std::vector<JumpTable> case_tables,
         const char* case_message = "")
        : name(case_name),
          image(std::move(case_image)),
          ok(case_ok),
          tables(std::move(case_tables)),
          message(case_message) {}
    const char* name;
    Image image;
    bool ok;
    std::vector<JumpTable> tables;
    const char* message = "";  // expected in stdout or stderr
};

// A table counts as found when the address in the jr can be traced back to a load from a known
// base plus an index. The cases vary how that base is built, how the value travels between
// registers and stack, and what bounds the entries; the later ones cover stack offsets, branches
// and calls.
TEST(FunctionAnalysis, FindsTablesAndRefusesWhatItCannotFollow) {
    const std::vector<uint32_t> kEntries{kFunc + 4, kFunc + 8, kFunc + 16};
    // Traced for the first case: lui gives 0x80100000, addiu makes it 0x80101230, addu adds
    // register 15, lw reads the entry and jr uses it, so addu, lw and jr are instructions 2, 3 and
    // 4. In the case of the negative low half, 0x9230 is sign-extended to -0x6DD0, and 0x80110000
    // - 0x6DD0 is 0x80109230, which is why its upper half is one higher.
    const std::vector<Case> cases{
        {"lui, addiu, addu, lw 0",
         {{lui(4, 0x8010), addiu(4, 4, 0x1230), addu(4, 4, 15), lw(4, 0, 4), jr(4), kNop}, kThreeCases},
         true,
         {table(kTable, 15, 3, 2, 4, kEntries)}},
        {"low half in the lw",
         {{lui(4, 0x8010), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop}, kThreeCases},
         true,
         {table(kTable, 15, 2, 1, 3, kEntries)}},
        {"negative low half",
         {{lui(4, 0x8011), addu(4, 4, 15), lw(4, int16_t(0x9230), 4), jr(4), kNop},
          {{0x80109230, kFunc}, {0x80109234, kFunc + 12}}},
         true,
         {table(0x80109230, 15, 2, 1, 3, {kFunc, kFunc + 12})}},
        {"two low halves: no table",
         {{lui(4, 0x8010), addiu(4, 4, 0x1230), addu(4, 4, 15), lw(4, 0x10, 4), jr(4), kNop}, kThreeCases},
         true,
         {}},
        {"pointer kept on the stack",
         {{lui(4, 0x8010), addiu(4, 4, 0x1230), addu(4, 4, 15), sw(4, 16, 29), lw(6, 16, 29), lw(6, 0, 6), jr(6), kNop},
          kThreeCases},
         true,
         {table(kTable, 15, 5, 2, 6, kEntries)}},
        {"entry moved by addu with r0",
         {{lui(8, 0x8010), addiu(8, 8, 0x1230), addu(8, 8, 15), lw(8, 0, 8), addu(2, 8, 0), jr(2), kNop}, kThreeCases},
         true,
         {table(kTable, 15, 3, 2, 5, kEntries)}},
        {"entry moved by or with r0",
         {{lui(8, 0x8010), addiu(8, 8, 0x1230), addu(8, 8, 15), lw(8, 0, 8), or_(2, 0, 8), jr(2), kNop}, kThreeCases},
         true,
         {table(kTable, 15, 3, 2, 5, kEntries)}},
        {"an overwritten register loses the table",
         {{lui(4, 0x8010), addiu(4, 4, 0x1230), addu(4, 4, 15), lw(4, 0, 4), addiu(4, 0, 1), jr(4), kNop}, kThreeCases},
         true,
         {}},
        {"a table runs up to the next one",
         {{lui(4, 0x8010), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop, lui(5, 0x8010), addu(5, 5, 16),
           lw(5, 0x123C, 5), jr(5), kNop},
          {{kTable, kFunc + 4},
           {kTable + 4, kFunc + 8},
           {kTable + 8, kFunc + 16},
           {kTable + 12, kFunc + 20},
           {kTable + 16, kFunc + 36}}},
         true,
         {table(kTable, 15, 2, 1, 3, kEntries), table(kTable + 12, 16, 7, 6, 8, {kFunc + 20, kFunc + 36})}},
        {"the last table stops at the first word outside the function",
         {{lui(4, 0x8010), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop},
          {{kTable, kFunc + 16}, {kTable + 4, kFunc + 20}, {kTable + 8, kFunc}}},
         true,
         {table(kTable, 15, 2, 1, 3, {kFunc + 16})}},
        {"two jumps through one table",
         {{lui(4, 0x8010), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop, lui(5, 0x8010), addu(5, 5, 15),
           lw(5, 0x1230, 5), jr(5), kNop},
          kThreeCases},
         false,
         {},
         "Failed to determine size of jump table at 0x80101230 for instruction at 0x8010000C\n"},
        // What no switch holds makes the jr a tail call through the loaded
        // word: a table of function pointers, whatever its first entry.
        {"a table whose first word lies outside the function (a game function)",
         {{lui(4, 0x8010), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop}, {{kTable, 0x80200000}}},
         true,
         {}},
        {"a table whose first word is NULL",
         {{lui(4, 0x8010), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop}, {{kTable, 0}, {kTable + 4, kFunc + 4}}},
         true,
         {}},
        {"a table whose first word starts another function",
         {{lui(4, 0x8010), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop},
          {{kTable, kFunc + 0x40}, {kTable + 4, kFunc + 4}}},
         true,
         {}},
        {"the function's own start, then another function's",
         {{lui(4, 0x8010), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop},
          {{kTable, kFunc}, {kTable + 4, kFunc}, {kTable + 8, kFunc + 0x40}}},
         true,
         {}},
        {"the function's own start alone, up to the end of the image",
         {{lui(4, 0x8010), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop}, {{kTable, kFunc}}},
         true,
         {}},
        {"the function's own start alone, up to the next table",
         {{lui(4, 0x8010), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop, lui(5, 0x8010), addu(5, 5, 16),
           lw(5, 0x1234, 5), jr(5), kNop},
          {{kTable, kFunc}, {kTable + 4, kFunc + 20}, {kTable + 8, kFunc + 36}}},
         true,
         {table(kTable + 4, 16, 7, 6, 8, {kFunc + 20, kFunc + 36})}},
        {"a word inside the function off an instruction is no label",
         {{lui(4, 0x8010), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop}, {{kTable, kFunc + 6}}},
         true,
         {}},
        {"a switch's table followed by a table of pointers stops at it",
         {{lui(4, 0x8010), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop, lui(5, 0x8010), addu(5, 5, 16),
           lw(5, 0x1238, 5), jr(5), kNop},
          {{kTable, kFunc + 4}, {kTable + 4, kFunc + 8}, {kTable + 8, kFunc}, {kTable + 12, kFunc + 0x40}}},
         true,
         {table(kTable, 15, 2, 1, 3, {kFunc + 4, kFunc + 8})}},
        {"a table past the image",
         {{lui(4, 0x8020), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop}, kThreeCases},
         false,
         {},
         "Failed to determine size of jump table at 0x80201230 for instruction at 0x8010000C\n"},
        {"a table below the image",
         {{lui(4, 0x8000), addu(4, 4, 15), lw(4, 0, 4), jr(4), kNop}, kThreeCases},
         false,
         {},
         "Failed to determine size of jump table at 0x80000000 for instruction at 0x8010000C\n"},
        {"a table that runs to the end of the image stops there",
         {{lui(4, 0x8010), addu(4, 4, 15), lw(4, 0x1230, 4), jr(4), kNop}, kThreeCases, kTable + 10 - kFunc},
         true,
         {table(kTable, 15, 2, 1, 3, {kFunc + 4, kFunc + 8})}},
        {"a table reached through gp",
         // GOT at +0x100; its entry 8 holds 0x180; the lw's low part 0x20:
         // the table is at section start + 0x1A0, its entries relative to the GOT.
         {{lw(4, 8, 28), addu(4, 4, 15), lw(4, 0x20, 4), addu(4, 4, 28), jr(4), kNop},
          {{kFunc + 0x108, 0x180}, {kFunc + 0x1A0, 4 - 0x100u}, {kFunc + 0x1A4, 12 - 0x100u}},
          std::nullopt,
          kFunc + 0x100},
         true,
         {table(kFunc + 0x1A0, 15, 2, 1, 4, {kFunc + 4, kFunc + 12}, 8)}},
        {"lw from gp without a GOT is no table",
         {{lw(4, 8, 28), addu(4, 4, 15), lw(4, 0x20, 4), addu(4, 4, 28), jr(4), kNop},
          {{kFunc + 0x108, 0x180}, {kFunc + 0x1A0, 4 - 0x100u}}},
         true,
         {}},
        {"a GOT entry past the image",
         {{lw(4, 0x7FF0, 28), addu(4, 4, 15), lw(4, 0x20, 4), addu(4, 4, 28), jr(4), kNop},
          {{kFunc + 0x108, 0x180}},
          std::nullopt,
          kFunc + 0x100},
         false,
         {},
         "Global offset table entry 0x00007FF0 for instruction at 0x80100010 lies outside the code image\n"},
        {"sw to a negative stack offset",
         {{sw(31, -4, 29), jr(31), kNop}},
         false,
         {},
         "Negative offset for sw to stack: -4\n"},
        {"lw from a misaligned stack offset",
         {{lw(4, 6, 29), jr(31), kNop}},
         false,
         {},
         "Invalid alignment on offset for lw from stack: 6\n"},
        {"misaligned and negative: alignment first",
         {{sw(4, -2, 29), jr(31), kNop}},
         false,
         {},
         "Invalid alignment on offset for sw to stack: -2\n"},
        {"no instructions", {{}}, true, {}},
        {"a branch inside", {{beq(kFunc, kFunc + 8), kNop, jr(31), kNop}}, true, {}},
        {"a branch to another function",
         {{beq(kFunc, kFunc), kNop, beq(kFunc + 8, kFunc + 0x40), kNop, jr(31), kNop}},
         true,
         {}},
        {"a branch outside to no function",
         {{beq(kFunc, kFunc + 0x44), kNop, jr(31), kNop}},
         false,
         {},
         "Unhandled branch in func at 0x80100000 to 0x80100044\n"},
        {"a call in the delay slot's place",
         {{jr(31), jal(kFunc)}},
         false,
         {},
         "Call in the last instruction of func at 0x80100004: its delay slot lies past the function\n"},
        {"jalr as the last instruction",
         {{lui(4, 0x8010), jalr(4)}},
         false,
         {},
         "Call in the last instruction of func at 0x80100004: its delay slot lies past the function\n"},
        {"a call with its delay slot", {{jal(kFunc), kNop, jr(31), kNop}}, true, {}},
    };
    // Each case gets a context of its own, so the function added at +0x40 and whatever the image
    // holds do not carry over to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built b = build(c.image);
        // Another function at +0x40 for the tail-branch case.
        b.context.functions_by_vram[kFunc + 0x40] = {1};
        const Outcome o = analyze(b);
        // On a mismatch the captured output is printed with the failure, as the capture has kept
        // it from the console.
        EXPECT_EQ(o.ok, c.ok) << o.out << o.err;
        if (c.ok) {
            // Compares whole tables in order, so a wrong instruction address or a wrong index
            // register fails as well as a wrong entry.
            EXPECT_EQ(o.tables, c.tables);
        } else {
            // The message is searched for, not compared as a whole, so other output around it does
            // not matter.
            EXPECT_NE((o.out + o.err).find(c.message), std::string::npos) << o.out << o.err;
        }
    }
}

// Feeds single instructions to analyze_instruction and looks at the register state it leaves,
// which the tests above see only through the tables found. An addu with r0 may be a plain move or
// the addition of an index, and the state has to serve both readings.
TEST(FunctionAnalysis, AdduOfALuiValueWithR0CarriesTheValueAsAnAddend) {
    // Both start out knowing nothing: 32 empty registers and a stack with no slots. The same two
    // are passed to each call below, so a later instruction sees what the earlier ones left.
    std::array<RegState, 32> regs{};
    std::vector<RegState> stack;
    FunctionStats stats;
    const Function function;
    for (const uint32_t word : {lui(8, 0x8010), addu(2, 8, 0)}) {
        ASSERT_TRUE(analyze_instruction(mips::Instruction(word, kFunc), function, stats, regs, stack, false));
    }
    EXPECT_TRUE(regs[2].has_lui);
    // The immediate of lui is kept already shifted: 0x8010 becomes 0x80100000.
    EXPECT_EQ(regs[2].lui_value, 0x80100000u);
    EXPECT_TRUE(regs[2].has_addend);
    // Of the operands 8 and 0, register 8 holds the lui value, so the other one, r0, is the
    // addend.
    EXPECT_EQ(regs[2].addend_reg, 0);
    // Both words were decoded as if they lay at kFunc, so this is the address recorded for the
    // addu.
    EXPECT_EQ(regs[2].addu_vram, kFunc);
    // Writing to r0 leaves it knowing nothing.
    ASSERT_TRUE(analyze_instruction(mips::Instruction(lui(0, 0x8010), kFunc), function, stats, regs, stack, false));
    // r0 reads as zero whatever is written to it; a lui value kept there would be carried into
    // later moves through r0.
    EXPECT_EQ(regs[0], RegState{});
    // The stack grows only to the highest slot used.
    ASSERT_TRUE(analyze_instruction(mips::Instruction(sw(2, 40, 29), kFunc), function, stats, regs, stack, false));
    // Offset 40 is slot 40 / 4 = 10, so the stack needs slots 0 to 10, eleven in all.
    EXPECT_EQ(stack.size(), 11u);
    // The store copies the whole state of the register, so a load from the same slot can go on
    // with the address where it was left.
    EXPECT_EQ(stack[10], regs[2]);
}

// Only a half relocation reads whether its reference section moves, and only
// when the context does not count every base-game section as relocatable (a
// mod's context, as the loader leaves it, holds no reference sections).
TEST(FunctionAnalysis, RelocationsToReferenceSectionsTheContextHolds) {
    // One relocation and the context it meets. The last two fields have defaults, so that a case
    // names them only when it is not about an ordinary high half.
    struct RelocCase {
        const char* name;
        // An index into the reference sections when reference_symbol is true, or one of the
        // special section values; otherwise an index into the context's own sections.
        uint16_t target_section;
        bool reference_symbol;
        // How many reference sections the context holds; the valid indexes run from 0 to one less.
        size_t reference_sections;
        bool ok;
        uint8_t type = VexonZadove::RelocMipsHi16;
        // Counts every reference section as relocatable without looking at the list, so index 3
        // passes although the list is empty.
        bool all_relocatable = false;
    };
    // With two sections held, index 1 is the last one and index 2 is the first past the end. The
    // import, event and absolute values pass with an empty list, so they must not be used as
    // indexes into it.
    const std::vector<RelocCase> cases{
        {"reference section held", 1, true, 2, true},
        {"past an empty list", 0, true, 0, false},
        {"past the list", 2, true, 2, false},
        {"import", VexonZadove::SectionImport, true, 0, true},
        {"event", VexonZadove::SectionEvent, true, 0, true},
        {"absolute", VexonZadove::SectionAbsolute, true, 0, true},
        {"own section", 0, false, 0, true},
        {"every game section relocatable", 3, true, 0, true, VexonZadove::RelocMipsHi16, true},
        {"a call into the game", 3, true, 0, true, VexonZadove::RelocMips26},
    };
    for (const RelocCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Three instructions, from kFunc to kFunc + 11; the relocation under test sits on the lui,
        // the first of them.
        Built b = build({{lui(4, 0x8010), jr(31), lw(4, 0, 4)}});
        VexonZadove::Reloc reloc;
        reloc.address = kFunc;
        reloc.type = c.type;
        reloc.target_section = c.target_section;
        reloc.reference_symbol = c.reference_symbol;
        // A relocation past the function is not its own.
        VexonZadove::Reloc outside = reloc;
        // kFunc + 12 is the first address after the function. Its section 7 is in none of the
        // lists, so in the cases accepted through their list or a special value, the analysis
        // would fail if it took this relocation for the function's.
        outside.address = kFunc + 12;
        outside.target_section = 7;
        b.context.sections[0].relocs = {reloc, outside};
        // The added sections are empty ones: what counts here is whether the index can be looked
        // up, not what the section holds.
        b.context.reference_sections.resize(c.reference_sections);
        b.context.reference_sections_relocatable = c.all_relocatable;
        const Outcome o = analyze(b);
        // Only the error stream is shown, as it is where the refusal is looked for below.
        EXPECT_EQ(o.ok, c.ok) << o.err;
        if (!c.ok) {
            EXPECT_NE(o.err.find("Relocation at 0x80100000 in func targets reference section"), std::string::npos)
                << o.err;
        }
    }
}

// The section index of a function is checked before it is used: index 1 is refused where the
// context holds one section, whose index is 0. The error names both numbers.
TEST(FunctionAnalysis, AFunctionOfASectionTheContextDoesNotHoldFails) {
    Built b = build({{jr(31), kNop}});
    // Set after build(), which leaves the function in section 0; the section list stays as it was.
    b.function.section_index = 1;
    const Outcome o = analyze(b);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.err, "Function func lies in section 1, but the context holds 1\n");
}

// Switches dense enough for the compiler to build jump tables: cases that
// compute (not constants, which it would turn into a value table), gaps that
// go to the default, a range that does not start at 0, and two switches in
// one function.
constexpr const char* kSwitchSource = R"(
int g;
int dense(int x, int y) {
    switch (x) {
    case 0: return y + 7;
    case 1: return y * 3;
    case 2: return y - 11;
    case 3: return y << 4;
    case 4: return y ^ 0x55;
    case 5: return g = y;
    case 6: return y / 7;
    default: return -1;
    }
}
int gaps(int x, int y) {
    switch (x) {
    case 10: y += 3; break;
    case 11: y *= 5; break;
    case 13: y -= g; break;
    case 14: y >>= 2; break;
    case 16: y |= 0x40; break;
    case 17: y = g * y; break;
    default: y = 0; break;
    }
    return y + 1;
}
int twice(int x, int y, int z) {
    switch (x) {
    case 0: y += z; break;
    case 1: y *= z; break;
    case 2: y -= z; break;
    case 3: y ^= z; break;
    case 4: y = z << 3; break;
    case 5: y = g; break;
    }
    switch (y & 7) {
    case 0: z = y * 9; break;
    case 1: z = y + g; break;
    case 2: z = -y; break;
    case 3: z = y >> 1; break;
    case 4: z = g - y; break;
    case 5: z = y & g; break;
    }
    return z;
}
)";

// Reads a big-endian 32-bit ELF file in place. The span does not own its bytes, so the vector
// behind it has to outlive the view. The arguments of be32 and be16 are offsets in the file, not
// addresses.
struct ElfView {
    std::span<const uint8_t> bytes;
    uint32_t be32(size_t at) const {
        // Each byte is widened before it is shifted, so a high bit in the first one does not reach
        // the sign of an int: 80 10 00 04 gives 0x80100004.
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) |
               bytes[at + 3];
    }
    uint16_t be16(size_t at) const { return uint16_t((bytes[at] << 8) | bytes[at + 1]); }
    // `addr` is where the section lies in memory and `offset` where its bytes are in the file; an
    // address in it is read at offset + (address - addr).
    struct Section {
        uint32_t addr, offset, size;
    };
    // The section of that name, by the section header string table.
    std::optional<Section> section(const std::string& name) const {
        // Fields of the 32-bit ELF header: where the section headers start, how many there are,
        // and which of them describes the table of section names.
        const uint32_t shoff = be32(0x20);
        const uint16_t shnum = be16(0x30);
        const uint16_t shstrndx = be16(0x32);
        // A section header takes 40 bytes, and the word at 16 in it is the section's file offset;
        // here that is where the names start.
        const uint32_t strings = be32(shoff + 40 * shstrndx + 16);
        for (uint16_t i = 0; i < shnum; ++i) {
            const size_t at = shoff + 40 * size_t(i);
            // The first word of a header is the place of its name in the string table, where names
            // end with a zero byte. The comparison takes the whole name, so ".rodata" does not
            // match ".rel.rodata".
            const char* own = reinterpret_cast<const char*>(bytes.data() + strings + be32(at));
            if (name == own) {
                return Section{be32(at + 12), be32(at + 16), be32(at + 20)};
            }
        }
        // The caller has to tell a missing section from an empty one: a source compiled without
        // any jump table has no relocations for .rodata.
        return std::nullopt;
    }
};

// Gets the same tables in two ways and compares them: from the relocations the link left in the
// ELF, which say exactly which words are labels, and from analyze_function, which sees just
// instructions and the image.
TEST(FunctionAnalysis, CompiledSwitchesGiveTheTablesTheObjectHolds) {
    zadove::test::TempDir dir;
    const zadove::test::CrossBuild build = zadove::test::cross_compile_mod(kSwitchSource, {}, dir.path());
    // Each step needs the one before, so a failed build or packing ends the test with its own
    // message.
    ASSERT_TRUE(build.error.empty()) << build.error;
    const std::vector<uint8_t> elf_bytes = zadove::test::read_bytes_file(build.elf);
    zadove::test::PackedMod mod = zadove::test::pack_mod_elf(elf_bytes, {});
    ASSERT_TRUE(mod.error.empty()) << mod.error;
    // The image travels beside the symbol file; the loader puts it in place.
    mod.context.rom = mod.image;
    // Functions carry addresses while function_index is keyed by name, so the map is turned round
    // to name the functions met in the loop below.
    std::map<uint32_t, std::string> names;
    for (const auto& [name, index] : mod.function_index) {
        names[mod.context.functions[index].vram] = name;
    }

    // The tables as the linked object has them: every word of .rodata that a
    // 32-bit relocation fills, with the word the link wrote there.
    const ElfView elf{elf_bytes};
    const auto rodata = elf.section(".rodata");
    const auto rel = elf.section(".rel.rodata");
    // Guards against a comparison of nothing with nothing, which would succeed if the compiler had
    // built the switches as chains of branches.
    ASSERT_TRUE(rodata && rel) << "the switches were not compiled to tables";
    std::map<uint32_t, uint32_t> object_entries;  // address, target
    // A relocation entry is two words, eight bytes: the address it applies to, then its symbol and
    // type. The condition leaves out a last entry that would not fit whole.
    for (uint32_t at = rel->offset; at + 8 <= rel->offset + rel->size; at += 8) {
        const uint32_t address = elf.be32(at);
        // The type is the low byte of the second word. Another type would mean that .rodata holds
        // something other than plain 32-bit addresses, and the map below would not be a list of
        // labels.
        ASSERT_EQ(elf.be32(at + 4) & 0xFF, VexonZadove::RelocMips32);
        // The relocation gives an address, so it is turned into a place in the file through the
        // section's start before the linked word is read.
        object_entries[address] = elf.be32(rodata->offset + (address - rodata->addr));
    }

    // Keyed by the address of the entry, as object_entries is, so the two maps can be compared
    // directly without knowing where one table ends and the next begins.
    std::map<uint32_t, uint32_t> found_entries;
    std::map<std::string, size_t> tables_per_function;
    for (const Function& function : mod.context.functions) {
        const std::string& name = names[function.vram];
        SCOPED_TRACE(name);
        std::vector<mips::Instruction> instructions;
        for (size_t i = 0; i < function.words.size(); ++i) {
            // The words are held in the image's big-endian order, so each is swapped to its value
            // on a little-endian host before it is decoded.
            instructions.emplace_back(__builtin_bswap32(function.words[i]), function.vram + uint32_t(4 * i));
        }
        FunctionStats stats;
        ASSERT_TRUE(analyze_function(mod.context, function, instructions, stats));
        // Functions without tables are entered too, with 0, so a function the source does not name
        // would show in the last comparison.
        tables_per_function[name] = stats.jump_tables.size();
        for (const JumpTable& t : stats.jump_tables) {
            // Table and function lie at the same distance from each other in the image as in
            // memory, so the function's pair of addresses gives the table's place in the image.
            EXPECT_EQ(t.rom, t.vram - function.vram + function.rom);
            EXPECT_EQ(t.section_index, function.section_index);
            // These tables are reached by absolute addresses, not through gp.
            EXPECT_FALSE(t.got_offset);
            // The three instructions are the function's own, in order.
            const auto at = [&](uint32_t vram) { return instructions.at((vram - function.vram) / 4); };
            // An address outside the function makes at() throw, which fails the test, so the
            // lookup also checks that the instruction is the function's own.
            EXPECT_EQ(at(t.jr_vram).getUniqueId(), mips::InstrId::jr);
            EXPECT_EQ(at(t.lw_vram).getUniqueId(), mips::InstrId::lw);
            EXPECT_EQ(at(t.addu_vram).getUniqueId(), mips::InstrId::addu);
            // The index has to be added before the entry is loaded, and the entry loaded before
            // the jump through it.
            EXPECT_LT(t.addu_vram, t.lw_vram);
            EXPECT_LT(t.lw_vram, t.jr_vram);
            const mips::Instruction addu = at(t.addu_vram);
            // addu gives the same sum either way round, so the compiler may put the index in
            // either operand.
            EXPECT_TRUE(int(t.addend_reg) == addu.GetO32_rs() || int(t.addend_reg) == addu.GetO32_rt());
            for (size_t i = 0; i < t.entries.size(); ++i) {
                // emplace refuses an address already present, so a table that ran on into the next
                // one, or was reported twice, fails here.
                EXPECT_TRUE(found_entries.emplace(t.vram + uint32_t(4 * i), t.entries[i]).second);
            }
        }
    }
    // Equality of the maps covers a missing entry, one too many and a wrong target at once.
    EXPECT_EQ(found_entries, object_entries);
    // The exact counts show that the two switches of `twice` were kept apart: had their tables
    // been joined into one, the entries alone would still match.
    EXPECT_EQ(tables_per_function, (std::map<std::string, size_t>{{"dense", 1}, {"gaps", 1}, {"twice", 2}}));
}

}  // namespace

namespace {

// `return table[i](x)`, optimised, loads a function pointer from a table and
// jumps through it: the pattern of a switch, but the words are the starts of
// other functions. A switch beside it keeps its table.
constexpr const char* kPointerTableSource = R"(
static int twice(int x) { return 2 * x + 1; }
static int square(int x) { return x * x - 3; }
static int negate(int x) { return -x; }
static int (*const ops[3])(int) = {twice, square, negate};
int through_table(int i, int x) { return ops[i](x); }
int beside(int k, int y) {
    switch (k) {
    case 0: return y + 7;
    case 1: return y * 3;
    case 2: return y - 11;
    case 3: return y << 4;
    case 4: return y ^ 0x55;
    default: return -1;
    }
}
)";

// Shows both sides of the distinction on compiled code: the pointer table gives no jump table and
// no error, and the switch in the same object is still found.
TEST(FunctionAnalysis, ATableOfFunctionPointersIsNoJumpTable) {
    zadove::test::TempDir dir;
    const zadove::test::CrossBuild build = zadove::test::cross_compile_mod(kPointerTableSource, {}, dir.path());
    ASSERT_TRUE(build.error.empty()) << build.error;
    zadove::test::PackedMod mod = zadove::test::pack_mod_elf(zadove::test::read_bytes_file(build.elf), {});
    ASSERT_TRUE(mod.error.empty()) << mod.error;
    mod.context.rom = mod.image;
    const auto tables_of = [&](const std::string& name) {
        // at() throws for a name the mod does not hold, so a misspelt or dropped function fails
        // the test and is not counted as having no tables.
        const Function& function = mod.context.functions[mod.function_index.at(name)];
        std::vector<mips::Instruction> instructions;
        for (size_t i = 0; i < function.words.size(); ++i) {
            instructions.emplace_back(__builtin_bswap32(function.words[i]), function.vram + uint32_t(4 * i));
        }
        FunctionStats stats;
        // EXPECT and not ASSERT, since the lambda returns a value and ASSERT can only leave a
        // function that returns void. The check also keeps a failed analysis from passing for one
        // that found no table.
        EXPECT_TRUE(analyze_function(mod.context, function, instructions, stats)) << name;
        return stats.jump_tables.size();
    };
    EXPECT_EQ(tables_of("through_table"), 0u);
    // Without this count, an analysis that never finds a table would pass the line above.
    EXPECT_EQ(tables_of("beside"), 1u);
}

}  // namespace
