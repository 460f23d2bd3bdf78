// Bad content: each case takes the sound fixture, changes one field of one
// file (or the whole file), and expects a message naming that file and field
// instead of a crash or a match that cannot end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "content_fixture.h"
#include "core/content/ContentValidation.h"
#include "engine/log.h"
#include "tests/support/temp_dir.h"

namespace td {
namespace {

// Breaks a private copy of the content in one place at a time and checks that validation names the
// place. A row of the first table changes one JSON value inside a file; a row of the second
// replaces or removes a whole file. Both loops build a new ContentFixtureRoot, write the damage to
// disk, call ValidateContent and pass the result to ExpectNamed. The damage must be on disk before
// validation, which loads from the asset root. The last test repeats one of the breaks against the
// real program and checks its exit status and output.
struct BadField {
  const char* file;     // asset path, without ".json"
  const char* pointer;  // JSON pointer of the changed field
  const char* value;    // its new value, as JSON
  const char* field;    // the field the message must name
  const char* message;  // a part of the message
};

// Besides filling the tables, this path is compared in the whole-file test to choose the file
// under which the message is expected.
constexpr const char* kMap = "DB/Maps/Meadow";
constexpr const char* kRoad = "/layers/2/objects/0";

// The pointer and the expected field spell the same place differently: /layers/0/data/3 is
// reported as layers[0].data[3], and a road object's path uses the layer's name, as in
// layers["Road1"].objects[0].x. The value is JSON text, so "5" is a number while "\"4\"" is a
// string. Some rows test the number type before the game range: 3000000000 is above the 32-bit
// maximum of 2147483647, and 1e39 is above the float maximum of about 3.4e38.
const BadField kBadFields[] = {
    // Wrong types in a Tiled map.
    {kMap, "/layers/0/name", "5", "layers[0].name", "expected a string, found an integer"},
    {kMap, "/width", "\"4\"", "width", "expected an integer, found a string"},
    {kMap, "/orientation", "1", "orientation", "expected a string"},
    {kMap, "/tilesets/0/columns", "\"1\"", "tilesets[0].columns", "expected an integer, found a string"},
    {kMap, "/layers/1/visible", "\"yes\"", "layers[1].visible", "expected a bool, found a string"},
    {kMap, "/layers", "{}", "layers", "expected an array of layers"},
    {kMap, "/layers/0/data/3", "-1", "layers[0].data[3]", "non-negative integer"},
    {kMap, "/layers/0/data/3", "\"1\"", "layers[0].data[3]", "found a string"},
    {kMap, "/layers/2/objects", "7", "layers[\"Road1\"].objects", "expected an array of objects"},
    {kMap, "/properties/0/value", "\"one\"", "properties.mapID", "expected an int property"},
    // Map numbers out of range.
    {kMap, "/width", "0", "width", "must be 1 to 1000"},
    {kMap, "/height", "100000", "height", "must be 1 to 1000"},
    {kMap, "/tilewidth", "1e10", "tilewidth", "out of the 32-bit range"},
    {kMap, "/tilesets", "[]", "tilesets", "at least one tileset"},
    {kMap, "/tilesets/0/tilecount", "0", "tilesets[0].tilecount", "must be 1 to"},
    {kMap, "/tilesets/0/firstgid", "-2147483648", "tilesets[0].firstgid", "must be 1 to"},
    {kMap, "/tilesets/1", "{\"firstgid\": 1, \"image\": \"../../Sprites/icon.png\", \"columns\": 1, \"tilecount\": 1}",
     "tilesets[1].firstgid", "overlaps the ids"},
    {kMap, "/layers/0/data/5", "999", "layers[0].data[5]", "tile id 999 is in no tileset"},
    {kMap, "/layers/0/width", "400", "layers[0].width", "as large as the map"},
    {kMap, "/properties/3/value", "\"0,0\"", "properties.dimension", "must be 1 to 200"},
    {kMap, "/properties/3/value", "\"4,99999999999\"", "properties.dimension", "\"x,y\" of integers"},
    {kMap, "/properties/3/value", "\"4x,3\"", "properties.dimension", "\"x,y\" of integers"},
    {kMap, "/layers/2/objects/0/x", "\"a\"", "layers[\"Road1\"].objects[0].x", "expected a number, found a string"},
    {kMap, "/layers/2/objects/0/x", "100000", "layers[\"Road1\"].objects[0].x", "off the map"},
    {kMap, "/layers/2/objects/0/y", "1e300", "layers[\"Road1\"].objects[0].y", "out of the float range"},
    // Towers.
    {"DB/Towers/Archer", "/size", "[1000, 1000]", "size", "must be 1 to 4"},
    {"DB/Towers/Archer", "/levels/0/shoots", "100000", "levels[0].shoots", "must be 1 to 50"},
    {"DB/Towers/Archer", "/levels/1/cost", "-5", "levels[1].cost", "is -5, must be 0 to"},
    {"DB/Towers/Archer", "/levels/1/cost", "3000000000", "levels[1].cost", "out of the 32-bit range"},
    {"DB/Towers/Archer", "/levels/2/damage", "-1", "levels[2].damage", "must be 0 to"},
    {"DB/Towers/Archer", "/levels/2/range", "0", "levels[2].range", "must be 1 to"},
    {"DB/Towers/Archer", "/levels/0/fireRate", "0", "levels[0].fireRate", "fire rate above 0"},
    {"DB/Towers/Archer", "/levels/0/fireRate", "-1", "levels[0].fireRate", "must be 0 to"},
    {"DB/Towers/Archer", "/levels/0/fireRate", "1e39", "levels[0].fireRate", "out of the float range"},
    {"DB/Towers/Archer", "/levels/3/speedBulet", "0", "levels[3].speedBulet", "speed above 0"},
    {"DB/Towers/Archer", "/levels/0/firePoints", "4", "levels[0].firePoints", "must be 1 to 3"},
    {"DB/Towers/Archer", "/levels/0/firePoint1Pos", "[1e12, 0]", "levels[0].firePoint1Pos", "must be -100 to 100"},
    {"DB/Towers/Archer", "/ultimateSkill/cooldown", "0", "ultimateSkill.cooldown", "more than 0"},
    {"DB/Towers/Archer", "/levels/0/skills/0/chance", "150", "levels[0].skills[0].chance", "must be 0 to 100"},
    // Projectiles.
    {"DB/Bullets/Rocket", "/levels/0/speedBulet", "0", "levels[0].speedBulet", "speed above 0"},
    {"DB/Bullets/Rocket", "/levels/0/targets", "0", "levels[0].targets", "must be 1 to"},
    {"DB/Bullets/Rocket", "/levels/0/damage", "-40", "levels[0].damage", "must be 0 to"},
    // Creeps.
    {"DB/Creeps/Goblin", "/levels/0/speed", "0", "levels[0].speed", "must be 0.01 to"},
    {"DB/Creeps/Goblin", "/levels/0/maxHealth", "-10", "levels[0].maxHealth", "must be 1 to"},
    {"DB/Creeps/Goblin", "/levels/1/rewardGold", "-1", "levels[1].rewardGold", "must be 0 to"},
    {"DB/Creeps/Goblin", "/levels/1/timeStock", "0", "levels[1].timeStock", "must be 0.1 to"},
    // Rooms.
    {"DB/Rooms/Training", "/levels/0/maxLifes", "0", "levels[0].maxLifes", "must be 1 to"},
    {"DB/Rooms/Training", "/levels/0/startGold", "-100", "levels[0].startGold", "must be 0 to"},
    {"DB/Rooms/Training", "/levels/0/incomeTime", "0", "levels[0].incomeTime", "must be 0.1 to"},
    {"DB/Rooms/Training", "/levels/0/towerCostFactor", "0", "levels[0].towerCostFactor", "must be 0.01 to"},
    {"DB/Rooms/Training", "/levels/0/rewardFactor", "-1", "levels[0].rewardFactor", "must be 0 to"},
    // Waves.
    {"DB/Waves/Pack1", "/waves/0/groups/0/spawnInterval", "0", "waves[0].groups[0].spawnInterval", "must be 0.01 to"},
    {"DB/Waves/Pack1", "/waves/0/reward", "-5", "waves[0].reward", "must be 0 to"},
    // Items.
    {"DB/Items/Ring", "/levels/0/gameStorePrice", "-3", "levels[0].gameStorePrice", "must be 0 to"},
    // The projectile list.
    {"DB/BulletDB", "/bulletList", "5", "bulletList", "expected an array, found an integer"},
    {"DB/BulletDB", "/bulletList", "[]", "bulletList", "lists no projectile"},
};

// An empty text and a null text are different cases: the first leaves a file of zero length, the
// second leaves no file.
struct BadFile {
  const char* file;
  const char* text;  // nullptr: the file is removed
  const char* field;
  const char* message;
};

// "(file)" stands in the field column when the message concerns the file as a whole. The literal
// with \x7f is split in two because a hex escape takes in every hex digit that follows, and the E
// of ELF would be one. The truncated map is expected as mapList[0], the entry that refers to it.
const BadFile kBadFiles[] = {
    {"DB/BulletDB", "", "(file)", "is not valid JSON"},
    {"DB/BulletDB", "{\"bulletList\": [\"DB/Bull", "(file)", "is not valid JSON"},
    {"DB/BulletDB", "\x7f" "ELF garbage", "(file)", "is not valid JSON"},
    {"DB/BulletDB", nullptr, "(file)", "does not exist"},
    {"DB/BulletDB", "[1, 2]", "(file)", "expected an object"},
    {kMap, "{\"type\": \"map\", \"width\": ", "mapList[0]", "is not valid JSON"},
    // The character rig's description, read by the drawing code.
    {"Sprites/Rig/rig", "{\"slots\": {\"Head\": {\"pivot\": [\"a\", 1]}}}", "slots.Head.pivot", "expected [x, y]"},
    {"Sprites/Rig/rig", "{\"slots\": [1]}", "slots", "expected an object, found an array"},
    {"Sprites/Rig/rig", "{\"slots\": {\"Head\": 3}}", "slots.Head", "expected an object"},
    {"Sprites/Rig/rig", "{\"slots\": {", "(file)", "is not valid JSON"},
};

// The extension is added to the string before the path is joined, so an asset name with slashes
// lands in the matching subfolder of the fixture copy.
std::filesystem::path FileOf(const testing::ContentFixtureRoot& root, const char* asset) {
  return root.dir() / (std::string(asset) + ".json");
}

// Passes as soon as one error has exactly this file and field and contains the message part.
// Further errors are tolerated, because one bad value may upset other checks too. With no match it
// fails and prints the whole list, or "none" when validation found nothing.
void ExpectNamed(const ContentErrors& errors, const std::string& file, const std::string& field, const std::string& message) {
  for (const ContentError& e : errors)
    if (e.file == file && e.field == field && e.message.find(message) != std::string::npos) return;
  std::string all;
  for (const ContentError& e : errors) all += "\n  " + e.Text();
  ADD_FAILURE() << "no message for " << file << " " << field << " \"" << message << "\"; got:" << (all.empty() ? " none" : all);
}

TEST(ContentBadFields, EachNamesTheFileAndTheField) {
  for (const BadField& c : kBadFields) {
    SCOPED_TRACE(std::string(c.file) + " " + c.pointer + " = " + c.value);
    // Built anew for each row, so changes never add up. The previous root is destroyed at the end
    // of its iteration, which matters because both use the same temporary directory.
    testing::ContentFixtureRoot root;
    const auto path = FileOf(root, c.file);
    Json j;
    std::ifstream(path) >> j;
    // The non-const operator[] also creates a missing key or array element, so a row can add
    // something the fixture lacks as well as replace a value.
    j[Json::json_pointer(c.pointer)] = Json::parse(c.value);
    // The stream is a temporary, closed at the end of this statement, so the full text is on disk
    // before ValidateContent reads it.
    std::ofstream(path, std::ios::trunc) << j.dump(2);
    engine::LogCapture quiet;
    ExpectNamed(ValidateContent(), c.file, c.field, c.message);
  }
}

TEST(ContentBadFields, BrokenOrMissingFilesAreNamed) {
  for (const BadFile& c : kBadFiles) {
    SCOPED_TRACE(std::string(c.file) + " " + (c.text ? c.text : "(removed)"));
    testing::ContentFixtureRoot root;
    const auto path = FileOf(root, c.file);
    // Does nothing when the folder exists; otherwise the write below would fail without an error,
    // since the stream is not checked.
    std::filesystem::create_directories(path.parent_path());
    // Tests the pointer, not the length: "" still opens the file and truncates it to nothing.
    if (c.text) std::ofstream(path, std::ios::trunc) << c.text;
    else std::filesystem::remove(path);
    engine::LogCapture quiet;
    const ContentErrors errors = ValidateContent();
    // A file that cannot be read is reported by the list that names it.
    const std::string file = std::string(c.file) == kMap ? "DB/MapDB" : c.file;
    ExpectNamed(errors, file, c.field, c.message);
  }
}

// The program itself: a map with a wrong-typed field stops the content check
// and the start with the message, and exits normally (no abort).
TEST(ContentBadFields, TheProgramStopsWithTheMessage) {
  testing::ContentFixtureRoot root;
  const auto map = FileOf(root, kMap);
  Json j;
  std::ifstream(map) >> j;
  // The same break as the first row of kBadFields, so the expected wording is the same.
  j["layers"][0]["name"] = 5;
  std::ofstream(map, std::ios::trunc) << j.dump(2);
  testing::TempDir data;
  const auto out = data.path() / "out.txt";
  const auto script = data.path() / "quit.txt";
  std::ofstream(script) << "quit\n";
  // SetAssetRoot changes this process alone, so the child program gets the fixture directory
  // through its environment. The quotes keep a path with spaces in one piece.
  const std::string env = "TD_ASSETS='" + root.dir().string() + "' ";
  // Runs twice on the same broken map, first as a content check and then as a headless start; both
  // must stop with the same message.
  for (const std::string args : {std::string("--check-content"),
                                 "--headless --data-dir '" + data.path().string() + "' --script '" + script.string() + "'"}) {
    SCOPED_TRACE(args);
    // Standard error joins standard output in one file, so the message is found on either stream.
    // The second run overwrites the output of the first.
    const int st = std::system((env + TD_BINARY + " " + args + " > '" + out.string() + "' 2>&1").c_str());
    // A shell can also report a child's death by signal as exit status 128 plus the signal number;
    // the check for exactly 1 below rejects that as well.
    ASSERT_TRUE(WIFEXITED(st)) << "killed by a signal";
    EXPECT_EQ(WEXITSTATUS(st), 1);
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    // The printed line joins file, record, field and message with colons, so this checks the
    // record "map 1 \"Meadow\"" too, which the tables above leave out.
    EXPECT_NE(text.str().find("DB/Maps/Meadow: map 1 \"Meadow\": layers[0].name: expected a string, found an integer"),
              std::string::npos)
        << text.str();
  }
}

}  // namespace
}  // namespace td
