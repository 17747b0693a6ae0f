// A mod's loaded code: the live translator's output or a native library.
#include "zadove/mod_code_handles.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <sstream>

#include "didurarizod/end.h"
#include "didurarizod/printed.h"
#include "mod_texts.h"
#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"
#include "zadove/overlays.h"

// Declared with C linkage and defined outside this namespace; runtime_code_inputs hands it to mod
// code as the table of reference section addresses.
extern "C" int32_t* section_addresses;

namespace zadove::mods {
namespace {

std::string missing_reference_symbol(uint16_t section, uint32_t offset) {
    return "section: " + hex(section) + " func offset: 0x" + hex(offset);
}

// A symbol of the library and the bytes the library gives it, so that an
// array is never written past what it holds.
void* library_symbol(void* handle, const char* name, size_t* size = nullptr) {
    void* address = ::dlsym(handle, name);
    if (address != nullptr && size != nullptr) {
        Dl_info info{};
        // With RTLD_DL_SYMENT, dladdr1 stores the matching ELF symbol entry here, whose st_size is
        // the object's size in bytes. When no entry is found the size becomes 0, so the caller
        // treats the array as having no room.
        void* entry = nullptr;
        *size = ::dladdr1(address, &info, &entry, RTLD_DL_SYMENT) != 0 && entry != nullptr
                    ? static_cast<const ElfW(Sym)*>(entry)->st_size
                    : 0;
    }
    return address;
}

// Both the count of game calls and the filling of the native library's table go through this one
// test, so they agree on which relocations take a slot. Calls to imports and events are left out
// because they are not looked up among the game's functions.
bool is_game_call(const VexonZadove::Reloc& reloc) {
    return reloc.type == VexonZadove::RelocMips26 && reloc.reference_symbol &&
           reloc.target_section != VexonZadove::SectionImport && reloc.target_section != VexonZadove::SectionEvent;
}

}  // namespace

ModCodeHandleInputs runtime_code_inputs(uint32_t base_event_index) {
    ModCodeHandleInputs inputs;
    inputs.base_event_index = base_event_index;
    inputs.trigger_event = zadove_trigger_event;
    inputs.get_function = get_function;
    inputs.cop0_status_write = cop0_status_write;
    inputs.cop0_status_read = cop0_status_read;
    inputs.switch_error = switch_error;
    inputs.do_break = do_break;
    // Copies the pointer as it is now: a table assigned to section_addresses later is not seen by
    // inputs already made.
    inputs.reference_section_addresses = section_addresses;
    return inputs;
}

// Also runs for a library that failed to open, which may have no handle or no descriptor, so each
// is tested before it is released. The unloading comes before the descriptor is closed, because
// the check in between decides whether it may be closed at all.
void DynamicLibraryDeleter::operator()(DynamicLibrary* library) const {
    if (library != nullptr && library->handle != nullptr) {
        ::dlclose(library->handle);
        // The loader knows the library by its descriptor's name: while it
        // stays loaded (a library that asks never to be unloaded), that
        // descriptor stays open, or the next library given the same number
        // would be taken for it.
        // file-open: asks the loader about the library it holds; loads nothing
        void* still_loaded = ::dlopen(library->loaded_name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        // RTLD_NOLOAD yields a handle only for a library that is still resident, and that handle
        // counts as a new reference, so it has to be closed again.
        if (still_loaded != nullptr) {
            ::dlclose(still_loaded);
            // The -1 makes the close below pass over the descriptor, which then stays open for the
            // rest of the process.
            library->descriptor = -1;
        }
    }
    if (library != nullptr && library->descriptor >= 0) ::close(library->descriptor);
    delete library;
}

DynamicLibraryPtr open_dynamic_library(const std::filesystem::path& path) {
    // Any size: the loader maps the library, nothing reads it whole.
    return open_dynamic_library(safe_file::open_file(path, ~uint64_t{0}));
}

// The result is never null. A failure comes back as a library with a null handle and its reason in
// `failure`, so callers test the handle and can print the words.
DynamicLibraryPtr open_dynamic_library(safe_file::OpenFile checked) {
    DynamicLibraryPtr library(new DynamicLibrary);
    // The kind first, through the one opener, which never waits: the loader
    // would block on a FIFO under the name, and read a device or a folder as
    // it comes.
    if (safe_file::on_read(safe_file::UserFile::ModLibrary, checked) != safe_file::OnRead::Use) {
        library->failure = safe_file::words_for(checked);
        return library;
    }
    // The loader opens the descriptor that was checked, never the name
    // again: what stands under the name by now is not what is loaded. Its
    // own descriptor, held as long as the library is loaded under its name.
    library->descriptor = ::fcntl(checked.fd(), F_DUPFD_CLOEXEC, 0);
    // The duplicate belongs to the library and outlives `checked`, which ends with this call.
    // errno is read first thing on failure, before another call can overwrite it.
    if (library->descriptor < 0) {
        checked.mark_failed(errno);
        library->failure = safe_file::words_for(checked);
        return library;
    }
    // Kept in the library because the deleter must ask the loader about exactly this string;
    // descriptor 7 gives "/proc/self/fd/7".
    library->loaded_name = "/proc/self/fd/" + std::to_string(library->descriptor);
    // file-open: a mod's library, through the descriptor the opener checked
    library->handle = ::dlopen(library->loaded_name.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves the library's function references during the load, so a missing one is
    // reported here and not at its first call in the middle of a game.
    if (library->handle == nullptr) {
        // dlerror hands out its text once and then clears it, and may return null, from which no
        // std::string can be built.
        const char* text = ::dlerror();
        std::string error = text != nullptr ? text : "no reason given";
        // The loader names the file by its descriptor; the caller names it.
        if (error.starts_with(library->loaded_name + ": ")) error.erase(0, library->loaded_name.size() + 2);
        // For descriptor 7, a text "/proc/self/fd/7: undefined symbol: f" has lost 17 characters
        // by now, 15 of the name and 2 of the separator, and reads "undefined symbol: f".
        library->failure = "did not load (" + error + ")";
    } else {
        const auto* version = static_cast<const int32_t*>(library_symbol(library->handle, "zadove_api_version"));
        // A library without the symbol still counts as opened and keeps its handle; 0xFFFFFFFF
        // marks the absent version, which the caller has to judge.
        library->api_version = version != nullptr ? static_cast<uint32_t>(*version) : 0xFFFFFFFFu;
    }
    return library;
}

// Counts calls, not distinct targets: two calls to the same game function count as 2, since each
// takes its own slot in reference_symbol_funcs.
size_t count_reference_symbol_calls(const VexonZadove::Context& context) {
    size_t count = 0;
    for (const VexonZadove::Section& section : context.sections) {
        for (const VexonZadove::Reloc& reloc : section.relocs) count += is_game_call(reloc) ? 1 : 0;
    }
    return count;
}

// ---------------------------------------------------------------------------
// Live code
// ---------------------------------------------------------------------------

LiveZadoveilerCodeHandle::LiveZadoveilerCodeHandle(const VexonZadove::Context& context,
                                                   const ModCodeHandleInputs& inputs,
                                                   std::unordered_map<size_t, size_t>&& entry_hooks,
                                                   std::unordered_map<size_t, size_t>&& return_hooks,
                                                   std::vector<size_t>&& source_section_indices, bool regenerated)
    : base_event_index(inputs.base_event_index) {
    // One zero per section, to be filled in later through set_local_section_address. Regenerated
    // code leaves this table empty and uses the reference sections in its place.
    if (!regenerated) local_section_addresses.assign(context.sections.size(), 0);
    VexonZadove::LiveGeneratorInputs live;
    live.base_event_index = inputs.base_event_index;
    live.cop0_status_write = inputs.cop0_status_write;
    live.cop0_status_read = inputs.cop0_status_read;
    live.switch_error = inputs.switch_error;
    live.do_break = inputs.do_break;
    live.get_function = inputs.get_function;
    live.pause_self = pause_self;
    live.trigger_event = inputs.trigger_event;
    live.reference_section_addresses = inputs.reference_section_addresses;
    // The translator receives a raw pointer into local_section_addresses, so the vector must keep
    // its size from here on: growing it could move the storage away from under the generated code.
    live.local_section_addresses = regenerated ? inputs.reference_section_addresses : local_section_addresses.data();
    live.run_hook = run_hook;
    live.entry_hooks = std::move(entry_hooks);
    live.return_hooks = std::move(return_hooks);
    live.section_index_map = std::move(source_section_indices);
    bool translated = true;
    try {
        VexonZadove::LiveGenerator generator(context.functions.size(), live);
        // Stops at the first function that fails; finish() below still runs, and the failure is
        // remembered in `translated`.
        for (size_t n = 0; n < context.functions.size() && translated; n++) {
            // The translator's own text about the function is not kept.
            std::ostringstream discarded;
            translated = VexonZadove::zadoveile_function_live(generator, context, n, discarded, {}, true);
        }
        output = generator.finish();
    } catch (const std::exception& e) {
        // An exception does not leave the constructor: it is logged and becomes a handle whose
        // is_good is false, which is what the creator has to check.
        didurarizod::error_handling::say_line(didurarizod::printed("[Mods] translating mod code failed: %s", e.what()));
        translated = false;
    }
    // Both are needed: `translated` covers the single functions, output.good the finished result.
    is_good = translated && output.good;
}

void LiveZadoveilerCodeHandle::set_imported_function(size_t import_index, GenericFunction func) {
    // std::get throws std::bad_variant_access if func holds something other than a
    // zadove_func_ptr.
    output.populate_import_symbol_jumps(import_index, std::get<zadove_func_ptr>(func));
}

CodeModLoadError LiveZadoveilerCodeHandle::populate_reference_symbols(const VexonZadove::Context&,
                                                                      std::string& error_detail) {
    // The generated output lists its own unresolved jumps, so the context is not needed here,
    // unlike in the native version, which walks the relocations.
    for (size_t n = 0; n < output.num_reference_symbol_jumps(); n++) {
        const auto [section, offset] = output.get_reference_symbol_jump_details(n);
        const zadove_func_ptr target = overlays::get_func_by_section_index_function_offset(section, offset);
        if (target == nullptr) {
            error_detail = missing_reference_symbol(section, offset);
            // Ends at the first target that is not found. Jumps before it are already set and
            // later ones are not, so code that got this error must not be run.
            return CodeModLoadError::InvalidReferenceSymbol;
        }
        output.set_reference_symbol_jump(n, target);
    }
    return CodeModLoadError::Good;
}

void LiveZadoveilerCodeHandle::set_local_section_address(size_t section_index, int32_t address) {
    // Indexes past the table are ignored, and for regenerated code that means every index, as its
    // table is empty.
    if (section_index < local_section_addresses.size()) local_section_addresses[section_index] = address;
}

GenericFunction LiveZadoveilerCodeHandle::get_function_handle(size_t function_index) {
    // An index out of range gives a GenericFunction that holds a null function pointer, so test
    // the pointer inside it before calling.
    return function_index < output.functions.size() ? output.functions[function_index] : nullptr;
}

// ---------------------------------------------------------------------------
// Native libraries
// ---------------------------------------------------------------------------

DynamicLibraryCodeHandle::DynamicLibraryCodeHandle(const std::filesystem::path& library_path,
                                                   const VexonZadove::Context& context,
                                                   const ModCodeHandleInputs& inputs)
    : is_good(true), library(open_dynamic_library(library_path)) {
    // The library object itself always exists here, even after a failed open; only its handle
    // tells whether it loaded.
    if (library->handle == nullptr) {
        didurarizod::error_handling::say_line(
            didurarizod::printed("[Mods] %s %s", library_path.c_str(), library->failure.c_str()));
        is_good = false;
        return;
    }
    void* handle = library->handle;
    functions.resize(context.functions.size());
    for (size_t n = 0; n < context.functions.size(); n++) {
        const std::string& name = context.functions[n].name;
        // A function without a name is looked up by its position: the one at index 3 must be
        // exported as mod_func_3.
        const std::string symbol = name.empty() ? "mod_func_" + std::to_string(n) : name;
        functions[n] = reinterpret_cast<zadove_func_ptr>(library_symbol(handle, symbol.c_str()));
        // One missing function makes the whole handle bad, and the rest of the setup is skipped.
        // The library stays loaded until this object lets go of it.
        if (functions[n] == nullptr) {
            didurarizod::error_handling::say_line(
                didurarizod::printed("[Mods] %s has no function %s", library_path.c_str(), symbol.c_str()));
            is_good = false;
            return;
        }
    }
    // These start at 0 because library_symbol leaves the size alone when the symbol is missing;
    // the counts below then come out as 0 too.
    size_t imported_bytes = 0, reference_bytes = 0, section_bytes = 0;
    imported_funcs = static_cast<zadove_func_ptr*>(library_symbol(handle, "imported_funcs", &imported_bytes));
    reference_symbol_funcs =
        static_cast<zadove_func_ptr*>(library_symbol(handle, "reference_symbol_funcs", &reference_bytes));
    section_addresses = static_cast<int32_t*>(library_symbol(handle, "section_addresses", &section_bytes));
    base_event_index = static_cast<uint32_t*>(library_symbol(handle, "base_event_index"));
    // Bytes become whole entries, rounding down: with 8-byte pointers, 24 bytes hold 3 functions
    // and 20 bytes hold 2. These counts also bound later writes through the setters.
    num_imported_funcs = imported_bytes / sizeof(zadove_func_ptr);
    num_reference_symbol_funcs = reference_bytes / sizeof(zadove_func_ptr);
    num_section_addresses = section_bytes / sizeof(int32_t);
    // The library exports variables that hold function pointers, not the functions themselves.
    // dlsym returns the address of such a variable, hence the extra level of pointer, and the
    // values are stored through it once everything has been checked.
    auto* trigger_event = static_cast<decltype(inputs.trigger_event)*>(library_symbol(handle, "zadove_trigger_event"));
    auto* lookup = static_cast<decltype(inputs.get_function)*>(library_symbol(handle, "get_function"));
    auto* status_write = static_cast<decltype(inputs.cop0_status_write)*>(library_symbol(handle, "cop0_status_write"));
    auto* status_read = static_cast<decltype(inputs.cop0_status_read)*>(library_symbol(handle, "cop0_status_read"));
    auto* on_switch_error = static_cast<decltype(inputs.switch_error)*>(library_symbol(handle, "switch_error"));
    auto* on_break = static_cast<decltype(inputs.do_break)*>(library_symbol(handle, "do_break"));
    auto* reference_sections = static_cast<int32_t**>(library_symbol(handle, "reference_section_addresses"));
    // Each of these symbols is required, even where the mod would not use it: a mod without
    // imports must still export imported_funcs.
    is_good = imported_funcs != nullptr && reference_symbol_funcs != nullptr && base_event_index != nullptr &&
              trigger_event != nullptr && lookup != nullptr && status_write != nullptr && status_read != nullptr &&
              on_switch_error != nullptr && on_break != nullptr && reference_sections != nullptr &&
              section_addresses != nullptr;
    // Arrays smaller than the code's imports, game calls or sections would
    // be written past their ends.
    is_good = is_good && num_imported_funcs >= context.import_symbols.size() &&
              num_reference_symbol_funcs >= count_reference_symbol_calls(context) &&
              num_section_addresses >= context.sections.size();
    // Returns before the first write, so a library that fails a check has none of its variables
    // changed.
    if (!is_good) return;
    *base_event_index = inputs.base_event_index;
    *trigger_event = inputs.trigger_event;
    *lookup = inputs.get_function;
    *status_write = inputs.cop0_status_write;
    *status_read = inputs.cop0_status_read;
    *on_switch_error = inputs.switch_error;
    *on_break = inputs.do_break;
    *reference_sections = inputs.reference_section_addresses;
}

void DynamicLibraryCodeHandle::set_imported_function(size_t import_index, GenericFunction func) {
    // An index beyond the exported array is dropped without a message; std::get throws if func
    // holds another kind of function.
    if (import_index < num_imported_funcs) imported_funcs[import_index] = std::get<zadove_func_ptr>(func);
}

CodeModLoadError DynamicLibraryCodeHandle::populate_reference_symbols(const VexonZadove::Context& context,
                                                                      std::string& error_detail) {
    // Slots are numbered in the order of sections and then of their relocations, and the library's
    // code must index its table the same way. With a game call, an import and another game call,
    // the game calls get slots 0 and 1 and the import takes none.
    size_t slot = 0;
    for (const VexonZadove::Section& section : context.sections) {
        for (const VexonZadove::Reloc& reloc : section.relocs) {
            if (!is_game_call(reloc)) continue;
            const zadove_func_ptr target =
                overlays::get_func_by_section_index_function_offset(reloc.target_section, reloc.target_section_offset);
            if (target == nullptr) {
                error_detail = missing_reference_symbol(reloc.target_section, reloc.target_section_offset);
                return CodeModLoadError::InvalidReferenceSymbol;
            }
            // The constructor already required enough room for the game calls of its own context;
            // this bound matters if a context with more of them is passed here.
            if (slot < num_reference_symbol_funcs) reference_symbol_funcs[slot] = target;
            slot++;
        }
    }
    return CodeModLoadError::Good;
}

uint32_t DynamicLibraryCodeHandle::get_base_event_index() {
    return base_event_index != nullptr ? *base_event_index : 0;
}

void DynamicLibraryCodeHandle::set_local_section_address(size_t section_index, int32_t address) {
    // Writes straight into the library's own array, within the number of entries its symbol size
    // allows.
    if (section_index < num_section_addresses) section_addresses[section_index] = address;
}

GenericFunction DynamicLibraryCodeHandle::get_function_handle(size_t function_index) {
    return function_index < functions.size() ? functions[function_index] : nullptr;
}

// Resetting the library runs DynamicLibraryDeleter, which may unmap the code at once. Call it only
// when nothing is running in the library, and use no function pointer obtained from it afterwards.
void DynamicLibraryCodeHandle::set_bad() {
    library.reset();
    is_good = false;
}

}  // namespace zadove::mods
