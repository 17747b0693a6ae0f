// The driver that walks one function's instructions over a generator, and
// the translation of each instruction into generator operations.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <optional>
#include <ostream>
#include <set>
#include <unordered_set>

#include "zadoveiler/cgenerator.h"
#include "zadoveiler/generator.h"
#include "zadoveiler/operations.h"
#include "string_format.h"

namespace VexonZadove {

namespace {

using mips::InstrId;

std::string label_name(uint32_t vram) { return strf("L_%08" PRIX32, vram); }
std::string after_name(int index) { return strf("after_%d", index); }

// What stays the same for every instruction of one function.
struct FunctionTranslation {
    const Generator& generator;
    const Context& context;
    const Function& function;
    size_t function_index;
    // The name messages give: the function's own, or the one C text gives
    // a function without one.
    const std::string& name;
    const FunctionStats& stats;
    const std::unordered_set<uint32_t>& jtbl_lw_addresses;
    const std::vector<mips::Instruction>& instructions;
    std::ostream& output;
    bool tag_reference_relocs;
    StaticFunctionLists static_funcs_out;
    // Only C text keeps the comment of each instruction: the disassembly is
    // not made for a generator that drops it.
    bool comments;
};

// The relocation that applies to one instruction, as the translation sees it.
struct InstructionReloc {
    bool present = false;  // a relocation stands at the instruction, counted or not
    uint8_t type = 0;
    uint16_t target_section = 0;
    uint32_t target_offset = 0;
    std::optional<uint32_t> reference_symbol;
};

void indent(const FunctionTranslation& t) { t.output << "    "; }

class InstructionTranslator {
public:
    InstructionTranslator(const FunctionTranslation& t, size_t instr_index, bool indent, bool emit_link_branch,
                          int link_branch_index, size_t reloc_index, bool& needs_link_branch, bool& is_branch_likely)
        : t_(t),
          instr_index_(instr_index),
          indent_(indent),
          emit_link_branch_(emit_link_branch),
          link_branch_index_(link_branch_index),
          reloc_index_(reloc_index),
          needs_link_branch_(needs_link_branch),
          is_branch_likely_(is_branch_likely),
          instr_(t.instructions[instr_index]),
          vram_(instr_.getVram()) {}

    bool run();

private:
    bool fail(const std::string& message) {
        std::fputs(message.c_str(), stderr);
        return false;
    }
    const std::vector<Reloc>& relocs() const { return t_.context.sections[t_.function.section_index].relocs; }
    bool is_last() const { return instr_index_ + 1 >= t_.instructions.size(); }
    uint32_t function_end() const { return t_.function.vram + 4 * static_cast<uint32_t>(t_.function.words.size()); }
    bool in_function(uint32_t target) const { return target >= t_.function.vram && target < function_end(); }

    bool find_reloc();
    bool process_delay_slot(bool delay_indent);
    bool emit_call(uint32_t target, bool tail_call, bool call_indent);
    void check_fr(Operand operand);
    void check_nan(Operand operand);

    const FunctionTranslation& t_;
    size_t instr_index_;
    bool indent_;
    bool emit_link_branch_;
    int link_branch_index_;
    size_t reloc_index_;
    bool& needs_link_branch_;
    bool& is_branch_likely_;
    const mips::Instruction& instr_;
    uint32_t vram_;
    InstructionReloc reloc_;
    InstructionContext ictx_;
};

bool process_instruction(const FunctionTranslation& t, size_t instr_index, bool indent, bool emit_link_branch,
                         int link_branch_index, size_t reloc_index, bool& needs_link_branch, bool& is_branch_likely) {
    return InstructionTranslator(t, instr_index, indent, emit_link_branch, link_branch_index, reloc_index,
                                 needs_link_branch, is_branch_likely)
        .run();
}

bool InstructionTranslator::find_reloc() {
    const std::vector<Reloc>& all = relocs();
    if (all.empty() || reloc_index_ >= all.size() || all[reloc_index_].address != vram_) {
        return true;
    }
    const Reloc& r = all[reloc_index_];
    const Context& context = t_.context;
    reloc_.present = true;
    reloc_.target_section = r.target_section;
    bool counts = false;
    if (!r.reference_symbol) {
        if (r.target_section != SectionAbsolute) {
            if (r.target_section >= context.sections.size()) {
                return fail(strf("Relocation at 0x%08" PRIX32 " in %s targets section %u, but the context holds %zu\n",
                                 r.address, t_.name.c_str(), static_cast<unsigned>(r.target_section),
                                 context.sections.size()));
            }
            counts = context.sections[r.target_section].relocatable;
        }
        if (counts) {
            reloc_.type = r.type;
            reloc_.target_offset = r.target_section_offset;
        }
    } else {
        counts = true;
        reloc_.type = r.type;
        reloc_.target_offset = r.target_section_offset;
        if (r.type == RelocMips26 || r.type == RelocMipsHi16 || r.type == RelocMipsLo16) {
            reloc_.reference_symbol = r.symbol_index;
        }
        const bool half = r.type == RelocMipsHi16 || r.type == RelocMipsLo16;
        if (half && r.target_section != SectionEvent && r.target_section != SectionImport &&
            !context.reference_sections_relocatable) {
            bool keep_immediate = r.target_section == SectionAbsolute;
            if (!keep_immediate) {
                // A context without its reference sections cannot say whether
                // the target moves; reading past the list is no answer.
                if (r.target_section >= context.reference_sections.size()) {
                    return fail(strf("Relocation at 0x%08" PRIX32
                                     " in %s targets reference section %u, but the context holds %zu\n",
                                     r.address, t_.name.c_str(), static_cast<unsigned>(r.target_section),
                                     context.reference_sections.size()));
                }
                keep_immediate = !context.reference_sections[r.target_section].relocatable;
            }
            if (keep_immediate) {
                reloc_.type = 0;
                reloc_.reference_symbol.reset();
                counts = false;
            }
        }
    }
    if (counts) {
        if (const auto owner = context.bss_owner_section.find(reloc_.target_section);
            owner != context.bss_owner_section.end()) {
            reloc_.target_section = owner->second;
        }
    }
    return true;
}

bool InstructionTranslator::process_delay_slot(bool delay_indent) {
    if (is_last()) {
        return true;
    }
    size_t next_reloc = reloc_index_;
    const std::vector<Reloc>& all = relocs();
    if (reloc_index_ + 1 < all.size() && all[reloc_index_].address < vram_ + 4) {
        ++next_reloc;
    }
    bool slot_needs_link = false;
    bool slot_likely = false;
    return process_instruction(t_, instr_index_ + 1, delay_indent, false, link_branch_index_, next_reloc,
                               slot_needs_link, slot_likely);
}

bool InstructionTranslator::emit_call(uint32_t target, bool tail_call, bool call_indent) {
    const Context& context = t_.context;
    const Generator& gen = t_.generator;
    // A call returns to the instruction after its delay slot; in the last
    // slot there is none to carry the return point.
    if (!tail_call && is_last()) {
        return fail(strf("Call in the last instruction of %s at 0x%08" PRIX32 " has no return point\n", t_.name.c_str(),
                         vram_));
    }
    // A tail call ends the function: the call and the return, or the
    // generator's jump that stands for both.
    const auto finish_either = [&](const auto& emit, const auto& emit_tail) {
        needs_link_branch_ = !tail_call;
        if (call_indent) {
            indent(t_);
        }
        if (!process_delay_slot(false)) {
            return false;
        }
        indent(t_);
        if (tail_call) {
            emit_tail();
            return true;
        }
        emit();
        indent(t_);
        gen.emit_goto(after_name(link_branch_index_));
        return true;
    };
    const auto finish = [&](const auto& emit) {
        return finish_either(emit, [&] {
            emit();
            indent(t_);
            gen.emit_return(context, t_.function_index);
        });
    };

    if (reloc_.present && reloc_.target_section == SectionEvent) {
        const uint32_t event = reloc_.reference_symbol.value_or(relocs()[reloc_index_].symbol_index);
        return finish([&] { gen.emit_trigger_event(event); });
    }
    if (!reloc_.reference_symbol) {
        const size_t section =
            reloc_.present && reloc_.target_section <= 0xFFDB ? reloc_.target_section : t_.function.section_index;
        size_t matched = 0;
        switch (resolve_jal(context, section, target, matched)) {
            case JalResolution::NotFound:
                return fail(strf("No function found for jal target: 0x%08" PRIX32 "\n", target));
            case JalResolution::Found:
                return finish_either([&] { gen.emit_function_call(context, matched); },
                                     [&] { gen.emit_tail_call(context, matched, t_.function_index); });
            case JalResolution::Static: {
                const uint16_t own = t_.function.section_index;
                if (own >= t_.static_funcs_out.size()) {
                    return fail(strf("Call in %s to 0x%08" PRIX32
                                     " needs a static function, but no static-function list holds section %u\n",
                                     t_.name.c_str(), target, static_cast<unsigned>(own)));
                }
                std::vector<uint32_t>& list = t_.static_funcs_out[own];
                if (std::find(list.begin(), list.end(), target) == list.end()) {
                    list.push_back(target);
                }
                const std::string name = strf("static_%u_%08" PRIX32, static_cast<unsigned>(own), target);
                return finish([&] { gen.emit_named_function_call(name); });
            }
            case JalResolution::Ambiguous:
                if (!context.lookup_all_calls) {
                    std::fprintf(stderr,
                                 "[Info] Ambiguous jal target 0x%08" PRIX32
                                 " in function %s, falling back to function lookup\n",
                                 target, t_.name.c_str());
                }
                return finish_either([&] { gen.emit_function_call_lookup(target); },
                                     [&] { gen.emit_tail_call_lookup(context, target, t_.function_index); });
        }
        return false;
    }
    if (reloc_.type != RelocMips26) {
        return fail(strf("Unsupported reloc type %u on jal instruction in %s\n", static_cast<unsigned>(reloc_.type),
                         t_.name.c_str()));
    }
    const uint32_t symbol = *reloc_.reference_symbol;
    if (!context.skip_reference_symbol_checks) {
        std::optional<uint32_t> symbol_offset;
        if (reloc_.target_section == SectionImport) {
            if (symbol < context.import_symbols.size()) {
                symbol_offset = context.import_symbols[symbol].base.section_offset;
            }
        } else if (symbol < context.reference_symbols.size()) {
            symbol_offset = context.reference_symbols[symbol].section_offset;
        }
        if (!symbol_offset) {
            return fail(strf("Call in %s at 0x%08" PRIX32 " names symbol %" PRIu32
                             ", which the context does not list\n",
                             t_.name.c_str(), vram_, symbol));
        }
        if (*symbol_offset != reloc_.target_offset) {
            return fail(strf("Function %s uses a MIPS_R_26 addend, which is not supported yet\n", t_.name.c_str()));
        }
    }
    const uint16_t section = reloc_.target_section;
    const uint32_t offset = reloc_.target_offset;
    return finish_either(
        [&] { gen.emit_function_call_reference_symbol(context, section, symbol, offset); },
        [&] { gen.emit_tail_call_reference_symbol(context, section, symbol, offset, t_.function_index); });
}

void InstructionTranslator::check_fr(Operand operand) {
    switch (fr_check_field(operand)) {
        case FloatRegisterField::Fd:
            t_.generator.emit_check_fr(ictx_.fd);
            break;
        case FloatRegisterField::Fs:
            t_.generator.emit_check_fr(ictx_.fs);
            break;
        case FloatRegisterField::Ft:
            t_.generator.emit_check_fr(ictx_.ft);
            break;
        case FloatRegisterField::None:
            break;
    }
}

void InstructionTranslator::check_nan(Operand operand) {
    const NanCheckKind kind = nan_check_kind(operand);
    if (kind == NanCheckKind::None) {
        return;
    }
    const FloatRegisterField field = fr_check_field(operand);
    const int reg = field == FloatRegisterField::Fd ? ictx_.fd : field == FloatRegisterField::Fs ? ictx_.fs : ictx_.ft;
    t_.generator.emit_check_nan(reg, kind == NanCheckKind::Double);
}

bool InstructionTranslator::run() {
    needs_link_branch_ = false;
    is_branch_likely_ = false;
    const Generator& gen = t_.generator;
    const Context& context = t_.context;
    InstrId id = instr_.getUniqueId();

    if (const auto hook = t_.function.function_hooks.find(static_cast<int32_t>(instr_index_));
        hook != t_.function.function_hooks.end()) {
        t_.output << "    " << hook->second << "\n";
        if (indent_) {
            indent(t_);
        }
    }

    if (t_.comments) {
        indent(t_);
        if (id == InstrId::j || instr_.isBranch()) {
            gen.emit_comment(strf("0x%08" PRIX32 ": %s", vram_,
                                  instr_.disassemble(0, label_name(instr_.getBranchVramGeneric())).c_str()));
        } else if (id == InstrId::jal) {
            gen.emit_comment(strf("0x%08" PRIX32 ": %s", vram_,
                                  instr_.disassemble(0, strf("0x%08" PRIX32, instr_.getBranchVramGeneric())).c_str()));
        } else {
            gen.emit_comment(strf("0x%08" PRIX32 ": %s", vram_, instr_.disassemble(0).c_str()));
        }
    }

    // The load of a jump-table entry computes the entry's address instead;
    // the dispatch uses the kept table offset.
    if (t_.jtbl_lw_addresses.contains(vram_)) {
        id = InstrId::addiu;
    }

    if (!find_reloc()) {
        return false;
    }
    ictx_ = InstructionContext{
        instr_.GetO32_rd(),
        instr_.GetO32_rs(),
        instr_.GetO32_rt(),
        instr_.Get_sa(),
        instr_.GetO32_fd(),
        instr_.GetO32_fs(),
        instr_.GetO32_ft(),
        instr_.Get_cop1cs(),
        instr_.Get_immediate(),
        reloc_.reference_symbol.has_value() && t_.tag_reference_relocs,
        reloc_.type,
        reloc_.target_section,
        reloc_.target_offset,
    };

    const int rs = ictx_.rs;
    const int rt = ictx_.rt;
    bool handled = false;
    switch (id) {
        case InstrId::j:
        case InstrId::b: {
            handled = true;
            const uint32_t target = instr_.getBranchVramGeneric();
            // A jump relocated to an import, an event or a base-game function
            // is the compiler's tail call out of the code (`return f(x)`),
            // whatever the jump's own target says.
            if (reloc_.reference_symbol) {
                std::printf("[Info] Tail call in %s to 0x%08" PRIX32 "\n", t_.name.c_str(), target);
                if (!emit_call(target, true, false)) {
                    return false;
                }
            } else if (target == vram_) {
                indent(t_);
                gen.emit_pause_self();
            } else if (in_function(target)) {
                if (!process_delay_slot(false)) {
                    return false;
                }
                indent(t_);
                gen.emit_goto(label_name(target));
            } else if (context.functions_by_vram.contains(target)) {
                std::printf("[Info] Tail call in %s to 0x%08" PRIX32 "\n", t_.name.c_str(), target);
                if (!emit_call(target, true, false)) {
                    return false;
                }
            } else {
                return fail(strf("Unhandled branch in %s at 0x%08" PRIX32 " to 0x%08" PRIX32 "\n", t_.name.c_str(),
                                 vram_, target));
            }
            break;
        }
        case InstrId::jal:
            handled = true;
            if (!emit_call(instr_.getBranchVramGeneric(), false, false)) {
                return false;
            }
            break;
        case InstrId::jr: {
            handled = true;
            if (rs == 31) {
                if (!process_delay_slot(false)) {
                    return false;
                }
                indent(t_);
                gen.emit_return(context, t_.function_index);
                break;
            }
            const auto table = std::find_if(t_.stats.jump_tables.begin(), t_.stats.jump_tables.end(),
                                            [&](const JumpTable& jt) { return jt.jr_vram == vram_; });
            if (table != t_.stats.jump_tables.end()) {
                if (!process_delay_slot(false)) {
                    return false;
                }
                indent(t_);
                gen.emit_switch(context, *table, rs);
                for (size_t i = 0; i < table->entries.size(); ++i) {
                    t_.output << "        ";
                    gen.emit_case(static_cast<int>(i), label_name(table->entries[i]));
                }
                t_.output << "        ";
                gen.emit_switch_error(vram_, table->vram);
                indent(t_);
                gen.emit_switch_close();
                break;
            }
            std::printf("[Info] Indirect tail call in %s\n", t_.name.c_str());
            if (!process_delay_slot(false)) {
                return false;
            }
            indent(t_);
            gen.emit_tail_call_by_register(context, rs, t_.function_index);
            break;
        }
        case InstrId::jalr:
            handled = true;
            if (ictx_.rd != 31) {
                return fail(strf("Invalid return address reg for jalr: f%d\n", ictx_.rd));
            }
            if (is_last()) {
                return fail(strf("Call in the last instruction of %s at 0x%08" PRIX32 " has no return point\n",
                                 t_.name.c_str(), vram_));
            }
            needs_link_branch_ = true;
            if (!process_delay_slot(false)) {
                return false;
            }
            indent(t_);
            gen.emit_function_call_by_register(rs);
            indent(t_);
            gen.emit_goto(after_name(link_branch_index_));
            break;
        case InstrId::add:
        case InstrId::addu: {
            const auto table = std::find_if(t_.stats.jump_tables.begin(), t_.stats.jump_tables.end(),
                                            [&](const JumpTable& jt) { return jt.addu_vram == vram_; });
            if (table != t_.stats.jump_tables.end()) {
                indent(t_);
                gen.emit_jtbl_addend_declaration(*table, static_cast<int>(table->addend_reg));
            }
            break;
        }
        case InstrId::syscall:
            handled = true;
            indent(t_);
            gen.emit_syscall(vram_);
            indent(t_);
            gen.emit_return(context, t_.function_index);
            break;
        case InstrId::break_:
            handled = true;
            indent(t_);
            gen.emit_do_break(vram_);
            break;
        case InstrId::nop:
            handled = true;
            t_.output << "\n";
            break;
        case InstrId::mfc0:
        case InstrId::mtc0: {
            handled = true;
            const int reg = instr_.Get_cop0d();
            if (reg != 12) {
                return fail(strf(id == InstrId::mfc0 ? "Unhandled cop0 register in mfc0: %d\n"
                                                     : "Unhandled cop0 register in mtc0: %d\n",
                                 reg));
            }
            indent(t_);
            if (id == InstrId::mfc0) {
                gen.emit_cop0_status_read(rt);
            } else {
                gen.emit_cop0_status_write(rt);
            }
            break;
        }
        case InstrId::cfc1:
        case InstrId::ctc1: {
            handled = true;
            const int reg = ictx_.cop1_cs;
            if (reg != 31) {
                return fail(strf(id == InstrId::cfc1 ? "Invalid FP control register for cfc1: %d\n"
                                                     : "Invalid FP control register for ctc1: %d\n",
                                 reg));
            }
            indent(t_);
            if (id == InstrId::cfc1) {
                gen.emit_cop1_cs_read(rt);
            } else {
                gen.emit_cop1_cs_write(rt);
            }
            break;
        }
        default:
            if (is_muldiv(id)) {
                handled = true;
                indent(t_);
                gen.emit_muldiv(id, rs, rt);
            }
            break;
    }

    if (!handled) {
        if (const auto binary = binary_ops.find(id); binary != binary_ops.end()) {
            const BinaryOp& op = binary->second;
            indent(t_);
            if (op.check_fr) {
                check_fr(op.output);
                check_fr(op.operands.operands[0]);
                check_fr(op.operands.operands[1]);
            }
            if (op.check_nan) {
                check_nan(op.operands.operands[0]);
                check_nan(op.operands.operands[1]);
                t_.output << "\n";
                indent(t_);
            }
            gen.process_binary_op(op, ictx_);
            handled = true;
        } else if (const auto unary = unary_ops.find(id); unary != unary_ops.end()) {
            const UnaryOp& op = unary->second;
            indent(t_);
            if (op.check_fr) {
                check_fr(op.output);
                check_fr(op.input);
            }
            if (op.check_nan) {
                check_nan(op.input);
                t_.output << "\n";
                indent(t_);
            }
            gen.process_unary_op(op, ictx_);
            handled = true;
        } else if (const auto branch = conditional_branch_ops.find(id); branch != conditional_branch_ops.end()) {
            const ConditionalBranchOp& op = branch->second;
            const uint32_t target = instr_.getBranchVramGeneric();
            indent(t_);
            gen.emit_branch_condition(op, ictx_);
            indent(t_);
            if (op.link) {
                if (!emit_call(target, false, false)) {
                    return false;
                }
            } else if (!in_function(target) && context.functions_by_vram.contains(target)) {
                std::printf("[Info] Tail call in %s to 0x%08" PRIX32 "\n", t_.name.c_str(), target);
                if (!emit_call(target, true, true)) {
                    return false;
                }
            } else {
                // A jump to a label no instruction carries would leave the
                // code without its continuation.
                if (!in_function(target)) {
                    return fail(strf("Unhandled branch in %s at 0x%08" PRIX32 " to 0x%08" PRIX32 "\n", t_.name.c_str(),
                                     vram_, target));
                }
                if (!process_delay_slot(true)) {
                    return false;
                }
                t_.output << "        ";
                gen.emit_goto(label_name(target));
            }
            indent(t_);
            gen.emit_branch_close();
            is_branch_likely_ = op.likely;
            handled = true;
        } else if (const auto store = store_ops.find(id); store != store_ops.end()) {
            const StoreOp& op = store->second;
            indent(t_);
            if (op.type == StoreOpType::SDC1) {
                check_fr(op.value_input);
            }
            gen.process_store_op(op, ictx_);
            handled = true;
        }
    }

    if (!handled) {
        return fail(strf("Unhandled instruction: %.*s\n", static_cast<int>(instr_.getOpcodeName().size()),
                         instr_.getOpcodeName().data()));
    }
    if (emit_link_branch_) {
        indent(t_);
        gen.emit_label(after_name(link_branch_index_));
    }
    return true;
}

}  // namespace

std::string_view ctx_gpr_prefix(int reg) { return reg == 0 ? std::string_view() : std::string_view("ctx->r"); }

JalResolution resolve_jal(const Context& context, size_t section_index, uint32_t target,
                          size_t& matched_function_index) {
    if (context.lookup_all_calls) {
        return JalResolution::Ambiguous;
    }
    bool in_section = false;
    if (section_index < context.sections.size()) {
        const Section& section = context.sections[section_index];
        in_section = target >= section.ram_addr && uint64_t{target} < uint64_t{section.ram_addr} + section.size;
    }
    const auto entry = context.functions_by_vram.find(target);
    if (entry == context.functions_by_vram.end()) {
        return in_section ? JalResolution::Static : JalResolution::NotFound;
    }
    thread_local std::vector<size_t> matches;
    matches.clear();
    for (const size_t index : entry->second) {
        if (index >= context.functions.size()) {
            continue;
        }
        const Function& function = context.functions[index];
        // A record without words stands for a patch symbol only at those
        // addresses.
        if (function.words.empty() && (function.vram < 0x8F000000u || function.vram > 0x8FFFFFFFu)) {
            continue;
        }
        if (function.section_index == section_index) {
            matched_function_index = index;
            return JalResolution::Found;
        }
        if (function.section_index < context.sections.size() && context.sections[function.section_index].relocatable) {
            continue;
        }
        matches.push_back(index);
    }
    if (in_section) {
        return JalResolution::Static;
    }
    if (matches.empty()) {
        return JalResolution::NotFound;
    }
    if (matches.size() == 1) {
        matched_function_index = matches.front();
        return JalResolution::Found;
    }
    return JalResolution::Ambiguous;
}

bool zadoveile_function_impl(const Generator& generator, const Context& context, size_t function_index,
                             std::ostream& output_file, StaticFunctionLists static_funcs_out,
                             bool tag_reference_relocs) {
    if (function_index >= context.functions.size()) {
        std::fprintf(stderr, "Function %zu is not in the context, which holds %zu\n", function_index,
                     context.functions.size());
        return false;
    }
    const Function& function = context.functions[function_index];
    const std::string name = c_function_name(context, function_index);
    try {
        generator.emit_function_start(name, function_index);
        if (context.trace_mode) {
            output_file << "    TRACE_ENTRY()\n";
        }
        if (function.stubbed) {
            generator.emit_function_end();
            return true;
        }
        if (const auto hook = function.function_hooks.find(-1); hook != function.function_hooks.end()) {
            output_file << "    " << hook->second << "\n";
        }

        std::vector<mips::Instruction> instructions;
        instructions.reserve(function.words.size());
        std::set<uint32_t> labels;
        for (size_t i = 0; i < function.words.size(); ++i) {
            instructions.emplace_back(__builtin_bswap32(function.words[i]),
                                      function.vram + 4 * static_cast<uint32_t>(i));
            const mips::Instruction& instr = instructions.back();
            if (instr.isBranch() || instr.getUniqueId() == InstrId::j) {
                labels.insert(instr.getBranchVramGeneric());
            }
        }

        FunctionStats stats;
        if (!analyze_function(context, function, instructions, stats)) {
            std::fprintf(stderr, "Failed to analyze %s\n", name.c_str());
            output_file.clear();
            return false;
        }
        std::unordered_set<uint32_t> jtbl_lw_addresses;
        for (const JumpTable& table : stats.jump_tables) {
            jtbl_lw_addresses.insert(table.lw_vram);
            labels.insert(table.entries.begin(), table.entries.end());
        }

        const FunctionTranslation translation{generator,
                                              context,
                                              function,
                                              function_index,
                                              name,
                                              stats,
                                              jtbl_lw_addresses,
                                              instructions,
                                              output_file,
                                              tag_reference_relocs,
                                              static_funcs_out,
                                              dynamic_cast<const CGenerator*>(&generator) != nullptr};
        const std::vector<Reloc>& relocs = context.sections[function.section_index].relocs;
        int num_link_branches = 0;
        int num_likely_branches = 0;
        bool needs_link_branch = false;
        bool in_likely_delay_slot = false;
        size_t reloc_index = 0;
        for (size_t i = 0; i < instructions.size(); ++i) {
            const uint32_t vram = instructions[i].getVram();
            if (labels.contains(vram)) {
                generator.emit_label(label_name(vram));
            }
            while (reloc_index + 1 < relocs.size() && relocs[reloc_index].address < vram) {
                ++reloc_index;
            }
            const bool had_link_branch = needs_link_branch;
            bool is_branch_likely = false;
            if (!process_instruction(translation, i, false, had_link_branch, num_link_branches, reloc_index,
                                     needs_link_branch, is_branch_likely)) {
                std::fprintf(stderr, "Error in zadoveiling %s, clearing output file\n", name.c_str());
                output_file.clear();
                return false;
            }
            if (had_link_branch) {
                ++num_link_branches;
            }
            if (in_likely_delay_slot) {
                output_file << "    ";
                generator.emit_label(strf("skip_%d", num_likely_branches));
                ++num_likely_branches;
            }
            in_likely_delay_slot = is_branch_likely;
            if (in_likely_delay_slot && i + 1 < instructions.size()) {
                generator.emit_goto(strf("skip_%d", num_likely_branches));
            }
        }
        generator.emit_function_end();
        return true;
    } catch (const std::exception& e) {
        // A generator that throws fails the function like any other refusal.
        std::fprintf(stderr, "%s", e.what());
        std::fprintf(stderr, "Error in zadoveiling %s, clearing output file\n", name.c_str());
        output_file.clear();
        return false;
    }
}

bool zadoveile_function(const Context& context, size_t function_index, std::ostream& output_file,
                        StaticFunctionLists static_funcs_out, bool tag_reference_relocs) {
    const CGenerator generator(output_file, context);
    const bool ok = zadoveile_function_impl(generator, context, function_index, output_file, static_funcs_out,
                                            tag_reference_relocs);
    return ok && !generator.failed();
}

bool zadoveile_function_custom(const Generator& generator, const Context& context, size_t function_index,
                               std::ostream& output_file, StaticFunctionLists static_funcs_out,
                               bool tag_reference_relocs) {
    const bool ok = zadoveile_function_impl(generator, context, function_index, output_file, static_funcs_out,
                                            tag_reference_relocs);
    // C text that met a form it cannot write is no translation.
    if (const auto* c_generator = dynamic_cast<const CGenerator*>(&generator)) {
        return ok && !c_generator->failed();
    }
    return ok;
}

}  // namespace VexonZadove
