/*
 * Pins the user configuration at three levels: the JSON text that is read and written, the
 * clamping of values, and the files on disk. Reading parses into a record without clamping it,
 * validation brings fields into range, and loading a file does both and also deals with a file
 * that is missing, unreadable or not a file at all. Most tests start from a record that differs
 * from the defaults everywhere, so a field left untouched shows up. The file tests share a fixture
 * that gives each test its own folder and the names of the backup and the set-aside copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>

#include "orva_configuration.h"
#include "zadove_test/files.h"

namespace {

using Orva::ConfigurationJSON;
using Orva::UserConfiguration;
using UC = UserConfiguration;
using zadove::test::read_text_file;
using zadove::test::TempDir;
using zadove::test::write_text_file;

// Compared byte for byte, so key order, indentation and the final newline all count, and a new
// field in the record must be added here in sorted place. 1.7777777910232544 is 16/9 rounded to a
// float and then widened to a double.
const char* const defaultFile = R"({
    "configuration": {
        "antialiasing": "None",
        "aspectRatio": "Original",
        "aspectTarget": 1.7777777910232544,
        "developerMode": false,
        "displayBuffering": 0,
        "downsampleMultiplier": 2,
        "extAspectRatio": "Original",
        "extAspectTarget": 1.7777777910232544,
        "filtering": "Linear",
        "graphicsAPI": "Automatic",
        "hardwareResolve": "Automatic",
        "idleWorkActive": true,
        "internalColorFormat": "Automatic",
        "refreshRate": "Original",
        "refreshRateTarget": 60,
        "resolution": "WindowIntegerScale",
        "resolutionMultiplier": 2.0,
        "threePointFiltering": true,
        "upscale2D": "ScaledOnly"
    }
}
)";

// The check does not stop the test: if the write fails, the text produced so far is still returned
// and compared by the caller.
std::string written(const UserConfiguration& config) {
    std::ostringstream out;
    EXPECT_TRUE(ConfigurationJSON::write(config, out));
    return out.str();
}

// A record far from the defaults in every field, so a field that does not
// travel shows.
UserConfiguration unusual() {
    // Every value must also pass validate() unchanged, because the save test compares a loaded
    // record with this one. Hence Vulkan rather than Metal, and a refresh rate between 10 and
    // 1000.
    UserConfiguration c;
    c.graphicsAPI = UC::GraphicsAPI::Vulkan;
    c.resolution = UC::Resolution::Manual;
    c.displayBuffering = 1;
    c.antialiasing = UC::Antialiasing::MSAA8X;
    // The fractions here, 3.25, 2.5 and 2.25, are exact in binary, so comparing with == after the
    // trip through text does not hinge on rounding.
    c.resolutionMultiplier = 3.25;
    c.downsampleMultiplier = 4;
    c.filtering = UC::Filtering::AntiAliasedPixelScaling;
    c.aspectRatio = UC::AspectRatio::Expand;
    c.aspectTarget = 2.5;
    c.extAspectRatio = UC::AspectRatio::Manual;
    c.extAspectTarget = 2.25;
    c.upscale2D = UC::Upscale2D::All;
    c.threePointFiltering = false;
    c.refreshRate = UC::RefreshRate::Manual;
    c.refreshRateTarget = 144;
    c.internalColorFormat = UC::InternalColorFormat::High;
    c.hardwareResolve = UC::HardwareResolve::Disabled;
    c.idleWorkActive = false;
    c.developerMode = true;
    return c;
}

TEST(UserConfigurationTest, DefaultsAreWrittenSortedIndentedAndReadBack) {
    EXPECT_EQ(written(UserConfiguration()), defaultFile);
    for (const UserConfiguration& c : {UserConfiguration(), unusual()}) {
        std::istringstream in(written(c));
        // The target starts as the opposite record, so a key that is not read back leaves a
        // visible difference whichever record was written.
        UserConfiguration back = c == unusual() ? UserConfiguration() : unusual();
        ASSERT_TRUE(ConfigurationJSON::read(back, in));
        EXPECT_EQ(back, c);
    }
}

// Reading fills a default record rather than laying the keys over what the caller passed: each
// case starts from unusual(), yet the expected record is the defaults plus the named keys.
TEST(UserConfigurationTest, ReadTakesPresentKeysAndKeepsDefaultsForTheRest) {
    const struct {
        const char* text;
        bool ok;
        UserConfiguration want;
    } cases[] = {
        {R"({"configuration": {"antialiasing": "MSAA4X"}})", true,
         [] {
             UserConfiguration c;
             c.antialiasing = UC::Antialiasing::MSAA4X;
             return c;
         }()},
        // The enumeration's first value for a name it does not know.
        {R"({"configuration": {"graphicsAPI": "Glide", "filtering": "Bicubic"}})", true,
         [] {
             UserConfiguration c;
             // Reading alone keeps D3D12 here; it is validate() that turns an unsupported
             // interface into Automatic.
             c.graphicsAPI = UC::GraphicsAPI::D3D12;
             c.filtering = UC::Filtering::Nearest;
             return c;
         }()},
        {R"({"configuration": {"displayBuffering": 1.75, "refreshRateTarget": 5, "developerMode": true}})", true,
         [] {
             UserConfiguration c;
             // A fraction is cut off, not rounded: 1.75 gives 1. The refresh rate of 5 also stays,
             // although validate() would raise it to 10.
             c.displayBuffering = 1;
             c.refreshRateTarget = 5;
             c.developerMode = true;
             return c;
         }()},
        // Integers beyond the 32-bit range saturate.
        {R"({"configuration": {"downsampleMultiplier": 1e30, "refreshRateTarget": -1e30}})", true,
         [] {
             UserConfiguration c;
             c.downsampleMultiplier = INT_MAX;
             c.refreshRateTarget = INT_MIN;
             return c;
         }()},
        {R"({"configuration": {"downsampleMultiplier": 5000000000, "displayBuffering": -5000000000}})", true,
         [] {
             // These are written as whole numbers that need more than 32 bits, where the case
             // above uses exponents, so both spellings of a number must saturate.
             UserConfiguration c;
             c.downsampleMultiplier = INT_MAX;
             c.displayBuffering = INT_MIN;
             return c;
         }()},
        // Every failure gives the whole default record.
        {"{}", false, {}},
        {"", false, {}},
        {"[1, 2]", false, {}},
        {"{\"configuration\": 5}", false, {}},
        {R"({"configuration": {"antialiasing": "MSAA4X", "resolutionMultiplier": "2"}})", false, {}},
        {R"({"configuration": {"antialiasing": 2}})", false, {}},
        {R"({"configuration": {"developerMode": 1}})", false, {}},
        {R"({"configuration": {"downsampleMultiplier": true}})", false, {}},
        {R"({"configuration": {"antialiasing": "MSAA4X")", false, {}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        UserConfiguration config = unusual();
        testing::internal::CaptureStderr();
        EXPECT_EQ(ConfigurationJSON::read(config, in), c.ok) << c.text;
        const std::string err = testing::internal::GetCapturedStderr();
        // On failure this also covers values met before the bad one: "MSAA4X" is well formed, but
        // the string given for resolutionMultiplier discards it with the rest. Types are not
        // converted either, so 1 is no boolean and true is no number.
        EXPECT_EQ(config, c.want) << c.text;
        if (c.ok) {
            EXPECT_EQ(err, "") << c.text;
        } else {
            // Searching backwards from position 0 can only match at the start, so this is a test
            // for the prefix.
            EXPECT_EQ(err.rfind("JSON parsing error: ", 0), 0u) << c.text << ": " << err;
            // Exactly one newline means one line of report for each failure, whatever the parser
            // met.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

// Each field gets a value outside its range. Enumerations go to the nearest end, so
// Antialiasing(4) becomes MSAA8X, whose value is 3, and Resolution(-1) becomes Original. Numbers
// are clamped to their own limits.
TEST(UserConfigurationTest, ValidateClampsEveryField) {
    UserConfiguration c;
    c.graphicsAPI = UC::GraphicsAPI(9);
    c.resolution = UC::Resolution(-1);
    c.displayBuffering = 5;
    c.antialiasing = UC::Antialiasing(4);
    c.resolutionMultiplier = -1.0;
    c.downsampleMultiplier = 0;
    c.filtering = UC::Filtering(3);
    c.aspectRatio = UC::AspectRatio(-7);
    c.aspectTarget = 0.01;
    c.extAspectRatio = UC::AspectRatio(3);
    c.extAspectTarget = 1000.0;
    c.upscale2D = UC::Upscale2D(3);
    c.refreshRate = UC::RefreshRate(100);
    c.refreshRateTarget = 5;
    c.internalColorFormat = UC::InternalColorFormat(-1);
    c.hardwareResolve = UC::HardwareResolve(3);
    c.validate();
    EXPECT_EQ(c.graphicsAPI, UC::GraphicsAPI::Automatic);
    EXPECT_EQ(c.resolution, UC::Resolution::Original);
    EXPECT_EQ(c.displayBuffering, 1);
    EXPECT_EQ(c.antialiasing, UC::Antialiasing::MSAA8X);
    EXPECT_EQ(c.resolutionMultiplier, 0.0);
    EXPECT_EQ(c.downsampleMultiplier, 1);
    EXPECT_EQ(c.filtering, UC::Filtering::AntiAliasedPixelScaling);
    EXPECT_EQ(c.aspectRatio, UC::AspectRatio::Original);
    // The lower limit is 0.1 as a float widened to a double; comparing with the double literal 0.1
    // would fail.
    EXPECT_EQ(c.aspectTarget, 0.10000000149011612);
    EXPECT_EQ(c.extAspectRatio, UC::AspectRatio::Manual);
    EXPECT_EQ(c.extAspectTarget, 100.0);
    EXPECT_EQ(c.upscale2D, UC::Upscale2D::All);
    EXPECT_EQ(c.refreshRate, UC::RefreshRate::Manual);
    EXPECT_EQ(c.refreshRateTarget, 10);
    EXPECT_EQ(c.internalColorFormat, UC::InternalColorFormat::Standard);
    EXPECT_EQ(c.hardwareResolve, UC::HardwareResolve::Automatic);

    // The rows take values above the upper limits, exactly on them, and at or below the lower
    // ones, then ordinary values that must pass unchanged. For instance, a downsample of -3
    // becomes 1, while a rate of 10 is already the minimum and stays.
    const struct {
        double multiplier;
        int32_t downsample, rate;
        double wantMultiplier;
        int32_t wantDownsample, wantRate;
    } numbers[] = {{40.0, 100, 2000, 32.0, 32, 1000},
                   {32.0, 32, 1000, 32.0, 32, 1000},
                   {0.5, -3, 10, 0.5, 1, 10},
                   {2.0, 1, 60, 2.0, 1, 60}};
    for (const auto& n : numbers) {
        UserConfiguration v;
        v.resolutionMultiplier = n.multiplier;
        v.downsampleMultiplier = n.downsample;
        v.refreshRateTarget = n.rate;
        v.validate();
        EXPECT_EQ(v.resolutionMultiplier, n.wantMultiplier) << n.multiplier;
        EXPECT_EQ(v.downsampleMultiplier, n.wantDownsample) << n.downsample;
        EXPECT_EQ(v.refreshRateTarget, n.wantRate) << n.rate;
    }

    // Only the supported interfaces survive; D3D12 (the first name) and
    // Metal become the automatic choice.
    const struct {
        // The field want is what validate() stores, and resolved is what resolveGraphicsAPI()
        // returns for the raw value. Resolving replaces only Automatic, with Vulkan, and hands
        // D3D12 and Metal back as they are, so a caller that needs a supported interface has to
        // validate first.
        UC::GraphicsAPI api, want, resolved;
        bool supported;
    } apis[] = {{UC::GraphicsAPI::D3D12, UC::GraphicsAPI::Automatic, UC::GraphicsAPI::D3D12, false},
                {UC::GraphicsAPI::Vulkan, UC::GraphicsAPI::Vulkan, UC::GraphicsAPI::Vulkan, true},
                {UC::GraphicsAPI::Metal, UC::GraphicsAPI::Automatic, UC::GraphicsAPI::Metal, false},
                {UC::GraphicsAPI::Automatic, UC::GraphicsAPI::Automatic, UC::GraphicsAPI::Vulkan, true}};
    for (const auto& a : apis) {
        UserConfiguration v;
        v.graphicsAPI = a.api;
        v.validate();
        EXPECT_EQ(v.graphicsAPI, a.want) << int(a.api);
        EXPECT_EQ(UC::isGraphicsAPISupported(a.api), a.supported) << int(a.api);
        EXPECT_EQ(UC::resolveGraphicsAPI(a.api), a.resolved) << int(a.api);
    }
}

// The count is 1 shifted left by the setting, so 3 gives 8 samples. A value outside the
// enumeration, such as 7 or -1, counts as no multisampling and gives 1 rather than a shift by a
// bad amount. The member and the static form must agree.
TEST(UserConfigurationTest, SampleCounts) {
    const struct {
        int32_t antialiasing;
        uint32_t samples;
    } cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {7, 1}, {-1, 1}};
    for (const auto& c : cases) {
        UserConfiguration config;
        config.antialiasing = UC::Antialiasing(c.antialiasing);
        EXPECT_EQ(config.msaaSampleCount(), c.samples) << c.antialiasing;
        EXPECT_EQ(UC::msaaSampleCount(UC::Antialiasing(c.antialiasing)), c.samples) << c.antialiasing;
    }
}

TEST(UserConfigurationTest, OtherRecordsDefaults) {
    const Orva::EmulatorConfiguration emulator;
    EXPECT_TRUE(emulator.postBlendNoise);
    EXPECT_FALSE(emulator.postBlendNoiseNegative);
    EXPECT_TRUE(emulator.renderToRAM);
    EXPECT_TRUE(emulator.copyWithGPU);
    const Orva::EnhancementConfiguration enhancement;
    EXPECT_TRUE(enhancement.reinterpretationFixULS);
    EXPECT_EQ(enhancement.presentationMode, Orva::EnhancementConfiguration::PresentationMode::SkipBuffering);
    // The number is pinned as well as the name, so reordering the enumeration fails here.
    EXPECT_EQ(int(enhancement.presentationMode), 1);
    EXPECT_TRUE(enhancement.removeBlackBorders);
    EXPECT_EQ(enhancement.crtStrength, 0.0f);
    EXPECT_TRUE(enhancement.fixRectLR);
    EXPECT_FALSE(enhancement.forceBranch);
    EXPECT_TRUE(enhancement.fixBilerpMismatch);
    EXPECT_TRUE(enhancement.framebufferFastPath);
    EXPECT_FALSE(enhancement.scaleLOD);
}

class ConfigurationFileTest : public testing::Test {
protected:
    // Must stay the first member: the paths below are initialised from it, and members are
    // initialised in the order of their declaration.
    TempDir dir;
    const std::filesystem::path file = dir / "orva.json";
    // Where save() leaves the file it replaces.
    const std::filesystem::path backup = zadove::test::suffixed(file, ".bak");
    // Where load() moves a file it cannot parse. If this name is taken, a number is added, as in
    // ".unreadable.1".
    const std::filesystem::path aside = zadove::test::suffixed(file, ".unreadable");
};

TEST_F(ConfigurationFileTest, AMissingFileLeavesTheRecordAsTheCallerSetIt) {
    UserConfiguration config = unusual();
    // Beyond the maximum of 1000 on purpose: if load() validated the record when there is no file,
    // this would come back as 1000.
    config.refreshRateTarget = 5000;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ConfigurationJSON::load(file, config), ConfigurationJSON::LoadResult::Missing);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(config.refreshRateTarget, 5000);
    EXPECT_FALSE(std::filesystem::exists(aside));

    // Nor is a folder made: the caller creates the data folder first.
    EXPECT_FALSE(ConfigurationJSON::save(dir / "missing" / "orva.json", config));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(ConfigurationFileTest, SavesReplaceTheFileAndKeepThePreviousOneAsBackup) {
    ASSERT_TRUE(ConfigurationJSON::save(file, UserConfiguration()));
    EXPECT_EQ(read_text_file(file), defaultFile);
    // The first save has no earlier file to keep, so no backup appears.
    EXPECT_FALSE(std::filesystem::exists(backup));

    ASSERT_TRUE(ConfigurationJSON::save(file, unusual()));
    EXPECT_EQ(read_text_file(backup), defaultFile);
    // The temporary file used while saving must be gone once the save has succeeded.
    EXPECT_FALSE(std::filesystem::exists(zadove::test::suffixed(file, ".temp")));

    UserConfiguration loaded;
    EXPECT_EQ(ConfigurationJSON::load(file, loaded), ConfigurationJSON::LoadResult::Loaded);
    EXPECT_EQ(loaded, unusual());
}

// Values out of range are corrected without the load counting as a failure: the result is still
// Loaded, with Metal turned into Automatic, 0 into 1 and 5 into 10.
TEST_F(ConfigurationFileTest, LoadValidatesWhatItReads) {
    write_text_file(file, R"({"configuration": {"graphicsAPI": "Metal", "downsampleMultiplier": 0,
                              "refreshRateTarget": 5}})");
    UserConfiguration config;
    EXPECT_EQ(ConfigurationJSON::load(file, config), ConfigurationJSON::LoadResult::Loaded);
    EXPECT_EQ(config.graphicsAPI, UC::GraphicsAPI::Automatic);
    EXPECT_EQ(config.downsampleMultiplier, 1);
    EXPECT_EQ(config.refreshRateTarget, 10);
}

TEST_F(ConfigurationFileTest, AnUnreadableFileIsSetAsideBesideTheLastAndNeverBecomesTheBackup) {
    // A sound backup from an earlier save must survive the bad file.
    write_text_file(backup, defaultFile);
    const char* const broken = R"({"configuration": {"antialiasing": "MSAA4X", "resolutionMultiplier": "2"}})";
    // The second goes beside the first, which stays as it was.
    const std::filesystem::path second = aside.string() + ".1";
    // The rounds depend on their order: the first takes the plain ".unreadable" name, which forces
    // the second file to ".unreadable.1". One text is valid JSON with a wrong type and the other
    // is no JSON, and both are treated alike.
    for (const auto& [text, where] : {std::pair{broken, aside}, std::pair{"not json at all", second}}) {
        write_text_file(file, text);
        UserConfiguration config = unusual();
        testing::internal::CaptureStderr();
        EXPECT_EQ(ConfigurationJSON::load(file, config), ConfigurationJSON::LoadResult::Unreadable);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // The one line of report has to name the place the file went to, so that the user can find
        // it.
        EXPECT_NE(err.find(where.string()), std::string::npos) << err;
        EXPECT_EQ(config, UserConfiguration());
        // The bad file is moved, not copied. With nothing left in its place, the save below has no
        // previous file to turn into the backup, which is why the sound backup survives.
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(read_text_file(where), text);
        EXPECT_EQ(read_text_file(aside), broken);

        ASSERT_TRUE(ConfigurationJSON::save(file, config));
        EXPECT_EQ(read_text_file(file), defaultFile);
        EXPECT_EQ(read_text_file(where), text);
        EXPECT_EQ(read_text_file(backup), defaultFile);
    }
}

TEST_F(ConfigurationFileTest, AFolderInTheFilesPlaceIsKeptWhereItStands) {
    // This makes orva.json itself a folder with something in it; the inner folder shows afterwards
    // that the contents were not touched.
    std::filesystem::create_directories(file / "inside");
    UserConfiguration config = unusual();
    testing::internal::CaptureStderr();
    // Kept is distinct from Unreadable: nothing is moved aside, and the message says that the path
    // will not be rewritten in this run. The record still falls back to the defaults.
    EXPECT_EQ(ConfigurationJSON::load(file, config), ConfigurationJSON::LoadResult::Kept);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Configuration file " + file.string() +
                  " is not a file; it is kept as it is and not rewritten in this run; the defaults are used.\n");
    EXPECT_EQ(config, UserConfiguration());
    EXPECT_FALSE(std::filesystem::exists(aside));
    EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
}

}  // namespace
