// Loading code mods into a small game: two host functions of one game
// section, a mod cross-compiled for the console that replaces one, hooks the
// other, reads an option through the base game's export and raises an event
// of its own; then unloading it and loading it again.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "mods_test_util.h"
#include "safe_file/read_file.h"
#include "zadove/heap.h"
#include "zadove/mod_code_handles.h"
#include "zadove/mod_facade.h"
#include "zadove/overlays.h"
#include "zadove/version.h"
#include "zadove/zadove.h"
#include "zadove_test/child_process.h"
#include "zadove_test/harness.h"
#include "zadove_test/mod_code_packer.h"
#include "zadoveiler/cgenerator.h"
#include "zadoveiler/context.h"
#include "zadoveiler/generator.h"

// The game's functions: each keeps a body of its own of at least 16 bytes,
// as the game's translated functions are built, so a jump can be written
// over its start and taken back.
extern "C" {
__attribute__((noinline, noipa, patchable_function_entry(16))) void test_game_func_a(uint8_t*, zadove_context* ctx) {
    ctx->r2 = 1;
}
__attribute__((noinline, noipa, patchable_function_entry(16))) void test_game_func_b(uint8_t*, zadove_context* ctx) {
    ctx->r2 = 2;
}
}

// Every mapping request of this program's own code passes here (the system
// loader and the allocator map on their own), so a test can see whether
// memory was ever asked to be writable and executable at once.
std::atomic<int> writable_executable_requests{0};
std::atomic<int> executable_requests{0};

namespace {
void note_protection(int prot) {
    if ((prot & PROT_EXEC) == 0) return;
    executable_requests++;
    if ((prot & PROT_WRITE) != 0) writable_executable_requests++;
}

}  // namespace

extern "C" {
void* mmap(void* address, size_t length, int prot, int flags, int fd, off_t offset) {
    note_protection(prot);
    return reinterpret_cast<void*>(syscall(SYS_mmap, address, length, prot, flags, fd, offset));
}
int mprotect(void* address, size_t length, int prot) {
    note_protection(prot);
    return static_cast<int>(syscall(SYS_mprotect, address, length, prot));
}
}

namespace {

using namespace zadove::mods;
namespace fs = std::filesystem;

constexpr uint32_t kGameRom = 0x1000;
constexpr uint32_t kGameRam = 0x80100000;
constexpr uint32_t kModLoad = 0x81000000;
constexpr uint32_t kHookMark = 0x80700000;    // the hook writes here
constexpr uint32_t kEventMark = 0x80700004;   // the event's callback writes here
constexpr uint32_t kReturnMark = 0x80700008;  // the return hook writes here

constexpr const char* kModSource = R"(
unsigned zadove_get_config_u32(const char* id);
int zadovehook_get_return_s32(void);
void mod_ready(int value);
int func_a(int x) { return (int)zadove_get_config_u32("speed") + x; }
void on_ready(int value) { *(volatile int*)0x80700004 = value * 2; }
void func_b_hook(int a0) { *(volatile int*)0x80700000 = 7 + a0; }
void func_b_return_hook(void) { *(volatile int*)0x80700008 = zadovehook_get_return_s32(); }
int mod_entry(int v) { mod_ready(v); return v + 1; }
)";

class ModLoadingTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        // Kept by the fixture: the runtime reads the table it installs.
        sections
            .add({kGameRom, kGameRam, 0x20, 0, {{test_game_func_a, 0x0, 0x10}, {test_game_func_b, 0x10, 0x10}}, {}},
                 false)
            .install(1);
        // Game function B's own MIPS code in the ROM, for its translation
        // with the hook: v0 = 2, return.
        std::vector<uint8_t> rom(0x2000, 0);
        const uint32_t words[] = {0x24020002, 0x03E00008, 0, 0};
        for (size_t i = 0; i < 4; i++) {
            for (int b = 0; b < 4; b++) rom[kGameRom + 0x10 + 4 * i + b] = uint8_t(words[i] >> (24 - 8 * b));
        }
        zadove::set_rom_contents(std::move(rom));
        testing::internal::CaptureStdout();
        zadove::init_heap(rdram(), 0x82000000);
        testing::internal::GetCapturedStdout();
        zadove::set_project_version({1, 0, 0, {}});
        register_config_exports();
        register_hook_exports();
        VexonZadove::live_zadoveiler_init();
        zadove::register_config_path(data.path());
        std::lock_guard lock(context_mutex());
        mods_test::prepare_context(context(), data.path());
    }
    void TearDown() override {
        {
            std::lock_guard lock(context_mutex());
            context().unload_mods();
        }
        close_mods();
    }

    // The mod built, packed and written as a folder mod; empty on success.
    std::string add_code_mod(const std::string& id) {
        zadove::test::ModPackOptions options;
        options.dependencies = {"*", "."};
        options.imports["zadove_get_config_u32"] = 0;
        options.imports["zadovehook_get_return_s32"] = 0;
        options.events = {"mod_ready"};
        options.callbacks = {{{1, "mod_ready"}, "on_ready"}};
        options.exports = {"mod_entry"};
        options.replacements = {{"func_a", kGameRom, kGameRam, 0}};
        options.hooks = {{"func_b_hook", kGameRom, kGameRam + 0x10, 0},
                         {"func_b_return_hook", kGameRom, kGameRam + 0x10, 1}};
        return add_mod(id, kModSource, options,
                       R"("config_schema": {"options": [)"
                       R"({"id": "speed", "name": "n", "type": "Number", "default": 3}]})");
    }
    std::string add_mod(const std::string& id, const std::string& source, const zadove::test::ModPackOptions& options,
                        const std::string& manifest_extra, const std::string& optimisation = "-O2") {
        const fs::path build_dir = data / ("build_" + id);
        fs::create_directories(build_dir);
        const zadove::test::CrossBuild build =
            zadove::test::cross_compile_mod(source, zadove::test::outside_symbol_names(options), build_dir,
                                            zadove::test::kModLinkAddress, optimisation);
        if (!build.error.empty()) return build.error;
        packed = zadove::test::pack_mod_elf(zadove::test::read_bytes_file(build.elf), options);
        if (!packed.error.empty()) return packed.error;
        const fs::path folder = data / "mods" / id;
        mods_test::write_file(folder / "mod.json", mods_test::manifest_json(id, "test_game", manifest_extra));
        if (!zadove::test::write_mod_files(packed, folder)) return "mod files not written";
        std::lock_guard lock(context_mutex());
        std::string param;
        if (context().open_mod_from_path(folder, param, {}, true) != ModOpenError::Good) return "open: " + param;
        context().enable_mod(id, true, false);
        return "";
    }
    // Where a function of the last mod added runs once loaded.
    uint32_t loaded_address(const std::string& function) const {
        const VexonZadove::Function& f = packed.context.functions[packed.function_index.at(function)];
        return f.vram - packed.context.sections[0].ram_addr + kModLoad;
    }

    std::vector<ModLoadErrorDetails> load() {
        zadove::GameEntry game{};
        game.mod_game_id = "test_game";
        std::lock_guard lock(context_mutex());
        return context().load_mods(game, "", rdram(), static_cast<int32_t>(kModLoad), ram_used);
    }

    gpr run(zadove_func_ptr f, uint32_t a0 = 0) {
        zadove_context ctx = *caller.ctx();
        ctx.r4 = a0;
        f(rdram(), &ctx);
        return ctx.r2;
    }

    mods_test::TempDir data;
    zadove::test::SectionTable sections;
    zadove::test::PackedMod packed;
    uint32_t ram_used = 0;
};

TEST_F(ModLoadingTest, ACodeModReplacesHooksAndRaisesEventsUntilUnloaded) {
    ASSERT_EQ(add_code_mod("alpha"), "");
    uint8_t original[kPatchedBytes];
    std::memcpy(original, reinterpret_cast<const void*>(test_game_func_a), kPatchedBytes);
    testing::internal::CaptureStdout();
    const std::vector<ModLoadErrorDetails> errors = load();
    testing::internal::GetCapturedStdout();
    for (const ModLoadErrorDetails& e : errors) ADD_FAILURE() << e.mod_id << ": " << e.error_param;
    ASSERT_TRUE(errors.empty());
    EXPECT_GT(ram_used, 0u);

    // The section is in console memory at the load address, its bytes those
    // of the image.
    EXPECT_EQ(mem().read_bytes(kModLoad, 16), std::vector<uint8_t>(packed.image.begin(), packed.image.begin() + 16));

    // The replacement reads its option through the base game's export.
    EXPECT_EQ(run(test_game_func_a, 5), 8u);
    // The hooks run at the entry of the game's function, translated again,
    // with its argument, and at its return, with its result; neither changes
    // what the function gives.
    EXPECT_EQ(run(test_game_func_b, 3), 2u);
    EXPECT_EQ(mem().read<int32_t>(kHookMark), 10);
    EXPECT_EQ(mem().read<int32_t>(kReturnMark), 2);
    // The mod's export, reached through the lookup at its load address,
    // raises its event, whose callback sees the argument.
    EXPECT_EQ(run(get_function(static_cast<int32_t>(loaded_address("mod_entry"))), 20), 21u);
    EXPECT_EQ(mem().read<int32_t>(kEventMark), 40);

    {
        std::lock_guard lock(context_mutex());
        context().unload_mods();
    }
    mem().write<int32_t>(kHookMark, 0);
    EXPECT_EQ(std::memcmp(original, reinterpret_cast<const void*>(test_game_func_a), kPatchedBytes), 0);
    EXPECT_EQ(run(test_game_func_a, 5), 1u);
    EXPECT_EQ(run(test_game_func_b), 2u);
    EXPECT_EQ(mem().read<int32_t>(kHookMark), 0);
    EXPECT_ANY_THROW(get_function(static_cast<int32_t>(loaded_address("mod_entry"))));

    // A second load after the unload works the same.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(load().empty());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(run(test_game_func_a, 1), 4u);
}

TEST_F(ModLoadingTest, ASecondLoadWhileLoadedChangesNothing) {
    ASSERT_EQ(add_code_mod("alpha"), "");
    testing::internal::CaptureStdout();
    const bool first = load().empty();
    const bool second = load().empty();
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_NE(said.find("Mods already loaded!"), std::string::npos);
    EXPECT_EQ(run(test_game_func_a, 5), 8u);
}

TEST_F(ModLoadingTest, AGameWithoutItsModGameIdGetsOneRecord) {
    zadove::GameEntry game{};
    game.mod_game_id = "another_game";
    std::lock_guard lock(context_mutex());
    const auto errors = context().load_mods(game, "", rdram(), static_cast<int32_t>(kModLoad), ram_used);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].mod_id, "another_game");
    EXPECT_EQ(errors[0].error, ModLoadError::InvalidGame);
    EXPECT_EQ(errors[0].error_param, "");
}

// A plain folder mod: manifest members spliced in, and extra files.
void write_plain_mod(const fs::path& folder, const std::string& id, const std::string& version,
                     const std::string& extra, const std::map<std::string, std::string>& files = {}) {
    mods_test::write_file(folder / "mod.json",
                          "{\"game_id\": \"test_game\", \"id\": \"" + id + "\", \"display_name\": \"Mod " + id +
                              "\", \"version\": \"" + version +
                              "\", \"authors\": [\"Tester\"], \"minimum_zadove_version\": \"0.1.0\"" +
                              (extra.empty() ? "" : ", " + extra) + "}");
    for (const auto& [name, contents] : files) mods_test::write_file(folder / name, contents);
}

TEST_F(ModLoadingTest, ThePassReportsEachModsFailureAndLeavesNothingLoaded) {
    const struct Case {
        const char* name;
        std::vector<std::tuple<std::string, std::string, std::string, std::map<std::string, std::string>>> mods;
        std::string game_mode;
        std::vector<std::tuple<std::string, ModLoadError, std::string>> want;
    } cases[] = {
        {"two patch mods",
         {{"p1", "1.0.0", "", {{"patch.bps", "x"}}}, {"p2", "1.0.0", "", {{"patch.bps", "y"}}}},
         "",
         {{"p2", ModLoadError::RomPatchConflict, "conflicts with Mod p1"}}},
        {"a broken patch",
         {{"p1", "1.0.0", "", {{"patch.bps", "not a patch"}}}},
         "",
         {{"p1", ModLoadError::InvalidRomPatch, ""}}},
        {"an old dependency",
         {{"base", "1.2.0", "", {}}, {"user", "1.0.0", R"("dependencies": ["base:1.3.0"])", {}}},
         "",
         {{"user", ModLoadError::WrongDependencyVersion, "requires mod \"base\" 1.3.0, got 1.2.0"}}},
        {"a missing dependency",
         {{"user", "1.0.0", R"("dependencies": ["base:1.0.0"])", {}}},
         "",
         {{"user", ModLoadError::MissingDependency, "base"}}},
        {"a newer dependency and an optional absent one",
         {{"base", "2.0.0", "", {}},
          {"user", "1.0.0", R"("dependencies": ["base:1.3.0"], "optional_dependencies": ["gone:1.0.0"])", {}}},
         "",
         {}},
        {"a newer project",
         {{"new", "1.0.0", R"("minimum_zadove_version": "9.0.0")", {}}},
         "",
         {{"new", ModLoadError::MinimumZadoveVersionNotMet, "9.0.0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        close_mods();
        const fs::path root = data / "mods" / c.name;
        {
            std::lock_guard lock(context_mutex());
            for (const auto& [id, version, extra, files] : c.mods) {
                write_plain_mod(root / id, id, version, extra, files);
                std::string param;
                ASSERT_EQ(context().open_mod_from_path(root / id, param, {}, true), ModOpenError::Good) << param;
                context().enable_mod(id, true, false);
            }
        }
        const std::vector<uint8_t> rom_before(zadove::get_rom().begin(), zadove::get_rom().end());
        testing::internal::CaptureStdout();
        const std::vector<ModLoadErrorDetails> errors = load();
        testing::internal::GetCapturedStdout();
        std::vector<std::tuple<std::string, ModLoadError, std::string>> got;
        for (const ModLoadErrorDetails& e : errors) got.emplace_back(e.mod_id, e.error, e.error_param);
        EXPECT_EQ(got, c.want);
        EXPECT_TRUE(
            std::equal(rom_before.begin(), rom_before.end(), zadove::get_rom().begin(), zadove::get_rom().end()));
        std::lock_guard lock(context_mutex());
        context().unload_mods();
    }
}

TEST_F(ModLoadingTest, TwoModsReplacingOneFunctionConflictAndTheGameIsLeftAsItWas) {
    ASSERT_EQ(add_code_mod("alpha"), "");
    ASSERT_EQ(add_code_mod("beta"), "");
    testing::internal::CaptureStdout();
    const std::vector<ModLoadErrorDetails> errors = load();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].mod_id, "beta");
    EXPECT_EQ(errors[0].error, ModLoadError::FailedToLoadCode);
    EXPECT_EQ(errors[0].error_param, "Conflicts with other mod:alpha");
    EXPECT_EQ(run(test_game_func_a, 5), 1u);
}

// The same mod built ahead of time: the translator's C text compiled into
// "<id>.offline.so" beside "<id>.offline.qrm", which holds the symbols and
// the image.
std::string build_offline_mod(const zadove::test::PackedMod& mod, const fs::path& mods_folder, const std::string& id,
                              const std::string& manifest) {
    // The translator reads the code's tables from the image beside it.
    VexonZadove::Context context = mod.context;
    context.rom = mod.image;
    std::ostringstream text;
    VexonZadove::write_mod_library_prelude(context, text);
    const VexonZadove::CGenerator generator(text, context, VexonZadove::CallNaming::ModLibrary);
    std::vector<std::vector<uint32_t>> statics(context.sections.size());
    for (size_t n = 0; n < context.functions.size(); n++) {
        if (!VexonZadove::zadoveile_function_custom(generator, context, n, text, statics, true)) {
            return "no C text for function " + std::to_string(n);
        }
    }
    const fs::path source = mods_folder / (id + ".cpp");
    const fs::path library = mods_folder / (id + ".offline.so");
    const fs::path log = mods_folder / (id + ".log");
    std::ofstream(source) << text.str();
    // Built as a mod author would, with nothing that binds its symbols to
    // its own: the program exports its symbols, and the library must reach
    // its own variables and functions all the same.
    const std::string command = std::string(ZADOVE_TEST_HOST_CXX) +
                                " -std=c++20 -O1 -fPIC -shared -I" ZADOVE_TEST_TRANSLATED_INCLUDE
                                " -I" ZADOVE_TEST_ADDRESS_INCLUDE " " +
                                source.string() + " -o " + library.string() + " > " + log.string() + " 2>&1";
    if (std::system(command.c_str()) != 0) return "host compiler failed:\n" + mods_test::read_file(log);
    const fs::path files = mods_folder / (id + "_files");
    fs::create_directories(files);
    if (!zadove::test::write_mod_files(mod, files)) return "mod files not written";
    mods_test::write_zip(mods_folder / (id + ".offline.qrm"),
                         {{"mod.json", manifest},
                          {"mod_syms.bin", mods_test::read_file(files / "mod_syms.bin")},
                          {"mod_binary.bin", mods_test::read_file(files / "mod_binary.bin")}});
    return "";
}

TEST_F(ModLoadingTest, AModBuiltAheadOfTimeBehavesAsItsLiveTranslation) {
    // What the live translation does, recorded.
    ASSERT_EQ(add_code_mod("alpha"), "");
    struct Seen {
        gpr replaced, hooked, exported;
        int32_t hook_mark, event_mark;
        bool operator==(const Seen&) const = default;
    };
    const auto exercise = [&] {
        mem().write<int32_t>(kHookMark, 0);
        mem().write<int32_t>(kEventMark, 0);
        Seen seen{};
        seen.replaced = run(test_game_func_a, 5);
        seen.hooked = run(test_game_func_b);
        seen.exported = run(get_function(static_cast<int32_t>(loaded_address("mod_entry"))), 20);
        seen.hook_mark = mem().read<int32_t>(kHookMark);
        seen.event_mark = mem().read<int32_t>(kEventMark);
        return seen;
    };
    testing::internal::CaptureStdout();
    const bool live_loaded = load().empty();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(live_loaded);
    const Seen live = exercise();
    EXPECT_EQ(live, (Seen{8, 2, 21, 7, 40}));
    {
        std::lock_guard lock(context_mutex());
        context().unload_mods();
    }
    close_mods();

    const fs::path folder = data / "offline";
    fs::create_directories(folder);
    ASSERT_EQ(build_offline_mod(packed, folder, "alpha",
                                mods_test::manifest_json("alpha", "test_game",
                                                         R"("config_schema": {"options": [)"
                                                         R"({"id": "speed", "name": "n", "type": "Number", )"
                                                         R"("default": 3}]})")),
              "");
    {
        std::lock_guard lock(context_mutex());
        std::string param;
        ASSERT_EQ(context().open_mod_from_path(folder / "alpha.offline.qrm", param, {}, true), ModOpenError::Good)
            << param;
        context().enable_mod("alpha", true, false);
    }
    testing::internal::CaptureStdout();
    const std::vector<ModLoadErrorDetails> errors = load();
    testing::internal::GetCapturedStdout();
    for (const ModLoadErrorDetails& e : errors) ADD_FAILURE() << e.mod_id << ": " << e.error_param;
    EXPECT_EQ(exercise(), live);
}

TEST_F(ModLoadingTest, AnImportOfAnAbsentOptionalDependencyLinksAndStopsTheGameOnlyWhenCalled) {
    zadove::test::ModPackOptions options;
    options.dependencies = {"gone"};
    options.imports["gone_func"] = 0;
    options.exports = {"calls_gone", "stays_home"};
    ASSERT_EQ(add_mod("user",
                      "int gone_func(int);\n"
                      "int calls_gone(int x) { return gone_func(x) + 1; }\n"
                      "int stays_home(int x) { return x + 1; }\n",
                      options, R"("optional_dependencies": ["gone:1.0.0"])"),
              "");
    testing::internal::CaptureStdout();
    const bool loaded = load().empty();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(run(get_function(static_cast<int32_t>(loaded_address("stays_home"))), 4), 5u);
    const zadove_func_ptr calls_gone = get_function(static_cast<int32_t>(loaded_address("calls_gone")));
    EXPECT_EXIT(run(calls_gone, 1), ::testing::ExitedWithCode(1),
                "Fatal error in mod \"user\": Called function \"gone_func\" in unmet optional dependency \"gone\"");
}

// A host library in a mod's folder, from C++ source.
std::string build_host_library(const std::string& source, const fs::path& library) {
    const fs::path cpp = fs::path(library).replace_extension(".cpp");
    const fs::path log = fs::path(library).replace_extension(".log");
    std::ofstream(cpp) << source;
    const std::string command = std::string(ZADOVE_TEST_HOST_CXX) + " -std=c++20 -O1 -fPIC -shared -I" +
                                ZADOVE_TEST_TRANSLATED_INCLUDE + " -I" + ZADOVE_TEST_ADDRESS_INCLUDE + " " +
                                cpp.string() + " -o " + library.string() + " > " + log.string() + " 2>&1";
    return std::system(command.c_str()) == 0 ? "" : "host compiler failed:\n" + mods_test::read_file(log);
}

TEST_F(ModLoadingTest, NativeLibrariesComeOnlyFromTheModsFolderWithTheirExports) {
    const std::string kVersioned = "extern \"C\" int zadove_api_version = 1;\n";
    const std::string kAdd =
        "#include \"zadove/translated.h\"\n"
        "extern \"C\" void native_add(uint8_t*, zadove_context* ctx) { ctx->r2 = ctx->r4 + 100; "
        "}\n";
    const struct Case {
        const char* name;
        std::map<std::string, std::string> libraries;  // file stem -> source
        const char* manifest;                          // the native_libraries member
        const char* want;                              // the failure's text, empty for a load
        // What stands as "helpers.so" instead of a library: never waited on.
        enum class Odd { None, Fifo, Folder, NoLibrary } odd = Odd::None;
    } cases[] = {
        {"plain", {{"helpers", kVersioned + kAdd}}, R"({"helpers": ["native_add"]})", ""},
        {"outside the folder", {}, R"({"../helpers": []})", "Failed to load mod library:../helpers.so"},
        {"in a subfolder", {}, R"({"sub/helpers": []})", "Failed to load mod library:sub/helpers.so"},
        {"absent",
         {},
         R"({"helpers": []})",
         "Failed to load mod library:helpers.so could not be read (No such file or directory)"},
        {"a FIFO", {}, R"({"helpers": []})", "Failed to load mod library:helpers.so is not a file", Case::Odd::Fifo},
        {"a folder",
         {},
         R"({"helpers": []})",
         "Failed to load mod library:helpers.so is not a file",
         Case::Odd::Folder},
        {"no library",
         {},
         R"({"helpers": []})",
         "Failed to load mod library:helpers.so did not load (invalid ELF header)",
         Case::Odd::NoLibrary},
        {"no version", {{"helpers", kAdd}}, R"({"helpers": []})", "Mod DLL does not specify an API version:helpers.so"},
        {"another version",
         {{"helpers", "extern \"C\" int zadove_api_version = 2;\n"}},
         R"({"helpers": []})",
         "Mod DLL has an unsupported API version:helpers.so:2"},
        {"a missing export",
         {{"helpers", kVersioned}},
         R"({"helpers": ["nope"]})",
         "Failed to find native export:helpers:nope"},
        {"an export twice",
         {{"one", kVersioned + kAdd}, {"two", kVersioned + kAdd}},
         R"({"one": ["native_add"], "two": ["native_add"]})",
         "Duplicate exports in mod:native_add"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(context_mutex());
            context().unload_mods();
        }
        close_mods();
        const std::string id = "native" + std::to_string(n++);
        zadove::test::ModPackOptions options;
        options.dependencies = {"."};
        options.imports["native_add"] = 0;
        options.exports = {"calls_native"};
        ASSERT_EQ(add_mod(id, "int native_add(int);\nint calls_native(int x) { return native_add(x) + 1; }\n", options,
                          std::string("\"native_libraries\": ") + c.manifest),
                  "");
        for (const auto& [stem, source] : c.libraries) {
            ASSERT_EQ(build_host_library(source, data / "mods" / (stem + ".so")), "");
        }
        const fs::path odd = data / "mods" / "helpers.so";
        if (c.odd == Case::Odd::Fifo) {
            ASSERT_EQ(::mkfifo(odd.c_str(), 0644), 0);
        }
        if (c.odd == Case::Odd::Folder) fs::create_directory(odd);
        if (c.odd == Case::Odd::NoLibrary) std::ofstream(odd) << std::string(4096, 'x');
        testing::internal::CaptureStdout();
        const std::vector<ModLoadErrorDetails> errors = load();
        testing::internal::GetCapturedStdout();
        fs::remove(odd);
        if (*c.want == '\0') {
            EXPECT_TRUE(errors.empty());
            if (errors.empty()) {
                EXPECT_EQ(run(get_function(static_cast<int32_t>(loaded_address("calls_native"))), 1), 102u);
            }
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].error, ModLoadError::FailedToLoadCode);
            EXPECT_EQ(errors[0].error_param, c.want);
        }
        for (const auto& [stem, source] : c.libraries) fs::remove(data / "mods" / (stem + ".so"));
    }
}

// The library loaded is the file the opener checked: what is put under its
// name after the check (another library, a FIFO) is neither loaded nor
// waited on. Run in a child, so that a loader held in open() fails the case
// rather than the suite.
TEST(ModLibraryTest, TheLibraryLoadedIsTheFileThatWasChecked) {
    mods_test::TempDir folder;
    const fs::path library = folder.path() / "helpers.so", other = folder.path() / "other.so";
    const auto build = [](int which, const fs::path& path) {
        return build_host_library("extern \"C\" int zadove_api_version = 1;\nextern \"C\" int which_library = " +
                                      std::to_string(which) + ";\n",
                                  path);
    };
    const auto which = [](const DynamicLibrary& loaded) {
        const void* value = loaded.handle != nullptr ? ::dlsym(loaded.handle, "which_library") : nullptr;
        return value != nullptr ? *static_cast<const int*>(value) : 0;
    };
    const struct {
        const char* name;
        void (*swap)(const fs::path& library, const fs::path& other);
    } cases[] = {
        {"another library", [](const fs::path& library, const fs::path& other) { fs::rename(other, library); }},
        {"a FIFO",
         [](const fs::path& library, const fs::path&) {
             fs::remove(library);
             ::mkfifo(library.c_str(), 0644);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(library);
        ASSERT_EQ(build(1, library), "");
        ASSERT_EQ(build(2, other), "");
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            safe_file::OpenFile checked = safe_file::open_file(library, ~uint64_t{0});
            c.swap(library, other);
            const DynamicLibraryPtr loaded = open_dynamic_library(std::move(checked));
            std::printf("%s loaded library %d\n", loaded->failure.c_str(), which(*loaded));
            return which(*loaded) == 1 ? 0 : 1;
        });
        EXPECT_TRUE(zadove::test::exited_with(run, 0));
    }
    // Two libraries loaded one after the other, the first still loaded: the
    // second is not taken for the first by a descriptor number they share.
    fs::remove(library);
    ASSERT_EQ(build(1, library), "");
    ASSERT_EQ(build(2, other), "");
    const DynamicLibraryPtr first = open_dynamic_library(library);
    const DynamicLibraryPtr second = open_dynamic_library(other);
    EXPECT_EQ(which(*first), 1) << first->failure;
    EXPECT_EQ(which(*second), 2) << second->failure;
}

// A file of a package that is there but could not be read at load time is
// reported with what went wrong, never as a file the mod lacks: a package
// changed since the scan opened it, a binary damaged in the package.
TEST_F(ModLoadingTest, AModFileThatCouldNotBeReadAtLoadSaysWhy) {
    enum class Then { Replaced, BinaryDamaged };
    const struct {
        const char* name;
        bool code;  // a code mod, else a ROM patch mod
        Then then;
        ModLoadError error;
        const char* want;
    } cases[] = {
        {"a code package replaced since the scan", true, Then::Replaced, ModLoadError::FailedToLoadCode,
         "Failed to read mod file:mod_syms.bin could not be read (the package could not be opened again: it was "
         "changed since it was opened)"},
        {"a code package whose binary is damaged", true, Then::BinaryDamaged, ModLoadError::FailedToLoadCode,
         "Failed to read mod file:mod_binary.bin is damaged in the package"},
        {"a patch package replaced since the scan", false, Then::Replaced, ModLoadError::FailedToReadModFile,
         "patch.bps could not be read (the package could not be opened again: it was changed since it was opened)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(context_mutex());
            context().unload_mods();
        }
        close_mods();
        fs::remove_all(data / "mods");
        fs::create_directories(data / "mods");
        std::map<std::string, std::string> entries;
        if (c.code) {
            zadove::test::ModPackOptions options;
            options.exports = {"plain"};
            ASSERT_EQ(add_mod("packed", "int plain(int x) { return x + 1; }\n", options, ""), "");
            close_mods();
            for (const char* name : {"mod.json", "mod_syms.bin", "mod_binary.bin"}) {
                entries[name] = mods_test::read_file(data / "mods" / "packed" / name);
            }
            fs::remove_all(data / "mods" / "packed");
        } else {
            entries = {{"mod.json", mods_test::manifest_json("packed", "test_game")}, {"patch.bps", "BPS1"}};
        }
        const fs::path package = data / "mods" / "packed.qrm";
        const std::vector<uint8_t> zip = mods_test::make_zip(entries, true);
        std::string bytes(zip.begin(), zip.end());
        if (c.then == Then::BinaryDamaged) {
            // Stored, so the binary's bytes stand in the package as they are.
            const size_t at = bytes.find(entries["mod_binary.bin"]);
            ASSERT_NE(at, std::string::npos);
            bytes[at + entries["mod_binary.bin"].size() / 2] ^= 0x5A;
        }
        mods_test::write_file(package, bytes);
        {
            std::lock_guard lock(context_mutex());
            std::string param;
            ASSERT_EQ(context().open_mod_from_path(package, param, {}, true), ModOpenError::Good) << param;
            context().enable_mod("packed", true, false);
        }
        if (c.then == Then::Replaced) {
            mods_test::write_file(package.string() + ".new", bytes);
            fs::rename(package.string() + ".new", package);
        }
        testing::internal::CaptureStdout();
        const std::vector<ModLoadErrorDetails> errors = load();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].error, c.error);
        EXPECT_EQ(errors[0].error_param, c.want);
    }
}

// A file of a code mod over its limit is called that, with the limit, for
// the symbols as for the binary: never a file that did not parse.
TEST_F(ModLoadingTest, ACodeModFileOverItsLimitIsCalledThat) {
    const struct {
        const char* file;
        uint64_t limit;
        const char* want;
    } cases[] = {
        {"mod_syms.bin", kMaxSymbolFileSize, "Failed to read mod file:mod_syms.bin is larger than 32 MiB"},
        {"mod_binary.bin", kMaxModFileSize, "Failed to read mod file:mod_binary.bin is larger than 256 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        {
            std::lock_guard lock(context_mutex());
            context().unload_mods();
        }
        close_mods();
        fs::remove_all(data / "mods");
        zadove::test::ModPackOptions options;
        options.exports = {"plain"};
        ASSERT_EQ(add_mod("big", "int plain(int x) { return x + 1; }\n", options, ""), "");
        // Sparse: a byte past the limit costs no disk.
        fs::resize_file(data / "mods" / "big" / c.file, c.limit + 1);
        testing::internal::CaptureStdout();
        const std::vector<ModLoadErrorDetails> errors = load();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].error, ModLoadError::FailedToLoadCode);
        EXPECT_EQ(errors[0].error_param, c.want);
    }
}

// A library under the mod's folder that is a link to one outside it, the
// ahead-of-time library of an offline mod or a native library of the
// manifest: refused before it is opened, so its constructor never runs.
TEST_F(ModLoadingTest, ALibraryLinkedFromOutsideTheModsFolderIsNeverOpened) {
    const fs::path outside = data / "outside";
    fs::create_directories(outside);
    const fs::path marker = outside / "constructor_ran";
    ASSERT_EQ(build_host_library("extern \"C\" int zadove_api_version = 1;\n"
                                 "#include <cstdio>\n"
                                 "__attribute__((constructor)) static void mark() { std::fclose(std::fopen(\"" +
                                     marker.string() + "\", \"w\")); }\n",
                                 outside / "library.so"),
              "");
    const struct {
        const char* name;
        bool offline;
        const char* want;
    } cases[] = {
        {"an offline mod's library", true, "Failed to load offline mod library:linked.offline.qrm"},
        {"a native library", false, "Failed to load mod library:helpers.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(context_mutex());
            context().unload_mods();
        }
        close_mods();
        fs::remove_all(data / "mods");
        fs::create_directories(data / "mods");
        fs::remove(marker);
        zadove::test::ModPackOptions options;
        options.exports = {"plain"};
        ASSERT_EQ(add_mod("linked", "int plain(int x) { return x + 1; }\n", options,
                          c.offline ? "" : R"("native_libraries": {"helpers": []})"),
                  "");
        if (c.offline) {
            close_mods();
            const fs::path folder = data / "mods" / "linked";
            mods_test::write_zip(data / "mods" / "linked.offline.qrm",
                                 {{"mod.json", mods_test::read_file(folder / "mod.json")},
                                  {"mod_syms.bin", mods_test::read_file(folder / "mod_syms.bin")},
                                  {"mod_binary.bin", mods_test::read_file(folder / "mod_binary.bin")}});
            fs::remove_all(folder);
            fs::create_symlink(outside / "library.so", data / "mods" / "linked.offline.so");
            std::lock_guard lock(context_mutex());
            std::string param;
            ASSERT_EQ(context().open_mod_from_path(data / "mods" / "linked.offline.qrm", param, {}, true),
                      ModOpenError::Good)
                << param;
            context().enable_mod("linked", true, false);
        } else {
            fs::create_symlink(outside / "library.so", data / "mods" / "helpers.so");
        }
        testing::internal::CaptureStdout();
        const std::vector<ModLoadErrorDetails> errors = load();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].error_param, c.want);
        EXPECT_FALSE(fs::exists(marker)) << "the library outside was opened";
    }
}

TEST_F(ModLoadingTest, AddressWordsFollowTheSectionAndAWordOutsideItIsRefused) {
    zadove::test::ModPackOptions options;
    options.exports = {"read_through"};
    const char* source =
        "static int value = 5;\n"
        "int* pointer = &value;\n"
        "int read_through(void) { return *pointer; }\n";
    ASSERT_EQ(add_mod("words", source, options, ""), "");
    testing::internal::CaptureStdout();
    const bool loaded = load().empty();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    // Linked elsewhere, loaded here: the pointer reaches the value only when
    // its word was moved with the section.
    EXPECT_EQ(run(get_function(static_cast<int32_t>(loaded_address("read_through")))), 5u);
    {
        std::lock_guard lock(context_mutex());
        context().unload_mods();
    }

    // The same relocation moved off its word's alignment, or past the section.
    for (int64_t shift : {2, 0x100000}) {
        SCOPED_TRACE(shift);
        close_mods();
        zadove::test::PackedMod broken = packed;
        bool moved = false;
        for (VexonZadove::Reloc& reloc : broken.context.sections[0].relocs) {
            if (reloc.type == VexonZadove::RelocMips32 && !moved) {
                reloc.address += static_cast<uint32_t>(shift);
                moved = true;
            }
        }
        ASSERT_TRUE(moved);
        const fs::path folder = data / "mods" / ("broken" + std::to_string(shift));
        mods_test::write_file(folder / "mod.json", mods_test::manifest_json("broken", "test_game"));
        ASSERT_TRUE(zadove::test::write_mod_files(broken, folder));
        {
            std::lock_guard lock(context_mutex());
            std::string param;
            ASSERT_EQ(context().open_mod_from_path(folder, param, {}, true), ModOpenError::Good) << param;
            context().enable_mod("broken", true, false);
        }
        testing::internal::CaptureStdout();
        const std::vector<ModLoadErrorDetails> errors = load();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].error_param, "Failed to parse mod symbol file");
    }
}

TEST_F(ModLoadingTest, AHostBodyThatRunsTwoGameFunctionsIsNotReplaced) {
    // As identical code folded by the compiler: one host body for two game
    // functions, which a jump written for one would redirect both.
    zadove::test::SectionTable folded;
    folded
        .add({kGameRom, kGameRam, 0x20, 0, {{test_game_func_a, 0x0, 0x10}, {test_game_func_a, 0x10, 0x10}}, {}}, false)
        .install(1);
    zadove::test::ModPackOptions options;
    options.exports = {"func_a"};
    options.replacements = {{"func_a", kGameRom, kGameRam, 0}};
    ASSERT_EQ(add_mod("folding", "int func_a(int x) { return x + 40; }\n", options, ""), "");
    testing::internal::CaptureStdout();
    const std::vector<ModLoadErrorDetails> errors = load();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].error_param, "Function is not hookable:section: 0x1000 func: 0x80100000");
    EXPECT_EQ(run(test_game_func_a, 5), 1u);
}

TEST_F(ModLoadingTest, ACallbackOnAnEventNobodyDeclaresIsRefused) {
    const struct {
        const char* dependency;
        const char* want;
    } cases[] = {
        {"*", "Event for callback not found:*:no_such_event"},
        {".", "Event for callback not found:.:no_such_event"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dependency);
        close_mods();
        zadove::test::ModPackOptions options;
        options.dependencies = {c.dependency};
        options.callbacks = {{{0, "no_such_event"}, "listener"}};
        ASSERT_EQ(add_mod("listening" + std::to_string(n++), "void listener(void) {}\n", options, ""), "");
        testing::internal::CaptureStdout();
        const std::vector<ModLoadErrorDetails> errors = load();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].error_param, c.want);
    }
}

// Live code is written while writable and run once executable, never both;
// patched game functions are written without changing their pages'
// protection. Nothing the pass leaves mapped is writable and executable.
TEST_F(ModLoadingTest, NoMemoryIsWritableAndExecutableAtOnce) {
    ASSERT_EQ(add_code_mod("alpha"), "");
    writable_executable_requests = 0;
    executable_requests = 0;
    testing::internal::CaptureStdout();
    const bool loaded = load().empty();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    EXPECT_GT(executable_requests, 0) << "the live code was made executable through these calls";
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, perms;
        fields >> range >> perms;
        EXPECT_FALSE(perms.size() >= 3 && perms[1] == 'w' && perms[2] == 'x') << line;
    }
    EXPECT_EQ(run(test_game_func_a, 5), 8u);
    {
        std::lock_guard lock(context_mutex());
        context().unload_mods();
    }
    EXPECT_EQ(writable_executable_requests, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Mods that call out of their code, and a hook on a game function with a
// switch, each from C built with and without optimisation, against the same
// C built natively.
// ---------------------------------------------------------------------------

namespace native {
#include "calling_mod.c"
#include "switch_game.c"

// Outside the calling mod's code: the game's function and another mod's.
int game_scale(int x, int k) { return x * k - 7; }
int other_triple(int x) { return 3 * x + 1; }
}  // namespace native

namespace native_tail {
int game_scale(int x, int k) { return native::game_scale(x, k); }
#define GAME_SCALE_AT game_scale
#include "tail_calls_mod.c"
#undef GAME_SCALE_AT
// The other mod's export, which ends in the game's function.
int other_triple(int x) { return game_scale(3 * x, 1); }
}  // namespace native_tail

namespace native_table_game {
#include "table_game.c"
}  // namespace native_table_game

// Where the game's function last ran on the host stack: a chain of tail
// calls that ends in it leaves it where a direct call does.
void* game_scale_frame = nullptr;

// The game's translations of the two: bodies of their own that a jump can
// be written over.
extern "C" {
__attribute__((noinline, noipa, patchable_function_entry(16))) void test_game_scale(uint8_t*, zadove_context* ctx) {
    game_scale_frame = __builtin_frame_address(0);
    ctx->r2 = static_cast<gpr>(
        static_cast<int64_t>(native::game_scale(static_cast<int32_t>(ctx->r4), static_cast<int32_t>(ctx->r5))));
}
__attribute__((noinline, noipa, patchable_function_entry(16))) void test_game_dispatch(uint8_t*, zadove_context* ctx) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(
        native_table_game::game_dispatch(static_cast<int32_t>(ctx->r4), static_cast<int32_t>(ctx->r5))));
}
__attribute__((noinline, noipa, patchable_function_entry(16))) void test_game_twice(uint8_t*, zadove_context* ctx) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(
        native_table_game::game_twice(static_cast<int32_t>(ctx->r4), static_cast<int32_t>(ctx->r5))));
}
__attribute__((noinline, noipa, patchable_function_entry(16))) void test_game_switch(uint8_t*, zadove_context* ctx) {
    ctx->r2 = static_cast<gpr>(
        static_cast<int64_t>(native::game_switch(static_cast<int32_t>(ctx->r4), static_cast<int32_t>(ctx->r5))));
}
}

namespace {

constexpr const char* kLevels[] = {"-O0", "-O2"};
constexpr uint32_t kScaleOffset = 0x20;  // game_scale in the game's section
// A second section of the game, whose code lies in the ROM for translating
// it again.
constexpr uint32_t kSwitchRom = 0x3000;
constexpr uint32_t kSwitchRam = 0x80200000;
constexpr uint32_t kSwitchEntryMark = 0x80700010;
constexpr uint32_t kSwitchReturnMark = 0x80700014;

class ModCodeTest : public ModLoadingTest {
protected:
    void SetUp() override {
        ModLoadingTest::SetUp();
        install_game();
    }
    void TearDown() override {
        ModLoadingTest::TearDown();
        fs::remove_all(data / "mods");
    }

    // The game's section with game_scale beside the two functions, and the
    // switch's section when there is one.
    void install_game(std::optional<zadove::test::SectionTable::Section> switch_section = std::nullopt) {
        game = zadove::test::SectionTable{};
        game.add(
            {kGameRom,
             kGameRam,
             0x30,
             0,
             {{test_game_func_a, 0x0, 0x10}, {test_game_func_b, 0x10, 0x10}, {test_game_scale, kScaleOffset, 0x10}},
             {}},
            false);
        if (switch_section) game.add(*switch_section, false);
        game.install(2);
    }
    void unload_and_close() {
        {
            std::lock_guard lock(context_mutex());
            context().unload_mods();
        }
        close_mods();
    }
    std::string open_and_enable(const fs::path& path, const std::string& id) {
        std::lock_guard lock(context_mutex());
        std::string param;
        if (context().open_mod_from_path(path, param, {}, true) != ModOpenError::Good) return "open: " + param;
        context().enable_mod(id, true, false);
        return "";
    }
    // Loads the enabled mods; every failure fails the test.
    bool load_all() {
        testing::internal::CaptureStdout();
        const std::vector<ModLoadErrorDetails> errors = load();
        testing::internal::GetCapturedStdout();
        for (const ModLoadErrorDetails& e : errors) ADD_FAILURE() << e.mod_id << ": " << e.error_param;
        return errors.empty();
    }
    // The mods unloaded, then the user mod built ahead of time enabled with
    // its live provider; empty on success.
    std::string enable_user_built_ahead_of_time(const zadove::test::PackedMod& user_mod,
                                                const std::string& user_manifest) {
        unload_and_close();
        const fs::path folder = data / "offline";
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::string error =
            build_offline_mod(user_mod, folder, "user", mods_test::manifest_json("user", "test_game", user_manifest));
        if (error.empty()) error = open_and_enable(folder / "user.offline.qrm", "user");
        if (error.empty()) error = open_and_enable(data / "mods" / "provider", "provider");
        return error;
    }
    int32_t call(zadove_func_ptr function, int32_t a0, int32_t a1 = 0) {
        return static_cast<int32_t>(caller.call(function, a0, a1));
    }

    zadove::test::SectionTable game;
};

// The calling mod's exports, as the loaded mod and as the host build give
// them, over arguments that reach every entry of its table.
struct CallingResults {
    std::vector<int32_t> values;
    bool operator==(const CallingResults&) const = default;
};

template <class Call>
CallingResults calling_results(Call&& call) {
    CallingResults out;
    for (int32_t x : {-9, 0, 41}) {
        out.values.push_back(call("calls_game", 0, x));
        out.values.push_back(call("tail_to_game", 0, x));
        out.values.push_back(call("tail_to_import", 0, x));
        for (int32_t i = 0; i < 3; i++) {
            out.values.push_back(call("through_table", i, x));
            out.values.push_back(call("tail_through_table", i, x));
        }
    }
    return out;
}

CallingResults native_calling_results() {
    return calling_results([](const std::string& name, int32_t i, int32_t x) {
        if (name == "calls_game") return native::calls_game(x);
        if (name == "tail_to_game") return native::tail_to_game(x);
        if (name == "tail_to_import") return native::tail_to_import(x);
        if (name == "through_table") return native::through_table(i, x);
        return native::tail_through_table(i, x);
    });
}

// A mod that calls a game function and another mod's export, also as its
// last calls, and its own routines through a table at its end: optimised,
// those last calls are jumps out of its code and through the table. Live and
// built ahead of time, in a program that exports its symbols, it gives what
// its host build gives.
TEST_F(ModCodeTest, AModThatCallsOutOfItsCodeGivesWhatItsHostBuildGives) {
    const std::string source = mods_test::read_file(ZADOVE_TEST_CALLING_MOD);
    ASSERT_FALSE(source.empty());
    const CallingResults expected = native_calling_results();
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        unload_and_close();
        fs::remove_all(data / "mods");
        zadove::test::ModPackOptions user;
        user.dependencies = {"provider"};
        user.imports["other_triple"] = 0;
        user.base_symbols["game_scale"] = {0, kGameRom, kScaleOffset};
        user.exports = {"calls_game", "tail_to_game", "tail_to_import", "through_table", "tail_through_table"};
        const std::string user_manifest = R"("dependencies": ["provider:1.0.0"])";
        // Opened first, so placed first: at the load address.
        ASSERT_EQ(add_mod("user", source, user, user_manifest, level), "");
        const zadove::test::PackedMod user_mod = packed;
        zadove::test::ModPackOptions provider;
        provider.exports = {"other_triple"};
        ASSERT_EQ(add_mod("provider", "int other_triple(int x) { return 3 * x + 1; }\n", provider, "", level), "");
        packed = user_mod;
        const auto loaded_results = [&] {
            return calling_results([&](const std::string& name, int32_t i, int32_t x) {
                const zadove_func_ptr function = get_function(static_cast<int32_t>(loaded_address(name)));
                return name == "through_table" || name == "tail_through_table" ? call(function, i, x)
                                                                               : call(function, x);
            });
        };

        ASSERT_TRUE(load_all());
        EXPECT_EQ(loaded_results(), expected) << "live";

        ASSERT_EQ(enable_user_built_ahead_of_time(user_mod, user_manifest), "");
        ASSERT_TRUE(load_all());
        EXPECT_EQ(loaded_results(), expected) << "built ahead of time";
    }
}

// A hook on a game function that dispatches a switch through a jump table:
// the function is translated again from the ROM, tables and all, and gives
// what its own translation gave, with the hooks seeing its arguments and its
// result.
TEST_F(ModCodeTest, AHookedGameFunctionWithASwitchGivesWhatItGaveBefore) {
    const std::string game_source = mods_test::read_file(ZADOVE_TEST_SWITCH_GAME);
    ASSERT_FALSE(game_source.empty());
    const std::vector<uint8_t> rom_before(zadove::get_rom().begin(), zadove::get_rom().end());
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        unload_and_close();
        fs::remove_all(data / "mods");
        const fs::path game_dir = data / (std::string("game") + (level + 1));
        fs::create_directories(game_dir);
        const zadove::test::CrossBuild build =
            zadove::test::cross_compile_mod(game_source, {}, game_dir, kSwitchRam, level);
        ASSERT_EQ(build.error, "");
        zadove::test::PackedMod game_code = zadove::test::pack_mod_elf(zadove::test::read_bytes_file(build.elf), {});
        ASSERT_EQ(game_code.error, "");
        const VexonZadove::Function& code = game_code.context.functions[game_code.function_index.at("game_switch")];
        // The compiled switch is a jump table: its addresses sit in the data.
        ASSERT_FALSE(game_code.context.sections[0].relocs.empty());
        std::vector<uint8_t> rom = rom_before;
        rom.resize(kSwitchRom + game_code.image.size());
        std::copy(game_code.image.begin(), game_code.image.end(), rom.begin() + kSwitchRom);
        zadove::set_rom_contents(std::move(rom));
        const uint32_t offset = code.vram - kSwitchRam;
        install_game(zadove::test::SectionTable::Section{kSwitchRom,
                                                         kSwitchRam,
                                                         static_cast<uint32_t>(game_code.image.size()),
                                                         1,
                                                         {{test_game_switch, offset, 4 * uint32_t(code.words.size())}},
                                                         {}});

        zadove::test::ModPackOptions options;
        options.dependencies = {"*"};
        options.imports["zadovehook_get_return_s32"] = 0;
        options.hooks = {{"on_switch", kSwitchRom, code.vram, 0}, {"after_switch", kSwitchRom, code.vram, 1}};
        ASSERT_EQ(add_mod("hooker",
                          "int zadovehook_get_return_s32(void);\n"
                          "void on_switch(int k, int x) { *(volatile int*)0x80700010 = k * 1000 + x; }\n"
                          "void after_switch(void) { *(volatile int*)0x80700014 = zadovehook_get_return_s32(); }\n",
                          options, "", level),
                  "");
        ASSERT_TRUE(load_all());
        for (int32_t k = -2; k <= 8; k++) {
            for (int32_t x : {5, -77}) {
                SCOPED_TRACE(testing::Message() << "k " << k << " x " << x);
                mem().write<int32_t>(kSwitchEntryMark, 0);
                mem().write<int32_t>(kSwitchReturnMark, 0);
                EXPECT_EQ(call(test_game_switch, k, x), native::game_switch(k, x));
                EXPECT_EQ(mem().read<int32_t>(kSwitchEntryMark), k * 1000 + x);
                EXPECT_EQ(mem().read<int32_t>(kSwitchReturnMark), native::game_switch(k, x));
            }
        }
    }
    unload_and_close();
    zadove::set_rom_contents(std::vector<uint8_t>(rom_before));
}

// A section's bytes, then its zero-filled data, lie in console memory as the
// console has them, from a load address on a word or off it; nothing past
// them is written.
TEST_F(ModCodeTest, ASectionLiesInConsoleMemoryByteForByte) {
    zadove::test::ModPackOptions options;
    options.exports = {"fill"};
    ASSERT_EQ(add_mod("placed",
                      "static const char text[] = \"placed bytes\";\n"
                      "char zeros[7];\n"
                      "int fill(int i) { zeros[i % 7] = text[i % 12]; return zeros[i % 7]; }\n",
                      options, ""),
              "");
    const VexonZadove::Section& section = packed.context.sections[0];
    ASSERT_GT(section.bss_size, 0u);
    const uint32_t length = section.size + section.bss_size;
    for (const uint32_t at : {kModLoad, kModLoad + 2}) {
        SCOPED_TRACE(testing::Message() << std::hex << at);
        {
            std::lock_guard lock(context_mutex());
            context().unload_mods();
        }
        for (uint32_t i = 0; i < length + 8; i++) mem().write<uint8_t>(at - 4 + i, 0xAA);
        std::vector<ModLoadErrorDetails> errors;
        {
            zadove::GameEntry game{};
            game.mod_game_id = "test_game";
            std::lock_guard lock(context_mutex());
            testing::internal::CaptureStdout();
            errors = context().load_mods(game, "", rdram(), static_cast<int32_t>(at), ram_used);
            testing::internal::GetCapturedStdout();
        }
        ASSERT_TRUE(errors.empty());
        std::vector<uint8_t> want(length + 8, 0xAA);
        std::copy_n(packed.image.begin(), section.size, want.begin() + 4);
        std::fill_n(want.begin() + 4 + section.size, section.bss_size, 0);
        EXPECT_EQ(mem().read_bytes(at - 4, length + 8), want);
    }
}

// What the pass reports is named by the Parts' texts, against the mods it
// concerns: a dependency the manifest leaves out is named by the error's text
// alone; a hook that cannot be placed fails every mod that asked for it.
TEST_F(ModCodeTest, FailuresNameTheModsTheyConcern) {
    const uint32_t nowhere = kGameRam + 0x100;  // in the game's section, but no function
    const struct Case {
        const char* name;
        std::vector<std::string> ids;
        std::vector<std::string> dependencies;
        uint32_t hooked;  // 0: no hook
        std::vector<std::tuple<std::string, ModLoadError, std::string>> want;
    } cases[] = {
        {"a dependency the manifest leaves out",
         {"lone"},
         {"ghost"},
         0,
         {{"lone", ModLoadError::FailedToLoadCode, "Dependency is present in mod symbols but not in the manifest"}}},
        {"a hook on no function, by two mods",
         {"first", "second"},
         {},
         nowhere,
         {{"first", ModLoadError::FailedToLoadCode,
           "Function to be hooked does not exist:section: 0x1000 func: 0x80100100"},
          {"second", ModLoadError::FailedToLoadCode,
           "Function to be hooked does not exist:section: 0x1000 func: 0x80100100"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unload_and_close();
        fs::remove_all(data / "mods");
        for (const std::string& id : c.ids) {
            zadove::test::ModPackOptions options;
            options.dependencies = c.dependencies;
            if (c.hooked != 0) options.hooks = {{"on_call", kGameRom, c.hooked, 0}};
            ASSERT_EQ(add_mod(id, "void on_call(void) {}\n", options, ""), "");
        }
        testing::internal::CaptureStdout();
        const std::vector<ModLoadErrorDetails> errors = load();
        testing::internal::GetCapturedStdout();
        std::vector<std::tuple<std::string, ModLoadError, std::string>> got;
        for (const ModLoadErrorDetails& e : errors) got.emplace_back(e.mod_id, e.error, e.error_param);
        EXPECT_EQ(got, c.want);
    }
}

// The levels and targets mod authors build at. Unoptimised, calls at a
// function's end are calls; optimised, they are jumps, also through tables.
constexpr const char* kAuthorBuilds[] = {"-O0", "-O2", "-Os", "-O3", "-O2 -march=vr4300", "-O2 -march=mips2"};

// A folder name for a build's flags.
std::string build_folder(const std::string& flags) {
    std::string name;
    for (char c : flags) {
        if (std::isalnum(static_cast<unsigned char>(c))) name.push_back(c);
    }
    return name;
}

// The tail-calling mod's exports, as the loaded mod and as the host build
// give them, over arguments that reach every entry of its tables.
template <class Call>
std::vector<int32_t> tail_call_results(Call&& call) {
    std::vector<int32_t> out;
    for (uint32_t s : {0u, 1u, 6u, 0x7FFFFFF3u}) {
        for (int32_t n : {0, 1, 2, 7, 40}) out.push_back(call("run_steps", static_cast<int32_t>(s), n));
    }
    for (int32_t i = 0; i < 3; i++) {
        for (int32_t x : {-9, 0, 41}) {
            out.push_back(call("through_sparse", i, x));
            out.push_back(call("through_outside", i, x));
        }
    }
    for (int32_t n : {0, 1, 2, 7, 100}) out.push_back(call("is_even", n, 0));
    for (int32_t n : {0, 1, 6}) {
        for (int32_t x : {-9, 41}) {
            out.push_back(call("to_game_a", n, x));
            out.push_back(call("to_import_a", n, x));
        }
    }
    return out;
}

std::vector<int32_t> native_tail_call_results() {
    return tail_call_results([](const std::string& name, int32_t a, int32_t b) -> int32_t {
        using namespace native_tail;
        if (name == "run_steps") return static_cast<int32_t>(run_steps(static_cast<uint32_t>(a), b));
        if (name == "through_sparse") return through_sparse(a, b);
        if (name == "through_outside") return through_outside(a, b);
        if (name == "is_even") return is_even(static_cast<uint32_t>(a));
        if (name == "to_game_a") return to_game_a(static_cast<uint32_t>(a), b);
        return to_import_a(static_cast<uint32_t>(a), b);
    });
}

// What a countdown of n steps from to_game_a or to_import_a gives, without
// the host build's own n frames: the argument of its last call, and whether
// that call is a's.
std::pair<int32_t, bool> countdown_end(uint32_t n, int32_t x) {
    bool at_a = true;
    for (; n > 0; n--) {
        x += at_a ? 1 : -2;
        at_a = !at_a;
    }
    return {x, at_a};
}

// What run_steps gives, without the host build's frame per step.
uint32_t steps_without_frames(uint32_t s, int32_t n) {
    for (uint32_t at = s & 3;; n--) {
        const uint32_t un = static_cast<uint32_t>(n);
        if (n <= 0) return at == 0 ? s : at == 1 ? 0u - s : at == 2 ? s + 100 : s ^ 0x5A;
        const uint32_t next = at == 0 ? (s ^ un) & 3 : at == 1 ? (s + un) & 3 : at == 2 ? (un >> 1) & 3 : s & 3;
        s = at == 0 ? s + 1 : at == 1 ? s * 3 + 1 : at == 2 ? s - 5 : s + un;
        at = next;
    }
}

constexpr uint32_t kDeepChain = 10'000'000;

// A mod whose calls at a function's end an optimising compiler makes jumps:
// through a table of its own handlers that holds the caller itself, through
// tables whose first entry is NULL or a game function, between two
// functions in mutual recursion and out to a game function and another
// mod's export. At every level and target, live and built ahead of time, it
// gives what its host build gives; optimised, a chain of ten million such
// calls runs on the host's own stack, and the function it ends in runs
// where a direct call runs it.
TEST_F(ModCodeTest, TailCallsGiveWhatTheHostBuildGivesAndTakeNoHostStack) {
    const std::string source = mods_test::read_file(ZADOVE_TEST_TAIL_CALLS_MOD);
    ASSERT_FALSE(source.empty());
    const std::vector<int32_t> expected = native_tail_call_results();
    for (uint32_t s : {0u, 1u, 6u, 0x7FFFFFF3u}) {
        for (int32_t n : {0, 1, 2, 7, 40, 1000}) {
            ASSERT_EQ(steps_without_frames(s, n), native_tail::run_steps(s, n)) << s << " " << n;
        }
    }
    // A table of the mod holds the game's function by its address.
    zadove::overlays::add_loaded_function(static_cast<int32_t>(kGameRam + kScaleOffset), test_game_scale);
    for (const char* flags : kAuthorBuilds) {
        SCOPED_TRACE(flags);
        unload_and_close();
        fs::remove_all(data / "mods");
        zadove::test::ModPackOptions user;
        user.dependencies = {"provider"};
        user.imports["other_triple"] = 0;
        user.base_symbols["game_scale"] = {0, kGameRom, kScaleOffset};
        user.exports = {"run_steps", "through_sparse", "through_outside", "is_even", "to_game_a", "to_import_a"};
        const std::string user_manifest = R"("dependencies": ["provider:1.0.0"])";
        ASSERT_EQ(add_mod("user", source, user, user_manifest, flags), "");
        const zadove::test::PackedMod user_mod = packed;
        zadove::test::ModPackOptions provider;
        provider.dependencies = {"*"};
        provider.base_symbols["game_scale"] = {0, kGameRom, kScaleOffset};
        provider.exports = {"other_triple"};
        ASSERT_EQ(add_mod("provider",
                          "int game_scale(int x, int k);\nint other_triple(int x) { return game_scale(3 * x, 1); }\n",
                          provider, "", flags),
                  "");
        packed = user_mod;
        const auto function = [&](const std::string& name) {
            return get_function(static_cast<int32_t>(loaded_address(name)));
        };
        const auto check = [&](const char* path) {
            SCOPED_TRACE(path);
            EXPECT_EQ(tail_call_results(
                          [&](const std::string& name, int32_t a, int32_t b) { return call(function(name), a, b); }),
                      expected);
            if (std::string(flags) == "-O0") return;
            EXPECT_EQ(static_cast<uint32_t>(call(function("run_steps"), 1, kDeepChain)),
                      steps_without_frames(1, kDeepChain));
            EXPECT_EQ(call(function("is_even"), kDeepChain), 1);
            EXPECT_EQ(call(function("is_even"), kDeepChain + 1), 0);
            for (const char* name : {"to_game_a", "to_import_a"}) {
                SCOPED_TRACE(name);
                game_scale_frame = nullptr;
                const bool game = std::string(name) == "to_game_a";
                EXPECT_EQ(call(function(name), 0, 5),
                          game ? native_tail::to_game_a(0, 5) : native_tail::to_import_a(0, 5));
                void* const direct = game_scale_frame;
                const auto [x, at_a] = countdown_end(kDeepChain + 1, 5);
                const int32_t want =
                    game ? native_tail::game_scale(x, at_a ? 3 : 5) : native_tail::other_triple(at_a ? x : x - 1);
                game_scale_frame = nullptr;
                EXPECT_EQ(call(function(name), kDeepChain + 1, 5), want);
                EXPECT_NE(game_scale_frame, nullptr);
                EXPECT_EQ(game_scale_frame, direct);
            }
        };
        ASSERT_TRUE(load_all());
        check("live");

        ASSERT_EQ(enable_user_built_ahead_of_time(user_mod, user_manifest), "");
        ASSERT_TRUE(load_all());
        check("built ahead of time");
    }
}

// A hook on a game function that calls through a table in tail position,
// the table holding the function itself first: the function is translated
// again and gives what its own translation gave, at every level and target,
// with the hooks seeing the outermost call's arguments and result, and with
// only the entry hook (where the jump leaves the function) as well.
TEST_F(ModCodeTest, AHookedGameFunctionThatCallsThroughATableGivesWhatItGaveBefore) {
    constexpr uint32_t kTableRom = 0x5000;
    constexpr uint32_t kTableRam = 0x80300000;
    const std::string game_source = mods_test::read_file(ZADOVE_TEST_TABLE_GAME);
    ASSERT_FALSE(game_source.empty());
    const std::vector<uint8_t> rom_before(zadove::get_rom().begin(), zadove::get_rom().end());
    for (const char* flags : kAuthorBuilds) {
        for (const bool at_return : {true, false}) {
            SCOPED_TRACE(testing::Message() << flags << (at_return ? " entry and return hooks" : " entry hook"));
            unload_and_close();
            fs::remove_all(data / "mods");
            const fs::path game_dir = data / ("table_game" + build_folder(flags));
            fs::create_directories(game_dir);
            const zadove::test::CrossBuild build =
                zadove::test::cross_compile_mod(game_source, {}, game_dir, kTableRam, flags);
            ASSERT_EQ(build.error, "");
            zadove::test::PackedMod game_code =
                zadove::test::pack_mod_elf(zadove::test::read_bytes_file(build.elf), {});
            ASSERT_EQ(game_code.error, "");
            const VexonZadove::Function& dispatch =
                game_code.context.functions[game_code.function_index.at("game_dispatch")];
            const VexonZadove::Function& twice = game_code.context.functions[game_code.function_index.at("game_twice")];
            std::vector<uint8_t> rom = rom_before;
            rom.resize(kTableRom + game_code.image.size());
            std::copy(game_code.image.begin(), game_code.image.end(), rom.begin() + kTableRom);
            zadove::set_rom_contents(std::move(rom));
            install_game(zadove::test::SectionTable::Section{
                kTableRom,
                kTableRam,
                static_cast<uint32_t>(game_code.image.size()),
                1,
                {{test_game_twice, twice.vram - kTableRam, 4 * uint32_t(twice.words.size())},
                 {test_game_dispatch, dispatch.vram - kTableRam, 4 * uint32_t(dispatch.words.size())}},
                {}});
            // The game's code and data in console memory, where its table is
            // read; its calls through the table find its functions.
            for (size_t at = 0; at + 4 <= game_code.image.size(); at += 4) {
                const uint8_t* b = game_code.image.data() + at;
                mem().write<uint32_t>(kTableRam + static_cast<uint32_t>(at),
                                      (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
            }
            zadove::overlays::add_loaded_function(static_cast<int32_t>(twice.vram), test_game_twice);
            zadove::overlays::add_loaded_function(static_cast<int32_t>(dispatch.vram), test_game_dispatch);

            zadove::test::ModPackOptions options;
            options.dependencies = {"*"};
            options.imports["zadovehook_get_return_s32"] = 0;
            options.hooks = {{"on_dispatch", kTableRom, dispatch.vram, 0}};
            if (at_return) options.hooks.push_back({"after_dispatch", kTableRom, dispatch.vram, 1});
            // The entry hook keeps the outermost call's arguments: the first
            // it sees after the mark is cleared.
            ASSERT_EQ(
                add_mod("hooker",
                        "int zadovehook_get_return_s32(void);\n"
                        "void on_dispatch(int i, int x) {\n"
                        "    if (*(volatile int*)0x80700010 == 0) *(volatile int*)0x80700010 = i * 1000 + x;\n"
                        "}\n"
                        "void after_dispatch(void) { *(volatile int*)0x80700014 = zadovehook_get_return_s32(); }\n",
                        options, "", flags),
                "");
            ASSERT_TRUE(load_all());
            for (int32_t i = -1; i <= 6; i++) {
                for (int32_t x : {5, -77}) {
                    SCOPED_TRACE(testing::Message() << "i " << i << " x " << x);
                    mem().write<int32_t>(kSwitchEntryMark, 0);
                    mem().write<int32_t>(kSwitchReturnMark, 0);
                    const int32_t want = native_table_game::game_dispatch(i, x);
                    EXPECT_EQ(call(test_game_dispatch, i, x), want);
                    EXPECT_EQ(mem().read<int32_t>(kSwitchEntryMark), i * 1000 + x);
                    EXPECT_EQ(mem().read<int32_t>(kSwitchReturnMark), at_return ? want : 0);
                }
            }
        }
    }
    unload_and_close();
    zadove::set_rom_contents(std::vector<uint8_t>(rom_before));
}

}  // namespace
