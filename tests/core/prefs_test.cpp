// The preference keys: defaults, codings, first-login device defaults,
// ClearData, the challenge records, and the store's crash safety.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/PrefsManager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "tests/support/temp_dir.h"

using namespace td;
using engine::PrefsStore;

namespace {

// Gives each test its own temporary data directory and an engine with one empty scene loaded,
// because Start creates its manager object in a scene. dir is declared before eng, so the
// directory outlives the engine when the members are destroyed.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetDataDir(dir.path());
    engine::Application::SetDeviceType(engine::DeviceType::Desktop);
    eng.scenes().Register(0, "Test", [](engine::Scene&) {});
    eng.scenes().LoadScene(0);
    eng.Frame(0);
  }
  void TearDown() override {
    // The device type and data directory are process-wide, so both go back to neutral values here;
    // a handheld setting left behind would change the first-login defaults of later tests.
    engine::Application::SetDeviceType(engine::DeviceType::Desktop);
    engine::SetDataDir({});
  }
  // A fresh manager reading the store as it is now, as at the next start.
  PrefsManager* Start() {
    // The old manager is destroyed and a frame runs before both stores are reloaded. The new
    // manager therefore sees what reached the disk, not what memory still held, and a value that
    // was set but not saved shows up as lost.
    if (current) engine::Destroy(current->gameObject());
    eng.Frame(0);
    PrefsStore::Instance().Reload();
    engine::SecretStore::Instance().Reload();
    current = engine::CreateObject("Prefs")->AddComponent<PrefsManager>();
    return current;
  }
  td::testing::TempDir dir;
  engine::Engine eng;
  PrefsManager* current = nullptr;
};

TEST_F(PrefsTest, FirstStartAppliesDeviceDefaults) {
  struct Case {
    engine::DeviceType device;
    int upgradeInMap, confirmPlace, inputMode;
  } cases[] = {{engine::DeviceType::Handheld, 1, 1, 3}, {engine::DeviceType::Desktop, 0, 0, 0}};
  for (const Case& c : cases) {
    // Removes _firstLogin along with the rest. Without this the Desktop case would find the 0 left
    // by the Handheld case, count as a later start and keep the handheld values.
    PrefsStore::Instance().DeleteAll();
    engine::Application::SetDeviceType(c.device);
    Start();
    auto& s = PrefsStore::Instance();
    // The fallback of -1 tells a missing key from a stored 0, which matters for Desktop, where the
    // expected values are all 0.
    EXPECT_EQ(s.GetInt("_firstLogin", -1), 0);
    EXPECT_EQ(s.GetInt("_upgradeInMap", -1), c.upgradeInMap);
    EXPECT_EQ(s.GetInt("_confirmPlace", -1), c.confirmPlace);
    EXPECT_EQ(s.GetInt("_inputMode", -1), c.inputMode);
  }
}

TEST_F(PrefsTest, AbsentValuesAndTheLikeGameRule) {
  PrefsStore::Instance().SetInt("_totalGames", 30);
  PrefsManager* p = Start();
  EXPECT_FALSE(p->LikeGame());
  EXPECT_TRUE(p->AreMusicOn());
  EXPECT_TRUE(p->AreEffectsOn());
  EXPECT_EQ(p->Language(), engine::Application::systemLanguage());
  EXPECT_EQ(p->UserId(), "");
  // 31 is the first total that turns the flag on, as 30 left it off above. The start also writes
  // the flag to the store as 1, so it is more than a computed answer.
  PrefsStore::Instance().SetInt("_totalGames", 31);
  p = Start();
  EXPECT_TRUE(p->LikeGame());
  EXPECT_EQ(PrefsStore::Instance().GetInt("_likeGame"), 1);
}

TEST_F(PrefsTest, SwitchAndInputModeCodings) {
  auto& s = PrefsStore::Instance();
  // Marks the first login as done, so that Start does not apply the device defaults over the two
  // odd codes seeded below.
  s.SetInt("_firstLogin", 0);
  s.SetInt("_zoomSelect", 5);
  s.SetInt("_inputMode", 7);
  PrefsManager* p = Start();
  // A stored 5 reads as on, although the setter writes 1 for on. The unknown input code 7 falls
  // back to Mouse.
  EXPECT_TRUE(p->ZoomSelect());
  EXPECT_EQ(p->InputMode(), InputMode::Mouse);
  p->SetZoomSelect(true);
  EXPECT_EQ(s.GetInt("_zoomSelect"), 1);
  struct Code {
    InputMode mode;
    int stored;
  } codes[] = {{InputMode::Mouse, 0}, {InputMode::TouchDL, 1}, {InputMode::TouchDR, 2}, {InputMode::TouchUL, 3},
               {InputMode::TouchUR, 4}};
  for (const Code& c : codes) {
    p->SetInputMode(c.mode);
    EXPECT_EQ(s.GetInt("_inputMode"), c.stored);
    EXPECT_EQ(PrefsManager::InputModeFromCode(c.stored), c.mode);
  }
  // The loop ended on TouchUR, so the store holds 4 before this call, and a mode outside the enum
  // must leave that 4 in place.
  p->SetInputMode(static_cast<InputMode>(9));
  EXPECT_EQ(s.GetInt("_inputMode"), 4);
}

TEST_F(PrefsTest, ChallengeRecords) {
  PrefsManager* p = Start();
  // A record with no stored text reads as six zeros rather than an empty vector, so callers may
  // index it at once.
  EXPECT_EQ(p->Get6Array("Ch", "5"), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
  p->Set6Array("Ch", "5", {0, 75, 0, 0, 0, 0});
  EXPECT_EQ(PrefsStore::Instance().GetString("Ch5"), "0,75,0,0,0,0");
  EXPECT_EQ(p->Get6Array("Ch", "5")[1], 75);
  {
    engine::LogCapture cap;
    // Five values instead of six: the call logs an error and the earlier text stays whole, as the
    // check after the block shows.
    p->Set6Array("Ch", "5", {1, 2, 3, 4, 5});
    EXPECT_TRUE(cap.Contains("Error"));
  }
  EXPECT_EQ(PrefsStore::Instance().GetString("Ch5"), "0,75,0,0,0,0");
  // Parsing is per field: "x" and the empty field each become 0 and keep their position. The
  // result has as many entries as the text has fields, here 4, and is not padded to six.
  PrefsStore::Instance().SetString("Ch9", "10,x,,30");
  EXPECT_EQ(p->Get6Array("Ch", "9"), (std::vector<int32_t>{10, 0, 0, 30}));
}

TEST_F(PrefsTest, ClearDataKeepsOptionsAndRecords) {
  PrefsManager* p = Start();
  p->SetUserId("u1");
  p->SetPassword("hunter2");
  p->SetNut(40);
  p->SetRegistred(true);
  p->SetShowFPS(true);
  p->SetLanguage("Portuguese");
  p->SetTutorialCompleted(true);
  p->SetTotalGames(12);
  p->SetUpgradeText(3);
  p->Set6Array("Ch", "12", {1, 2, 3, 4, 5, 6});
  // Written straight to the store under a key the manager has no setter for here. Its survival
  // shows that ClearData removes chosen keys and does not wipe the store.
  PrefsStore::Instance().SetInt("Vote_1115", 1);
  p->ClearData();
  // Restarting makes the checks read the saved state, so an erasure done in memory alone would
  // fail.
  p = Start();
  EXPECT_EQ(p->UserId(), "");
  EXPECT_EQ(p->Password(), "");
  EXPECT_EQ(p->Nut(), 0);
  EXPECT_FALSE(p->Registred());
  EXPECT_TRUE(p->ShowFPS());
  EXPECT_EQ(p->Language(), "Portuguese");
  EXPECT_TRUE(p->TutorialCompleted());
  EXPECT_EQ(p->TotalGames(), 12);
  EXPECT_EQ(p->UpgradeText(), 3);
  EXPECT_EQ(PrefsStore::Instance().GetString("Ch12"), "1,2,3,4,5,6");
  EXPECT_EQ(PrefsStore::Instance().GetInt("Vote_1115"), 1);
}

TEST_F(PrefsTest, PasswordStaysOutOfThePlainFileAndTheDump) {
  PrefsManager* p = Start();
  p->SetPassword("s3cret-pass");
  std::ifstream plain(PrefsStore::Instance().file());
  std::string text((std::istreambuf_iterator<char>(plain)), {});
  EXPECT_EQ(text.find("s3cret-pass"), std::string::npos);
  EXPECT_EQ(p->Dump()["password"], "present");
  // Searches the whole serialised dump, so the password may not appear under another key either.
  EXPECT_EQ(p->Dump().dump().find("s3cret-pass"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(engine::SecretStore::Instance().file().c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
  // the owner, nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  p = Start();
  EXPECT_EQ(p->Password(), "s3cret-pass");
  // Setting an empty password amounts to removing it: after a restart the dump reports it as
  // absent.
  p->SetPassword("");
  p = Start();
  EXPECT_EQ(p->Password(), "");
  EXPECT_EQ(p->Dump()["password"], "absent");
}

TEST_F(PrefsTest, BadFilesStartFromDefaultsAndAreMovedAside) {
  // The contents are an empty file, an object cut off before its closing brace, valid JSON whose
  // top level is an array, and bytes that are not JSON. Each is written in a block of its own, so
  // the stream is closed and flushed before Start reads the file.
  for (std::string bad : {std::string(""), std::string("{\"nut\": 4"), std::string("[1,2]"), std::string("\x01\x02garbage")}) {
    { std::ofstream(dir.path() / "prefs.json") << bad; }
    engine::LogCapture cap;
    PrefsManager* p = Start();
    EXPECT_EQ(p->Nut(), 0);
    EXPECT_EQ(cap.Count("prefs.json"), 1) << "content: " << bad;
    // Counts names that begin with the prefix, since rfind with position 0 can match only at the
    // start. Files set aside in earlier rounds are still there, so only a lower bound is checked.
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
      aside += e.path().filename().string().rfind("prefs.json.bad-", 0) == 0;
    EXPECT_GE(aside, 1);
  }
}

TEST_F(PrefsTest, NumbersOutOfTheirRangeAreLeftOutWithAWarning) {
  struct Case {
    const char* value;
    bool kept;
  } cases[] = {
      {"3000000000", false},  {"2147483648", false},          {"-2147483649", false},
      {"18446744073709551615", false},                        {"-9223372036854775808", false},
      {"2147483647", true},   {"-2147483648", true},
  };
  PrefsStore::Instance();  // made now, so each start below reads the file once
  // The kept values are the two ends of a 32-bit int, and their neighbours one step outside are
  // dropped. Plain narrowing would turn 18446744073709551615 into -1 and -9223372036854775808 into
  // 0. That 0 equals the default, so for the last of these only the warning tells a rejected value
  // from a narrowed one.
  for (const Case& c : cases) {
    { std::ofstream(dir.path() / "prefs.json") << "{\"_firstLogin\": 0, \"cookies\": 5, \"nut\": " << c.value << "}"; }
    engine::LogCapture cap;
    PrefsManager* p = Start();
    EXPECT_EQ(p->Nut(), c.kept ? std::stoi(c.value) : 0) << c.value;
    EXPECT_EQ(p->Cookies(), 5) << c.value << ": the rest of the file stays";
    EXPECT_EQ(cap.Count("nut in"), c.kept ? 0 : 1) << c.value;
    if (!c.kept) EXPECT_TRUE(cap.Contains("out of the range of an int")) << c.value;
  }
  // The largest float is about 3.4e38, so both values lie outside it, while 3.0e38 further down
  // fits. No manager is started here, as the range check happens when the store loads the file.
  for (const char* big : {"1e39", "-3.5e38"}) {
    { std::ofstream(dir.path() / "prefs.json") << "{\"volume\": " << big << "}"; }
    engine::LogCapture cap;
    PrefsStore::Instance().Reload();
    EXPECT_FALSE(PrefsStore::Instance().HasKey("volume")) << big;
    EXPECT_TRUE(cap.Contains("out of the range of a float")) << big;
  }
  { std::ofstream(dir.path() / "prefs.json") << "{\"volume\": 3.0e38}"; }
  PrefsStore::Instance().Reload();
  EXPECT_FLOAT_EQ(PrefsStore::Instance().GetFloat("volume"), 3.0e38f);
}

// A link planted where a fixed temporary name would be, pointing elsewhere:
// the password must not reach the link's target, and each store file ends up
// a plain file of its own, the secrets readable by the user alone.
TEST_F(PrefsTest, LinksPlantedBesideTheFilesCatchNothing) {
  std::filesystem::create_directories(dir.path() / "elsewhere");
  auto target = dir.path() / "elsewhere" / "target";
  { std::ofstream(target) << "untouched"; }
  // Both links lead to the same target, so a save that opened either name for writing would follow
  // the link and replace "untouched".
  for (const char* name : {"secrets.json.tmp", "prefs.json.tmp"})
    std::filesystem::create_symlink(target, dir.path() / name);
  PrefsManager* p = Start();
  p->SetPassword("s3cret-pass");
  p->SetNut(3);
  std::ifstream in(target);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "untouched");
  for (const char* name : {"secrets.json.tmp", "prefs.json.tmp"}) {
    ASSERT_TRUE(std::filesystem::is_symlink(dir.path() / name)) << name;
    EXPECT_EQ(std::filesystem::read_symlink(dir.path() / name), target) << name;
  }
  struct stat st {};
  // lstat examines the entry itself. stat would follow a link and report a regular file even if
  // secrets.json had become one.
  ASSERT_EQ(::lstat((dir.path() / "secrets.json").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Nothing else is left beside the files.
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before the comparison. A
  // save that left its own temporary file behind would add a name and fail it.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"elsewhere", "prefs.json", "prefs.json.tmp", "secrets.json",
                                             "secrets.json.tmp"}));
  p = Start();
  EXPECT_EQ(p->Password(), "s3cret-pass");
  EXPECT_EQ(p->Nut(), 3);
}

TEST_F(PrefsTest, AWriteInterruptedBeforeTheRenameKeepsTheOldFile) {
  PrefsManager* p = Start();
  p->SetNut(7);
  // Arms one failure, for the next save only, so the 7 above is already on disk when the save of 8
  // stops short.
  PrefsStore::Instance().FailNextSaveBeforeRename();
  p->SetNut(8);  // "dies" after the temporary file
  // The reload drops the 8 held in memory; the 7 comes from the old file, which a save replaces
  // only by the rename.
  p = Start();
  EXPECT_EQ(p->Nut(), 7);
}

}  // namespace
