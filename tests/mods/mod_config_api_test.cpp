// The functions mod code imports to read its options, version and paths,
// and to move the game's save, each acting for the mod whose index the
// linker's shim passes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "mods_test_util.h"
#include "zadove/heap.h"
#include "zadove/mod_facade.h"
#include "zadove/overlays.h"
#include "zadove/saves.h"
#include "zadove/version.h"
#include "zadove/zadove.h"
#include "zadove_test/harness.h"

namespace {

using namespace zadove::mods;
namespace fs = std::filesystem;

constexpr uint32_t kText = 0x80400000;  // where the test puts the strings it passes
// Three words for zadove_get_mod_version to fill, 0x100 bytes past kText.
constexpr uint32_t kWords = 0x80400100;

// extra goes in last and unescaped, so it must hold at least one whole member with no comma after
// it; an empty one would leave a comma before the closing brace.
std::string manifest(const std::string& id, const std::string& version, const std::string& extra) {
    return "{\"game_id\": \"test_game\", \"id\": \"" + id + "\", \"display_name\": \"" + id + "\", \"version\": \"" +
           version + "\", \"authors\": [\"Tester\"], \"minimum_zadove_version\": \"0.1.0\", " + extra + "}";
}

// Runs the exports against the shared context(). Both mods are opened but not loaded, which the
// dependency checks rely on.
class ModConfigApiTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::set_rom_contents(std::vector<uint8_t>(64, 0));
        init_heap(0x81000000);
        zadove::register_config_path(data.path());
        mods_test::write_file(data / "mods" / "alpha" / "mod.json",
                              manifest("alpha", "3.4.5",
                                       R"("config_schema": {"options": [)"
                                       R"({"id": "count", "name": "n", "type": "Enum", "options": ["a", "b", "c"],)"
                                       R"( "default": "c"},)"
                                       R"({"id": "speed", "name": "n", "type": "Number", "default": 2.9},)"
                                       R"({"id": "back", "name": "n", "type": "Number", "default": -1.5},)"
                                       R"({"id": "on", "name": "n", "type": "Bool", "default": true},)"
                                       R"({"id": "title", "name": "n", "type": "String", "default": "Tavik"},)"
                                       R"({"id": "blank", "name": "n", "type": "String", "default": ""}]})"));
        mods_test::write_file(data / "mods" / "beta" / "mod.json",
                              manifest("beta", "1.0.0", R"("dependencies": ["alpha:1.2.0"])"));
        std::lock_guard lock(context_mutex());
        ModContext& c = context();
        mods_test::prepare_context(c, data.path());
        for (const char* id : {"alpha", "beta"}) {
            std::string param;
            ASSERT_EQ(c.open_mod_from_path(data / "mods" / id, param, {}, true), ModOpenError::Good) << param;
        }
        register_config_exports();
    }
    // context() outlives the fixture and the next SetUp opens alpha and beta again, so the mods
    // are closed here, while data still exists.
    void TearDown() override { close_mods(); }

    void init_heap(uint32_t start) {
        testing::internal::CaptureStdout();
        zadove::init_heap(rdram(), start);
        testing::internal::GetCapturedStdout();
    }
    // Turns an id into the index the exports take. The lock ends with the call, so the index holds
    // as long as no mod is opened or closed meanwhile. An unknown id fails the test but still
    // returns 0.
    size_t mod(const std::string& id) {
        std::lock_guard lock(context_mutex());
        for (size_t i = 0; i < context().num_opened_mods(); i++) {
            if (context().get_mod_id(i) == id) return i;
        }
        ADD_FAILURE() << id;
        return 0;
    }
    // Calls an export as the linker's shim would, for mod `id`.
    zadove_context& call(const std::string& name, const std::string& id, const std::string& text = "") {
        mem().write_string(kText, text);
        ctx = {};
        // A 32-bit address sits in a 64-bit register sign-extended: 0x80400000 becomes
        // 0xFFFFFFFF80400000. Casting straight to uint64_t would leave the upper half zero.
        ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(kText)));
        // Exports that act for a mod take its index as a third argument and have a lookup of their
        // own; the plain ones get no index, and id then goes unused.
        if (zadove::overlays::ext_func_ptr ext = zadove::overlays::get_ext_base_export(name)) {
            ext(rdram(), &ctx, mod(id));
        } else if (zadove_func_ptr base = zadove::overlays::get_base_export(name)) {
            base(rdram(), &ctx);
        } else {
            ADD_FAILURE() << name << " is not exported";
        }
        return ctx;
    }
    std::string returned_string() { return mem().read_string(static_cast<uint32_t>(ctx.r2)); }

    mods_test::TempDir data;
    zadove_context ctx{};
};

TEST_F(ModConfigApiTest, OptionsReadInTheFormTheModAsksFor) {
    // Far past the enum's three options, yet stored as given. As a word it is 0xFFFFFFFF, whose
    // top bit is set, so the register reads all ones after sign extension.
    set_mod_config_value(mod("alpha"), "count", uint32_t{4294967295u});
    const struct {
        const char* option;
        uint64_t as_u32;
        double as_double;
    } cases[] = {
        {"count", 0xFFFFFFFFFFFFFFFFull, 4294967295.0},  // unsigned converted exactly, not -1.0
        {"speed", 2, 2.9},
        {"back", 0xFFFFFFFFFFFFFFFFull, -1.5},  // toward zero, sign-extended
        {"on", 1, 1.0},
        {"title", 0, 0.0},
        {"missing", 0, 0.0},
    };
    // The readers do not fail on another type: a string read as a number gives 0, and a number, a
    // bool or an unknown id read as a string gives a null address.
    for (const auto& c : cases) {
        EXPECT_EQ(call("zadove_get_config_u32", "alpha", c.option).r2, c.as_u32) << c.option;
        EXPECT_EQ(call("zadove_get_config_double", "alpha", c.option).f0.d, c.as_double) << c.option;
        EXPECT_EQ(call("zadove_get_config_string", "alpha", c.option).r2 != 0, std::string(c.option) == "title")
            << c.option;
    }
    // Another mod's options are not the caller's.
    EXPECT_EQ(call("zadove_get_config_u32", "beta", "speed").r2, 0u);

    // NaN has no integer value and reads as 0, while 1e300 is held at the largest signed 64-bit
    // value before its low word is taken.
    set_mod_config_value(mod("alpha"), "speed", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(call("zadove_get_config_u32", "alpha", "speed").r2, 0u);
    set_mod_config_value(mod("alpha"), "speed", 1e300);
    EXPECT_EQ(call("zadove_get_config_u32", "alpha", "speed").r2, 0xFFFFFFFFFFFFFFFFull);  // low word of 2^63 - 1
}

TEST_F(ModConfigApiTest, StringsComeInHeapBlocksTheModFrees) {
    call("zadove_get_config_string", "alpha", "title");
    EXPECT_EQ(returned_string(), "Tavik");
    EXPECT_EQ(ctx.r2 >> 32, 0xFFFFFFFFu);  // a console address, sign-extended
    const uint32_t first = static_cast<uint32_t>(ctx.r2);
    call("zadove_get_config_string", "alpha", "blank");
    // An empty string still gets a block of its own, so a zero address means there is no string.
    EXPECT_NE(ctx.r2, 0u);
    EXPECT_EQ(returned_string(), "");

    zadove_context release{};
    release.r4 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(first)));
    zadove::overlays::get_base_export("zadove_free_config_string")(rdram(), &release);
    call("zadove_get_config_string", "alpha", "title");
    EXPECT_EQ(static_cast<uint32_t>(ctx.r2), first);  // the freed block serves again

    // A heap that cannot serve the block: no string, nothing written.
    init_heap(0xA0000000);
    EXPECT_EQ(call("zadove_get_config_string", "alpha", "title").r2, 0u);
    EXPECT_EQ(call("zadove_get_mod_folder_path", "alpha").r2, 0u);
}

TEST_F(ModConfigApiTest, AnOptionIdRunningToTheEndOfMemoryIsReadUpToIt) {
    // Eight bytes of x fill memory to its end with no terminator. The reader must stop at
    // 0xA0000000, find no option of that name and return 0.
    const uint32_t last = 0xA0000000 - 8;
    for (uint32_t a = last; a < 0xA0000000; a++) mem().write<uint8_t>(a, 'x');
    ctx = {};
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(last)));
    // Called directly because call() would point r4 at a terminated string in kText.
    zadove::overlays::get_ext_base_export("zadove_get_config_u32")(rdram(), &ctx, mod("alpha"));
    EXPECT_EQ(ctx.r2, 0u);
}

TEST_F(ModConfigApiTest, VersionPathsAndDependenciesAreTheCallers) {
    ctx = {};
    for (int i = 0; i < 3; i++) {
        // r4, r5 and r6 get the addresses kWords, +4 and +8, so alpha's 3.4.5 comes back as the
        // words 3, 4 and 5.
        zadove_reg(&ctx, 4 + i) = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(kWords + 4 * i)));
    }
    zadove::overlays::get_ext_base_export("zadove_get_mod_version")(rdram(), &ctx, mod("alpha"));
    EXPECT_EQ(mem().read<uint32_t>(kWords), 3u);
    EXPECT_EQ(mem().read<uint32_t>(kWords + 4), 4u);
    EXPECT_EQ(mem().read<uint32_t>(kWords + 8), 5u);

    call("zadove_get_mod_folder_path", "alpha");
    EXPECT_EQ(returned_string(), fs::absolute(data / "mods").native());
    call("zadove_get_mod_file_path", "alpha");
    EXPECT_EQ(returned_string(), fs::absolute(data / "mods" / "alpha").native());
    call("zadove_get_mod_file_path", "beta");
    EXPECT_EQ(returned_string(), fs::absolute(data / "mods" / "beta").native());

    // Opened is not loaded: a declared dependency that no load took is absent.
    EXPECT_EQ(call("zadove_is_dependency_met", "beta", "alpha").r2, 2u);
    // 1 stands for an id the caller does not declare, whether it is not open, as gamma, or depends
    // on the caller, as beta does.
    EXPECT_EQ(call("zadove_is_dependency_met", "beta", "gamma").r2, 1u);
    EXPECT_EQ(call("zadove_is_dependency_met", "alpha", "beta").r2, 1u);
}

TEST_F(ModConfigApiTest, TheSaveMovesOnlyToAPlainNameInTheModsFolder) {
    call("zadove_change_save_file", "alpha", "slot1");
    const fs::path expected = data / "saves" / "alpha" / "slot1.bin";
    EXPECT_EQ(didurarizod::get_save_file_path(), expected);
    call("zadove_get_save_file_path", "alpha");
    EXPECT_EQ(returned_string(), fs::absolute(expected).native());

    // Empty, dot and separator names are refused, the backslash among them. beta asks while
    // alpha's file is in use, so a name let through would show as a path under saves/beta.
    for (const char* name : {"", ".", "..", "../escape", "a/b", "a\\b"}) {
        testing::internal::CaptureStderr();
        call("zadove_change_save_file", "beta", name);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("not a plain name"), std::string::npos) << name;
        EXPECT_EQ(didurarizod::get_save_file_path(), expected) << name;
    }
}

}  // namespace
