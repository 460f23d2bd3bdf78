// Content validation: each broken fixture yields exactly one message that
// names the file, the record and the field; and the shipped content is sound.
#include <gtest/gtest.h>

#include <iostream>

#include "content_fixture.h"
#include "core/ResourcesManager.h"
#include "core/content/ContentCoverage.h"
#include "core/content/ContentStore.h"
#include "core/content/ContentValidation.h"
#include "engine/log.h"

namespace td {
namespace {

// Checks the exact wording and number of validation messages, then applies the same checks to the
// shipped content. A table row names a fixture that is laid over the sound content set, together
// with the one error it must give. The shipped-content tests use no fixture and read the current
// asset root, so they clear the shared ContentStore before loading and again when done. The
// coverage test goes back to the fixture, where the number of uses is known.
struct BrokenCase {
  const char* fixture;
  const char* file;
  const char* record;
  const char* field;
  const char* message;  // a part of the message
};

// File, record and field must match exactly; the message is matched by a part of it. A record
// normally reads as kind, id and quoted name, but an error in a list itself carries the list's
// name, as with TowerDB. The expected field is where the reference stands, not its target: an
// unknown map is reported on the room's mapID.
const BrokenCase kBrokenCases[] = {
    {"wave_unknown_creep", "DB/Waves/Pack1", "wave pack 1 \"First\"", "waves[0].groups[1].creepID", "creep 99 does not exist"},
    {"wave_creep_level", "DB/Waves/Pack1", "wave pack 1 \"First\"", "waves[0].groups[1].creepLevel", "has no level 4"},
    {"wave_quantity_sum", "DB/Waves/Pack1", "wave pack 1 \"First\"", "waves[0].maxEnemies", "add up to 5"},
    {"room_unknown_map", "DB/Rooms/Training", "room 1 \"Training\"", "mapID", "map 9 does not exist"},
    {"room_unknown_wave", "DB/Rooms/Training", "room 1 \"Training\"", "levels[0].waveID", "wave pack 7 does not exist"},
    {"map_kind_mismatch", "DB/Rooms/Training", "room 1 \"Training\"", "tdType", "map 1 is Maze"},
    {"tower_missing_projectile", "DB/Towers/Archer", "tower 1 \"Archer\"", "levels[4].bullet2", "\"DB/Bullets/Nope\" does not exist"},
    {"tower_projectile_level", "DB/Towers/Archer", "tower 1 \"Archer\"", "levels[3].skills[1].bulletLevel", "level 2 does not exist"},
    {"tower_wrong_type", "DB/Towers/Archer", "tower 1 \"Archer\"", "levels[1].cost", "expected an integer, found a string"},
    {"tower_unknown_enum", "DB/Towers/Archer", "tower 1 \"Archer\"", "towerVisual", "unknown Visual \"Sprite\""},
    {"tower_unknown_field", "DB/Towers/Archer", "tower 1 \"Archer\"", "levels[2].rnage", "unknown field"},
    {"tower_level_count", "DB/Towers/Archer", "tower 1 \"Archer\"", "levels", "exactly 6 levels"},
    {"tower_duplicate_id", "DB/Towers/Archer2", "tower 1 \"Archer II\"", "prefabID", "duplicate id"},
    {"tower_missing_listed", "DB/TowerDB", "TowerDB", "towerList[1]", "\"DB/Towers/Ballista\" does not exist"},
    {"item_missing_sprite", "DB/Items/Ring", "item 7 \"Ring\"", "levels[0].sprites[0]", "\"Sprites/ring_missing\" does not exist"},
    {"item_bonus_type", "DB/Items/Ring", "item 7 \"Ring\"", "levels[0].rangeBonus.type", "must be rangeBonus"},
    {"creep_missing_field", "DB/Creeps/Goblin", "creep 1 \"Goblin\"", "levels[1].maxHealth", "missing required field"},
    {"lang_missing_key", "DB/Lang/Portuguese", "language \"Portuguese\"", "about", "missing required field"},
    {"map_missing_road", "DB/Maps/Meadow", "map 1 \"Meadow\"", "layers", "\"Road1\""},
};

// The baseline for the table test: broken fixtures are laid over this same content, so an error
// here would appear in them as a second message and spoil their count of one.
TEST(ContentValidation, SoundFixtureHasNoError) {
  testing::ContentFixtureRoot root;
  engine::LogCapture log;
  const ContentErrors errors = ValidateContent();
  for (const ContentError& e : errors) ADD_FAILURE() << e.Text();
  // Validation of sound content must be silent as well, with not even a warning in the log.
  EXPECT_TRUE(log.lines.empty());
}

TEST(ContentValidation, EachBrokenFixtureGivesOneNamedMessage) {
  for (const BrokenCase& c : kBrokenCases) {
    SCOPED_TRACE(c.fixture);
    testing::ContentFixtureRoot root(c.fixture);
    // Created after the fixture root and before validation, so the line count below covers the
    // validation call and not the set-up.
    engine::LogCapture log;
    const ContentErrors errors = ValidateContent();
    // Must be an ASSERT, since errors[0] is read next. It ends the whole test, so later rows do
    // not run. The failure text shows the first and last error, and handles an empty list without
    // indexing it.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? std::string("no error") : errors[0].Text() + " / " + errors.back().Text());
    const ContentError& e = errors[0];
    EXPECT_EQ(e.file, c.file);
    EXPECT_EQ(e.record, c.record);
    EXPECT_EQ(e.field, c.field);
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
    // One line in the log too, and it is this message.
    ASSERT_EQ(log.lines.size(), 1u) << log.lines.back().text;
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Error);
    // The log line and the returned error must have the same text, so someone reading only the log
    // sees the file, record and field too.
    EXPECT_EQ(log.lines[0].text, e.Text());
  }
}

// The shipped content under assets/DB must load and validate with no error.
// This is the same check start-up makes.
TEST(ShippedContent, ValidatesWithNoError) {
  // Drops whatever an earlier test loaded, so the files are really read again.
  ContentStore::Get().Clear();
  const ContentErrors errors = ValidateContent();
  for (const ContentError& e : errors) ADD_FAILURE() << e.Text();
  ContentStore::Get().Clear();
}

// Every shared clip the match and the menus play names a file that ships, and
// the check reports a clip left without a name.
TEST(ShippedContent, SharedSoundClipsAreShippedFiles) {
  ContentStore::Get().Clear();
  ResourcesManager rm;
  rm.Load("English");
  // SoundFields pairs a name with a pointer to member, which lets one loop reach the clips by
  // name. A new clip is covered here once it is in that list.
  for (const SharedAssets::SoundField& f : SharedAssets::SoundFields()) {
    const SoundRef& path = rm.assets.*f.ref;
    // The empty path is ruled out first; after that a file with either extension will do.
    EXPECT_TRUE(!path.empty() && ContentStore::AssetExists(path, {".ogg", ".wav"})) << f.name << ": \"" << path << "\"";
  }
  // Blanks one clip in the loaded data, not on disk. ValidateReferences works on the manager it is
  // given, so the change is seen without a reload, and exactly one error must follow.
  rm.assets.incomeSound.clear();
  const ContentErrors errors = ValidateReferences(rm);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].field, "incomeSound");
  EXPECT_NE(errors[0].message.find("names no sound file"), std::string::npos) << errors[0].Text();
  ContentStore::Get().Clear();
}

// Prints which enum members and skills the shipped content uses.
TEST(ShippedContent, CoverageReport) {
  ContentStore::Get().Clear();
  ResourcesManager rm;
  {
    // Lives just for the load; the block ends before the table is printed, while rm stays alive
    // outside it.
    engine::LogCapture quiet;
    rm.Load("English");
  }
  const auto rows = ContentCoverage(rm);
  // Asks for rows but not for uses, so an unused enum member shows in the printed table without
  // failing the test.
  EXPECT_FALSE(rows.empty());
  std::cout << FormatCoverageTable(rows);
  ContentStore::Get().Clear();
}

TEST(ContentCoverage, CountsFixtureUses) {
  testing::ContentFixtureRoot root;
  ResourcesManager rm;
  rm.Load("English");
  const auto rows = ContentCoverage(rm);
  // Returns -1 when there is no row, which keeps a member missing from the report apart from one
  // listed with 0 uses, such as ProfitBox below.
  auto uses = [&](const std::string& e, const std::string& m) {
    for (const auto& r : rows)
      if (r.enumName == e && r.member == m) return r.uses;
    return -1;
  };
  EXPECT_EQ(uses("SkillType", "CannonBomb"), 1);
  EXPECT_EQ(uses("SkillType", "Critical"), 6);
  EXPECT_EQ(uses("SkillType", "Splash"), 1);  // the shared projectile, counted once
  EXPECT_EQ(uses("SkillType", "ProfitBox"), 0);
  EXPECT_EQ(uses("SkillCreepType", "Regen"), 1);
  EXPECT_EQ(uses("BuffType", "criticalRateBonus"), 1);
  EXPECT_NE(FormatCoverageTable(rows).find("<- unused"), std::string::npos);
}

}  // namespace
}  // namespace td
