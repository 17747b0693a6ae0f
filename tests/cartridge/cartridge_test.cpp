// The test cartridge through the real program: a window on a virtual
// display of its own, the software GPU, SDL's disk audio. The program's
// driver thread reports what the window showed; the save file, the texture
// pack's saved database and the captured sound are checked here after the
// program has ended.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cartridge.h"
#include "orva_replacement_database.h"
#include "orva_tmem_hasher.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/pack_files.h"
#include "zadove_test/private_display.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The user's renderer configuration, in the renderer's data folder under
// the program's home: developer mode on, so the "Game editor" opens.
void write_developer_configuration(const fs::path& home) {
    const fs::path folder = home / ".config" / ".taviks_revar_zadove";
    fs::create_directories(folder);
    std::ofstream(folder / "orva.json") << R"({"configuration": {"developerMode": true}})" << '\n';
}

// The name the renderer gives the badge: its texels as the load leaves
// them in TMEM, one row of 16 texels to a 4-word line from address 0.
uint64_t badge_hash() {
    std::vector<uint8_t> tmem(4096, 0);
    for (int y = 0; y < cartridge::kBadgeSize; y++) {
        for (int x = 0; x < cartridge::kBadgeSize; x++) {
            const size_t at = 2 * size_t(y * cartridge::kBadgeSize + x);
            tmem[at] = cartridge::badge_texel(x) >> 8;
            tmem[at + 1] = cartridge::badge_texel(x) & 0xFF;
        }
    }
    Orva::LoadTile tile;
    tile.fmt = 0;
    tile.siz = 2;
    tile.line = cartridge::kBadgeSize * 2 / 8;
    const uint16_t size = cartridge::kBadgeSize;
    return Orva::TMEMHasher::hash(tmem.data(), tile, size, size, 0, Orva::TMEMHasher::CurrentHashVersion);
}

// A folder pack replacing the badge with an image twice its size, blue
// above yellow. Returns the database's text.
std::string write_badge_pack(const fs::path& pack) {
    constexpr uint32_t side = cartridge::kBadgeSize * 2;
    std::vector<uint32_t> texels(side * side, 0xFFFF0000);                  // RGBA bytes: blue
    std::fill(texels.begin() + side * side / 2, texels.end(), 0xFF00FFFF);  // yellow
    zadove::test::writeFile(pack / "badge.png", zadove::test::pngBytes(side, side, texels));
    Orva::ReplacementDatabase database;
    database.textures = {zadove::test::packEntry(badge_hash(), "badge.png", Orva::ReplacementOperation::Stall)};
    zadove::test::writeDatabase(pack, database);
    return read_text(pack / Orva::ReplacementDatabaseFilename);
}

struct ProgramRun {
    zadove::test::ChildRun ended;
    bool timed_out = false;
};

ProgramRun run_program(const fs::path& folder, const std::string& display, const std::string& window) {
    ProgramRun run;
    const pid_t pid = zadove::test::spawn_program(CARTRIDGE_PROGRAM,
                                                  {
                                                      "TAVIK_DATA_DIR=" + (folder / "data").string(),
                                                      "CARTRIDGE_REPORT=" + (folder / "report.txt").string(),
                                                      "SDL_AUDIODRIVER=disk",
                                                      "SDL_DISKAUDIOFILE=" + (folder / "audio.raw").string(),
                                                      "DISPLAY=" + display,
                                                      "HOME=" + (folder / "home").string(),
                                                      "CARTRIDGE_PACK=" + (folder / "pack").string(),
                                                      "CARTRIDGE_WINDOW=" + window,
                                                  },
                                                  folder / "program.log");
    if (pid < 0) return run;
    int status = 0;
    const auto gone = [&] { return waitpid(pid, &status, WNOHANG) == pid; };
    if (zadove::test::wait_until(gone, std::chrono::seconds(280), std::chrono::milliseconds(50))) {
        run.ended = zadove::test::child_run_of(status);
    } else {
        kill(pid, SIGKILL);
        run.ended = zadove::test::wait_for_child(pid);
        run.timed_out = true;
    }
    return run;
}

// The captured sound: interleaved 16-bit little-endian stereo.
std::vector<int16_t> left_channel(const fs::path& p) {
    const std::string bytes = read_text(p);
    std::vector<int16_t> left;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        left.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
    return left;
}

// The game window's size for the run: the one the program opens at on the
// test's display (its 1280x720 screen gives 640x480), or one the driver
// drags it to. The editor is met at that size with its own layout.
struct WindowCase {
    const char* name;
    // CARTRIDGE_WINDOW: empty for the size the window opens at.
    const char* asked;
    // The report's line that says the window's size.
    const char* size_line;
    const char* size;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class TestCartridge : public testing::TestWithParam<WindowCase> {};

TEST_P(TestCartridge, RunsThroughTheProgramWithPictureSoundInputSavesAndATexturePack) {
    if (!zadove::test::on_path("Xvfb")) GTEST_SKIP() << "needs Xvfb for a display of its own";
    const WindowCase& c = GetParam();
    const fs::path folder = fs::temp_directory_path() / ("zadove-cartridge-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    write_developer_configuration(folder / "home");
    const std::string database = write_badge_pack(folder / "pack");
    const zadove::test::PrivateDisplay display(folder / "xvfb.log");
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start:\n" << read_text(folder / "xvfb.log");
    const ProgramRun run = run_program(folder, display.name(), c.asked);
    const std::string report = read_text(folder / "report.txt");
    const std::string log = read_text(folder / "program.log");
    ASSERT_FALSE(run.timed_out) << report << "\n--- program output ---\n" << log;
    ASSERT_TRUE(zadove::test::exited(run.ended)) << log;
    EXPECT_TRUE(zadove::test::exited_with(run.ended, 0)) << log;

    // The picture, as the driver thread saw it in the window, and the
    // editor's items, each pressed where the editor drew it and wholly
    // inside the game window.
    std::vector<std::string> lines = {"window found",   c.size_line,     "box at place 0", "box at place 1",
                                      "box at place 2", "overlay shown", "overlay closed", "badge drawn",
                                      "editor shown",   "pack loaded",   "pack saved",     "pack unloaded",
                                      "window closed"};
    for (const char* item : {"Textures", "Load directory", "Save directory", "Unload textures"}) {
        lines.push_back("\"" + std::string(item) + "\" pressed inside the " + c.size + " game window");
    }
    for (const std::string& line : lines) {
        EXPECT_NE(report.find(line + "\n"), std::string::npos) << "missing: " << line << "\nreport:\n"
                                                               << report << "\n--- program output ---\n"
                                                               << log;
    }

    // The editor's save wrote the pack's database anew, with the badge's
    // entry, and kept the one it replaced beside it.
    const fs::path saved = folder / "pack" / Orva::ReplacementDatabaseFilename;
    EXPECT_EQ(read_text(fs::path(saved) += ".old"), database);
    const std::string written = read_text(saved);
    EXPECT_NE(written.find('"' + Orva::ReplacementDatabase::hashToString(badge_hash()) + '"'), std::string::npos)
        << written;
    EXPECT_NE(written.find("\"badge.png\""), std::string::npos) << written;

    // Two presses of A, each sent to the saver thread and written to EEPROM.
    const std::string save = read_text(folder / "data" / "saves" / "zadove_test_cartridge.bin");
    ASSERT_GE(save.size(), 8u) << log;
    EXPECT_EQ(save.substr(0, 8), std::string("CART\0\0\0\x02", 8));

    // The tone: its period from the distances between rising zero crossings
    // inside the stretches that sound (a slow machine lets the output run
    // dry anywhere in a frame), its level from the peak.
    const std::vector<int16_t> left = left_channel(folder / "audio.raw");
    auto silent_at = [&](size_t i) { return left[i] == 0 && (i + 1 >= left.size() || left[i + 1] == 0); };
    std::vector<size_t> periods;
    size_t last_rise = 0;
    bool have_rise = false;
    int peak = 0;
    for (size_t i = 1; i < left.size(); i++) {
        if (silent_at(i) || silent_at(i - 1)) {
            have_rise = false;
            continue;
        }
        peak = std::max(peak, std::abs(int{left[i]}));
        if (left[i - 1] < 0 && left[i] >= 0) {
            if (have_rise) periods.push_back(i - last_rise);
            last_rise = i;
            have_rise = true;
        }
    }
    ASSERT_GE(periods.size(), 100u) << "too little sound in " << left.size() << " samples";
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    const double pitch = static_cast<double>(cartridge::kSampleRate) / periods[periods.size() / 2];
    const double expected = static_cast<double>(cartridge::kSampleRate) / cartridge::kTonePeriod;
    EXPECT_NEAR(pitch, expected, expected * 0.02);
    EXPECT_NEAR(peak, cartridge::kToneAmplitude, cartridge::kToneAmplitude * 0.02);
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TestCartridge,
                         testing::Values(WindowCase{"OpenedAt640x480", "", "window opened at 640x480", "640x480"},
                                         WindowCase{"DraggedTo960x720", "960x720", "window resized to 960x720",
                                                    "960x720"}),
                         [](const testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

}  // namespace
