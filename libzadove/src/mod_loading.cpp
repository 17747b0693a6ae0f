// Loading the code mods of one game: placing their sections in console
// memory, making their code, linking it to the game, the runtime and each
// other, and undoing all of it again.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>

#include "didurarizod/console_address.h"
#include "mod_texts.h"
#include "safe_file/file_rules.h"
#include "didurarizod/end.h"
#include "zadove/console_memory.h"
#include "zadove/heap.h"
#include "zadove/mod_code_handles.h"
#include "zadove/mod_facade.h"
#include "zadove/mods.h"
#include "zadove/overlays.h"
#include "zadove/patcher.h"
#include "zadove/zadove.h"
#include "zadoveiler/live_generator.h"
#include "zadoveiler/mod_symbols.h"

namespace zadove::mods {

namespace fs = std::filesystem;
namespace address = didurarizod::console_address;

namespace {

// A console range [at, at + size) inside the mapped console memory.
bool in_console_memory(uint64_t at, uint64_t size) {
    if (at < 0x80000000u || at > 0xFFFFFFFFu) return false;
    const uint64_t offset = at - 0x80000000u;
    return offset <= kConsoleMappedSize && size <= kConsoleMappedSize - offset;
}

// The import of an optional dependency that did not load: `value` holds the
// mod index in its low word and the import's in its high word.
void unmet_dependency_handler(uint8_t*, zadove_context*, uintptr_t value) {
    const size_t mod_index = value & 0xFFFFFFFFu;
    const size_t import_index = value >> 32;
    const auto [dependency, function] = get_mod_import_info(mod_index, import_index);
    const std::string message = "Fatal error in mod \"" + get_mod_display_name(mod_index) + "\": Called function \"" +
                                function + "\" in unmet optional dependency \"" + dependency + "\".\n";
    didurarizod::error_handling::stop(message.c_str());
}

// The library `file_name` in the mod's folder, as the real path to open: a
// link that leads out of the folder is refused before anything is opened,
// since opening a library runs its constructors.
bool library_in_folder(const fs::path& folder, const std::string& file_name, fs::path& real_file) {
    std::error_code ec;
    const fs::path real_folder = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    real_file = fs::weakly_canonical(folder / file_name, ec);
    return !ec && real_file.parent_path() == real_folder;
}

// Whether a file name ends with a suffix.
bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Writes bytes over host code. Through /proc/self/mem the pages keep their
// protection: code on them may be running on another thread, so they never
// lose their execute permission, and nothing else on them becomes writable.
// The file stays open for the next patch (a pass writes one per hooked or
// replaced function); a forked child opens its own, as the one it inherits
// writes to its parent.
bool write_code(void* target, const void* bytes, size_t size) {
    static std::mutex mutex;
    static int fd = -1;
    static pid_t opened_by = 0;
    std::lock_guard lock(mutex);
    if (opened_by != ::getpid()) {
        if (fd >= 0) ::close(fd);
        fd = ::open("/proc/self/mem", O_RDWR | O_CLOEXEC);  // file-open: the process's own memory, for patches
        opened_by = ::getpid();
    }
    if (fd < 0) return false;
    const ssize_t written = ::pwrite(fd, bytes, size, static_cast<off_t>(reinterpret_cast<uintptr_t>(target)));
    return written == static_cast<ssize_t>(size);
}

// Places `bytes`, then `zeros` zero bytes, in console memory from `at` as the
// console lays them out (the byte at console address A at host offset
// A XOR 3): a whole word in one store, the rest byte by byte.
void place_in_console(uint8_t* rdram, uint32_t at, std::span<const uint8_t> bytes, uint32_t zeros) {
    const uint64_t total = bytes.size() + uint64_t{zeros};
    const auto byte_at = [&](uint64_t k) { return k < bytes.size() ? bytes[k] : uint8_t{0}; };
    uint64_t i = 0;
    for (; i < total && (at + i) % 4 != 0; i++) {
        rdram[address::offset(address::byte(at + static_cast<uint32_t>(i)))] = byte_at(i);
    }
    for (; i + 4 <= total; i += 4) {
        const uint32_t word = (uint32_t{byte_at(i)} << 24) | (uint32_t{byte_at(i + 1)} << 16) |
                              (uint32_t{byte_at(i + 2)} << 8) | byte_at(i + 3);
        std::memcpy(rdram + address::offset(at + static_cast<uint32_t>(i)), &word, sizeof(word));
    }
    for (; i < total; i++) {
        rdram[address::offset(address::byte(at + static_cast<uint32_t>(i)))] = byte_at(i);
    }
}

// How many entries of the game's section table run a host function.
size_t game_registrations(zadove_func_ptr func) {
    size_t count = 0;
    for (size_t position = 0; position < overlays::num_code_sections(); position++) {
        for (size_t n = 0;; n++) {
            const FuncEntry* entry = overlays::game_section_function(static_cast<uint16_t>(position), n);
            if (entry == nullptr) break;
            count += entry->func == func ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

std::string error_to_string(CodeModLoadError error) {
    static constexpr const char* kTexts[] = {
        "Good",
        "Code mod loading internal error",
        "Mod has a symbol file but no binary file",
        "Mod has a binary file but no symbol file",
        "Failed to parse mod symbol file",
        "Dependency is present in mod symbols but not in the manifest",
        "Failed to load offline mod library",
        "Failed to load mod library",
        "Failed to find native export",
        "Failed to zadoveile mod",
        "Reference symbol does not exist",
        "Imported function not found",
        "Event for callback not found",
        "Function to be replaced does not exist",
        "Function hooks are currently unavailable in this project",
        "Function to be hooked does not exist",
        "Function is not hookable",
        "Failed to find replacement function",
        "Attempted to replace a function that's been patched by the base zadove",
        "Conflicts with other mod",
        "Duplicate exports in mod",
        "Offline zadoveiled mod has a function hooked by another mod",
        "Mod DLL does not specify an API version",
        "Mod DLL has an unsupported API version",
        "Failed to read mod file",
    };
    const auto n = static_cast<size_t>(error);
    return n < std::size(kTexts) ? kTexts[n] : "Unknown code mod loading error " + std::to_string(n);
}

std::string error_to_string(ModLoadError error) {
    static constexpr const char* kTexts[] = {
        "Good",
        "Invalid game",
        "Mod requires a newer version of this project",
        "Missing dependency",
        "Wrong dependency version",
        "Failed to load mod code",
        "ROM patch mod conflict",
        "Invalid ROM patch",
        "Failed to read mod file",
    };
    const auto n = static_cast<size_t>(error);
    return n < std::size(kTexts) ? kTexts[n] : "Unknown mod loading error " + std::to_string(n);
}

CodeModLoadError validate_api_version(uint32_t api_version, std::string& error_param) {
    if (api_version == 1) return CodeModLoadError::Good;
    if (api_version == 0xFFFFFFFFu) return CodeModLoadError::NoSpecifiedApiVersion;
    error_param = std::to_string(api_version);
    return CodeModLoadError::UnsupportedApiVersion;
}

// ---------------------------------------------------------------------------
// A mod's exports and native libraries
// ---------------------------------------------------------------------------

size_t ModHandle::num_exports() const { return zadoveiler_context ? zadoveiler_context->exported_funcs.size() : 0; }

size_t ModHandle::num_events() const { return zadoveiler_context ? zadoveiler_context->event_symbols.size() : 0; }

bool ModHandle::get_export_function(const std::string& name, GenericFunction& out) const {
    if (auto found = exports_by_name.find(name); found != exports_by_name.end() && code_handle) {
        out = code_handle->get_function_handle(found->second);
        return true;
    }
    if (auto found = native_library_exports.find(name); found != native_library_exports.end()) {
        out = found->second;
        return true;
    }
    return false;
}

bool ModHandle::get_global_event_index(const std::string& name, size_t& out) const {
    auto found = events_by_name.find(name);
    if (found == events_by_name.end() || !code_handle) return false;
    out = found->second + code_handle->get_base_event_index();
    return true;
}

CodeModLoadError ModHandle::load_native_library(const NativeLibraryManifest& lib, std::string& error_detail) {
    // A library of the mod's own folder, named plainly: a name with a
    // separator or "..", or a link that leads out of the folder, is refused
    // before anything is opened.
    const std::string file_name = lib.name + ".so";
    const bool plain = !lib.name.empty() && lib.name.find_first_of("/\\") == std::string::npos &&
                       lib.name.find("..") == std::string::npos && lib.name.find('\0') == std::string::npos;
    fs::path real_file;
    if (!plain || !library_in_folder(manifest.mod_root_path.parent_path(), file_name, real_file)) {
        error_detail = file_name;
        return CodeModLoadError::FailedToLoadNativeLibrary;
    }
    DynamicLibraryPtr library = open_dynamic_library(real_file);
    if (library->handle == nullptr) {
        error_detail = file_name + " " + library->failure;
        return CodeModLoadError::FailedToLoadNativeLibrary;
    }
    std::string version;
    if (CodeModLoadError result = validate_api_version(library->api_version, version);
        result != CodeModLoadError::Good) {
        error_detail = version.empty() ? file_name : file_name + ":" + version;
        return result;
    }
    for (const std::string& name : lib.exports) {
        if (native_library_exports.contains(name)) {
            error_detail = name;
            return CodeModLoadError::DuplicateExport;
        }
        void* symbol = ::dlsym(library->handle, name.c_str());
        if (symbol == nullptr) {
            error_detail = lib.name + ":" + name;
            return CodeModLoadError::FailedToFindNativeExport;
        }
        native_library_exports.emplace(name, reinterpret_cast<zadove_func_ptr>(symbol));
    }
    native_libraries.push_back(std::move(library));
    return CodeModLoadError::Good;
}

// ---------------------------------------------------------------------------
// Placing, making and linking a mod's code
// ---------------------------------------------------------------------------

CodeModLoadError ModContext::init_mod_code(uint8_t* rdram,
                                           const std::unordered_map<uint32_t, uint16_t>& vrom_to_section,
                                           ModHandle& mod, int32_t load_address, bool hooks_allowed,
                                           uint32_t& used_bytes, std::string& error_detail) {
    used_bytes = 0;
    // A file that is there but could not be used (could not be read, over
    // its limit, damaged) is reported as such, with what its read found,
    // never as a missing one or as one that did not parse.
    const auto refused = [&error_detail](const char* name, const ModFileRead& read) {
        const safe_file::OnRead action = safe_file::on_read(safe_file::UserFile::ModFile, read);
        if (action != safe_file::OnRead::Keep && action != safe_file::OnRead::Refuse) return false;
        mod_file_fault(name, read, error_detail);
        return true;
    };
    std::vector<char> symbols, binary_chars;
    const ModFileRead symbols_read = mod.manifest.file_handle->read("mod_syms.bin", symbols, kMaxSymbolFileSize);
    if (refused("mod_syms.bin", symbols_read)) return CodeModLoadError::FailedToReadModFile;
    const ModFileRead binary_read = mod.manifest.file_handle->read("mod_binary.bin", binary_chars, kMaxModFileSize);
    if (refused("mod_binary.bin", binary_read)) return CodeModLoadError::FailedToReadModFile;
    const bool has_symbols = bool(symbols_read), has_binary = bool(binary_read);
    if (has_binary && !has_symbols) return CodeModLoadError::HasBinaryButNoSyms;
    if (has_symbols && !has_binary) return CodeModLoadError::HasSymsButNoBinary;
    const std::span<const uint8_t> binary(reinterpret_cast<const uint8_t*>(binary_chars.data()), binary_chars.size());
    VexonZadove::Context& context = *mod.zadoveiler_context;
    if (!has_symbols ||
        VexonZadove::parse_mod_symbols(std::span(reinterpret_cast<const uint8_t*>(symbols.data()), symbols.size()),
                                       binary, vrom_to_section, context) != VexonZadove::SymbolFileResult::Ok) {
        return CodeModLoadError::FailedToParseSyms;
    }
    if (!hooks_allowed && !context.hooks.empty()) return CodeModLoadError::HooksUnavailable;
    // Game calls are checked when they are bound, and game sections may be
    // loaded anywhere.
    context.skip_reference_symbol_checks = true;
    context.reference_sections_relocatable = true;
    mod.exports_by_name.clear();
    mod.events_by_name.clear();
    for (size_t function_index : context.exported_funcs) {
        if (function_index < context.functions.size()) {
            mod.exports_by_name.emplace(context.functions[function_index].name, function_index);
        }
    }
    for (size_t n = 0; n < context.event_symbols.size(); n++)
        mod.events_by_name.emplace(context.event_symbols[n].name, n);
    for (const std::string& dependency : context.dependencies) {
        if (dependency != "*" && dependency != "." && !mod.manifest.dependencies_by_id.contains(dependency)) {
            return CodeModLoadError::MissingDependencyInManifest;
        }
    }

    // Each section after the last, 16-byte aligned, 1 KiB apart; all below
    // the ROM copy at 0x90000000.
    const size_t num_sections = context.sections.size();
    mod.section_load_addresses.assign(num_sections, 0);
    uint64_t at = static_cast<uint32_t>(load_address);
    for (size_t n = 0; n < num_sections; n++) {
        const VexonZadove::Section& section = context.sections[n];
        if (section.fixed_address) {
            mod.section_load_addresses[n] = section.ram_addr;
            continue;
        }
        if (uint64_t{section.rom_addr} + section.size > binary.size()) return CodeModLoadError::FailedToParseSyms;
        const uint64_t end = at + section.size + section.bss_size;
        if (at < 0x80000000u || end > kRomCopyAddress) return CodeModLoadError::InternalError;
        place_in_console(rdram, static_cast<uint32_t>(at), binary.subspan(section.rom_addr, section.size),
                         section.bss_size);
        mod.section_load_addresses[n] = static_cast<uint32_t>(at);
        at = ((end + 15) & ~uint64_t{15}) + 1024;
    }

    // Words that hold addresses of the mod's own sections follow them.
    for (size_t n = 0; n < num_sections; n++) {
        const VexonZadove::Section& section = context.sections[n];
        for (const VexonZadove::Reloc& reloc : section.relocs) {
            if (reloc.type != VexonZadove::RelocMips32 || reloc.reference_symbol) continue;
            if (reloc.target_section >= num_sections) return CodeModLoadError::FailedToParseSyms;
            const uint64_t offset = uint64_t{reloc.address} - section.ram_addr;
            if (reloc.address < section.ram_addr || offset % 4 != 0 || offset + 4 > section.size) {
                return CodeModLoadError::FailedToParseSyms;
            }
            const uint64_t word_at = uint64_t{mod.section_load_addresses[n]} + offset;
            if (!in_console_memory(word_at, 4)) return CodeModLoadError::FailedToParseSyms;
            const VexonZadove::Section& target = context.sections[reloc.target_section];
            auto* word = reinterpret_cast<uint32_t*>(rdram + address::offset(word_at));
            *word += mod.section_load_addresses[reloc.target_section] - target.ram_addr;
        }
    }

    used_bytes = static_cast<uint32_t>(at - static_cast<uint32_t>(load_address));
    num_events += context.event_symbols.size();
    for (const VexonZadove::FunctionHook& hook : context.hooks) {
        hook_slots.emplace(HookDefinition{hook.base_section_vrom, hook.base_vram, (hook.flags & 1) != 0},
                           hook_slots.size());
    }
    context.rom.assign(binary.begin(), binary.end());
    return CodeModLoadError::Good;
}

CodeModLoadError ModContext::load_mod_code(uint8_t*, ModHandle& mod, uint32_t base_event_index,
                                           std::string& error_detail) {
    const VexonZadove::Context& context = *mod.zadoveiler_context;
    // Hooks other mods put on a game function this mod replaces travel into
    // the replacement.
    std::unordered_map<size_t, size_t> entry_hooks, return_hooks;
    for (const VexonZadove::FunctionReplacement& replacement : context.replacements) {
        for (bool at_return : {false, true}) {
            auto slot = hook_slots.find({replacement.base_section_vrom, replacement.base_vram, at_return});
            if (slot == hook_slots.end()) continue;
            (at_return ? return_hooks : entry_hooks)[replacement.func_index] = slot->second;
            if (slot->second < processed_hook_slots.size()) processed_hook_slots[slot->second] = true;
        }
    }
    const ModCodeHandleInputs inputs = runtime_code_inputs(base_event_index);
    const std::string file_name = mod.manifest.mod_root_path.filename().string();
    if (ends_with(file_name, ".offline.qrm")) {
        if (!entry_hooks.empty() || !return_hooks.empty()) return CodeModLoadError::OfflineModHooked;
        fs::path library_path = mod.manifest.mod_root_path;
        library_path.replace_extension(".so");
        if (!library_in_folder(library_path.parent_path(), library_path.filename().string(), library_path)) {
            error_detail = file_name;
            return CodeModLoadError::FailedToLoadOfflineLibrary;
        }
        auto handle = std::make_unique<DynamicLibraryCodeHandle>(library_path, context, inputs);
        if (!handle->good()) {
            error_detail = file_name;
            if (!handle->failure().empty()) {
                error_detail += ": " + library_path.filename().string() + " " + handle->failure();
            }
            return CodeModLoadError::FailedToLoadOfflineLibrary;
        }
        std::string version;
        if (CodeModLoadError result = validate_api_version(handle->get_api_version(), version);
            result != CodeModLoadError::Good) {
            error_detail = version.empty() ? file_name : file_name + ":" + version;
            return result;
        }
        mod.code_handle = std::move(handle);
    } else {
        auto handle = std::make_unique<LiveZadoveilerCodeHandle>(context, inputs, std::move(entry_hooks),
                                                                 std::move(return_hooks), std::vector<size_t>{}, false);
        if (!handle->good()) {
            error_detail.clear();
            return CodeModLoadError::FailedToZadoveile;
        }
        mod.code_handle = std::move(handle);
    }

    // Every library's exports stay reachable; a name two of them export is
    // refused.
    mod.native_library_exports.clear();
    for (const NativeLibraryManifest& lib : mod.manifest.native_libraries) {
        if (CodeModLoadError result = mod.load_native_library(lib, error_detail); result != CodeModLoadError::Good) {
            return result;
        }
    }

    for (size_t n = 0; n < context.functions.size(); n++) {
        const VexonZadove::Function& function = context.functions[n];
        if (function.section_index >= context.sections.size()) return CodeModLoadError::FailedToParseSyms;
        const int32_t at = static_cast<int32_t>(function.vram + mod.section_load_addresses[function.section_index] -
                                                context.sections[function.section_index].ram_addr);
        overlays::add_loaded_function(at, std::get<zadove_func_ptr>(mod.code_handle->get_function_handle(n)));
        loaded_function_addresses.push_back(at);
    }
    return CodeModLoadError::Good;
}

CodeModLoadError ModContext::resolve_code_dependencies(
    ModHandle& mod, size_t mod_index,
    const std::unordered_map<zadove_func_ptr, overlays::BasePatchedFunction>& base_patched_funcs,
    std::string& error_detail) {
    const VexonZadove::Context& context = *mod.zadoveiler_context;
    ModCodeHandle& code = *mod.code_handle;
    if (CodeModLoadError result = code.populate_reference_symbols(context, error_detail);
        result != CodeModLoadError::Good) {
        return result;
    }
    const auto dependency_name = [&](size_t index) {
        return index < context.dependencies.size() ? context.dependencies[index] : std::string{};
    };
    const auto loaded_mod = [&](const std::string& id) -> ModHandle* {
        auto found = loaded_mods_by_id.find(id);
        return found == loaded_mods_by_id.end() || found->second >= opened_mods.size() ? nullptr
                                                                                       : &opened_mods[found->second];
    };

    for (size_t n = 0; n < context.import_symbols.size(); n++) {
        const VexonZadove::ImportSymbol& import = context.import_symbols[n];
        const std::string dependency = dependency_name(import.dependency_index);
        const std::string& name = import.base.name;
        GenericFunction func = nullptr;
        bool found = false;
        if (dependency == "*") {
            if (zadove_func_ptr base = overlays::get_base_export(name)) {
                func = base;
                found = true;
            } else if (overlays::ext_func_ptr ext = overlays::get_ext_base_export(name)) {
                shim_functions.push_back(std::make_unique<VexonZadove::ShimFunction>(ext, mod_index));
                func = shim_functions.back()->get_func();
                found = true;
            }
        } else if (dependency == ".") {
            found = mod.get_export_function(name, func);
        } else if (ModHandle* provider = loaded_mod(dependency)) {
            found = provider->get_export_function(name, func);
        } else {
            if (!mod.manifest.dependencies_by_id.contains(dependency)) {
                error_detail = "Failed to find import dependency while loading code: " + dependency;
                return CodeModLoadError::InternalError;
            }
            // Links now; ends the program only if it is ever called.
            shim_functions.push_back(std::make_unique<VexonZadove::ShimFunction>(
                unmet_dependency_handler, static_cast<uintptr_t>(mod_index | (uint64_t{n} << 32))));
            func = shim_functions.back()->get_func();
            found = true;
        }
        if (!found) {
            error_detail = dependency + ":" + name;
            return CodeModLoadError::InvalidImport;
        }
        code.set_imported_function(n, func);
    }

    for (const VexonZadove::Callback& callback : context.callbacks) {
        if (callback.dependency_event_index >= context.dependency_events.size()) return CodeModLoadError::InternalError;
        const VexonZadove::DependencyEvent& event = context.dependency_events[callback.dependency_event_index];
        const std::string dependency = dependency_name(event.dependency_index);
        size_t event_index = static_cast<size_t>(-1);
        if (dependency == "*") {
            event_index = overlays::get_base_event_index(event.event_name);
        } else if (dependency == ".") {
            mod.get_global_event_index(event.event_name, event_index);
        } else if (ModHandle* provider = loaded_mod(dependency)) {
            provider->get_global_event_index(event.event_name, event_index);
        } else {
            auto declared = mod.manifest.dependencies_by_id.find(dependency);
            if (declared != mod.manifest.dependencies_by_id.end() &&
                mod.manifest.dependencies[declared->second].optional) {
                continue;
            }
            error_detail = "Failed to find callback dependency while loading code: " + dependency;
            return CodeModLoadError::InternalError;
        }
        if (event_index == static_cast<size_t>(-1) ||
            !register_event_callback(event_index, mod_index, code.get_function_handle(callback.function_index))) {
            error_detail = dependency + ":" + event.event_name;
            return CodeModLoadError::InvalidCallbackEvent;
        }
    }

    for (const VexonZadove::FunctionHook& hook : context.hooks) {
        auto slot = hook_slots.find({hook.base_section_vrom, hook.base_vram, (hook.flags & 1) != 0});
        if (slot == hook_slots.end() ||
            !register_hook(slot->second, mod_index, code.get_function_handle(hook.func_index))) {
            error_detail = "Failed to register hook";
            return CodeModLoadError::InternalError;
        }
    }

    for (size_t n = 0; n < context.sections.size(); n++) {
        code.set_local_section_address(n, static_cast<int32_t>(mod.section_load_addresses[n]));
    }

    for (const VexonZadove::FunctionReplacement& replacement : context.replacements) {
        const zadove_func_ptr game =
            overlays::get_func_by_section_rom_function_vram(replacement.base_section_vrom, replacement.base_vram);
        const std::string where = game_function_text(replacement.base_section_vrom, replacement.base_vram);
        if (game == nullptr) {
            error_detail = where;
            return CodeModLoadError::InvalidFunctionReplacement;
        }
        if ((replacement.flags & 1) == 0 && base_patched_funcs.contains(game)) {
            error_detail = where;
            return CodeModLoadError::BaseZadoveConflict;
        }
        if (auto patched = patched_funcs.find(game); patched != patched_funcs.end()) {
            error_detail = patched->second.mod_id;
            return CodeModLoadError::ModConflict;
        }
        const zadove_func_ptr target = std::get<zadove_func_ptr>(code.get_function_handle(replacement.func_index));
        if (target == nullptr) {
            error_detail = where;
            return CodeModLoadError::FailedToFindReplacement;
        }
        PatchData data;
        std::memcpy(data.replaced_bytes.data(), reinterpret_cast<const void*>(game), kPatchedBytes);
        data.mod_id = mod.manifest.mod_id;
        if (CodeModLoadError result = patch_func(game, target); result != CodeModLoadError::Good) {
            error_detail = where;
            return result;
        }
        patched_funcs.emplace(game, std::move(data));
        code_loaded = true;
    }
    return CodeModLoadError::Good;
}

// ---------------------------------------------------------------------------
// Patching game functions
// ---------------------------------------------------------------------------

CodeModLoadError patch_func(zadove_func_ptr target, GenericFunction replacement) {
    // The jump takes twelve bytes and unloading writes sixteen back: a host
    // body that is shorter, or that runs for several game functions (folded
    // by the compiler), cannot be redirected on its own.
    Dl_info info{};
    void* entry = nullptr;
    if (::dladdr1(reinterpret_cast<void*>(target), &info, &entry, RTLD_DL_SYMENT) != 0 && entry != nullptr) {
        const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
        if (symbol->st_size != 0 && symbol->st_size < kPatchedBytes) return CodeModLoadError::CannotBeHooked;
    }
    if (game_registrations(target) > 1) return CodeModLoadError::CannotBeHooked;
    const uint64_t to = reinterpret_cast<uint64_t>(std::get<zadove_func_ptr>(replacement));
    uint8_t jump[12] = {0x48, 0xB8};  // mov rax, imm64; jmp rax
    std::memcpy(jump + 2, &to, sizeof(to));
    jump[10] = 0xFF;
    jump[11] = 0xE0;
    return write_code(reinterpret_cast<void*>(target), jump, sizeof(jump)) ? CodeModLoadError::Good
                                                                           : CodeModLoadError::InternalError;
}

bool unpatch_func(void* target, const PatchData& data) {
    return write_code(target, data.replaced_bytes.data(), kPatchedBytes);
}

// ---------------------------------------------------------------------------
// The loading pass
// ---------------------------------------------------------------------------

ModLoadError ModContext::load_mod(ModHandle& mod, std::string& error_param) {
    mod.section_load_addresses.clear();
    if (compare_versions(get_project_version(), mod.manifest.minimum_zadove_version) < 0) {
        error_param = mod.manifest.minimum_zadove_version.to_string();
        return ModLoadError::MinimumZadoveVersionNotMet;
    }
    for (ModContentTypeId type : mod.content_types) {
        if (type.value < content_types.size() && content_types[type.value].on_enabled != nullptr) {
            content_types[type.value].on_enabled(*this, mod);
        }
    }
    return ModLoadError::Good;
}

void ModContext::check_dependencies(ModHandle& mod, std::vector<std::pair<ModLoadError, std::string>>& errors) {
    errors.clear();
    if (mod.manifest.dependencies.empty()) return;
    mod.runtime_toggleable = false;
    const auto numbers = [](const Version& v) {
        return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
    };
    for (const Dependency& dependency : mod.manifest.dependencies) {
        if (dependency.optional) continue;
        auto loaded = loaded_mods_by_id.find(dependency.mod_id);
        if (loaded == loaded_mods_by_id.end() || loaded->second >= opened_mods.size()) {
            errors.emplace_back(ModLoadError::MissingDependency, dependency.mod_id);
            continue;
        }
        ModHandle& provider = opened_mods[loaded->second];
        if (compare_versions(provider.manifest.version, dependency.version) < 0) {
            errors.emplace_back(ModLoadError::WrongDependencyVersion, "requires mod \"" + dependency.mod_id + "\" " +
                                                                          numbers(dependency.version) + ", got " +
                                                                          numbers(provider.manifest.version));
        }
        provider.runtime_toggleable = false;
    }
}

std::vector<ModLoadErrorDetails> ModContext::load_mods(const GameEntry& game_entry, const std::string& game_mode_id,
                                                       uint8_t* rdram, int32_t load_address, uint32_t& ram_used) {
    std::vector<ModLoadErrorDetails> errors;
    ram_used = 0;
    num_events = overlays::num_base_events();
    loaded_code_mods.clear();
    const auto game = mod_game_ids.find(game_entry.mod_game_id);
    if (game == mod_game_ids.end()) {
        errors.emplace_back(game_entry.mod_game_id, ModLoadError::InvalidGame, std::string{});
        return errors;
    }
    if (code_loaded || !patched_funcs.empty()) {
        std::printf("Mods already loaded!\n");
        return errors;
    }
    const std::unordered_map<uint32_t, uint16_t>& vrom_to_section = overlays::get_vrom_to_section_map();
    const auto fail = [&] {
        unload_mods();
        return errors;
    };

    std::vector<size_t> selected;
    for (size_t index = 0; index < opened_mods.size(); index++) {
        ModHandle& mod = opened_mods[index];
        const std::string& id = mod.manifest.mod_id;
        const bool for_game =
            std::find(mod.game_indices.begin(), mod.game_indices.end(), game->second) != mod.game_indices.end();
        const bool enabled = enabled_mods.contains(id) || auto_enabled_mods.contains(id);
        const bool mode_fits = !mod.manifest.custom_gamemode || id == game_mode_id;
        if (!for_game || !enabled || !mode_fits) continue;
        selected.push_back(index);
        loaded_mods_by_id.emplace(id, index);
        std::printf("Loading mod %s\n", id.c_str());
        std::string param;
        if (ModLoadError result = load_mod(mod, param); result != ModLoadError::Good) {
            errors.emplace_back(id, result, param);
        }
    }
    if (!errors.empty()) return fail();

    const ModHandle* patch_mod = nullptr;
    for (size_t index : selected) {
        const ModHandle& mod = opened_mods[index];
        if (std::find(mod.content_types.begin(), mod.content_types.end(), rom_patch_content_type_id) ==
            mod.content_types.end()) {
            continue;
        }
        if (patch_mod == nullptr) {
            patch_mod = &mod;
        } else {
            errors.emplace_back(mod.manifest.mod_id, ModLoadError::RomPatchConflict,
                                "conflicts with " + patch_mod->manifest.display_name);
        }
    }
    if (!errors.empty()) return fail();
    if (patch_mod != nullptr) {
        std::vector<char> patch;
        const ModFileRead read = patch_mod->manifest.file_handle->read("patch.bps", patch, kMaxModFileSize);
        if (safe_file::on_read(safe_file::UserFile::ModFile, read) != safe_file::OnRead::Use) {
            std::string why;
            mod_file_fault("patch.bps", read, why);
            errors.emplace_back(patch_mod->manifest.mod_id, ModLoadError::FailedToReadModFile, why);
            return fail();
        }
        std::vector<uint8_t> patched;
        const std::span<const uint8_t> rom = get_rom();
        if (patcher::patch_rom(rom, std::span(reinterpret_cast<const uint8_t*>(patch.data()), patch.size()), patched) !=
            patcher::PatchResult::Success) {
            errors.emplace_back(patch_mod->manifest.mod_id, ModLoadError::InvalidRomPatch, std::string{});
            return fail();
        }
        unpatched_rom.assign(rom.begin(), rom.end());
        rom_patched = true;
        set_rom_contents(std::move(patched));
    }

    for (size_t index : selected) {
        std::vector<std::pair<ModLoadError, std::string>> unmet;
        check_dependencies(opened_mods[index], unmet);
        for (auto& [error, text] : unmet) errors.emplace_back(opened_mods[index].manifest.mod_id, error, text);
    }
    if (!errors.empty()) return fail();

    // Taken after the patch: the image the game runs is the one its
    // functions are translated again from.
    std::vector<uint8_t> decompressed;
    std::span<const uint8_t> rom_image = get_rom();
    if (game_entry.rom_is_compressed) {
        decompressed =
            game_entry.decompress_rom != nullptr ? game_entry.decompress_rom(rom_image) : std::vector<uint8_t>{};
        rom_image = decompressed;
    }
    const std::unordered_map<zadove_func_ptr, overlays::BasePatchedFunction> base_patched =
        overlays::get_base_patched_funcs();
    const auto code_error = [&](size_t index, CodeModLoadError error, const std::string& param) {
        std::string text = error_to_string(error);
        if (!param.empty()) text += ":" + param;
        errors.emplace_back(opened_mods[index].manifest.mod_id, ModLoadError::FailedToLoadCode, text);
    };

    std::unordered_map<size_t, uint32_t> base_event_indices;
    int32_t at = load_address;
    for (size_t index : loaded_code_mods) {
        const uint32_t base_event_index = static_cast<uint32_t>(num_events);
        uint32_t used = 0;
        std::string param;
        CodeModLoadError result =
            init_mod_code(rdram, vrom_to_section, opened_mods[index], at, !rom_image.empty(), used, param);
        if (result != CodeModLoadError::Good) {
            code_error(index, result, param);
            continue;
        }
        base_event_indices[index] = base_event_index;
        at += static_cast<int32_t>(used);
        ram_used += used;
    }
    if (!errors.empty()) return fail();

    setup_events(num_events);
    setup_hooks(hook_slots.size());
    processed_hook_slots.assign(hook_slots.size(), false);

    for (size_t index : loaded_code_mods) {
        std::string param;
        CodeModLoadError result = load_mod_code(rdram, opened_mods[index], base_event_indices[index], param);
        if (result != CodeModLoadError::Good) code_error(index, result, param);
    }
    if (!errors.empty()) return fail();
    for (size_t index : loaded_code_mods) {
        std::string param;
        CodeModLoadError result = resolve_code_dependencies(opened_mods[index], index, base_patched, param);
        if (result != CodeModLoadError::Good) code_error(index, result, param);
    }
    if (!errors.empty()) return fail();

    std::vector<std::pair<HookDefinition, size_t>> to_regenerate;
    for (const auto& [definition, slot] : hook_slots) {
        if (!processed_hook_slots[slot]) to_regenerate.emplace_back(definition, slot);
        set_hook_type(slot, definition.at_return);
    }
    std::sort(to_regenerate.begin(), to_regenerate.end(), [](const auto& a, const auto& b) {
        return a.first.section_rom != b.first.section_rom ? a.first.section_rom < b.first.section_rom
                                                          : a.first.function_vram < b.first.function_vram;
    });
    if (!to_regenerate.empty()) {
        errors = regenerate_with_hooks(to_regenerate, vrom_to_section, base_patched, rom_image);
        if (!errors.empty()) return fail();
    }

    finish_event_setup(*this);
    finish_hook_setup(*this);
    code_loaded = true;
    active_game = game->second;
    return errors;
}

void ModContext::unload_mods() {
    // Game functions first, so nothing jumps into code about to be freed.
    for (const auto& [function, data] : patched_funcs) unpatch_func(reinterpret_cast<void*>(function), data);
    patched_funcs.clear();
    for (int32_t at : loaded_function_addresses) overlays::remove_loaded_function(at);
    loaded_function_addresses.clear();
    if (rom_patched) {
        set_rom_contents(std::move(unpatched_rom));
        unpatched_rom.clear();
        rom_patched = false;
    }
    loaded_mods_by_id.clear();
    hook_slots.clear();
    processed_hook_slots.clear();
    shim_functions.clear();
    regenerated_code_handles.clear();
    for (ModHandle& mod : opened_mods) {
        mod.code_handle.reset();
        mod.native_library_exports.clear();
        mod.native_libraries.clear();
        mod.section_load_addresses.clear();
        mod.exports_by_name.clear();
        mod.events_by_name.clear();
        *mod.zadoveiler_context = VexonZadove::Context{};
    }
    reset_events();
    reset_hooks();
    num_events = overlays::num_base_events();
    code_loaded = false;
    active_game = kNoGame;
}

}  // namespace zadove::mods
