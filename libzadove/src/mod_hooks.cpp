// Mod hooks: callbacks at the entry or the return of a hooked function, and
// the readers through which a return callback sees the function's result.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "didurarizod/end.h"
#include "mod_texts.h"
#include "zadove/mod_code_handles.h"
#include "zadove/mods.h"
#include "zadove/overlays.h"
#include "zadoveiler/context.h"

namespace zadove::mods {
namespace {

// mod_index serves only the sorting in finish_hook_setup; running a hook needs just the callback.
struct HookEntry {
    size_t mod_index;
    GenericFunction callback;
};

struct HookTableEntry {
    std::vector<HookEntry> callbacks;
    // Belongs to the slot, not to one callback: all callbacks of a slot run at the same point of
    // the function. It must be set before finish_hook_setup, which picks the sort direction by it.
    bool at_return = false;
};

// Written by the loading pass only.
std::vector<HookTableEntry> hook_table;

// The registers saved by each running hook of this thread, innermost last;
// outside any hook the readers see the zero-filled first entry.
thread_local std::vector<zadove_context> hook_contexts(1, zadove_context{});

// The stack is never empty here: it starts with one entry, and run_hook pops only what it pushed.
const zadove_context& innermost() { return hook_contexts.back(); }

// Keeps the low 32 bits and copies bit 31 into the upper half: 0x80000000 becomes
// 0xFFFFFFFF80000000, while 0x7FFFFFFF stays as it is.
gpr sign_extended(uint64_t value) { return static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(value))); }

// Cuts the result to T and widens it by T's own sign: a low byte of 0xFF is read as -1 with int8_t
// and as 255 with uint8_t. It reads the saved registers and not ctx, whose r2 the callback may
// have overwritten by then.
template <typename T>
void return_as(uint8_t*, zadove_context* ctx) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<T>(innermost().r2)));
}

void return_word(uint8_t*, zadove_context* ctx) { ctx->r2 = sign_extended(innermost().r2); }

// The 64-bit result lies in two registers, a 32-bit half in each, so the halves are extended
// separately and never joined.
void return_doubleword(uint8_t*, zadove_context* ctx) {
    ctx->r2 = sign_extended(innermost().r2);
    ctx->r3 = sign_extended(innermost().r3);
}

// Writes only the fl member of f0, where the double's reader copies the whole of f0 and f1.
void return_float(uint8_t*, zadove_context* ctx) { ctx->f0.fl = innermost().f0.fl; }

void return_double(uint8_t*, zadove_context* ctx) {
    ctx->f0 = innermost().f0;
    ctx->f1 = innermost().f1;
}

}  // namespace

// Comes before set_hook_type and register_hook. While the table is empty the first does nothing
// and the second returns false.
void setup_hooks(size_t num_slots) { hook_table.resize(num_slots); }

void set_hook_type(size_t slot, bool at_return) {
    if (slot < hook_table.size()) hook_table[slot].at_return = at_return;
}

// Valid slots run from 0 to the table's size less one; false tells the loader that the callback
// was not added.
bool register_hook(size_t slot, size_t mod_index, GenericFunction callback) {
    if (slot >= hook_table.size()) return false;
    hook_table[slot].callbacks.push_back({mod_index, callback});
    return true;
}

// Runs once all callbacks are registered; one added later would stand at the end of its slot,
// whatever its mod's order.
void finish_hook_setup(const ModContext& context) {
    for (HookTableEntry& slot : hook_table) {
        // The first mod in the order runs first at the entry and last at the
        // return, so its view of the function is the outermost.
        std::stable_sort(slot.callbacks.begin(), slot.callbacks.end(), [&](const HookEntry& a, const HookEntry& b) {
            const size_t order_a = context.get_mod_order_index(a.mod_index);
            const size_t order_b = context.get_mod_order_index(b.mod_index);
            // Two callbacks of one mod compare equal, and the stable sort keeps them as
            // registered, at the return too. With A1, A2 from the first mod and B1 from the
            // second, the entry runs A1, A2, B1 and the return B1, A1, A2.
            return slot.at_return ? order_a > order_b : order_a < order_b;
        });
    }
}

void reset_hooks() { hook_table.clear(); }

// Runs a slot's callbacks in their sorted order, each with the registers as they were when the
// hook was reached. The saved copy serves twice: it restores ctx after each callback, and the
// return readers take the function's result from it.
void run_hook(uint8_t* rdram, zadove_context* ctx, size_t slot) {
    if (slot >= hook_table.size()) {
        std::printf("Hook slot %zu triggered, but only %zu hook slots have been registered!\n", slot,
                    hook_table.size());
        didurarizod::error_handling::stop("Encountered an error with loaded mods: hook slot out of bounds");
    }
    // By index: a nested hook's push may move the stack's storage.
    const size_t saved = hook_contexts.size();
    hook_contexts.push_back(*ctx);
    // The loop walks the slot's own vector, so nothing may be registered or reset while a hook
    // runs.
    for (const HookEntry& entry : hook_table[slot].callbacks) {
        std::get<zadove_func_ptr>(entry.callback)(rdram, ctx);
        *ctx = hook_contexts[saved];
    }
    // Uncovers the enclosing hook's registers, so its callback can go on asking for its own
    // function's result after a nested call.
    hook_contexts.pop_back();
}

void register_hook_exports() {
    // Signed, unsigned and pointer words share one reader, because each is handed over
    // sign-extended from 32 bits. The 16-bit and 8-bit readers differ by sign.
    overlays::register_base_export("zadovehook_get_return_s32", return_word);
    overlays::register_base_export("zadovehook_get_return_u32", return_word);
    overlays::register_base_export("zadovehook_get_return_ptr", return_word);
    overlays::register_base_export("zadovehook_get_return_s16", return_as<int16_t>);
    overlays::register_base_export("zadovehook_get_return_u16", return_as<uint16_t>);
    overlays::register_base_export("zadovehook_get_return_s8", return_as<int8_t>);
    overlays::register_base_export("zadovehook_get_return_u8", return_as<uint8_t>);
    overlays::register_base_export("zadovehook_get_return_s64", return_doubleword);
    overlays::register_base_export("zadovehook_get_return_u64", return_doubleword);
    overlays::register_base_export("zadovehook_get_return_float", return_float);
    overlays::register_base_export("zadovehook_get_return_double", return_double);
}

}  // namespace zadove::mods

// ---------------------------------------------------------------------------
// Hooked game functions translated again
// ---------------------------------------------------------------------------

namespace zadove::mods {
namespace {

// Where the functions to translate again come from: the game's sections
// and ROM, or the base patches' sections and code.
struct RegenerationSource {
    // One walk serves both sources through these pointers. A section position is an index into the
    // source's own table and means nothing in the other source's.
    const std::unordered_map<uint32_t, uint16_t>* vrom_to_section;
    uint32_t (*section_ram_addr)(uint16_t position);
    uint32_t (*section_rom_addr)(uint16_t position);
    std::pair<const SectionRelocEntry*, size_t> (*section_relocs)(uint16_t position);
    // Fills out and returns true if a function is found at that offset from the section's start.
    bool (*function_entry)(uint16_t position, uint32_t offset, FuncEntry& out);
    // A view of bytes held elsewhere, indexed by ROM address; they must outlive the source.
    std::span<const uint8_t> code;
};

// One section with at least one listed function. Its index in the list differs from position:
// functions refer to it by the index, the source's tables by the position.
struct RegeneratedSection {
    uint16_t position = 0;  // in its source's table
    uint32_t rom_addr = 0;
    uint32_t ram_addr = 0;
};

// What one pass translates. functions and host_functions run in parallel and must grow together.
// The two hook maps lead from an index in functions to a hook slot.
struct RegeneratedList {
    std::vector<RegeneratedSection> sections;
    std::vector<VexonZadove::Function> functions;
    std::vector<zadove_func_ptr> host_functions;  // one per function, redirected to its new code
    std::unordered_map<size_t, size_t> entry_hooks, return_hooks;
};

std::string hook_error_text(CodeModLoadError error, uint32_t section_rom, uint32_t vram) {
    return error_to_string(error) + ":" + game_function_text(section_rom, vram);
}

// A hooked game function, by its section's ROM address and its own address.
struct HookedFunction {
    uint32_t section_rom = 0;
    uint32_t vram = 0;
};

// Why a hooked function cannot be translated again.
struct HookFailure {
    CodeModLoadError error = CodeModLoadError::Good;
    HookedFunction function;
};

// The game's pass lists every hooked function the base patches leave as it
// is; the patches' pass lists those they replace. The first function that
// cannot be listed ends the walk.
std::optional<HookFailure> build_regen_list(
    const std::vector<std::pair<HookDefinition, size_t>>& hooks, const RegenerationSource& source, bool patches_pass,
    const std::unordered_map<zadove_func_ptr, overlays::BasePatchedFunction>& base_patched_funcs,
    RegeneratedList& list) {
    // Keeps a function hooked at both its entry and its return from being listed twice: the second
    // hook finds the first one's index and only adds its slot.
    std::unordered_map<uint64_t, size_t> listed;  // section position and address -> function index
    for (const auto& [definition, slot] : hooks) {
        const auto error = [&](CodeModLoadError code) {
            return HookFailure{code, {definition.section_rom, definition.function_vram}};
        };
        if (patches_pass && !base_patched_funcs.contains(overlays::get_func_by_section_rom_function_vram(
                                definition.section_rom, definition.function_vram))) {
            continue;
        }
        const auto section = source.vrom_to_section->find(definition.section_rom);
        if (section == source.vrom_to_section->end()) return error(CodeModLoadError::InvalidHook);
        const uint16_t position = section->second;
        const uint32_t link = source.section_ram_addr(position);
        FuncEntry entry{};
        // The address is compared first because the unsigned subtraction would wrap for one below
        // the section. With a section at 0x80100000, the function at 0x80100040 has offset 0x40.
        if (definition.function_vram < link ||
            !source.function_entry(position, definition.function_vram - link, entry)) {
            return error(CodeModLoadError::InvalidHook);
        }
        // A function of size 0 was found but has no words to translate, hence an error of its own
        // and not InvalidHook.
        if (entry.size == 0) return error(CodeModLoadError::CannotBeHooked);
        // The game's pass leaves out functions that the base patches replace, as the patches' pass
        // deals with those.
        if (!patches_pass && base_patched_funcs.contains(entry.func)) continue;
        // Sections may share an address range, so the address alone does not identify a function.
        // Position 2 and address 0x80001000 give the key 0x280001000.
        const uint64_t key = uint64_t{position} << 32 | definition.function_vram;
        auto found = listed.find(key);
        if (found == listed.end()) {
            // Worked out in 64 bits, so that neither this sum nor adding the size below can wrap
            // and slip past the bounds check. The size must also make whole 4-byte words.
            const uint64_t rom = uint64_t{source.section_rom_addr(position)} + (definition.function_vram - link);
            if (rom + entry.size > source.code.size() || entry.size % 4 != 0) {
                return error(CodeModLoadError::InvalidHook);
            }
            size_t section_index = 0;
            // Looks for the section among those already listed, so that functions of one section
            // share one entry.
            while (section_index < list.sections.size() && list.sections[section_index].position != position) {
                section_index++;
            }
            if (section_index == list.sections.size()) {
                list.sections.push_back({position, source.section_rom_addr(position), link});
            }
            VexonZadove::Function function;
            function.vram = definition.function_vram;
            function.rom = static_cast<uint32_t>(rom);
            function.words.resize(entry.size / 4);
            // The bytes are copied as they stand in the image, with no change of byte order.
            std::memcpy(function.words.data(), source.code.data() + rom, entry.size);
            function.section_index = static_cast<uint16_t>(section_index);
            function.name = "patch_function_" + std::to_string(list.functions.size());
            // The size before the push is the index the function is about to get; the name above
            // is numbered by the same value.
            found = listed.emplace(key, list.functions.size()).first;
            list.functions.push_back(std::move(function));
            list.host_functions.push_back(entry.func);
        }
        (definition.at_return ? list.return_hooks : list.entry_hooks)[found->second] = slot;
    }
    return std::nullopt;
}

// Calls between game functions go through the lookup, so that only the
// hooked functions need translating; every relocation addresses a game
// section through the game's own table. The code image goes along: a
// function's jump tables are read from it.
VexonZadove::Context context_from_regenerated_list(const RegeneratedList& list, const RegenerationSource& source) {
    VexonZadove::Context context;
    context.lookup_all_calls = true;
    context.rom.assign(source.code.begin(), source.code.end());
    // Walks the game's own table in both passes and in its order, so that a relocation's target
    // section can be used directly as an index here. The flag says whether the section has
    // relocations.
    for (size_t position = 0; position < overlays::num_code_sections(); position++) {
        const auto relocs = overlays::get_section_relocs(static_cast<uint16_t>(position));
        context.reference_sections.push_back(
            {overlays::get_section_rom_addr(static_cast<uint16_t>(position)), relocs.second != 0});
    }
    for (size_t n = 0; n < list.sections.size(); n++) {
        const RegeneratedSection& listed = list.sections[n];
        VexonZadove::Section section;
        section.name = "patch_section_" + std::to_string(n);
        section.rom_addr = listed.rom_addr;
        section.ram_addr = listed.ram_addr;
        const auto [relocs, count] = source.section_relocs(listed.position);
        // A source may have no relocations for a section, so the null pointer is tested along with
        // the count.
        for (size_t r = 0; r < count && relocs != nullptr; r++) {
            VexonZadove::Reloc reloc;
            // Turns the offset within the section into an address: 0x24 in a section at 0x80100000
            // gives 0x80100024.
            reloc.address = listed.ram_addr + relocs[r].offset;
            reloc.target_section_offset = relocs[r].target_section_offset;
            reloc.target_section = static_cast<uint16_t>(relocs[r].target_section);
            reloc.type = static_cast<uint8_t>(relocs[r].type);
            // Marks the target as one of reference_sections above, not one of the few sections
            // built here.
            reloc.reference_symbol = true;
            section.relocs.push_back(reloc);
        }
        // The section is made only as long as its listed functions need. In one at 0x80100000, a
        // last function at 0x80100040 with 8 words ends at 0x80100060, so the size is 0x60.
        uint32_t end = listed.ram_addr;
        for (const VexonZadove::Function& function : list.functions) {
            if (function.section_index == n) {
                end = std::max(end, function.vram + static_cast<uint32_t>(4 * function.words.size()));
            }
        }
        section.size = end - listed.ram_addr;
        // Sections are added in the list's order, each with an empty function list, so every
        // function's section_index fits both vectors.
        context.sections.push_back(std::move(section));
        context.section_functions.emplace_back();
    }
    for (size_t n = 0; n < list.functions.size(); n++) {
        context.functions.push_back(list.functions[n]);
        // A list per address, since functions of different sections may have the same one.
        context.functions_by_vram[list.functions[n].vram].push_back(n);
        context.section_functions[list.functions[n].section_index].push_back(n);
    }
    return context;
}

}  // namespace

// Translates the hooked functions again with calls to their hooks built in, then redirects the
// host functions to the new code. The game's functions and the base patches' go in separate
// passes, because each has its own tables and code image. An empty result means success.
std::vector<ModLoadErrorDetails> ModContext::regenerate_with_hooks(
    const std::vector<std::pair<HookDefinition, size_t>>& sorted_unprocessed_hooks,
    const std::unordered_map<uint32_t, uint16_t>& vrom_to_section,
    const std::unordered_map<zadove_func_ptr, overlays::BasePatchedFunction>& base_patched_funcs,
    std::span<const uint8_t> rom_image) {
    const auto [patch_code, patch_size] = overlays::get_patch_binary();
    // The order matters: the loop's pass number is the index here, and pass 1 is treated as the
    // patches' pass.
    const RegenerationSource sources[2] = {
        {&vrom_to_section, overlays::get_section_ram_addr, overlays::get_section_rom_addr, overlays::get_section_relocs,
         overlays::get_func_entry_by_section_index_function_offset, rom_image},
        {&overlays::get_patch_vrom_to_section_map(), overlays::get_patch_section_ram_addr,
         overlays::get_patch_section_rom_addr, overlays::get_patch_section_relocs,
         overlays::get_patch_func_entry_by_section_index_function_offset,
         std::span(reinterpret_cast<const uint8_t*>(patch_code), patch_size)},
    };
    // A failure fails every mod that hooks one of the functions it concerns:
    // each gets the record, in load order.
    const auto failed_for = [this](const std::vector<HookedFunction>& functions, const std::string& text) {
        std::vector<ModLoadErrorDetails> errors;
        for (size_t index : loaded_code_mods) {
            const ModHandle& mod = opened_mods[index];
            const std::vector<VexonZadove::FunctionHook>& hooks = mod.zadoveiler_context->hooks;
            const bool concerned = std::any_of(functions.begin(), functions.end(), [&](const HookedFunction& hooked) {
                return std::any_of(hooks.begin(), hooks.end(), [&](const VexonZadove::FunctionHook& hook) {
                    return hook.base_section_vrom == hooked.section_rom && hook.base_vram == hooked.vram;
                });
            });
            if (concerned) errors.emplace_back(mod.manifest.mod_id, ModLoadError::FailedToLoadCode, text);
        }
        // If no loaded mod hooks the function, one record without a mod id is still returned, as
        // an empty list would be taken for success.
        if (errors.empty()) errors.emplace_back("", ModLoadError::FailedToLoadCode, text);
        return errors;
    };
    for (int pass = 0; pass < 2; pass++) {
        RegeneratedList list;
        if (const std::optional<HookFailure> failure =
                build_regen_list(sorted_unprocessed_hooks, sources[pass], pass == 1, base_patched_funcs, list)) {
            return failed_for({failure->function},
                              hook_error_text(failure->error, failure->function.section_rom, failure->function.vram));
        }
        // Nothing is hooked in this source, so there is no code to build; the other pass still
        // runs.
        if (list.functions.empty()) continue;
        const VexonZadove::Context context = context_from_regenerated_list(list, sources[pass]);
        std::vector<size_t> section_positions;
        for (const RegeneratedSection& section : list.sections) section_positions.push_back(section.position);
        // Only the hook maps are moved out of the list; its functions, sections and host functions
        // are still needed below.
        auto handle = std::make_unique<LiveZadoveilerCodeHandle>(
            context, runtime_code_inputs(0), std::move(list.entry_hooks), std::move(list.return_hooks),
            std::move(section_positions), true);
        std::string detail;
        // The functions of a pass are translated as one unit, so a failure here cannot be pinned
        // on one of them and concerns every mod that hooks any of them.
        if (!handle->good() || handle->populate_reference_symbols(context, detail) != CodeModLoadError::Good) {
            std::vector<HookedFunction> listed;
            for (const VexonZadove::Function& function : list.functions) {
                listed.push_back({list.sections[function.section_index].rom_addr, function.vram});
            }
            return failed_for(listed, error_to_string(CodeModLoadError::InternalError));
        }
        for (size_t n = 0; n < list.host_functions.size(); n++) {
            const zadove_func_ptr host = list.host_functions[n];
            PatchData data;
            // The host's first bytes have to be copied before patch_func overwrites them; without
            // them the redirection could not be undone.
            std::memcpy(data.replaced_bytes.data(), reinterpret_cast<const void*>(host), kPatchedBytes);
            const uint32_t section_rom = list.sections[list.functions[n].section_index].rom_addr;
            if (patch_func(host, handle->get_function_handle(n)) != CodeModLoadError::Good) {
                return failed_for(
                    {{section_rom, list.functions[n].vram}},
                    hook_error_text(CodeModLoadError::CannotBeHooked, section_rom, list.functions[n].vram));
            }
            // Recorded like a replacement, so that unloading undoes it.
            patched_funcs.emplace(host, std::move(data));
        }
        // The context keeps the handle, because the redirected host functions now lead into the
        // code it holds.
        regenerated_code_handles.push_back(std::move(handle));
    }
    return {};
}

}  // namespace zadove::mods
