#include "zadoveiler/mod_symbols.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace VexonZadove {

namespace {

constexpr std::array<uint8_t, 8> kMagic{'V', 'X', 'N', 'R', 'S', 'Y', 'M', 'S'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 12;
constexpr size_t kCountsSize = 40;
constexpr size_t kBodyStart = kHeaderSize + kCountsSize;

constexpr uint64_t kSectionRecordSize = 28;
constexpr uint64_t kFuncRecordSize = 8;
constexpr uint64_t kRelocRecordSize = 16;
constexpr uint64_t kDependencyRecordSize = 12;
constexpr uint64_t kImportRecordSize = 12;
constexpr uint64_t kDependencyEventRecordSize = 12;
constexpr uint64_t kReplacementRecordSize = 16;
constexpr uint64_t kExportRecordSize = 12;
constexpr uint64_t kCallbackRecordSize = 8;
constexpr uint64_t kEventRecordSize = 8;
constexpr uint64_t kHookRecordSize = 16;

constexpr uint32_t kTargetImport = 0xFFFFFFFE;
constexpr uint32_t kTargetEvent = 0xFFFFFFFD;
constexpr uint32_t kTargetLocal = 0x80000000;

constexpr uint32_t kSectionFixedAddress = 1;
constexpr uint32_t kSectionGloballyLoaded = 2;

struct FileHeader {
    std::array<uint8_t, 8> magic;
    uint32_t version;
};

struct FileCountsV1 {
    uint32_t num_sections;
    uint32_t num_dependencies;
    uint32_t num_imports;
    uint32_t num_dependency_events;
    uint32_t num_replacements;
    uint32_t num_exports;
    uint32_t num_callbacks;
    uint32_t num_events;
    uint32_t num_hooks;
    uint32_t string_data_size;
};

uint32_t load_u32(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

bool check_magic(const FileHeader& header) { return header.magic == kMagic; }

void vec_put(std::vector<uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

void vec_put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// A cursor over the file that never moves past its end: every block is
// checked against the bytes left, in 64 bits, before anything is sized for it.
class Cursor {
public:
    Cursor(std::span<const uint8_t> bytes, size_t at) : bytes_(bytes), at_(at) {}

    bool fits(uint64_t count, uint64_t record_size) const {
        // Both factors are well below 2^32: the product cannot wrap in 64 bits.
        return count * record_size <= bytes_.size() - at_;
    }
    // Reads the next record of N 32-bit fields; the caller checked `fits`.
    template <size_t N>
    std::array<uint32_t, N> next() {
        std::array<uint32_t, N> fields{};
        for (size_t i = 0; i < N; ++i) {
            fields[i] = load_u32(bytes_, at_ + 4 * i);
        }
        at_ += 4 * N;
        return fields;
    }
    bool at_end() const { return at_ == bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    size_t at_;
};

// Names share the string data freely, so many records can name one long
// run of bytes: the copies are bounded by a budget that a file of distinct
// (or moderately shared) names never reaches.
class StringData {
public:
    static constexpr uint64_t kShareFactor = 16;
    static constexpr uint64_t kShareSlack = uint64_t{1} << 20;

    explicit StringData(std::span<const uint8_t> data)
        : data_(data), budget_(kShareFactor * data.size() + kShareSlack) {}
    bool holds(uint32_t start, uint32_t size) const { return static_cast<uint64_t>(start) + size <= data_.size(); }
    // The name, or nothing (with the reason printed) once the budget is spent.
    std::optional<std::string> take(uint32_t start, uint32_t size) {
        if (size > budget_) {
            std::printf("The symbol file's names repeat its string data of %zu bytes too often\n", data_.size());
            return std::nullopt;
        }
        budget_ -= size;
        return std::string(reinterpret_cast<const char*>(data_.data()) + start, size);
    }

private:
    std::span<const uint8_t> data_;
    uint64_t budget_;
};

// Room for `more` records that grows as push_back would: reserving the exact
// size section by section would move the records again for every section.
template <class Vector>
void reserve_more(Vector& v, size_t more) {
    if (v.capacity() - v.size() < more) {
        v.reserve(std::max(v.size() + more, 2 * v.capacity()));
    }
}

// `word_counts` receives each function's number of words: the words are
// sized only once the code image is known to hold them, so a size field
// alone never reserves storage.
bool parse_v1(std::span<const uint8_t> file, const std::unordered_map<uint32_t, uint16_t>& base_sections_by_vrom,
              Context& out, std::vector<uint32_t>& word_counts) {
    if (file.size() < kBodyStart) {
        return false;
    }
    FileCountsV1 counts{};
    {
        std::array<uint32_t, 10> fields{};
        for (size_t i = 0; i < fields.size(); ++i) {
            fields[i] = load_u32(file, kHeaderSize + 4 * i);
        }
        counts = FileCountsV1{fields[0], fields[1], fields[2], fields[3], fields[4],
                              fields[5], fields[6], fields[7], fields[8], fields[9]};
    }
    if (counts.string_data_size % 4 != 0) {
        std::printf("String data size of %zu is not a multiple of 4\n", static_cast<size_t>(counts.string_data_size));
        return false;
    }
    if (file.size() - kBodyStart < counts.string_data_size) {
        return false;
    }
    StringData strings(file.subspan(kBodyStart, counts.string_data_size));
    const size_t string_data_size = counts.string_data_size;
    Cursor cursor(file, kBodyStart + counts.string_data_size);

    // Each block is sized only once the file is known to hold its records, so
    // a count the file cannot hold never reserves storage.
    if (!cursor.fits(counts.num_sections, kSectionRecordSize)) {
        return false;
    }
    // Section numbers from SectionEvent up name targets outside the sections.
    if (counts.num_sections > SectionEvent) {
        std::printf("The symbol file has %zu sections, but at most %u are supported\n",
                    static_cast<size_t>(counts.num_sections), static_cast<unsigned>(SectionEvent));
        return false;
    }
    out.sections.resize(counts.num_sections);

    for (size_t i = 0; i < counts.num_sections; ++i) {
        if (!cursor.fits(1, kSectionRecordSize)) {
            return false;
        }
        const auto [flags, rom_addr, ram_addr, size, bss_size, num_funcs, num_relocs] = cursor.next<7>();
        Section& section = out.sections[i];
        section.rom_addr = rom_addr;
        section.ram_addr = ram_addr;
        section.size = size;
        section.bss_size = bss_size;
        section.name = "mod_section_" + std::to_string(i);
        section.relocatable = true;
        section.fixed_address = (flags & kSectionFixedAddress) != 0;
        section.globally_loaded = (flags & kSectionGloballyLoaded) != 0;
        if (section.globally_loaded && !section.fixed_address) {
            std::printf("A globally loaded section must have a fixed address\n");
            return false;
        }
        if (section.fixed_address && !section.globally_loaded) {
            std::printf("Fixed address sections that aren't globally loaded aren't currently supported\n");
            return false;
        }
        if (!cursor.fits(num_funcs, kFuncRecordSize)) {
            std::printf("Failed to read funcs (count: %d)\n", static_cast<int>(num_funcs));
            return false;
        }
        if (!cursor.fits(static_cast<uint64_t>(num_funcs) * kFuncRecordSize + uint64_t{num_relocs} * kRelocRecordSize,
                         1)) {
            std::printf("Failed to read relocs (count: %d)\n", static_cast<int>(num_relocs));
            return false;
        }
        // The file holds the records, so the room is sized from real bytes.
        reserve_more(out.functions, num_funcs);
        reserve_more(word_counts, num_funcs);
        if (const size_t total = out.functions.size() + num_funcs;
            total > out.functions_by_vram.bucket_count() * out.functions_by_vram.max_load_factor()) {
            out.functions_by_vram.reserve(std::max(total, 2 * out.functions_by_vram.size()));
        }
        for (size_t j = 0; j < num_funcs; ++j) {
            const auto [offset, func_size] = cursor.next<2>();
            if ((static_cast<uint64_t>(rom_addr) + offset) % 4 != 0) {
                std::printf("Function %zu in section %zu file offset is not a multiple of 4\n", j, i);
                return false;
            }
            if (func_size % 4 != 0) {
                std::printf("Function %zu in section %zu size is not a multiple of 4\n", j, i);
                return false;
            }
            // The translator reads a function's relocations and neighbours
            // through its section: a function past the section's end is refused.
            if (static_cast<uint64_t>(offset) + func_size > size) {
                std::printf("Function %zu in section %zu extends beyond the section's size of %u\n", j, i, size);
                return false;
            }
            Function function;
            function.vram = offset + ram_addr;
            function.rom = offset + rom_addr;
            word_counts.push_back(func_size / 4);
            function.section_index = static_cast<uint16_t>(i);
            out.functions_by_vram[function.vram].push_back(out.functions.size());
            out.functions.push_back(std::move(function));
        }
        section.relocs.reserve(num_relocs);
        uint32_t previous_offset = 0;
        for (size_t r = 0; r < num_relocs; ++r) {
            const auto [offset, type, target, target_section] = cursor.next<4>();
            Reloc reloc;
            reloc.address = offset + ram_addr;
            reloc.type = static_cast<uint8_t>(type);
            if (static_cast<uint64_t>(offset) + 4 > size) {
                std::printf("Reloc %zu in section %zu lies beyond the section's size of %u\n", r, i, size);
                return false;
            }
            // Relocations are looked up by address in order.
            if (r > 0 && offset < previous_offset) {
                std::printf("Reloc %zu in section %zu is out of address order\n", r, i);
                return false;
            }
            if (target_section == kTargetImport || target_section == kTargetEvent) {
                const bool is_import = target_section == kTargetImport;
                const uint32_t available = is_import ? counts.num_imports : counts.num_events;
                if (target >= available) {
                    std::printf("Reloc %zu in section %zu references %s %u, but only %zu exist\n", r, i,
                                is_import ? "import" : "event", target, static_cast<size_t>(available));
                    return false;
                }
                reloc.target_section = is_import ? SectionImport : SectionEvent;
                reloc.symbol_index = target;
                reloc.target_section_offset = 0;
                reloc.reference_symbol = true;
            } else if ((target_section & kTargetLocal) == 0) {
                auto found = base_sections_by_vrom.find(target_section);
                if (found == base_sections_by_vrom.end()) {
                    std::printf(
                        "Reloc %zu in section %zu has a target section vrom (%08X) that doesn't match any "
                        "original section\n",
                        r, i, target_section);
                    return false;
                }
                reloc.target_section = found->second;
                reloc.target_section_offset = target;
                reloc.symbol_index = 0;
                reloc.reference_symbol = true;
            } else {
                const uint16_t local = static_cast<uint16_t>(target_section & 0xFFFF);
                if (local >= counts.num_sections) {
                    std::printf("Reloc %zu in section %zu references local section %u, but only %zu exist\n", r, i,
                                static_cast<unsigned>(local), static_cast<size_t>(counts.num_sections));
                    return false;
                }
                reloc.target_section = local;
                reloc.target_section_offset = target;
                reloc.symbol_index = 0;
                reloc.reference_symbol = false;
            }
            previous_offset = offset;
            section.relocs.push_back(reloc);
        }
    }

    if (!cursor.fits(counts.num_dependencies, kDependencyRecordSize)) {
        std::printf("Failed to read dependencies (count: %zu)\n", static_cast<size_t>(counts.num_dependencies));
        return false;
    }
    out.dependencies.reserve(counts.num_dependencies);
    for (size_t d = 0; d < counts.num_dependencies; ++d) {
        const auto [reserved, start, size] = cursor.next<3>();
        (void)reserved;
        if (!strings.holds(start, size)) {
            std::printf(
                "Dependency %zu has a name start of %u and size of %u, which extend beyond the string "
                "data's total size of %zu\n",
                d, start, size, string_data_size);
            return false;
        }
        std::optional<std::string> taken = strings.take(start, size);
        if (!taken) {
            return false;
        }
        std::string id = std::move(*taken);
        if (out.dependencies_by_name.contains(id)) {
            continue;
        }
        out.dependencies_by_name.emplace(id, out.dependencies.size());
        out.dependencies.push_back(std::move(id));
    }
    out.dependency_events_by_name.resize(out.dependencies.size());
    out.dependency_imports_by_name.resize(out.dependencies.size());

    if (!cursor.fits(counts.num_imports, kImportRecordSize)) {
        std::printf("Failed to read imports (count: %zu)\n", static_cast<size_t>(counts.num_imports));
        return false;
    }
    out.import_symbols.reserve(counts.num_imports);
    for (size_t m = 0; m < counts.num_imports; ++m) {
        const auto [start, size, dependency] = cursor.next<3>();
        if (!strings.holds(start, size)) {
            std::printf(
                "Import %zu has a name start of %u and size of %u, which extend beyond the string data's "
                "total size of %zu\n",
                m, start, size, string_data_size);
            return false;
        }
        // A repeated mod id enters fewer dependencies than the file counts:
        // an index without an entry has no maps to use.
        if (dependency >= out.dependencies.size()) {
            std::printf("Import %zu belongs to dependency %u, but only %zu dependencies were specified\n", m,
                        dependency, out.dependencies.size());
            return false;
        }
        std::optional<std::string> taken = strings.take(start, size);
        if (!taken) {
            return false;
        }
        std::string name = std::move(*taken);
        out.dependency_imports_by_name[dependency][name] = out.import_symbols.size();
        out.import_symbols.push_back(
            ImportSymbol{ReferenceSymbol{std::move(name), SectionImport, 0, true}, dependency});
    }

    if (!cursor.fits(counts.num_dependency_events, kDependencyEventRecordSize)) {
        std::printf("Failed to read dependency events (count: %zu)\n",
                    static_cast<size_t>(counts.num_dependency_events));
        return false;
    }
    out.dependency_events.reserve(counts.num_dependency_events);
    for (size_t e = 0; e < counts.num_dependency_events; ++e) {
        const auto [start, size, dependency] = cursor.next<3>();
        if (!strings.holds(start, size)) {
            std::printf(
                "Dependency event %zu has a name start of %u and size of %u, which extend beyond the string "
                "data's total size of %zu\n",
                e, start, size, string_data_size);
            return false;
        }
        if (dependency >= out.dependencies.size()) {
            continue;
        }
        std::optional<std::string> taken = strings.take(start, size);
        if (!taken) {
            return false;
        }
        std::string name = std::move(*taken);
        auto& by_name = out.dependency_events_by_name[dependency];
        if (by_name.contains(name)) {
            continue;
        }
        by_name.emplace(name, out.dependency_events.size());
        out.dependency_events.push_back(DependencyEvent{dependency, std::move(name)});
    }

    const size_t num_functions = out.functions.size();
    if (!cursor.fits(counts.num_replacements, kReplacementRecordSize)) {
        std::printf("Failed to read replacements (count: %zu)\n", static_cast<size_t>(counts.num_replacements));
        return false;
    }
    out.replacements.resize(counts.num_replacements);
    for (size_t p = 0; p < counts.num_replacements; ++p) {
        const auto [func_index, base_section_vrom, base_vram, flags] = cursor.next<4>();
        if (func_index >= num_functions) {
            std::printf("Replacement %zu has a function index of %u, but the symbol file only has %zu functions\n", p,
                        func_index, num_functions);
            return false;
        }
        out.replacements[p] = FunctionReplacement{func_index, base_section_vrom, base_vram, flags};
    }

    if (!cursor.fits(counts.num_exports, kExportRecordSize)) {
        std::printf("Failed to read exports (count: %zu)\n", static_cast<size_t>(counts.num_exports));
        return false;
    }
    out.exported_funcs.resize(counts.num_exports);
    std::vector<bool> exported(num_functions, false);
    for (size_t x = 0; x < counts.num_exports; ++x) {
        const auto [func_index, start, size] = cursor.next<3>();
        if (func_index >= num_functions) {
            std::printf("Export %zu has a function index of %u, but the symbol file only has %zu functions\n", x,
                        func_index, num_functions);
            return false;
        }
        if (!strings.holds(start, size)) {
            std::printf(
                "Export %zu has a name start of %u and size of %u, which extend beyond the string data's "
                "total size of %zu\n",
                x, start, size, string_data_size);
            return false;
        }
        std::optional<std::string> taken = strings.take(start, size);
        if (!taken) {
            return false;
        }
        std::string name = std::move(*taken);
        Function& function = out.functions[func_index];
        // Marked apart from the name: an export of an empty name still counts.
        if (exported[func_index]) {
            std::printf("Function %u is exported twice (%s and %s)\n", func_index, function.name.c_str(), name.c_str());
            return false;
        }
        out.exported_funcs[x] = func_index;
        exported[func_index] = true;
        function.name = std::move(name);
    }

    if (!cursor.fits(counts.num_callbacks, kCallbackRecordSize)) {
        std::printf("Failed to read callbacks (count: %zu)\n", static_cast<size_t>(counts.num_callbacks));
        return false;
    }
    out.callbacks.reserve(counts.num_callbacks);
    for (size_t c = 0; c < counts.num_callbacks; ++c) {
        const auto [dependency_event, func_index] = cursor.next<2>();
        // Dropped dependency events leave fewer entries than the file counts.
        if (dependency_event >= out.dependency_events.size()) {
            std::printf(
                "Callback %zu is connected to dependency event %u, but only %zu dependency events were "
                "specified\n",
                c, dependency_event, out.dependency_events.size());
            return false;
        }
        if (func_index >= num_functions) {
            std::printf("Callback %zu uses function %u, but only %zu functions were specified\n", c, func_index,
                        num_functions);
            return false;
        }
        out.callbacks.push_back(Callback{func_index, dependency_event});
    }

    if (!cursor.fits(counts.num_events, kEventRecordSize)) {
        std::printf("Failed to read events (count: %zu)\n", static_cast<size_t>(counts.num_events));
        return false;
    }
    out.event_symbols.reserve(counts.num_events);
    for (size_t v = 0; v < counts.num_events; ++v) {
        const auto [start, size] = cursor.next<2>();
        if (!strings.holds(start, size)) {
            std::printf(
                "Event %zu has a name start of %u and size of %u, which extend beyond the string data's "
                "total size of %zu\n",
                v, start, size, string_data_size);
            return false;
        }
        std::optional<std::string> name = strings.take(start, size);
        if (!name) {
            return false;
        }
        out.add_event_symbol(*name);
    }

    if (!cursor.fits(counts.num_hooks, kHookRecordSize)) {
        std::printf("Failed to read hooks (count: %zu)\n", static_cast<size_t>(counts.num_hooks));
        return false;
    }
    out.hooks.reserve(counts.num_hooks);
    for (size_t h = 0; h < counts.num_hooks; ++h) {
        const auto [func_index, base_section_vrom, base_vram, flags] = cursor.next<4>();
        if (func_index >= num_functions) {
            std::printf("Hook %zu has a function index of %u, but the symbol file only has %zu functions\n", h,
                        func_index, num_functions);
            return false;
        }
        out.hooks.push_back(FunctionHook{func_index, base_section_vrom, base_vram, flags});
    }
    return cursor.at_end();
}

}  // namespace

SymbolFileResult parse_mod_symbols(std::span<const uint8_t> symbol_file, std::span<const uint8_t> code_image,
                                   const std::unordered_map<uint32_t, uint16_t>& base_sections_by_vrom, Context& out) {
    out = Context{};
    if (symbol_file.size() < kHeaderSize || symbol_file.data() == nullptr) {
        return SymbolFileResult::BadHeader;
    }
    FileHeader header{};
    std::memcpy(header.magic.data(), symbol_file.data(), header.magic.size());
    header.version = load_u32(symbol_file, header.magic.size());
    if (!check_magic(header)) {
        return SymbolFileResult::BadHeader;
    }
    if (header.version != kVersion) {
        return SymbolFileResult::BadVersion;
    }
    // Built apart and moved in whole, so no refusal leaves `out` half filled.
    Context parsed;
    std::vector<uint32_t> word_counts;
    if (!parse_v1(symbol_file, base_sections_by_vrom, parsed, word_counts)) {
        return SymbolFileResult::BadContent;
    }
    for (size_t k = 0; k < parsed.functions.size(); ++k) {
        Function& function = parsed.functions[k];
        const uint64_t end = static_cast<uint64_t>(function.rom) + 4 * uint64_t{word_counts[k]};
        if (end > code_image.size()) {
            return SymbolFileResult::CodeOutOfBinary;
        }
        function.words.resize(word_counts[k]);
        if (!function.words.empty()) {
            std::memcpy(function.words.data(), code_image.data() + function.rom, 4 * function.words.size());
        }
    }
    out = std::move(parsed);
    return SymbolFileResult::Ok;
}

std::vector<uint8_t> symbols_to_bin_v1(const Context& context) {
    std::vector<uint8_t> out;
    out.reserve(1024);
    out.insert(out.end(), kMagic.begin(), kMagic.end());
    vec_put_u32(out, kVersion);
    vec_put_u32(out, static_cast<uint32_t>(context.sections.size()));
    vec_put_u32(out, static_cast<uint32_t>(context.dependencies_by_name.size()));
    vec_put_u32(out, static_cast<uint32_t>(context.import_symbols.size()));
    vec_put_u32(out, static_cast<uint32_t>(context.dependency_events.size()));
    vec_put_u32(out, static_cast<uint32_t>(context.replacements.size()));
    vec_put_u32(out, static_cast<uint32_t>(context.exported_funcs.size()));
    vec_put_u32(out, static_cast<uint32_t>(context.callbacks.size()));
    vec_put_u32(out, static_cast<uint32_t>(context.event_symbols.size()));
    vec_put_u32(out, static_cast<uint32_t>(context.hooks.size()));
    const size_t string_size_at = out.size();
    vec_put_u32(out, 0);

    struct Name {
        uint32_t start;
        uint32_t size;
    };
    const size_t strings_start = out.size();
    auto put_name = [&](const std::string& name) {
        Name placed{static_cast<uint32_t>(out.size() - strings_start), static_cast<uint32_t>(name.size())};
        vec_put(out, name);
        return placed;
    };

    std::vector<const std::string*> dependency_ids(context.dependencies_by_name.size(), nullptr);
    for (const auto& [id, index] : context.dependencies_by_name) {
        if (index >= dependency_ids.size() || dependency_ids[index] != nullptr) {
            std::printf("Internal error: dependency %s has index %zu of %zu. Please report this issue.\n", id.c_str(),
                        index, dependency_ids.size());
            return {};
        }
        dependency_ids[index] = &id;
    }
    for (size_t x = 0; x < context.exported_funcs.size(); ++x) {
        if (context.exported_funcs[x] >= context.functions.size()) {
            std::printf(
                "Internal error: export %zu names function %zu, but only %zu exist. Please report this "
                "issue.\n",
                x, context.exported_funcs[x], context.functions.size());
            return {};
        }
    }
    std::vector<Name> dependency_names, import_names, dependency_event_names, export_names, event_names;
    for (const std::string* id : dependency_ids) {
        dependency_names.push_back(put_name(*id));
    }
    for (const ImportSymbol& symbol : context.import_symbols) {
        import_names.push_back(put_name(symbol.base.name));
    }
    for (const DependencyEvent& event : context.dependency_events) {
        dependency_event_names.push_back(put_name(event.event_name));
    }
    for (size_t index : context.exported_funcs) {
        export_names.push_back(put_name(context.functions[index].name));
    }
    for (const ReferenceSymbol& event : context.event_symbols) {
        event_names.push_back(put_name(event.name));
    }
    while ((out.size() - strings_start) % 4 != 0) {
        out.push_back(0);
    }
    const uint32_t string_data_size = static_cast<uint32_t>(out.size() - strings_start);
    for (int shift = 0; shift < 32; shift += 8) {
        out[string_size_at + static_cast<size_t>(shift / 8)] = static_cast<uint8_t>(string_data_size >> shift);
    }

    static const std::vector<size_t> kNoFunctions;
    for (size_t i = 0; i < context.sections.size(); ++i) {
        const Section& section = context.sections[i];
        const std::vector<size_t>& functions =
            i < context.section_functions.size() ? context.section_functions[i] : kNoFunctions;
        const uint32_t flags =
            (section.globally_loaded ? kSectionGloballyLoaded : 0) | (section.fixed_address ? kSectionFixedAddress : 0);
        vec_put_u32(out, flags);
        vec_put_u32(out, section.rom_addr);
        vec_put_u32(out, section.ram_addr);
        vec_put_u32(out, section.size);
        vec_put_u32(out, section.bss_size);
        vec_put_u32(out, static_cast<uint32_t>(functions.size()));
        vec_put_u32(out, static_cast<uint32_t>(section.relocs.size()));
        for (size_t index : functions) {
            if (index >= context.functions.size()) {
                std::printf(
                    "Internal error: section %zu lists function %zu, but only %zu exist. Please report this "
                    "issue.\n",
                    i, index, context.functions.size());
                return {};
            }
            const Function& function = context.functions[index];
            vec_put_u32(out, function.vram - section.ram_addr);
            vec_put_u32(out, static_cast<uint32_t>(4 * function.words.size()));
        }
        for (size_t r = 0; r < section.relocs.size(); ++r) {
            const Reloc& reloc = section.relocs[r];
            vec_put_u32(out, reloc.address - section.ram_addr);
            vec_put_u32(out, reloc.type);
            if (reloc.target_section == SectionAbsolute) {
                std::printf(
                    "Internal error: reloc %zu in section %zu references an absolute symbol and should have "
                    "been relocated already. Please report this issue.\n",
                    r, i);
                return {};
            }
            if (reloc.target_section == SectionImport || reloc.target_section == SectionEvent) {
                vec_put_u32(out, reloc.symbol_index);
                vec_put_u32(out, reloc.target_section == SectionImport ? kTargetImport : kTargetEvent);
            } else if (reloc.reference_symbol) {
                if (reloc.target_section >= context.reference_sections.size()) {
                    std::printf(
                        "Internal error: reloc %zu in section %zu references base section %u, but only %zu "
                        "are known. Please report this issue.\n",
                        r, i, static_cast<unsigned>(reloc.target_section), context.reference_sections.size());
                    return {};
                }
                vec_put_u32(out, reloc.target_section_offset);
                vec_put_u32(out, context.reference_sections[reloc.target_section].rom_addr);
            } else {
                if (reloc.target_section >= context.sections.size()) {
                    std::printf(
                        "Internal error: reloc %zu in section %zu references section %u, but only %zu exist. "
                        "Please report this issue.\n",
                        r, i, static_cast<unsigned>(reloc.target_section), context.sections.size());
                    return {};
                }
                vec_put_u32(out, reloc.target_section_offset);
                vec_put_u32(out, kTargetLocal + reloc.target_section);
            }
        }
    }

    for (const Name& name : dependency_names) {
        vec_put_u32(out, 0);
        vec_put_u32(out, name.start);
        vec_put_u32(out, name.size);
    }
    for (size_t m = 0; m < context.import_symbols.size(); ++m) {
        vec_put_u32(out, import_names[m].start);
        vec_put_u32(out, import_names[m].size);
        vec_put_u32(out, static_cast<uint32_t>(context.import_symbols[m].dependency_index));
    }
    for (size_t e = 0; e < context.dependency_events.size(); ++e) {
        vec_put_u32(out, dependency_event_names[e].start);
        vec_put_u32(out, dependency_event_names[e].size);
        vec_put_u32(out, static_cast<uint32_t>(context.dependency_events[e].dependency_index));
    }
    for (const FunctionReplacement& replacement : context.replacements) {
        vec_put_u32(out, replacement.func_index);
        vec_put_u32(out, replacement.base_section_vrom);
        vec_put_u32(out, replacement.base_vram);
        vec_put_u32(out, replacement.flags & 1);
    }
    for (size_t x = 0; x < context.exported_funcs.size(); ++x) {
        vec_put_u32(out, static_cast<uint32_t>(context.exported_funcs[x]));
        vec_put_u32(out, export_names[x].start);
        vec_put_u32(out, export_names[x].size);
    }
    for (const Callback& callback : context.callbacks) {
        vec_put_u32(out, static_cast<uint32_t>(callback.dependency_event_index));
        vec_put_u32(out, static_cast<uint32_t>(callback.function_index));
    }
    for (const Name& name : event_names) {
        vec_put_u32(out, name.start);
        vec_put_u32(out, name.size);
    }
    for (const FunctionHook& hook : context.hooks) {
        vec_put_u32(out, hook.func_index);
        vec_put_u32(out, hook.base_section_vrom);
        vec_put_u32(out, hook.base_vram);
        vec_put_u32(out, hook.flags & 1);
    }
    return out;
}

}  // namespace VexonZadove
