// The translation driver and the instruction translator against a generator
// that records every operation: labels, skips around likely delay slots,
// return points, calls and their resolution, and the functions that must
// fail with a message instead of producing code that jumps nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "zadoveiler/cgenerator.h"
#include "zadoveiler/context.h"
#include "zadoveiler/generator.h"

namespace {

using namespace VexonZadove;

// Instruction words.
uint32_t i_type(uint32_t op, int rs, int rt, int32_t imm) {
    // The mask keeps a negative immediate out of the upper fields. For sw(31, -4, 29) the
    // immediate becomes 0xFFFC and the register and opcode bits stay as given. The helpers below
    // take operands in assembly order, so addiu(rt, rs, imm) and lw(rt, off, base) swap the
    // registers on their way in here.
    return (op << 26) | (uint32_t(rs) << 21) | (uint32_t(rt) << 16) | (uint32_t(imm) & 0xFFFF);
}
uint32_t r_type(uint32_t funct, int rs, int rt, int rd) {
    return (uint32_t(rs) << 21) | (uint32_t(rt) << 16) | (uint32_t(rd) << 11) | funct;
}
uint32_t lui(int rt, uint16_t imm) { return i_type(0x0F, 0, rt, imm); }
uint32_t addiu(int rt, int rs, int32_t imm) { return i_type(0x09, rs, rt, imm); }
uint32_t lw(int rt, int32_t off, int base) { return i_type(0x23, base, rt, off); }
uint32_t sw(int rt, int32_t off, int base) { return i_type(0x2B, base, rt, off); }
uint32_t addu(int rd, int rs, int rt) { return r_type(0x21, rs, rt, rd); }
uint32_t jr(int rs) { return r_type(0x08, rs, 0, 0); }
// The link register sits in the rd field and is fixed at 31 here. The failure case that saves to
// another register has to build its word with r_type directly.
uint32_t jalr(int rs) { return r_type(0x09, rs, 0, 31); }
// A jump word holds only bits 2 to 27 of its target. jal(0x80100800) encodes as 0x0C040200, and
// the upper four bits come from the address of the jump itself. Targets in these tests therefore
// start with the same hex digit as kBase, except the jal(0) words, whose relocation decides the
// callee.
uint32_t jal(uint32_t target) { return (0x03u << 26) | ((target >> 2) & 0x03FFFFFF); }
uint32_t j(uint32_t target) { return (0x02u << 26) | ((target >> 2) & 0x03FFFFFF); }
// Branches count in words from the delay slot, not from the branch. From kBase to kBase + 20 this
// gives (20 - 4) >> 2 = 4. Backwards, from kBase + 32 to kBase, the unsigned difference wraps and
// the cast to int32_t makes it -36 before the shift, so the result is -9.
int32_t branch_offset(uint32_t at, uint32_t target) { return int32_t(target - (at + 4)) >> 2; }
uint32_t beq(uint32_t at, int rs, int rt, uint32_t target) { return i_type(0x04, rs, rt, branch_offset(at, target)); }
uint32_t beql(uint32_t at, int rs, int rt, uint32_t target) { return i_type(0x14, rs, rt, branch_offset(at, target)); }
// Opcode 1 covers a family of branches told apart by the rt field, so 0x10 here is a selector and
// not a register number.
uint32_t bltzal(uint32_t at, int rs, uint32_t target) { return i_type(0x01, rs, 0x10, branch_offset(at, target)); }
uint32_t mtc0(int rt, int rd) { return (0x10u << 26) | (4u << 21) | (uint32_t(rt) << 16) | (uint32_t(rd) << 11); }
uint32_t cfc1(int rt, int cs) { return (0x11u << 26) | (2u << 21) | (uint32_t(rt) << 16) | (uint32_t(cs) << 11); }
uint32_t ctc1(int rt, int cs) { return (0x11u << 26) | (6u << 21) | (uint32_t(rt) << 16) | (uint32_t(cs) << 11); }
constexpr uint32_t kNop = 0;

constexpr uint32_t kBase = 0x80100000;

// Every operation as one line of text.
class RecordingGenerator : public Generator {
public:
    // The generator's operations are const, so the record must be mutable for add() to append to
    // it. A translation never clears it, so a fresh generator is needed for each function whose
    // steps are compared.
    mutable std::vector<std::string> ops;

    void process_binary_op(const BinaryOp& op, const InstructionContext& c) const override {
        // The enum values are written as plain numbers, so inserting a value earlier in one of
        // these enums changes the expected strings below. Operands are not recorded: addiu, addu
        // and a lw turned into an address computation all read "binary 0", and only order and
        // relocation tell them apart.
        add("binary " + std::to_string(int(op.type)) + " reloc " + std::to_string(c.reloc_type));
    }
    void process_unary_op(const UnaryOp& op, const InstructionContext& c) const override {
        add("unary " + std::to_string(int(op.operation)) + " reloc " + std::to_string(c.reloc_type));
    }
    void process_store_op(const StoreOp& op, const InstructionContext&) const override {
        add("store " + std::to_string(int(op.type)));
    }
    void emit_function_start(const std::string& name, size_t index) const override {
        add("start " + name + " " + std::to_string(index));
    }
    void emit_function_end() const override { add("end"); }
    void emit_function_call_lookup(uint32_t addr) const override { add("lookup " + hex(addr)); }
    void emit_function_call_by_register(int reg) const override { add("call_reg " + std::to_string(reg)); }
    void emit_function_call_reference_symbol(const Context&, uint16_t section, size_t symbol,
                                             uint32_t offset) const override {
        // The section is printed in decimal, so the special section SectionImport shows up as
        // 65533 in the expected steps, while the offset is printed in hex. An ordinary section
        // prints its index.
        add("call_ref " + std::to_string(section) + " " + std::to_string(symbol) + " " + hex(offset));
    }
    void emit_function_call(const Context&, size_t index) const override { add("call " + std::to_string(index)); }
    void emit_named_function_call(const std::string& name) const override { add("call_named " + name); }
    void emit_goto(const std::string& target) const override { add("goto " + target); }
    void emit_label(const std::string& label) const override { add("label " + label); }
    void emit_jtbl_addend_declaration(const JumpTable& t, int reg) const override {
        add("addend " + hex(t.jr_vram) + " " + std::to_string(reg));
    }
    void emit_branch_condition(const ConditionalBranchOp& op, const InstructionContext&) const override {
        add("if " + std::to_string(int(op.comparison)));
    }
    void emit_branch_close() const override { add("close"); }
    void emit_switch(const Context&, const JumpTable& t, int reg) const override {
        add("switch " + hex(t.vram) + " " + std::to_string(reg));
    }
    void emit_case(int index, const std::string& label) const override {
        add("case " + std::to_string(index) + " " + label);
    }
    void emit_switch_error(uint32_t instr, uint32_t table) const override {
        add("switch_error " + hex(instr) + " " + hex(table));
    }
    void emit_switch_close() const override { add("switch_close"); }
    void emit_return(const Context&, size_t) const override { add("return"); }
    void emit_check_fr(int fpr) const override { add("check_fr " + std::to_string(fpr)); }
    void emit_check_nan(int fpr, bool is_double) const override {
        add("check_nan " + std::to_string(fpr) + (is_double ? " d" : " s"));
    }
    void emit_cop0_status_read(int reg) const override { add("status_read " + std::to_string(reg)); }
    void emit_cop0_status_write(int reg) const override { add("status_write " + std::to_string(reg)); }
    void emit_cop1_cs_read(int reg) const override { add("cs_read " + std::to_string(reg)); }
    void emit_cop1_cs_write(int reg) const override { add("cs_write " + std::to_string(reg)); }
    void emit_muldiv(mips::InstrId id, int a, int b) const override {
        add("muldiv " + std::string(mips::opcode_name(id)) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    void emit_syscall(uint32_t vram) const override { add("syscall " + hex(vram)); }
    void emit_do_break(uint32_t vram) const override { add("break " + hex(vram)); }
    void emit_pause_self() const override { add("pause"); }
    void emit_trigger_event(uint32_t index) const override { add("event " + std::to_string(index)); }
    void emit_comment(const std::string&) const override { add("comment"); }

    // The operations without the comments.
    std::vector<std::string> steps() const {
        // Filtering here lets the expected lists leave out disassembly comments. A test that cares
        // whether comments were emitted must use count(), which searches the unfiltered record.
        std::vector<std::string> out;
        std::copy_if(ops.begin(), ops.end(), std::back_inserter(out),
                     [](const std::string& s) { return s != "comment"; });
        return out;
    }
    size_t count(const std::string& op) const { return size_t(std::count(ops.begin(), ops.end(), op)); }

private:
    static std::string hex(uint32_t v) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", v);
        return text;
    }
    void add(std::string s) const { ops.push_back(std::move(s)); }
};

// Section 0 at kBase holds the function under test at kBase and any further
// functions given by address; the image holds the words at their offsets.
struct Fixture {
    Context context;

    // The function under test is added first and so has index 0. The others follow in list order
    // from index 1, which is why a call to 0x80100800 is expected as "call 1" in the tests below.
    explicit Fixture(std::vector<uint32_t> words, std::vector<uint32_t> other_functions = {}) {
        Section section;
        section.ram_addr = kBase;
        // The section spans 0x80100000 up to 0x80101000. Tests rely on that range: 0x80100400 lies
        // inside it without a function and counts as a static function of the section, while
        // 0x80200000 lies outside.
        section.size = 0x1000;
        section.relocatable = true;
        context.sections.push_back(section);
        add_function(kBase, std::move(words), "func");
        for (uint32_t vram : other_functions) {
            add_function(vram, {jr(31), kNop}, "other");
        }
    }
    void add_function(uint32_t vram, std::vector<uint32_t> words, std::string name, uint16_t section = 0) {
        Function f;
        f.vram = vram;
        f.rom = vram - kBase;
        f.name = std::move(name);
        f.section_index = section;
        for (uint32_t w : words) {
            // The words are given in host order but kept in the big-endian order of the console,
            // so jr ra, 0x03E00008, is stored as 0x0800E003. The swap takes a little-endian host
            // for granted, unlike the byte loop below, which writes the image most significant
            // byte first on any host.
            f.words.push_back(__builtin_bswap32(w));
        }
        // The image is one flat array starting at kBase, so it must reach the end of the highest
        // function. It only ever grows here, whatever order functions are added in, and the gaps
        // are filled with zeros, which read as nops.
        if (context.rom.size() < f.rom + 4 * words.size()) {
            context.rom.resize(f.rom + 4 * words.size());
        }
        for (size_t i = 0; i < words.size(); ++i) {
            for (int b = 0; b < 4; ++b) context.rom[f.rom + 4 * i + b] = uint8_t(words[i] >> (24 - 8 * b));
        }
        // The index must be taken before the function is appended, because the current size is the
        // position it is about to get. Several functions may share one address, so each address
        // maps to a list of indices.
        context.functions_by_vram[vram].push_back(context.functions.size());
        context.functions.push_back(std::move(f));
    }
};

struct Translated {
    bool ok;
    std::vector<std::string> steps;
    std::string text, out, err;
};

// The lists are passed on by value, yet a caller finds its own vectors filled afterwards, so
// StaticFunctionLists refers to the caller's storage, which must outlive the call. With the
// default there is no list for any section, and a call that needs one fails.
Translated translate(const Context& context, size_t index = 0, StaticFunctionLists statics = {}) {
    RecordingGenerator gen;
    std::ostringstream text;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = zadoveile_function_custom(gen, context, index, text, statics, true);
    // Reading the captured output also ends the capture, and googletest allows one capture per
    // stream at a time. Both are ended here, before a caller can leave its test through a failed
    // ASSERT. Braced initialisation evaluates its members from left to right.
    Translated r{ok, gen.steps(), text.str(), testing::internal::GetCapturedStdout(),
                 testing::internal::GetCapturedStderr()};
    return r;
}

TEST(TranslationDriver, StubbedAndEmptyFunctionsAreOnlyTheirStartAndEnd) {
    Fixture stubbed({addiu(2, 0, 1), jr(31), kNop});
    stubbed.context.functions[0].stubbed = true;
    // The trace line goes straight to the text stream rather than through the generator. That is
    // why it appears in r.text and not among the steps, and why a stubbed function still gets it
    // although its three words are never translated.
    stubbed.context.trace_mode = true;
    Translated r = translate(stubbed.context);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"start func 0", "end"}));
    EXPECT_EQ(r.text, "    TRACE_ENTRY()\n");

    Fixture empty({});
    r = translate(empty.context);
    EXPECT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.steps, (std::vector<std::string>{"start func 0", "end"}));
    EXPECT_EQ(r.text, "");
}

TEST(TranslationDriver, LabelsSkipsAndReturnPoints) {
    const uint32_t a = kBase;
    // 0: beq  -> 5     1: nop   2: beq -> 5   3: nop   4: jal other   5: addiu (delay slot, target)
    // 6: jal other     7: addiu 8: beql -> 0  9: addiu 10: jr ra     11: nop    12: beql -> 0 (last)
    std::vector<uint32_t> w{
        beq(a, 1, 2, a + 20), kNop,           beq(a + 8, 1, 2, a + 20), kNop,           jal(0x80100800), addiu(4, 4, 1),
        jal(0x80100800),      addiu(4, 4, 2), beql(a + 32, 3, 0, a),    addiu(5, 5, 1), jr(31),          kNop,
        beql(a + 48, 3, 0, a)};
    Fixture f(w, {0x80100800});
    const Translated r = translate(f.context);
    ASSERT_TRUE(r.ok) << r.err;
    // The delay slot of a call is emitted twice: ahead of the call, since it runs before the
    // callee, and again at its own address for branches that land on it. The goto to the return
    // label jumps over the second copy; without it the first addiu would add to r4 twice on the
    // way through the call. Nops leave no step, so the delay slots of the two beq are invisible
    // here.
    const std::vector<std::string> expected{
        "start func 0",
        "label L_80100000",  // target of the likely branches
        "if 22",             // beq: block with its delay slot and the jump
        "goto L_80100014",
        "close",
        "if 22",
        "goto L_80100014",
        "close",
        // jal: delay slot, call, jump to the return point
        "binary 0 reloc 0",
        "call 1",
        "goto after_0",
        "label L_80100014",  // one label for the two branches
        "binary 0 reloc 0",
        "label after_0",
        "binary 0 reloc 0",
        "call 1",
        "goto after_1",
        "binary 0 reloc 0",
        "label after_1",
        // beql: the block holds the delay slot; the fall-through skips its copy
        "if 22",
        "binary 0 reloc 0",
        "goto L_80100000",
        "close",
        "goto skip_0",
        "binary 0 reloc 0",
        "label skip_0",
        "return",
        // the last likely branch: no skip jump, no skip label
        "if 22",
        "goto L_80100000",
        "close",
        "end",
    };
    EXPECT_EQ(r.steps, expected);
}

TEST(TranslationDriver, ConditionalCallHoldsItsDelaySlotCallAndReturnJump) {
    const uint32_t a = kBase;
    Fixture f({bltzal(a, 4, 0x80100800), addiu(2, 2, 1), jr(31), kNop}, {0x80100800});
    const Translated r = translate(f.context);
    ASSERT_TRUE(r.ok) << r.err;
    // The delay slot runs exactly once on either path. When the branch is taken, the copy inside
    // the block runs before the call and the goto skips the other one. When it is not taken, the
    // block is passed over and the copy behind it runs.
    EXPECT_EQ(r.steps, (std::vector<std::string>{"start func 0", "if 24", "binary 0 reloc 0", "call 1", "goto after_0",
                                                 "close", "binary 0 reloc 0", "label after_0", "return", "end"}));
}

TEST(TranslationDriver, IdleLoopJumpTableAndSpecialInstructions) {
    const uint32_t a = kBase;
    std::vector<uint32_t> w{
        lui(4, 0x8010),      // 0
        addiu(4, 4, 0x100),  // 1
        addu(4, 4, 15),      // 2
        lw(4, 0, 4),         // 3: the entry's address, never a read
        jr(4),               // 4
        kNop,                // 5
        mtc0(8, 12),         // 6
        ctc1(8, 31),         // 7
        j(a + 32),           // 8: to itself
        addiu(9, 9, 1),      // 9: its delay slot is not translated there
        jr(31),              // 10
        kNop,                // 11
    };
    Fixture f(w);
    // The first two words build 0x80100000 + 0x100, so the table starts at offset 0x100 of the
    // image. Three entries of four bytes end at 0x10C, which is also the end of the image, so no
    // fourth entry can be read.
    f.context.rom.resize(0x10C);
    for (uint32_t k = 0; k < 3; ++k) {
        // The entries are the addresses of words 6, 7 and 8: 0x80100018, 0x8010001C and
        // 0x80100020. They are written big-endian, as the console stores them, and come back as
        // the labels of cases 0 to 2.
        const uint32_t entry = a + 24 + 4 * k;
        for (int b = 0; b < 4; ++b) f.context.rom[0x100 + 4 * k + b] = uint8_t(entry >> (24 - 8 * b));
    }
    const Translated r = translate(f.context);
    ASSERT_TRUE(r.ok) << r.err;
    // The addend names the jr at 0x80100010 and index register 15, and it comes before the addu
    // that mixes the index into the table address. Label L_80100020 is both the third case and the
    // target of the jump to itself, but appears once. That jump becomes a pause, and its delay
    // slot is emitted only at its own place, after it.
    const std::vector<std::string> expected{"start func 0",
                                            "unary 5 reloc 0",
                                            "binary 0 reloc 0",
                                            "addend 0x80100010 15",
                                            "binary 0 reloc 0",  // addu
                                            "binary 0 reloc 0",  // lw as addiu
                                            "switch 0x80100100 4",
                                            "case 0 L_80100018",
                                            "case 1 L_8010001C",
                                            "case 2 L_80100020",
                                            "switch_error 0x80100010 0x80100100",
                                            "switch_close",
                                            "label L_80100018",
                                            "status_write 8",
                                            "label L_8010001C",
                                            "cs_write 8",
                                            "label L_80100020",
                                            "pause",
                                            "binary 0 reloc 0",
                                            "return",
                                            "end"};
    EXPECT_EQ(r.steps, expected);
}

struct FailureCase {
    const char* name;
    std::vector<uint32_t> words;
    const char* message;
};

// Functions whose code would jump nowhere or read outside a list fail with a
// message, and produce no end.
TEST(TranslationDriver, FunctionsThatCannotBeFollowedFail) {
    const uint32_t a = kBase;
    // The function at 0x80100800 exists in these fixtures, so the jal in the last slot has a valid
    // callee and fails for want of a delay slot. The branch to 0x80100200 stays inside section 0
    // but leaves the function's four words, and no function starts there.
    const FailureCase cases[] = {
        {"jump out to no function", {j(0x80200000), kNop}, "Unhandled branch in func"},
        {"branch out to no function", {beq(a, 1, 2, 0x80100200), kNop, jr(31), kNop}, "Unhandled branch in func"},
        {"call in the last slot", {addiu(2, 0, 1), jal(0x80100800)}, "func"},
        {"call through a register in the last slot", {addiu(2, 0, 1), jalr(25)}, "func"},
        {"cop0 register 13", {mtc0(8, 13), jr(31), kNop}, "Unhandled cop0 register in mtc0: 13"},
        {"cfc1 of register 0", {cfc1(8, 0), jr(31), kNop}, "Invalid FP control register for cfc1: 0"},
        {"jalr saving to r30", {r_type(0x09, 25, 0, 30), kNop, jr(31), kNop}, "Invalid return address reg for jalr"},
        {"a trap", {r_type(0x34, 1, 2, 0), jr(31), kNop}, "Unhandled instruction: teq"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.words, {0x80100800});
        const Translated r = translate(f.context);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // A failure does not take back what was already recorded, so the start may still be in the
        // list. The missing end is what shows that translation stopped short.
        EXPECT_EQ(std::count(r.steps.begin(), r.steps.end(), "end"), 0);
    }
}

TEST(TranslationDriver, StaticFunctionsNeedTheirSectionsList) {
    // A jal into the section where no function starts.
    Fixture f({jal(0x80100400), kNop, jr(31), kNop});
    Translated r = translate(f.context);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.err.find("no static-function list holds section 0"), std::string::npos) << r.err;

    // The outer vector is indexed by section, so one list is enough for section 0. The translator
    // appends the address it had to assume a function at and calls it by a name made of section
    // and address, here static_0_80100400.
    std::vector<std::vector<uint32_t>> lists(1);
    r = translate(f.context, 0, lists);
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(lists[0], std::vector<uint32_t>{0x80100400});
    EXPECT_NE(std::find(r.steps.begin(), r.steps.end(), "call_named static_0_80100400"), r.steps.end());
}

TEST(TranslationDriver, RelocationsChooseImmediatesAndCalls) {
    const uint32_t a = kBase;
    Fixture f({lui(4, 0), addiu(4, 4, 0), jal(0), kNop, jal(0), kNop, jal(0), kNop, jr(31), kNop});
    // The first argument counts words, so at = 2 relocates the jal at kBase + 8. The calls below
    // add relocations in ascending address order. Imports and events are picked by symbol index, a
    // game function by section and offset.
    auto reloc = [&](uint32_t at, uint16_t section, uint8_t type, uint32_t offset, bool reference,
                     uint32_t symbol = 0) {
        Reloc r;
        r.address = a + 4 * at;
        r.target_section = section;
        r.type = type;
        r.target_section_offset = offset;
        r.reference_symbol = reference;
        r.symbol_index = symbol;
        f.context.sections[0].relocs.push_back(r);
    };
    // A base-game symbol in a section that does not move keeps the
    // instruction's own immediate; the calls go to an import, an event and
    // a game function.
    f.context.reference_sections.resize(3);
    f.context.reference_sections[2].relocatable = false;
    reloc(0, 2, RelocMipsHi16, 0x10, true);
    reloc(1, 2, RelocMipsLo16, 0x10, true);
    reloc(2, SectionImport, RelocMips26, 0, true, 1);
    reloc(4, SectionEvent, RelocMips26, 0, true, 3);
    reloc(6, 2, RelocMips26, 0x40, true);
    Translated r = translate(f.context);
    ASSERT_TRUE(r.ok) << r.err;
    // The three jal words are identical, with target 0, so the differing calls can come only from
    // the relocations. An event is raised with its symbol index and still gets the jump to a
    // return point like a call. The nops in the delay slots leave nothing between goto and label.
    const std::vector<std::string> expected{"start func 0",     "unary 5 reloc 0",
                                            "binary 0 reloc 0", "call_ref 65533 1 0x00000000",
                                            "goto after_0",     "label after_0",
                                            "event 3",          "goto after_1",
                                            "label after_1",    "call_ref 2 0 0x00000040",
                                            "goto after_2",     "label after_2",
                                            "return",           "end"};
    EXPECT_EQ(r.steps, expected);

    // The same halves in a relocatable section carry the relocation; past
    // the reference sections the context holds, the function fails.
    f.context.reference_sections[2].relocatable = true;
    r = translate(f.context);
    ASSERT_TRUE(r.ok) << r.err;
    // Step 0 is the function start, so the lui is step 1 and the addiu step 2. The relocation
    // numbers 5 and 6 are those of the high and low halves.
    EXPECT_EQ(r.steps[1], "unary 5 reloc 5");
    EXPECT_EQ(r.steps[2], "binary 0 reloc 6");
    f.context.reference_sections.clear();
    r = translate(f.context);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.err.find("reference section 2"), std::string::npos) << r.err;
}

// An optimised `return f(x)` is a j to f, relocated to f when f lies outside
// the code: the call, then the return, whatever the jump's own target says.
TEST(TranslationDriver, JumpsOutOfTheCodeAreTailCalls) {
    struct TailCase {
        const char* name;
        uint16_t section;
        uint32_t symbol;
        uint32_t offset;
        const char* call;
    };
    const TailCase cases[] = {
        {"an import", SectionImport, 2, 0, "call_ref 65533 2 0x00000000"},
        {"a game function", 3, 0, 0x120, "call_ref 3 0 0x00000120"},
        {"an event", SectionEvent, 1, 0, "event 1"},
    };
    for (const TailCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The linker left the jump at a placeholder no function holds.
        Fixture f({j(0x8F000010), addiu(4, 4, 1)});
        Reloc r;
        r.address = kBase;
        r.target_section = c.section;
        r.type = RelocMips26;
        r.symbol_index = c.symbol;
        r.target_section_offset = c.offset;
        r.reference_symbol = true;
        f.context.sections[0].relocs.push_back(r);
        const Translated t = translate(f.context);
        ASSERT_TRUE(t.ok) << t.err;
        // The delay slot is emitted before the call because its effect, here on the argument
        // register r4, must be visible to the callee. The second copy stands at the slot's own
        // address, behind the return.
        EXPECT_EQ(t.steps, (std::vector<std::string>{"start func 0", "binary 0 reloc 0", c.call, "return",
                                                     "binary 0 reloc 0", "end"}));
        EXPECT_NE(t.out.find("[Info] Tail call in func to 0x8F000010"), std::string::npos) << t.out;
    }
}

// A generator that takes the calls ending a function as such.
class TailRecordingGenerator final : public RecordingGenerator {
public:
    // These append to ops directly because add() is private in the base class. Numbers are printed
    // in decimal, offsets and addresses included: offset 0x120 of the game function is expected as
    // 288. The caller's index is recorded only for a call to a function of the code.
    void emit_tail_call(const Context&, size_t index, size_t caller) const override {
        ops.push_back("tail_call " + std::to_string(index) + " from " + std::to_string(caller));
    }
    void emit_tail_call_reference_symbol(const Context&, uint16_t section, size_t symbol, uint32_t offset,
                                         size_t) const override {
        ops.push_back("tail_ref " + std::to_string(section) + " " + std::to_string(symbol) + " " +
                      std::to_string(offset));
    }
    void emit_tail_call_lookup(const Context&, uint32_t addr, size_t) const override {
        ops.push_back("tail_lookup " + std::to_string(addr));
    }
    void emit_tail_call_by_register(const Context&, int reg, size_t) const override {
        ops.push_back("tail_reg " + std::to_string(reg));
    }
};

// Every call that ends a function reaches the generator as a tail call, for
// it to leave the function without a frame; an event raised last is an
// event and a return. A generator that takes no tail calls gets the call
// and the return (the cases above).
TEST(TranslationDriver, CallsThatEndTheFunctionAreTailCalls) {
    const uint32_t a = kBase;
    const uint32_t other = 0x80100800;
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        std::optional<Reloc> reloc;  // at the first instruction
        bool lookup_all_calls;
        std::vector<std::string> steps;
    };
    // The address is fixed at kBase, so the relocation always belongs to word 0, the jump under
    // test.
    const auto relocated = [](uint16_t section, uint32_t symbol, uint32_t offset) {
        Reloc r;
        r.address = kBase;
        r.target_section = section;
        r.type = RelocMips26;
        r.symbol_index = symbol;
        r.target_section_offset = offset;
        r.reference_symbol = true;
        return r;
    };
    // In the branch case the tail call stays inside the condition's block with its own copy of the
    // delay slot, and the path not taken goes on to the second copy and the ordinary return. The
    // jr through r25 has no jump table behind it, so it counts as a call through a register,
    // unlike jr ra, which is a return.
    const Case cases[] = {
        {"a jump to a function of the code",
         {j(other), addiu(4, 4, 1)},
         std::nullopt,
         false,
         {"start func 0", "binary 0 reloc 0", "tail_call 1 from 0", "binary 0 reloc 0", "end"}},
        {"a jump through the lookup",
         {j(other), addiu(4, 4, 1)},
         std::nullopt,
         true,
         {"start func 0", "binary 0 reloc 0", "tail_lookup " + std::to_string(other), "binary 0 reloc 0", "end"}},
        {"a jump to an import",
         {j(0x8F000010), addiu(4, 4, 1)},
         relocated(SectionImport, 2, 0),
         false,
         {"start func 0", "binary 0 reloc 0", "tail_ref 65533 2 0", "binary 0 reloc 0", "end"}},
        {"a jump to a game function",
         {j(0x8F000010), addiu(4, 4, 1)},
         relocated(3, 0, 0x120),
         false,
         {"start func 0", "binary 0 reloc 0", "tail_ref 3 0 288", "binary 0 reloc 0", "end"}},
        {"a jump to an event",
         {j(0x8F000010), addiu(4, 4, 1)},
         relocated(SectionEvent, 1, 0),
         false,
         {"start func 0", "binary 0 reloc 0", "event 1", "return", "binary 0 reloc 0", "end"}},
        {"a branch to a function of the code",
         {beq(a, 4, 0, other), addiu(4, 4, 1), jr(31), kNop},
         std::nullopt,
         false,
         {"start func 0", "if 22", "binary 0 reloc 0", "tail_call 1 from 0", "close", "binary 0 reloc 0", "return",
          "end"}},
        {"a jump through a register",
         {jr(25), addiu(4, 4, 1)},
         std::nullopt,
         false,
         {"start func 0", "binary 0 reloc 0", "tail_reg 25", "binary 0 reloc 0", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a relocation the target must resolve to the function at 0x80100800, index 1. The
        // same jump with lookup_all_calls set goes through the lookup by address, although that
        // function is known.
        Fixture f(c.words, {other});
        if (c.reloc) f.context.sections[0].relocs.push_back(*c.reloc);
        f.context.lookup_all_calls = c.lookup_all_calls;
        TailRecordingGenerator gen;
        std::ostringstream text;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool ok = zadoveile_function_custom(gen, f.context, 0, text, {}, true);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(ok) << err;
        EXPECT_EQ(gen.steps(), c.steps);
    }
}

// A function without a name of its own is named in every message as its C
// text names it, and every note of a tail call says what it is.
TEST(TranslationDriver, MessagesNameAFunctionWithoutAName) {
    const uint32_t other = 0x80100800;
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        bool ok;
        std::string message;
    };
    // The cases cover the separate places that print the name: tail calls, an unresolved jump, the
    // analysis and the translation of an instruction. Most messages include their line end, so
    // nothing may follow the name or address on that line.
    const Case cases[] = {
        {"a branch that is a tail call",
         {beq(kBase, 4, 0, other), kNop, jr(31), kNop},
         true,
         "[Info] Tail call in mod_func_0 to 0x80100800\n"},
        {"a jump that is a tail call", {j(other), kNop}, true, "[Info] Tail call in mod_func_0 to 0x80100800\n"},
        {"a jump through a register", {jr(25), kNop}, true, "[Info] Indirect tail call in mod_func_0\n"},
        {"a jump to no function", {j(0x80200000), kNop}, false, "Unhandled branch in mod_func_0 at 0x80100000"},
        {"an analysis that fails", {sw(31, -4, 29), jr(31), kNop}, false, "Failed to analyze mod_func_0\n"},
        {"an instruction that fails",
         {mtc0(8, 13), jr(31), kNop},
         false,
         "Error in zadoveiling mod_func_0, clearing output file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.words, {other});
        // The fixture names its first function "func", so the name is cleared before translation
        // to make the translator fall back on the one built from the index.
        f.context.functions[0].name.clear();
        const Translated r = translate(f.context);
        EXPECT_EQ(r.ok, c.ok);
        // Notes of tail calls go to stdout and errors to stderr, so both are searched together.
        // The check on the first step holds for failing cases too, the failed analysis included:
        // the start is emitted before any of these failures.
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.steps.front(), "start mod_func_0 0");
    }
}

// Each instruction's disassembly is made for C text, which keeps it as a
// comment, and for no generator that would drop it.
TEST(TranslationDriver, OnlyCTextGetsTheCommentOfEachInstruction) {
    Fixture f({addiu(2, 0, 1), jr(31), kNop});
    RecordingGenerator recording;
    std::ostringstream discarded;
    ASSERT_TRUE(zadoveile_function_custom(recording, f.context, 0, discarded, {}, true));
    // This counts in the raw record, since steps() would drop the comments and pass in either
    // case.
    EXPECT_EQ(recording.count("comment"), 0u);

    std::ostringstream text;
    ASSERT_TRUE(zadoveile_function(f.context, 0, text, {}, true));
    // Only the address and the mnemonic are compared, which leaves the formatting of the operands
    // free to change.
    EXPECT_NE(text.str().find("// 0x80100000: addiu"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("// 0x80100004: jr"), std::string::npos) << text.str();
}

TEST(TranslationDriver, UnexpectedRelocationFailsTheCTextWithoutThrowing) {
    Fixture f({addiu(4, 4, 0), jr(31), kNop});
    Reloc r;
    r.address = kBase;
    r.target_section = 0;
    r.type = RelocMips32;  // a data word's relocation on an immediate
    f.context.sections[0].relocs.push_back(r);
    std::ostringstream text;
    std::vector<std::vector<uint32_t>> lists(1);
    testing::internal::CaptureStderr();
    // Starting from true makes the later check meaningful: ok turns false only if the call returns
    // and reports failure. The macro catches an exception, so the capture below is ended in that
    // case too.
    bool ok = true;
    EXPECT_NO_THROW(ok = zadoveile_function(f.context, 0, text, lists, false));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find("Unexpected reloc type 2"), std::string::npos) << err;
}

struct JalCase {
    const char* name;
    uint32_t target;
    JalResolution expected;
    // Compared only when the expected result is Found; the other rows carry 0 as filler.
    size_t matched;
};

TEST(TranslationDriver, JalResolution) {
    // Section 0 (relocatable) holds the caller; sections 1 and 2 do not move
    // and share 0x80300000; section 3 overlaps 0x80300000 too.
    Fixture f({jal(0x80300000), kNop, jr(31), kNop});
    for (int s = 1; s <= 3; ++s) {
        Section section;
        // Sections 1 and 2 both cover 0x80300000 to 0x80300100, and section 3 starts at
        // 0x80500000. With section 0 these make indices 0 to 3, so 7 further down is a section
        // that does not exist.
        section.ram_addr = s == 3 ? 0x80500000 : 0x80300000;
        section.size = 0x100;
        section.relocatable = false;
        f.context.sections.push_back(section);
    }
    f.add_function(0x80300000, {jr(31), kNop}, "one", 1);    // 1
    f.add_function(0x80300000, {jr(31), kNop}, "two", 2);    // 2
    f.add_function(0x80500000, {jr(31), kNop}, "three", 3);  // 3
    // Both this function and the next have no words and lie outside the range of section 3. Their
    // address alone decides: the one at 0x8F000010 can be called, while the one at 0x80600000 is
    // treated as if it were not there.
    f.add_function(0x8F000010, {}, "patch", 3);              // 4: a patch symbol has no words
    f.add_function(0x80600000, {}, "empty", 3);              // 5: ignored
    const JalCase cases[] = {
        {"shared by two sections that do not move", 0x80300000, JalResolution::Ambiguous, 0},
        {"one function elsewhere", 0x80500000, JalResolution::Found, 3},
        {"patch symbol without words", 0x8F000010, JalResolution::Found, 4},
        {"no words outside the patch range", 0x80600000, JalResolution::NotFound, 0},
        {"in the caller's section, no function", 0x80100040, JalResolution::Static, 0},
        {"nowhere", 0x80700000, JalResolution::NotFound, 0},
    };
    for (const JalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No function here has index 99, so a Found result that forgot to set the index would fail
        // the comparison.
        size_t matched = 99;
        EXPECT_EQ(resolve_jal(f.context, 0, c.target, matched), c.expected);
        if (c.expected == JalResolution::Found) {
            EXPECT_EQ(matched, c.matched);
        }
    }
    size_t matched = 0;
    // The address that is ambiguous from section 0 is resolved from section 2, because a function
    // in the caller's own section takes precedence over one elsewhere at the same address.
    EXPECT_EQ(resolve_jal(f.context, 2, 0x80300000, matched), JalResolution::Found);
    EXPECT_EQ(matched, 2u);
    EXPECT_EQ(resolve_jal(f.context, 7, 0x80500000, matched), JalResolution::Found);  // no such section: no range
    // With this flag even the single match at 0x80500000 is reported as ambiguous, which sends the
    // call through the lookup at run time.
    f.context.lookup_all_calls = true;
    EXPECT_EQ(resolve_jal(f.context, 0, 0x80500000, matched), JalResolution::Ambiguous);

    // The ambiguous call goes through the lookup, with its note.
    f.context.lookup_all_calls = false;
    const Translated r = translate(f.context);
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_NE(std::find(r.steps.begin(), r.steps.end(), "lookup 0x80300000"), r.steps.end());
    EXPECT_NE(r.err.find("[Info] Ambiguous jal target 0x80300000 in function func"), std::string::npos);
}

TEST(TranslationDriver, CTextPrefixOfRegisters) {
    // Register 0 reads as zero on this processor, so it gets no context prefix and its number
    // alone, "0", is already the right C expression.
    EXPECT_EQ(ctx_gpr_prefix(0), "");
    EXPECT_EQ(ctx_gpr_prefix(5), "ctx->r");
    EXPECT_EQ(gpr_to_string(0), "0");
    EXPECT_EQ(gpr_to_string(31), "ctx->r31");
}

}  // namespace
