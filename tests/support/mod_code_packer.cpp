/*
 * Builds a mod's C source into a linked MIPS ELF and turns that ELF into the code image and symbol
 * context of a mod. Symbols that live outside the mod are given placeholder addresses at link
 * time, so the link succeeds; the packer later recognises them by name and writes them as
 * references to imports, events or base sections. For that, the names handed to cross_compile_mod
 * have to be covered by the options given to pack_mod_elf, which outside_symbol_names takes care
 * of. Failures come back as text in the result, and write_mod_files stores a packed mod on disk.
 */
#include "zadove_test/mod_code_packer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "zadove_test/files.h"
#include "zadoveiler/mod_symbols.h"

extern char** environ;

namespace zadove::test {

namespace {

constexpr const char* kCompiler = "mips-linux-gnu-gcc";
constexpr const char* kLinker = "mips-linux-gnu-ld";
// Shares its top four bits with addresses from 0x80000000 on, because a MIPS jal can only reach a
// target in its own 256 MB region. With a mod linked there, calls to the placeholders can be
// encoded. The values themselves carry no meaning later on.
constexpr uint32_t kPlaceholderBase = 0x8F000000;

// Takes the first executable match in PATH order. Empty PATH elements are skipped, and an empty
// path is returned when nothing matches.
std::filesystem::path find_tool(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Runs the tool with its output (both streams) into `log`; its exit status.
int run_tool(const std::filesystem::path& tool, std::vector<std::string> args, const std::filesystem::path& log) {
    // argv only borrows the characters of `name` and `args`, so neither may be changed or
    // destroyed before posix_spawn returns. This is also why `args` is taken by value: the strings
    // have to be writable for the char* array.
    std::vector<char*> argv;
    std::string name = tool.string();
    argv.push_back(name.data());
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Has to come after the open of stream 1, since file actions run in the order they were added.
    // Sharing one open file keeps both streams at a common offset, so they do not overwrite each
    // other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number when it cannot start the tool. That case and a tool
    // ended by a signal both give -1, so callers need only compare with 0.
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Neither reader checks its range: the caller makes sure that the bytes from `at` on exist. The
// bytes are put together by shifts, so the result does not depend on the host's byte order.
uint16_t be16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }
uint32_t be32(std::span<const uint8_t> b, size_t at) {
    return (static_cast<uint32_t>(b[at]) << 24) | (static_cast<uint32_t>(b[at + 1]) << 16) |
           (static_cast<uint32_t>(b[at + 2]) << 8) | b[at + 3];
}

constexpr uint32_t kShtProgbits = 1;
constexpr uint32_t kShtSymtab = 2;
constexpr uint32_t kShtNobits = 8;
constexpr uint32_t kShtRel = 9;
constexpr uint32_t kShfAlloc = 2;
// The section index of absolute symbols. Those defined by --defsym at link time get it, which is
// how the packer tells an outside symbol from one of the mod's own.
constexpr uint16_t kShnAbs = 0xFFF1;
constexpr uint8_t kSttFunc = 2;

struct ElfSection {
    std::string name;
    uint32_t type, flags, addr, offset, size, link, info;
};

struct ElfSymbol {
    std::string name;
    uint32_t value, size;
    uint8_t type;
    uint16_t shndx;
};

// In a linked file `address` is the virtual address of the patched word, not an offset into its
// section. `symbol` is an index into the symbol table.
struct ElfReloc {
    uint32_t address;
    uint32_t symbol;
    uint8_t type;
};

// Also stops at the end of the file, so a name without its closing zero is cut there and an offset
// past the end gives an empty string.
std::string c_string(std::span<const uint8_t> elf, size_t at) {
    std::string out;
    while (at < elf.size() && elf[at] != 0) {
        out.push_back(static_cast<char>(elf[at++]));
    }
    return out;
}

}  // namespace

std::vector<std::string> outside_symbol_names(const ModPackOptions& options) {
    std::vector<std::string> names;
    for (const auto& [name, dependency] : options.imports) {
        names.push_back(name);
    }
    names.insert(names.end(), options.events.begin(), options.events.end());
    for (const auto& [name, symbol] : options.base_symbols) {
        names.push_back(name);
    }
    return names;
}

// Leaves its files under fixed names in `dir`, so two builds that must both be kept need separate
// folders. On failure the path is empty and the error holds the tool's log; each tool run
// truncates that log, so it shows the failing tool only.
CrossBuild cross_compile_mod(const std::string& c_source, const std::vector<std::string>& outside_symbols,
                             const std::filesystem::path& dir, uint32_t link_address, const std::string& optimisation) {
    const std::filesystem::path compiler = find_tool(kCompiler);
    const std::filesystem::path linker = find_tool(kLinker);
    if (compiler.empty() || linker.empty()) {
        return {{},
                std::string(compiler.empty() ? kCompiler : kLinker) +
                    " not found on PATH: scripts/install-deps.sh installs gcc-mips-linux-gnu and "
                    "binutils-mips-linux-gnu"};
    }
    const auto source = dir / "mod.c";
    const auto object = dir / "mod.o";
    const auto script = dir / "mod.ld";
    const auto elf = dir / "mod.elf";
    const auto log = dir / "build.log";
    write_text_file(source, c_source);
    char origin[64];
    std::snprintf(origin, sizeof origin, "  . = 0x%08" PRIX32 ";\n", link_address);
    // One run of bytes: code, read-only data, data, then the zero-filled data.
    write_text_file(script, std::string("SECTIONS {\n") + origin +
                                "  .text : { *(.text*) }\n"
                                "  .rodata : { *(.rodata*) }\n"
                                "  .data : { *(.data*) *(.sdata*) }\n"
                                "  .bss : { *(.sbss*) *(.bss*) *(COMMON) }\n"
                                "  /DISCARD/ : { *(.reginfo) *(.MIPS.abiflags) *(.pdr) *(.comment) "
                                "*(.gnu.attributes) *(.mdebug*) *(.note*) *(.eh_frame*) }\n"
                                "}\n");
    // Without PIC, abicalls and small data, the compiler addresses symbols by absolute HI16/LO16
    // pairs, direct jumps and 32-bit words. Code that went through a global offset table or $gp
    // would carry relocation types that pack_mod_elf refuses.
    std::vector<std::string> compile{"-mabi=32", "-mfp32", "-mno-abicalls", "-fno-pic", "-G0"};
    // Splits at whitespace only, so a flag cannot contain a space. These flags follow the fixed
    // ones, and where GCC lets the last of two opposing options win, they take precedence.
    std::istringstream flags(optimisation);
    for (std::string flag; flags >> flag;) {
        compile.push_back(flag);
    }
    // The console's CPU unless the flags name another.
    if (std::none_of(compile.begin(), compile.end(), [](const std::string& f) { return f.starts_with("-march="); })) {
        compile.insert(compile.begin(), "-march=mips3");
    }
    compile.insert(compile.end(), {"-c", source.string(), "-o", object.string()});
    if (run_tool(compiler, std::move(compile), log) != 0) {
        return {{}, "cross compiler failed:\n" + read_text_file(log)};
    }
    // --emit-relocs keeps the relocations in the linked file; without them the packer could not
    // tell which words depend on the load address. The entry point is given as 0 since a mod has
    // no start symbol.
    std::vector<std::string> args{"-T", script.string(), "--emit-relocs", "-e", "0", "-o", elf.string()};
    uint32_t placeholder = kPlaceholderBase;
    for (const std::string& name : outside_symbols) {
        char defsym[64];
        std::snprintf(defsym, sizeof defsym, "=0x%08" PRIX32, placeholder);
        // Gives each name an address of its own: the first is passed as name=0x8F000000, the third
        // as name=0x8F000020.
        placeholder += 0x10;
        args.push_back("--defsym");
        args.push_back(name + defsym);
    }
    args.push_back(object.string());
    if (run_tool(linker, args, log) != 0) {
        return {{}, "cross linker failed:\n" + read_text_file(log)};
    }
    return {elf, {}};
}

// The order of the stages matters: the address range comes before the image, the image before the
// functions and relocations that read from it, the dependencies before imports and callbacks that
// index them, and the function index before exports, callbacks, replacements and hooks, which look
// up names in it.
PackedMod pack_mod_elf(std::span<const uint8_t> elf, const ModPackOptions& options) {
    PackedMod out;
    // Returns a fresh PackedMod, so a failure halfway through never hands out a partly filled
    // context.
    auto fail = [&](std::string why) {
        PackedMod failed;
        failed.error = std::move(why);
        return failed;
    };
    // An ELF32 header is 52 bytes long, so past this check the fixed header fields below can be
    // read without further range checks.
    if (elf.size() < 52 || elf[0] != 0x7F || elf[1] != 'E' || elf[4] != 1 || elf[5] != 2) {
        return fail("not a big-endian 32-bit ELF");
    }
    const uint32_t shoff = be32(elf, 0x20);
    const uint16_t shentsize = be16(elf, 0x2E);
    const uint16_t shnum = be16(elf, 0x30);
    const uint16_t shstrndx = be16(elf, 0x32);
    // The sum is made in 64 bits so that a large table offset cannot wrap round and pass.
    // Requiring shstrndx below shnum also refuses a file with no sections.
    if (shentsize != 40 || uint64_t{shoff} + uint64_t{shnum} * 40 > elf.size() || shstrndx >= shnum) {
        return fail("bad section headers");
    }
    std::vector<ElfSection> sections(shnum);
    for (size_t i = 0; i < shnum; ++i) {
        const size_t at = shoff + 40 * i;
        sections[i] = ElfSection{{},
                                 be32(elf, at + 4),
                                 be32(elf, at + 8),
                                 be32(elf, at + 12),
                                 be32(elf, at + 16),
                                 be32(elf, at + 20),
                                 be32(elf, at + 24),
                                 be32(elf, at + 28)};
        // Zero-filled sections take up no bytes in the file, so their offset and size are not held
        // against its length.
        if (sections[i].type != kShtNobits && uint64_t{sections[i].offset} + sections[i].size > elf.size()) {
            return fail("section past the file");
        }
    }
    for (size_t i = 0; i < shnum; ++i) {
        sections[i].name = c_string(elf, sections[shstrndx].offset + be32(elf, shoff + 40 * i));
    }

    // The mod's one section spans every allocated section.
    uint32_t base = UINT32_MAX, data_end = 0, bss_end = 0;
    for (const ElfSection& s : sections) {
        if ((s.flags & kShfAlloc) == 0 || s.size == 0) {
            continue;
        }
        base = std::min(base, s.addr);
        if (s.type == kShtNobits) {
            bss_end = std::max(bss_end, s.addr + s.size);
        } else {
            data_end = std::max(data_end, s.addr + s.size);
        }
    }
    if (base == UINT32_MAX) {
        return fail("no allocated sections");
    }
    // Rounds the stored part up to whole words; std::max covers a mod with zero-filled data only,
    // where data_end is still 0. With base 0x80400000, data up to 0x80400123 and zero-filled data
    // up to 0x80400200, the image is 0x124 bytes and the bss size 0xDC. Raising bss_end to
    // data_end on the next line keeps that size from going below zero.
    data_end = (std::max(data_end, base) + 3) & ~3u;
    bss_end = std::max(bss_end, data_end);
    out.image.assign(data_end - base, 0);
    for (const ElfSection& s : sections) {
        if ((s.flags & kShfAlloc) != 0 && s.type == kShtProgbits && s.size != 0) {
            std::copy_n(elf.begin() + s.offset, s.size, out.image.begin() + (s.addr - base));
        }
    }

    std::vector<ElfSymbol> symbols;
    for (const ElfSection& s : sections) {
        if (s.type != kShtSymtab) {
            continue;
        }
        const ElfSection& names = sections.at(s.link);
        for (uint32_t at = s.offset; at + 16 <= s.offset + s.size; at += 16) {
            // Every entry is kept, the null one at index 0 included, because relocations refer to
            // symbols by their position in this table.
            symbols.push_back(ElfSymbol{c_string(elf, names.offset + be32(elf, at)), be32(elf, at + 4),
                                        be32(elf, at + 8), static_cast<uint8_t>(elf[at + 12] & 0xF),
                                        be16(elf, at + 14)});
        }
    }

    VexonZadove::Context& context = out.context;
    VexonZadove::Section section;
    section.rom_addr = 0;
    section.ram_addr = base;
    section.size = data_end - base;
    section.bss_size = bss_end - data_end;
    section.name = "mod_section_0";
    section.relocatable = true;
    section.fixed_address = options.fixed_globally_loaded;
    section.globally_loaded = options.fixed_globally_loaded;

    std::vector<const ElfSymbol*> functions;
    for (const ElfSymbol& symbol : symbols) {
        // The test against shnum has to come before the lookup in `sections`: absolute symbols
        // carry the reserved index 0xFFF1, which is no position in that vector.
        if (symbol.type == kSttFunc && symbol.shndx != 0 && symbol.shndx < shnum &&
            (sections[symbol.shndx].flags & kShfAlloc) != 0) {
            // These pointers go into `symbols`, which therefore must not grow from here on.
            functions.push_back(&symbol);
        }
    }
    std::sort(functions.begin(), functions.end(),
              [](const ElfSymbol* a, const ElfSymbol* b) { return a->value < b->value; });
    context.section_functions.emplace_back();
    for (const ElfSymbol* symbol : functions) {
        VexonZadove::Function function;
        function.vram = symbol->value;
        function.rom = symbol->value - base;
        function.words.resize(symbol->size / 4);
        // Copies the bytes as they stand, so the words stay in big-endian order in memory whatever
        // the host. A symbol size that is no multiple of 4 loses its remainder: 10 bytes give 2
        // words.
        std::copy_n(out.image.begin() + function.rom, 4 * function.words.size(),
                    reinterpret_cast<uint8_t*>(function.words.data()));
        const size_t index = context.functions.size();
        out.function_index[symbol->name] = index;
        context.functions_by_vram[function.vram].push_back(index);
        context.section_functions[0].push_back(index);
        context.functions.push_back(std::move(function));
    }

    for (const std::string& id : options.dependencies) {
        // The index is the list's length before the push, so it matches the position the id then
        // gets. A repeated id keeps its first index and adds nothing, which shifts the indices of
        // the ids after it.
        if (context.dependencies_by_name.emplace(id, context.dependencies.size()).second) {
            context.dependencies.push_back(id);
        }
    }
    context.dependency_events_by_name.resize(context.dependencies.size());
    context.dependency_imports_by_name.resize(context.dependencies.size());
    std::map<std::string, uint32_t> import_index;
    for (const auto& [name, dependency] : options.imports) {
        import_index[name] = static_cast<uint32_t>(context.import_symbols.size());
        context.dependency_imports_by_name.at(dependency)[name] = context.import_symbols.size();
        context.import_symbols.push_back(
            {VexonZadove::ReferenceSymbol{name, VexonZadove::SectionImport, 0, true}, dependency});
    }
    std::map<std::string, uint32_t> event_index;
    for (const std::string& name : options.events) {
        event_index[name] = static_cast<uint32_t>(context.event_symbols.size());
        context.add_event_symbol(name);
    }
    for (const auto& [name, symbol] : options.base_symbols) {
        // The vector is indexed by section number, so it grows as far as the number needs: if
        // section 5 comes first, six entries exist, and those not named by a symbol keep their
        // default values.
        if (context.reference_sections.size() <= symbol.section_number) {
            context.reference_sections.resize(symbol.section_number + 1u);
        }
        context.reference_sections[symbol.section_number].rom_addr = symbol.section_rom;
        out.base_sections_by_vrom[symbol.section_rom] = symbol.section_number;
    }

    // Relocations, with each target read back from the linked words.
    auto word_at = [&](uint32_t address) -> std::optional<uint32_t> {
        // Testing against base first keeps the subtraction from wrapping. Addresses in the
        // zero-filled part have no stored word and give nullopt.
        if (address < base || address - base + 4 > out.image.size()) {
            return std::nullopt;
        }
        return be32(out.image, address - base);
    };
    for (const ElfSection& rel : sections) {
        // `info` of a relocation section names the section it patches; those for sections that are
        // not loaded, such as debug data, are passed over.
        if (rel.type != kShtRel || rel.info >= shnum || (sections[rel.info].flags & kShfAlloc) == 0) {
            continue;
        }
        std::vector<ElfReloc> relocs;
        for (uint32_t at = rel.offset; at + 8 <= rel.offset + rel.size; at += 8) {
            const uint32_t info = be32(elf, at + 4);
            // The upper 24 bits are the symbol, the low 8 the type: 0x00000C05 is symbol 12 with
            // type 5, a HI16.
            relocs.push_back(ElfReloc{be32(elf, at), info >> 8, static_cast<uint8_t>(info & 0xFF)});
        }
        for (size_t k = 0; k < relocs.size(); ++k) {
            const ElfReloc& r = relocs[k];
            if (r.type == 0) {
                continue;
            }
            if (r.type != VexonZadove::RelocMips32 && r.type != VexonZadove::RelocMips26 &&
                r.type != VexonZadove::RelocMipsHi16 && r.type != VexonZadove::RelocMipsLo16) {
                return fail("relocation type " + std::to_string(r.type) + " at " + std::to_string(r.address));
            }
            if (r.symbol >= symbols.size()) {
                return fail("relocation symbol past the table");
            }
            const ElfSymbol& symbol = symbols[r.symbol];
            VexonZadove::Reloc reloc;
            reloc.address = r.address;
            reloc.type = r.type;
            if (symbol.shndx == kShnAbs || symbol.shndx == 0) {
                // The name alone decides, and the placeholder address is ignored. A name listed
                // more than once counts as an import first, then as an event, then as a base
                // symbol.
                if (auto found = import_index.find(symbol.name); found != import_index.end()) {
                    reloc.target_section = VexonZadove::SectionImport;
                    reloc.symbol_index = found->second;
                } else if (auto event = event_index.find(symbol.name); event != event_index.end()) {
                    reloc.target_section = VexonZadove::SectionEvent;
                    reloc.symbol_index = event->second;
                } else if (auto base_symbol = options.base_symbols.find(symbol.name);
                           base_symbol != options.base_symbols.end()) {
                    reloc.target_section = base_symbol->second.section_number;
                    reloc.target_section_offset = base_symbol->second.section_offset;
                } else {
                    return fail("symbol " + symbol.name + " lies outside the mod but the options do not name it");
                }
                reloc.reference_symbol = true;
            } else {
                // The linker has already put the final address into the instruction or data word,
                // addend included, so the target is taken from there and not from the symbol's
                // value.
                const std::optional<uint32_t> word = word_at(r.address);
                if (!word) {
                    return fail("relocated word outside the image");
                }
                uint32_t target = 0;
                if (r.type == VexonZadove::RelocMips32) {
                    target = *word;
                } else if (r.type == VexonZadove::RelocMips26) {
                    // A jump stores 26 bits of a word address; the top four bits come from the
                    // address of its delay slot. At 0x80400010 the word 0x0C100040 gives
                    // 0x00400100 from its low bits and so the target 0x80400100.
                    target = ((r.address + 4) & 0xF0000000u) | ((*word & 0x03FFFFFFu) << 2);
                } else {
                    // A HI16 pairs with the next LO16 of its symbol, a LO16
                    // with the previous HI16.
                    std::optional<size_t> hi, lo;
                    if (r.type == VexonZadove::RelocMipsHi16) {
                        hi = k;
                        for (size_t j = k + 1; j < relocs.size() && !lo; ++j) {
                            if (relocs[j].type == VexonZadove::RelocMipsLo16 && relocs[j].symbol == r.symbol) {
                                lo = j;
                            }
                        }
                    } else {
                        lo = k;
                        // Starts at the entry before k and ends at 0 without the unsigned index
                        // wrapping. Several LO16 may find the same HI16, as when one loaded upper
                        // half serves more than one access.
                        for (size_t j = k; j-- > 0 && !hi;) {
                            if (relocs[j].type == VexonZadove::RelocMipsHi16 && relocs[j].symbol == r.symbol) {
                                hi = j;
                            }
                        }
                    }
                    if (!hi || !lo) {
                        return fail("unpaired HI16/LO16 at " + std::to_string(r.address));
                    }
                    const uint32_t high = *word_at(relocs[*hi].address) & 0xFFFF;
                    const uint32_t low = *word_at(relocs[*lo].address) & 0xFFFF;
                    // The low half is signed, and the linker raises the high half to make up for
                    // it: 0x80409000 is stored as 0x8041 and 0x9000, and 0x80410000 - 0x7000 gives
                    // it back.
                    target = (high << 16) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(low)));
                }
                // A target equal to bss_end is allowed, since code may hold the address just past
                // the last object, as a loop's end pointer does.
                if (target < base || target > bss_end) {
                    return fail("relocation target outside the mod");
                }
                reloc.target_section = 0;
                reloc.target_section_offset = target - base;
                reloc.reference_symbol = false;
            }
            section.relocs.push_back(reloc);
        }
    }
    // Relocations were gathered one ELF section at a time, so address order across sections is
    // only established here.
    std::stable_sort(section.relocs.begin(), section.relocs.end(),
                     [](const VexonZadove::Reloc& a, const VexonZadove::Reloc& b) { return a.address < b.address; });
    // Moves `section` away, so everything that fills it has to happen above. It becomes section 0,
    // the one whose function list was added earlier.
    context.sections.push_back(std::move(section));

    auto function_of = [&](const std::string& name) -> std::optional<uint32_t> {
        auto found = out.function_index.find(name);
        if (found == out.function_index.end()) {
            return std::nullopt;
        }
        return static_cast<uint32_t>(found->second);
    };
    for (const std::string& name : options.exports) {
        const std::optional<uint32_t> index = function_of(name);
        if (!index) {
            return fail("no function " + name + " to export");
        }
        context.exported_funcs.push_back(*index);
        context.functions[*index].name = name;
    }
    for (const auto& [event, function] : options.callbacks) {
        const std::optional<uint32_t> index = function_of(function);
        if (!index || event.first >= context.dependencies.size()) {
            return fail("bad callback " + function);
        }
        auto& by_name = context.dependency_events_by_name[event.first];
        // emplace leaves an existing entry alone and returns it, so two callbacks on the same
        // event of one dependency share a single dependency event index.
        auto [entry, added] = by_name.emplace(event.second, context.dependency_events.size());
        if (added) {
            context.dependency_events.push_back({event.first, event.second});
        }
        context.callbacks.push_back({*index, entry->second});
    }
    for (const ModPackOptions::Patch& patch : options.replacements) {
        const std::optional<uint32_t> index = function_of(patch.function);
        if (!index) {
            return fail("no function " + patch.function + " to replace with");
        }
        // The target in the base program is named by its section's ROM address and the function's
        // RAM address; the mod's side is an index into context.functions.
        context.replacements.push_back({*index, patch.base_section_vrom, patch.base_vram, patch.flags});
    }
    for (const ModPackOptions::Patch& patch : options.hooks) {
        const std::optional<uint32_t> index = function_of(patch.function);
        if (!index) {
            return fail("no function " + patch.function + " to hook with");
        }
        context.hooks.push_back({*index, patch.base_section_vrom, patch.base_vram, patch.flags});
    }
    return out;
}

bool write_mod_files(const PackedMod& mod, const std::filesystem::path& dir) {
    // The symbols are converted before anything is written, so when the conversion yields nothing,
    // neither file is touched.
    const std::vector<uint8_t> symbols = VexonZadove::symbols_to_bin_v1(mod.context);
    if (symbols.empty()) {
        return false;
    }
    write_bytes_file(dir / "mod_syms.bin", symbols);
    write_bytes_file(dir / "mod_binary.bin", mod.image);
    return true;
}

}  // namespace zadove::test
