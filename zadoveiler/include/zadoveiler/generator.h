// The code sink that translation is written against: one operation per
// step of a function (a table operation, a call, a branch, a label, a
// return). The live generator emits machine code, the C generator C text;
// the driver and the instruction translator are written once for both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support_mips_decoder/instruction.h"
#include "zadoveiler/analysis.h"
#include "zadoveiler/context.h"
#include "zadoveiler/operations.h"

namespace VexonZadove {

// The decoded fields of one instruction and its relocation. With an
// R_MIPS_HI16 or R_MIPS_LO16 relocation, ImmU16 and ImmS16 stand for a half
// of the relocated address, not for imm16.
struct InstructionContext {
    int rd = 0;
    int rs = 0;
    int rt = 0;
    int sa = 0;
    int fd = 0;
    int fs = 0;
    int ft = 0;
    int cop1_cs = 0;
    uint16_t imm16 = 0;
    bool reloc_tag_as_reference = false;
    uint8_t reloc_type = 0;  // 0 none, else one of the Reloc* types
    uint16_t reloc_section_index = 0;
    uint32_t reloc_target_section_offset = 0;
};

constexpr bool is_gpr_operand(Operand operand) {
    return operand == Operand::Rd || operand == Operand::Rs || operand == Operand::Rt;
}

// The number of the general register a general-register operand names.
constexpr int gpr_number(Operand operand, const InstructionContext& ctx) {
    switch (operand) {
        case Operand::Rd:
            return ctx.rd;
        case Operand::Rs:
            return ctx.rs;
        default:
            return ctx.rt;
    }
}

// A result for general register 0 is dropped: no generator writes it.
constexpr bool writes_gpr_zero(Operand output, const InstructionContext& ctx) {
    return is_gpr_operand(output) && gpr_number(output, ctx) == 0;
}

// No data and no virtual destructor: a generator is owned by its concrete
// type. Every operation appends to the function being generated.
class Generator {
public:
    virtual void process_binary_op(const BinaryOp& op, const InstructionContext& ctx) const = 0;
    virtual void process_unary_op(const UnaryOp& op, const InstructionContext& ctx) const = 0;
    virtual void process_store_op(const StoreOp& op, const InstructionContext& ctx) const = 0;
    virtual void emit_function_start(const std::string& function_name, size_t func_index) const = 0;
    virtual void emit_function_end() const = 0;
    virtual void emit_function_call_lookup(uint32_t addr) const = 0;
    virtual void emit_function_call_by_register(int reg) const = 0;
    // An import symbol when section_index is SectionImport, else a reference
    // symbol; bound after generation.
    virtual void emit_function_call_reference_symbol(const Context& context, uint16_t section_index,
                                                     size_t symbol_index, uint32_t target_section_offset) const = 0;
    virtual void emit_function_call(const Context& context, size_t function_index) const = 0;
    virtual void emit_named_function_call(const std::string& function_name) const = 0;
    virtual void emit_goto(const std::string& target) const = 0;
    virtual void emit_label(const std::string& label_name) const = 0;
    virtual void emit_jtbl_addend_declaration(const JumpTable& jtbl, int reg) const = 0;
    virtual void emit_branch_condition(const ConditionalBranchOp& op, const InstructionContext& ctx) const = 0;
    virtual void emit_branch_close() const = 0;
    virtual void emit_switch(const Context& context, const JumpTable& jtbl, int reg) const = 0;
    virtual void emit_case(int case_index, const std::string& target_label) const = 0;
    virtual void emit_switch_error(uint32_t instr_vram, uint32_t jtbl_vram) const = 0;
    virtual void emit_switch_close() const = 0;
    virtual void emit_return(const Context& context, size_t func_index) const = 0;
    virtual void emit_check_fr(int fpr) const = 0;
    virtual void emit_check_nan(int fpr, bool is_double) const = 0;
    virtual void emit_cop0_status_read(int reg) const = 0;
    virtual void emit_cop0_status_write(int reg) const = 0;
    virtual void emit_cop1_cs_read(int reg) const = 0;
    virtual void emit_cop1_cs_write(int reg) const = 0;
    virtual void emit_muldiv(mips::InstrId instr_id, int reg1, int reg2) const = 0;
    virtual void emit_syscall(uint32_t instr_vram) const = 0;
    virtual void emit_do_break(uint32_t instr_vram) const = 0;
    virtual void emit_pause_self() const = 0;
    virtual void emit_trigger_event(uint32_t event_index) const = 0;
    virtual void emit_comment(const std::string& comment) const = 0;

    // A call that ends the function (the compiler's jump to another
    // function): the function returns with what the call left. These make
    // the call and then return; a generator may instead leave the function
    // for its target, so that a chain of tail calls takes no host stack.
    // caller_index is the function being generated.
    virtual void emit_tail_call(const Context& context, size_t function_index, size_t caller_index) const {
        emit_function_call(context, function_index);
        emit_return(context, caller_index);
    }
    virtual void emit_tail_call_reference_symbol(const Context& context, uint16_t section_index, size_t symbol_index,
                                                 uint32_t target_section_offset, size_t caller_index) const {
        emit_function_call_reference_symbol(context, section_index, symbol_index, target_section_offset);
        emit_return(context, caller_index);
    }
    virtual void emit_tail_call_lookup(const Context& context, uint32_t addr, size_t caller_index) const {
        emit_function_call_lookup(addr);
        emit_return(context, caller_index);
    }
    virtual void emit_tail_call_by_register(const Context& context, int reg, size_t caller_index) const {
        emit_function_call_by_register(reg);
        emit_return(context, caller_index);
    }

protected:
    ~Generator() = default;
};

// The C text prefix of a general register: "ctx->r" for 1-31, empty for 0
// (whose text is "0").
std::string_view ctx_gpr_prefix(int reg);

// Static functions created while translating, by section number.
using StaticFunctionLists = std::span<std::vector<uint32_t>>;

// Which function of the context a jal reaches.
enum class JalResolution : uint32_t {
    NotFound,
    Found,      // matched_function_index is set
    Static,     // inside the section but no function of it starts there
    Ambiguous,  // resolved at run time through the lookup by address
};
JalResolution resolve_jal(const Context& context, size_t section_index, uint32_t target,
                          size_t& matched_function_index);

// Translates function `function_index` over the generator. False (with a
// message on standard error, the stream's error state reset and no function
// end) when the function cannot be followed: its analysis or an instruction
// fails, a call has no return point, a branch leaves it for no function, a
// static function has no list for its section, a relocation names a section
// the context does not hold, or the generator throws.
bool zadoveile_function_impl(const Generator& generator, const Context& context, size_t function_index,
                             std::ostream& output_file, StaticFunctionLists static_funcs_out,
                             bool tag_reference_relocs);
// C text to output_file, with calls named as in this program. Also false
// when the text met a form it has none for (CGenerator::failed).
bool zadoveile_function(const Context& context, size_t function_index, std::ostream& output_file,
                        StaticFunctionLists static_funcs_out, bool tag_reference_relocs);
// Any generator; for a CGenerator, also false when its text failed.
bool zadoveile_function_custom(const Generator& generator, const Context& context, size_t function_index,
                               std::ostream& output_file, StaticFunctionLists static_funcs_out,
                               bool tag_reference_relocs);

}  // namespace VexonZadove
