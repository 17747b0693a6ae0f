// The decoder against the cross disassembler of binutils, word by word: every
// main opcode, SPECIAL function, REGIMM rt, coprocessor rs, branch condition
// and FP format with every function, each with several fillings of its other
// fields from a fixed seed. Mnemonics and every operand field must agree.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support_mips_decoder/instruction.h"
#include "zadove_test/files.h"

extern char** environ;

namespace {

using mips::InstrId;
using mips::Instruction;
using mips::OperandKind;

constexpr const char* kObjdump = "mips-linux-gnu-objdump";

std::filesystem::path find_tool(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Runs the tool with stdout into a file; returns its exit status.
int run_to_file(const std::filesystem::path& tool, const std::vector<std::string>& args,
                const std::filesystem::path& out) {
    std::vector<char*> argv;
    std::string name = tool.string();
    argv.push_back(name.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Text {
    std::string mnemonic;
    std::vector<std::string> operands;
};

std::vector<std::string> split_operands(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, ',')) {
        if (!part.empty()) out.push_back(part);
    }
    return out;
}

// Disassembles the words (placed from base on) with the given machine; the
// result holds one text per word.
std::vector<Text> disassemble_with_binutils(const std::vector<uint32_t>& words, uint32_t base, const char* machine,
                                            const zadove::test::TempDir& dir) {
    const std::filesystem::path tool = find_tool(kObjdump);
    if (tool.empty()) {
        ADD_FAILURE() << kObjdump << " not found on PATH: scripts/install-deps.sh installs binutils-mips-linux-gnu";
        return {};
    }
    std::vector<uint8_t> bytes;
    for (uint32_t w : words) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(w >> shift));
    }
    const auto input = dir / "words.bin";
    const auto output = dir / (std::string(machine).substr(5) + ".txt");
    zadove::test::write_bytes_file(input, bytes);
    char vma[32];
    std::snprintf(vma, sizeof vma, "--adjust-vma=0x%08" PRIx32, base);
    const int status = run_to_file(
        tool, {"-D", "-b", "binary", "-m", machine, "-EB", "-M", "no-aliases,reg-names=numeric", vma, input.string()},
        output);
    if (status != 0) {
        ADD_FAILURE() << kObjdump << " failed with status " << status;
        return {};
    }
    std::vector<Text> texts(words.size());
    std::vector<bool> seen(words.size());
    std::stringstream lines(zadove::test::read_text_file(output));
    std::string line;
    // "    80001000:\t27bdffe8 \taddiu\t$29,$29,-24"
    while (std::getline(lines, line)) {
        const size_t colon = line.find(":\t");
        if (colon == std::string::npos || line.size() < colon + 12 || line.compare(colon + 10, 2, " \t") != 0) continue;
        char* end = nullptr;
        const uint32_t address = static_cast<uint32_t>(std::strtoul(line.c_str(), &end, 16));
        if (end != line.c_str() + colon) continue;
        const size_t index = (address - base) / 4;
        if (index >= words.size()) continue;
        const std::string rest = line.substr(colon + 12);
        const size_t tab = rest.find('\t');
        texts[index] = {rest.substr(0, tab),
                        tab == std::string::npos ? std::vector<std::string>{} : split_operands(rest.substr(tab + 1))};
        seen[index] = true;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        if (!seen[i]) {
            ADD_FAILURE() << "no disassembly for word " << i;
            return {};
        }
    }
    return texts;
}

std::string hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%" PRIx64, v);
    return buf;
}

std::string reg(int n) { return "$" + std::to_string(n); }
std::string fpr(int n) { return "$f" + std::to_string(n); }

// The operands as binutils writes them, each from the decoder's own field.
std::vector<std::string> expected_operands(const Instruction& in) {
    std::vector<std::string> out;
    const uint32_t w = in.getRaw();
    const int16_t simm = static_cast<int16_t>(in.Get_immediate());
    for (OperandKind kind : in.getOperands()) {
        switch (kind) {
            case OperandKind::rs:
                out.push_back(reg(in.GetO32_rs()));
                break;
            case OperandKind::rt:
                out.push_back(reg(in.GetO32_rt()));
                break;
            case OperandKind::rd:
                out.push_back(reg(in.GetO32_rd()));
                break;
            case OperandKind::sa:
                out.push_back(hex(static_cast<uint64_t>(in.Get_sa())));
                break;
            case OperandKind::fs:
                out.push_back(fpr(in.GetO32_fs()));
                break;
            case OperandKind::ft:
                out.push_back(fpr(in.GetO32_ft()));
                break;
            case OperandKind::fd:
                out.push_back(fpr(in.GetO32_fd()));
                break;
            case OperandKind::fr:
                out.push_back(fpr(in.GetO32_fr()));
                break;
            case OperandKind::imm_signed:
                out.push_back(std::to_string(simm));
                break;
            case OperandKind::imm_unsigned:
                out.push_back(hex(in.Get_immediate()));
                break;
            case OperandKind::mem:
                out.push_back(std::to_string(simm) + "(" + reg(in.GetO32_rs()) + ")");
                break;
            case OperandKind::indexed:
                out.push_back(reg(in.GetO32_rt()) + "(" + reg(in.GetO32_rs()) + ")");
                break;
            case OperandKind::branch_target:
            case OperandKind::jump_target:
                out.push_back(hex(in.getBranchVramGeneric()));
                break;
            case OperandKind::cop0d:
                out.push_back(reg(in.Get_cop0d()));
                break;
            case OperandKind::cop1cs:
                out.push_back(reg(in.Get_cop1cs()));
                break;
            case OperandKind::cop2d:
                out.push_back(reg(in.GetO32_rd()));
                break;
            case OperandKind::syscall_code:
                out.push_back(hex((w >> 6) & 0xFFFFF));
                break;
            case OperandKind::break_code:
                out.push_back(hex((w >> 16) & 0x3FF));
                out.push_back(hex((w >> 6) & 0x3FF));
                break;
            case OperandKind::trap_code:
                out.push_back(hex((w >> 6) & 0x3FF));
                break;
            case OperandKind::cache_op:
            case OperandKind::pref_hint:
                out.push_back(hex(static_cast<uint64_t>(in.GetO32_rt())));
                break;
            case OperandKind::prefx_hint:
                out.push_back(hex(static_cast<uint64_t>(in.GetO32_rd())));
                break;
            case OperandKind::cop_function:
                out.push_back(hex(w & 0x01FFFFFF));
                break;
            case OperandKind::fcc:
                out.push_back("$fcc" + std::to_string((w >> 18) & 7));
                break;
        }
    }
    return out;
}

// binutils prints a few forms its own way even with aliases off; this brings
// them to the instruction's plain form with every field written.
Text canonical(Text t, uint32_t word) {
    auto& ops = t.operands;
    const std::string& mn = t.mnemonic;
    if (mn == ".word") return {"invalid", {}};
    if (mn == "dli") return {"ori", {ops.at(0), "$0", ops.at(1)}};
    if (mn == "neg" || mn == "dneg" || mn == "dnegu") {
        return {mn == "neg" ? "sub" : mn == "dneg" ? "dsub" : "dsubu", {ops.at(0), "$0", ops.at(1)}};
    }
    if ((mn == "div" || mn == "divu" || mn == "ddiv" || mn == "ddivu") && ops.size() == 3 && ops[0] == "$0") {
        ops.erase(ops.begin());
    }
    if (mn == "jalr" && ops.size() == 1) ops.insert(ops.begin(), "$31");
    if (mn == "break") ops.resize(2, "0x0");
    if (mn == "syscall") ops.resize(1, "0x0");
    const bool register_trap =
        (word >> 26) == 0 && (mn == "tge" || mn == "tgeu" || mn == "tlt" || mn == "tltu" || mn == "teq" || mn == "tne");
    if (register_trap) ops.resize(3, "0x0");
    // The decoder's own names for two double compares.
    if (mn == "c.sf.d") return {"c.df.d", ops};
    if (mn == "c.seq.d") return {"c.deq.d", ops};
    // The decoder's three pseudo-instructions.
    if (word == 0) return {"nop", {}};
    if (mn == "beq" && ops.size() == 3 && ops[0] == "$0" && ops[1] == "$0") return {"b", {ops[2]}};
    return t;
}

// binutils lists these for every MIPS, but the console's CPU has neither: a
// jalx is a reserved opcode and wait an unnamed coprocessor 0 operation.
Text on_this_cpu(Text t, uint32_t word) {
    if (t.mnemonic == "jalx") return {"invalid", {}};
    if (t.mnemonic == "wait") return {"c0", {hex(word & 0x01FFFFFF)}};
    return t;
}

std::string describe(uint32_t word, uint32_t vram, const Text& t) {
    std::string s = hex(word) + " at " + hex(vram) + ": binutils '" + t.mnemonic;
    for (const auto& o : t.operands) s += " " + o;
    return s + "'";
}

// Words around the 256 MiB boundary and the forms the translator relies on,
// ahead of the sampled ones; the last sits at 0x8FFFFFFC, so its j takes the
// region of its delay slot.
const std::vector<uint32_t> kFixedWords = {
    0x00000000,  // nop
    0x1000FFFF,  // b to itself
    0x10800003,  // beq a0, zero: stays beq
    0x14800003,  // bne a0, zero: stays bne
    0x00801025,  // or v0, a0, zero: stays or
    0x00801021,  // addu v0, a0, zero
    0x00801027,  // nor v0, a0, zero: stays nor
    0x04110004,  // bgezal zero: stays bgezal
    0x00041023,  // subu v0, zero, a0: negu
    0x00041022,  // sub v0, zero, a0: stays sub
    0x0004102F,  // dsubu v0, zero, a0: stays dsubu
    0x2C82FFFF,  // sltiu v0, a0, -1
    0x03E00008,  // jr ra
    0x0320F809,  // jalr t9
    0x0C000004,  // jal within 0x80000000
    0x08000010,  // j from 0x8FFFFFFC: lands in 0x90000000's region
};
constexpr uint32_t kBase = 0x90000000u - 4 * 16;

// Every encoding group's selectors, each with fillings of its other fields.
std::vector<uint32_t> sample_words() {
    std::vector<uint32_t> words = kFixedWords;
    std::mt19937 rng(0x5EED);
    auto add = [&](uint32_t fixed, uint32_t selector_mask) {
        words.push_back(fixed);
        words.push_back(fixed | (rng() & ~selector_mask));
        constexpr uint32_t kFields[] = {0x03E00000, 0x001F0000, 0x0000F800, 0x000007C0, 0x0000003F};
        for (int v = 0; v < 6; ++v) {
            uint32_t bits = 0;
            for (uint32_t field : kFields) {
                if (rng() & 1) bits |= field;
            }
            words.push_back(fixed | (rng() & bits & ~selector_mask));
        }
    };
    for (uint32_t op = 0; op < 64; ++op) add(op << 26, 0xFC000000);
    for (uint32_t f = 0; f < 64; ++f) add(f, 0xFC00003F);
    for (uint32_t rt = 0; rt < 32; ++rt) add((1u << 26) | (rt << 16), 0xFC1F0000);
    for (uint32_t unit = 0; unit < 4; ++unit) {
        const uint32_t op = (16 + unit) << 26;
        for (uint32_t rs = 0; rs < 32; ++rs) add(op | (rs << 21), 0xFFE00000);
        for (uint32_t rt = 0; rt < 32; ++rt) add(op | (8u << 21) | (rt << 16), 0xFFFF0000);
        for (uint32_t fmt = 16; fmt < 32; ++fmt) {
            for (uint32_t f = 0; f < 64; ++f) add(op | (fmt << 21) | f, 0xFFE0003F);
        }
    }
    for (uint32_t f = 0; f < 64; ++f) add((19u << 26) | f, 0xFC00003F);
    // movf and movt (and their FP forms) differ in bit 16 alone.
    for (uint32_t tf = 0; tf < 2; ++tf) {
        add(1u | (tf << 16), 0xFC01003F);
        add((17u << 26) | (16u << 21) | (tf << 16) | 17u, 0xFFE1003F);
        add((17u << 26) | (17u << 21) | (tf << 16) | 17u, 0xFFE1003F);
    }
    return words;
}

const std::set<std::string> kWritesRt = {"lui",    "addi", "addiu", "slti", "sltiu", "andi",  "ori", "xori", "daddi",
                                         "daddiu", "lb",   "lh",    "lwl",  "lw",    "lbu",   "lhu", "lwr",  "lwu",
                                         "ld",     "ldl",  "ldr",   "ll",   "lld",   "sc",    "scd", "mfc0", "dmfc0",
                                         "cfc0",   "mfc1", "dmfc1", "cfc1", "mfc2",  "dmfc2", "cfc2"};
const std::set<std::string> kWritesRd = {
    "sll",   "srl",  "sra",  "sllv", "srlv",   "srav",   "jalr",   "mfhi", "mflo", "dsllv", "dsrlv", "dsrav", "add",
    "addu",  "sub",  "subu", "negu", "and",    "or",     "xor",    "nor",  "slt",  "sltu",  "dadd",  "daddu", "dsub",
    "dsubu", "dsll", "dsrl", "dsra", "dsll32", "dsrl32", "dsra32", "movz", "movn", "movf",  "movt"};

TEST(Decoder, EveryEncodingAgreesWithBinutilsFieldByField) {
    zadove::test::TempDir dir;
    const std::vector<uint32_t> words = sample_words();
    const std::vector<Text> mips3 = disassemble_with_binutils(words, kBase, "mips:4000", dir);
    const std::vector<Text> mips4 = disassemble_with_binutils(words, kBase, "mips:8000", dir);
    ASSERT_EQ(mips3.size(), words.size());
    ASSERT_EQ(mips4.size(), words.size());
    int failures = 0;
    std::set<InstrId> ids_seen;
    std::set<std::string> wrong_flags;
    for (size_t i = 0; i < words.size() && failures < 20; ++i) {
        const uint32_t vram = kBase + static_cast<uint32_t>(4 * i);
        const Instruction in(words[i], vram);
        ids_seen.insert(in.getUniqueId());
        const std::string name(in.getOpcodeName());
        Text want = on_this_cpu(canonical(mips3[i], words[i]), words[i]);
        // A word that MIPS III leaves unnamed but the decoder names is one of
        // the MIPS IV forms: the MIPS IV disassembly must then agree.
        if (name != want.mnemonic && (want.mnemonic == "invalid" || want.mnemonic == "c1")) {
            want = canonical(mips4[i], words[i]);
        }
        const std::vector<std::string> got = expected_operands(in);
        const bool same = name == want.mnemonic && (name == "invalid" || got == want.operands);
        if (!same) {
            ++failures;
            std::string ours = name;
            for (const auto& o : got) ours += " " + o;
            ADD_FAILURE() << describe(words[i], vram, mips3[i]) << ", MIPS IV '" << mips4[i].mnemonic << "', decoder '"
                          << ours << "'";
            continue;
        }
        if (in.isBranch() != (name[0] == 'b' && name != "break")) wrong_flags.insert(name + ": isBranch");
        if (in.modifiesRt() != (kWritesRt.count(name) == 1)) wrong_flags.insert(name + ": modifiesRt");
        if (in.modifiesRd() != (kWritesRd.count(name) == 1)) wrong_flags.insert(name + ": modifiesRd");
    }
    for (const std::string& flag : wrong_flags) ADD_FAILURE() << "wrong " << flag;
    // Every id turned up in the sample, so none of the table's rows went
    // unchecked.
    EXPECT_EQ(ids_seen.size(), static_cast<size_t>(InstrId::count));
    for (size_t id = 0; id < static_cast<size_t>(InstrId::count); ++id) {
        if (!ids_seen.count(static_cast<InstrId>(id))) {
            ADD_FAILURE() << "never decoded: " << mips::opcode_name(static_cast<InstrId>(id));
        }
    }
}

struct Form {
    uint32_t word;
    uint32_t vram;
    InstrId id;
    uint32_t target;
    const char* text;
    const char* text_with_label;
};

// What the translator keys on: the three pseudo-instructions and none other,
// targets, and the text its comments show.
TEST(Decoder, PseudoInstructionsTargetsAndText) {
    const Form forms[] = {
        {0x00000000, 0x80000000, InstrId::nop, 0, "nop", "nop"},
        {0x10000003, 0x80000100, InstrId::b, 0x80000110, "b          0x80000110", "b          L_80000110"},
        {0x1000FFFF, 0x80000100, InstrId::b, 0x80000100, "b          0x80000100", "b          L_80000100"},
        {0x10800003, 0x80000100, InstrId::beq, 0x80000110, "beq        $a0, $zero, 0x80000110",
         "beq        $a0, $zero, L_80000110"},
        {0x5480FFFE, 0x80000100, InstrId::bnel, 0x800000FC, "bnel       $a0, $zero, 0x800000FC",
         "bnel       $a0, $zero, L_800000FC"},
        {0x04110004, 0x80000100, InstrId::bgezal, 0x80000114, "bgezal     $zero, 0x80000114",
         "bgezal     $zero, L_80000114"},
        {0x00801025, 0x80000000, InstrId::or_, 0, "or         $v0, $a0, $zero", nullptr},
        {0x00801027, 0x80000000, InstrId::nor, 0, "nor        $v0, $a0, $zero", nullptr},
        {0x00041023, 0x80000000, InstrId::negu, 0, "negu       $v0, $a0", nullptr},
        {0x00041022, 0x80000000, InstrId::sub, 0, "sub        $v0, $zero, $a0", nullptr},
        {0x0C000010, 0x8FFFFFF8, InstrId::jal, 0x80000040, "jal        0x80000040", "jal        L_80000040"},
        {0x08000010, 0x8FFFFFFC, InstrId::j, 0x90000040, "j          0x90000040", "j          L_90000040"},
        {0x27BDFFE8, 0x80000000, InstrId::addiu, 0, "addiu      $sp, $sp, -0x18", nullptr},
        {0x8FBF0014, 0x80000000, InstrId::lw, 0, "lw         $ra, 0x14($sp)", nullptr},
        {0x40046000, 0x80000000, InstrId::mfc0, 0, "mfc0       $a0, $12", nullptr},
        {0x44C4F800, 0x80000000, InstrId::ctc1, 0, "ctc1       $a0, $31", nullptr},
        {0x46241080, 0x80000000, InstrId::add_d, 0, "add.d      $f2, $f2, $f4", nullptr},
        {0x4620003A, 0x80000000, InstrId::c_seq_d, 0, "c.deq.d    $f0, $f0", nullptr},
        {0xBC800000, 0x80000000, InstrId::cache, 0, "cache      0x0, 0x0($a0)", nullptr},
        {0x0000000F, 0x80000000, InstrId::sync, 0, "sync", nullptr},
        {0x42000018, 0x80000000, InstrId::eret, 0, "eret", nullptr},
        {0x00A400F4, 0x80000000, InstrId::teq, 0, "teq        $a1, $a0, 0x3", nullptr},
        {0x0085000A, 0x80000000, InstrId::movz, 0, "movz       $zero, $a0, $a1", nullptr},
        {0x4C000000, 0x80000000, InstrId::lwxc1, 0, "lwxc1      $f0, $zero($zero)", nullptr},
        {0x7C000000, 0x80000000, InstrId::invalid, 0, "invalid    0x7C000000", nullptr},
    };
    for (const Form& f : forms) {
        const Instruction in(f.word, f.vram);
        SCOPED_TRACE(f.text);
        EXPECT_EQ(in.getUniqueId(), f.id);
        EXPECT_EQ(in.getVram(), f.vram);
        EXPECT_EQ(in.getBranchVramGeneric(), f.target);
        EXPECT_EQ(in.disassemble(0), f.text);
        if (f.text_with_label != nullptr) {
            char label[16];
            std::snprintf(label, sizeof label, "L_%08X", f.target);
            EXPECT_EQ(in.disassemble(0, label), f.text_with_label);
        }
    }
    // Extra justification widens the mnemonic's column.
    EXPECT_EQ(Instruction(0x03E00008, 0x80000000).disassemble(4), "jr             $ra");
    // negu keeps its fields: the translator reads register 0 as its rs.
    const Instruction negu(0x00041023, 0x80000000);
    EXPECT_EQ(negu.GetO32_rs(), 0);
    EXPECT_EQ(negu.GetO32_rt(), 4);
    EXPECT_EQ(negu.GetO32_rd(), 2);
}

}  // namespace
