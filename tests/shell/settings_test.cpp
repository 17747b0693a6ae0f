// "settings.ini" reading, writing and the environment overrides; the
// bindings' lines and the controller mapping.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "didurarizod/end.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "launcher.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/sanitizers.h"
#include "zadove_test/settings_written.h"

namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"TAVIK_RES", "TAVIK_SSAA", "TAVIK_MSAA", "TAVIK_UPSCALE2D", "TAVIK_FILTER", "TAVIK_CRT",
                              "TAVIK_CROP", "TAVIK_FULLSCREEN"}) {
            unsetenv(v);
        }
    }
    void load(const std::string& text) {
        std::ofstream(dir / "settings.ini", std::ios::binary) << text;
        settings_load(dir / "settings.ini", settings);
    }
    std::string file_text(const fs::path& p) const { return zadove::test::read_text_file(p); }
    // The program's save of `record`, waited for: a run with no file read
    // and no override writes the record as it stands.
    static bool save(const fs::path& path, const TavikSettings& record) {
        Settings run;
        run.path = path;
        run.record = record;
        return run.save() && settings_written();
    }
    zadove::test::TempDir temp;
    const fs::path& dir = temp.path();
    TavikSettings settings;
};

// A value out of its key's range, or no number at all, takes the key's
// default and is named in one line; a value in range is read as it stands
// (the leading number of "3x", 2.9 truncated for a whole number).
TEST_F(SettingsTest, AValueOutOfRangeTakesItsDefaultAndIsNamed) {
    const struct {
        const char* text;
        int resolution;
        double multiplier;
        int ssaa, msaa, crop;
        std::vector<std::string> named;
    } cases[] = {
        {"resolution = 2\nmultiplier = 16\nssaa = 5\nmsaa = 8\ncrop = 0\n", 2, 16.0, 5, 8, 0, {}},
        {"resolution = 0\nmultiplier = 1\nssaa = 1\nmsaa = 3\ncrop = 16\n", 0, 1.0, 1, 3, 16, {}},
        {"resolution = 7\nmultiplier = 0.5\nssaa = 0\nmsaa = 9\ncrop = 99\n",
         1,
         4.0,
         1,
         0,
         2,
         {"resolution = 7", "multiplier = 0.5", "ssaa = 0", "msaa = 9", "crop = 99"}},
        {"resolution = -1\nmultiplier = 40\nssaa = 9\nmsaa = -2\ncrop = -4\n",
         1,
         4.0,
         1,
         0,
         2,
         {"resolution = -1", "multiplier = 40", "ssaa = 9", "msaa = -2", "crop = -4"}},
        {"resolution = high\nmultiplier = 3x\nssaa = 1e3\ncrop = 2.9\n",
         1,
         3.0,
         1,
         0,
         2,
         {"resolution = high", "ssaa = 1e3"}},
        // Beyond the 32-bit range and not-a-number: never saturated, wrapped
        // or taken as 0.
        {"resolution = 1e300\nmultiplier = 2\nssaa = -1e300\nmsaa = 2147483647\ncrop = nan\n",
         1,
         2.0,
         1,
         0,
         2,
         {"resolution = 1e300", "ssaa = -1e300", "msaa = 2147483647", "crop = nan"}},
    };
    for (const auto& c : cases) {
        settings = TavikSettings{};
        ::testing::internal::CaptureStderr();
        load(c.text);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(settings.resolution, c.resolution) << c.text;
        EXPECT_EQ(settings.multiplier, c.multiplier) << c.text;
        EXPECT_EQ(settings.ssaa, c.ssaa) << c.text;
        EXPECT_EQ(settings.msaa, c.msaa) << c.text;
        EXPECT_EQ(settings.crop, c.crop) << c.text;
        EXPECT_EQ(static_cast<size_t>(std::count(err.begin(), err.end(), '\n')), c.named.size()) << err;
        for (const std::string& named : c.named) {
            EXPECT_NE(err.find("[settings] " + named + " is not"), std::string::npos) << named << " in:\n" << err;
        }
    }
}

// The same for the real numbers and the switches; every key of the table.
TEST_F(SettingsTest, EveryCheckedKeyTakesItsDefault) {
    ::testing::internal::CaptureStderr();
    load(
        "upscale2d = 3\nfilter = -1\ncrt = 1.5\nvolume = -0.1\nbind.deadzone = 0.9\nborderless_window = yes\n"
        "fullscreen = on\nmuted = nan\nbind.invert_x = x\nbind.invert_y = 2\n");
    const std::string err = ::testing::internal::GetCapturedStderr();
    const TavikSettings defaults;
    EXPECT_EQ(settings.upscale2d, defaults.upscale2d);
    EXPECT_EQ(settings.filter, defaults.filter);
    EXPECT_EQ(settings.crt, defaults.crt);
    EXPECT_EQ(settings.volume, defaults.volume);
    EXPECT_FLOAT_EQ(settings.bindings.deadzone, 0.15f);
    EXPECT_FALSE(settings.borderless_window);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_FALSE(settings.muted);
    EXPECT_FALSE(settings.bindings.invert_x);
    EXPECT_TRUE(settings.bindings.invert_y) << "a switch takes any number other than 0 as on";
    for (const char* key : {"upscale2d", "filter", "crt", "volume", "bind.deadzone", "borderless_window", "fullscreen",
                            "muted", "bind.invert_x"}) {
        EXPECT_NE(err.find(std::string("[settings] ") + key + " = "), std::string::npos) << key << " in:\n" << err;
    }
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 9) << err;
}

// What the program uses is what it writes back: a file of garbage read and
// saved again holds the defaults, and reads back without a word.
TEST_F(SettingsTest, WhatIsWrittenBackIsWhatIsUsed) {
    ::testing::internal::CaptureStderr();
    load(
        "resolution = 9\nmultiplier = 1e9\nssaa = 77\nmsaa = 1e12\nupscale2d = 5\nfilter = 9\ncrt = 7\n"
        "crop = 1e300\nvolume = 12\nbind.deadzone = -3\n");
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(save(dir / "saved.ini", settings));
    const std::string text = file_text(dir / "saved.ini");
    for (const char* line : {"resolution = 1\n", "multiplier = 4\n", "ssaa = 1\n", "msaa = 0\n", "upscale2d = 1\n",
                             "filter = 2\n", "crt = 0\n", "crop = 2\n", "volume = 1\n", "bind.deadzone = 0.15\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
    }
    EXPECT_EQ(text.find("2147483647"), std::string::npos) << text;
    TavikSettings again;
    ::testing::internal::CaptureStderr();
    settings_load(dir / "saved.ini", again);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again.msaa, settings.msaa);
    EXPECT_EQ(again.crop, settings.crop);
}

TEST_F(SettingsTest, CommentsBlanksAndLineEnds) {
    load("# filter = 0\n  # filter = 1\r\nfilter\t=\t1\r\n\nnonsense\nvolume = 0.25\r\n");
    EXPECT_EQ(settings.filter, 1);
    EXPECT_FLOAT_EQ(settings.volume, 0.25f);
}

TEST_F(SettingsTest, ReverseAbAndBindings) {
    load(
        "reverse_ab.pad-1 = 1\nreverse_ab.pad-2 = 1\nreverse_ab.pad-1 = 0\nreverse_ab. = 1\n"
        "bind.A.axis = 3\nbind.B.btn = 31\nbind.B.key = 600\nbind.Z.axis = 6\nbind.Z.axis_direction = 0\n"
        "bind.Nope.key = 3\nbind.deadzone = 0.9\n");
    EXPECT_EQ(settings.reverse_ab, (std::set<std::string>{"pad-2"}));
    // A keeps its factory button, so the axis given in the file is dropped.
    EXPECT_EQ(settings.bindings.bindings[input::A].btn, 0);
    EXPECT_EQ(settings.bindings.bindings[input::A].axis, -1);
    EXPECT_EQ(settings.bindings.bindings[input::B].btn, 31);
    EXPECT_EQ(settings.bindings.bindings[input::B].key, -1);
    EXPECT_EQ(settings.bindings.bindings[input::Z].axis, -1);
    EXPECT_EQ(settings.bindings.bindings[input::Z].axis_direction, 1);
    EXPECT_EQ(settings.bindings.bindings[input::StickUp].key, 26) << "untouched bindings keep the factory set";
    EXPECT_FLOAT_EQ(settings.bindings.deadzone, 0.15f) << "0.9 is out of range: the default";
}

TEST_F(SettingsTest, SaveAndLoadRoundTrip) {
    TavikSettings s;
    input_bindings_reset_defaults(s.bindings);
    s.resolution = 2;
    s.multiplier = 2.5;
    s.ssaa = 3;
    s.msaa = 4;
    s.crt = 0.3f;
    s.fullscreen = true;
    s.volume = 0.123456789f;
    s.controller = "usb-1234";
    s.reverse_ab = {"b", "a"};
    s.bindings.bindings[input::CUp] = {5, -1, 2, -1};
    s.bindings.invert_y = true;
    ASSERT_TRUE(save(dir / "settings.ini", s));
    const std::string text = file_text(dir / "settings.ini");
    EXPECT_EQ(text.rfind("# Tavik's Revar zadove settings.\n", 0), 0u);
    EXPECT_NE(text.find("multiplier = 2.5\nssaa = 3\n"), std::string::npos);
    EXPECT_NE(text.find("reverse_ab.a = 1\nreverse_ab.b = 1\n"), std::string::npos);
    EXPECT_NE(text.find("bind.A.key = 44\nbind.A.btn = 0\nbind.A.axis = -1\nbind.A.axis_direction = 1\n"),
              std::string::npos);
    EXPECT_NE(text.find("bind.deadzone = 0.15\n"), std::string::npos);

    settings_load(dir / "settings.ini", settings);
    EXPECT_EQ(settings.resolution, 2);
    EXPECT_EQ(settings.multiplier, 2.5);
    EXPECT_FLOAT_EQ(settings.crt, 0.3f);
    EXPECT_NEAR(settings.volume, 0.123457f, 1e-6f);
    EXPECT_TRUE(settings.fullscreen);
    EXPECT_EQ(settings.controller, "usb-1234");
    EXPECT_EQ(settings.reverse_ab, s.reverse_ab);
    EXPECT_EQ(settings.bindings.bindings[input::CUp].key, 5);
    EXPECT_EQ(settings.bindings.bindings[input::CUp].axis_direction, -1);
    EXPECT_TRUE(settings.bindings.invert_y);
}

TEST_F(SettingsTest, SaveKeepsThePreviousFileAndFailsCleanly) {
    TavikSettings s;
    s.ssaa = 2;
    ASSERT_TRUE(save(dir / "settings.ini", s));
    s.ssaa = 4;
    ASSERT_TRUE(save(dir / "settings.ini", s));
    EXPECT_NE(file_text(dir / "settings.ini.bak").find("ssaa = 2\n"), std::string::npos);
    EXPECT_NE(file_text(dir / "settings.ini").find("ssaa = 4\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "settings.ini.temp"));

    // A temporary name that cannot be opened: false, and the file is as it was.
    fs::create_directory(dir / "settings.ini.temp");
    s.ssaa = 5;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(save(dir / "settings.ini", s));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Failed to write to the settings file " +
                                                            (dir / "settings.ini").string()),
              std::string::npos);
    EXPECT_NE(file_text(dir / "settings.ini").find("ssaa = 4\n"), std::string::npos);
}

// A file another program holds (its temporary name taken) fails every save
// for one reason: each failure is said once on standard error, in the one
// wording of its box, and the box comes once, not at each change that meets
// the same fact again. In a child: the trouble is the run's.
TEST_F(SettingsTest, AFailureThatLastsIsSaidAtEachWriteInOneBox) {
    const fs::path file = dir / "settings.ini";
    fs::create_directory(dir / "settings.ini.temp");
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        didurarizod::error_handling::set_callbacks(
            {nullptr, [](const char* text, void (*)()) { std::fprintf(stderr, "shown: %s\n", text); }});
        Settings s;
        s.path = file;
        s.load();
        for (const int ssaa : {2, 3, 4}) {
            s.record.ssaa = ssaa;
            if (!s.save() || settings_written()) return 98;
        }
        return 0;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 0) << run.output;
    const auto count = [&](const std::string& part) {
        size_t said = 0;
        for (size_t at = run.output.find(part); at != std::string::npos; at = run.output.find(part, at + 1)) said++;
        return said;
    };
    const std::string failed = "Failed to write to the settings file " + file.string() + " (";
    // A line for each, and the box of the first.
    EXPECT_EQ(count(failed), 4u) << run.output;
    EXPECT_EQ(count("shown: " + failed), 1u) << run.output;
    EXPECT_EQ(count("could not write"), 0u) << run.output;
}

// What a hostile data folder may hold under the name: the start-up neither
// waits on it nor reads a gigabyte; it names the file and uses the
// defaults. A file too large is moved aside, so no save copies it into the
// backup. Each load runs in a child process that an alarm ends should it
// hang.
TEST_F(SettingsTest, WhatIsNotASettingsFileGivesTheDefaultsAndIsNamed) {
    const fs::path file = dir / "settings.ini";
    const std::string filler = "# " + std::string(1021, 'x') + "\n";  // one KiB a line
    // Left where it stands, and not written over in this run.
    const char* const kNotAFile =
        " is not a file; it is kept as it is and not rewritten in this run; the defaults are used\n";
    const struct {
        const char* name;
        std::function<void()> make;
        const char* message;  // empty: none
        bool read;            // its "ssaa = 3" is used
        bool set_aside;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, kNotAFile, false, false},
        {"a folder", [&] { fs::create_directory(file); }, kNotAFile, false, false},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, kNotAFile, false, false},
        {"a link loop", [&] { fs::create_symlink(file.filename(), file); },
         " could not be read (Too many levels of symbolic links); the defaults are used\n", false, false},
        {"over 1 MiB",
         [&] {
             std::ofstream out(file, std::ios::binary);
             out << "ssaa = 3\n";
             for (int i = 0; i < 1024; i++) out << filler;
         },
         " is larger than 1 MiB; moved to ", false, true},
        {"1 MiB exactly",
         [&] {
             std::ofstream out(file, std::ios::binary);
             out << "ssaa = 3\n" << std::string(1014, '#') << "\n";
             for (int i = 0; i < 1023; i++) out << filler;
         },
         "", true, false},
    };
    for (const auto& c : cases) {
        fs::remove_all(file);
        fs::remove_all(dir / "settings.ini.unreadable");
        c.make();
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            [&] {
                TavikSettings loaded;
                loaded.ssaa = 5;  // a load that reads nothing leaves it
                settings_load(file, loaded);
                return static_cast<int>(loaded.ssaa);
            },
            20);
        ASSERT_TRUE(zadove::test::exited(run)) << c.name;
        const std::string& err = run.output;
        if (*c.message != '\0') {
            EXPECT_NE(err.find("[settings] " + file.string() + c.message), std::string::npos) << c.name << ": " << err;
        } else {
            EXPECT_EQ(err, "") << c.name;
        }
        EXPECT_EQ(run.exit_code, c.read ? 3 : 5) << c.name;
        EXPECT_EQ(fs::exists(dir / "settings.ini.unreadable"), c.set_aside) << c.name;
        EXPECT_EQ(fs::exists(fs::symlink_status(file)), !c.set_aside) << c.name;
    }
}

// A file that is there but could not be read, for a reason that is not its
// own (here: no descriptor left at start), may hold everything the user set:
// the run goes on with the defaults, and no save writes over it.
TEST_F(SettingsTest, AFileThatCouldNotBeReadIsNotWrittenOver) {
    if (zadove::test::kSanitized) GTEST_SKIP() << "the sanitizers' own checks need the descriptors this test takes";
    const fs::path file = dir / "settings.ini";
    const std::string text = "ssaa = 3\nmsaa = 4\n";
    zadove::test::write_text_file(file, text);
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        struct rlimit none = limit;
        none.rlim_cur = static_cast<rlim_t>(zadove::test::lowest_free_descriptor());
        ::setrlimit(RLIMIT_NOFILE, &none);
        Settings s;
        s.path = file;
        s.load();
        ::setrlimit(RLIMIT_NOFILE, &limit);
        const bool defaults = s.record.ssaa == TavikSettings{}.ssaa;
        s.record.ssaa = 5;
        const bool saved = s.save();
        return defaults && !saved ? 0 : 1;
    });
    EXPECT_TRUE(zadove::test::exited_with(run, 0));
    EXPECT_EQ(file_text(file), text);
    EXPECT_FALSE(fs::exists(dir / "settings.ini.bak"));
}

// The limit holds both ways: a file the reader takes is never saved back as
// text the next start would set aside. 55,000 reversed controllers fit in
// 1 MiB as "reverse_ab.NNNNN=1" lines but not as the writer's
// "reverse_ab.NNNNN = 1": that save is refused, saying so, and the file
// stays as it was, to be read again. Text of exactly the limit is written.
TEST_F(SettingsTest, ASaveNeverWritesWhatTheNextStartWouldRefuse) {
    const fs::path file = dir / "settings.ini";
    std::string text;
    for (int i = 0; i < 55000; i++) text += "reverse_ab." + std::to_string(100000 + i).substr(1) + "=1\n";
    ASSERT_LE(text.size(), kMaxSettingsFileSize);
    std::ofstream(file, std::ios::binary) << text;
    Settings run;
    run.path = file;
    run.load();
    ASSERT_EQ(run.record.reverse_ab.size(), 55000u);
    run.record.muted = true;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(run.save());
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "[settings] " + file.string() + " is not written: its text would be larger than 1024 KiB; the file is kept\n");
    EXPECT_TRUE(file_text(file) == text) << "the file is not as it was";
    ::testing::internal::CaptureStderr();
    Settings next;
    next.path = file;
    next.load();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(next.record.reverse_ab.size(), 55000u);
    EXPECT_FALSE(fs::exists(dir / "settings.ini.unreadable"));

    // At the limit and one byte past it, by the controller's length.
    TavikSettings s;
    ASSERT_TRUE(save(file, s));
    const size_t rest = kMaxSettingsFileSize - file_text(file).size();
    for (const size_t extra : {size_t{0}, size_t{1}}) {
        fs::remove(file);
        ASSERT_TRUE(save(file, s));
        const std::string before = file_text(file);
        TavikSettings big;
        big.controller = std::string(rest + extra, 'c');
        ::testing::internal::CaptureStderr();
        const bool saved = save(file, big);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(saved, extra == 0) << extra;
        if (saved) {
            EXPECT_EQ(fs::file_size(file), kMaxSettingsFileSize);
            TavikSettings again;
            settings_load(file, again);
            EXPECT_TRUE(again.controller == big.controller);
            EXPECT_FALSE(fs::exists(dir / "settings.ini.unreadable"));
        } else {
            EXPECT_TRUE(file_text(file) == before) << "the file is not as it was";
        }
    }
}

// The TAVIK_* overrides hold for the run only: a save writes the file's own
// values and what the user changed in the run; a field the user changed
// after an override set it is saved as the user left it, even when changed
// back to the override's value. The file and each expected file are written
// by the real writer, read by the real reader.
TEST_F(SettingsTest, OverridesStayInTheRun) {
    TavikSettings in_file;
    input_bindings_reset_defaults(in_file.bindings);
    in_file.resolution = 0;
    in_file.multiplier = 3.0;
    in_file.ssaa = 2;
    in_file.msaa = 4;
    in_file.upscale2d = 0;
    in_file.filter = 1;
    in_file.crt = 0.5f;
    in_file.crop = 4;
    in_file.fullscreen = true;
    in_file.controller = "pad-1";
    const std::vector<std::pair<const char*, const char*>> all = {
        {"TAVIK_RES", "40"},         {"TAVIK_SSAA", "5"}, {"TAVIK_MSAA", "8"}, {"TAVIK_UPSCALE2D", "all"},
        {"TAVIK_FILTER", "nearest"}, {"TAVIK_CRT", "1"},  {"TAVIK_CROP", "0"}, {"TAVIK_FULLSCREEN", "0"}};
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> env;
        // The user's changes, each followed by a save.
        std::vector<std::function<void(TavikSettings&)>> changes;
        std::function<void(TavikSettings&)> expected;  // over in_file
    } cases[] = {
        {"every override, nothing changed", all, {[](TavikSettings&) {}}, [](TavikSettings&) {}},
        {"every override, the volume changed",
         all,
         {[](TavikSettings& s) { s.volume = 0.25f; }},
         [](TavikSettings& s) { s.volume = 0.25f; }},
        {"an overridden field changed",
         all,
         {[](TavikSettings& s) { s.filter = 2; }},
         [](TavikSettings& s) { s.filter = 2; }},
        {"changed, then back to the override's value",
         {{"TAVIK_FILTER", "nearest"}},
         {[](TavikSettings& s) { s.filter = 2; }, [](TavikSettings& s) { s.filter = 0; }},
         [](TavikSettings& s) { s.filter = 0; }},
        {"one of two fields an override set changed",
         {{"TAVIK_RES", "40"}},
         {[](TavikSettings& s) { s.multiplier = 5.0; }},
         [](TavikSettings& s) { s.multiplier = 5.0; }},
        {"fullscreen left by the user",
         {{"TAVIK_FULLSCREEN", "1"}},
         {[](TavikSettings& s) { s.fullscreen = false; }},
         [](TavikSettings& s) { s.fullscreen = false; }},
    };
    const fs::path file = dir / "settings.ini";
    for (const auto& c : cases) {
        ASSERT_TRUE(save(file, in_file));
        const std::string original = file_text(file);
        Settings run;
        run.path = file;
        run.load();
        for (const auto& [var, value] : c.env) setenv(var, value, 1);
        run.apply_overrides();
        for (const auto& [var, value] : c.env) unsetenv(var);
        const TavikSettings overridden = run.record;
        for (const auto& change : c.changes) {
            change(run.record);
            ASSERT_TRUE(run.save()) << c.name;
        }
        ASSERT_TRUE(settings_written()) << c.name;
        TavikSettings want = in_file;
        c.expected(want);
        ASSERT_TRUE(save(dir / "expected.ini", want));
        EXPECT_EQ(file_text(file), file_text(dir / "expected.ini")) << c.name;
        if (c.changes.size() == 1 && c.env.size() == all.size()) {
            // The run itself keeps what the overrides set.
            EXPECT_EQ(run.record.resolution, 2) << c.name;
            EXPECT_EQ(run.record.multiplier, 40.0) << c.name;
            EXPECT_EQ(run.record.ssaa, overridden.ssaa) << c.name;
            EXPECT_EQ(run.record.fullscreen, false) << c.name;
        }
        if (std::string(c.name) == "every override, nothing changed") {
            EXPECT_EQ(file_text(file), original) << "byte for byte what it was";
        }
    }
}

TEST_F(SettingsTest, EnvironmentOverrides) {
    const struct {
        const char* var;
        const char* value;
        std::function<bool()> check;
    } cases[] = {
        {"TAVIK_RES", "40", [this] { return settings.resolution == 2 && settings.multiplier == 40.0; }},
        {"TAVIK_RES", "Native", [this] { return settings.resolution == 0; }},
        {"TAVIK_RES", "huge", [this] { return settings.resolution == 1; }},
        {"TAVIK_UPSCALE2D", "2", [this] { return settings.upscale2d == 0; }},
        {"TAVIK_UPSCALE2D", "1", [this] { return settings.upscale2d == 2; }},
        {"TAVIK_UPSCALE2D", "Scaled", [this] { return settings.upscale2d == 1; }},
        {"TAVIK_FULLSCREEN", "", [this] { return settings.fullscreen; }},
        {"TAVIK_FULLSCREEN", "0", [this] { return !settings.fullscreen; }},
        {"TAVIK_SSAA", "-3", [this] { return settings.ssaa == 1; }},
        {"TAVIK_SSAA", "12", [this] { return settings.ssaa == 12; }},
        {"TAVIK_CROP", "-1", [this] { return settings.crop == 0; }},
        {"TAVIK_CRT", "3", [this] { return settings.crt == 1.0f; }},
        {"TAVIK_FILTER", "LINEAR", [this] { return settings.filter == 1; }},
    };
    for (const auto& c : cases) {
        settings = TavikSettings{};
        setenv(c.var, c.value, 1);
        ::testing::internal::CaptureStderr();
        settings_apply_env(settings);
        std::string err = ::testing::internal::GetCapturedStderr();
        unsetenv(c.var);
        EXPECT_TRUE(c.check()) << c.var << "=" << c.value;
        if (std::string(c.value) == "huge") {
            EXPECT_EQ(err, "[display] TAVIK_RES=huge not understood (native, window or a number)\n");
        }
    }
}

class SampleTest : public ::testing::Test {
protected:
    void SetUp() override { input_bindings_reset_defaults(b); }
    InputBindings b;
    input::ControllerState s;
};

TEST_F(SampleTest, ButtonsAndAxisThresholds) {
    s.axes[4] = 0.3f;  // the Z trigger exactly at its threshold
    s.axes[3] = -0.51f;
    EXPECT_EQ(input::sample_controller(b, s).buttons, 0x0008) << "CUp just past 0.5; Z at 0.3 does not press";
    s.axes[4] = 0.31f;
    EXPECT_EQ(input::sample_controller(b, s).buttons, 0x2008);

    // A bound button that is up never falls back to an axis.
    b.bindings[input::A].axis = 4;
    EXPECT_EQ(input::sample_controller(b, s).buttons & 0x8000, 0);
    s.buttons[0] = true;
    EXPECT_EQ(input::sample_controller(b, s).buttons & 0x8000, 0x8000);
}

TEST_F(SampleTest, StickMappingAndDeadzone) {
    b.bindings[input::StickRight] = {-1, 1, -1, 1};
    b.bindings[input::StickLeft] = {-1, 2, -1, 1};
    s.buttons[1] = s.buttons[2] = true;
    EXPECT_EQ(input::sample_controller(b, s).x, 0.0f) << "right and left cancel";

    input_bindings_reset_defaults(b);
    s = {};
    s.axes[0] = 0.1f;
    s.axes[1] = -0.1f;  // magnitude 0.141: inside the deadzone
    input::ConsoleInputSample r = input::sample_controller(b, s);
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.0f);
    s.axes[0] = 1.0f;
    s.axes[1] = -1.0f;  // full up-right: clamped to magnitude 1
    r = input::sample_controller(b, s);
    EXPECT_NEAR(std::hypot(r.x, r.y), 1.0f, 1e-5f);
    EXPECT_GT(r.y, 0.0f) << "up is positive";
    b.invert_x = true;
    EXPECT_LT(input::sample_controller(b, s).x, 0.0f);
}

}  // namespace

namespace {

// The end's box stands for the shell's: what it was shown goes to a file.
fs::path end_box_file;
void end_box_to_file(const char* text) { std::ofstream(end_box_file, std::ios::app) << text << "\n--\n"; }

// What a settings write that failed during the run says, in the notice the
// game goes on after.
std::string run_notice(const fs::path& file, const std::string& reason) {
    return "Failed to write to the settings file " + file.string() + " (" + reason +
           "). The game goes on once this box is closed, but the settings changed are not kept until a write "
           "reaches the file: each change tries again.\n--\n";
}

// Every file the run changed is on disk before a status 0, settings.ini
// among them: a write that fails is told once, as it fails, and the run is a
// failed one; the end writes a last write of it that failed again, and
// tells it, with the file and in the cause it met then, where it failed
// again, and ends with status 1; one that reached the file after a failure,
// or that the end's write put there, leaves the end nothing to tell. Each in a child, which ends through the end. The
// write fails because the folder has become a file since the start.
TEST_F(SettingsTest, TheEndTellsALastSettingsWriteThatFailed) {
    // What an end with no settings written ends with here (1 where an
    // earlier test in this process already failed the run).
    const zadove::test::ChildRun plain =
        zadove::test::run_in_child([]() -> int { didurarizod::error_handling::end(0); });
    ASSERT_TRUE(zadove::test::exited(plain));
    const struct {
        const char* name;
        bool fails_last;      // the last save meets the folder gone
        bool failed_first;    // an earlier save failed
        bool mended = false;  // the folder is back before the end
    } cases[] = {
        {"the last write failed", true, false},
        {"a write that reached the file after one that failed", false, true},
        {"every write reached the file", false, false},
        {"the last write failed, and the folder is back before the end", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        const fs::path file = folder / "settings.ini";
        end_box_file = dir / (std::string(c.name) + ".boxes");
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            didurarizod::error_handling::set_callbacks({end_box_to_file});
            Settings s;
            s.path = file;
            s.load();
            const auto folder_gone = [&](bool gone) {
                if (gone) {
                    fs::rename(folder, folder.string() + ".moved");
                    std::ofstream(folder) << "not a folder\n";
                } else {
                    fs::remove(folder);
                    fs::rename(folder.string() + ".moved", folder);
                }
            };
            if (c.failed_first) {
                folder_gone(true);
                s.record.ssaa = 3;
                s.save();
                if (settings_written()) return 98;
                folder_gone(false);
            }
            if (c.fails_last) folder_gone(true);
            s.record.ssaa = 4;
            s.save();
            // The end waits for the write handed over; here it has ended
            // before, so that its notice is the run's.
            settings_written();
            // The end writes again what failed, with what stands then.
            if (c.mended) folder_gone(false);
            didurarizod::error_handling::end(0);
            return 99;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, c.fails_last || c.failed_first ? 1 : plain.exit_code) << run.output;
        const std::string boxes = fs::exists(end_box_file) ? file_text(end_box_file) : std::string();
        if (c.mended) {
            // Written by the end: nothing of it is lost, and nothing said
            // but the run's notice; the run failed all the same.
            EXPECT_EQ(boxes, run_notice(file, "Not a directory"));
            EXPECT_NE(file_text(file).find("ssaa = 4\n"), std::string::npos);
        } else if (c.fails_last) {
            EXPECT_EQ(boxes, run_notice(file, "Not a directory") + "Failed to write to the settings file " +
                                 file.string() +
                                 " (Not a directory). The settings changed in this run since the last write that "
                                 "reached the file are lost.\n\nThe program ends.\n--\n");
        } else {
            EXPECT_EQ(boxes, c.failed_first ? run_notice(file, "Not a directory") : "");
            EXPECT_NE(file_text(file).find("ssaa = 4\n"), std::string::npos);
        }
    }
}

// The end waits for the settings' write under way on a slow disk, and for
// the newest change handed over behind it, which is the one written: the
// changes between them never reach the file. The disk answers once the end
// is under way. In a child, which ends through the end.
TEST_F(SettingsTest, TheEndWaitsForTheLastChange) {
    const zadove::test::ChildRun plain =
        zadove::test::run_in_child([]() -> int { didurarizod::error_handling::end(0); });
    ASSERT_TRUE(zadove::test::exited(plain));
    const fs::path file = dir / "settings.ini";
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        didurarizod::error_handling::set_end_write_limit_for_tests(std::chrono::seconds(20));
        Settings s;
        s.path = file;
        s.load();
        std::atomic<int> syncs = 0;
        safe_file::on_sync_for_tests([&](const fs::path&) {
            syncs++;
            while (!didurarizod::error_handling::end_has_begun()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::fprintf(stderr, "write %d on its way\n", syncs.load());
        });
        for (const int ssaa : {2, 3, 4, 5}) {
            s.record.ssaa = ssaa;
            if (!s.save()) return 98;
            // The first is on the disk before the others come.
            while (syncs.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        didurarizod::error_handling::end(0);
        return 99;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, plain.exit_code) << run.output;
    EXPECT_NE(run.output.find("write 2 on its way"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("write 3"), std::string::npos) << run.output;
    EXPECT_NE(file_text(file).find("ssaa = 5\n"), std::string::npos) << file_text(file);
    EXPECT_NE(file_text(dir / "settings.ini.bak").find("ssaa = 2\n"), std::string::npos);
}

// A write of the settings that throws (an allocation that failed in it) is
// one that failed, not one still under way, and not the end of the
// program: the settings' thread tells it with the exception's words and
// goes on, the end after it waits for nothing (it never says the disk did
// not finish): it writes that write again, as its notice promised, and
// tells it only where it threw again; once a later write reached the file
// there is nothing to write again. The caller, which only handed the text
// over, sees nothing thrown. Each in a child, which ends through the end.
TEST_F(SettingsTest, AWriteThatThrowsLeavesTheEndNothingToWaitFor) {
    const std::string lost =
        " (Cannot allocate memory). The settings changed in this run since the last write that reached the file are "
        "lost.\n\nThe program ends.\n--\n";
    const struct {
        const char* name;
        int throws;          // the writes that throw, from the first on
        bool written_after;  // a save that reaches the file follows
    } cases[] = {
        {"the last write threw, and the end's write of it reached the file", 1, false},
        {"the last write threw, and so did the end's write of it", 2, false},
        {"a write that reached the file after one that threw", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        const fs::path file = folder / "settings.ini";
        end_box_file = dir / (std::string(c.name) + ".boxes");
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            didurarizod::error_handling::set_callbacks({end_box_to_file});
            didurarizod::error_handling::stop_on_uncaught_exceptions();
            // Well within the child's alarm: a write left under way would be
            // told as one the disk did not finish.
            didurarizod::error_handling::set_end_write_limit_for_tests(std::chrono::seconds(5));
            Settings s;
            s.path = file;
            s.load();
            std::atomic<int> throws = c.throws;
            safe_file::on_sync_for_tests([&](const fs::path&) {
                if (throws.fetch_sub(1) <= 0) return;
                throw std::bad_alloc();
            });
            s.record.ssaa = 3;
            if (!s.save()) return 97;
            if (settings_written()) return 96;
            if (!settings_write_failed()) return 95;
            if (c.written_after) {
                s.record.ssaa = 4;
                if (!s.save() || !settings_written() || settings_write_failed()) return 94;
            }
            didurarizod::error_handling::end(0);
            return 99;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_EQ(run.output.find("in time"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("finishing"), std::string::npos) << run.output;
        const std::string boxes = fs::exists(end_box_file) ? file_text(end_box_file) : std::string();
        const std::string notice = run_notice(file, "Cannot allocate memory");
        if (c.written_after || c.throws == 1) {
            EXPECT_EQ(boxes, notice);
            EXPECT_NE(file_text(file).find(c.written_after ? "ssaa = 4\n" : "ssaa = 3\n"), std::string::npos);
        } else {
            EXPECT_EQ(boxes, notice + "Failed to write to the settings file " + file.string() + lost);
            EXPECT_FALSE(fs::exists(file));
        }
        EXPECT_FALSE(fs::exists(folder / "settings.ini.temp"));
    }
}

}  // namespace
