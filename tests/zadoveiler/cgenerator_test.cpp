// The C text of translated functions: its forms, then the text compiled by
// the host compiler and run on a small console memory. Instruction cases
// are assembled for the console, translated, and run beside the reference
// interpreter; a corpus of C functions is cross-compiled, translated into a
// mod library and run beside the same functions compiled natively.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "reference_interpreter.h"
#include "zadove/translated.h"
#include "zadove_test/files.h"
#include "zadove_test/mod_code_packer.h"
#include "zadoveiler/cgenerator.h"
#include "zadoveiler/context.h"
#include "zadoveiler/generator.h"
#include "zadoveiler/live_generator.h"
#include "zadoveiler/mod_symbols.h"

namespace native {
#include "translation_corpus.c"

// The functions outside the corpus's code.
int corpus_game_scale(int x, int k) { return x * k - 7; }
// The adapters corpus_game_scale_called and corpus_other_mod_called, further down, call these same
// two functions for translated code. Both runs therefore share one formula, and a change here
// reaches the native and the translated side together.
int corpus_other_mod(int x) { return 3 * x + 1; }
}  // namespace native

namespace {

using namespace VexonZadove;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Text forms
// ---------------------------------------------------------------------------

struct FormCase {
    const char* name;
    // Receives a generator writing to a fresh stream and makes a single emit call on it.
    std::function<void(const CGenerator&)> emit;
    // Compared with the whole stream, so the closing newline belongs to the expected text.
    const char* text;
};

// Each row emits one piece of text and compares it in full. The tail of the test covers requests
// the generator cannot serve: it reports on stderr and through failed() and throws nothing, so a
// caller has to ask failed() before using the text.
TEST(CText, Forms) {
    InstructionContext plain;
    plain.rd = 5;
    // Register 0 as a source must print as the literal 0, since it reads as zero on the console.
    // The rows below therefore show 0 wherever Rs is an operand.
    plain.rs = 0;
    plain.rt = 4;
    // An odd float register, because its word form takes a different path from that of an even one
    // such as fd = 2.
    plain.fs = 5;
    plain.fd = 2;
    InstructionContext imm = plain;
    imm.imm16 = 0x10;
    InstructionContext negative = plain;
    // Read as a signed 16-bit value, 0xFFF0 is 0xFFF0 - 0x10000 = -0x10, which the text writes as
    // a minus sign before the magnitude: -0X10.
    negative.imm16 = 0xFFF0;
    InstructionContext relocated = plain;
    relocated.reloc_type = RelocMipsLo16;
    // With this set the immediate is no longer printed as a number. The text names section 3 and
    // offset 0x40 through a macro instead, so the value can follow wherever that section is
    // loaded.
    relocated.reloc_tag_as_reference = true;
    relocated.reloc_section_index = 3;
    relocated.reloc_target_section_offset = 0x40;
    const BinaryOperands or_rs_rt{{UnaryOpType::None, UnaryOpType::None}, {Operand::Rs, Operand::Rt}};
    // The left operand is Rs here as well, so this differs from rs_imm_s only in how the immediate
    // is read: without a sign here, with one there.
    const BinaryOperands rt_imm_u{{UnaryOpType::None, UnaryOpType::None}, {Operand::Rs, Operand::ImmU16}};
    const BinaryOperands rs_imm_s{{UnaryOpType::None, UnaryOpType::None}, {Operand::Rs, Operand::ImmS16}};
    JumpTable table;
    // The address of the table's jr gives the saved offset its variable name, jr_addend_80100010,
    // which keeps the variables of several tables in one function apart.
    table.jr_vram = 0x80100010;
    const FormCase cases[] = {
        {"a move from register 0",
         [&](const CGenerator& g) {
             g.process_binary_op({BinaryOpType::Or64, Operand::Rd, or_rs_rt, false, false}, plain);
         },
         "ctx->r5 = 0 | ctx->r4;\n"},
        {"unsigned immediate",
         [&](const CGenerator& g) {
             g.process_binary_op({BinaryOpType::Or64, Operand::Rt, rt_imm_u, false, false}, imm);
         },
         "ctx->r4 = 0 | 0X10;\n"},
        {"signed immediate",
         [&](const CGenerator& g) {
             g.process_binary_op({BinaryOpType::Add32, Operand::Rt, rs_imm_s, false, false}, negative);
         },
         "ctx->r4 = ADD32(0, -0X10);\n"},
        {"relocated low half of a reference",
         [&](const CGenerator& g) {
             g.process_binary_op({BinaryOpType::Add32, Operand::Rt, rs_imm_s, false, false}, relocated);
         },
         "ctx->r4 = ADD32(0, (int16_t)REF_RELOC_LO16(3, 0X40));\n"},
        {"odd register as a word",
         [&](const CGenerator& g) {
             // f_odd points at the high word of f0 or at the low word of f1, depending on the
             // float mode. For register 5 the index is (5 - 1) * 2 = 8 words, or four 8-byte slots
             // further on: the high word of f4 in one mode and the low word of f5 in the other.
             g.process_unary_op({UnaryOpType::ToInt32, Operand::Rt, Operand::FsU32L, false, false}, plain);
         },
         "ctx->r4 = (int32_t)ctx->f_odd[(5 - 1) * 2];\n"},
        {"writing register 0 is nothing",
         [&](const CGenerator& g) {
             // Rs is register 0 and is the destination here. The write must vanish, yet an empty
             // statement stays behind so that the text remains valid C wherever a statement is
             // expected.
             g.process_unary_op({UnaryOpType::Lui, Operand::Rs, Operand::ImmU16, false, false}, imm);
         },
         ";\n"},
        {"the end of a function", [&](const CGenerator& g) { g.emit_function_end(); }, ";}\n"},
        {"a kept table offset", [&](const CGenerator& g) { g.emit_jtbl_addend_declaration(table, 15); },
         "gpr jr_addend_80100010; jr_addend_80100010 = ctx->r15;\n"},
        {"division never traps", [&](const CGenerator& g) { g.emit_muldiv(mips::InstrId::div, 4, 0); },
         "do_div(ctx->r4, 0, &lo, &hi);\n"},
        {"fixed-direction conversion",
         [&](const CGenerator& g) {
             // The even destination goes straight to its own u32l, without the f_odd detour of the
             // odd-register row. The single-precision source uses f5.fl directly although its
             // number is odd.
             g.process_unary_op({UnaryOpType::RoundWS, Operand::FdU32L, Operand::Fs, false, false}, plain);
         },
         "ctx->f2.u32l = do_round_w_s(ctx->f5.fl);\n"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        // A generator for each row keeps one row's failure from showing up in the failed() check
        // of the next.
        const CGenerator gen(out);
        c.emit(gen);
        EXPECT_EQ(out.str(), c.text);
        EXPECT_FALSE(gen.failed());
    }

    std::ostringstream out;
    const CGenerator gen(out);
    testing::internal::CaptureStderr();
    InstructionContext wrong = plain;
    // A jump relocation makes no sense on a 16-bit immediate, so the operand has no text. The 4 in
    // the expected message is the numeric value of RelocMips26.
    wrong.reloc_type = RelocMips26;
    EXPECT_NO_THROW(gen.process_binary_op({BinaryOpType::Add32, Operand::Rt, rs_imm_s, false, false}, wrong));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unexpected reloc type 4\n");
    EXPECT_TRUE(gen.failed());

    // A mod's context lists no game symbols: the call has no name to take.
    std::ostringstream call_out;
    const CGenerator call_gen(call_out);
    // GoogleTest allows one stderr capture at a time, so each capture has to be collected before
    // the next one starts.
    testing::internal::CaptureStderr();
    call_gen.emit_function_call_reference_symbol(Context{}, 4, 0, 0x40);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not in the context's symbol lists"), std::string::npos);
    EXPECT_TRUE(call_gen.failed());
    // The name is needed before anything can be written, so a failed lookup must leave no
    // half-written call in the stream.
    EXPECT_EQ(call_out.str(), "");

    std::ostringstream store_out;
    const CGenerator store_gen(store_out);
    testing::internal::CaptureStderr();
    // The cast makes a store kind for which no text exists, to reach the branch that handles
    // unknown kinds.
    EXPECT_NO_THROW(store_gen.process_store_op({static_cast<StoreOpType>(99), Operand::Rt}, plain));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unhandled store op\n");
    EXPECT_TRUE(store_gen.failed());
}

struct ConversionCase {
    const char* name;
    // Taking a double lets the .s and .d forms share one table. The lambdas for the .s forms
    // narrow to float first, so do_trunc_l_s sees 7.9f rather than 7.9.
    int64_t (*convert)(double);
    double input;
    int64_t expected;
};

// The doubleword forms that no instruction row reaches give the invalid
// value like the others; the word forms run through the C text below.
TEST(CText, DoublewordConversionsGiveTheInvalidValue) {
    // This is -2^63, which is also the true result for the in-range input -2^63. That row passes
    // with the same number as the out-of-range rows, while 2^63 is one past the largest value and
    // is invalid. In the round rows halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    constexpr int64_t invalid = std::numeric_limits<int64_t>::min();
    const ConversionCase cases[] = {
        {"trunc.l.d", [](double v) { return do_trunc_l_d(v); }, -7.9, -7},
        {"trunc.l.s", [](double v) { return do_trunc_l_s(float(v)); }, 7.9, 7},
        {"round.l.d", [](double v) { return do_round_l_d(v); }, -2.5, -3},
        {"round.l.s", [](double v) { return do_round_l_s(float(v)); }, 2.5, 3},
        {"ceil.l.d", [](double v) { return do_ceil_l_d(v); }, 2.1, 3},
        {"ceil.l.s", [](double v) { return do_ceil_l_s(float(v)); }, -2.9, -2},
        {"floor.l.d", [](double v) { return do_floor_l_d(v); }, -2.1, -3},
        {"floor.l.s", [](double v) { return do_floor_l_s(float(v)); }, 2.9, 2},
        {"trunc.l.d of NaN", [](double v) { return do_trunc_l_d(v); }, std::nan(""), invalid},
        {"round.l.s of 1e19", [](double v) { return do_round_l_s(float(v)); }, 1e19, invalid},
        {"ceil.l.d of -1e19", [](double v) { return do_ceil_l_d(v); }, -1e19, invalid},
        {"floor.l.d of 2^63", [](double v) { return do_floor_l_d(v); }, 9223372036854775808.0, invalid},
        {"floor.l.d of -2^63", [](double v) { return do_floor_l_d(v); }, -9223372036854775808.0, invalid},
        {"cvt.l.d of infinity", [](double v) { return do_cvt_l_d(v); }, HUGE_VAL, invalid},
    };
    for (const ConversionCase& c : cases) {
        EXPECT_EQ(c.convert(c.input), c.expected) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Building and loading C text
// ---------------------------------------------------------------------------

class HostLibrary {
public:
    // Writes the text to a file, compiles it and loads the result. Nothing is thrown: a failed
    // step leaves its message in error(), which callers check before asking for symbols, as no
    // library is loaded in that case.
    HostLibrary(const std::string& source, const fs::path& dir) {
        const fs::path cpp = dir / "text.cpp";
        const fs::path so = dir / "text.so";
        const fs::path log = dir / "build.log";
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the compiler reads it.
        std::ofstream(cpp) << source;
        // With -Bsymbolic the library's references to its own globals bind inside the library, so
        // equal names elsewhere in the process cannot take their place. Both output streams of the
        // compiler go to the log, which becomes the error message.
        const std::string command = std::string(ZADOVE_TEST_HOST_CXX) +
                                    " -std=c++20 -O1 -fPIC -shared -Wl,-Bsymbolic -I" ZADOVE_TEST_TRANSLATED_INCLUDE
                                    " -I" ZADOVE_TEST_ADDRESS_INCLUDE " " +
                                    cpp.string() + " -o " + so.string() + " > " + log.string() + " 2>&1";
        if (std::system(command.c_str()) != 0) {
            error_ = "host compiler failed:\n" + zadove::test::read_text_file(log);
            return;
        }
        // Lazy: routines of the runtime that no case calls need no definition.
        handle_ = ::dlopen(so.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (handle_ == nullptr) {
            error_ = ::dlerror();
        }
    }
    // Unloading invalidates every pointer that symbol() or function() gave out, so the object has
    // to outlive all calls into the library.
    ~HostLibrary() {
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }
    // A copy would hold the same handle and close it a second time.
    HostLibrary(const HostLibrary&) = delete;
    HostLibrary& operator=(const HostLibrary&) = delete;

    const std::string& error() const { return error_; }
    // T is the type of the variable itself and the result is its address. For section_addresses
    // declared as a pointer, T is int32_t* and the caller can store a new pointer through the
    // result; for an array, T is the element type and the result can be indexed. A name that is
    // absent gives null.
    template <class T>
    T* symbol(const std::string& name) const {
        return reinterpret_cast<T*>(::dlsym(handle_, name.c_str()));
    }
    // Here the looked-up address is the code itself, not a variable that holds a function pointer,
    // so it can be called directly.
    zadove_func_ptr function(const std::string& name) const {
        return reinterpret_cast<zadove_func_ptr>(::dlsym(handle_, name.c_str()));
    }

private:
    // Null until dlopen succeeds, which tells the destructor whether there is something to close.
    void* handle_ = nullptr;
    std::string error_;
};

// What C text in the runtime's form needs of the runtime, for one test.
constexpr const char* kRuntimePrelude = R"(#include "zadove/translated.h"
extern "C" {
int32_t* section_addresses;
zadove_func_ptr zadove_function_table[kFunctionTableSpan / 4];
zadove_func_ptr get_function_slow(int32_t) { std::abort(); }
zadove_func_ptr get_function(int32_t) { std::abort(); }
void cop0_status_write(zadove_context* ctx, gpr value) {
    ctx->status_reg = (uint32_t)value;
    ctx->mips3_float_mode = (value >> 26) & 1;
    ctx->f_odd = ctx->mips3_float_mode ? &ctx->f1.u32l : &ctx->f0.u32h;
}
gpr cop0_status_read(zadove_context* ctx) { return (gpr)(int32_t)ctx->status_reg; }
void switch_error(const char*, uint32_t, uint32_t) { std::abort(); }
void do_break(uint32_t) { std::abort(); }
void pause_self(uint8_t*) {}
uint32_t last_event = 0xFFFFFFFF;
void zadove_trigger_event(uint8_t*, zadove_context*, uint32_t event_index) { last_event = event_index; }
}
)";

// Text in the runtime's form builds against the header and what the runtime
// defines alone: an event it raises needs no base index of its own.
TEST(CText, RuntimeFormEventsCountFromTheGamesOwn) {
    zadove::test::TempDir dir;
    std::ostringstream text;
    // The prelude has to come first in the text, because the function emitted after it uses the
    // header and the runtime entries declared there.
    text << kRuntimePrelude;
    const CGenerator gen(text);
    gen.emit_function_start("raise_event", 0);
    gen.emit_trigger_event(5);
    gen.emit_return(Context{}, 0);
    gen.emit_function_end();
    ASSERT_FALSE(gen.failed());
    const HostLibrary library(text.str(), dir.path());
    // An identifier that neither the header nor the prelude declares would stop the host compiler,
    // so an unwanted base index in the event call shows up here as a build error.
    ASSERT_EQ(library.error(), "");
    const zadove_func_ptr fn = library.function("raise_event");
    uint32_t* const last_event = library.symbol<uint32_t>("last_event");
    ASSERT_NE(fn, nullptr);
    ASSERT_NE(last_event, nullptr);
    std::vector<uint8_t> rdram(0x100);
    zadove_context ctx;
    // The context is uninitialised storage up to this call.
    zadove_context_reset(&ctx);
    fn(rdram.data(), &ctx);
    // The prelude sets last_event to 0xFFFFFFFF, so reading 5 proves that the call happened and
    // that nothing was added to the index.
    EXPECT_EQ(*last_event, 5u);
}

// ---------------------------------------------------------------------------
// The reference run of a function: the interpreter steps the table-driven
// instructions; control flow, hi/lo and the FP control register are run
// here, the way the console's CPU runs them.
// ---------------------------------------------------------------------------

uint64_t sext32(uint64_t v) { return uint64_t(int64_t(int32_t(v))); }

// Fills hi and lo for the eight multiply and divide instructions. The word forms first cut both
// operands to 32 bits and store each 32-bit result sign-extended to 64, unsigned forms included,
// because the console keeps words in that form.
void reference_muldiv(mips::InstrId id, uint64_t rs, uint64_t rt, reference::CpuState& s) {
    using mips::InstrId;
    switch (id) {
        case InstrId::mult: {
            const int64_t p = int64_t(int32_t(rs)) * int64_t(int32_t(rt));
            s.lo = sext32(uint64_t(p));
            s.hi = sext32(uint64_t(p >> 32));
            break;
        }
        case InstrId::multu: {
            // For 0xFFFFFFFF times 2 the product is 0x1FFFFFFFE. lo becomes 0xFFFFFFFFFFFFFFFE,
            // sign-extended even though the multiply is unsigned, and hi becomes 1.
            const uint64_t p = uint64_t(uint32_t(rs)) * uint64_t(uint32_t(rt));
            s.lo = sext32(p);
            s.hi = sext32(p >> 32);
            break;
        }
        case InstrId::dmult: {
            // The product of two 64-bit values needs up to 128 bits; the halves of this wide
            // product are lo and hi.
            const __int128 p = __int128(int64_t(rs)) * __int128(int64_t(rt));
            s.lo = uint64_t(p);
            s.hi = uint64_t((unsigned __int128)p >> 64);
            break;
        }
        case InstrId::dmultu: {
            const unsigned __int128 p = (unsigned __int128)rs * rt;
            s.lo = uint64_t(p);
            s.hi = uint64_t(p >> 64);
            break;
        }
        // A zero divisor leaves the dividend in hi and -1 (1 for a negative
        // signed dividend) in lo; the overflowing doubleword quotient
        // divides by 1.
        case InstrId::div: {
            // Both operands are held in 64 bits so that -2^31 divided by -1 does not overflow on
            // the host. The quotient 2^31 is then cut back by sext32 to 0xFFFFFFFF80000000, and
            // the remainder is 0.
            const int64_t a = int32_t(rs), b = int32_t(rt);
            s.hi = b == 0 ? uint64_t(a) : sext32(uint64_t(a % b));
            // The zero test comes before the division, which C++ leaves undefined for a zero
            // divisor. With -7 divided by 0, hi is -7 and lo is 1; with 7 divided by 0, hi is 7
            // and lo is all ones.
            s.lo = b == 0 ? (a >= 0 ? ~0ull : 1) : sext32(uint64_t(a / b));
            break;
        }
        case InstrId::divu: {
            const uint32_t a = uint32_t(rs), b = uint32_t(rt);
            s.hi = b == 0 ? sext32(a) : sext32(a % b);
            s.lo = b == 0 ? ~0ull : sext32(a / b);
            break;
        }
        case InstrId::ddiv: {
            const int64_t a = int64_t(rs);
            int64_t b = int64_t(rt);
            // No wider type takes up the overflow as in the word form, so the case is replaced
            // before dividing. Dividing -2^63 by 1 gives -2^63 with remainder 0, which is the
            // wrapped result of dividing by -1.
            if (a == std::numeric_limits<int64_t>::min() && b == -1) b = 1;
            s.hi = b == 0 ? uint64_t(a) : uint64_t(a % b);
            s.lo = b == 0 ? (a >= 0 ? ~0ull : 1) : uint64_t(a / b);
            break;
        }
        case InstrId::ddivu:
            s.hi = rt == 0 ? rs : rs % rt;
            s.lo = rt == 0 ? ~0ull : rs / rt;
            break;
        default:
            break;
    }
}

// A likely branch runs its delay slot only when it is taken. run_reference asks this after a
// branch falls through, to decide whether the slot is skipped.
bool is_likely(mips::InstrId id) {
    using mips::InstrId;
    switch (id) {
        case InstrId::beql:
        case InstrId::bnel:
        case InstrId::blezl:
        case InstrId::bgtzl:
        case InstrId::bltzl:
        case InstrId::bgezl:
        case InstrId::bltzall:
        case InstrId::bgezall:
        case InstrId::bc1fl:
        case InstrId::bc1tl:
            return true;
        default:
            return false;
    }
}

// One instruction without control flow; an empty text when it ran.
std::string reference_plain(const mips::Instruction& in, reference::CpuState& s, reference::ConsoleMemory m) {
    using mips::InstrId;
    const InstrId id = in.getUniqueId();
    // Register 0 reads as zero here whatever the state's array holds in that place.
    const auto reg = [&](int n) { return n == 0 ? uint64_t(0) : s.gpr[n]; };
    switch (id) {
        case InstrId::nop:
            return {};
        case InstrId::mult:
        case InstrId::multu:
        case InstrId::dmult:
        case InstrId::dmultu:
        case InstrId::div:
        case InstrId::divu:
        case InstrId::ddiv:
        case InstrId::ddivu:
            reference_muldiv(id, reg(in.GetO32_rs()), reg(in.GetO32_rt()), s);
            return {};
        // Only the rounding field of the control register is kept.
        case InstrId::ctc1:
            // The low two bits select the rounding mode. Writing 0x01000003 keeps 3 and writing
            // 0x01000000 keeps 0, and cfc1 below gives back that field alone.
            s.rounding_mode = uint32_t(reg(in.GetO32_rt())) & 3;
            return {};
        case InstrId::cfc1:
            // Register 0 cannot be written, so the read is dropped rather than stored.
            if (in.GetO32_rt() != 0) s.gpr[in.GetO32_rt()] = s.rounding_mode;
            return {};
        default:
            break;
    }
    const reference::Outcome o = reference::step(in, s, m);
    // Everything but Done is refused, branch outcomes included. A branch placed in a delay slot
    // therefore ends the run with a message instead of being half executed.
    if (o != reference::Outcome::Done) {
        return "the reference does not run " + in.disassemble(0);
    }
    return {};
}

// Runs a function from its first word until jr $31, changing the state and the memory in place.
// The result is empty on a normal return and otherwise says why the run stopped, in which case the
// state is only partly advanced.
std::string run_reference(const Function& f, reference::CpuState& s, reference::ConsoleMemory m) {
    std::vector<mips::Instruction> code;
    for (size_t i = 0; i < f.words.size(); ++i) {
        // The words are kept in the console's byte order and are swapped before decoding. The
        // address goes along because branch targets are computed relative to it.
        code.emplace_back(__builtin_bswap32(f.words[i]), f.vram + uint32_t(4 * i));
    }
    const auto at = [&](uint32_t pc) -> const mips::Instruction* {
        // For an address below the function the unsigned subtraction wraps to a large number, so
        // the single comparison below rejects addresses on either side: 4 bytes before the start
        // gives k = 0x3FFFFFFF.
        const uint32_t k = (pc - f.vram) / 4;
        return k < code.size() ? &code[k] : nullptr;
    };
    uint32_t pc = f.vram;
    // The bound turns a loop that never ends into a failure message instead of a hanging test.
    for (int steps = 0; steps < 100000; ++steps) {
        const mips::Instruction* in = at(pc);
        if (in == nullptr) return "ran out of the function";
        const mips::InstrId id = in->getUniqueId();
        const auto delay = [&]() -> std::string {
            const mips::Instruction* slot = at(pc + 4);
            return slot ? reference_plain(*slot, s, m) : "no delay slot";
        };
        if (id == mips::InstrId::jr) {
            // The target is read before the delay slot runs, since the instruction in the slot may
            // overwrite the register.
            const uint32_t target = uint32_t(s.gpr[in->GetO32_rs()]);
            // A jump through $31 is the return: the run ends with the slot's own result, which is
            // empty when the slot ran. Jumps through other registers, as from a jump table, go on
            // at the target.
            if (std::string e = delay(); !e.empty() || in->GetO32_rs() == 31) return e;
            pc = target;
            continue;
        }
        if (id == mips::InstrId::j || id == mips::InstrId::b) {
            if (std::string e = delay(); !e.empty()) return e;
            pc = in->getBranchVramGeneric();
            continue;
        }
        if (in->isBranch()) {
            // The condition is settled before the delay slot runs, because the slot may change a
            // register that the branch compares.
            const reference::Outcome o = reference::step(*in, s, m);
            const bool taken = o == reference::Outcome::BranchTaken;
            if (!taken && is_likely(id)) {
                // A likely branch that is not taken cancels its slot: 4 bytes for the branch and 4
                // for the slot are passed over.
                pc += 8;
                continue;
            }
            if (std::string e = delay(); !e.empty()) return e;
            // The slot has already run by now, so falling through also continues 8 bytes on, not
            // 4.
            pc = taken ? in->getBranchVramGeneric() : pc + 8;
            continue;
        }
        if (std::string e = reference_plain(*in, s, m); !e.empty()) return e;
        pc += 4;
    }
    return "did not return";
}

// ---------------------------------------------------------------------------
// Instruction cases
// ---------------------------------------------------------------------------

constexpr uint32_t kData = 0x80001000;  // r8 points here
// 64 KiB is enough: the cases touch a few dozen bytes from kData on and use no stack.
constexpr size_t kSmallMemory = 0x10000;

struct InsnCase {
    std::string name;
    std::string body;  // console assembly, before the return
    // Pairs of register number and full 64-bit value, so a case can hold a word that is not
    // sign-extended.
    std::vector<std::pair<int, uint64_t>> gprs;
    std::vector<std::pair<int, uint64_t>> fprs;  // whole slots
    // True selects the mode with 32 separate float registers. In the other mode an odd register is
    // the high word of the even one before it.
    bool fr = false;
};

// The float's bits land in the low word of the slot and the high word is zero.
uint64_t single_bits(float v) { return std::bit_cast<uint32_t>(v); }
uint64_t double_bits(double v) { return std::bit_cast<uint64_t>(v); }

// A case is identified by its position in this list: the assembly, the export names and the test
// loop all derive the same name from the index. hi, lo and the float condition are not compared
// between the two runs, so a case that uses them has to move them into registers or branch on
// them.
std::vector<InsnCase> instruction_cases() {
    std::vector<InsnCase> cases;
    const auto add = [&](std::string name, std::string body, std::vector<std::pair<int, uint64_t>> gprs,
                         std::vector<std::pair<int, uint64_t>> fprs = {}, bool fr = false) {
        cases.push_back({std::move(name), std::move(body), std::move(gprs), std::move(fprs), fr});
    };
    const uint64_t big = 0xFFFFFFFF87654321ull;
    // The write in these two instructions must disappear in the translation; any other register or
    // byte that changed would show in the comparison.
    add("addu into r0 has no effect", "addu $0, $4, $5\n addiu $0, $4, 3", {{4, 1}, {5, 2}});
    // Bit 31 is set while the upper half is zero, so the two readings of sra differ: shifting the
    // word alone gives 0xFF000000, shifting all 64 bits gives 0x0F000000.
    add("sra of a value not sign-extended", "sra $2, $4, 4\n srl $3, $4, 4\n sll $6, $4, 1",
        {{4, 0x00000000F0000000ull}});
    // The count 0x63 is 99. The word shifts use its low five bits, 99 - 96 = 3, and the doubleword
    // shift its low six, 99 - 64 = 35.
    add("variable shifts mask their count", "srav $2, $4, $5\n srlv $3, $4, $5\n sllv $6, $4, $5\n dsrav $7, $4, $5",
        {{4, big}, {5, 0x63}});
    // The forms ending in 32 add 32 to the written count, so dsll32 by 3 shifts by 35.
    add("doubleword shifts", "dsll32 $2, $4, 3\n dsrl32 $3, $4, 1\n dsra32 $6, $4, 2\n dsrl $7, $4, 9\n dsra $9, $4, 9",
        {{4, 0x80000000F0000001ull}});
    // sltiu sign-extends its immediate and then compares without sign, so -1 stands for the
    // largest value: 1 is below it and all ones is not.
    add("set-on-less forms", "slt $2, $4, $5\n sltu $3, $4, $5\n slti $6, $4, -1\n sltiu $7, $4, -1\n sltiu $9, $5, -1",
        {{4, ~0ull}, {5, 1}});
    add("logic and immediates",
        "nor $2, $4, $5\n xor $3, $4, $5\n andi $6, $4, 0xFF0F\n ori $7, $4, 0x8000\n xori $9, $4, 0xFFFF\n lui $10, "
        "0x8765",
        {{4, big}, {5, 0x1234}});
    // The operands separate the widths. subu gives the word 0xFFFFFFFE, which sign-extends to -2,
    // while dsubu gives 0x00000000FFFFFFFE, as 0x7FFFFFFF is taken from nothing but doubled.
    add("32- and 64-bit adds",
        "addu $2, $4, $5\n subu $3, $4, $5\n daddu $6, $4, $5\n dsubu $7, $4, $5\n daddiu $9, $4, -2\n negu $10, $4",
        {{4, 0x7FFFFFFFull}, {5, 0xFFFFFFFF80000001ull}});
    // Every multiply overwrites hi and lo, so both are moved out before the next one. For mult the
    // low words are -0x789ABCDF and -13; their product 0x61FDB9753 leaves 0x1FDB9753 in lo and 6
    // in hi.
    add("multiplies",
        "mult $4, $5\n mflo $2\n mfhi $3\n multu $4, $5\n mflo $6\n mfhi $7\n dmult $4, $5\n mflo $9\n mfhi $10\n "
        "dmultu $4, $5\n mflo $11\n mfhi $12",
        {{4, big}, {5, 0xFFFFFFFFFFFFFFF3ull}});
    add("hi and lo moves", "mthi $4\n mtlo $5\n mfhi $2\n mflo $3", {{4, big}, {5, 17}});
    struct Div {
        const char* op;
        // The dividend goes into r4 and the divisor into r5.
        uint64_t a, b;
    };
    const Div divs[] = {
        {"div", 7, 0},
        {"div", ~6ull, 0},  // -7
        {"div", 0xFFFFFFFF80000000ull, ~0ull},
        {"div", 7, ~1ull},
        {"divu", 7, 0},
        {"divu", 0xFFFFFFFF80000005ull, 3},
        {"ddiv", 0x8000000000000000ull, ~0ull},
        {"ddiv", 7, 0},
        {"ddiv", ~6ull, 0},
        {"ddiv", ~99ull, 7},
        {"ddivu", 5, 0},
        {"ddivu", ~0ull, 10},
    };
    for (const Div& d : divs) {
        // The $0 destination makes the assembler emit the bare instruction. In the form with a
        // real destination it would add its own checks for a zero divisor, and those would hide
        // what the translation does.
        add(std::string(d.op) + " of " + std::to_string(d.a) + " by " + std::to_string(d.b),
            std::string(d.op) + " $0, $4, $5\n mflo $2\n mfhi $3", {{4, d.a}, {5, d.b}});
    }

    // Memory: r8 points at 0x10 0x11 ... 0x2F; registers start non-zero so
    // that every kept byte shows.
    const std::vector<std::pair<int, uint64_t>> mem_regs{
        {8, 0xFFFFFFFF00000000ull | kData}, {2, 0xA1A2A3A4A5A6A7A8ull}, {3, 0xB1B2B3B4B5B6B7B8ull}};
    // Offsets 32 to 39 hold 0x89ABCDEF and 0xF0E0D0C0, values with their sign bits set, so the
    // signed and unsigned loads give different registers: at offset 35, lb extends 0xEF with ones
    // and lbu with zeros.
    add("aligned loads",
        "lb $2, 35($8)\n lbu $3, 35($8)\n lh $6, 34($8)\n lhu $7, 34($8)\n lw $9, 36($8)\n lwu $10, 36($8)\n ld $11, "
        "32($8)",
        mem_regs);
    add("aligned stores", "sb $4, 1($8)\n sh $4, 6($8)\n sw $4, 8($8)\n sd $4, 16($8)",
        {{8, 0xFFFFFFFF00000000ull | kData}, {4, big}});
    // The word forms have four alignments and the doubleword forms eight, so k below 4 adds both
    // kinds of case.
    for (int k = 0; k < 8; ++k) {
        const std::string at = std::to_string(k) + "($8)";
        if (k < 4) {
            // The two loads go to different registers, so each shows the bytes it keeps. At offset
            // 1, lwl puts 0x11, 0x12 and 0x13 above the kept byte of r2, giving the low word
            // 0x111213A8, and lwr puts 0x10 and 0x11 below the kept bytes of r3, giving
            // 0xB5B61011.
            add("lwl and lwr at " + std::to_string(k), "lwl $2, " + at + "\n lwr $3, " + at, mem_regs);
            // The right-hand store goes 8 bytes further on, so it cannot cover a wrong byte from
            // the left-hand one. For k = 1, swl writes bytes 1 to 3 and swr writes bytes 8 and 9.
            add("swl and swr at " + std::to_string(k), "swl $2, " + at + "\n swr $3, " + std::to_string(k + 8) + "($8)",
                mem_regs);
        }
        add("ldl and ldr at " + std::to_string(k), "ldl $2, " + at + "\n ldr $3, " + at, mem_regs);
        add("sdl and sdr at " + std::to_string(k), "sdl $2, " + at + "\n sdr $3, " + std::to_string(k + 8) + "($8)",
            mem_regs);
    }
    // Here f1 and f3 are the high words of slots f0 and f2. Slot f2 starts with a pattern in both
    // halves; lwc1 to f2 replaces the low one and mtc1 to f3 the high one.
    add("float loads and stores in the 16-register mode",
        "lwc1 $f1, 0($8)\n lwc1 $f2, 4($8)\n swc1 $f1, 40($8)\n ldc1 $f4, 8($8)\n sdc1 $f4, 48($8)\n mtc1 $4, $f3\n "
        "mfc1 $2, $f3\n dmtc1 $4, $f6\n dmfc1 $3, $f6",
        {{8, 0xFFFFFFFF00000000ull | kData}, {4, big}}, {{2, 0x1111111122222222ull}});
    // f1 is a slot of its own in this mode, so the pattern placed in f0 has to survive the load of
    // f1 unchanged.
    add("float loads and moves in the 32-register mode",
        "lwc1 $f1, 0($8)\n mtc1 $4, $f5\n mfc1 $2, $f5\n swc1 $f1, 44($8)",
        {{8, 0xFFFFFFFF00000000ull | kData}, {4, big}}, {{0, 0x3333333344444444ull}}, true);

    // Singles sit in slots 2 and 4, doubles in 12 and 14. The values -0.3 and -1/3 have no exact
    // binary form, so the arithmetic on them has to round and a difference in precision would
    // show.
    const std::vector<std::pair<int, uint64_t>> floats{
        {2, single_bits(1.5f)}, {4, single_bits(-0.3f)}, {12, double_bits(2.25)}, {14, double_bits(-1.0 / 3.0)}};
    add("single arithmetic",
        "add.s $f0, $f2, $f4\n sub.s $f6, $f2, $f4\n mul.s $f8, $f2, $f4\n div.s $f10, $f2, $f4\n sqrt.s $f16, $f2\n "
        "neg.s $f18, $f4\n abs.s $f20, $f4\n mov.s $f22, $f2",
        {}, floats);
    add("double arithmetic",
        "add.d $f0, $f12, $f14\n sub.d $f2, $f12, $f14\n mul.d $f4, $f12, $f14\n div.d $f6, $f12, $f14\n sqrt.d $f8, "
        "$f12\n neg.d $f10, $f14\n abs.d $f16, $f14\n mov.d $f18, $f12",
        {}, floats);
    // Slot 20 holds the word -7 with a zero upper half, for the .w sources. Slot 22 holds
    // -12345678901, which does not fit in 32 bits, so reading it as a word would give a wrong
    // result.
    add("conversions between widths",
        "cvt.d.s $f0, $f2\n cvt.s.d $f6, $f14\n cvt.s.w $f8, $f20\n cvt.d.w $f10, $f20\n cvt.s.l $f16, $f22\n cvt.d.l "
        "$f18, $f22",
        {},
        {{2, single_bits(1.5f)},
         {14, double_bits(-1.0 / 3.0)},
         {20, uint64_t(uint32_t(-7))},
         {22, uint64_t(-12345678901ll)}});

    // Float to integer, NaN and out-of-range values included.
    const float singles[] = {
        2.5f, -2.5f, 3.7f, -0.4f, std::nanf(""), 3e9f, -3e9f, 1e19f, -std::numeric_limits<float>::infinity()};
    // The values near 2^31 sit on the edge: 2147483647.6 truncates or floors to the largest word,
    // but rounds up to 2^31, which is out of range. -2147483649.0 lies one below the smallest
    // word, and -9.3e18 lies below -2^63, so it fails for doublewords too.
    const double doubles[] = {2.5, -3.5, 7.9, std::nan(""), 2147483647.6, -2147483649.0, 1e19, -9.3e18};
    const char* to_word[] = {"cvt.w", "trunc.w", "round.w", "ceil.w", "floor.w"};
    for (const char* op : to_word) {
        for (float v : singles) {
            add(std::string(op) + ".s of " + std::to_string(v), std::string(op) + ".s $f0, $f2", {},
                {{2, single_bits(v)}});
        }
        for (double v : doubles) {
            add(std::string(op) + ".d of " + std::to_string(v), std::string(op) + ".d $f0, $f2", {},
                {{2, double_bits(v)}});
        }
    }
    for (float v : singles) add("cvt.l.s of " + std::to_string(v), "cvt.l.s $f0, $f2", {}, {{2, single_bits(v)}});
    for (double v : doubles) add("cvt.l.d of " + std::to_string(v), "cvt.l.d $f0, $f2", {}, {{2, double_bits(v)}});
    // The modes are nearest, toward zero, up and down. For modes 0 to 3, -2.5 gives -2, -2, -2, -3
    // and 3.5 gives 4, 3, 4, 3. The sum 1 + 1e-8 stays at 1 except in mode 2, where it becomes the
    // next float above.
    for (int mode = 0; mode < 4; ++mode) {
        add("rounding mode " + std::to_string(mode),
            "ctc1 $4, $31\n cvt.w.s $f0, $f2\n cvt.w.d $f4, $f6\n cvt.l.s $f8, $f2\n add.s $f10, $f12, $f14\n cfc1 $2, "
            "$31",
            {{4, uint64_t(mode)}},
            {{2, single_bits(-2.5f)}, {6, double_bits(3.5)}, {12, single_bits(1.0f)}, {14, single_bits(1e-8f)}});
    }
    // The values read back must be 3 and then 0: the higher bit set in both inputs is dropped.
    add("only the rounding bits of the control register", "ctc1 $4, $31\n cfc1 $2, $31\n ctc1 $5, $31\n cfc1 $3, $31",
        {{4, 0x01000003}, {5, 0x01000000}});

    // Compares, seen through the branches on the condition.
    const char* compares[] = {"c.f",  "c.un", "c.eq",  "c.ueq", "c.olt", "c.ult",
                              "c.lt", "c.le", "c.ole", "c.ngt", "c.seq"};
    // One pair is ordered below, one is equal and one is unordered because of the NaN.
    const std::pair<float, float> pairs[] = {{1.0f, 2.0f}, {2.0f, 2.0f}, {std::nanf(""), 1.0f}};
    for (const char* c : compares) {
        for (const auto& [x, y] : pairs) {
            for (const char* branch : {"bc1t", "bc1fl"}) {
                // The counters show the path. bc1t taken leaves r2 = 1 and r3 = 0; not taken it
                // leaves 1 and 1. For bc1fl not taken the slot is skipped, leaving 0 and 1. The
                // double compare after it adds 1 to r6 when its condition is false.
                add(std::string(c) + " " + std::to_string(x) + " " + std::to_string(y) + " " + branch,
                    std::string(c) + ".s $f2, $f4\n nop\n " + branch +
                        " 1f\n addiu $2, $2, 1\n addiu $3, $3, 1\n1:\n " + c +
                        ".d $f6, $f8\n nop\n bc1t 2f\n nop\n addiu $6, $6, 1\n2:",
                    {}, {{2, single_bits(x)}, {4, single_bits(y)}, {6, double_bits(x)}, {8, double_bits(y)}});
            }
        }
    }

    // Branches, plain and likely, on negative, zero and positive values.
    const char* branches[] = {"beq $4, $5",  "bne $4, $5",  "blez $4",  "bgtz $4",  "bltz $4",  "bgez $4",
                              "beql $4, $5", "bnel $4, $5", "blezl $4", "bgtzl $4", "bltzl $4", "bgezl $4"};
    // r2 counts runs of the delay slot and r3 the fall-through path, so a plain branch and its
    // likely twin differ in r2 when not taken. The jump at the end must run its slot, so r6
    // becomes 1, and must pass over r7, which stays 0. With r5 = 5, the value 5 is the equal case.
    for (const char* b : branches) {
        for (uint64_t v : {~0ull, 0ull, 5ull}) {
            add(std::string(b) + " with " + std::to_string(int64_t(v)),
                std::string(b) +
                    ", 1f\n addiu $2, $2, 1\n addiu $3, $3, 1\n1:\n j 2f\n addiu $6, $6, 1\n addiu $7, $7, 1\n2:",
                {{4, v}, {5, 5}});
        }
    }
    return cases;
}

// The name ties a case's assembly label, its export and its entry in the built library together,
// so all three have to use the same index.
std::string case_name(size_t i) { return "insn_case_" + std::to_string(i); }

std::string assembly(const std::vector<InsnCase>& cases) {
    // noreorder keeps the delay slots as written, where the assembler would otherwise fill or move
    // them. noat allows the use of $1, which the jump table function needs, and gp=64 admits the
    // doubleword instructions.
    std::string text = ".set noreorder\n.set noat\n.set gp=64\n.text\n";
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string name = case_name(i);
        text += ".globl " + name + "\n.type " + name + ", @function\n" + name + ":\n " + cases[i].body +
                "\n jr $31\n nop\n.size " + name + ", .-" + name + "\n";
    }
    // A relocated address whose low half is 0x8000 or above.
    text +=
        ".globl insn_reloc\n.type insn_reloc, @function\ninsn_reloc:\n lui $2, %hi(reloc_target)\n"
        " addiu $2, $2, %lo(reloc_target)\n lui $3, %hi(reloc_target)\n lw $3, %lo(reloc_target)($3)\n"
        " jr $31\n nop\n.size insn_reloc, .-insn_reloc\n"
        // A jump table whose add sits in a jump's delay slot, so that the
        // text holds it twice.
        ".globl insn_jump_table\n.type insn_jump_table, @function\ninsn_jump_table:\n"
        " sltiu $1, $4, 3\n beq $1, $0, 9f\n sll $2, $4, 2\n lui $3, %hi(jt_table)\n"
        " addiu $3, $3, %lo(jt_table)\n j 3f\n addu $3, $3, $2\n3:\n lw $3, 0($3)\n jr $3\n nop\n"
        "jt_a: b 9f\n ori $5, $0, 11\njt_b: b 9f\n ori $5, $0, 22\njt_c: ori $5, $0, 33\n9:\n jr $31\n nop\n"
        ".size insn_jump_table, .-insn_jump_table\n"
        ".data\njt_table: .word jt_a, jt_b, jt_c\n.space 0x8010\nreloc_target: .word 0x5EED1234\n";
    // The cross compiler takes C source, so the assembly is wrapped in a file-level asm statement,
    // one string literal to a line. The lines are not escaped, so a case body must hold neither
    // quotes nor backslashes.
    std::string c = "__asm__(\n";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        c += "\"" + line + "\\n\"\n";
    }
    return c + ");\n";
}

// Puts a reference state into a fresh context for the translated function. Register 0 is left out,
// and float slots are copied as raw bits so that a NaN keeps its pattern.
void place_state(const reference::CpuState& s, zadove_context* ctx) {
    zadove_context_reset(ctx);
    for (int n = 1; n < 32; ++n) zadove_reg(ctx, n) = s.gpr[n];
    for (int n = 0; n < 32; ++n) zadove_freg(ctx, n).u64 = s.fpr[n];
    if (s.fr) {
        // These three fields describe one mode and must agree: bit 26 of the status register, the
        // mode flag, and f_odd pointing at f1's low word. The prelude's cop0_status_write derives
        // the same three from one value.
        ctx->status_reg = 0x04000000;
        ctx->mips3_float_mode = 1;
        ctx->f_odd = &ctx->f1.u32l;
    }
}

// Reads a context back for comparison. Fields that the context cannot supply are copied from the
// state passed in; callers pass the finished reference state, so those fields compare equal and
// test nothing.
reference::CpuState read_state(const zadove_context* ctx, const reference::CpuState& before) {
    reference::CpuState s = before;
    // Indexing from r0 relies on the registers lying one after another in the context.
    for (int n = 1; n < 32; ++n) s.gpr[n] = (&ctx->r0)[n];
    for (int n = 0; n < 32; ++n) s.fpr[n] = (&ctx->f0)[n].u64;
    s.hi = before.hi;  // hi and lo live inside the translated function
    s.lo = before.lo;
    s.fp_condition = before.fp_condition;
    s.rounding_mode = uint32_t(get_cop1_cs());
    return s;
}

// Lays down the bytes 0x10 to 0x4F from kData on, then replaces offsets 32 to 39 with words whose
// sign bits are set, for the signed loads.
void fill_memory(std::vector<uint8_t>& rdram) {
    for (uint32_t i = 0; i < 0x40; ++i) {
        wr<uint8_t>(rdram.data(), kData + i, 0x10 + i);
    }
    wr<uint32_t>(rdram.data(), kData + 32, 0x89ABCDEF);
    wr<uint32_t>(rdram.data(), kData + 36, 0xF0E0D0C0);
}

// Leaves out registers that are zero, to keep a failure message short; a register missing from one
// of the two lines is zero there.
std::string describe(const reference::CpuState& s) {
    std::ostringstream out;
    out << std::hex;
    for (int n = 1; n < 32; ++n) {
        if (s.gpr[n] != 0) out << " r" << std::dec << n << std::hex << "=" << s.gpr[n];
    }
    for (int n = 0; n < 32; ++n) {
        if (s.fpr[n] != 0) out << " f" << std::dec << n << std::hex << "=" << s.fpr[n];
    }
    out << " mode=" << s.rounding_mode;
    return out.str();
}

// Building is slow, so the whole case list is translated into one library shared by the tests. A
// failed step is stored as text here and reported by SetUp for every test, since the step itself
// runs before the first test starts.
class CTextInstructions : public testing::Test {
protected:
    // One cross build, one translation and one host build for every case.
    static void SetUpTestSuite() {
        dir_ = new zadove::test::TempDir;
        cases_ = new std::vector<InsnCase>(instruction_cases());
        mod_ = new zadove::test::PackedMod;
        zadove::test::ModPackOptions options;
        // A function has to be exported under its case name, because the tests later find it by
        // that name in the packed mod and in the library.
        for (size_t i = 0; i < cases_->size(); ++i) options.exports.push_back(case_name(i));
        options.exports.push_back("insn_reloc");
        options.exports.push_back("insn_jump_table");
        const zadove::test::CrossBuild build = zadove::test::cross_compile_mod(assembly(*cases_), {}, dir_->path());
        if (!build.error.empty()) {
            setup_error_ = new std::string(build.error);
            return;
        }
        *mod_ = zadove::test::pack_mod_elf(zadove::test::read_bytes_file(build.elf), options);
        if (!mod_->error.empty()) {
            setup_error_ = new std::string(mod_->error);
            return;
        }
        mod_->context.rom = mod_->image;
        std::ostringstream text;
        text << kRuntimePrelude;
        std::vector<std::vector<uint32_t>> statics(mod_->context.sections.size());
        for (size_t i = 0; i < mod_->context.functions.size(); ++i) {
            if (!zadoveile_function(mod_->context, i, text, statics, false)) {
                setup_error_ = new std::string("translation failed for " + mod_->context.functions[i].name);
                return;
            }
        }
        // The library is kept even when its build failed; the recorded error stops the tests
        // before they ask it for a function.
        library_ = new HostLibrary(text.str(), dir_->path());
        if (!library_->error().empty()) setup_error_ = new std::string(library_->error());
    }
    static void TearDownTestSuite() {
        // The library is unloaded before the object for its directory goes, as that directory
        // holds the loaded file.
        delete library_;
        delete mod_;
        delete cases_;
        delete dir_;
        delete setup_error_;
        library_ = nullptr;
        setup_error_ = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test works with a
        // missing library.
        if (setup_error_ != nullptr) GTEST_FAIL() << *setup_error_;
    }

    static const Function& function(const std::string& name) {
        return mod_->context.functions.at(mod_->function_index.at(name));
    }

    static inline zadove::test::TempDir* dir_ = nullptr;
    static inline std::vector<InsnCase>* cases_ = nullptr;
    static inline zadove::test::PackedMod* mod_ = nullptr;
    static inline HostLibrary* library_ = nullptr;
    static inline std::string* setup_error_ = nullptr;
};

TEST_F(CTextInstructions, EveryCaseMatchesTheReference) {
    ASSERT_FALSE(cases_->empty());
    for (size_t i = 0; i < cases_->size(); ++i) {
        const InsnCase& c = (*cases_)[i];
        SCOPED_TRACE(c.name);
        reference::CpuState start;
        for (const auto& [n, v] : c.gprs) start.gpr[n] = v;
        for (const auto& [n, v] : c.fprs) start.fpr[n] = v;
        start.fr = c.fr;

        // Each side gets its own memory with equal contents, so a store that is wrong, missing or
        // too wide shows in the comparison at the end.
        std::vector<uint8_t> ref_memory(kSmallMemory), c_memory(kSmallMemory);
        fill_memory(ref_memory);
        fill_memory(c_memory);
        reference::CpuState expected = start;
        // The interpreter runs the same packed words that were translated, and advances expected
        // in place from the starting state.
        const std::string err = run_reference(function(case_name(i)), expected, {ref_memory.data(), kSmallMemory});
        ASSERT_EQ(err, "");

        const zadove_func_ptr fn = library_->function(case_name(i));
        ASSERT_NE(fn, nullptr);
        zadove_context ctx;
        place_state(start, &ctx);
        fn(c_memory.data(), &ctx);
        const reference::CpuState got = read_state(&ctx, expected);
        // A ctc1 case leaves its rounding mode set on the host. It is put back after read_state
        // has recorded it and before the next case, whose arithmetic would otherwise round in that
        // mode.
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(got, expected) << "got:     " << describe(got) << "\nexpected:" << describe(expected);
        EXPECT_TRUE(c_memory == ref_memory);
    }
}

TEST_F(CTextInstructions, RelocatedHalvesRebuildTheLoadedAddress) {
    // The reference runs the immediates as linked: the target's link address.
    reference::CpuState linked;
    // Large enough to hold the section both at its link address and 1 MiB above it. The word at
    // the target is left zero here, as only the address in r2 is taken from this run.
    std::vector<uint8_t> ref_memory(0xA00000);
    const Function& f = function("insn_reloc");
    const std::string err = run_reference(f, linked, {ref_memory.data(), ref_memory.size()});
    const uint32_t target = uint32_t(linked.gpr[2]);
    ASSERT_EQ(err, "");
    // addiu sign-extends the low half, so the high half is one larger to make up for it. For
    // 0x80408010 the halves are 0x8041 and 0x8010: 0x80410000 - 0x7FF0 gives the address back.
    // Below 0x8000 that carry would go untested.
    ASSERT_GE(target & 0xFFFF, 0x8000u) << "the low half must borrow from the high half";

    // The section is loaded 1 MiB above its link address.
    const uint32_t link = mod_->context.sections[0].ram_addr;
    // The library keeps a pointer to this local array, so it is set back to null at the end of the
    // test, before the array goes.
    int32_t addresses[1] = {int32_t(link + 0x100000)};
    *library_->symbol<int32_t*>("section_addresses") = addresses;
    std::vector<uint8_t> memory(0xA00000);
    // The word is stored at the shifted address alone, so r3 shows that the load used the
    // section's run-time address and not the linked one.
    wr<uint32_t>(memory.data(), target + 0x100000, 0x5EED1234);
    zadove_context ctx;
    zadove_context_reset(&ctx);
    library_->function("insn_reloc")(memory.data(), &ctx);
    EXPECT_EQ(ctx.r2, sext32(target + 0x100000));
    EXPECT_EQ(ctx.r3, 0x5EED1234u);
    *library_->symbol<int32_t*>("section_addresses") = nullptr;
}

TEST_F(CTextInstructions, JumpTableWithItsAddInADelaySlot) {
    const uint32_t link = mod_->context.sections[0].ram_addr;
    int32_t addresses[1] = {int32_t(link)};
    *library_->symbol<int32_t*>("section_addresses") = addresses;
    std::vector<uint8_t> memory(0xA00000);
    // The reference loads its jump target from memory, so the table has to be there. The image is
    // big-endian; each word is put together from its bytes and stored through wr, which applies
    // the layout of console memory.
    for (size_t at = 0; at + 4 <= mod_->image.size(); at += 4) {
        const uint8_t* b = mod_->image.data() + at;
        wr<uint32_t>(memory.data(), link + uint32_t(at),
                     (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
    }
    // 0 to 2 have entries and 3 is the first index past the table. All ones is -1 as a signed
    // number, but the unsigned check sends it out of range too.
    for (uint64_t index : {0ull, 1ull, 2ull, 3ull, ~0ull}) {
        SCOPED_TRACE(index);
        reference::CpuState expected;
        expected.gpr[4] = index;
        zadove_context ctx;
        // The context is filled before the reference runs, because that run changes expected in
        // place.
        place_state(expected, &ctx);
        ASSERT_EQ(run_reference(function("insn_jump_table"), expected, {memory.data(), memory.size()}), "");
        library_->function("insn_jump_table")(memory.data(), &ctx);
        reference::CpuState got = read_state(&ctx, expected);
        // The entry's load reads nothing: its register keeps the entry's
        // address where the console's holds the entry.
        if (index < 3) {
            // The translated code switches on the table offset, so r3 still holds the entry's
            // address. Reading memory there must give the code address that the console loaded,
            // after which the register is made equal for the full comparison.
            EXPECT_EQ(rd<uint32_t>(memory.data(), uint32_t(got.gpr[3])), uint32_t(expected.gpr[3]));
            got.gpr[3] = expected.gpr[3];
        }
        EXPECT_EQ(got, expected) << "got:     " << describe(got) << "\nexpected:" << describe(expected);
        EXPECT_EQ(ctx.r5, index < 3 ? 11 * (index + 1) : 0);
    }
    *library_->symbol<int32_t*>("section_addresses") = nullptr;
}

// ---------------------------------------------------------------------------
// The corpus as a mod library
// ---------------------------------------------------------------------------

constexpr size_t kCorpusMemory = 0x900000;
// The stack grows down from just below 8 MiB, inside the 9 MiB of kCorpusMemory.
constexpr uint32_t kStackTop = 0x807FFF00;

// The lookup callback is a plain function pointer without room for extra data, so the map reaches
// it through this global. It points at a map local to the running test and is null outside the
// runs.
std::unordered_map<uint32_t, zadove_func_ptr>* g_corpus_functions = nullptr;

zadove_func_ptr corpus_lookup(int32_t vram) {
    const auto found = g_corpus_functions->find(uint32_t(vram));
    if (found == g_corpus_functions->end()) {
        ADD_FAILURE() << "no function at " << std::hex << uint32_t(vram);
        // The caller would call whatever is returned, so there is no value that could let the test
        // go on.
        std::abort();
    }
    return found->second;
}
void corpus_status_write(zadove_context*, gpr) { ADD_FAILURE() << "status write"; }
gpr corpus_status_read(zadove_context*) { return 0; }
void corpus_switch_error(const char* func, uint32_t vram, uint32_t) {
    ADD_FAILURE() << "switch error in " << func << " at " << std::hex << vram;
    std::abort();
}
void corpus_break(uint32_t) { std::abort(); }
void corpus_event(uint8_t*, zadove_context*, uint32_t) {}
// The outside functions as translated code reaches them.
void corpus_game_scale_called(uint8_t*, zadove_context* ctx) {
    // Arguments arrive in r4 and r5 and the result leaves in r2, sign-extended as translated code
    // expects of a word.
    ctx->r2 = sext32(uint32_t(native::corpus_game_scale(int32_t(ctx->r4), int32_t(ctx->r5))));
}
void corpus_other_mod_called(uint8_t*, zadove_context* ctx) {
    ctx->r2 = sext32(uint32_t(native::corpus_other_mod(int32_t(ctx->r4))));
}

// Runs every corpus function on the console memory through `function`
// (its translation by name) and compares it with the native build.
void expect_corpus_matches_native(uint8_t* rdram, const std::function<zadove_func_ptr(const char*)>& function) {
    // The native build's data starts as the freshly placed image's does.
    static const auto pristine = std::to_array(native::corpus_table);
    // The static copy is made on the first call, before a native corpus function has run. Later
    // calls meet a newly placed image, so the native table has to go back to its first contents or
    // the two sides would start from different data.
    std::copy(pristine.begin(), pristine.end(), native::corpus_table);
    // Calls one translated function on a fresh context and returns the context for its result
    // registers. Integer arguments fill r4 upward, and one float or double goes into f12.
    const auto call = [&](const char* name, std::initializer_list<uint32_t> args, float f12 = 0, double d12 = 0,
                          bool is_double = false) {
        zadove_context ctx;
        zadove_context_reset(&ctx);
        ctx.r29 = sext32(kStackTop);
        int n = 4;
        for (uint32_t a : args) zadove_reg(&ctx, n++) = sext32(a);
        if (is_double) {
            ctx.f12.d = d12;
        } else {
            ctx.f12.fl = f12;
        }
        const zadove_func_ptr fn = function(name);
        EXPECT_NE(fn, nullptr) << name;
        if (fn != nullptr) fn(rdram, &ctx);
        // The function must give back all the stack it took.
        EXPECT_EQ(ctx.r29, sext32(kStackTop)) << name;
        return ctx;
    };
    for (int n : {0, 1, 7, 100}) {
        EXPECT_EQ(int32_t(call("corpus_loop", {uint32_t(n)}).r2), native::corpus_loop(n)) << n;
    }
    for (int k = -1; k <= 8; ++k) {
        EXPECT_EQ(int32_t(call("corpus_switch", {uint32_t(k), 1234u}).r2), native::corpus_switch(k, 1234)) << k;
    }
    for (int which : {0, 1, 2}) {
        EXPECT_EQ(int32_t(call("corpus_calls", {uint32_t(which), 9u}).r2), native::corpus_calls(which, 9)) << which;
        EXPECT_EQ(int32_t(call("corpus_call_chain", {uint32_t(which)}).r2), native::corpus_call_chain(which));
    }
    for (float x : {0.5f, -1.25f, 3.0f}) {
        for (int n : {0, 3, 9}) {
            // The float comes first in the parameter list and travels in f12, but it still uses up
            // the place of r4. The 0 fills that place, and n lands in r5. The results are compared
            // exactly, without a tolerance.
            EXPECT_EQ(call("corpus_floats", {0u, uint32_t(n)}, x).f0.fl, native::corpus_floats(x, n)) << x << " " << n;
        }
        EXPECT_EQ(int32_t(call("corpus_float_to_int", {}, x).r2), native::corpus_float_to_int(x)) << x;
    }
    for (double x : {0.1, -2.5, 1e3}) {
        EXPECT_EQ(call("corpus_doubles", {}, 0, x, true).f0.d, native::corpus_doubles(x)) << x;
    }
    // 5 comes up twice and the calls run in the same order on both sides, so data that a call
    // leaves behind is compared as well.
    for (int i : {0, 5, 13, 5}) {
        EXPECT_EQ(int32_t(call("corpus_data", {uint32_t(i)}).r2), native::corpus_data(i)) << i;
    }
    for (uint32_t x : {0x12345678u, 0x80000081u}) {
        for (int s : {0, 1, 31}) {
            EXPECT_EQ(uint32_t(call("corpus_bits", {x, uint32_t(s)}).r2), native::corpus_bits(x, s)) << x << " " << s;
        }
    }
    for (int x : {-9, 0, 41}) {
        EXPECT_EQ(int32_t(call("corpus_calls_out", {uint32_t(x)}).r2), native::corpus_calls_out(x)) << x;
        EXPECT_EQ(int32_t(call("corpus_tail_to_game", {uint32_t(x)}).r2), native::corpus_tail_to_game(x)) << x;
        EXPECT_EQ(int32_t(call("corpus_tail_to_import", {uint32_t(x)}).r2), native::corpus_tail_to_import(x)) << x;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(int32_t(call("corpus_tail_through_table", {uint32_t(i), uint32_t(x)}).r2),
                      native::corpus_tail_through_table(i, x))
                << i << " " << x;
        }
    }
}

// Ties the packed symbol to the checks: the same number picks the game's relocations in the
// library test and is expected in the jump details of the live test.
constexpr uint16_t kCorpusGameSection = 4;

// The corpus cross-compiled at one optimisation level and packed as a mod
// that calls a game function and imports another mod's export. Its context
// is as the mod loader leaves it: read back from the symbol file (which
// names no game sections of its own), with every game section taken as
// relocatable and the image kept.
zadove::test::PackedMod packed_corpus(const fs::path& dir, const std::string& optimisation) {
    std::ifstream source_file(ZADOVE_TEST_CORPUS);
    const std::string source((std::istreambuf_iterator<char>(source_file)), std::istreambuf_iterator<char>());
    zadove::test::PackedMod failed;
    // A file that cannot be opened also reads as empty, so this covers both cases.
    if (source.empty()) {
        failed.error = "no corpus source";
        return failed;
    }
    zadove::test::ModPackOptions options;
    options.exports = {"corpus_loop",
                       "corpus_switch",
                       "corpus_calls",
                       "corpus_call_chain",
                       "corpus_floats",
                       "corpus_doubles",
                       "corpus_float_to_int",
                       "corpus_data",
                       "corpus_bits",
                       "corpus_calls_out",
                       "corpus_tail_to_game",
                       "corpus_tail_to_import",
                       "corpus_tail_through_table"};
    // The offset 0x40 comes back in the live test as the second half of each jump's details.
    options.base_symbols["corpus_game_scale"] = {kCorpusGameSection, 0x1000, 0x40};
    options.dependencies = {"other"};
    options.imports["corpus_other_mod"] = 0;
    const zadove::test::CrossBuild build = zadove::test::cross_compile_mod(
        source, zadove::test::outside_symbol_names(options), dir, zadove::test::kModLinkAddress, optimisation);
    if (!build.error.empty()) {
        failed.error = build.error;
        return failed;
    }
    zadove::test::PackedMod mod = zadove::test::pack_mod_elf(zadove::test::read_bytes_file(build.elf), options);
    if (!mod.error.empty()) {
        return mod;
    }
    Context loaded;
    // Writing the symbols out and parsing them again means that both corpus tests run on what
    // survives the file format, not on the richer context the packer holds.
    if (parse_mod_symbols(symbols_to_bin_v1(mod.context), mod.image, mod.base_sections_by_vrom, loaded) !=
        SymbolFileResult::Ok) {
        failed.error = "the symbol file does not read back";
        return failed;
    }
    loaded.skip_reference_symbol_checks = true;
    loaded.reference_sections_relocatable = true;
    loaded.rom = mod.image;
    mod.context = std::move(loaded);
    return mod;
}

// The image at its section's address, as the mod loader places it.
void place_corpus(const zadove::test::PackedMod& mod, std::vector<uint8_t>& rdram) {
    // Copies whole words, taking the image as big-endian and storing through wr. The image belongs
    // to section 0, whose address also goes to the library and to the live generator.
    const Section& section = mod.context.sections[0];
    for (size_t at = 0; at + 4 <= mod.image.size(); at += 4) {
        const uint32_t word = (uint32_t(mod.image[at]) << 24) | (uint32_t(mod.image[at + 1]) << 16) |
                              (uint32_t(mod.image[at + 2]) << 8) | mod.image[at + 3];
        wr<uint32_t>(rdram.data(), section.ram_addr + uint32_t(at), word);
    }
}

// Both optimisation levels a mod is built at: unoptimised, and as mod
// authors build, where calls at a function's end become jumps.
const char* const kCorpusLevels[] = {"-O0", "-O2"};

TEST(CTextCorpus, TranslatedModLibraryMatchesTheNativeBuild) {
    zadove::test::TempDir dir;
    for (const char* level : kCorpusLevels) {
        SCOPED_TRACE(level);
        // Skipping the dash gives the directories O0 and O2. They have to differ because
        // HostLibrary uses the same file names each time.
        const fs::path level_dir = dir / (level + 1);
        fs::create_directories(level_dir);
        zadove::test::PackedMod mod = packed_corpus(level_dir, level);
        ASSERT_TRUE(mod.error.empty()) << mod.error;
        Context& context = mod.context;

        std::ostringstream text;
        // Declares what the function texts refer to, so it must be written to the stream before
        // the first of them.
        write_mod_library_prelude(context, text);
        const CGenerator gen(text, context, CallNaming::ModLibrary);
        std::vector<std::vector<uint32_t>> statics(context.sections.size());
        for (size_t i = 0; i < context.functions.size(); ++i) {
            ASSERT_TRUE(zadoveile_function_custom(gen, context, i, text, statics, true)) << c_function_name(context, i);
        }
        // These two checks keep the corpus honest: if its source or the compiler stopped producing
        // a jump table or a call through a register, the comparison below would still pass without
        // testing them.
        EXPECT_NE(text.str().find("switch (jr_addend_"), std::string::npos) << "the corpus has no jump table";
        EXPECT_NE(text.str().find("LOOKUP_FUNC("), std::string::npos) << "the corpus has no call through a register";

        HostLibrary library(text.str(), level_dir);
        ASSERT_EQ(library.error(), "");
        ASSERT_NE(library.symbol<int32_t>("zadove_api_version"), nullptr);
        EXPECT_EQ(*library.symbol<int32_t>("zadove_api_version"), 1);

        // What the mod loader does: the image at its address, the variables
        // set, the game function and the import bound.
        std::vector<uint8_t> rdram(kCorpusMemory);
        place_corpus(mod, rdram);
        const Section& section = context.sections[0];
        // In a mod library section_addresses is an array, so its elements are set directly; in the
        // runtime form used by the instruction tests it is a pointer to set.
        library.symbol<int32_t>("section_addresses")[0] = int32_t(section.ram_addr);
        *library.symbol<zadove_func_ptr (*)(int32_t)>("get_function") = corpus_lookup;
        *library.symbol<void (*)(zadove_context*, gpr)>("cop0_status_write") = corpus_status_write;
        *library.symbol<gpr (*)(zadove_context*)>("cop0_status_read") = corpus_status_read;
        *library.symbol<void (*)(const char*, uint32_t, uint32_t)>("switch_error") = corpus_switch_error;
        *library.symbol<void (*)(uint32_t)>("do_break") = corpus_break;
        *library.symbol<void (*)(uint8_t*, zadove_context*, uint32_t)>("zadove_trigger_event") = corpus_event;
        library.symbol<zadove_func_ptr>("imported_funcs")[0] = corpus_other_mod_called;
        size_t game_calls = 0;
        // Every call of a game function has a slot of its own, numbered in relocation order, so
        // the same filter and order must be used here. The corpus calls a single game function,
        // hence one target for all slots.
        for (const Reloc& reloc : section.relocs) {
            if (reloc.type == RelocMips26 && reloc.reference_symbol && reloc.target_section == kCorpusGameSection) {
                library.symbol<zadove_func_ptr>("reference_symbol_funcs")[game_calls++] = corpus_game_scale_called;
            }
        }
        EXPECT_GE(game_calls, 2u);
        std::unordered_map<uint32_t, zadove_func_ptr> functions;
        for (size_t i = 0; i < context.functions.size(); ++i) {
            const zadove_func_ptr fn = library.function(c_function_name(context, i));
            ASSERT_NE(fn, nullptr) << c_function_name(context, i);
            // Keyed by console address, which is what a call through a register hands to
            // corpus_lookup.
            functions[context.functions[i].vram] = fn;
        }
        g_corpus_functions = &functions;

        expect_corpus_matches_native(rdram.data(), [&](const char* name) { return library.function(name); });
        g_corpus_functions = nullptr;
    }
}

// The same corpus through the live generator, as mod loading runs it: one
// batch over every function, each with a fresh text stream.
TEST(LiveCorpus, GeneratedCodeMatchesTheNativeBuild) {
    zadove::test::TempDir dir;
    for (const char* level : kCorpusLevels) {
        SCOPED_TRACE(level);
        const fs::path level_dir = dir / (level + 1);
        fs::create_directories(level_dir);
        zadove::test::PackedMod mod = packed_corpus(level_dir, level);
        ASSERT_TRUE(mod.error.empty()) << mod.error;
        const Context& context = mod.context;

        std::vector<uint8_t> rdram(kCorpusMemory);
        place_corpus(mod, rdram);
        std::vector<int32_t> local_addresses;
        // The vector is complete before its data pointer goes to the generator and is not changed
        // later, so the pointer stays valid for the run.
        for (const Section& section : context.sections) local_addresses.push_back(int32_t(section.ram_addr));
        LiveGeneratorInputs inputs;
        inputs.get_function = corpus_lookup;
        inputs.cop0_status_write = corpus_status_write;
        inputs.cop0_status_read = corpus_status_read;
        inputs.switch_error = corpus_switch_error;
        inputs.do_break = corpus_break;
        inputs.trigger_event = corpus_event;
        inputs.local_section_addresses = local_addresses.data();
        LiveGenerator generator(context.functions.size(), inputs);
        for (size_t i = 0; i < context.functions.size(); ++i) {
            std::ostringstream discarded;
            ASSERT_TRUE(zadoveile_function_live(generator, context, i, discarded, {}, true))
                << context.functions[i].name;
        }
        // The function addresses come from this result, so it is kept in scope until the
        // comparison is done.
        LiveGeneratorOutput output = generator.finish();
        ASSERT_TRUE(output.good) << output.error;
        // The calls of the game function and of the import, bound as the
        // loader binds them.
        EXPECT_GE(output.num_reference_symbol_jumps(), 2u);
        for (size_t n = 0; n < output.num_reference_symbol_jumps(); ++n) {
            EXPECT_EQ(output.get_reference_symbol_jump_details(n), std::make_pair(kCorpusGameSection, 0x40u));
            output.set_reference_symbol_jump(n, corpus_game_scale_called);
        }
        output.populate_import_symbol_jumps(0, corpus_other_mod_called);
        // Checked before anything runs: a jump left unbound would have no function to go to.
        EXPECT_EQ(output.num_unbound_jumps(), 0u);

        std::unordered_map<uint32_t, zadove_func_ptr> functions;
        // There is no library to ask for symbols here, so the names from the context lead to the
        // generated code.
        std::unordered_map<std::string, zadove_func_ptr> by_name;
        for (size_t i = 0; i < context.functions.size(); ++i) {
            ASSERT_NE(output.functions[i], nullptr) << context.functions[i].name;
            functions[context.functions[i].vram] = output.functions[i];
            by_name[context.functions[i].name] = output.functions[i];
        }
        g_corpus_functions = &functions;
        expect_corpus_matches_native(rdram.data(), [&](const char* name) {
            const auto found = by_name.find(name);
            return found == by_name.end() ? nullptr : found->second;
        });
        g_corpus_functions = nullptr;
    }
}

// A game function called from a mod library goes through the slot the
// loader fills, numbered over the context's sections and relocations.
TEST(CTextCorpus, GameFunctionCallsAreNumberedSlots) {
    zadove::test::TempDir dir;
    const char* source =
        "void game_a(int); void game_b(int); void other_mod(int);\n"
        "int calls_out(int x) { game_a(x); game_b(x + 1); other_mod(x); game_a(x + 2); return x; }\n";
    zadove::test::ModPackOptions options;
    // Both functions sit in one section and differ in their offset alone, so mixing up the two
    // would have to come from the offset.
    options.base_symbols["game_a"] = {4, 0x1000, 0x40};
    options.base_symbols["game_b"] = {4, 0x1000, 0x80};
    options.dependencies = {"other"};
    options.imports["other_mod"] = 0;
    const zadove::test::CrossBuild build =
        zadove::test::cross_compile_mod(source, zadove::test::outside_symbol_names(options), dir.path());
    ASSERT_TRUE(build.error.empty()) << build.error;
    zadove::test::PackedMod mod = zadove::test::pack_mod_elf(zadove::test::read_bytes_file(build.elf), options);
    ASSERT_TRUE(mod.error.empty()) << mod.error;
    mod.context.rom = mod.image;
    mod.context.reference_sections_relocatable = true;
    std::ostringstream text;
    const CGenerator gen(text, mod.context, CallNaming::ModLibrary);
    ASSERT_TRUE(zadoveile_function_custom(gen, mod.context, 0, text, {}, true)) << text.str();
    const std::string t = text.str();
    // Slots belong to calls and not to functions: the second call of game_a gets slot 2, not slot
    // 0 again. The import counts in its own table and takes no number from this series.
    const size_t a0 = t.find("reference_symbol_funcs[0](rdram, ctx);");
    const size_t b1 = t.find("reference_symbol_funcs[1](rdram, ctx);");
    const size_t imp = t.find("imported_funcs[0](rdram, ctx);");
    const size_t a2 = t.find("reference_symbol_funcs[2](rdram, ctx);");
    ASSERT_NE(a0, std::string::npos) << t;
    ASSERT_NE(b1, std::string::npos) << t;
    ASSERT_NE(imp, std::string::npos) << t;
    ASSERT_NE(a2, std::string::npos) << t;
    // The slots have to appear in the order of the calls in the source, with the import between
    // game_b and the second game_a.
    EXPECT_LT(a0, b1);
    EXPECT_LT(b1, imp);
    EXPECT_LT(imp, a2);
    // In a mod library the function is named by its index, not by its symbol calls_out, so the
    // name in the mod's source does not matter to the loader's lookup.
    EXPECT_NE(t.find("ZADOVE_FUNC void mod_func_0(uint8_t* rdram, zadove_context* ctx) {"), std::string::npos);
}

}  // namespace
