#include "zadoveiler/cgenerator.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <ostream>

#include "string_format.h"

namespace VexonZadove {

namespace {

// Upper-case hex with the "0X" prefix, the sign in front.
std::string hex_literal(int64_t value) {
    if (value < 0) {
        return strf("-0X%" PRIX64, static_cast<uint64_t>(0) - static_cast<uint64_t>(value));
    }
    return strf("0X%" PRIX64, static_cast<uint64_t>(value));
}

struct OpFields {
    const char* func;
    const char* infix;
};

// One row per BinaryOpType, in the enumeration's order.
constexpr std::array<OpFields, 47> c_op_fields{{
    {"ADD32", ""},   // Add32
    {"SUB32", ""},   // Sub32
    {"", "+"},       // Add64
    {"", "-"},       // Sub64
    {"", "+"},       // AddFloat
    {"", "+"},       // AddDouble
    {"", "-"},       // SubFloat
    {"", "-"},       // SubDouble
    {"MUL_S", ""},   // MulFloat
    {"MUL_D", ""},   // MulDouble
    {"DIV_S", ""},   // DivFloat
    {"DIV_D", ""},   // DivDouble
    {"", "&"},       // And64
    {"", "|"},       // Or64
    {"~", "|"},      // Nor64
    {"", "^"},       // Xor64
    {"S32", "<<"},   // Sll32
    {"", "<<"},      // Sll64
    {"S32", ">>"},   // Srl32
    {"", ">>"},      // Srl64
    {"S32", ">>"},   // Sra32
    {"", ">>"},      // Sra64
    {"", "=="},      // Equal
    {"", "!="},      // NotEqual
    {"", "<"},       // Less
    {"", "<="},      // LessEq
    {"", ">"},       // Greater
    {"", ">="},      // GreaterEq
    {"", "=="},      // EqualFloat
    {"", "<"},       // LessFloat
    {"", "<="},      // LessEqFloat
    {"", "=="},      // EqualDouble
    {"", "<"},       // LessDouble
    {"", "<="},      // LessEqDouble
    {"LD", ""},      // LD
    {"MEM_W", ""},   // LW
    {"MEM_WU", ""},  // LWU
    {"MEM_H", ""},   // LH
    {"MEM_HU", ""},  // LHU
    {"MEM_B", ""},   // LB
    {"MEM_BU", ""},  // LBU
    {"do_ldl", ""},  // LDL
    {"do_ldr", ""},  // LDR
    {"do_lwl", ""},  // LWL
    {"do_lwr", ""},  // LWR
    {"", ""},        // True
    {"", ""},        // False
}};
static_assert(c_op_fields.size() == static_cast<size_t>(BinaryOpType::False) + 1);

const OpFields& get_notation(BinaryOpType type) { return c_op_fields[static_cast<size_t>(type)]; }

// The reference-symbol calls as a mod library numbers them: every 26-bit
// relocation of every section, in order, that names a game function (not
// an import or an event).
std::vector<std::pair<uint16_t, Reloc>> game_function_calls(const Context& context) {
    std::vector<std::pair<uint16_t, Reloc>> calls;
    for (size_t s = 0; s < context.sections.size(); ++s) {
        for (const Reloc& reloc : context.sections[s].relocs) {
            if (reloc.type == RelocMips26 && reloc.reference_symbol && reloc.target_section != SectionImport &&
                reloc.target_section != SectionEvent) {
                calls.emplace_back(static_cast<uint16_t>(s), reloc);
            }
        }
    }
    return calls;
}

}  // namespace

std::string gpr_to_string(int reg) { return reg == 0 ? std::string("0") : strf("ctx->r%d", reg); }

std::string c_function_name(const Context& context, size_t function_index) {
    if (function_index < context.functions.size() && !context.functions[function_index].name.empty()) {
        return context.functions[function_index].name;
    }
    return strf("mod_func_%zu", function_index);
}

CGenerator::CGenerator(std::ostream& output) : output_(output) {}

CGenerator::CGenerator(std::ostream& output, const Context& context, CallNaming naming)
    : output_(output), context_(&context), library_names_(naming == CallNaming::ModLibrary) {
    size_t slot = 0;
    for (const auto& [section, reloc] : game_function_calls(context)) {
        (void)section;
        uint16_t target = reloc.target_section;
        // The translation redirects a bss section to its owner; the call
        // site is matched by the section it ends up with.
        if (const auto owner = context.bss_owner_section.find(target); owner != context.bss_owner_section.end()) {
            target = owner->second;
        }
        reference_calls_.push_back(ReferenceCall{reloc.address, target, reloc.target_section_offset, slot++});
    }
}

void CGenerator::fail(const std::string& message) const {
    std::fputs(message.c_str(), stderr);
    failed_ = true;
}

std::string CGenerator::unsigned_reloc(const InstructionContext& ctx) const {
    const char* prefix = ctx.reloc_tag_as_reference ? "REF_" : "";
    switch (ctx.reloc_type) {
        case RelocMipsHi16:
            return strf("%sRELOC_HI16(%u, %s)", prefix, static_cast<unsigned>(ctx.reloc_section_index),
                        hex_literal(ctx.reloc_target_section_offset).c_str());
        case RelocMipsLo16:
            return strf("%sRELOC_LO16(%u, %s)", prefix, static_cast<unsigned>(ctx.reloc_section_index),
                        hex_literal(ctx.reloc_target_section_offset).c_str());
        default:
            fail(strf("Unexpected reloc type %u\n", static_cast<unsigned>(ctx.reloc_type)));
            return "0";
    }
}

std::string CGenerator::operand_text(Operand operand, const InstructionContext& ctx) const {
    switch (operand) {
        case Operand::Rd:
            return gpr_to_string(ctx.rd);
        case Operand::Rs:
            return gpr_to_string(ctx.rs);
        case Operand::Rt:
            return gpr_to_string(ctx.rt);
        case Operand::Fd:
            return strf("ctx->f%d.fl", ctx.fd);
        case Operand::Fs:
            return strf("ctx->f%d.fl", ctx.fs);
        case Operand::Ft:
            return strf("ctx->f%d.fl", ctx.ft);
        case Operand::FdDouble:
            return strf("ctx->f%d.d", ctx.fd);
        case Operand::FsDouble:
            return strf("ctx->f%d.d", ctx.fs);
        case Operand::FtDouble:
            return strf("ctx->f%d.d", ctx.ft);
        case Operand::FdU32L:
        case Operand::FsU32L:
        case Operand::FtU32L: {
            const int n = operand == Operand::FdU32L ? ctx.fd : operand == Operand::FsU32L ? ctx.fs : ctx.ft;
            return n % 2 == 0 ? strf("ctx->f%d.u32l", n) : strf("ctx->f_odd[(%d - 1) * 2]", n);
        }
        case Operand::FdU32H:
            return strf("ctx->f%d.u32h", ctx.fd);
        case Operand::FsU32H:
            return strf("ctx->f%d.u32h", ctx.fs);
        case Operand::FtU32H:
            return strf("ctx->f%d.u32h", ctx.ft);
        case Operand::FdU64:
            return strf("ctx->f%d.u64", ctx.fd);
        case Operand::FsU64:
            return strf("ctx->f%d.u64", ctx.fs);
        case Operand::FtU64:
            return strf("ctx->f%d.u64", ctx.ft);
        case Operand::ImmU16:
            if (ctx.reloc_type != 0) {
                return unsigned_reloc(ctx);
            }
            return hex_literal(ctx.imm16);
        case Operand::ImmS16:
            if (ctx.reloc_type != 0) {
                return "(int16_t)" + unsigned_reloc(ctx);
            }
            return hex_literal(static_cast<int16_t>(ctx.imm16));
        case Operand::Sa:
            return strf("%d", ctx.sa);
        case Operand::Sa32:
            return strf("(%d + 32)", ctx.sa);
        case Operand::Cop1cs:
            return "c1cs";
        case Operand::Hi:
            return "hi";
        case Operand::Lo:
            return "lo";
        case Operand::Zero:
            return "0";
    }
    fail(strf("Unhandled operand %u\n", static_cast<unsigned>(operand)));
    return "0";
}

std::string CGenerator::operand_string(Operand operand, UnaryOpType operation, const InstructionContext& ctx) const {
    const std::string x = operand_text(operand, ctx);
    const auto wrap = [&](const char* open, const char* close) { return open + x + close; };
    switch (operation) {
        case UnaryOpType::None:
        case UnaryOpType::ToU64:
            return x;
        case UnaryOpType::ToS32:
            return wrap("S32(", ")");
        case UnaryOpType::ToU32:
            return wrap("U32(", ")");
        case UnaryOpType::ToS64:
            return wrap("SIGNED(", ")");
        case UnaryOpType::Lui:
            return wrap("S32(", " << 16)");
        case UnaryOpType::Mask5:
            return wrap("(", " & 31)");
        case UnaryOpType::Mask6:
            return wrap("(", " & 63)");
        case UnaryOpType::ToInt32:
            return wrap("(int32_t)", "");
        case UnaryOpType::NegFloat:
        case UnaryOpType::NegDouble:
            return wrap("-", "");
        case UnaryOpType::AbsFloat:
            return wrap("fabsf(", ")");
        case UnaryOpType::AbsDouble:
            return wrap("fabs(", ")");
        case UnaryOpType::SqrtFloat:
            return wrap("sqrtf(", ")");
        case UnaryOpType::SqrtDouble:
            return wrap("sqrt(", ")");
        case UnaryOpType::CvtSW:
            return wrap("CVT_S_W(", ")");
        case UnaryOpType::CvtWS:
            return wrap("CVT_W_S(", ")");
        case UnaryOpType::CvtDW:
            return wrap("CVT_D_W(", ")");
        case UnaryOpType::CvtWD:
            return wrap("CVT_W_D(", ")");
        case UnaryOpType::CvtDS:
            return wrap("CVT_D_S(", ")");
        case UnaryOpType::CvtSD:
            return wrap("CVT_S_D(", ")");
        case UnaryOpType::CvtDL:
            return wrap("CVT_D_L(", ")");
        case UnaryOpType::CvtLD:
            return wrap("CVT_L_D(", ")");
        case UnaryOpType::CvtSL:
            return wrap("CVT_S_L(", ")");
        case UnaryOpType::CvtLS:
            return wrap("CVT_L_S(", ")");
        case UnaryOpType::TruncWS:
            return wrap("TRUNC_W_S(", ")");
        case UnaryOpType::TruncWD:
            return wrap("TRUNC_W_D(", ")");
        case UnaryOpType::TruncLS:
            return wrap("TRUNC_L_S(", ")");
        case UnaryOpType::TruncLD:
            return wrap("TRUNC_L_D(", ")");
        // The fixed-direction conversions go through the header's set, which
        // gives the invalid value for a NaN or an out-of-range input.
        case UnaryOpType::RoundWS:
            return wrap("do_round_w_s(", ")");
        case UnaryOpType::RoundWD:
            return wrap("do_round_w_d(", ")");
        case UnaryOpType::RoundLS:
            return wrap("do_round_l_s(", ")");
        case UnaryOpType::RoundLD:
            return wrap("do_round_l_d(", ")");
        case UnaryOpType::CeilWS:
            return wrap("do_ceil_w_s(", ")");
        case UnaryOpType::CeilWD:
            return wrap("do_ceil_w_d(", ")");
        case UnaryOpType::CeilLS:
            return wrap("do_ceil_l_s(", ")");
        case UnaryOpType::CeilLD:
            return wrap("do_ceil_l_d(", ")");
        case UnaryOpType::FloorWS:
            return wrap("do_floor_w_s(", ")");
        case UnaryOpType::FloorWD:
            return wrap("do_floor_w_d(", ")");
        case UnaryOpType::FloorLS:
            return wrap("do_floor_l_s(", ")");
        case UnaryOpType::FloorLD:
            return wrap("do_floor_l_d(", ")");
    }
    fail(strf("Unhandled unary operation %u\n", static_cast<unsigned>(operation)));
    return x;
}

std::string CGenerator::binary_expr_string(BinaryOpType type, const BinaryOperands& operands,
                                           const InstructionContext& ctx, const std::string& output) const {
    const OpFields& fields = get_notation(type);
    const std::string a = operand_string(operands.operands[0], operands.operand_operations[0], ctx);
    const std::string b = operand_string(operands.operands[1], operands.operand_operations[1], ctx);
    const bool second_is_zero =
        operands.operands[1] == Operand::Zero && operands.operand_operations[1] == UnaryOpType::None;
    if (type == BinaryOpType::Less && !second_is_zero) {
        return a + " " + fields.infix + " " + b + " ? 1 : 0";
    }
    if ((type == BinaryOpType::Equal || type == BinaryOpType::NotEqual) && second_is_zero) {
        return type == BinaryOpType::Equal ? "!" + a : a;
    }
    if (type == BinaryOpType::LDL || type == BinaryOpType::LDR || type == BinaryOpType::LWL ||
        type == BinaryOpType::LWR) {
        return std::string(fields.func) + "(rdram, " + output + ", " + a + ", " + b + ")";
    }
    if (type == BinaryOpType::True) {
        return "1";
    }
    if (type == BinaryOpType::False) {
        return "0";
    }
    const std::string func = fields.func;
    const std::string infix = fields.infix;
    if (!func.empty()) {
        if (!infix.empty()) {
            return func + "(" + a + " " + infix + " " + b + ")";
        }
        return func + "(" + a + ", " + b + ")";
    }
    return a + " " + infix + " " + b;
}

void CGenerator::process_binary_op(const BinaryOp& op, const InstructionContext& ctx) const {
    if (writes_gpr_zero(op.output, ctx)) {
        output_ << ";\n";
        return;
    }
    const std::string output = operand_text(op.output, ctx);
    output_ << output << " = " << binary_expr_string(op.type, op.operands, ctx, output) << ";\n";
}

void CGenerator::process_unary_op(const UnaryOp& op, const InstructionContext& ctx) const {
    if (writes_gpr_zero(op.output, ctx)) {
        output_ << ";\n";
        return;
    }
    output_ << operand_text(op.output, ctx) << " = " << operand_string(op.input, op.operation, ctx) << ";\n";
}

void CGenerator::process_store_op(const StoreOp& op, const InstructionContext& ctx) const {
    const std::string base = operand_text(Operand::Rs, ctx);
    const std::string imm = operand_text(Operand::ImmS16, ctx);
    const std::string value = operand_text(op.value_input, ctx);
    const auto plain = [&](const char* form) {
        output_ << form << "(" << imm << ", " << base << ") = " << value << ";\n";
    };
    const auto partial = [&](const char* form) {
        output_ << form << "(rdram, " << imm << ", " << base << ", " << value << ");\n";
    };
    switch (op.type) {
        case StoreOpType::SW:
        case StoreOpType::SWC1:
            plain("MEM_W");
            return;
        case StoreOpType::SH:
            plain("MEM_H");
            return;
        case StoreOpType::SB:
            plain("MEM_B");
            return;
        case StoreOpType::SD:
        case StoreOpType::SDC1:
            output_ << "SD(" << value << ", " << imm << ", " << base << ");\n";
            return;
        case StoreOpType::SDL:
            partial("do_sdl");
            return;
        case StoreOpType::SDR:
            partial("do_sdr");
            return;
        case StoreOpType::SWL:
            partial("do_swl");
            return;
        case StoreOpType::SWR:
            partial("do_swr");
            return;
    }
    fail("Unhandled store op\n");
}

void CGenerator::emit_function_start(const std::string& function_name, size_t func_index) const {
    std::string name = function_name;
    if (name.empty()) {
        name = strf("mod_func_%zu", func_index);
    }
    output_ << "ZADOVE_FUNC void " << name << "(uint8_t* rdram, zadove_context* ctx) {\n"
            << "    uint64_t hi = 0, lo = 0, result = 0;\n"
            << "    int c1cs = 0;\n"
            << "    [[maybe_unused]] const bool tail_entered = zadove_tail_entered(" << name << ");\n";
    failed_ = false;
    function_reference_calls_.clear();
    next_reference_call_ = 0;
    if (context_ == nullptr || func_index >= context_->functions.size()) {
        return;
    }
    const Function& function = context_->functions[func_index];
    // A jr through anything but ra may dispatch a jump table, whose kept
    // offset is named after the jr.
    for (size_t i = 0; i < function.words.size(); ++i) {
        const mips::Instruction instr(__builtin_bswap32(function.words[i]),
                                      function.vram + 4 * static_cast<uint32_t>(i));
        if (instr.getUniqueId() == mips::InstrId::jr && instr.GetO32_rs() != 31) {
            output_ << strf("    gpr jr_addend_%08" PRIX32 " = 0;\n", instr.getVram());
        }
    }
    if (!library_names_) {
        return;
    }
    const uint64_t start = function.vram;
    const uint64_t end = start + 4 * static_cast<uint64_t>(function.words.size());
    size_t slot = 0;
    for (const auto& [section, reloc] : game_function_calls(*context_)) {
        if (section == function.section_index && reloc.address >= start && reloc.address < end) {
            function_reference_calls_.push_back(reference_calls_[slot]);
        }
        ++slot;
    }
}

void CGenerator::emit_function_end() const { output_ << ";}\n"; }

void CGenerator::emit_function_call_lookup(uint32_t addr) const {
    output_ << strf("LOOKUP_FUNC(0x%08" PRIX32 ")(rdram, ctx);\n", addr);
}

void CGenerator::emit_function_call_by_register(int reg) const {
    output_ << "LOOKUP_FUNC(" << gpr_to_string(reg) << ")(rdram, ctx);\n";
}

void CGenerator::emit_function_call_reference_symbol(const Context& context, uint16_t section_index,
                                                     size_t symbol_index, uint32_t target_section_offset) const {
    if (library_names_ && section_index == SectionEvent) {
        output_ << strf("zadove_trigger_event(rdram, ctx, base_event_index + %zu);\n", symbol_index);
        return;
    }
    const std::optional<std::string> callee =
        reference_callee(context, section_index, symbol_index, target_section_offset);
    if (callee) {
        output_ << *callee << "(rdram, ctx);\n";
    }
}

// What a call to a symbol outside the code calls; none (with the failure
// noted) for a symbol the context does not list.
std::optional<std::string> CGenerator::reference_callee(const Context& context, uint16_t section_index,
                                                        size_t symbol_index, uint32_t target_section_offset) const {
    if (library_names_) {
        if (section_index == SectionImport) {
            return strf("imported_funcs[%zu]", symbol_index);
        }
        // The calls of a function come in address order, one per call site.
        while (next_reference_call_ < function_reference_calls_.size()) {
            const ReferenceCall& call = function_reference_calls_[next_reference_call_++];
            if (call.target_section == section_index && call.target_section_offset == target_section_offset) {
                return strf("reference_symbol_funcs[%zu]", call.slot);
            }
        }
        fail(strf("No call site for the game function at section %u offset 0x%" PRIX32 "\n",
                  static_cast<unsigned>(section_index), target_section_offset));
        return std::nullopt;
    }
    const std::string* name = nullptr;
    if (section_index == SectionImport) {
        if (symbol_index < context.import_symbols.size()) {
            name = &context.import_symbols[symbol_index].base.name;
        }
    } else if (section_index == SectionEvent) {
        if (symbol_index < context.event_symbols.size()) {
            name = &context.event_symbols[symbol_index].name;
        }
    } else if (symbol_index < context.reference_symbols.size()) {
        name = &context.reference_symbols[symbol_index].name;
    }
    if (name == nullptr) {
        fail(strf("Symbol %zu of section %u is not in the context's symbol lists\n", symbol_index,
                  static_cast<unsigned>(section_index)));
        return std::nullopt;
    }
    return *name;
}

// A tail call goes through the trampoline of the translated-code header, so
// that a chain of them takes no host stack whatever compiles the text.
void CGenerator::emit_trampoline_call(const Context& context, const std::string& callee, size_t caller_index) const {
    output_ << "zadove_tail_call(rdram, ctx, tail_entered, " << callee << ");\n    ";
    emit_return(context, caller_index);
}

void CGenerator::emit_tail_call(const Context& context, size_t function_index, size_t caller_index) const {
    emit_trampoline_call(context, c_function_name(context, function_index), caller_index);
}

void CGenerator::emit_tail_call_reference_symbol(const Context& context, uint16_t section_index, size_t symbol_index,
                                                 uint32_t target_section_offset, size_t caller_index) const {
    if (section_index == SectionEvent) {
        Generator::emit_tail_call_reference_symbol(context, section_index, symbol_index, target_section_offset,
                                                   caller_index);
        return;
    }
    if (const std::optional<std::string> callee =
            reference_callee(context, section_index, symbol_index, target_section_offset)) {
        emit_trampoline_call(context, *callee, caller_index);
    }
}

void CGenerator::emit_tail_call_lookup(const Context& context, uint32_t addr, size_t caller_index) const {
    emit_trampoline_call(context, strf("LOOKUP_FUNC(0x%08" PRIX32 ")", addr), caller_index);
}

void CGenerator::emit_tail_call_by_register(const Context& context, int reg, size_t caller_index) const {
    emit_trampoline_call(context, "LOOKUP_FUNC(" + gpr_to_string(reg) + ")", caller_index);
}

void CGenerator::emit_function_call(const Context& context, size_t function_index) const {
    output_ << c_function_name(context, function_index) << "(rdram, ctx);\n";
}

void CGenerator::emit_named_function_call(const std::string& function_name) const {
    output_ << function_name << "(rdram, ctx);\n";
}

void CGenerator::emit_goto(const std::string& target) const { output_ << "    goto " << target << ";\n"; }

void CGenerator::emit_label(const std::string& label_name) const { output_ << label_name << ":\n"; }

void CGenerator::emit_jtbl_addend_declaration(const JumpTable& jtbl, int reg) const {
    const std::string name = strf("jr_addend_%08" PRIX32, jtbl.jr_vram);
    if (context_ != nullptr) {
        output_ << name << " = " << gpr_to_string(reg) << ";\n";
        return;
    }
    // Declared without an initialiser: gotos may cross it in C++ only so.
    output_ << "gpr " << name << "; " << name << " = " << gpr_to_string(reg) << ";\n";
}

void CGenerator::emit_branch_condition(const ConditionalBranchOp& op, const InstructionContext& ctx) const {
    output_ << "if (" << binary_expr_string(op.comparison, op.operands, ctx, "") << ") {\n";
}

void CGenerator::emit_branch_close() const { output_ << "}\n"; }

void CGenerator::emit_switch(const Context&, const JumpTable& jtbl, int) const {
    output_ << strf("switch (jr_addend_%08" PRIX32 " >> 2) {\n", jtbl.jr_vram);
}

void CGenerator::emit_case(int case_index, const std::string& target_label) const {
    output_ << "case " << case_index << ": goto " << target_label << "; break;\n";
}

void CGenerator::emit_switch_error(uint32_t instr_vram, uint32_t jtbl_vram) const {
    output_ << strf("default: switch_error(__func__, 0x%08" PRIX32 ", 0x%08" PRIX32 ");\n", instr_vram, jtbl_vram);
}

void CGenerator::emit_switch_close() const { output_ << "}\n"; }

void CGenerator::emit_return(const Context& context, size_t) const {
    if (context.trace_mode) {
        output_ << "TRACE_RETURN()\n    ";
    }
    output_ << "return;\n";
}

void CGenerator::emit_check_fr(int fpr) const { output_ << "CHECK_FR(ctx, " << fpr << ");\n    "; }

void CGenerator::emit_check_nan(int fpr, bool is_double) const {
    output_ << "NAN_CHECK(ctx->f" << fpr << "." << (is_double ? "d" : "fl") << "); ";
}

void CGenerator::emit_cop0_status_read(int reg) const {
    if (reg == 0) {
        output_ << "cop0_status_read(ctx);\n";
        return;
    }
    output_ << gpr_to_string(reg) << " = cop0_status_read(ctx);\n";
}

void CGenerator::emit_cop0_status_write(int reg) const {
    output_ << "cop0_status_write(ctx, " << gpr_to_string(reg) << ");";
}

void CGenerator::emit_cop1_cs_read(int reg) const {
    if (reg == 0) {
        output_ << "get_cop1_cs();\n";
        return;
    }
    output_ << gpr_to_string(reg) << " = get_cop1_cs();\n";
}

void CGenerator::emit_cop1_cs_write(int reg) const { output_ << "set_cop1_cs(" << gpr_to_string(reg) << ");\n"; }

void CGenerator::emit_muldiv(mips::InstrId instr_id, int reg1, int reg2) const {
    const std::string rs = gpr_to_string(reg1);
    const std::string rt = gpr_to_string(reg2);
    const char* a = rs.c_str();
    const char* b = rt.c_str();
    using mips::InstrId;
    switch (instr_id) {
        case InstrId::mult:
            output_ << strf("result = S64(S32(%s)) * S64(S32(%s)); lo = S32(result >> 0); hi = S32(result >> 32);\n", a,
                            b);
            return;
        case InstrId::multu:
            output_ << strf("result = U64(U32(%s)) * U64(U32(%s)); lo = S32(result >> 0); hi = S32(result >> 32);\n", a,
                            b);
            return;
        case InstrId::dmult:
            output_ << strf("DMULT(S64(%s), S64(%s), &lo, &hi);\n", a, b);
            return;
        case InstrId::dmultu:
            output_ << strf("DMULTU(U64(%s), U64(%s), &lo, &hi);\n", a, b);
            return;
        // C's "/" traps on a zero divisor where the console's CPU does not:
        // the header's forms give its results.
        case InstrId::div:
            output_ << strf("do_div(%s, %s, &lo, &hi);\n", a, b);
            return;
        case InstrId::divu:
            output_ << strf("do_divu(%s, %s, &lo, &hi);\n", a, b);
            return;
        case InstrId::ddiv:
            output_ << strf("DDIV(S64(%s), S64(%s), &lo, &hi);\n", a, b);
            return;
        case InstrId::ddivu:
            output_ << strf("DDIVU(U64(%s), U64(%s), &lo, &hi);\n", a, b);
            return;
        default:
            return;
    }
}

void CGenerator::emit_syscall(uint32_t instr_vram) const {
    output_ << strf("zadove_syscall_handler(rdram, ctx, 0x%08" PRIX32 ");\n", instr_vram);
}

void CGenerator::emit_do_break(uint32_t instr_vram) const { output_ << "do_break(" << instr_vram << ");\n"; }

void CGenerator::emit_pause_self() const { output_ << "pause_self(rdram);\n"; }

void CGenerator::emit_trigger_event(uint32_t event_index) const {
    output_ << "zadove_trigger_event(rdram, ctx, base_event_index + " << event_index << ");\n";
}

void CGenerator::emit_comment(const std::string& comment) const { output_ << "// " << comment << "\n"; }

void write_mod_library_prelude(const Context& context, std::ostream& output) {
    output << "#define ZADOVE_MOD_LIBRARY 1\n"
           << "#include \"zadove/translated.h\"\n\n"
           << "ZADOVE_MOD_LIBRARY_GLOBALS(" << context.import_symbols.size() << ", "
           << game_function_calls(context).size() << ", " << context.sections.size() << ")\n\n";
    for (size_t i = 0; i < context.functions.size(); ++i) {
        output << "ZADOVE_FUNC void " << c_function_name(context, i) << "(uint8_t* rdram, zadove_context* ctx);\n";
    }
    output << "\n";
}

}  // namespace VexonZadove
