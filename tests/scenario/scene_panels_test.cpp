// The build and send panel and the item panels of a training match, played
// through pointer presses on their buttons: creeps are sent only with stock,
// and items are bought, equipped, swapped and sold on a tower selected by a
// tap on the board.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "battle/SpawCreep.h"
#include "core/ResourcesManager.h"
#include "engine/log.h"
#include "match/CreepSlotManager.h"
#include "match/DragPlaceTower.h"
#include "match/ItemManager.h"
#include "match/MatchManager.h"
#include "match/MenuGenerator.h"
#include "match/MenuItems.h"
#include "match/CameraManager.h"
#include "match_ui/ButtonsManager.h"
#include "match_ui/UIManager.h"
#include "tests/scenario/scene_support.h"

using td::testing::SceneMatch;

namespace {

bool Active(const char* name) {
  engine::GameObject* go = engine::FindObject(name);
  return go && go->activeInHierarchy();
}

TEST(ScenePanels, SendViewSendsOnlyWhatTheStockHolds) {
  SceneMatch m(5, 1280, 720, 1.0);
  ASSERT_TRUE(m.started);
  auto* gen = td::MenuGenerator::Instance();
  auto* match = td::MatchManager::Instance();
  ASSERT_EQ(m.Run("click GeneratorBt"), 0);
  EXPECT_FALSE(gen->showingTowers);
  EXPECT_TRUE(Active("CreepContent"));
  EXPECT_FALSE(Active("TowerContent"));
  EXPECT_TRUE(Active("CreepSettings"));

  td::CreepSlotManager* slot = gen->creepSlotManagerPooler.at(0);
  auto* spawn = td::SpawCreep::Instance();
  // Training sends its batches down the player's own road.
  const auto queued = spawn->creepSpawListEnemy.size();
  // The panel starts sending five at a time; the first kind has less stock.
  ASSERT_EQ(gen->creepQuantity, 5);
  ASSERT_LT(slot->creepStock, 5);
  const long long gold = match->Gold();
  const long long income = match->Income();
  const int stock = slot->creepStock;
  ASSERT_EQ(m.Run("click Creep0"), 0);
  EXPECT_EQ(match->Gold(), gold);
  EXPECT_EQ(match->Income(), income);
  EXPECT_EQ(slot->creepStock, stock);
  EXPECT_EQ(spawn->creepSpawListEnemy.size(), queued);

  // One at a time, once the stock holds one: the send is paid and queued,
  // with its sound and text found.
  engine::LogCapture log;
  ASSERT_EQ(m.Run("click ToggleCreep5"), 0);
  EXPECT_EQ(gen->creepQuantity, 1);
  for (int i = 0; i < 20 && slot->creepStock < 1; ++i) m.Run("wait 0.5");
  ASSERT_GE(slot->creepStock, 1);
  const td::CreepLevel* lv = slot->CurrentLevel();
  ASSERT_NE(lv, nullptr);
  const long long goldBefore = match->Gold();
  const long long incomeBefore = match->Income();
  const int stockBefore = slot->creepStock;
  ASSERT_EQ(m.Run("click Creep0"), 0);
  EXPECT_EQ(match->Gold(), goldBefore - lv->sentGold);
  EXPECT_EQ(match->Income(), incomeBefore + lv->income);
  EXPECT_EQ(slot->creepStock, stockBefore - 1);
  EXPECT_EQ(slot->slot->stockLabel->text, std::to_string(stockBefore - 1));
  EXPECT_EQ(spawn->creepSpawListEnemy.size(), queued + 1);
  for (const engine::LogCapture::Line& line : log.lines)
    EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;

  // Back to the build view.
  ASSERT_EQ(m.Run("click GeneratorBt"), 0);
  EXPECT_TRUE(gen->showingTowers);
  EXPECT_TRUE(Active("TowerContent"));
  EXPECT_FALSE(Active("CreepContent"));
}

class SceneItems : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m.started);
    match = td::MatchManager::Instance();
    shop = td::ItemManager::Instance();
    items = td::MenuItems::Instance();
    ASSERT_TRUE(match && shop && items);
    match->SetGold(100000);
    // An archer beside the road: its first level takes a weapon and a ring.
    const td::ScriptableTower* archer = td::ResourcesManager::Instance()->GetTower(1);
    ASSERT_NE(archer, nullptr);
    auto* place = td::DragPlaceTower::Instance();
    place->InstantiateTower(*archer, {4, -2, 0});
    ASSERT_TRUE(place->BuildAlliedTower(*archer));
    tower = match->aliedTowers.back();
    m.Run("wait 0.3");
  }
  td::TowerRuntime* runtime() const { return tower->GetComponent<td::TowerRuntime>(); }
  int Weapon() const {
    const td::Equipment& e = runtime()->equipment[static_cast<size_t>(td::ItemCategory::Weapon)];
    return e.empty() ? 0 : e.itemLevel->itemId;
  }
  std::vector<int> Inventory() const {
    std::vector<int> ids;
    for (const td::ItemStruct& s : match->playerInvetory) ids.push_back(s.itemId);
    return ids;
  }
  int Click(const std::string& name) { return m.Run("click " + name + "\nwait 0.1"); }

  // With the tower's information, the bag and the shop open: the item row
  // sits on the information box and the bag beside it, the shop in the
  // board's lower-right corner between the speed buttons and the mini view;
  // none of them covers another or the build panel.
  void ExpectBoxesInPlace() {
    using td::testing::Inside;
    using td::testing::Overlap;
    using td::testing::Show;
    m.Run("click StoreBt\nwait 0.1");
    const engine::Rect screen{0, 0, 1280, 720};
    const auto info = engine::ScreenRectOf(td::UIManager::Instance()->towerInfoBox);
    const auto row = m.Rect("ItemBox"), bag = m.Rect("InventoryBox"), store = m.Rect("StoreBox");
    const auto panel = m.Rect("GeneratorCanvas"), bar = m.Rect("GameInfo");
    ASSERT_TRUE(info && row && bag && store && panel && bar);
    EXPECT_NEAR(row->x, info->x, 1.0f);
    EXPECT_NEAR(row->y, info->yMax(), 4.0f) << Show(*row) << " on " << Show(*info);
    EXPECT_GE(bag->x, row->xMax());
    for (const engine::Rect& r : {*row, *bag, *store}) {
      EXPECT_TRUE(Inside(r, screen)) << Show(r);
      EXPECT_FALSE(Overlap(r, *panel)) << Show(r);
      EXPECT_LE(r.yMax(), bar->y + 1) << Show(r);
    }
    EXPECT_FALSE(Overlap(*bag, *store)) << Show(*bag) << " " << Show(*store);
    EXPECT_FALSE(Overlap(*row, *store));
    const engine::Rect miniView = td::CameraManager::Instance()->miniCamera->pixelRect();
    EXPECT_LE(store->yMax(), miniView.y + 1) << Show(*store) << " mini " << Show(miniView);
    if (td::ButtonsManager* b = td::ButtonsManager::InstanceIfAny())
      for (engine::ui::Button* bt : {b->pauseBt, b->speedUpBt, b->speed6xBt, b->speed12xBt, b->settingsBt})
        if (auto r = bt ? engine::ScreenRectOf(bt->gameObject()) : std::nullopt)
          EXPECT_FALSE(Overlap(*r, *store)) << Show(*r) << " " << Show(*store);
    m.Shot("items_boxes.png");
    m.Run("click ExitStoreBt\nwait 0.1");
  }

  SceneMatch m{5, 1280, 720, 1.0};
  td::MatchManager* match = nullptr;
  td::ItemManager* shop = nullptr;
  td::MenuItems* items = nullptr;
  td::TowerData* tower = nullptr;
};

TEST_F(SceneItems, BuyEquipSwapAndSellThroughThePanels) {
  // A tap on the tower opens its information with the item row.
  const engine::Vector3 at = tower->transform().position() + engine::Vector3{0.5f, 0.5f, 0};
  const engine::Vector2 p = m.TapPoint(at);
  m.Run("tap " + std::to_string(std::lround(p.x)) + " " + std::to_string(std::lround(p.y)) + "\nwait 0.3");
  ASSERT_EQ(td::UIManager::Instance()->towerRuntimeSelected, runtime());
  ASSERT_TRUE(Active("ItemBox"));

  ASSERT_EQ(Click("StoreBt"), 0);
  ASSERT_TRUE(items->itemStoreActive);
  ASSERT_EQ(items->currentStoreCategory, td::ItemCategory::Weapon);
  ASSERT_GE(items->storeCount(), 2);
  const int cheap = items->storeSlots[0]->itemId, dear = items->storeSlots[1]->itemId;
  const long long cheapPrice = items->storeSlots[0]->slotItem->gameStorePrice;
  const long long dearPrice = items->storeSlots[1]->slotItem->gameStorePrice;

  // The first weapon goes on the tower, whose weapon slot is free.
  long long gold = match->Gold();
  ASSERT_EQ(Click("StoreSlot0"), 0);
  ASSERT_TRUE(Active("BuyItemBt"));
  EXPECT_FALSE(Active("SellItemBt"));
  ASSERT_EQ(Click("BuyItemBt"), 0);
  EXPECT_EQ(Weapon(), cheap);
  EXPECT_EQ(items->weaponSlot->itemId, cheap);
  EXPECT_EQ(match->Gold(), gold - cheapPrice);

  // The second one finds the slot taken and goes to the inventory.
  ASSERT_EQ(Click("StoreBackBt"), 0);
  EXPECT_FALSE(Active("ItemInfoBox"));
  ASSERT_EQ(Click("StoreSlot1"), 0);
  ASSERT_EQ(Click("BuyItemBt"), 0);
  EXPECT_EQ(Weapon(), cheap);
  EXPECT_EQ(Inventory(), (std::vector<int>{dear}));
  ASSERT_EQ(Click("StoreBackBt"), 0);
  ASSERT_EQ(Click("ExitStoreBt"), 0);
  EXPECT_FALSE(items->itemStoreActive);

  // Equipping from the bag swaps the two.
  ASSERT_EQ(Click("InventoryBt"), 0);
  ASSERT_TRUE(Active("InventoryBox"));
  ExpectBoxesInPlace();
  EXPECT_EQ(items->inventorySlots[0]->itemId, dear);
  ASSERT_EQ(Click("ItemSlot0"), 0);
  ASSERT_TRUE(Active("EquipItemBt"));
  ASSERT_EQ(Click("EquipItemBt"), 0);
  EXPECT_EQ(Weapon(), dear);
  EXPECT_EQ(Inventory(), (std::vector<int>{cheap}));
  EXPECT_EQ(items->inventorySlots[0]->itemId, cheap);
  EXPECT_FALSE(Active("ItemInfoBox"));

  // Selling from the bag, then from the tower, pays three quarters back.
  gold = match->Gold();
  ASSERT_EQ(Click("ItemSlot0"), 0);
  ASSERT_EQ(Click("SellItemBt"), 0);
  EXPECT_TRUE(Inventory().empty());
  EXPECT_EQ(items->inventorySlots[0]->itemId, 0);
  EXPECT_EQ(match->Gold(), gold + td::ItemRefundGold(cheapPrice));
  gold = match->Gold();
  ASSERT_EQ(Click("WeaponSlot"), 0);
  ASSERT_TRUE(Active("RemoveItemBt"));
  ASSERT_EQ(Click("SellItemBt"), 0);
  EXPECT_EQ(Weapon(), 0);
  EXPECT_EQ(items->weaponSlot->itemId, 0);
  EXPECT_EQ(match->Gold(), gold + td::ItemRefundGold(dearPrice));
}

}  // namespace
