// The generator that emits host machine code while the program runs. One
// generator takes a batch of functions of one Context, one after another;
// finish() then yields one executable block with an entry per function and
// the call sites that the mod loader still points at base-game functions
// and at other mods' exports.
//
// Every call whose target is rewritten after generation goes through an
// 8-byte data slot beside the code, so binding it writes data only: the code
// itself is never writable once it is executable. Until a slot is bound it
// leads to a stub that names the call and ends the process, never to a wild
// address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "support_x64_emitter/emitter.h"
#include "zadove/translated.h"
#include "zadoveiler/generator.h"

namespace VexonZadove {

// A host function shown to translated code as an ordinary one: it receives
// a fixed value beside rdram and ctx.
using zadove_ext_func_ptr = void (*)(uint8_t* rdram, zadove_context* ctx, uintptr_t value);

// What the mod loader hands the generator. A null handler is never called:
// code that would reach it goes to a stub that reports and exits.
struct LiveGeneratorInputs {
    uint32_t base_event_index = 0;  // added to every event index
    void (*cop0_status_write)(zadove_context* ctx, gpr value) = nullptr;
    gpr (*cop0_status_read)(zadove_context* ctx) = nullptr;
    void (*switch_error)(const char* func, uint32_t vram, uint32_t jtbl) = nullptr;
    void (*do_break)(uint32_t vram) = nullptr;
    zadove_func_ptr (*get_function)(int32_t vram) = nullptr;
    void (*syscall_handler)(uint8_t* rdram, zadove_context* ctx, int32_t instruction_vram) = nullptr;
    void (*pause_self)(uint8_t* rdram) = nullptr;
    void (*trigger_event)(uint8_t* rdram, zadove_context* ctx, uint32_t event_index) = nullptr;
    // Run-time load addresses by section index: of the base game's sections,
    // and of the sections of the code being generated.
    int32_t* reference_section_addresses = nullptr;
    int32_t* local_section_addresses = nullptr;
    void (*run_hook)(uint8_t* rdram, zadove_context* ctx, size_t slot) = nullptr;
    std::unordered_map<size_t, size_t> entry_hooks;   // function index -> hook slot
    std::unordered_map<size_t, size_t> return_hooks;  // run before each return
    // Section index of the generated code -> index used to look up its
    // address; empty means the same index.
    std::vector<size_t> section_index_map;
};

struct ReferenceSymbolJump {
    uint16_t section_index = 0;
    uint32_t target_section_offset = 0;
    uint64_t patch_address = 0;
};

// The result of a batch. Owns the code: it stays valid until this is
// destroyed.
struct LiveGeneratorOutput {
    bool good = false;
    std::vector<std::unique_ptr<char[]>> name_copies;      // names that error exits pass on
    std::vector<std::unique_ptr<uint64_t[]>> jump_tables;  // code addresses, one per table entry
    // The targets of tail jumps, which leave a function through a cell
    // rather than call through a slot; patched like the slots.
    std::vector<std::unique_ptr<uint64_t[]>> call_cells;
    x64emit::Code code;
    size_t code_size = 0;
    std::vector<zadove_func_ptr> functions;  // by function index; null for one never started
    std::vector<ReferenceSymbolJump> reference_symbol_jumps;
    std::unordered_multimap<size_t, uint64_t> import_jumps;  // import index -> patch address
    int64_t executable_offset = 0;
    // Why the batch failed (empty when good).
    std::string error;
    // Every rewritable slot with the stub it leads to until it is bound.
    std::vector<std::pair<uint64_t, uint64_t>> unbound_targets;

    LiveGeneratorOutput() = default;
    LiveGeneratorOutput(LiveGeneratorOutput&&) = default;
    LiveGeneratorOutput& operator=(LiveGeneratorOutput&&) = default;

    size_t num_reference_symbol_jumps() const { return reference_symbol_jumps.size(); }
    std::pair<uint16_t, uint32_t> get_reference_symbol_jump_details(size_t n) const;
    void set_reference_symbol_jump(size_t n, zadove_func_ptr f);
    // Every call site of the import; an index without sites changes nothing.
    void populate_import_symbol_jumps(size_t import_index, zadove_func_ptr f);
    // Rewritable calls that still lead to their unbound stub.
    size_t num_unbound_jumps() const;
};

// How often one function names each general register, and whether it uses
// hi and lo or the FP condition flag at all. A function's most used registers
// stay in host registers while it runs.
struct RegisterUses {
    std::array<uint32_t, 32> gpr{};
    bool hi_lo = true;
    bool fp_condition = true;
};
RegisterUses count_register_uses(std::span<const mips::Instruction> instructions);

struct LiveGeneratorContext;

class LiveGenerator final : public Generator {
public:
    LiveGenerator(size_t num_funcs, const LiveGeneratorInputs& inputs);
    ~LiveGenerator();
    LiveGenerator(const LiveGenerator&) = delete;
    LiveGenerator& operator=(const LiveGenerator&) = delete;

    // Called once, after every function of the batch.
    LiveGeneratorOutput finish();
    // Whether an operation could not be lowered (finish will fail).
    bool has_errored() const { return errored_; }
    // The uses the next function started is generated for; without them no
    // register is kept in a host register.
    void set_register_uses(const RegisterUses& uses);

    void process_binary_op(const BinaryOp& op, const InstructionContext& ctx) const override;
    void process_unary_op(const UnaryOp& op, const InstructionContext& ctx) const override;
    void process_store_op(const StoreOp& op, const InstructionContext& ctx) const override;
    void emit_function_start(const std::string& function_name, size_t func_index) const override;
    void emit_function_end() const override;
    void emit_function_call_lookup(uint32_t addr) const override;
    void emit_function_call_by_register(int reg) const override;
    void emit_function_call_reference_symbol(const Context& context, uint16_t section_index, size_t symbol_index,
                                             uint32_t target_section_offset) const override;
    void emit_function_call(const Context& context, size_t function_index) const override;
    void emit_named_function_call(const std::string& function_name) const override;
    void emit_goto(const std::string& target) const override;
    void emit_label(const std::string& label_name) const override;
    void emit_jtbl_addend_declaration(const JumpTable& jtbl, int reg) const override;
    void emit_branch_condition(const ConditionalBranchOp& op, const InstructionContext& ctx) const override;
    void emit_branch_close() const override;
    void emit_switch(const Context& context, const JumpTable& jtbl, int reg) const override;
    void emit_case(int case_index, const std::string& target_label) const override;
    void emit_switch_error(uint32_t instr_vram, uint32_t jtbl_vram) const override;
    void emit_switch_close() const override;
    void emit_return(const Context& context, size_t func_index) const override;
    void emit_check_fr(int fpr) const override;
    void emit_check_nan(int fpr, bool is_double) const override;
    void emit_cop0_status_read(int reg) const override;
    void emit_cop0_status_write(int reg) const override;
    void emit_cop1_cs_read(int reg) const override;
    void emit_cop1_cs_write(int reg) const override;
    void emit_muldiv(mips::InstrId instr_id, int reg1, int reg2) const override;
    void emit_syscall(uint32_t instr_vram) const override;
    void emit_do_break(uint32_t instr_vram) const override;
    void emit_pause_self() const override;
    void emit_trigger_event(uint32_t event_index) const override;
    void emit_comment(const std::string& comment) const override;
    void emit_tail_call(const Context& context, size_t function_index, size_t caller_index) const override;
    void emit_tail_call_reference_symbol(const Context& context, uint16_t section_index, size_t symbol_index,
                                         uint32_t target_section_offset, size_t caller_index) const override;
    void emit_tail_call_lookup(const Context& context, uint32_t addr, size_t caller_index) const override;
    void emit_tail_call_by_register(const Context& context, int reg, size_t caller_index) const override;

private:
    enum class Keep : uint8_t { All, CallerSaved };

    void fail(const std::string& why) const;
    x64emit::Operand gpr_slot(int n) const;
    void map_registers(const RegisterUses& uses) const;
    void write_back(Keep which) const;
    void reload(Keep which) const;
    void call_hook(size_t slot) const;
    void load_rdram_ctx() const;
    bool relocated_value(const InstructionContext& ctx, x64emit::Reg into) const;
    bool tail_jumps_from(size_t caller_index) const;
    void tail_jump_through(uint64_t* cell) const;
    uint64_t* new_cell() const;
    void call_looked_up(bool tail) const;

    std::unique_ptr<x64emit::Compiler> compiler_;
    LiveGeneratorInputs inputs_;
    std::unique_ptr<LiveGeneratorContext> context_;
    mutable bool errored_ = false;
};

// Runs the translation driver with the live generator.
bool zadoveile_function_live(LiveGenerator& generator, const Context& context, size_t function_index,
                             std::ostream& output_file, StaticFunctionLists static_funcs_out,
                             bool tag_reference_relocs);

// Generated code that tail-calls target(rdram, ctx, value).
class ShimFunction {
public:
    ShimFunction(zadove_ext_func_ptr target, uintptr_t value);
    ShimFunction(const ShimFunction&) = delete;
    ShimFunction& operator=(const ShimFunction&) = delete;

    zadove_func_ptr get_func() const { return func_; }

private:
    x64emit::Code code_;
    zadove_func_ptr func_ = nullptr;
};

}  // namespace VexonZadove
