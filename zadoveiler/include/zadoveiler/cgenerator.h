// The generator that writes a translation as C text in the form of the
// game's translated functions (the MEM_W family, zadove_context fields,
// LOOKUP_FUNC), one statement per operation, for the translated-code
// header to compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "zadoveiler/generator.h"

namespace VexonZadove {

// The C text of general register `reg`: "0" for register 0, else "ctx->rN".
std::string gpr_to_string(int reg);

// The name a function of the context has in C text: its own name, or
// "mod_func_" and its index for a function without one (the name a mod
// library built ahead of time exports it under).
std::string c_function_name(const Context& context, size_t function_index);

// How the C text names calls that leave the context's code.
enum class CallNaming : uint32_t {
    // As code that runs inside this program names them: by the context's
    // symbol names.
    Runtime,
    // As a mod library built ahead of time names them: import n is
    // imported_funcs[n], the k-th call into a game function of the context
    // (in section and relocation order) is reference_symbol_funcs[k].
    ModLibrary,
};

class CGenerator final : public Generator {
public:
    // Runtime naming, without the context: a jump table's kept offset is
    // declared where the table's add stands.
    explicit CGenerator(std::ostream& output);
    // With the context of the functions it will write (which must outlive
    // the generator), every jump table's kept offset is declared at the
    // start of its function, so no jump crosses the declaration and a copy
    // of the add in a delay slot declares nothing twice.
    CGenerator(std::ostream& output, const Context& context, CallNaming naming = CallNaming::Runtime);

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

    // Whether an operation of the function being written met something C
    // text has no form for (an unexpected relocation type, an unknown store
    // type, a symbol the context does not list). The message has been
    // written to standard error; that function's text is not to be used.
    bool failed() const { return failed_; }

private:
    struct ReferenceCall {
        uint32_t address;
        uint16_t target_section;
        uint32_t target_section_offset;
        size_t slot;
    };

    void fail(const std::string& message) const;
    std::string operand_text(Operand operand, const InstructionContext& ctx) const;
    std::string operand_string(Operand operand, UnaryOpType operation, const InstructionContext& ctx) const;
    std::string binary_expr_string(BinaryOpType type, const BinaryOperands& operands, const InstructionContext& ctx,
                                   const std::string& output) const;
    std::string unsigned_reloc(const InstructionContext& ctx) const;
    std::optional<std::string> reference_callee(const Context& context, uint16_t section_index, size_t symbol_index,
                                                uint32_t target_section_offset) const;
    void emit_trampoline_call(const Context& context, const std::string& callee, size_t caller_index) const;

    std::ostream& output_;
    const Context* context_ = nullptr;
    bool library_names_ = false;
    // In library naming: the game-function call sites of every section in
    // order, and those of the function being written with the next to use.
    std::vector<ReferenceCall> reference_calls_;
    mutable std::vector<ReferenceCall> function_reference_calls_;
    mutable size_t next_reference_call_ = 0;
    mutable bool failed_ = false;
};

// The head of a C file of a mod library built ahead of time: the header in
// library form, the variables the mod loader fills, and a declaration of
// every function of the context (so calls may precede definitions).
void write_mod_library_prelude(const Context& context, std::ostream& output);

}  // namespace VexonZadove
