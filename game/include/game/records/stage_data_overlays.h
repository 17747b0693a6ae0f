// The stage-data overlays of the scenery lanes and their companions: each
// image holds its code, then (for a lane) the lane's StageDataTable and the
// scenery data behind it (its models are StagePartModel records, in
// stage_controller.h). Offsets are from the start of the image, wherever
// the game loaded it; the values behind them are the image's own.
#pragma once

#include <cstdint>

namespace game {

// Lane 0's stage data (ovl_BD4A20).
struct StageDataOverlayBD4A20 {
    static constexpr uint32_t kImageSize = 0x2A3C0;
    static constexpr uint32_t kCodeSize = 0x1840;
    static constexpr uint32_t kStageDataTable = 0x1840;
    // Per variant 0-3: plateau level, swing base, swing amplitude.
    static constexpr uint32_t kVariantLevels = 0x294E0;
    static constexpr uint32_t kVariantLevelsSize = 12;
    static constexpr uint32_t kPlateau = 0, kSwingBase = 4, kSwingAmplitude = 8;
    // Display-list index tables of the selector hooks (s32 entries).
    static constexpr uint32_t kSelectTables4 = 0x26DB8;   // ten of 4 entries
    static constexpr uint32_t kSelectTables8 = 0x26E58;   // two of 8
    static constexpr uint32_t kSelectTables24 = 0x26E98;  // two of 24
};

// Lane 11's stage data (ovl_C04E60).
struct StageDataOverlayC04E60 {
    static constexpr uint32_t kImageSize = 0x11690;
    static constexpr uint32_t kCodeSize = 0x780;
    static constexpr uint32_t kStageDataTable = 0x780;
    static constexpr uint32_t kGrowLevel = 0x11230;
};

// Lane 3's stage data (ovl_C7C740).
struct StageDataOverlayC7C740 {
    static constexpr uint32_t kImageSize = 0x1B290;
    static constexpr uint32_t kCodeSize = 0x1230;
    static constexpr uint32_t kStageDataTable = 0x1230;
    // Keyframe tables: key times, then values.
    static constexpr uint32_t kKeys0 = 0x1270, kValues0 = 0x128C;
    static constexpr uint32_t kKeys1 = 0x12A8, kValues1 = 0x12BC;
    static constexpr uint32_t kKeys2 = 0x12D0, kValues2 = 0x12E4;
    static constexpr uint32_t kKeys3 = 0x12F8, kValues3 = 0x1310;
    static constexpr uint32_t kKeys4 = 0x1328, kValues4 = 0x133C;
    static constexpr uint32_t kKeys5 = 0x1350, kValues5 = 0x1364;
    static constexpr uint32_t kKeys6 = 0x1378, kValues6 = 0x138C;
    static constexpr uint32_t kGrowLevelX = 0x1A950, kGrowLevelY = 0x1A954;
    static constexpr uint32_t kFlatLevel = 0x1A958;
};

// Lane 4's stage data (ovl_CBA450).
struct StageDataOverlayCBA450 {
    static constexpr uint32_t kImageSize = 0x1AD90;
    static constexpr uint32_t kCodeSize = 0x1200;
    static constexpr uint32_t kStageDataTable = 0x1200;
    static constexpr uint32_t kLevel80 = 0x1A380, kLevel84 = 0x1A384, kLevel88 = 0x1A388, kLevel8C = 0x1A38C;
    static constexpr uint32_t kLevel90 = 0x1A390, kLevel94 = 0x1A394, kLevel98 = 0x1A398, kLevel9C = 0x1A39C;
    static constexpr uint32_t kLevelA0 = 0x1A3A0, kLevelA4 = 0x1A3A4, kLevelA8 = 0x1A3A8, kLevelAC = 0x1A3AC;
};

// Lane 5's stage data (ovl_CE3E90).
struct StageDataOverlayCE3E90 {
    static constexpr uint32_t kImageSize = 0x18DF0;
    static constexpr uint32_t kCodeSize = 0x10F0;
    static constexpr uint32_t kStageDataTable = 0x10F0;
    static constexpr uint32_t kKeys18 = 0x1130, kValues18X = 0x1178, kValues18Y = 0x11C0;
    static constexpr uint32_t kKeys21 = 0x1208, kValues21X = 0x125C, kValues21Y = 0x12B0;
    static constexpr uint32_t kKeys50 = 0x176D4, kValues50 = 0x1779C;
    static constexpr uint32_t kKeys6 = 0x17864, kValues6 = 0x1787C;
    static constexpr uint32_t kKeys9 = 0x17894, kValues9 = 0x178B8;
    static constexpr uint32_t kWideLevel = 0x183F0, kWideLevel2 = 0x183F4;
};

// The model of table slot 12 (ovl_BCDF00): its table is the model itself.
struct StageDataOverlayBCDF00 {
    static constexpr uint32_t kImageSize = 0x1F70;
    static constexpr uint32_t kCodeSize = 0x100;
    static constexpr uint32_t kStageDataTable = 0x1E2C;
};

// The camera paths of table slot 17 (ovl_BD1140): its entry, then the path
// block right behind it.
struct StageDataOverlayBD1140 {
    static constexpr uint32_t kImageSize = 0x160;
    static constexpr uint32_t kCodeSize = 0x10;
    static constexpr uint32_t kStageDataTable = 0x10;
};

// The model of table slot 13 (ovl_C2C4C0).
struct StageDataOverlayC2C4C0 {
    static constexpr uint32_t kImageSize = 0x1180;
    static constexpr uint32_t kCodeSize = 0x40;
    static constexpr uint32_t kStageDataTable = 0x10C8;
};

// Table slot 16 (ovl_BCC680): one routine and no table.
struct StageDataOverlayBCC680 {
    static constexpr uint32_t kImageSize = 0x30;
    static constexpr uint32_t kCodeSize = 0x10;
};

// Lane 1's stage data (ovl_DA86E0).
struct StageDataOverlayDA86E0 {
    static constexpr uint32_t kImageSize = 0x163F0;
    static constexpr uint32_t kCodeSize = 0x840;
    static constexpr uint32_t kStageDataTable = 0x840;
};

// Lane 2's stage data (ovl_D76D50).
struct StageDataOverlayD76D50 {
    static constexpr uint32_t kImageSize = 0x162D0;
    static constexpr uint32_t kCodeSize = 0xA80;
    static constexpr uint32_t kStageDataTable = 0xA80;
    static constexpr uint32_t kLevel30 = 0x15D30, kLevel34 = 0x15D34, kLevel38 = 0x15D38, kLevel3C = 0x15D3C;
    static constexpr uint32_t kLevel40 = 0x15D40, kLevel44 = 0x15D44;
    static constexpr uint32_t kPeakLevel = 0x15D48;
    static constexpr uint32_t kSwingAmplitudeX = 0x15D4C, kSwingAmplitudeY = 0x15D50;
};

// Lane 6's stage data (ovl_DCE0D0).
struct StageDataOverlayDCE0D0 {
    static constexpr uint32_t kImageSize = 0x19DD0;
    static constexpr uint32_t kCodeSize = 0x1390;
    static constexpr uint32_t kStageDataTable = 0x1390;
    static constexpr uint32_t kKeys7a = 0x13D0, kValues7a = 0x13EC;
    static constexpr uint32_t kKeys8a = 0x1408, kValues8a = 0x1428;
    static constexpr uint32_t kKeys8b = 0x1448, kValues8b = 0x1468;
    static constexpr uint32_t kKeys7b = 0x1488, kValues7bX = 0x14A4, kValues7bY = 0x14C0;
    static constexpr uint32_t kKeys11 = 0x14DC, kValues11X = 0x1508, kValues11Y = 0x1534;
    static constexpr uint32_t kKeys5 = 0x19074, kValues5 = 0x19088;
    static constexpr uint32_t kPeakLevel = 0x19440;
};

// Lane 7's stage data (ovl_E1D5E0).
struct StageDataOverlayE1D5E0 {
    static constexpr uint32_t kImageSize = 0x1F6F0;
    static constexpr uint32_t kCodeSize = 0xCA0;
    static constexpr uint32_t kStageDataTable = 0xCA0;
    static constexpr uint32_t kEnvelopeLevels = 0x1F0A0;  // six f32
};

// Lane 8's stage data (ovl_E494B0).
struct StageDataOverlayE494B0 {
    static constexpr uint32_t kImageSize = 0x1CB10;
    static constexpr uint32_t kCodeSize = 0xE60;
    static constexpr uint32_t kStageDataTable = 0xE60;
    static constexpr uint32_t kLevel70 = 0x1C370, kLevel74 = 0x1C374, kLevel78 = 0x1C378;
};

// Lane 9's stage data (ovl_E67300).
struct StageDataOverlayE67300 {
    static constexpr uint32_t kImageSize = 0xC760;
    static constexpr uint32_t kCodeSize = 0x7F0;
    static constexpr uint32_t kStageDataTable = 0x7F0;
    static constexpr uint32_t kLevel30 = 0xC330, kLevel34 = 0xC334, kLevel38 = 0xC338, kLevel3C = 0xC33C;
    static constexpr uint32_t kLevel40 = 0xC340, kLevel44 = 0xC344, kLevel48 = 0xC348, kLevel4C = 0xC34C;
    static constexpr uint32_t kLevel50 = 0xC350, kLevel54 = 0xC354;
};

// Lane 10's stage data (ovl_E77770).
struct StageDataOverlayE77770 {
    static constexpr uint32_t kImageSize = 0x65D0;
    static constexpr uint32_t kCodeSize = 0x130;
    static constexpr uint32_t kStageDataTable = 0x130;
};

// The companion model of table slot 14 (ovl_D0D6C0).
struct StageDataOverlayD0D6C0 {
    static constexpr uint32_t kImageSize = 0x6E90;
    static constexpr uint32_t kCodeSize = 0x40;
    static constexpr uint32_t kStageDataTable = 0x6D98;
};

// The animated picture of table slot 15 (ovl_D14550): three frames of a
// 328 x 384 colour-indexed image drawn as 77 strips of five rows.
struct StageDataOverlayD14550 {
    static constexpr uint32_t kImageSize = 0x5DED0;
    static constexpr uint32_t kCodeSize = 0x470;
    static constexpr uint32_t kStageDataTable = 0x5DE38;
    static constexpr uint32_t kFrames = 0x470;
    static constexpr uint32_t kFrameSize = 0x1EC00;
    static constexpr uint32_t kFrameCount = 3;
    static constexpr uint32_t kFrameWidth = 328, kFrameHeight = 384;
    static constexpr uint32_t kPalette = 0x5C878;
    static constexpr uint32_t kStripVertices = 0x5CA78;  // four 16-byte vertices a strip
    static constexpr uint32_t kStripVerticesSize = 0x40;
    static constexpr uint32_t kStrips = 77;
    static constexpr uint32_t kStripRows = 5;
};

}  // namespace game
