// The two kinds of a mod's loaded code: machine code the live translator
// makes while the game starts, and a native library built ahead of time
// from the translator's C text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "safe_file/read_file.h"
#include "zadove/mods.h"
#include "zadoveiler/live_generator.h"

namespace zadove::mods {

class LiveZadoveilerCodeHandle final : public ModCodeHandle {
public:
    // `regenerated`: game functions translated again with hooks, which
    // address the game's own sections rather than sections of their own.
    LiveZadoveilerCodeHandle(const VexonZadove::Context& context, const ModCodeHandleInputs& inputs,
                             std::unordered_map<size_t, size_t>&& entry_hooks,
                             std::unordered_map<size_t, size_t>&& return_hooks,
                             std::vector<size_t>&& source_section_indices, bool regenerated);

    bool good() override { return is_good; }
    uint32_t get_api_version() override { return 1; }
    void set_imported_function(size_t import_index, GenericFunction func) override;
    CodeModLoadError populate_reference_symbols(const VexonZadove::Context& context,
                                                std::string& error_detail) override;
    uint32_t get_base_event_index() override { return base_event_index; }
    void set_local_section_address(size_t section_index, int32_t address) override;
    GenericFunction get_function_handle(size_t function_index) override;

private:
    uint32_t base_event_index = 0;
    VexonZadove::LiveGeneratorOutput output;
    bool is_good = false;
    // Read by the generated code at run time; never resized after generation.
    std::vector<int32_t> local_section_addresses;
};

struct DynamicLibrary {
    void* handle = nullptr;
    uint32_t api_version = 0;
    // Why it did not open, after the file's name: "is not a file", "could
    // not be opened (Permission denied)", "did not load (<the loader's text>)".
    std::string failure;
    // The checked file's descriptor the loader opened, by its name
    // "/proc/self/fd/N".
    int descriptor = -1;
    std::string loaded_name;
};

// dlopen(RTLD_NOW) of a regular file (a FIFO, a folder or a device under the
// name is refused unopened by the loader); the API version is the library's
// "zadove_api_version", 0xFFFFFFFF when it has none. A library that did not
// open has a null handle and its failure.
DynamicLibraryPtr open_dynamic_library(const std::filesystem::path& path);
// The same for a file the opener has checked: the loader loads the file
// that descriptor holds, whatever stands under its name since.
DynamicLibraryPtr open_dynamic_library(safe_file::OpenFile checked);

class DynamicLibraryCodeHandle final : public ModCodeHandle {
public:
    DynamicLibraryCodeHandle(const std::filesystem::path& library_path, const VexonZadove::Context& context,
                             const ModCodeHandleInputs& inputs);

    bool good() override { return is_good && library != nullptr && library->handle != nullptr; }
    uint32_t get_api_version() override { return library != nullptr ? library->api_version : 0; }
    void set_imported_function(size_t import_index, GenericFunction func) override;
    CodeModLoadError populate_reference_symbols(const VexonZadove::Context& context,
                                                std::string& error_detail) override;
    uint32_t get_base_event_index() override;
    void set_local_section_address(size_t section_index, int32_t address) override;
    GenericFunction get_function_handle(size_t function_index) override;
    void set_bad();
    // Why the library did not open; empty when it did.
    std::string failure() const { return library != nullptr ? library->failure : std::string(); }

private:
    bool is_good = false;
    DynamicLibraryPtr library;
    std::vector<zadove_func_ptr> functions;
    // The library's own variables, with how many entries each array holds.
    zadove_func_ptr* imported_funcs = nullptr;
    size_t num_imported_funcs = 0;
    zadove_func_ptr* reference_symbol_funcs = nullptr;
    size_t num_reference_symbol_funcs = 0;
    int32_t* section_addresses = nullptr;
    size_t num_section_addresses = 0;
    uint32_t* base_event_index = nullptr;
};

// The game calls of a context's code that a native library reaches through
// its reference_symbol_funcs, in the translator's numbering: every 26-bit
// jump to a game section, section by section, relocation by relocation.
size_t count_reference_symbol_calls(const VexonZadove::Context& context);

}  // namespace zadove::mods
