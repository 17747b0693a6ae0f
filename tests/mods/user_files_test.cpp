// What the user's files of the mod system ("mods.json", its backup, a mod's
// saved configuration) may turn out to be, and a mods folder the process
// cannot hold open at once. Each run is a child process with its own mod
// context, which an alarm ends should it hang; the files are then looked at
// as the user would find them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include "mods_test_util.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove/mods.h"
#include "zadove_test/child_process.h"
#include "zadove_test/sanitizers.h"

namespace {

using namespace zadove::mods;
using mods_test::TempDir;
using zadove::config::OptionValue;
using zadove::test::ChildRun;
using zadove::test::run_in_child;
namespace fs = std::filesystem;

const char* kSpeedSchema =
    R"("config_schema": {"options": [{"id": "speed", "name": "Speed", "type": "Number", "default": 3}]})";

// What stands under each name in the folder, as the user would see it:
// kind, link target, size and the first bytes of a file.
std::map<std::string, std::string> what_is_there(const fs::path& root) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path relative = entry.path().lexically_relative(root);
        const fs::file_status status = fs::symlink_status(entry.path());
        std::string text;
        if (fs::is_symlink(status)) {
            text = "link to " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_fifo(status)) {
            text = "fifo";
        } else if (fs::is_directory(status)) {
            text = "folder";
        } else {
            const std::string bytes = mods_test::read_file(entry.path()).substr(0, 64);
            text = std::to_string(fs::file_size(entry.path())) + " bytes: " + bytes;
        }
        found[relative.string()] = text;
    }
    return found;
}

// A fresh context for the test game over `data`, as the start-up makes it.
struct ChildContext {
    explicit ChildContext(const fs::path& data) { mods_test::prepare_context(context, data); }
    int scan(const fs::path& data) {
        for (const ModOpenErrorDetails& error : context.scan_mod_folder(data / "mods")) {
            std::printf("refused %s: %s (%s)\n", error.mod_path.filename().c_str(),
                        error_to_string(error.error).c_str(), error.error_param.c_str());
        }
        return 0;
    }
    ModContext context;
};

enum class Odd { Fifo, Folder, LinkToDevZero, LinkLoop };

void make_odd(const fs::path& path, Odd kind) {
    switch (kind) {
        case Odd::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case Odd::Folder:
            fs::create_directory(path);
            break;
        case Odd::LinkToDevZero:
            fs::create_symlink("/dev/zero", path);
            break;
        case Odd::LinkLoop:
            fs::create_symlink(fs::path(path.string() + ".loop"), path);
            fs::create_symlink(path, path.string() + ".loop");
            break;
    }
}

const char* odd_reason(Odd kind) {
    return kind == Odd::LinkLoop ? " could not be read (Too many levels of symbolic links); "
                                 : " is not a file; it is kept as it is and not rewritten in this run; ";
}

// Each file the mod system reads at start-up, as each kind that is not a
// file: the scan and the reading of "mods.json" neither wait nor end the
// program, the mod opens with what can still be read (the backup, the
// defaults), the message names the file, and whatever stands under the
// name is left as it was; a torn main file is moved aside under its name.
TEST(ModUserFiles, EachFileAsEachOddKindIsNamedAndLeftAsItIs) {
    struct Where {
        const char* name;
        const char* odd_file;   // relative to the data folder
        const char* torn_file;  // a main file cut short, or null
        const char* fallback;   // what the message says is used instead
    };
    const Where wheres[] = {
        {"mods.json", "mods.json", nullptr, "the mods are ordered as opened, enabled as their manifests say"},
        {"mods.json.bak behind a torn mods.json", "mods.json.bak", "mods.json",
         "the mods are ordered as opened, enabled as their manifests say"},
        {"a mod's configuration", "mod_config/m.json", nullptr, "the defaults are used"},
    };
    const std::pair<Odd, const char*> kinds[] = {
        {Odd::Fifo, "a FIFO"},
        {Odd::Folder, "a folder"},
        {Odd::LinkToDevZero, "a link to /dev/zero"},
        {Odd::LinkLoop, "a link loop"},
    };
    for (const Where& where : wheres) {
        for (const auto& [kind, kind_name] : kinds) {
            SCOPED_TRACE(std::string(where.name) + " as " + kind_name);
            TempDir data;
            mods_test::write_file(data / "mods" / "m" / "mod.json",
                                  mods_test::manifest_json("m", "test_game", kSpeedSchema));
            fs::create_directories(data / "mod_config");
            if (where.torn_file) mods_test::write_file(data / where.torn_file, "{\"enabled_mods\": [");
            make_odd(data / where.odd_file, kind);
            auto before = what_is_there(data.path());
            if (where.torn_file) {
                auto torn = before.extract(where.torn_file);
                torn.key() += ".unreadable";
                before.insert(std::move(torn));
            }

            const ChildRun run = run_in_child([&] {
                ChildContext child(data.path());
                child.scan(data.path());
                child.context.load_mods_config();
                std::printf("opened %zu, enabled %d, speed %g\n", child.context.num_opened_mods(),
                            child.context.is_mod_enabled("m"),
                            std::get<double>(child.context.get_mod_config_value("m", "speed")));
                child.context.shutdown();
                return 0;
            });
            ASSERT_TRUE(zadove::test::exited_with(run, 0));
            EXPECT_NE(run.output.find("opened 1, enabled 1, speed 3\n"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("refused"), std::string::npos) << run.output;
            const std::string named = (data / where.odd_file).string() + odd_reason(kind) + where.fallback + "\n";
            EXPECT_NE(run.output.find(named), std::string::npos) << named << "\n" << run.output;
            EXPECT_EQ(what_is_there(data.path()), before);
        }
    }
}

// Files too large for their kind (sparse, so that they cost the test
// nothing): not read at all, moved aside whole under their own name with
// ".unreadable", named; the backup or the defaults serve. A file at its
// limit is read.
TEST(ModUserFiles, FilesPastTheirLimitAreMovedAsideUnread) {
    const std::string good_config = R"({"mod_id": "m", "storage": {"speed": 7}})";
    const std::string listed_disabled = R"({"enabled_mods": [], "mod_order": ["m"]})";
    const struct {
        const char* name;
        const char* file;
        uint64_t size;
        std::string text;            // the file's first bytes
        const char* backup;          // null: none
        const char* message;         // follows "<path> is larger than "; null: read
        const char* expected;        // what the child prints
        bool earlier_aside = false;  // a file set aside at an earlier start is there
    } cases[] = {
        {"mods.json past 8 MiB", "mods.json", kMaxModsConfigSize + 1, listed_disabled, nullptr, "8 MiB; moved to ",
         "enabled 1, speed 3"},
        {"mods.json past 8 MiB, a backup", "mods.json", kMaxModsConfigSize + 1, listed_disabled,
         listed_disabled.c_str(), "8 MiB; moved to ", "enabled 0, speed 3"},
        {"mods.json at 8 MiB", "mods.json", kMaxModsConfigSize, listed_disabled, nullptr, nullptr,
         "enabled 0, speed 3"},
        {"mods.json past 8 MiB, set aside once before", "mods.json", kMaxModsConfigSize + 1, listed_disabled, nullptr,
         "8 MiB; moved to ", "enabled 1, speed 3", true},
        {"a configuration past 4 MiB", "mod_config/m.json", zadove::config::kMaxConfigFileSize + 1, good_config,
         nullptr, "4 MiB; moved to ", "enabled 1, speed 3"},
        {"a configuration at 4 MiB", "mod_config/m.json", zadove::config::kMaxConfigFileSize, good_config, nullptr,
         nullptr, "enabled 1, speed 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        mods_test::write_file(data / "mods" / "m" / "mod.json",
                              mods_test::manifest_json("m", "test_game", kSpeedSchema));
        // What follows the document is white space, as a padded file's is.
        mods_test::write_file(data / c.file, c.text + std::string(4096, ' '));
        fs::resize_file(data / c.file, c.size);
        if (c.backup) mods_test::write_file(data / (std::string(c.file) + ".bak"), c.backup);
        if (c.earlier_aside) mods_test::write_file(data / (std::string(c.file) + ".unreadable"), "set aside before");
        const auto before = what_is_there(data.path());

        const ChildRun run = run_in_child([&] {
            ChildContext child(data.path());
            child.scan(data.path());
            child.context.load_mods_config();
            std::printf("enabled %d, speed %g\n", child.context.is_mod_enabled("m"),
                        std::get<double>(child.context.get_mod_config_value("m", "speed")));
            child.context.shutdown();
            return 0;
        });
        ASSERT_TRUE(zadove::test::exited_with(run, 0));
        EXPECT_NE(run.output.find(std::string(c.expected) + "\n"), std::string::npos) << run.output;
        const fs::path path = data / c.file;
        const fs::path aside = path.string() + (c.earlier_aside ? ".unreadable.1" : ".unreadable");
        auto expected_files = before;
        if (c.message) {
            const std::string named = path.string() + " is larger than " + c.message + aside.string() + "; ";
            EXPECT_NE(run.output.find(named), std::string::npos) << named << "\n" << run.output;
            expected_files[aside.lexically_relative(data.path()).string()] = expected_files[c.file];
            expected_files.erase(c.file);
        }
        EXPECT_EQ(what_is_there(data.path()), expected_files);
    }
}

// A file that is there but that the process cannot read just then (no
// descriptor left; an I/O error or no memory alike): what the run uses
// instead is named, and the file is not rewritten from it, whatever the
// user changes in the run.
TEST(ModUserFiles, AFileThatCouldNotBeReadIsNeverRewrittenInTheRun) {
    if (zadove::test::kSanitized) GTEST_SKIP() << "the sanitizers' own checks need the descriptors this test takes";
    TempDir data;
    mods_test::write_file(data / "mods" / "m" / "mod.json", mods_test::manifest_json("m", "test_game", kSpeedSchema));
    const std::string mods_json = R"({"enabled_mods": ["m"], "mod_order": ["m"], "latest_game_mode": "story"})";
    mods_test::write_file(data / "mods.json", mods_json);
    const std::vector<uint8_t> embedded =
        mods_test::make_zip({{"mod.json", mods_test::manifest_json("e", "test_game", kSpeedSchema)}});
    const std::string config = R"({"mod_id": "e", "storage": {"speed": 7}})";
    mods_test::write_file(data / "mod_config" / "e.json", config);
    const auto before = what_is_there(data.path());

    const ChildRun run = run_in_child([&] {
        ChildContext child(data.path());
        child.scan(data.path());
        zadove::test::limit_descriptors(static_cast<rlim_t>(zadove::test::lowest_free_descriptor()));
        // "mods.json" at the scan's end, then a mod held in memory, whose
        // only file is its configuration.
        child.context.load_mods_config();
        std::string param;
        const ModOpenError opened = child.context.open_mod_from_memory(embedded, param, {}, true);
        zadove::test::lift_descriptor_limit();
        std::printf("opened e: %s, speed %g\n", error_to_string(opened).c_str(),
                    std::get<double>(child.context.get_mod_config_value("e", "speed")));
        // The user's changes of the run, and the start of a game.
        child.context.enable_mod("m", false, true);
        child.context.set_mod_config_value("e", "speed", OptionValue(5.0));
        child.context.set_latest_game_mode_id("other");
        child.context.shutdown();
        return 0;
    });
    ASSERT_TRUE(zadove::test::exited_with(run, 0));
    EXPECT_NE(run.output.find("opened e: Good, speed 3\n"), std::string::npos) << run.output;
    for (const fs::path& file : {data / "mods.json", data / "mod_config" / "e.json"}) {
        const std::string named =
            file.string() +
            " could not be read (Too many open files); it is kept as it is and not rewritten in this run";
        EXPECT_NE(run.output.find(named), std::string::npos) << named << "\n" << run.output;
    }
    EXPECT_EQ(what_is_there(data.path()), before);
}

// A mods folder of more packages than the process may hold descriptors:
// the scan holds none per package once it has read what it needs, so every
// one opens; handles kept open all still read their files (as the load pass
// does, long after the scan).
TEST(ModUserFiles, NoDescriptorIsHeldPerPackage) {
    TempDir data;
    constexpr int kPackages = 300;
    std::vector<fs::path> packages;
    for (int i = 0; i < kPackages; i++) {
        const std::string id = "mod_" + std::to_string(i);
        packages.push_back(data / "mods" / (id + ".qrm"));
        mods_test::write_zip(packages.back(), {{"mod.json", mods_test::manifest_json(id)}, {"patch.bps", id}});
    }
    const ChildRun run = run_in_child([&] {
        ChildContext child(data.path());
        zadove::test::limit_descriptors(static_cast<rlim_t>(zadove::test::lowest_free_descriptor() + 32));
        child.scan(data.path());
        std::vector<std::unique_ptr<ZipModFileHandle>> handles;
        for (const fs::path& package : packages) {
            ModFileRead opened;
            handles.push_back(std::make_unique<ZipModFileHandle>(package, opened));
        }
        size_t read = 0;
        for (size_t i = 0; i < handles.size(); i++) {
            std::vector<char> patch;
            const bool exists = bool(handles[i]->read("patch.bps", patch));
            read += exists && std::string(patch.begin(), patch.end()) == "mod_" + std::to_string(i);
        }
        std::printf("opened %zu, read %zu\n", child.context.num_opened_mods(), read);
        child.context.shutdown();
        return 0;
    });
    ASSERT_TRUE(run.exited && run.exit_code == 0) << run.describe() << "\n" << run.output.substr(0, 4000);
    EXPECT_NE(run.output.find("opened 300, read 300\n"), std::string::npos) << run.output.substr(0, 4000);
    EXPECT_EQ(run.output.find("refused"), std::string::npos) << run.output.substr(0, 4000);
}

// Packages the scan could not read for a reason that is not theirs (here no
// descriptor was left) are refused with that reason, and keep their place
// and their choice in "mods.json" when the start of a game writes it.
TEST(ModUserFiles, PackagesThatCouldNotBeReadKeepTheirPlaceInModsJson) {
    if (zadove::test::kSanitized) GTEST_SKIP() << "the sanitizers' own checks need the descriptors this test takes";
    TempDir data;
    for (const char* id : {"a", "b", "c"}) {
        mods_test::write_zip(data / "mods" / (std::string(id) + ".qrm"), {{"mod.json", mods_test::manifest_json(id)}});
    }
    const std::vector<uint8_t> embedded = mods_test::make_zip({{"mod.json", mods_test::manifest_json("e")}});
    mods_test::write_file(data / "mods.json",
                          R"({"enabled_mods": ["b", "e"], "latest_game_mode": "", "mod_order": ["c", "b", "e", "a"]})");

    const ChildRun run = run_in_child([&] {
        ChildContext child(data.path());
        child.context.register_embedded_mod("e", embedded);
        // One descriptor: the folder's own, while it is listed.
        zadove::test::limit_descriptors(static_cast<rlim_t>(zadove::test::lowest_free_descriptor() + 1));
        child.scan(data.path());
        zadove::test::lift_descriptor_limit();
        child.context.load_mods_config();
        child.context.set_latest_game_mode_id("story");
        child.context.shutdown();
        return 0;
    });
    ASSERT_TRUE(zadove::test::exited_with(run, 0));
    for (const char* file : {"a.qrm", "b.qrm", "c.qrm"}) {
        const std::string refused =
            std::string("refused ") + file +
            ": Error reading mod file(s) (the package could not be read (Too many open files))\n";
        EXPECT_NE(run.output.find(refused), std::string::npos) << refused << "\n" << run.output;
    }
    const nlohmann::json saved = nlohmann::json::parse(mods_test::read_file(data / "mods.json"));
    EXPECT_EQ(saved["mod_order"], nlohmann::json({"c", "b", "e", "a"}));
    std::vector<std::string> enabled = saved["enabled_mods"].get<std::vector<std::string>>();
    std::sort(enabled.begin(), enabled.end());
    EXPECT_EQ(enabled, (std::vector<std::string>{"b", "e"}));
    EXPECT_EQ(saved["latest_game_mode"], "story");
}

// A mods folder, or one entry of it, that could not be looked at for a
// reason not its own, at two starts in a row that each write "mods.json":
// the refusal says why, and every mod keeps its place and its choice in the
// file and in its backup.
TEST(ModUserFiles, AModsFolderOrEntryThatCouldNotBeLookedAtKeepsEveryPlace) {
    if (zadove::test::kSanitized) GTEST_SKIP() << "the sanitizers' own checks need the descriptors this test takes";
    enum class Way { Locked, LinkToNothing, NoDescriptor, EntryLocked, EntryLinkToNothing };
    const struct {
        const char* name;
        Way way;
        const char* refused;  // the name refused
        const char* reason;
        size_t opened;
    } cases[] = {
        {"a folder without permission", Way::Locked, "mods", "Permission denied", 0},
        {"a link to a drive not mounted", Way::LinkToNothing, "mods", "No such file or directory", 0},
        {"no descriptor left to list it", Way::NoDescriptor, "mods", "Too many open files", 0},
        {"an entry linked into a folder without permission", Way::EntryLocked, "b.qrm", "Permission denied", 2},
        {"an entry linked to a drive not mounted", Way::EntryLinkToNothing, "b.qrm", "No such file or directory", 2},
    };
    const nlohmann::json order = {"c", "b", "a"};
    const nlohmann::json enabled = {"b"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        for (const char* id : {"a", "b", "c"}) {
            mods_test::write_zip(data / "mods" / (std::string(id) + ".qrm"),
                                 {{"mod.json", mods_test::manifest_json(id)}});
        }
        mods_test::write_file(data / "mods.json",
                              R"({"enabled_mods": ["b"], "latest_game_mode": "", "mod_order": ["c", "b", "a"]})");
        switch (c.way) {
            case Way::Locked:
                fs::permissions(data / "mods", fs::perms::none);
                break;
            case Way::LinkToNothing:
                fs::rename(data / "mods", data / "stash");
                fs::create_symlink(data / "drive" / "mods", data / "mods");
                break;
            case Way::NoDescriptor:
                break;
            case Way::EntryLocked:
                fs::create_directories(data / "locked");
                fs::rename(data / "mods" / "b.qrm", data / "locked" / "b.qrm");
                fs::create_symlink(data / "locked" / "b.qrm", data / "mods" / "b.qrm");
                fs::permissions(data / "locked", fs::perms::none);
                break;
            case Way::EntryLinkToNothing:
                fs::remove(data / "mods" / "b.qrm");
                fs::create_symlink(data / "drive" / "b.qrm", data / "mods" / "b.qrm");
                break;
        }
        for (int start = 0; start < 2; start++) {
            const ChildRun run = run_in_child([&] {
                if ((c.way == Way::Locked || c.way == Way::EntryLocked) && !zadove::test::drop_file_access_override())
                    return 77;
                ChildContext child(data.path());
                if (c.way == Way::NoDescriptor) {
                    zadove::test::limit_descriptors(static_cast<rlim_t>(zadove::test::lowest_free_descriptor()));
                }
                child.scan(data.path());
                zadove::test::lift_descriptor_limit();
                child.context.load_mods_config();
                std::printf("opened %zu\n", child.context.num_opened_mods());
                child.context.set_latest_game_mode_id("story");
                child.context.shutdown();
                return 0;
            });
            if (run.exited && run.exit_code == 77) GTEST_SKIP() << "the child could not be held to permissions";
            ASSERT_TRUE(zadove::test::exited_with(run, 0));
            const std::string refused =
                std::string("refused ") + c.refused + ": Error reading mod file(s) (" + c.reason + ")\n";
            EXPECT_NE(run.output.find(refused), std::string::npos) << refused << "\n" << run.output;
            EXPECT_NE(run.output.find("opened " + std::to_string(c.opened) + "\n"), std::string::npos) << run.output;
            for (const char* file : {"mods.json", "mods.json.bak"}) {
                SCOPED_TRACE(std::string(file) + " after start " + std::to_string(start + 1));
                const nlohmann::json saved = nlohmann::json::parse(mods_test::read_file(data / file));
                EXPECT_EQ(saved["mod_order"], order);
                EXPECT_EQ(saved["enabled_mods"], enabled);
            }
        }
        std::error_code ec;
        fs::permissions(data / "mods", fs::perms::owner_all, ec);
        fs::permissions(data / "locked", fs::perms::owner_all, ec);
    }
}

// A "mods.json" or a mod's configuration that cannot be opened just when it
// is rewritten (no descriptor left), sound or broken: it is not taken for a
// broken one, not moved, and nothing is written in its place.
TEST(ModUserFiles, AFileThatCannotBeOpenedWhenItIsRewrittenStaysAsItIs) {
    if (zadove::test::kSanitized) GTEST_SKIP() << "the sanitizers' own checks need the descriptors this test takes";
    const struct {
        const char* file;
        const char* text;
    } cases[] = {
        {"mods.json", R"({"enabled_mods": ["a"], "mod_order": ["a"]})"},
        {"mods.json", R"({"enabled_mods": [)"},
        {"mod_config/m.json", R"({"mod_id": "m", "storage": {"speed": 7}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " holding " + c.text);
        TempDir data;
        const fs::path path = data / c.file;
        mods_test::write_file(path, c.text);
        mods_test::write_file(path.string() + ".bak", R"({"enabled_mods": []})");
        const auto before = what_is_there(data.path());
        const ChildRun run = run_in_child([&] {
            zadove::test::limit_descriptors(static_cast<rlim_t>(zadove::test::lowest_free_descriptor()));
            const bool written = zadove::config::write_file_with_backup(path, R"({"enabled_mods": ["new"]})");
            zadove::test::lift_descriptor_limit();
            std::printf("written %d\n", written);
            return 0;
        });
        ASSERT_TRUE(zadove::test::exited_with(run, 0));
        EXPECT_NE(run.output.find("written 0\n"), std::string::npos) << run.output;
        const std::string named =
            path.string() +
            " could not be read (Too many open files); it is kept as it is and not rewritten in this run";
        EXPECT_NE(run.output.find(named), std::string::npos) << named << "\n" << run.output;
        EXPECT_EQ(what_is_there(data.path()), before);
    }
}

// A write refused because the file under the name is kept (it does not
// parse, and another file came under its name while it was set aside) says
// so, for the mod list and a mod's options alike: never an errno left from
// before, as another program's hold of a write before it on this thread
// leaves.
TEST(ModUserFiles, AWriteRefusedForTheFileUnderItsNameSaysWhy) {
    for (const auto kind : {safe_file::UserFile::ModList, safe_file::UserFile::ModConfiguration}) {
        SCOPED_TRACE(kind == safe_file::UserFile::ModList ? "the mod list" : "a mod's options");
        TempDir data;
        const fs::path path = data / "m.json";
        mods_test::write_file(path, R"({"enabled_mods": [)");
        static fs::path under_the_name;
        under_the_name = path;
        safe_file::on_aside_step_for_tests([](safe_file::AsideStep step) {
            if (step != safe_file::AsideStep::Looked) return;
            mods_test::write_file(under_the_name.string() + ".other", R"({"another": "party's"})");
            fs::rename(under_the_name.string() + ".other", under_the_name);
        });
        std::string why;
        errno = EBUSY;
        EXPECT_FALSE(write_json_file(path, nlohmann::json::object(), 1 << 20, kind, &why));
        safe_file::on_aside_step_for_tests({});
        EXPECT_EQ(why.find(std::strerror(EBUSY)), std::string::npos) << why;
        EXPECT_NE(why.find("kept as it is and not rewritten in this run"), std::string::npos) << why;
        EXPECT_EQ(mods_test::read_file(path), R"({"another": "party's"})");
    }
}

TEST(ModUserFiles, UnreadModsKeepTheirPlaceAmongTheOpenedOnes) {
    const struct {
        std::vector<std::string> order, stored, expected;
    } cases[] = {
        {{"b", "a"}, {"x", "a", "y", "b", "z"}, {"x", "b", "z", "a", "y"}},
        {{"a"}, {"a", "x", "x"}, {"a", "x"}},
        {{"a", "b"}, {}, {"a", "b"}},
        {{}, {"x", "y"}, {"x", "y"}},
    };
    for (const auto& c : cases) {
        std::unordered_set<std::string> opened(c.order.begin(), c.order.end());
        EXPECT_EQ(keep_unread_mods_in_order(c.order, c.stored, opened), c.expected);
    }
}

}  // namespace
