// The mod symbol file: hand-built files for every refusal and edge of the
// reader, the writer's round trip, and a mod cross-compiled for the console,
// packed and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zadove_test/files.h"
#include "zadove_test/mod_code_packer.h"
#include "zadoveiler/context.h"
#include "zadoveiler/mod_symbols.h"

namespace {

using VexonZadove::Context;
using VexonZadove::SymbolFileResult;

struct SectionSpec {
    uint32_t flags, rom, ram, size, bss;
    std::vector<std::array<uint32_t, 2>> funcs;
    std::vector<std::array<uint32_t, 4>> relocs;
    std::optional<uint32_t> num_funcs, num_relocs;
};

// A symbol file written field by field, so a test can break any one field.
struct FileSpec {
    std::array<uint8_t, 8> magic{'V', 'X', 'N', 'R', 'S', 'Y', 'M', 'S'};
    uint32_t version = 1;
    std::string strings;
    std::optional<uint32_t> string_data_size;
    std::vector<SectionSpec> sections;
    std::vector<std::array<uint32_t, 3>> dependencies, imports, dependency_events;
    std::vector<std::array<uint32_t, 4>> replacements;
    std::vector<std::array<uint32_t, 3>> exports;
    std::vector<std::array<uint32_t, 2>> callbacks, events;
    std::vector<std::array<uint32_t, 4>> hooks;
    // Overrides of the counts, in file order (num_sections first).
    std::array<std::optional<uint32_t>, 9> counts{};
    size_t trailing = 0;

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out(magic.begin(), magic.end());
        auto put = [&](uint32_t v) {
            for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(v >> s));
        };
        auto count = [&](size_t i, size_t actual) { put(counts[i].value_or(static_cast<uint32_t>(actual))); };
        put(version);
        count(0, sections.size());
        count(1, dependencies.size());
        count(2, imports.size());
        count(3, dependency_events.size());
        count(4, replacements.size());
        count(5, exports.size());
        count(6, callbacks.size());
        count(7, events.size());
        count(8, hooks.size());
        std::string padded = strings;
        while (padded.size() % 4 != 0) padded.push_back('\0');
        put(string_data_size.value_or(static_cast<uint32_t>(padded.size())));
        out.insert(out.end(), padded.begin(), padded.end());
        for (const SectionSpec& s : sections) {
            for (uint32_t v : {s.flags, s.rom, s.ram, s.size, s.bss}) put(v);
            put(s.num_funcs.value_or(static_cast<uint32_t>(s.funcs.size())));
            put(s.num_relocs.value_or(static_cast<uint32_t>(s.relocs.size())));
            for (const auto& f : s.funcs)
                for (uint32_t v : f) put(v);
            for (const auto& r : s.relocs)
                for (uint32_t v : r) put(v);
        }
        auto records = [&](const auto& list) {
            for (const auto& record : list)
                for (uint32_t v : record) put(v);
        };
        records(dependencies);
        records(imports);
        records(dependency_events);
        records(replacements);
        records(exports);
        records(callbacks);
        records(events);
        records(hooks);
        out.insert(out.end(), trailing, 0xAB);
        return out;
    }
};

constexpr uint32_t kBaseVrom = 0x00A00000;
constexpr uint16_t kBaseSection = 7;
constexpr uint32_t kLocal = 0x80000000;
constexpr uint32_t kImport = 0xFFFFFFFE;
constexpr uint32_t kEvent = 0xFFFFFFFD;

// Strings: "mod_a" 0+5, "dep_func" 5+8, "ready" 13+5, "exported" 18+8,
// "fired" 26+5 (31 bytes, padded to 32).
FileSpec well_formed() {
    FileSpec f;
    f.strings = "mod_adep_funcreadyexportedfired";
    f.sections.push_back(SectionSpec{0,
                                     0,
                                     0x80800000,
                                     0x40,
                                     0x10,
                                     {{0, 0x10}, {0x10, 0x30}},
                                     {{0x4, 5, 0x30, kLocal},
                                      {0x8, 6, 0x30, kLocal},
                                      {0x10, 4, 0, kImport},
                                      {0x18, 4, 0, kEvent},
                                      {0x20, 0x104, 0x100, kBaseVrom},
                                      {0x3C, 2, 0x4, kLocal | 1}},
                                     {},
                                     {}});
    f.sections.push_back(SectionSpec{3, 0x40, 0x80900000, 0x8, 0, {{0, 8}}, {{4, 2, 0x10, kLocal}}, {}, {}});
    f.dependencies = {{0, 0, 5}};
    f.imports = {{5, 8, 0}};
    f.dependency_events = {{13, 5, 0}};
    f.replacements = {{0, kBaseVrom, 0x80001000, 1}};
    f.exports = {{1, 18, 8}};
    f.callbacks = {{0, 2}};
    f.events = {{26, 5}};
    f.hooks = {{2, kBaseVrom, 0x80002000, 1}};
    return f;
}

std::vector<uint8_t> code_image(size_t size = 0x48) {
    std::vector<uint8_t> image(size);
    for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
    return image;
}

const std::unordered_map<uint32_t, uint16_t> kBaseMap{{kBaseVrom, kBaseSection}};

// A Context with something in every member, to see that a refusal clears it.
Context filled_context() {
    Context c;
    c.sections.resize(2);
    c.functions.resize(3);
    c.dependencies = {"x"};
    c.add_event_symbol("stale");
    c.rom = {1, 2, 3};
    c.trace_mode = true;
    return c;
}

struct ParseOutcome {
    SymbolFileResult result;
    std::string printed;
    Context context;
};

ParseOutcome parse(const std::vector<uint8_t>& file, const std::vector<uint8_t>& image = code_image()) {
    ParseOutcome outcome{SymbolFileResult::Ok, {}, filled_context()};
    testing::internal::CaptureStdout();
    outcome.result = VexonZadove::parse_mod_symbols(file, image, kBaseMap, outcome.context);
    std::fflush(stdout);
    outcome.printed = testing::internal::GetCapturedStdout();
    return outcome;
}

TEST(ModSymbolFile, ReadsEveryBlockOfAWellFormedFile) {
    const ParseOutcome parsed = parse(well_formed().bytes());
    ASSERT_EQ(parsed.result, SymbolFileResult::Ok) << parsed.printed;
    EXPECT_EQ(parsed.printed, "");
    const Context& c = parsed.context;
    ASSERT_EQ(c.sections.size(), 2u);
    EXPECT_EQ(c.sections[0].name, "mod_section_0");
    EXPECT_EQ(c.sections[1].name, "mod_section_1");
    EXPECT_TRUE(c.sections[0].relocatable && c.sections[1].relocatable);
    EXPECT_FALSE(c.sections[0].fixed_address || c.sections[0].globally_loaded);
    EXPECT_TRUE(c.sections[1].fixed_address && c.sections[1].globally_loaded);
    EXPECT_EQ(c.sections[0].bss_size, 0x10u);

    ASSERT_EQ(c.functions.size(), 3u);
    EXPECT_EQ(c.functions[1].vram, 0x80800010u);
    EXPECT_EQ(c.functions[1].rom, 0x10u);
    EXPECT_EQ(c.functions[2].vram, 0x80900000u);
    EXPECT_EQ(c.functions[2].rom, 0x40u);
    EXPECT_EQ(c.functions[2].section_index, 1);
    const std::vector<uint8_t> image = code_image();
    // Words are the image's bytes unchanged (console byte order).
    ASSERT_EQ(c.functions[1].words.size(), 12u);
    EXPECT_EQ(std::memcmp(c.functions[1].words.data(), image.data() + 0x10, 0x30), 0);
    EXPECT_EQ(c.functions_by_vram.at(0x80900000), std::vector<size_t>{2});
    EXPECT_EQ(c.functions[1].name, "exported");
    EXPECT_TRUE(c.section_functions.empty());
    EXPECT_TRUE(c.rom.empty());

    using VexonZadove::Reloc;
    const std::vector<Reloc> relocs0{
        {0x80800004, 0x30, 0, 0, 5, false},
        {0x80800008, 0x30, 0, 0, 6, false},
        {0x80800010, 0, 0, VexonZadove::SectionImport, 4, true},
        {0x80800018, 0, 0, VexonZadove::SectionEvent, 4, true},
        {0x80800020, 0x100, 0, kBaseSection, 4, true},  // only the low byte of the type counts
        {0x8080003C, 0x4, 0, 1, 2, false},
    };
    EXPECT_EQ(c.sections[0].relocs, relocs0);

    EXPECT_EQ(c.dependencies, std::vector<std::string>{"mod_a"});
    EXPECT_EQ(c.dependencies_by_name.at("mod_a"), 0u);
    ASSERT_EQ(c.import_symbols.size(), 1u);
    EXPECT_EQ(c.import_symbols[0].base,
              (VexonZadove::ReferenceSymbol{"dep_func", VexonZadove::SectionImport, 0, true}));
    EXPECT_EQ(c.dependency_imports_by_name.at(0).at("dep_func"), 0u);
    EXPECT_EQ(c.dependency_events, (std::vector<VexonZadove::DependencyEvent>{{0, "ready"}}));
    EXPECT_EQ(c.dependency_events_by_name.at(0).at("ready"), 0u);
    EXPECT_EQ(c.replacements, (std::vector<VexonZadove::FunctionReplacement>{{0, kBaseVrom, 0x80001000, 1}}));
    EXPECT_EQ(c.exported_funcs, std::vector<size_t>{1});
    EXPECT_EQ(c.callbacks, (std::vector<VexonZadove::Callback>{{2, 0}}));
    EXPECT_EQ(c.event_symbols,
              (std::vector<VexonZadove::ReferenceSymbol>{{"fired", VexonZadove::SectionEvent, 0, true}}));
    EXPECT_EQ(c.reference_symbols_by_name.at("fired"), (VexonZadove::SymbolReference{VexonZadove::SectionEvent, 0}));
    EXPECT_EQ(c.hooks, (std::vector<VexonZadove::FunctionHook>{{2, kBaseVrom, 0x80002000, 1}}));
    EXPECT_FALSE(c.trace_mode);
}

struct Refusal {
    const char* name;
    std::function<void(FileSpec&)> change;
    SymbolFileResult result;
    std::string message;
    // Bytes kept of the file, when the case truncates it.
    std::optional<size_t> keep = std::nullopt;
    size_t image_size = 0x48;
};

TEST(ModSymbolFile, RefusesEveryMalformedFileAndLeavesANewContext) {
    const std::vector<Refusal> cases{
        {"no data", [](FileSpec&) {}, SymbolFileResult::BadHeader, "", 0},
        {"eleven bytes", [](FileSpec&) {}, SymbolFileResult::BadHeader, "", 11},
        {"other magic", [](FileSpec& f) { f.magic[7] = 'T'; }, SymbolFileResult::BadHeader, ""},
        {"version 2", [](FileSpec& f) { f.version = 2; }, SymbolFileResult::BadVersion, ""},
        {"header only", [](FileSpec&) {}, SymbolFileResult::BadContent, "", 12},
        {"51 bytes", [](FileSpec&) {}, SymbolFileResult::BadContent, "", 51},
        {"string size not a multiple of 4", [](FileSpec& f) { f.string_data_size = 30; }, SymbolFileResult::BadContent,
         "String data size of 30 is not a multiple of 4\n"},
        {"string data past the file", [](FileSpec& f) { f.string_data_size = 0x10000; }, SymbolFileResult::BadContent,
         ""},
        {"section count the file cannot hold", [](FileSpec& f) { f.counts[0] = 0xFFFFFFFF; },
         SymbolFileResult::BadContent, ""},
        {"globally loaded, not fixed", [](FileSpec& f) { f.sections[1].flags = 2; }, SymbolFileResult::BadContent,
         "A globally loaded section must have a fixed address\n"},
        {"fixed, not globally loaded", [](FileSpec& f) { f.sections[0].flags = 1; }, SymbolFileResult::BadContent,
         "Fixed address sections that aren't globally loaded aren't currently supported\n"},
        {"funcs past the file", [](FileSpec& f) { f.sections[1].num_funcs = 1000; }, SymbolFileResult::BadContent,
         "Failed to read funcs (count: 1000)\n"},
        {"relocs past the file", [](FileSpec& f) { f.sections[1].num_relocs = 1000; }, SymbolFileResult::BadContent,
         "Failed to read relocs (count: 1000)\n"},
        {"huge reloc count", [](FileSpec& f) { f.sections[1].num_relocs = 0xFFFFFFFF; }, SymbolFileResult::BadContent,
         "Failed to read relocs (count: -1)\n"},
        {"function file offset",
         [](FileSpec& f) {
             f.sections[1].funcs[0] = {2, 4};
         },
         SymbolFileResult::BadContent, "Function 0 in section 1 file offset is not a multiple of 4\n"},
        {"function size",
         [](FileSpec& f) {
             f.sections[0].funcs[1] = {0x10, 6};
         },
         SymbolFileResult::BadContent, "Function 1 in section 0 size is not a multiple of 4\n"},
        {"function past its section",
         [](FileSpec& f) {
             f.sections[0].funcs[1] = {0x10, 0x34};
         },
         SymbolFileResult::BadContent, "Function 1 in section 0 extends beyond the section's size of 64\n"},
        {"function offset wrapping",
         [](FileSpec& f) {
             f.sections[0].funcs[1] = {0xFFFFFFF0, 0x20};
         },
         SymbolFileResult::BadContent, "Function 1 in section 0 extends beyond the section's size of 64\n"},
        {"reloc past its section", [](FileSpec& f) { f.sections[1].relocs[0][0] = 8; }, SymbolFileResult::BadContent,
         "Reloc 0 in section 1 lies beyond the section's size of 8\n"},
        {"relocs out of order", [](FileSpec& f) { f.sections[0].relocs[1][0] = 0; }, SymbolFileResult::BadContent,
         "Reloc 1 in section 0 is out of address order\n"},
        {"import index past the imports", [](FileSpec& f) { f.sections[0].relocs[2][2] = 1; },
         SymbolFileResult::BadContent, "Reloc 2 in section 0 references import 1, but only 1 exist\n"},
        {"event index past the events", [](FileSpec& f) { f.sections[0].relocs[3][2] = 1; },
         SymbolFileResult::BadContent, "Reloc 3 in section 0 references event 1, but only 1 exist\n"},
        {"unknown base section", [](FileSpec& f) { f.sections[0].relocs[4][3] = 0x00B00000; },
         SymbolFileResult::BadContent,
         "Reloc 4 in section 0 has a target section vrom (00B00000) that doesn't match any original section\n"},
        {"local section past the sections", [](FileSpec& f) { f.sections[0].relocs[5][3] = kLocal | 2; },
         SymbolFileResult::BadContent, "Reloc 5 in section 0 references local section 2, but only 2 exist\n"},
        {"dependencies past the file", [](FileSpec& f) { f.counts[1] = 1000; }, SymbolFileResult::BadContent,
         "Failed to read dependencies (count: 1000)\n"},
        {"dependency name",
         [](FileSpec& f) {
             f.dependencies[0] = {0, 30, 5};
         },
         SymbolFileResult::BadContent,
         "Dependency 0 has a name start of 30 and size of 5, which extend beyond the string data's total size of "
         "32\n"},
        {"dependency name wrapping",
         [](FileSpec& f) {
             f.dependencies[0] = {0, 0xFFFFFFFF, 2};
         },
         SymbolFileResult::BadContent,
         "Dependency 0 has a name start of 4294967295 and size of 2, which extend beyond the string data's total "
         "size of 32\n"},
        {"imports past the file", [](FileSpec& f) { f.counts[2] = 1000; }, SymbolFileResult::BadContent,
         "Failed to read imports (count: 1000)\n"},
        {"import name",
         [](FileSpec& f) {
             f.imports[0] = {5, 28, 0};
         },
         SymbolFileResult::BadContent,
         "Import 0 has a name start of 5 and size of 28, which extend beyond the string data's total size of 32\n"},
        {"import dependency", [](FileSpec& f) { f.imports[0][2] = 1; }, SymbolFileResult::BadContent,
         "Import 0 belongs to dependency 1, but only 1 dependencies were specified\n"},
        {"import of a repeated mod id",
         [](FileSpec& f) {
             f.dependencies.push_back({0, 0, 5});
             f.imports[0][2] = 1;
         },
         SymbolFileResult::BadContent, "Import 0 belongs to dependency 1, but only 1 dependencies were specified\n"},
        {"dependency events past the file", [](FileSpec& f) { f.counts[3] = 1000; }, SymbolFileResult::BadContent,
         "Failed to read dependency events (count: 1000)\n"},
        {"dependency event name",
         [](FileSpec& f) {
             f.dependency_events[0] = {32, 1, 0};
         },
         SymbolFileResult::BadContent,
         "Dependency event 0 has a name start of 32 and size of 1, which extend beyond the string data's total size "
         "of 32\n"},
        {"replacements past the file", [](FileSpec& f) { f.counts[4] = 1000; }, SymbolFileResult::BadContent,
         "Failed to read replacements (count: 1000)\n"},
        {"replacement function", [](FileSpec& f) { f.replacements[0][0] = 3; }, SymbolFileResult::BadContent,
         "Replacement 0 has a function index of 3, but the symbol file only has 3 functions\n"},
        {"exports past the file", [](FileSpec& f) { f.counts[5] = 1000; }, SymbolFileResult::BadContent,
         "Failed to read exports (count: 1000)\n"},
        {"export function", [](FileSpec& f) { f.exports[0][0] = 3; }, SymbolFileResult::BadContent,
         "Export 0 has a function index of 3, but the symbol file only has 3 functions\n"},
        {"export name",
         [](FileSpec& f) {
             f.exports[0] = {1, 18, 15};
         },
         SymbolFileResult::BadContent,
         "Export 0 has a name start of 18 and size of 15, which extend beyond the string data's total size of 32\n"},
        {"function exported twice",
         [](FileSpec& f) {
             f.exports.push_back({1, 0, 5});
         },
         SymbolFileResult::BadContent, "Function 1 is exported twice (exported and mod_a)\n"},
        {"function exported twice, first by an empty name",
         [](FileSpec& f) {
             f.exports[0] = {1, 0, 0};
             f.exports.push_back({1, 0, 5});
         },
         SymbolFileResult::BadContent, "Function 1 is exported twice ( and mod_a)\n"},
        {"callbacks past the file", [](FileSpec& f) { f.counts[6] = 1000; }, SymbolFileResult::BadContent,
         "Failed to read callbacks (count: 1000)\n"},
        {"callback dependency event", [](FileSpec& f) { f.callbacks[0][0] = 1; }, SymbolFileResult::BadContent,
         "Callback 0 is connected to dependency event 1, but only 1 dependency events were specified\n"},
        {"callback of a dropped dependency event", [](FileSpec& f) { f.dependency_events[0][2] = 5; },
         SymbolFileResult::BadContent,
         "Callback 0 is connected to dependency event 0, but only 0 dependency events were specified\n"},
        {"callback function", [](FileSpec& f) { f.callbacks[0][1] = 3; }, SymbolFileResult::BadContent,
         "Callback 0 uses function 3, but only 3 functions were specified\n"},
        {"events past the file", [](FileSpec& f) { f.counts[7] = 1000; }, SymbolFileResult::BadContent,
         "Failed to read events (count: 1000)\n"},
        {"event name",
         [](FileSpec& f) {
             f.events[0] = {26, 7};
         },
         SymbolFileResult::BadContent,
         "Event 0 has a name start of 26 and size of 7, which extend beyond the string data's total size of 32\n"},
        {"hooks past the file", [](FileSpec& f) { f.counts[8] = 1000; }, SymbolFileResult::BadContent,
         "Failed to read hooks (count: 1000)\n"},
        {"hook function", [](FileSpec& f) { f.hooks[0][0] = 3; }, SymbolFileResult::BadContent,
         "Hook 0 has a function index of 3, but the symbol file only has 3 functions\n"},
        {"one trailing byte", [](FileSpec& f) { f.trailing = 1; }, SymbolFileResult::BadContent, ""},
        {"function one byte past the image", [](FileSpec&) {}, SymbolFileResult::CodeOutOfBinary, "", std::nullopt,
         0x47},
        // Sized from the image, not from the size field: nothing is reserved.
        {"huge function past the image",
         [](FileSpec& f) {
             f.sections[1].size = 0xFFFFFFF0;
             f.sections[1].funcs[0] = {0, 0xFFFFFFF0};
         },
         SymbolFileResult::CodeOutOfBinary, "", std::nullopt, 0x48},
        {"empty function past the image",
         [](FileSpec& f) {
             f.sections[1].size = 0x10;
             f.sections[1].funcs.push_back({0xC, 0});
         },
         SymbolFileResult::CodeOutOfBinary, "", std::nullopt, 0x48},
    };
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        FileSpec spec = well_formed();
        refusal.change(spec);
        std::vector<uint8_t> file = spec.bytes();
        if (refusal.keep) file.resize(*refusal.keep);
        const ParseOutcome parsed = parse(file, code_image(refusal.image_size));
        EXPECT_EQ(parsed.result, refusal.result);
        EXPECT_EQ(parsed.printed, refusal.message);
        EXPECT_TRUE(parsed.context == Context{});
    }
}

TEST(ModSymbolFile, RefusesMoreSectionsThanSectionNumbersHold) {
    FileSpec spec;
    spec.sections.assign(0xFFFD, SectionSpec{0, 0, 0x80800000, 0, 0, {}, {}, {}, {}});
    const ParseOutcome parsed = parse(spec.bytes());
    EXPECT_EQ(parsed.result, SymbolFileResult::BadContent);
    EXPECT_EQ(parsed.printed, "The symbol file has 65533 sections, but at most 65532 are supported\n");
    spec.sections.resize(0xFFFC);
    EXPECT_EQ(parse(spec.bytes()).result, SymbolFileResult::Ok);
}

// Every record may name the same bytes: the names copied stay within a
// bound of the string data (16 times it plus 1 MiB), not the record count.
TEST(ModSymbolFile, BoundsTheNameBytesThatRecordsShare) {
    FileSpec spec;
    spec.strings.assign(4096, 'e');
    const size_t within = (16 * 4096 + (size_t{1} << 20)) / 4096;
    spec.events.assign(within, {0, 4096});
    const ParseOutcome shared = parse(spec.bytes());
    EXPECT_EQ(shared.result, SymbolFileResult::Ok) << shared.printed;
    EXPECT_EQ(shared.context.event_symbols.size(), within);
    spec.events.push_back({0, 4096});
    const ParseOutcome refused = parse(spec.bytes());
    EXPECT_EQ(refused.result, SymbolFileResult::BadContent);
    EXPECT_EQ(refused.printed, "The symbol file's names repeat its string data of 4096 bytes too often\n");
    EXPECT_TRUE(refused.context == Context{});
}

struct Accepted {
    const char* name;
    std::function<void(FileSpec&)> change;
    std::function<void(const Context&)> check;
    size_t image_size = 0x48;
};

TEST(ModSymbolFile, AcceptsTheEdgesOfWellFormedFiles) {
    const std::vector<Accepted> cases{
        {"52 bytes, all counts 0", [](FileSpec& f) { f = FileSpec{}; },
         [](const Context& c) { EXPECT_TRUE(c == Context{}); }},
        {"bits 16 to 30 of a local target are ignored", [](FileSpec& f) { f.sections[0].relocs[5][3] = 0xFFFF0001; },
         [](const Context& c) { EXPECT_EQ(c.sections[0].relocs[5].target_section, 1); }},
        {"section flag bits above 1 are ignored", [](FileSpec& f) { f.sections[1].flags = 0xFFFFFFFF; },
         [](const Context& c) { EXPECT_TRUE(c.sections[1].fixed_address && c.sections[1].globally_loaded); }},
        {"dependency events of an unknown dependency or listed twice are dropped",
         [](FileSpec& f) {
             f.dependency_events = {{0, 5, 9}, {13, 5, 0}, {13, 5, 0}, {26, 5, 0}};
             f.callbacks = {{1, 2}};
         },
         [](const Context& c) {
             EXPECT_EQ(c.dependency_events, (std::vector<VexonZadove::DependencyEvent>{{0, "ready"}, {0, "fired"}}));
             EXPECT_EQ(c.callbacks, (std::vector<VexonZadove::Callback>{{2, 1}}));
             EXPECT_EQ(c.event_symbols.size(), 1u);  // the records after them are still read
         }},
        {"a repeated mod id is entered once",
         [](FileSpec& f) {
             f.dependencies = {{0, 0, 5}, {0, 0, 5}};
         },
         [](const Context& c) {
             EXPECT_EQ(c.dependencies, std::vector<std::string>{"mod_a"});
             EXPECT_EQ(c.dependency_imports_by_name.size(), 1u);
             EXPECT_EQ(c.dependency_events_by_name.size(), 1u);
         }},
        {"two functions share an export name",
         [](FileSpec& f) {
             f.exports.push_back({2, 18, 8});
         },
         [](const Context& c) {
             EXPECT_EQ(c.functions[1].name, "exported");
             EXPECT_EQ(c.functions[2].name, "exported");
             EXPECT_EQ(c.exported_funcs, (std::vector<size_t>{1, 2}));
         }},
        {"a repeated import name maps to the later import",
         [](FileSpec& f) {
             f.imports.push_back({5, 8, 0});
             f.counts[2] = 2;
         },
         [](const Context& c) { EXPECT_EQ(c.dependency_imports_by_name[0].at("dep_func"), 1u); }},
        {"two events of one name",
         [](FileSpec& f) {
             f.events.push_back({26, 5});
         },
         [](const Context& c) {
             EXPECT_EQ(c.event_symbols.size(), 2u);
             EXPECT_EQ(c.reference_symbols_by_name.at("fired").symbol_index, 1u);
         }},
        {"sections at one console address", [](FileSpec& f) { f.sections[1].ram = 0x80800000; },
         [](const Context& c) {
             EXPECT_EQ(c.functions_by_vram.at(0x80800000), (std::vector<size_t>{0, 2}));
         }},
        {"a function ending at the image's end and an empty one there",
         [](FileSpec& f) {
             f.sections[1].size = 0x10;
             f.sections[1].funcs.push_back({0x8, 0});
         },
         [](const Context& c) { EXPECT_TRUE(c.functions[3].words.empty()); }},
        {"relocations at one address keep their order", [](FileSpec& f) { f.sections[0].relocs[1][0] = 4; },
         [](const Context& c) { EXPECT_EQ(c.sections[0].relocs[1].type, 6); }},
    };
    for (const Accepted& accepted : cases) {
        SCOPED_TRACE(accepted.name);
        FileSpec spec = well_formed();
        accepted.change(spec);
        const ParseOutcome parsed = parse(spec.bytes(), code_image(accepted.image_size));
        ASSERT_EQ(parsed.result, SymbolFileResult::Ok) << parsed.printed;
        EXPECT_EQ(parsed.printed, "");
        accepted.check(parsed.context);
    }
}

// What the writer needs beyond what the reader fills.
void prepare_for_writing(Context& c) {
    c.section_functions.assign(c.sections.size(), {});
    for (size_t i = 0; i < c.functions.size(); ++i) c.section_functions[c.functions[i].section_index].push_back(i);
    c.reference_sections.resize(kBaseSection + 1u);
    c.reference_sections[kBaseSection].rom_addr = kBaseVrom;
}

TEST(ModSymbolFile, WritesBackTheRecordsItRead) {
    FileSpec spec = well_formed();
    const std::vector<uint8_t> file = spec.bytes();
    ParseOutcome parsed = parse(file);
    ASSERT_EQ(parsed.result, SymbolFileResult::Ok);
    prepare_for_writing(parsed.context);
    // Only the low byte of a relocation type is kept.
    spec.sections[0].relocs[4][1] = 4;
    EXPECT_EQ(VexonZadove::symbols_to_bin_v1(parsed.context), spec.bytes());

    // Flag bits the format does not define are dropped, the rest kept.
    spec.replacements[0][3] = 0xFFFFFFFF;
    spec.hooks[0][3] = 0xFFFFFFFE;
    spec.sections[1].flags = 0x7;
    spec.dependencies[0][0] = 0x1234;
    ParseOutcome noisy = parse(spec.bytes());
    ASSERT_EQ(noisy.result, SymbolFileResult::Ok);
    prepare_for_writing(noisy.context);
    spec.replacements[0][3] = 1;
    spec.hooks[0][3] = 0;
    spec.sections[1].flags = 3;
    spec.dependencies[0][0] = 0;
    EXPECT_EQ(VexonZadove::symbols_to_bin_v1(noisy.context), spec.bytes());
}

TEST(ModSymbolFile, WriterReportsTargetsItCannotWrite) {
    struct Case {
        const char* name;
        std::function<void(Context&)> change;
        std::string message;
    };
    const std::vector<Case> cases{
        {"absolute target", [](Context& c) { c.sections[0].relocs[0].target_section = VexonZadove::SectionAbsolute; },
         "Internal error: reloc 0 in section 0 references an absolute symbol and should have been relocated "
         "already. Please report this issue.\n"},
        {"local section past the sections", [](Context& c) { c.sections[0].relocs[1].target_section = 2; },
         "Internal error: reloc 1 in section 0 references section 2, but only 2 exist. Please report this issue.\n"},
        {"base section without its ROM address", [](Context& c) { c.reference_sections.clear(); },
         "Internal error: reloc 4 in section 0 references base section 7, but only 0 are known. Please report this "
         "issue.\n"},
    };
    for (const Case& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        ParseOutcome parsed = parse(well_formed().bytes());
        ASSERT_EQ(parsed.result, SymbolFileResult::Ok);
        prepare_for_writing(parsed.context);
        test_case.change(parsed.context);
        testing::internal::CaptureStdout();
        const std::vector<uint8_t> written = VexonZadove::symbols_to_bin_v1(parsed.context);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), test_case.message);
        EXPECT_TRUE(written.empty());
    }
}

TEST(ModContext, EventsMovesAndSharedAddresses) {
    Context c;
    c.add_event_symbol("tick");
    c.add_event_symbol("tock");
    c.add_event_symbol("tick");
    ASSERT_EQ(c.event_symbols.size(), 3u);
    EXPECT_EQ(c.event_symbols[2], (VexonZadove::ReferenceSymbol{"tick", VexonZadove::SectionEvent, 0, true}));
    EXPECT_EQ(c.reference_symbols_by_name.at("tick").symbol_index, 2u);
    EXPECT_EQ(c.reference_symbols_by_name.at("tock").symbol_index, 1u);

    Context source = filled_context();
    source.lookup_all_calls = true;
    Context target;
    target = std::move(source);
    EXPECT_EQ(target.sections.size(), 2u);
    EXPECT_TRUE(target.trace_mode && target.lookup_all_calls);
    Context fresh;
    fresh.trace_mode = true;
    fresh.lookup_all_calls = true;
    EXPECT_TRUE(source == fresh);  // containers emptied, flags kept
    Context constructed(std::move(target));
    EXPECT_TRUE(target.sections.empty() && target.functions.empty() && target.event_symbols.empty());
    EXPECT_EQ(constructed.rom, (std::vector<uint8_t>{1, 2, 3}));
}

// A mod with a switch (a jump table of R_MIPS_32 words), data reached through
// HI16/LO16 pairs, calls to its own functions, to an import, to an event and
// to a base-game function.
constexpr const char* kModSource = R"(
extern int dep_add(int, int);
extern void on_fired(int);
extern int base_random(void);
static const char* const names[] = {"north", "east", "south", "west"};
int counter;
int table_pick(int x) {
    switch (x) {
    case 0: return 11;
    case 1: return dep_add(x, 2);
    case 2: return 37;
    case 3: return 41;
    case 4: return base_random();
    case 5: return 99;
    default: return -1;
    }
}
int bump(int n) {
    counter += n;
    on_fired(n);
    return table_pick(n) + names[n & 3][0];
}
void on_ready(void) { counter = 0; }
)";

TEST(ModSymbolFile, ACrossCompiledModPacksAndReadsBack) {
    zadove::test::TempDir dir;
    zadove::test::ModPackOptions options;
    options.dependencies = {"other_mod"};
    options.imports = {{"dep_add", 0}};
    options.events = {"on_fired"};
    options.base_symbols = {{"base_random", {3, 0x00B3C000, 0x120}}};
    options.exports = {"bump"};
    options.callbacks = {{{0, "ready"}, "on_ready"}};
    options.replacements = {{"table_pick", 0x00B3C000, 0x80300000, 1}};
    options.hooks = {{"on_ready", 0x00B3C000, 0x80300400, 0}};
    const zadove::test::CrossBuild build =
        zadove::test::cross_compile_mod(kModSource, zadove::test::outside_symbol_names(options), dir.path());
    ASSERT_TRUE(build.error.empty()) << build.error;
    const zadove::test::PackedMod mod = zadove::test::pack_mod_elf(zadove::test::read_bytes_file(build.elf), options);
    ASSERT_TRUE(mod.error.empty()) << mod.error;
    ASSERT_TRUE(zadove::test::write_mod_files(mod, dir.path()));

    const std::vector<uint8_t> symbols = zadove::test::read_bytes_file(dir / "mod_syms.bin");
    const std::vector<uint8_t> image = zadove::test::read_bytes_file(dir / "mod_binary.bin");
    Context parsed;
    ASSERT_EQ(VexonZadove::parse_mod_symbols(symbols, image, mod.base_sections_by_vrom, parsed), SymbolFileResult::Ok);
    Context expected = mod.context;
    expected.section_functions.clear();
    expected.reference_sections.clear();
    EXPECT_TRUE(parsed == expected);

    // The fixture has what it is meant to show.
    const VexonZadove::Section& section = parsed.sections.at(0);
    auto count = [&](auto predicate) { return std::count_if(section.relocs.begin(), section.relocs.end(), predicate); };
    EXPECT_GE(count([](const VexonZadove::Reloc& r) { return r.type == 2 && !r.reference_symbol; }), 6);
    EXPECT_GE(count([](const VexonZadove::Reloc& r) { return r.target_section == VexonZadove::SectionImport; }), 1);
    EXPECT_GE(count([](const VexonZadove::Reloc& r) { return r.target_section == VexonZadove::SectionEvent; }), 1);
    EXPECT_GE(count([](const VexonZadove::Reloc& r) { return r.target_section == 3 && r.reference_symbol; }), 1);
    EXPECT_GE(count([](const VexonZadove::Reloc& r) { return r.type == 5; }), 1);
    EXPECT_EQ(parsed.functions.at(mod.function_index.at("bump")).name, "bump");
    EXPECT_GT(section.bss_size, 0u);

    // And the file it reads back is written again byte for byte.
    Context rewritten = parsed;
    rewritten.section_functions = mod.context.section_functions;
    rewritten.reference_sections = mod.context.reference_sections;
    EXPECT_EQ(VexonZadove::symbols_to_bin_v1(rewritten), symbols);
}

}  // namespace
