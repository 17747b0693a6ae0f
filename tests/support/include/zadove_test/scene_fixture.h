// A playable scene on the game's own main-segment code: the heap, the
// object lists, the resource set, the view, the camera and the stage
// descriptor set up by the routines the game runs at its start and at a
// stage's set-up, a map object with a tile grid and a floor in its list
// slot, a player in its slot, and a frame step that is the game's own
// object run. Overlays are loaded at the address a test chooses; their
// kinds find their code through the game's kind lookup.
//
//   class CarrierScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
//   protected:
//       CarrierScene() {
//           start_scene();
//           base = load_overlay(0xB6BD00, GetParam());
//           add_overlay_kind(0x41D7, 0xB6BD00);
//       }
//       uint32_t base = 0;
//   };
//
//   TEST_P(CarrierScene, BurstsWhenCollected) {
//       const uint32_t carrier = place(0x41D7, 100.0f, 50.0f);
//       step();                                   // it enters the list and runs its init
//       ...
//       step(20);
//       EXPECT_FALSE(live(carrier));
//       EXPECT_EQ(one_shots(), (std::vector<int32_t>{...}));
//   }
//
// Only what a test cannot have stands in: the display records (the
// display code is not translated yet), overlay loads from the ROM, and the
// sound layer below the game's sound requests (it drives the audio
// driver's players, which no scene starts).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "zadove_test/game_fixture.h"
#include "zadove_test/tile_grid.h"

namespace zadove::test {

// A probe point of a kind's resource data.
struct ProbePoint {
    int16_t x, y, third;
};

// ---------------------------------------------------------------------------
// Sound requests
// ---------------------------------------------------------------------------

// What reached the sound layer: a one-shot effect or event by id, a table
// sound by row and column; the stereo position and the level the request
// carried.
struct SoundRequest {
    enum Kind { kOneShot, kEvent, kTableStart, kTableUpdate, kTableStop };
    Kind kind;
    int32_t id;  // the effect or event id, or the table row
    int32_t column = -1;
    int16_t pan_x = 0, pan_y = 0;
    // The selector or level word the request carried (a table sound's volume).
    int32_t param = 0;
    // The class word the request carried (the current slot's sound word).
    int32_t object_class = 0;
};

// ---------------------------------------------------------------------------
// The scene
// ---------------------------------------------------------------------------

struct SceneSetup {
    bool player = true;
    float player_x = 64.0f, player_y = 144.0f;
    // Full floor tiles along this row of cells (-1: no floor).
    int floor_row = 10;
    // The camera's top-left corner and the stage's scroll bounds.
    float camera_x = 0.0f, camera_y = 0.0f;
    float stage_x_min = 0.0f, stage_x_max = 1024.0f;
};

class SceneTest : public GameTest {
protected:
    // Where a scene keeps its own records: above the game heap (which ends
    // at the 4 MiB mark), clear of the overlays' link addresses and of
    // 0x80600000, and below the test stack.
    static constexpr uint32_t kSceneArea = 0x80700000, kSceneAreaEnd = 0x80780000;
    // Addresses for stand-in routines: nothing of the game's is there.
    static constexpr uint32_t kRoutineArea = 0x807C0000;
    static constexpr uint16_t kFloor = 0x0301;  // a full tile, solid for every walk
    static constexpr uint8_t kFullShape = 1;
    static constexpr uint32_t kPlayerWorkSize = 0x1550;
    static constexpr uint32_t kGfxSize = 0x80;  // a display record: the fields object code reads

    SceneTest();

    // Builds the scene. Call once, before anything else of the scene.
    void start_scene(const SceneSetup& setup = {});

    // --- overlays and kinds ---------------------------------------------

    // Makes the overlay at `rom` callable at `at` (its link address or any
    // other); the kinds added with its ROM address find their code there.
    uint32_t load_overlay(uint32_t rom, uint32_t at);
    // A kind whose code is in a loaded overlay: a kind record in the
    // resource set, its entry routine asked of the overlay's entry as the
    // game asks it. Each returns the kind record.
    uint32_t add_overlay_kind(uint16_t kind, uint32_t rom);
    // A kind whose code is in the main segment, at `code` (an entry that
    // is given the address of the kind id and answers the init).
    uint32_t add_main_kind(uint16_t kind, uint32_t code);
    // A kind whose objects start with `init` (a stand-in for code the
    // scene does not have).
    uint32_t add_kind_with_init(uint16_t kind, uint32_t init);
    // The kind's probe points and kind bits as its resource data gives
    // them to the probe set an object of the kind gets at creation. A kind
    // without them gets a probe set with no probes and no entries.
    void set_probe_points(uint16_t kind, const std::vector<ProbePoint>& points, uint16_t kind_bits = 0);
    // The kind's box (half sizes about its centre) as its resource data
    // gives it: objects of the kind made after this take part in the
    // contact lists they ask for.
    void set_box(uint16_t kind, int16_t half_x, int16_t half_y);
    // The probe shapes of the pooled kinds' states (at rest and in flight)
    // as their game data gives them, each the same points: a pooled object
    // with probes reloads its probe offsets from them as its state changes.
    void set_pooled_probe_shapes(const std::vector<ProbePoint>& points);
    static constexpr uint32_t kPooledProbeShapes = 2;
    // The probe points of a 16-wide body with its feet 8 below its
    // position: 0 centre, 1-2 head, 3-5 feet, 6-8 front, 9-11 back.
    static std::vector<ProbePoint> body_probes() {
        return {{0, 0, 0},  {-3, -8, 0}, {3, -8, 0}, {-4, 8, 0},  {0, 8, 0},  {4, 8, 0},
                {8, -4, 0}, {8, 0, 0},   {8, 4, 0},  {-8, -4, 0}, {-8, 0, 0}, {-8, 4, 0}};
    }
    // The game data the full object step reads for a body of those points:
    // the contact resolvers' windows (every push of a pixel or more moves
    // it) and winners, the front and back probes, and the standard
    // motion's plain scales, dead zones and limits (8 a frame; level
    // ground pressed on by 4 a frame, so that the ground probes keep
    // meeting it).
    void place_object_step_data();
    // The probe handler the kind bits 0 pick from the game's table: the
    // standard probe-and-step.
    void place_standard_probe_handler();

    // --- objects ----------------------------------------------------------

    // kind << 16 | a free instance number, from the game's own search.
    uint32_t new_id(uint16_t kind);
    // An object of the id through the game's creation in a main record: 0
    // when it could not be made. It is in no list.
    uint32_t create(uint32_t id, float x, float y, float z = 0.0f);
    // An object of the kind created and queued as a stage places it: it
    // enters the current list and runs its init at the end of the next
    // step.
    uint32_t place(uint16_t kind, float x, float y, float z = 0.0f);

    // One frame of the game's object run (the object pass, the released
    // countdown, the pending and detached lists, the draw list), and the
    // frame counter the main loop keeps.
    void step(int frames = 1);

    // --- what the scene shows ---------------------------------------------

    // The top-level objects of the current list, in slot order.
    std::vector<uint32_t> listed() const;
    // Every object of the kind in the trees of the current list.
    std::vector<uint32_t> objects_of_kind(uint16_t kind) const;
    // The record holds a live object (not free, not counting down).
    bool live(uint32_t o) const;
    uint32_t heap_free();
    int16_t records_in_use() const;
    float x(uint32_t o) const { return get(o, game::GameObject::local_pos[0]); }
    float y(uint32_t o) const { return get(o, game::GameObject::local_pos[1]); }
    float world_x(uint32_t o) const { return get(o, game::GameObject::world_pos[0]); }
    float world_y(uint32_t o) const { return get(o, game::GameObject::world_pos[1]); }
    std::vector<uint32_t> children(uint32_t o) const;

    const std::vector<SoundRequest>& sounds() const { return sounds_; }
    // The ids of the one-shot effects requested, in order.
    std::vector<int32_t> one_shots() const;
    // Table sounds playing now, as (row, column).
    std::vector<std::pair<int32_t, int32_t>> table_sounds_playing() const;

    // --- the stage --------------------------------------------------------

    uint32_t camera() const { return get(game::GameGlobals::kAddress, game::GameGlobals::camera); }
    uint32_t stage() const;
    // The controller's pad record (game::PadState) the frame reads.
    uint32_t pad() const { return get(game::GameGlobals::kAddress, game::GameGlobals::pad_state); }
    const TileGrid& grid() const { return grid_; }
    // Tile shape `shape` placed in the scene's area.
    void shape(uint8_t shape, const std::function<bool(int c, int r)>& solid);

    // A zeroed block of the scene's own area, for records a test places
    // (tables of an overlay's image data point into it).
    uint32_t scene_memory(uint32_t bytes);
    // A kind's step entry in the scene's area: `poses` shown in turn,
    // `ticks` frames each, played forward round and round by the game's own
    // step routine.
    uint32_t forward_entry(const std::vector<uint16_t>& poses, uint32_t ticks);

    // The math library's constants (the arc tangent's and arc cosine's
    // multiples of pi), as the game's data holds them.
    void place_math_constants();
    // In place of the usual constants: the sine's and cosine's polynomials
    // with the series' own coefficients, and pi unsplit.
    void place_series_trig_constants();

    // A stand-in routine at a free address (for a kind's code the scene
    // does not have).
    FakeFunction& routine(std::string name);

    // The size of every kind's image, as its image data would give it.
    int32_t image_width = 32, image_height = 32;

    // The player (0 without one) and what it does each frame in place of
    // its own behaviour; its motion is the game's default motion step.
    uint32_t player = 0;
    std::function<void(uint32_t player)> player_frame;

    static constexpr uint32_t kMapObject = kSceneArea;

private:
    uint32_t add_kind(uint16_t kind, uint32_t descriptor, uint32_t entry);
    void stand_in_services();
    void build_map(const SceneSetup& setup);
    void build_stage(const SceneSetup& setup);
    void build_player(const SceneSetup& setup);

    TileGrid grid_;
    uint32_t next_block_ = 0, next_routine_ = 0;
    std::map<uint32_t, uint32_t> overlay_bases_;  // ROM start -> where the scene loaded it
    std::vector<SoundRequest> sounds_;
    std::set<std::pair<int32_t, int32_t>> playing_;  // table sounds, (row, column)
};

}  // namespace zadove::test
