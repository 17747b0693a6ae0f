/*
 * Translates MIPS functions, one batch at a time, into x86-64 machine code in memory. For one
 * function, control runs from emit_function_start through the operation, branch and call emitters
 * to emit_function_end; finish then binds what crosses functions, generates the code and hands
 * over an output whose open calls the loader patches. Throughout a function S0 holds the biased
 * console memory base and S1 the register context, while R0 to R3 are scratch. Busy console
 * registers live in host registers, so code that leaves the function or reads the context is
 * bracketed by write_back and reload. An error does not stop emission: fail keeps the first
 * message and finish refuses the batch.
 */
#include "zadoveiler/live_generator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "string_format.h"

namespace VexonZadove {

using x64emit::Cond;
using x64emit::FOp1;
using x64emit::FOp2;
using x64emit::Op1;
using x64emit::Op2;
using x64emit::Precision;
using x64emit::Reg;
namespace emit = x64emit;

// Offsets in zadove_context that generated code reads directly.
constexpr int32_t kGprOffset = 0;
// The 32 general registers take 8 bytes each, so the float registers start at 32 * 8 = 256.
constexpr int32_t kFprOffset = 256;
constexpr int32_t kOddFloatPointerOffset = 528;
// Generated code carries these offsets as plain numbers, so a change in the layout of the context
// has to fail here at build time instead of reading the wrong field at run time.
static_assert(offsetof(zadove_context, r0) == kGprOffset);
static_assert(offsetof(zadove_context, f0) == kFprOffset);
static_assert(offsetof(zadove_context, f_odd) == kOddFloatPointerOffset);

// Console address A (sign-extended) lives at S0 + A.
constexpr int64_t kRdramBias = static_cast<int64_t>(0xFFFFFFFF80000000ull);

namespace {

// How to call a host conversion: from_double picks the precision in which the input is loaded into
// the float argument register, to_doubleword whether 64 or 32 bits of the result are stored. A
// null address means that the operation is not done by a helper.
struct HelperCall {
    const void* address = nullptr;
    bool from_double = false;
    bool to_doubleword = false;
};

template <class F>
const void* address_of(F f) {
    return reinterpret_cast<const void*>(f);
}

// The one conversion set of the translated-code header, shared with C text:
// NaN and values out of range give the host's invalid integer.
HelperCall conversion_helper(UnaryOpType type) {
    switch (type) {
        case UnaryOpType::CvtWS:
            return {address_of(do_cvt_w_s), false, false};
        case UnaryOpType::CvtWD:
            return {address_of(do_cvt_w_d), true, false};
        case UnaryOpType::CvtLS:
            return {address_of(do_cvt_l_s), false, true};
        case UnaryOpType::CvtLD:
            return {address_of(do_cvt_l_d), true, true};
        case UnaryOpType::RoundWS:
            return {address_of(do_round_w_s), false, false};
        case UnaryOpType::RoundWD:
            return {address_of(do_round_w_d), true, false};
        case UnaryOpType::RoundLS:
            return {address_of(do_round_l_s), false, true};
        case UnaryOpType::RoundLD:
            return {address_of(do_round_l_d), true, true};
        case UnaryOpType::CeilWS:
            return {address_of(do_ceil_w_s), false, false};
        case UnaryOpType::CeilWD:
            return {address_of(do_ceil_w_d), true, false};
        case UnaryOpType::CeilLS:
            return {address_of(do_ceil_l_s), false, true};
        case UnaryOpType::CeilLD:
            return {address_of(do_ceil_l_d), true, true};
        case UnaryOpType::FloorWS:
            return {address_of(do_floor_w_s), false, false};
        case UnaryOpType::FloorWD:
            return {address_of(do_floor_w_d), true, false};
        case UnaryOpType::FloorLS:
            return {address_of(do_floor_l_s), false, true};
        case UnaryOpType::FloorLD:
            return {address_of(do_floor_l_d), true, true};
        // The null address sends process_unary_op down its inline path. The truncating conversions
        // land here too, since they are emitted as single host operations.
        default:
            return {};
    }
}

// std::sqrt is overloaded, so its address alone is ambiguous; these wrappers give generated code
// one plain signature per precision, with argument and result in the first float register.
float host_sqrtf(float v) { return std::sqrt(v); }
double host_sqrt(double v) { return std::sqrt(v); }
// Called from generated code with the value in R0. Neither this nor the read below takes the
// context, which is why their callers write back only the registers that a call overwrites.
void host_set_cop1_cs(uint32_t value) { set_cop1_cs(value); }
int32_t host_get_cop1_cs() { return get_cop1_cs(); }

// Stand-ins for handlers the loader left null, and the ends of calls that
// were never bound: each says what was reached and ends the process, where
// a jump to a null or placeholder address would crash without a word. The
// end is the program's own stop of the game's code where the runtime is
// linked in (what the game saved is written, the box says it); a tool
// without it says it on standard error and ends with status 1.
#pragma weak zadove_stop
[[noreturn]] void stop_generated(const char* what) {
    // A weak symbol without a definition has a null address, so this test tells whether the
    // runtime is linked in. Should zadove_stop return, control falls through to the message below
    // and the function still never returns.
    if (&zadove_stop != nullptr) zadove_stop(what);
    std::fprintf(stderr, "%s\n", what);
    // _Exit runs no exit handlers and need not flush streams, so the message is pushed out first.
    std::fflush(stderr);
    std::_Exit(1);
}
template <class... Args>
[[noreturn]] void stop_generatedf(const char* format, Args... args) {
    // snprintf cuts a longer message at 255 characters and still terminates it, so a long function
    // name cannot overrun the buffer.
    char what[256];
    std::snprintf(what, sizeof what, format, args...);
    stop_generated(what);
}
[[noreturn]] void missing_handler(const char* what) {
    stop_generatedf("Generated code reached the %s handler, but none is set", what);
}
void missing_status_write(zadove_context*, gpr) { missing_handler("status register write"); }
// No value is returned because missing_handler does not come back; the return type is there to
// match the handler it replaces.
gpr missing_status_read(zadove_context*) { missing_handler("status register read"); }
void missing_switch_error(const char* func, uint32_t vram, uint32_t jtbl) {
    stop_generatedf("Switch-case out of bounds in %s at 0x%08X for jump table at 0x%08X", func, vram, jtbl);
}
void missing_break(uint32_t vram) { stop_generatedf("Encountered break at original vram 0x%08X", vram); }
zadove_func_ptr missing_get_function(int32_t vram) {
    stop_generatedf("Failed to find function at 0x%08X", static_cast<uint32_t>(vram));
}
void missing_syscall(uint8_t*, zadove_context*, int32_t vram) {
    stop_generatedf("Encountered syscall at original vram 0x%08X, but mod code has no syscall handler",
                    static_cast<uint32_t>(vram));
}
void missing_pause_self(uint8_t*) { missing_handler("thread pause"); }
void missing_trigger_event(uint8_t*, zadove_context*, uint32_t) { missing_handler("event"); }
void missing_run_hook(uint8_t*, zadove_context*, size_t) { missing_handler("hook"); }

// Reached through a stub that finish emits, which loads the section index into R0 and the offset
// into R1 as the two arguments.
[[noreturn]] void unbound_reference_call(uint32_t section, uint32_t offset) {
    stop_generatedf("Call to a base-game function that was never bound: section: %u func offset: 0x%X", section,
                    offset);
}
[[noreturn]] void unbound_import_call(uint64_t import_index) {
    stop_generatedf("Call to an imported function that was never bound: import %llu",
                    static_cast<unsigned long long>(import_index));
}

// The address goes into the code as a 64-bit constant of the running process, so the generated
// code is valid in this process alone and cannot be saved for another run.
template <class F>
emit::Operand fn_imm(F f) {
    return emit::imm(static_cast<int64_t>(reinterpret_cast<uintptr_t>(f)));
}

// 0xFFFC becomes -4 and 0x8000 becomes -32768, as MIPS treats signed immediates.
int64_t sext16(uint16_t v) { return static_cast<int16_t>(v); }
// Console addresses are kept in 64-bit form: 0x80001000 becomes 0xFFFFFFFF80001000, the form that
// the bias in S0 expects.
int64_t sext32(uint32_t v) { return static_cast<int32_t>(v); }

// The raw 32-bit halves of float registers. For an odd register they are reached through a pointer
// that needs a scratch register, so several emitters refuse them where that scratch is already
// taken.
bool is_word(Operand o) { return o == Operand::FdU32L || o == Operand::FsU32L || o == Operand::FtU32L; }
bool is_single(Operand o) { return o == Operand::Fd || o == Operand::Fs || o == Operand::Ft; }

// The console registers that one function keeps in host registers, and the
// saved registers it lends them because it never uses what they hold.
struct RegisterCache {
    std::array<bool, 32> mapped{};
    // Meaningful only where mapped is true; the other elements are just value-initialised.
    std::array<Reg, 32> host{};
    std::vector<int> gprs;  // the mapped ones
    // While this is set, S3 and S4 may hold general registers, so operand_of refuses Hi and Lo and
    // emit_muldiv fails instead of overwriting them. The flag below does the same for S2.
    bool lends_hi_lo = false;
    bool lends_fp_condition = false;
};

// A mapped register's host register holds its current value everywhere in
// the function; the others live in the context.
emit::Operand gpr_slot(const RegisterCache& cache, int n) {
    // Register 0 reads as the constant 0. It is no place to write to: emitters drop writes to it
    // beforehand or reject an immediate as output.
    if (n == 0) return emit::imm(0);
    if (cache.mapped[n]) return emit::reg(cache.host[n]);
    return emit::mem(Reg::S1, kGprOffset + 8 * n);
}
// Each register has an 8-byte slot, so register 2 is at 256 + 16 = 272 from S1.
emit::Operand fpr_slot(int n) { return emit::mem(Reg::S1, kFprOffset + 8 * n); }

}  // namespace

// State of one batch, with the state of the function being emitted inside it. emit_function_end
// clears the labels, pending gotos, switch names and register cache, so names may repeat between
// functions; calls, tables, cells and switch exits pile up until finish.
struct LiveGeneratorContext {
    struct PendingTable {
        // One label per table entry, turned into addresses when the code exists. A null entry
        // stands for a label that was not placed; that also raises an error, so finish returns
        // before it would resolve one.
        std::vector<emit::Label*> labels;
        // The address of this array is already built into the dispatch code. Moving the pointer
        // keeps the address; copying into a new array would leave the code reading the old one.
        std::unique_ptr<uint64_t[]> array;
    };
    // A call through a rewritable slot, or a tail jump through a cell of
    // ours (the emitter's slots take calls only): either is bound the same.
    struct ReferenceCall {
        uint16_t section_index;
        uint32_t target_offset;
        // Exactly one of call and cell is set: call for an ordinary call, cell for a tail jump.
        // finish picks the way to the patch address by testing call.
        emit::Jump* call;
        uint64_t* cell = nullptr;
    };
    struct ImportCall {
        size_t import_index;
        emit::Jump* call;
        uint64_t* cell = nullptr;
    };
    // The out-of-bounds exit of one switch. Its code is emitted in finish, after the functions, so
    // the dispatch itself only holds the jumps that lead there.
    struct SwitchExit {
        uint32_t jr_vram;
        uint32_t table_vram;
        std::string function_name;
        std::vector<emit::Jump*> jumps;
    };

    std::string function_name;
    size_t function_index = 0;
    RegisterUses next_uses;  // of the next function started
    RegisterCache cache;
    bool in_function = false;
    std::unordered_map<std::string, emit::Label*> labels;
    // Forward jumps by the name of the label they wait for; emit_label binds them and removes the
    // entry.
    std::unordered_map<std::string, std::vector<emit::Jump*>> pending_gotos;
    // Indexed by function; null means that the function has not been started.
    std::vector<emit::Label*> function_labels;
    // Callee index and its jump. The callee may come later in the batch, so these are bound in
    // finish.
    std::vector<std::pair<size_t, emit::Jump*>> local_calls;
    std::vector<std::vector<std::string>> switch_label_names;
    std::vector<std::unique_ptr<uint64_t[]>> jump_table_arrays;
    std::vector<PendingTable> pending_jump_tables;
    std::vector<ReferenceCall> reference_symbol_calls;
    std::vector<ImportCall> import_calls;  // in emission order
    // The entry of each function of the batch, filled by finish, for the
    // tail jumps to it; and the cells of tail jumps out of the batch.
    std::unique_ptr<uint64_t[]> function_cells;
    std::vector<size_t> tail_targets;
    std::vector<std::unique_ptr<uint64_t[]>> cells;
    std::vector<SwitchExit> switch_error_jumps;
    // The jump over the branch block now open, or null. There is a single one, so branch blocks
    // cannot nest.
    emit::Jump* open_branch = nullptr;
    std::string first_error;
};

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

std::pair<uint16_t, uint32_t> LiveGeneratorOutput::get_reference_symbol_jump_details(size_t n) const {
    // An index past the end throws std::out_of_range, here and in set_reference_symbol_jump.
    const ReferenceSymbolJump& j = reference_symbol_jumps.at(n);
    return {j.section_index, j.target_section_offset};
}

void LiveGeneratorOutput::set_reference_symbol_jump(size_t n, zadove_func_ptr f) {
    // Patch addresses are given in the executable view of the code; executable_offset leads from
    // there back to the writable one.
    emit::set_jump_addr(reference_symbol_jumps.at(n).patch_address, reinterpret_cast<uint64_t>(f), executable_offset);
}

void LiveGeneratorOutput::populate_import_symbol_jumps(size_t import_index, zadove_func_ptr f) {
    // One import may be called from many places, so the whole range for its index is patched. An
    // index that nothing calls gives an empty range and no effect.
    const auto [first, last] = import_jumps.equal_range(import_index);
    for (auto it = first; it != last; ++it)
        emit::set_jump_addr(it->second, reinterpret_cast<uint64_t>(f), executable_offset);
}

size_t LiveGeneratorOutput::num_unbound_jumps() const {
    size_t n = 0;
    // A slot counts as unbound while it still holds the address of the stub that finish put there,
    // so binding needs no bookkeeping of its own and the count follows the slots as they are now.
    for (const auto& [patch, stub] : unbound_targets) {
        // Subtracting the offset turns the executable address into the one through which the slot
        // is read and written.
        auto* slot = reinterpret_cast<uint64_t*>(patch - static_cast<uint64_t>(executable_offset));
        // Read atomically as one 64-bit value, so what is compared is a whole address.
        if (std::atomic_ref<uint64_t>(*slot).load(std::memory_order_acquire) == stub) n++;
    }
    return n;
}

// ---------------------------------------------------------------------------
// Generator state
// ---------------------------------------------------------------------------

LiveGenerator::LiveGenerator(size_t num_funcs, const LiveGeneratorInputs& inputs)
    : compiler_(std::make_unique<emit::Compiler>()),
      inputs_(inputs),
      context_(std::make_unique<LiveGeneratorContext>()) {
    // The size is fixed here: function indices at or above num_funcs are refused later, when a
    // function is started or called.
    context_->function_labels.assign(num_funcs, nullptr);
    // Tail jumps build the address of their cell into the code while it is being emitted, long
    // before finish fills the cells, so the array must exist now and must not be reallocated. An
    // empty batch still gets one element.
    context_->function_cells = std::make_unique<uint64_t[]>(num_funcs > 0 ? num_funcs : 1);
    LiveGeneratorInputs& in = inputs_;
    // Handler addresses become constants in the code, so a null must be replaced before anything
    // is emitted. After these lines the emitters can use each handler without a test.
    if (!in.cop0_status_write) in.cop0_status_write = missing_status_write;
    if (!in.cop0_status_read) in.cop0_status_read = missing_status_read;
    if (!in.switch_error) in.switch_error = missing_switch_error;
    if (!in.do_break) in.do_break = missing_break;
    if (!in.get_function) in.get_function = missing_get_function;
    if (!in.syscall_handler) in.syscall_handler = missing_syscall;
    if (!in.pause_self) in.pause_self = missing_pause_self;
    if (!in.trigger_event) in.trigger_event = missing_trigger_event;
    if (!in.run_hook) in.run_hook = missing_run_hook;
}

LiveGenerator::~LiveGenerator() = default;

void LiveGenerator::fail(const std::string& why) const {
    // The first message is kept, since later failures often follow from it. The function's name is
    // added once a function has been started, and also after it ended, because the name is not
    // cleared.
    if (!errored_) {
        context_->first_error = context_->in_function || !context_->function_name.empty()
                                    ? strf("%s in %s", why.c_str(), context_->function_name.c_str())
                                    : why;
    }
    // Emitters return to the translator as usual after a failure; only finish turns this flag into
    // a failed batch.
    errored_ = true;
}

// rdram (S0 - 0x80000000) in R0 and ctx in R1: the first two arguments of
// every call out of generated code.
void LiveGenerator::load_rdram_ctx() const {
    // The prologue subtracted kRdramBias from S0; adding the same value, -0x80000000, gives back
    // the plain base. R0 and R1 are lost here, so a value held in them must be moved away first.
    compiler_->op2(Op2::Add, emit::reg(Reg::R0), emit::reg(Reg::S0), emit::imm(static_cast<int32_t>(0x80000000u)));
    compiler_->op1(Op1::Mov, emit::reg(Reg::R1), emit::reg(Reg::S1));
}

emit::Operand LiveGenerator::gpr_slot(int n) const { return VexonZadove::gpr_slot(context_->cache, n); }

namespace {

// The host registers that calls overwrite.
bool lost_in_calls(Reg r) { return r == Reg::V0 || r == Reg::V1 || r == Reg::V2; }

}  // namespace

// Before code that reads or writes the context's registers, or that
// overwrites host registers, the mapped registers go back to the context;
// after it they come from there again.
void LiveGenerator::write_back(Keep which) const {
    // Keep::All is for code that may read or change the context: calls to game functions,
    // handlers, hooks and returns. Keep::CallerSaved is enough around host helpers that do not see
    // the context. Only stores are emitted, so R0 to R3 keep their values.
    const RegisterCache& cache = context_->cache;
    for (int n : cache.gprs) {
        if (which == Keep::All || lost_in_calls(cache.host[n]))
            compiler_->op1(Op1::Mov, emit::mem(Reg::S1, kGprOffset + 8 * n), emit::reg(cache.host[n]));
    }
}

void LiveGenerator::reload(Keep which) const {
    // Must use the same Keep as the write_back before it. With Keep::All after a call that had
    // only stored part, the registers left out would be replaced by old values from the context.
    // R0 is untouched, so a call's result survives a reload.
    const RegisterCache& cache = context_->cache;
    for (int n : cache.gprs) {
        if (which == Keep::All || lost_in_calls(cache.host[n]))
            compiler_->op1(Op1::Mov, emit::reg(cache.host[n]), emit::mem(Reg::S1, kGprOffset + 8 * n));
    }
}

void LiveGenerator::call_hook(size_t slot) const {
    // The hook gets memory, context and slot number. It works on the context, so the caller must
    // have the registers there already; nothing is written back or reloaded here.
    load_rdram_ctx();
    compiler_->op1(Op1::Mov, emit::reg(Reg::R2), emit::imm(static_cast<int64_t>(slot)));
    compiler_->icall(fn_imm(inputs_.run_hook), 3);
}

// R0 (or `into`) = the run-time address that the instruction's relocation
// names, as a sign-extended 32-bit value.
bool LiveGenerator::relocated_value(const InstructionContext& ctx, Reg into) const {
    // A tagged relocation refers to a section of the reference program, any other to one of the
    // code being translated, and the two have separate address tables.
    int32_t* table = ctx.reloc_tag_as_reference ? inputs_.reference_section_addresses : inputs_.local_section_addresses;
    if (!table) {
        fail("A relocated immediate without a section address table");
        return false;
    }
    // The code holds the address of the table element and reads it whenever it runs, so a section
    // that is moved later is followed. The table must therefore outlive the code and stay in
    // place.
    compiler_->op1(Op1::MovS32, emit::reg(into), emit::mem_abs(&table[ctx.reloc_section_index]));
    if (ctx.reloc_target_section_offset != 0) {
        compiler_->op2(Op2::Add, emit::reg(into), emit::reg(into),
                       emit::imm(static_cast<int64_t>(ctx.reloc_target_section_offset)), true);
        // The 32-bit addition leaves the upper half unfit for use as a console address, so the
        // sign is extended again: 0x80400000 + 0x1234 ends as 0xFFFFFFFF80401234.
        compiler_->op1(Op1::MovS32, emit::reg(into), emit::reg(into));
    }
    return true;
}

namespace {

// Where an operand lives for generated code. An odd float register's word
// goes through the context's odd-register pointer, loaded into `temp`.
bool operand_of(emit::Compiler& c, const RegisterCache& cache, Operand o, const InstructionContext& ictx, Reg temp,
                emit::Operand& out) {
    switch (o) {
        case Operand::Rd:
        case Operand::Rs:
        case Operand::Rt:
            // Register 0 comes out as an immediate, which is why callers that want to write test
            // the output with is_imm.
            out = gpr_slot(cache, gpr_number(o, ictx));
            return true;
        case Operand::Fd:
        case Operand::FdDouble:
        case Operand::FdU64:
            out = fpr_slot(ictx.fd);
            return true;
        case Operand::Fs:
        case Operand::FsDouble:
        case Operand::FsU64:
            out = fpr_slot(ictx.fs);
            return true;
        case Operand::Ft:
        case Operand::FtDouble:
        case Operand::FtU64:
            out = fpr_slot(ictx.ft);
            return true;
        case Operand::FdU32L:
        case Operand::FsU32L:
        case Operand::FtU32L: {
            const int n = o == Operand::FdU32L ? ictx.fd : o == Operand::FsU32L ? ictx.fs : ictx.ft;
            if (n < 0 || n > 31) return false;
            // An even register's word is the low half of its own slot, whatever the layout of the
            // odd ones.
            if (n % 2 == 0) {
                out = fpr_slot(n);
            } else {
                // The pointer is read when the code runs, so the same code follows whichever place
                // the context names for odd registers. Until the operand has been used, temp must
                // not be overwritten.
                c.op1(Op1::Mov, emit::reg(temp), emit::mem(Reg::S1, kOddFloatPointerOffset));
                // Odd registers lie two slots apart, counted from the pointer: register 1 is at
                // byte 0, register 3 at 16 and register 31 at 240.
                out = emit::mem(temp, (2 * n - 2) * 4);
            }
            return true;
        }
        case Operand::ImmU16:
            out = emit::imm(ictx.imm16);
            return true;
        case Operand::ImmS16:
            out = emit::imm(sext16(ictx.imm16));
            return true;
        case Operand::Sa:
            out = emit::imm(ictx.sa);
            return true;
        case Operand::Sa32:
            // The encoded amount has five bits; this form gives the 64-bit shifts their range of
            // 32 to 63, so an encoded 4 shifts by 36.
            out = emit::imm(ictx.sa + 32);
            return true;
        case Operand::Cop1cs:
            out = emit::reg(Reg::S2);
            // If the function was counted without the condition flag, S2 may hold a general
            // register. Refusing the operand turns a wrong count into an error instead of a
            // corrupted register.
            return !cache.lends_fp_condition;
        case Operand::Hi:
            out = emit::reg(Reg::S3);
            return !cache.lends_hi_lo;
        case Operand::Lo:
            out = emit::reg(Reg::S4);
            return !cache.lends_hi_lo;
        case Operand::Zero:
            out = emit::imm(0);
            return true;
        default:
            return false;
    }
}

// Leans on the order of the enumeration: the load types must stay together from LD to LWR, or
// relocations would be accepted or refused for the wrong operations.
bool is_load(BinaryOpType t) { return t >= BinaryOpType::LD && t <= BinaryOpType::LWR; }

}  // namespace

// ---------------------------------------------------------------------------
// Table operations
// ---------------------------------------------------------------------------

void LiveGenerator::process_binary_op(const BinaryOp& op, const InstructionContext& ictx) const {
    emit::Compiler& c = *compiler_;
    // The whole operation is dropped, also for loads: a load into register 0 reads no memory.
    if (writes_gpr_zero(op.output, ictx)) return;
    // Refusing these keeps R2 and R3 free, since operand_of would use them only for an odd
    // register's word. The unaligned loads below rely on that. LW is the one operation here that
    // may write a word.
    if (is_word(op.operands.operands[0]) || is_word(op.operands.operands[1]) ||
        (is_word(op.output) && op.type != BinaryOpType::LW)) {
        fail("A float register word as a binary operand");
        return;
    }
    emit::Operand out, a, b;
    // The output resolves its temp in R1, which nothing below overwrites: for LW into an odd
    // register the pointer loaded here is still needed after the address has been worked out in
    // r0.
    if (!operand_of(c, context_->cache, op.output, ictx, Reg::R1, out) || out.is_imm() ||
        !operand_of(c, context_->cache, op.operands.operands[0], ictx, Reg::R2, a) ||
        !operand_of(c, context_->cache, op.operands.operands[1], ictx, Reg::R3, b)) {
        fail("An unsupported operand");
        return;
    }
    // A relocated immediate is not the one in the instruction: it is replaced by the low half of
    // the address known at run time. Only additions and loads form addresses that way, so another
    // operation with a relocation is an error.
    if (ictx.reloc_type != 0) {
        const bool accepted = ictx.reloc_type == RelocMipsLo16 && b.is_imm() &&
                              (op.type == BinaryOpType::Add32 || op.type == BinaryOpType::Add64 || is_load(op.type));
        if (!accepted) {
            fail(strf("Relocation type %u on an operation that cannot take it", unsigned{ictx.reloc_type}));
            return;
        }
        if (!relocated_value(ictx, Reg::R0)) return;
        // The low half counts as signed, and the relocated Lui makes up for it. For 0x80408004
        // this is 0x8004, or -0x7FFC, added to an upper part of 0x80410000.
        c.op1(Op1::MovS16, emit::reg(Reg::R0), emit::reg(Reg::R0));
        b = emit::reg(Reg::R0);
    }
    const UnaryOpType conv0 = op.operands.operand_operations[0];
    const UnaryOpType conv1 = op.operands.operand_operations[1];
    // These conversions need no code of their own: 32-bit operations read the low half of an
    // operand, shifts take the low five or six bits of the count, and slots are 64 bits wide
    // already. Anything else would be silently ignored, so it is refused.
    if (!(conv0 == UnaryOpType::None || conv0 == UnaryOpType::ToU32 || conv0 == UnaryOpType::ToS64 ||
          conv0 == UnaryOpType::ToU64) ||
        !(conv1 == UnaryOpType::None || conv1 == UnaryOpType::ToS64 || conv1 == UnaryOpType::ToU64 ||
          conv1 == UnaryOpType::Mask5 || conv1 == UnaryOpType::Mask6)) {
        fail("An operand conversion that the binary operations do not take");
        return;
    }
    // The first operand alone decides whether a comparison is signed.
    const bool is_signed = conv0 == UnaryOpType::ToS64;
    const emit::Operand r0 = emit::reg(Reg::R0), r2 = emit::reg(Reg::R2);

    // A register output takes a 32-bit result sign-extended in place; a
    // context slot through r0.
    auto to_out_s32 = [&] {
        // 32-bit results are kept sign-extended to 64 bits, as MIPS requires. An extending move
        // needs a register as its destination, hence the way through r0 for a context slot.
        if (out.is_reg()) {
            c.op1(Op1::MovS32, out, r0);
            return;
        }
        c.op1(Op1::MovS32, r0, r0);
        c.op1(Op1::Mov, out, r0);
    };
    auto op32 = [&](Op2 o) {
        if (out.is_reg()) {
            // The operation works on the low 32 bits and the next move restores the sign:
            // 0x7FFFFFFF + 1 gives 0x80000000, kept as 0xFFFFFFFF80000000.
            c.op2(o, out, a, b, true);
            c.op1(Op1::MovS32, out, out);
            return;
        }
        c.op2(o, r0, a, b, true);
        to_out_s32();
    };
    // The console memory at a + b (a word or doubleword: no swizzle): a
    // kept base register and the offset go into the operand itself.
    auto aligned_at = [&]() -> emit::Operand {
        // The result may refer to R0, so it must be used before r0 is written again. Only r0 is
        // overwritten here; a pointer to an odd float register in R1 survives.
        if (b.is_imm() && a.is_reg()) return emit::mem(Reg::S0, a.base, static_cast<int32_t>(b.value));
        if (b.is_imm()) {
            c.op1(Op1::Mov, r0, a);
            return emit::mem(Reg::S0, Reg::R0, static_cast<int32_t>(b.value));
        }
        c.op2(Op2::Add, r0, a, b);
        return emit::mem(Reg::S0, Reg::R0);
    };
    auto load_out = [&](Op1 widen, const emit::Operand& at) {
        // A widening load cannot go from memory to memory, so an output in the context takes a
        // second move.
        if (out.is_reg()) {
            c.op1(widen, out, at);
            return;
        }
        c.op1(widen, r0, at);
        c.op1(Op1::Mov, out, r0);
    };
    auto compare = [&](Cond cond) {
        // The subtraction only sets the flags, and op_flags turns them into 0 or 1. Nothing that
        // changes flags may come between the two.
        c.op2u(Op2::Sub, a, b);
        c.op_flags(out, cond);
    };
    auto fcompare = [&](Cond cond, Precision p) {
        c.fcmp(cond, p, a, b);
        c.op_flags(out, cond);
    };
    auto address = [&](uint32_t swizzle) {
        // Words are kept in the host's byte order, so bytes inside a word run backwards: xor 3
        // finds a byte and xor 2 a halfword. The console byte at 0x80001000, the highest of its
        // word, is at host offset 0x1003.
        c.op2(Op2::Add, r0, a, b);
        if (swizzle) c.op2(Op2::Xor, r0, r0, emit::imm(swizzle));
    };
    // The shift count goes in r3, which variable shifts take it from.
    auto unaligned = [&](bool doubleword, bool left) {
        // The aligned word or doubleword around the address is loaded, shifted into position and
        // merged with the register. With 0x11223344 at 0x80001000, LWL from 0x80001001 puts
        // 0x223344 into the upper three bytes of the low word and keeps the lowest byte; LWR from
        // there puts 0x1122 into the lower half.
        const int64_t mask = doubleword ? 7 : 3;
        const emit::Operand r3 = emit::reg(Reg::R3);
        address(0);
        // The position has to be taken before the next line clears the low bits.
        c.op2(Op2::And, r3, r0, emit::imm(mask));
        c.op2(Op2::And, r0, r0, emit::imm(~mask));
        if (doubleword) {
            c.op1(Op1::Mov, r0, emit::mem(Reg::S0, Reg::R0));
            // The two words of a doubleword are stored in console order, each in host order, so a
            // 64-bit load has its halves exchanged.
            c.op2(Op2::Rotl, r0, r0, emit::imm(32));
        } else {
            c.op1(Op1::MovS32, r0, emit::mem(Reg::S0, Reg::R0));
        }
        // Left loads shift by the position itself, right loads by its distance from the last byte:
        // position 1 gives 1 or 3 - 1 = 2 bytes, times 8 below for bits.
        if (!left) c.op2(Op2::Sub, r3, emit::imm(mask), r3);
        c.op2(Op2::Shl, r3, r3, emit::imm(3));
        if (doubleword) {
            // r2 gets the same shift as the data, starting from all ones, so it marks exactly the
            // bits that come from memory.
            c.op2(left ? Op2::Shl : Op2::Lshr, r2, emit::imm(-1), r3);
            c.op2(left ? Op2::Shl : Op2::Lshr, r0, r0, r3);
        } else if (left) {
            c.op2(Op2::Shl, r2, emit::imm(0xFFFFFFFF), r3, true);
            // The mask is extended as well as the data, so LWL also replaces the upper 32 bits
            // with the sign of the loaded word.
            c.op1(Op1::MovS32, r2, r2);
            c.op2(Op2::Shl, r0, r0, r3, true);
            c.op1(Op1::MovS32, r0, r0);
        } else {
            c.op2(Op2::Lshr, r2, emit::imm(0xFFFFFFFF), r3, true);
            // This matters at a shift of 0: the mask becomes all 64 bits and LWR loads a whole
            // sign-extended word. At a larger shift bit 31 is clear, and the upper half of the
            // register stays as it was.
            c.op1(Op1::MovS32, r2, r2);
            c.op2(Op2::Lshr, r0, r0, r3);
        }
        // For a right load the shift can bring down bits from the sign-extended upper half; the
        // mask removes them.
        c.op2(Op2::And, r0, r0, r2);
        c.op2(Op2::Xor, r2, r2, emit::imm(-1));
        c.op2(Op2::And, r2, out, r2);
        // The output is read in the line above and written last. It may be the same register as
        // the base, whose value was used up when the address was formed.
        c.op2(Op2::Or, out, r0, r2);
    };

    switch (op.type) {
        case BinaryOpType::Add32:
            op32(Op2::Add);
            break;
        case BinaryOpType::Sub32:
            op32(Op2::Sub);
            break;
        case BinaryOpType::Sll32:
            op32(Op2::MShl);
            break;
        case BinaryOpType::Srl32:
            op32(Op2::MLshr);
            break;
        case BinaryOpType::Sra32:
            // The whole 64-bit source is shifted, then bit 31 extended.
            c.op2(Op2::And, r0, b, emit::imm(31), true);
            // A source that is not sign-extended shows the difference from a plain 32-bit shift:
            // 0x180000000 shifted by 4 gives 0x18000000, with bit 32 moved into the result. A
            // sign-extended source gives the usual answer.
            c.op2(Op2::Ashr, r0, a, r0);
            to_out_s32();
            break;
        case BinaryOpType::Add64:
            c.op2(Op2::Add, out, a, b);
            break;
        case BinaryOpType::Sub64:
            c.op2(Op2::Sub, out, a, b);
            break;
        case BinaryOpType::And64:
            c.op2(Op2::And, out, a, b);
            break;
        case BinaryOpType::Or64:
            c.op2(Op2::Or, out, a, b);
            break;
        case BinaryOpType::Xor64:
            c.op2(Op2::Xor, out, a, b);
            break;
        case BinaryOpType::Sll64:
            c.op2(Op2::MShl, out, a, b);
            break;
        case BinaryOpType::Srl64:
            c.op2(Op2::MLshr, out, a, b);
            break;
        case BinaryOpType::Sra64:
            c.op2(Op2::MAshr, out, a, b);
            break;
        case BinaryOpType::Nor64:
            // The inverted result is built from r0, since no single operation gives a nor.
            c.op2(Op2::Or, r0, a, b);
            c.op2(Op2::Xor, out, r0, emit::imm(-1));
            break;
        case BinaryOpType::AddFloat:
            c.fop2(FOp2::Add, Precision::Single, out, a, b);
            break;
        case BinaryOpType::AddDouble:
            c.fop2(FOp2::Add, Precision::Double, out, a, b);
            break;
        case BinaryOpType::SubFloat:
            c.fop2(FOp2::Sub, Precision::Single, out, a, b);
            break;
        case BinaryOpType::SubDouble:
            c.fop2(FOp2::Sub, Precision::Double, out, a, b);
            break;
        case BinaryOpType::MulFloat:
            c.fop2(FOp2::Mul, Precision::Single, out, a, b);
            break;
        case BinaryOpType::MulDouble:
            c.fop2(FOp2::Mul, Precision::Double, out, a, b);
            break;
        case BinaryOpType::DivFloat:
            c.fop2(FOp2::Div, Precision::Single, out, a, b);
            break;
        case BinaryOpType::DivDouble:
            c.fop2(FOp2::Div, Precision::Double, out, a, b);
            break;
        case BinaryOpType::Equal:
            compare(Cond::Equal);
            break;
        case BinaryOpType::NotEqual:
            compare(Cond::NotEqual);
            break;
        case BinaryOpType::Less:
            compare(is_signed ? Cond::SigLess : Cond::Less);
            break;
        case BinaryOpType::LessEq:
            compare(is_signed ? Cond::SigLessEqual : Cond::LessEqual);
            break;
        case BinaryOpType::Greater:
            compare(is_signed ? Cond::SigGreater : Cond::Greater);
            break;
        case BinaryOpType::GreaterEq:
            compare(is_signed ? Cond::SigGreaterEqual : Cond::GreaterEqual);
            break;
        case BinaryOpType::EqualFloat:
            fcompare(Cond::FEqual, Precision::Single);
            break;
        case BinaryOpType::LessFloat:
            fcompare(Cond::FLess, Precision::Single);
            break;
        case BinaryOpType::LessEqFloat:
            fcompare(Cond::FLessEqual, Precision::Single);
            break;
        case BinaryOpType::EqualDouble:
            fcompare(Cond::FEqual, Precision::Double);
            break;
        case BinaryOpType::LessDouble:
            fcompare(Cond::FLess, Precision::Double);
            break;
        case BinaryOpType::LessEqDouble:
            fcompare(Cond::FLessEqual, Precision::Double);
            break;
        case BinaryOpType::LD:
            // Serves general and float doublewords alike. The rotation puts the word from the
            // lower address in the upper half: 0x2222222211111111 as loaded becomes
            // 0x1111111122222222.
            c.op1(Op1::Mov, r0, aligned_at());
            c.op2(Op2::Rotl, out, r0, emit::imm(32));
            break;
        case BinaryOpType::LW:
            // A float word takes exactly 32 bits with no extension, because the other half of its
            // slot may belong to another register. A general register takes the sign-extended
            // word.
            if (is_word(op.output))
                c.op1(Op1::Mov32, out, aligned_at());
            else
                load_out(Op1::MovS32, aligned_at());
            break;
        case BinaryOpType::LWU:
            load_out(Op1::MovU32, aligned_at());
            break;
        case BinaryOpType::LH:
        case BinaryOpType::LHU:
            // Only the address is exchanged; the halfword is then read in host order and widened
            // by the load itself.
            address(2);
            load_out(op.type == BinaryOpType::LH ? Op1::MovS16 : Op1::MovU16, emit::mem(Reg::S0, Reg::R0));
            break;
        case BinaryOpType::LB:
        case BinaryOpType::LBU:
            address(3);
            load_out(op.type == BinaryOpType::LB ? Op1::MovS8 : Op1::MovU8, emit::mem(Reg::S0, Reg::R0));
            break;
        case BinaryOpType::LDL:
            unaligned(true, true);
            break;
        case BinaryOpType::LDR:
            unaligned(true, false);
            break;
        case BinaryOpType::LWL:
            unaligned(false, true);
            break;
        case BinaryOpType::LWR:
            unaligned(false, false);
            break;
        case BinaryOpType::False:
            c.op1(Op1::Mov, out, emit::imm(0));
            break;
        case BinaryOpType::True:
        default:
            fail(strf("Binary operation %u has no machine-code form", static_cast<unsigned>(op.type)));
            break;
    }
}

void LiveGenerator::process_unary_op(const UnaryOp& op, const InstructionContext& ictx) const {
    emit::Compiler& c = *compiler_;
    if (writes_gpr_zero(op.output, ictx)) return;
    // Both operands would want R2 for their odd-register pointer, and the second would overwrite
    // the first.
    if (is_word(op.input) && is_word(op.output)) {
        fail("A move between two float register words");
        return;
    }
    const emit::Operand r0 = emit::reg(Reg::R0), r1 = emit::reg(Reg::R1);
    emit::Operand in, out;
    if (!operand_of(c, context_->cache, op.input, ictx, Reg::R2, in)) {
        fail("An unsupported operand");
        return;
    }
    // A conversion through a host helper resolves its output after the call,
    // which clobbers every scratch register.
    const HelperCall helper = conversion_helper(op.operation);
    // For a word in an odd register this loads R2, so the moment of the call matters: before the
    // operation where it is inline, after the call where a helper does it. It leaves R0 alone,
    // where the helper's result waits.
    auto resolve_out = [&] {
        if (!operand_of(c, context_->cache, op.output, ictx, Reg::R2, out) || out.is_imm()) {
            fail("An unsupported operand");
            return false;
        }
        return true;
    };
    if (!helper.address && !resolve_out()) return;

    if (ictx.reloc_type != 0) {
        // Lui with a 16-bit immediate is the one unary operation that can carry a relocation, and
        // it takes the upper half only.
        if (op.operation != UnaryOpType::Lui || op.input != Operand::ImmU16 || ictx.reloc_type != RelocMipsHi16) {
            fail(strf("Relocation type %u on an operation that cannot take it", unsigned{ictx.reloc_type}));
            return;
        }
        // The upper half that, with the sign-extended lower half added,
        // gives the address.
        if (!relocated_value(ictx, Reg::R0)) return;
        c.op1(Op1::MovS16, r1, r0);
        // For 0x80408004 the signed low half is -0x7FFC, so the difference is 0x80410000. The
        // instruction that adds the low half later arrives at the exact address, while simply
        // clearing 16 bits would leave it 0x10000 short.
        c.op2(Op2::Sub, r0, r0, r1, true);
        if (out.is_reg()) {
            c.op1(Op1::MovS32, out, r0);
            return;
        }
        c.op1(Op1::MovS32, r0, r0);
        c.op1(Op1::Mov, out, r0);
        return;
    }

    switch (op.operation) {
        case UnaryOpType::None:
            // Words and singles are 32 bits: the other half of the slot is
            // another register while the FPU holds 16 doubles.
            if (is_word(op.output) || (is_single(op.output) && is_single(op.input)))
                c.op1(Op1::Mov32, out, in);
            else
                c.op1(Op1::Mov, out, in);
            break;
        case UnaryOpType::ToS32:
        case UnaryOpType::ToInt32:
            // The low 32 bits are taken and their sign extended, whatever the upper half held.
            if (out.is_reg()) {
                c.op1(Op1::MovS32, out, in);
                break;
            }
            c.op1(Op1::MovS32, r0, in);
            c.op1(Op1::Mov, out, r0);
            break;
        case UnaryOpType::Lui:
            if (!in.is_imm()) {
                fail("Lui of a value that is not an immediate");
                return;
            }
            // The value is known now, so it becomes one constant: 0x8040 gives 0xFFFFFFFF80400000.
            c.op1(Op1::Mov, out, emit::imm(sext32(static_cast<uint32_t>(in.value) << 16)));
            break;
        case UnaryOpType::NegFloat:
            c.fop1(FOp1::Neg, Precision::Single, out, in);
            break;
        case UnaryOpType::NegDouble:
            c.fop1(FOp1::Neg, Precision::Double, out, in);
            break;
        case UnaryOpType::AbsFloat:
            c.fop1(FOp1::Abs, Precision::Single, out, in);
            break;
        case UnaryOpType::AbsDouble:
            c.fop1(FOp1::Abs, Precision::Double, out, in);
            break;
        case UnaryOpType::SqrtFloat:
            // The operand is moved to the float argument register first. The stores and loads
            // around the call touch general registers only, so fr0 carries the argument in and the
            // result out unharmed.
            c.fop1(FOp1::Mov, Precision::Single, emit::fr0(), in);
            write_back(Keep::CallerSaved);
            c.icall(fn_imm(host_sqrtf), 0);
            reload(Keep::CallerSaved);
            c.fop1(FOp1::Mov, Precision::Single, out, emit::fr0());
            break;
        case UnaryOpType::SqrtDouble:
            c.fop1(FOp1::Mov, Precision::Double, emit::fr0(), in);
            write_back(Keep::CallerSaved);
            c.icall(fn_imm(host_sqrt), 0);
            reload(Keep::CallerSaved);
            c.fop1(FOp1::Mov, Precision::Double, out, emit::fr0());
            break;
        case UnaryOpType::CvtSW:
            c.fop1(FOp1::FromS32, Precision::Single, out, in);
            break;
        case UnaryOpType::CvtDW:
            c.fop1(FOp1::FromS32, Precision::Double, out, in);
            break;
        case UnaryOpType::CvtDS:
            c.fop1(FOp1::F64FromF32, Precision::Double, out, in);
            break;
        case UnaryOpType::CvtSD:
            c.fop1(FOp1::F32FromF64, Precision::Single, out, in);
            break;
        case UnaryOpType::CvtDL:
            c.fop1(FOp1::FromS64, Precision::Double, out, in);
            break;
        case UnaryOpType::CvtSL:
            c.fop1(FOp1::FromS64, Precision::Single, out, in);
            break;
        // The host's truncating conversion gives the header's invalid value
        // for a NaN or an out-of-range value itself, as do_trunc_* do.
        case UnaryOpType::TruncWS:
            // The precision names the source here, while the operation decides the width of the
            // integer result.
            c.fop1(FOp1::ToS32, Precision::Single, out, in);
            break;
        case UnaryOpType::TruncWD:
            c.fop1(FOp1::ToS32, Precision::Double, out, in);
            break;
        case UnaryOpType::TruncLS:
            c.fop1(FOp1::ToS64, Precision::Single, out, in);
            break;
        case UnaryOpType::TruncLD:
            c.fop1(FOp1::ToS64, Precision::Double, out, in);
            break;
        default:
            if (!helper.address) {
                fail(strf("Unary operation %u has no machine-code form", static_cast<unsigned>(op.operation)));
                return;
            }
            // The helper takes its argument in fr0 and returns an integer in R0. As with the
            // square root, only the registers that calls overwrite are saved.
            c.fop1(FOp1::Mov, helper.from_double ? Precision::Double : Precision::Single, emit::fr0(), in);
            write_back(Keep::CallerSaved);
            c.icall(emit::imm(static_cast<int64_t>(reinterpret_cast<uintptr_t>(helper.address))), 0);
            reload(Keep::CallerSaved);
            // Now, not earlier: a pointer in R2 would not have survived the call.
            if (!resolve_out()) return;
            // A 32-bit result writes half a slot, so a neighbouring register in the other half is
            // kept.
            c.op1(helper.to_doubleword ? Op1::Mov : Op1::Mov32, out, r0);
            break;
    }
}

void LiveGenerator::process_store_op(const StoreOp& op, const InstructionContext& ictx) const {
    emit::Compiler& c = *compiler_;
    const emit::Operand r0 = emit::reg(Reg::R0), r1 = emit::reg(Reg::R1), r2 = emit::reg(Reg::R2),
                        r3 = emit::reg(Reg::R3);
    emit::Operand value;
    // The value's pointer, if it needs one, goes to R1, because the address is built in r0 and the
    // merging code uses r2 and r3.
    if (!operand_of(c, context_->cache, op.value_input, ictx, Reg::R1, value)) {
        fail("An unsupported operand");
        return;
    }
    if (ictx.reloc_type != 0 && ictx.reloc_type != RelocMipsLo16) {
        fail(strf("Relocation type %u on a store", unsigned{ictx.reloc_type}));
        return;
    }
    // A word or doubleword at a kept base register and the offset is one
    // operand; anything else computes the address into r0.
    const emit::Operand base = gpr_slot(ictx.rs);
    // Bytes and halfwords are left out because their address must be exchanged with an xor, and
    // the unaligned stores because they take the address apart. With a relocation the offset is
    // unknown until the code runs.
    const bool direct = ictx.reloc_type == 0 && base.is_reg() &&
                        (op.type == StoreOpType::SD || op.type == StoreOpType::SDC1 || op.type == StoreOpType::SW ||
                         op.type == StoreOpType::SWC1);
    if (!direct && ictx.reloc_type == RelocMipsLo16) {
        if (!relocated_value(ictx, Reg::R0)) return;
        // The same signed low half as for loads, so that both pair with one relocated Lui.
        c.op1(Op1::MovS16, r0, r0);
        c.op2(Op2::Add, r0, base, r0);
    } else if (!direct) {
        c.op2(Op2::Add, r0, base, emit::imm(sext16(ictx.imm16)));
    }
    // The indirect form names R0, not the value it has now: the xor in the SH and SB cases below
    // therefore moves the place that is written.
    const emit::Operand at =
        direct ? emit::mem(Reg::S0, base.base, static_cast<int32_t>(sext16(ictx.imm16))) : emit::mem(Reg::S0, Reg::R0);

    auto unaligned = [&](bool doubleword, bool left) {
        // R1 is overwritten while the value is merged, so a value that is reached through R1
        // cannot be used here.
        if (value.is_mem() && value.base == Reg::R1) {
            fail("An unaligned store of a float register word");
            return;
        }
        // The shift count goes in r3, which variable shifts take it from.
        const int64_t mask = doubleword ? 7 : 3;
        // Reads the aligned word, replaces the bytes that belong to the store and writes the whole
        // word back. With 0x11223344 in memory and 0xAABBCCDD in the register, SWL at 0x80001001
        // leaves 0x11AABBCC and SWR at the same address 0xCCDD3344.
        c.op2(Op2::And, r3, r0, emit::imm(mask));
        c.op2(Op2::And, r0, r0, emit::imm(~mask));
        if (doubleword) {
            c.op1(Op1::Mov, r2, at);
            // From here to the rotation before the write, the doubleword is in console order with
            // its first byte on top.
            c.op2(Op2::Rotl, r2, r2, emit::imm(32));
        } else {
            c.op1(Op1::MovS32, r2, at);
        }
        if (!left) c.op2(Op2::Sub, r3, emit::imm(mask), r3);
        c.op2(Op2::Shl, r3, r3, emit::imm(3));
        // The opposite direction to the loads, as data now goes from the register to memory.
        const Op2 shift = left ? Op2::Lshr : Op2::Shl;
        // Must come before r3 is reused for the mask. The shift covers 64 bits, so for a word
        // store it may leave stray bits from the upper half; the mask clears them.
        c.op2(shift, r1, value, r3);
        if (doubleword)
            c.op2(shift, r3, emit::imm(-1), r3);
        else
            c.op2(shift, r3, emit::imm(0xFFFFFFFF), r3, true);
        c.op2(Op2::And, r1, r1, r3);
        // The inverted mask picks the bytes of memory that the store does not touch.
        c.op2(Op2::Xor, r3, r3, emit::imm(-1));
        c.op2(Op2::And, r2, r2, r3);
        c.op2(Op2::Or, r1, r1, r2);
        if (doubleword) {
            c.op2(Op2::Rotl, r1, r1, emit::imm(32));
            c.op1(Op1::Mov, at, r1);
        } else {
            c.op1(Op1::Mov32, at, r1);
        }
    };

    switch (op.type) {
        case StoreOpType::SD:
        case StoreOpType::SDC1:
            // The halves are exchanged in r2 so that the register itself is left as it is.
            c.op2(Op2::Rotl, r2, value, emit::imm(32));
            c.op1(Op1::Mov, at, r2);
            break;
        case StoreOpType::SW:
        case StoreOpType::SWC1:
            c.op1(Op1::Mov32, at, value);
            break;
        case StoreOpType::SH:
            c.op2(Op2::Xor, r0, r0, emit::imm(2));
            c.op1(Op1::MovU16, at, value);
            break;
        case StoreOpType::SB:
            c.op2(Op2::Xor, r0, r0, emit::imm(3));
            c.op1(Op1::MovU8, at, value);
            break;
        case StoreOpType::SDL:
            unaligned(true, true);
            break;
        case StoreOpType::SDR:
            unaligned(true, false);
            break;
        case StoreOpType::SWL:
            unaligned(false, true);
            break;
        case StoreOpType::SWR:
            unaligned(false, false);
            break;
        default:
            fail("An unknown store");
            break;
    }
}

void LiveGenerator::emit_branch_condition(const ConditionalBranchOp& op, const InstructionContext& ictx) const {
    emit::Compiler& c = *compiler_;
    LiveGeneratorContext& g = *context_;
    // Only one skipping jump is remembered, so a second branch before emit_branch_close would lose
    // the first.
    if (g.open_branch) {
        fail("A branch inside a branch block");
        return;
    }
    const UnaryOpType conv0 = op.operands.operand_operations[0];
    // The range test relies on the integer comparisons standing together in the enumeration from
    // Equal to GreaterEq; the floating-point comparisons are refused here.
    if ((conv0 != UnaryOpType::None && conv0 != UnaryOpType::ToS64) ||
        op.operands.operand_operations[1] != UnaryOpType::None || is_word(op.operands.operands[0]) ||
        is_word(op.operands.operands[1]) || op.comparison < BinaryOpType::Equal ||
        op.comparison > BinaryOpType::GreaterEq || ictx.reloc_type != 0) {
        fail("A branch condition that has no machine-code form");
        return;
    }
    emit::Operand a, b;
    if (!operand_of(c, context_->cache, op.operands.operands[0], ictx, Reg::R2, a) ||
        !operand_of(c, context_->cache, op.operands.operands[1], ictx, Reg::R3, b)) {
        fail("An unsupported operand");
        return;
    }
    const bool s = conv0 == UnaryOpType::ToS64;
    // The jump skips the block, so it takes the opposite condition.
    Cond skip = Cond::NotEqual;
    switch (op.comparison) {
        case BinaryOpType::Equal:
            skip = Cond::NotEqual;
            break;
        case BinaryOpType::NotEqual:
            skip = Cond::Equal;
            break;
        case BinaryOpType::Less:
            skip = s ? Cond::SigGreaterEqual : Cond::GreaterEqual;
            break;
        case BinaryOpType::LessEq:
            skip = s ? Cond::SigGreater : Cond::Greater;
            break;
        case BinaryOpType::Greater:
            skip = s ? Cond::SigLessEqual : Cond::LessEqual;
            break;
        // GreaterEq, the one comparison left after the range test above. Read with the others: a
        // signed branch on "less or equal to zero" skips its block when the value is greater than
        // zero.
        default:
            skip = s ? Cond::SigLess : Cond::Less;
            break;
    }
    // The target is still unknown. Until emit_branch_close binds it, what is emitted forms the
    // body that runs when the branch is taken.
    g.open_branch = c.cmp(skip, a, b);
}

void LiveGenerator::emit_branch_close() const {
    LiveGeneratorContext& g = *context_;
    if (!g.open_branch) {
        fail("A branch block closed without one open");
        return;
    }
    // A label at the current position makes the untaken branch continue right behind the block.
    compiler_->set_label(g.open_branch, compiler_->label());
    g.open_branch = nullptr;
}

// ---------------------------------------------------------------------------
// Multiply, divide, status and FP control registers
// ---------------------------------------------------------------------------

void LiveGenerator::emit_muldiv(mips::InstrId instr_id, int reg1, int reg2) const {
    using mips::InstrId;
    emit::Compiler& c = *compiler_;
    const emit::Operand r0 = emit::reg(Reg::R0), r1 = emit::reg(Reg::R1), hi = emit::reg(Reg::S3),
                        lo = emit::reg(Reg::S4);
    const emit::Operand rs = gpr_slot(reg1), rt = gpr_slot(reg2);
    // hi and lo would be general registers in such a function, and writing them would destroy game
    // values.
    if (context_->cache.lends_hi_lo) {
        fail("A multiply or divide in a function counted without hi and lo");
        return;
    }

    // A zero divisor leaves hi = the dividend and lo = -1, or 1 for a
    // negative signed dividend: no trap.
    auto by_zero = [&](bool is_signed, emit::Jump* to_zero) {
        // The normal path jumps over this part, so it has to be called directly behind the code
        // that stores quotient and remainder.
        emit::Jump* done = c.jump();
        c.set_label(to_zero, c.label());
        // r0 still holds the dividend, since the test for zero jumps away before the division
        // overwrites it.
        c.op1(Op1::Mov, hi, r0);
        if (is_signed) {
            c.op2u(Op2::Sub, r0, emit::imm(0));
            // For a signed division -7 / 0 gives lo = 1 and 7 / 0 gives lo = -1; a zero dividend
            // also gives -1.
            c.select(Cond::SigLess, Reg::S4, emit::imm(1), emit::imm(-1));
        } else {
            c.op1(Op1::Mov, lo, emit::imm(-1));
        }
        c.set_label(done, c.label());
    };

    switch (instr_id) {
        case InstrId::mult:
        case InstrId::multu: {
            // Both factors are widened first, so one 64-bit multiplication holds the whole product
            // and the kind of widening is the only difference between the signed and unsigned
            // forms.
            const Op1 widen = instr_id == InstrId::mult ? Op1::MovS32 : Op1::MovU32;
            c.op1(widen, r0, rs);
            c.op1(widen, r1, rt);
            c.op2(Op2::Mul, r0, r0, r1);
            // An arithmetic shift, also for multu, since hi keeps a sign-extended 32-bit value:
            // 0xFFFFFFFF squared is 0xFFFFFFFE00000001, which leaves hi = 0xFFFFFFFFFFFFFFFE and
            // lo = 1.
            c.op2(Op2::Ashr, hi, r0, emit::imm(32));
            c.op1(Op1::MovS32, lo, r0);
            break;
        }
        case InstrId::dmult:
        case InstrId::dmultu:
            c.op1(Op1::Mov, r0, rs);
            c.op1(Op1::Mov, r1, rt);
            // The wide multiplication takes its factors in R0 and R1 and leaves the low half of
            // the product in R0 and the high half in R1.
            c.op0(instr_id == InstrId::dmult ? emit::Op0::MulWide : emit::Op0::UMulWide);
            c.op1(Op1::Mov, hi, r1);
            c.op1(Op1::Mov, lo, r0);
            break;
        case InstrId::div: {
            c.op1(Op1::MovS32, r0, rs);
            c.op1(Op1::MovS32, r1, rt);
            emit::Jump* zero = c.cmp(Cond::Equal, r1, emit::imm(0));
            // Dividing in 64 bits avoids the overflow trap of a 32-bit division: -0x80000000 / -1
            // gives 0x80000000, which is then kept as the 32-bit value with its sign extended, and
            // hi is 0.
            c.op0(emit::Op0::DivMod);
            c.op1(Op1::MovS32, lo, r0);
            c.op1(Op1::MovS32, hi, r1);
            by_zero(true, zero);
            break;
        }
        case InstrId::divu: {
            c.op1(Op1::MovU32, r0, rs);
            c.op1(Op1::MovU32, r1, rt);
            emit::Jump* zero = c.cmp(Cond::Equal, r1, emit::imm(0));
            c.op0(emit::Op0::UDivMod32);
            c.op1(Op1::MovS32, lo, r0);
            c.op1(Op1::MovS32, hi, r1);
            emit::Jump* done = c.jump();
            c.set_label(zero, c.label());
            // by_zero does not fit here: r0 was zero-extended for the division, while hi must get
            // the dividend sign-extended from 32 bits.
            c.op1(Op1::MovS32, hi, r0);
            c.op1(Op1::Mov, lo, emit::imm(-1));
            c.set_label(done, c.label());
            break;
        }
        case InstrId::ddiv: {
            c.op1(Op1::Mov, r0, rs);
            c.op1(Op1::Mov, r1, rt);
            emit::Jump* zero = c.cmp(Cond::Equal, r1, emit::imm(0));
            // The one quotient that overflows divides by 1 instead.
            emit::Jump* not_minus_one = c.cmp(Cond::NotEqual, r1, emit::imm(-1));
            emit::Jump* not_min = c.cmp(Cond::NotEqual, r0, emit::imm(INT64_MIN));
            // INT64_MIN / -1 would trap on x86-64. Dividing by 1 gives lo = INT64_MIN and hi = 0,
            // the wrapped result.
            c.op1(Op1::Mov, r1, emit::imm(1));
            emit::Label* divide = c.label();
            c.set_label(not_minus_one, divide);
            c.set_label(not_min, divide);
            c.op0(emit::Op0::DivMod);
            c.op1(Op1::Mov, lo, r0);
            c.op1(Op1::Mov, hi, r1);
            by_zero(true, zero);
            break;
        }
        case InstrId::ddivu: {
            c.op1(Op1::Mov, r0, rs);
            c.op1(Op1::Mov, r1, rt);
            emit::Jump* zero = c.cmp(Cond::Equal, r1, emit::imm(0));
            c.op0(emit::Op0::UDivMod);
            c.op1(Op1::Mov, lo, r0);
            c.op1(Op1::Mov, hi, r1);
            // An unsigned division by zero has one answer, lo = all ones, so no sign is tested.
            by_zero(false, zero);
            break;
        }
        default:
            break;
    }
}

void LiveGenerator::emit_cop0_status_read(int reg) const {
    // The result would be thrown away, so the handler is not called either.
    if (reg == 0) return;
    emit::Compiler& c = *compiler_;
    // The handler receives the context, so the current registers must be there in full.
    write_back(Keep::All);
    c.op1(Op1::Mov, emit::reg(Reg::R0), emit::reg(Reg::S1));
    c.icall(fn_imm(inputs_.cop0_status_read), 1);
    reload(Keep::All);
    // After the reload, not before: the reload would replace a mapped destination with its old
    // value from the context.
    c.op1(Op1::Mov, gpr_slot(reg), emit::reg(Reg::R0));
}

void LiveGenerator::emit_cop0_status_write(int reg) const {
    emit::Compiler& c = *compiler_;
    // Taken first, from wherever the register lives; write_back leaves R1 alone, and the context
    // pointer goes to R0 only afterwards.
    c.op1(Op1::MovU32, emit::reg(Reg::R1), gpr_slot(reg));
    write_back(Keep::All);
    c.op1(Op1::Mov, emit::reg(Reg::R0), emit::reg(Reg::S1));
    c.icall(fn_imm(inputs_.cop0_status_write), 2);
    reload(Keep::All);
}

void LiveGenerator::emit_cop1_cs_read(int reg) const {
    if (reg == 0) return;
    emit::Compiler& c = *compiler_;
    write_back(Keep::CallerSaved);
    c.icall(fn_imm(host_get_cop1_cs), 0);
    reload(Keep::CallerSaved);
    // The control register is 32 bits wide and is kept sign-extended like other words. Here too
    // the destination is written after the reload.
    c.op1(Op1::MovS32, emit::reg(Reg::R0), emit::reg(Reg::R0));
    c.op1(Op1::Mov, gpr_slot(reg), emit::reg(Reg::R0));
}

void LiveGenerator::emit_cop1_cs_write(int reg) const {
    emit::Compiler& c = *compiler_;
    c.op1(Op1::MovU32, emit::reg(Reg::R0), gpr_slot(reg));
    write_back(Keep::CallerSaved);
    c.icall(fn_imm(host_set_cop1_cs), 1);
    reload(Keep::CallerSaved);
}

// ---------------------------------------------------------------------------
// Functions, labels and branches
// ---------------------------------------------------------------------------

void LiveGenerator::emit_function_start(const std::string& function_name, size_t func_index) const {
    emit::Compiler& c = *compiler_;
    LiveGeneratorContext& g = *context_;
    g.function_name = function_name;
    g.function_index = func_index;
    g.in_function = true;
    g.open_branch = nullptr;
    // Starting an index twice would leave calls to it with two possible targets, so the second
    // start is an error, as is an index beyond the size given to the constructor.
    if (func_index >= g.function_labels.size() || g.function_labels[func_index]) {
        fail(strf("Function index %zu is outside the batch or was started before", func_index));
        return;
    }
    g.function_labels[func_index] = c.label();
    // Every function saves the same registers: the shared exits of the batch
    // leave any of them with one epilogue.
    c.enter(emit::EnterSpec{
        .args = 2, .args_in_scratch = false, .scratches = 4, .fscratches = 1, .saveds = 5, .saves_v3 = true});
    // The two arguments arrive in S0 and S1. With the bias, a sign-extended address can be added
    // as it stands: for 0x80001000, base + 0x80000000 + 0xFFFFFFFF80001000 wraps round to base +
    // 0x1000.
    c.op2(Op2::Sub, emit::reg(Reg::S0), emit::reg(Reg::S0), emit::imm(kRdramBias));
    // The FP condition flag, hi and lo start at 0 in every function.
    c.op1(Op1::Mov, emit::reg(Reg::S2), emit::imm(0));
    c.op1(Op1::Mov, emit::reg(Reg::S3), emit::imm(0));
    c.op1(Op1::Mov, emit::reg(Reg::S4), emit::imm(0));
    // The hook runs before registers are mapped, so the context is still current and nothing has
    // to be written back. The reload below then picks up whatever the hook changed.
    if (auto it = inputs_.entry_hooks.find(func_index); it != inputs_.entry_hooks.end()) call_hook(it->second);
    map_registers(g.next_uses);
    // The counts serve one function. A function started without new ones gets the defaults, not
    // the counts of its predecessor.
    g.next_uses = RegisterUses{};
    // Has to follow the clearing of S2, S3 and S4, because a function that does not use them as
    // flag, hi and lo may have general registers mapped there.
    reload(Keep::All);
}

// Must be called before emit_function_start, which takes the counts when it maps the registers.
void LiveGenerator::set_register_uses(const RegisterUses& uses) { context_->next_uses = uses; }

// The most used registers get the host registers free in every function,
// then the saved registers that hold hi, lo and the FP condition flag where
// the function never uses them. Ties go to the lower register number.
void LiveGenerator::map_registers(const RegisterUses& uses) const {
    RegisterCache& cache = context_->cache;
    cache = RegisterCache{};
    // At most seven registers can be mapped: these four, S3 and S4 if hi and lo are unused, and S2
    // if the condition flag is.
    std::vector<Reg> hosts = {Reg::V0, Reg::V1, Reg::V2, Reg::V3};
    cache.lends_hi_lo = !uses.hi_lo;
    cache.lends_fp_condition = !uses.fp_condition;
    if (cache.lends_hi_lo) {
        hosts.push_back(Reg::S3);
        hosts.push_back(Reg::S4);
    }
    if (cache.lends_fp_condition) hosts.push_back(Reg::S2);
    std::vector<int> order;
    // Starts at 1, since register 0 is a constant. A register with no counted use stays in the
    // context, which is slower but correct.
    for (int n = 1; n < 32; n++) {
        if (uses.gpr[n] > 0) order.push_back(n);
    }
    // order starts out ascending and the sort is stable, which settles ties. With counts of 9 for
    // register 4 and 3 each for registers 2 and 5, they go to V0, V1 and V2 in the order 4, 2, 5.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return uses.gpr[x] > uses.gpr[y]; });
    if (order.size() > hosts.size()) order.resize(hosts.size());
    for (size_t i = 0; i < order.size(); i++) {
        cache.mapped[order[i]] = true;
        cache.host[order[i]] = hosts[i];
        cache.gprs.push_back(order[i]);
    }
}

void LiveGenerator::emit_function_end() const {
    emit::Compiler& c = *compiler_;
    LiveGeneratorContext& g = *context_;
    if (g.open_branch) {
        fail("A branch block left open at the end of the function");
        g.open_branch = nullptr;
    }
    // Control that reaches the end returns; so does the jump to the return
    // point of a call in the function's last slot, which no instruction
    // follows.
    emit::Label* end = c.label();
    for (auto it = g.pending_gotos.begin(); it != g.pending_gotos.end();) {
        // These jumps were emitted with the registers mapped, so they are bound in front of the
        // write_back and leave through the same code as a fall-through.
        if (it->first.starts_with("after_")) {
            for (emit::Jump* j : it->second) c.set_label(j, end);
            it = g.pending_gotos.erase(it);
        } else {
            ++it;
        }
    }
    // Emitted even where the last instruction already returned, so that the code cannot run on
    // into the next function.
    write_back(Keep::All);
    if (auto it = inputs_.return_hooks.find(g.function_index); it != inputs_.return_hooks.end()) call_hook(it->second);
    c.return_void();
    if (!g.pending_gotos.empty()) {
        fail(strf("Jump to label %s that the function never places", g.pending_gotos.begin()->first.c_str()));
        // A later function must not catch these jumps with a label of the
        // same name.
        g.pending_gotos.clear();
    }

    for (size_t t = 0; t < g.switch_label_names.size(); t++) {
        LiveGeneratorContext::PendingTable table;
        bool missing = false;
        // Names are resolved now because labels are per function and cleared below. The addresses
        // behind them exist only once the whole batch has been generated, so the tables wait for
        // finish.
        for (const std::string& name : g.switch_label_names[t]) {
            auto it = g.labels.find(name);
            table.labels.push_back(it == g.labels.end() ? nullptr : it->second);
            missing = missing || it == g.labels.end();
        }
        table.array = std::move(g.jump_table_arrays[t]);
        g.pending_jump_tables.push_back(std::move(table));
        if (missing) fail("A jump table entry whose label the function never places");
    }
    g.switch_label_names.clear();
    g.jump_table_arrays.clear();
    g.labels.clear();
    // With nothing mapped, a slot asked for between functions is a place in the context and not a
    // stale host register.
    g.cache = RegisterCache{};
    g.in_function = false;
}

void LiveGenerator::emit_label(const std::string& label_name) const {
    LiveGeneratorContext& g = *context_;
    emit::Label* label = compiler_->label();
    // Binds the jumps that were emitted before the label. Jumps that come later find it in labels.
    if (auto it = g.pending_gotos.find(label_name); it != g.pending_gotos.end()) {
        for (emit::Jump* j : it->second) compiler_->set_label(j, label);
        g.pending_gotos.erase(it);
    }
    // emplace keeps the first label if a name is placed twice in one function.
    g.labels.emplace(label_name, label);
}

void LiveGenerator::emit_goto(const std::string& target) const {
    LiveGeneratorContext& g = *context_;
    // A mapped register has the same host register throughout the function, so a jump needs no
    // code to rearrange registers and can be bound to any label in it.
    emit::Jump* j = compiler_->jump();
    if (auto it = g.labels.find(target); it != g.labels.end())
        compiler_->set_label(j, it->second);
    else
        g.pending_gotos[target].push_back(j);
}

void LiveGenerator::emit_return(const Context&, size_t func_index) const {
    // The caller finds results in the context, so the registers go there before the hook sees them
    // and before the return.
    write_back(Keep::All);
    if (auto it = inputs_.return_hooks.find(func_index); it != inputs_.return_hooks.end()) call_hook(it->second);
    compiler_->return_void();
}

// ---------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------

void LiveGenerator::emit_function_call(const Context&, size_t function_index) const {
    // Arguments and results travel in the context, not in host registers: the callee loads what it
    // maps from there, and the reload after the call picks up what it changed.
    write_back(Keep::All);
    load_rdram_ctx();
    emit::Jump* call = compiler_->call(emit::CallType::Call, 2);
    context_->local_calls.emplace_back(function_index, call);
    reload(Keep::All);
}

void LiveGenerator::emit_function_call_reference_symbol(const Context&, uint16_t section_index, size_t symbol_index,
                                                        uint32_t target_section_offset) const {
    write_back(Keep::All);
    load_rdram_ctx();
    // Rewritable, so that the loader can change the target once the code exists. Until then it
    // leads to a stub made in finish.
    emit::Jump* call = compiler_->call(emit::CallType::Rewritable, 2);
    // For an import the symbol index is the import's index; for other sections the offset
    // identifies the target and the symbol index is not kept.
    if (section_index == SectionImport)
        context_->import_calls.push_back({symbol_index, call});
    else
        context_->reference_symbol_calls.push_back({section_index, target_section_offset, call});
    reload(Keep::All);
}

// A tail call leaves the function for its target: the target returns to our
// caller, so a chain of them takes no host stack. A function with a return
// hook keeps its frame instead, for the hook to see what the call left.
bool LiveGenerator::tail_jumps_from(size_t caller_index) const { return !inputs_.return_hooks.contains(caller_index); }

void LiveGenerator::tail_jump_through(uint64_t* cell) const {
    write_back(Keep::All);
    load_rdram_ctx();
    // The cell is read at the moment of the jump, so binding it later also changes code that
    // exists already. Control does not come back, hence no reload.
    compiler_->tail_icall(emit::mem_abs(cell), 2);
}

uint64_t* LiveGenerator::new_cell() const {
    // One allocation per cell: the vector may grow and move its pointers while the addresses built
    // into the code stay valid.
    context_->cells.push_back(std::make_unique<uint64_t[]>(1));
    return context_->cells.back().get();
}

void LiveGenerator::emit_tail_call(const Context& context, size_t function_index, size_t caller_index) const {
    if (!tail_jumps_from(caller_index)) {
        // The base version is used because the hook must run after the call, which takes a frame
        // that is still there.
        Generator::emit_tail_call(context, function_index, caller_index);
        return;
    }
    LiveGeneratorContext& g = *context_;
    // Checked at once because the line below takes the address of an element of function_cells.
    if (function_index >= g.function_labels.size()) {
        fail(strf("Tail call to function %zu, which is outside the batch", function_index));
        return;
    }
    // Remembered so that finish can check that the target was generated; its cell would otherwise
    // hold null.
    g.tail_targets.push_back(function_index);
    tail_jump_through(&g.function_cells[function_index]);
}

void LiveGenerator::emit_tail_call_reference_symbol(const Context& context, uint16_t section_index, size_t symbol_index,
                                                    uint32_t target_section_offset, size_t caller_index) const {
    if (!tail_jumps_from(caller_index)) {
        Generator::emit_tail_call_reference_symbol(context, section_index, symbol_index, target_section_offset,
                                                   caller_index);
        return;
    }
    // The cell takes the place of the rewritable call, whose pointer stays null in the record.
    uint64_t* cell = new_cell();
    if (section_index == SectionImport)
        context_->import_calls.push_back({symbol_index, nullptr, cell});
    else
        context_->reference_symbol_calls.push_back({section_index, target_section_offset, nullptr, cell});
    tail_jump_through(cell);
}

void LiveGenerator::emit_tail_call_lookup(const Context& context, uint32_t addr, size_t caller_index) const {
    if (!tail_jumps_from(caller_index)) {
        Generator::emit_tail_call_lookup(context, addr, caller_index);
        return;
    }
    write_back(Keep::All);
    // Loaded after the write_back here, but a register target is read before it below; both work,
    // as write_back does not touch R0.
    compiler_->op1(Op1::Mov, emit::reg(Reg::R0), emit::imm(sext32(addr)));
    call_looked_up(true);
}

void LiveGenerator::emit_tail_call_by_register(const Context& context, int reg, size_t caller_index) const {
    if (!tail_jumps_from(caller_index)) {
        Generator::emit_tail_call_by_register(context, reg, caller_index);
        return;
    }
    // Only the low 32 bits of the register are the address.
    compiler_->op1(Op1::MovS32, emit::reg(Reg::R0), gpr_slot(reg));
    write_back(Keep::All);
    call_looked_up(true);
}

// With the console address in R0 and the registers in the context: calls
// the function found there, or leaves for it.
void LiveGenerator::call_looked_up(bool tail) const {
    emit::Compiler& c = *compiler_;
    c.icall(fn_imm(inputs_.get_function), 1);
    // load_rdram_ctx overwrites R0 and R1, so the function's address moves out of the way first.
    c.op1(Op1::Mov, emit::reg(Reg::R3), emit::reg(Reg::R0));
    load_rdram_ctx();
    if (tail) {
        // The target returns to this function's caller, which reloads for itself.
        c.tail_icall(emit::reg(Reg::R3), 2);
        return;
    }
    c.icall(emit::reg(Reg::R3), 2);
    reload(Keep::All);
}

void LiveGenerator::emit_function_call_lookup(uint32_t addr) const {
    write_back(Keep::All);
    compiler_->op1(Op1::Mov, emit::reg(Reg::R0), emit::imm(sext32(addr)));
    call_looked_up(false);
}

void LiveGenerator::emit_function_call_by_register(int reg) const {
    // The target is read before the call sequence begins and waits in R0.
    compiler_->op1(Op1::MovS32, emit::reg(Reg::R0), gpr_slot(reg));
    write_back(Keep::All);
    call_looked_up(false);
}

void LiveGenerator::emit_named_function_call(const std::string& function_name) const {
    // Nothing is emitted; the batch is marked as failed and finish reports the name.
    fail(strf("Call by name of %s, which live code cannot make", function_name.c_str()));
}

void LiveGenerator::emit_syscall(uint32_t instr_vram) const {
    write_back(Keep::All);
    load_rdram_ctx();
    // The handler takes a signed 32-bit address, so it is passed sign-extended. Its results reach
    // the game through the context, which the reload reads.
    compiler_->op1(Op1::Mov, emit::reg(Reg::R2), emit::imm(sext32(instr_vram)));
    compiler_->icall(fn_imm(inputs_.syscall_handler), 3);
    reload(Keep::All);
}

void LiveGenerator::emit_do_break(uint32_t instr_vram) const {
    write_back(Keep::All);
    compiler_->op1(Op1::Mov, emit::reg(Reg::R0), emit::imm(instr_vram));
    compiler_->icall(fn_imm(inputs_.do_break), 1);
    // Where the handler returns, the function goes on with its registers restored.
    reload(Keep::All);
}

void LiveGenerator::emit_pause_self() const {
    write_back(Keep::All);
    load_rdram_ctx();
    compiler_->icall(fn_imm(inputs_.pause_self), 1);
    reload(Keep::All);
}

void LiveGenerator::emit_trigger_event(uint32_t event_index) const {
    write_back(Keep::All);
    load_rdram_ctx();
    // The event number is local to the code being translated; the base turns it into the global
    // one. With a base of 100, event 3 is reported as 103.
    compiler_->op1(Op1::Mov, emit::reg(Reg::R2),
                   emit::imm(static_cast<uint32_t>(event_index + inputs_.base_event_index)));
    compiler_->icall(fn_imm(inputs_.trigger_event), 3);
    reload(Keep::All);
}

// ---------------------------------------------------------------------------
// Jump tables
// ---------------------------------------------------------------------------

void LiveGenerator::emit_switch(const Context& context, const JumpTable& jtbl, int reg) const {
    emit::Compiler& c = *compiler_;
    LiveGeneratorContext& g = *context_;
    const emit::Operand r0 = emit::reg(Reg::R0), r1 = emit::reg(Reg::R1);
    if (jtbl.entries.empty() || jtbl.section_index >= context.sections.size()) {
        fail(strf("Jump table at 0x%08X without entries or section", jtbl.vram));
        return;
    }
    std::vector<std::string> names;
    names.reserve(jtbl.entries.size());
    // Must have the same form as the names given to emit_label, because emit_function_end looks
    // the entries up by this text.
    for (uint32_t target : jtbl.entries) names.push_back(strf("L_%08X", target));
    g.switch_label_names.push_back(std::move(names));
    // Allocated before its contents are known, since the dispatch code needs the address now;
    // finish fills it in.
    auto array = std::make_unique<uint64_t[]>(jtbl.entries.size());
    const uint64_t* array_address = array.get();
    g.jump_table_arrays.push_back(std::move(array));

    // The error exit leaves the function from outside it: the context must
    // already hold the registers. Every entry then finds them mapped as
    // they are.
    write_back(Keep::All);
    // The register holds the address of an entry in the console's table, not an index. For a table
    // at 0x80100000 and 0x8010000C in the register, the difference is 12, the fourth entry.
    c.op1(Op1::Mov, r0, gpr_slot(reg));
    const Section& section = context.sections[jtbl.section_index];
    if (section.relocatable) {
        // The address table may number sections differently from the context; an empty map means
        // that the numbers agree.
        size_t index = jtbl.section_index;
        if (!inputs_.section_index_map.empty()) {
            if (index >= inputs_.section_index_map.size()) {
                fail(strf("Section %zu of a jump table has no mapped index", index));
                return;
            }
            index = inputs_.section_index_map[index];
        }
        if (!inputs_.local_section_addresses) {
            fail("A jump table in a relocatable section without a section address table");
            return;
        }
        // The section's present address plus the table's fixed distance from the section's start
        // gives the table's address now, wherever the section was loaded.
        c.op1(Op1::MovS32, r1, emit::mem_abs(&inputs_.local_section_addresses[index]));
        const int64_t in_section = static_cast<int64_t>(jtbl.vram) - static_cast<int64_t>(section.ram_addr);
        if (in_section != 0) c.op2(Op2::Add, r1, r1, emit::imm(in_section));
        c.op2(Op2::Sub, r0, r0, r1);
    } else {
        c.op2(Op2::Sub, r0, r0, emit::imm(sext32(jtbl.vram)));
    }
    // An offset between entries or beyond the last one leaves the table
    // through the error exit; a negative difference compares as huge.
    LiveGeneratorContext::SwitchExit exit{jtbl.jr_vram, jtbl.vram, g.function_name, {}};
    // Entries are four bytes, so an offset with either low bit set cannot be one. The test sets
    // the flags for the jump that follows directly.
    c.op2u(Op2::And, r0, emit::imm(3));
    exit.jumps.push_back(c.jump_if(Cond::NotEqual));
    // With 5 entries, offsets from 20 up leave. One unsigned comparison covers both ends.
    exit.jumps.push_back(c.cmp(Cond::GreaterEqual, r0, emit::imm(4 * static_cast<int64_t>(jtbl.entries.size()))));
    g.switch_error_jumps.push_back(std::move(exit));
    // Console entries are 4 bytes and host entries 8, so the offset is doubled: 12 becomes 24,
    // element 3 of the array.
    c.op2(Op2::Add, r0, r0, r0);
    c.op1(Op1::Mov, r1, emit::imm(static_cast<int64_t>(reinterpret_cast<uintptr_t>(array_address))));
    c.op1(Op1::Mov, r0, emit::mem(Reg::R0, Reg::R1));
    // The registers are still in their host registers, as the write_back only copied them, so the
    // case labels need no reload.
    c.ijump(r0);
}

// emit_switch produces the complete dispatch and finish the error exits, so the steps that write a
// switch as text have nothing to do here, and neither do the checks and comments further down.
void LiveGenerator::emit_jtbl_addend_declaration(const JumpTable&, int) const {}
void LiveGenerator::emit_case(int, const std::string&) const {}
void LiveGenerator::emit_switch_error(uint32_t, uint32_t) const {}
void LiveGenerator::emit_switch_close() const {}
void LiveGenerator::emit_check_fr(int) const {}
void LiveGenerator::emit_check_nan(int, bool) const {}
void LiveGenerator::emit_comment(const std::string&) const {}

// ---------------------------------------------------------------------------
// Finishing the batch
// ---------------------------------------------------------------------------

LiveGeneratorOutput LiveGenerator::finish() {
    // Reports on standard error as well as in the result, so a caller that ignores the error still
    // leaves a trace.
    auto failed = [](std::string why) {
        LiveGeneratorOutput out;
        std::fprintf(stderr, "Live code generation failed: %s\n", why.c_str());
        out.error = std::move(why);
        return out;
    };
    if (!compiler_) return failed("The batch was already finished");
    LiveGeneratorContext& g = *context_;
    // Comes before any binding: after an error, labels may be missing that the code below takes
    // for granted.
    if (errored_) return failed(g.first_error);
    if (g.in_function) return failed(strf("Function %s was never ended", g.function_name.c_str()));

    emit::Compiler& c = *compiler_;
    LiveGeneratorOutput out;
    out.good = true;
    for (const auto& [index, call] : g.local_calls) {
        if (index >= g.function_labels.size() || !g.function_labels[index])
            return failed(strf("Call to function %zu, which the batch never generated", index));
        // Possible only now, as a function may call one that was emitted after it.
        c.set_label(call, g.function_labels[index]);
    }
    for (const size_t index : g.tail_targets) {
        // The index was checked against the batch when the jump was emitted; what is left to find
        // out is whether the function was generated.
        if (!g.function_labels[index])
            return failed(strf("Tail call to function %zu, which the batch never generated", index));
    }

    if (!g.switch_error_jumps.empty()) {
        std::vector<emit::Jump*> to_return;
        for (LiveGeneratorContext::SwitchExit& exit : g.switch_error_jumps) {
            // Each switch gets its own exit, entered by both of its checks, because the handler is
            // told which function and table failed.
            emit::Label* here = c.label();
            for (emit::Jump* j : exit.jumps) c.set_label(j, here);
            // The code keeps a raw pointer to the name, so it needs a copy that lives as long as
            // the code; the output takes ownership below.
            auto name = std::make_unique<char[]>(exit.function_name.size() + 1);
            std::memcpy(name.get(), exit.function_name.c_str(), exit.function_name.size() + 1);
            c.op1(Op1::Mov, emit::reg(Reg::R0),
                  emit::imm(static_cast<int64_t>(reinterpret_cast<uintptr_t>(name.get()))));
            c.op1(Op1::Mov, emit::reg(Reg::R1), emit::imm(exit.jr_vram));
            c.op1(Op1::Mov, emit::reg(Reg::R2), emit::imm(exit.table_vram));
            out.name_copies.push_back(std::move(name));
            c.icall(fn_imm(inputs_.switch_error), 3);
            // A handler that returns makes the function return too. The registers were written to
            // the context before the checks, so nothing is left to store.
            to_return.push_back(c.jump());
        }
        emit::Label* ret = c.label();
        c.return_void();
        for (emit::Jump* j : to_return) c.set_label(j, ret);
        g.switch_error_jumps.clear();
    }

    // Until the loader binds them, rewritable calls lead to stubs that name
    // the call and end the process.
    auto stub = [&](auto report, int64_t first, int64_t second, int args) {
        // One stub per call, so that the message can name it and its address can later tell
        // whether that call has been bound.
        emit::Label* label = c.label();
        c.enter(emit::EnterSpec{.args = 2, .args_in_scratch = true, .scratches = 3, .fscratches = 0, .saveds = 0});
        c.op1(Op1::Mov, emit::reg(Reg::R0), emit::imm(first));
        c.op1(Op1::Mov, emit::reg(Reg::R1), emit::imm(second));
        // The arguments of the original call are dropped; the reporting function gets the
        // constants loaded above and does not return.
        c.icall(fn_imm(report), args);
        c.return_void();
        return label;
    };
    std::vector<emit::Label*> reference_stubs, import_stubs;
    for (const auto& call : g.reference_symbol_calls) {
        reference_stubs.push_back(stub(unbound_reference_call, call.section_index, call.target_offset, 2));
        // A tail jump has no jump to bind; its cell gets the stub's address once that is known, in
        // patch_address.
        if (call.call) c.set_label(call.call, reference_stubs.back());
    }
    for (const auto& call : g.import_calls) {
        import_stubs.push_back(stub(unbound_import_call, static_cast<int64_t>(call.import_index), 0, 1));
        if (call.call) c.set_label(call.call, import_stubs.back());
    }

    // Labels and slots have addresses only from here on; the bindings above had to come first and
    // the lookups below afterwards.
    out.code = c.generate();
    if (!out.code.valid()) return failed("The emitter could not generate the batch's code");
    out.code_size = c.executable_size();
    out.executable_offset = c.executable_offset();

    out.functions.resize(g.function_labels.size());
    for (size_t i = 0; i < g.function_labels.size(); i++) {
        if (g.function_labels[i])
            out.functions[i] = reinterpret_cast<zadove_func_ptr>(c.label_address(g.function_labels[i]));
        // This fills the cells that the batch's tail jumps read. A function that was not generated
        // leaves null both here and in the list of functions.
        g.function_cells[i] = reinterpret_cast<uint64_t>(out.functions[i]);
    }
    g.function_labels.clear();
    // Moving the pointer leaves the cells where the code expects them and makes the output their
    // owner.
    out.call_cells.push_back(std::move(g.function_cells));
    // A cell of ours is patched like a slot: through its own address.
    const auto patch_address = [&](emit::Jump* call, uint64_t* cell, emit::Label* unbound) {
        // An ordinary call has a slot inside the code, which the emitter can locate. For a cell
        // the stub's address is stored first, so that both kinds start out unbound.
        if (call) return c.jump_patch_address(call);
        *cell = c.label_address(unbound);
        // Users of patch addresses subtract executable_offset before they write or read. Adding it
        // here makes that come out at the cell itself.
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(cell)) + static_cast<uint64_t>(out.executable_offset);
    };

    for (size_t i = 0; i < g.reference_symbol_calls.size(); i++) {
        const auto& call = g.reference_symbol_calls[i];
        const uint64_t patch = patch_address(call.call, call.cell, reference_stubs[i]);
        out.reference_symbol_jumps.push_back({call.section_index, call.target_offset, patch});
        // The pair that num_unbound_jumps compares later: where to look, and the value that means
        // unbound.
        out.unbound_targets.emplace_back(patch, c.label_address(reference_stubs[i]));
    }
    g.reference_symbol_calls.clear();
    out.import_jumps.reserve(g.import_calls.size());
    for (size_t i = 0; i < g.import_calls.size(); i++) {
        const uint64_t patch = patch_address(g.import_calls[i].call, g.import_calls[i].cell, import_stubs[i]);
        out.import_jumps.emplace(g.import_calls[i].import_index, patch);
        out.unbound_targets.emplace_back(patch, c.label_address(import_stubs[i]));
    }
    g.import_calls.clear();

    for (LiveGeneratorContext::PendingTable& table : g.pending_jump_tables) {
        // Every label is present here, because a missing one was reported as an error and finish
        // returned above.
        for (size_t i = 0; i < table.labels.size(); i++) table.array[i] = c.label_address(table.labels[i]);
        out.jump_tables.push_back(std::move(table.array));
    }
    g.pending_jump_tables.clear();
    // The code reads tables, cells and names through built-in addresses, so the output that now
    // owns them must live as long as the code may run.
    for (std::unique_ptr<uint64_t[]>& cell : g.cells) out.call_cells.push_back(std::move(cell));
    g.cells.clear();

    // Done last, since label and patch addresses are asked of the compiler up to this point. A
    // second finish then finds none and reports it.
    compiler_.reset();
    errored_ = false;
    return out;
}

// ---------------------------------------------------------------------------
// Shims
// ---------------------------------------------------------------------------

ShimFunction::ShimFunction(zadove_ext_func_ptr target, uintptr_t value) {
    // Builds a small function with the ordinary two-argument signature that calls target with a
    // fixed third argument, so one host function can serve many entries, each with its own value.
    emit::Compiler c;
    emit::Label* entry = c.label();
    c.enter(emit::EnterSpec{.args = 2, .args_in_scratch = true, .scratches = 3, .fscratches = 0, .saveds = 0});
    // The incoming arguments stay in R0 and R1, so only the third has to be loaded before the
    // jump. The target returns straight to the shim's caller.
    c.op1(Op1::Mov, emit::reg(Reg::R2), emit::imm(static_cast<int64_t>(value)));
    c.tail_icall(fn_imm(target), 3);
    code_ = c.generate();
    // func_ is set only when generation succeeded. The code belongs to this object and must
    // outlive any use of the pointer.
    if (code_.valid()) func_ = reinterpret_cast<zadove_func_ptr>(c.label_address(entry));
}

// Counts how often the instructions name each register, for map_registers. The count is static: an
// instruction in a loop weighs no more than another. A use that is missed here costs speed only,
// as the register then stays in the context.
RegisterUses count_register_uses(std::span<const mips::Instruction> instructions) {
    using mips::InstrId;
    using mips::OperandKind;
    RegisterUses uses;
    uses.hi_lo = false;
    uses.fp_condition = false;
    for (const mips::Instruction& in : instructions) {
        for (OperandKind kind : in.getOperands()) {
            switch (kind) {
                case OperandKind::rs:
                // A memory operand names its base register, which is used for the address.
                case OperandKind::mem:
                    uses.gpr[in.GetO32_rs()]++;
                    break;
                case OperandKind::rt:
                    uses.gpr[in.GetO32_rt()]++;
                    break;
                case OperandKind::rd:
                    uses.gpr[in.GetO32_rd()]++;
                    break;
                case OperandKind::indexed:
                    uses.gpr[in.GetO32_rs()]++;
                    uses.gpr[in.GetO32_rt()]++;
                    break;
                default:
                    break;
            }
        }
        const InstrId id = in.getUniqueId();
        // Unlike the counts, these flags must not miss a use: S3 and S4 would be lent out and the
        // instruction refused. The ranges depend on the order of the instruction identifiers.
        if ((id >= InstrId::mfhi && id <= InstrId::mtlo) || (id >= InstrId::mult && id <= InstrId::ddivu))
            uses.hi_lo = true;
        // Covers the branches that read the flag and the single and double comparisons that write
        // it.
        if ((id >= InstrId::bc1f && id <= InstrId::bc1tl) || (id >= InstrId::c_f_s && id <= InstrId::c_ngt_s) ||
            (id >= InstrId::c_f_d && id <= InstrId::c_ngt_d))
            uses.fp_condition = true;
    }
    // Register 0 is named often but is a constant, so it must not compete for a host register.
    uses.gpr[0] = 0;
    return uses;
}

// Counts the registers in a pass of its own and then translates through the general path. The
// counts have to be set first, because that path starts the function and fixes the mapping there.
bool zadoveile_function_live(LiveGenerator& generator, const Context& context, size_t function_index,
                             std::ostream& output_file, StaticFunctionLists static_funcs_out,
                             bool tag_reference_relocs) {
    // A bad index skips the counting, which would read outside the list, and is passed on for the
    // general path to deal with.
    if (function_index < context.functions.size()) {
        const Function& function = context.functions[function_index];
        std::vector<mips::Instruction> instructions;
        instructions.reserve(function.words.size());
        for (size_t i = 0; i < function.words.size(); ++i)
            instructions.emplace_back(__builtin_bswap32(function.words[i]),
                                      function.vram + 4 * static_cast<uint32_t>(i));
        // An instruction word is swapped from the console's big-endian order before decoding, and
        // its address advances by 4 for each word.
        generator.set_register_uses(count_register_uses(instructions));
    }
    return zadoveile_function_custom(generator, context, function_index, output_file, static_funcs_out,
                                     tag_reference_relocs);
}

}  // namespace VexonZadove
