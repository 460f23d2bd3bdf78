// The item shop, its inventory order and the item panels, on a small match
// scene: registry, match, interface, shop, panels and hand-made towers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/TowerData.h"
#include "battle/TowerRuntime.h"
#include "flow/AppManager.h"
#include "core/ResourcesManager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "match/ItemManager.h"
#include "match/MatchManager.h"
#include "match/MenuItems.h"
#include "match_ui/UIManager.h"
#include "tests/core/content_fixture.h"

namespace td {
namespace {

constexpr auto kAmulet = ItemCategory::Amulet;
constexpr auto kWeapon = ItemCategory::Weapon;
constexpr auto kArmor = ItemCategory::Armor;

// Builds an item with a single level. The id and category are stored on both the definition and
// the level because the shop calls in these tests receive only the level. A dmgPercent of 0 still
// creates the bonus object, with no effect on the tower.
std::shared_ptr<ScriptableItem> MakeItem(int id, ItemCategory category, int64_t price, int32_t dmgPercent = 0) {
  auto def = std::make_shared<ScriptableItem>();
  def->itemId = id;
  def->category = category;
  Item level;
  level.itemId = id;
  level.category = category;
  level.gameStorePrice = price;
  level.levelName = "Item " + std::to_string(id);
  level.dmgBonus = std::make_shared<BuffAttributes>();
  level.dmgBonus->type = BuffType::dmgBonus;
  level.dmgBonus->percentage(dmgPercent);
  def->levels.push_back(level);
  return def;
}

// All six levels are alike and open every item slot, so a test that needs a closed slot switches
// off the tower's own equipment entry instead.
std::shared_ptr<ScriptableTower> TowerDefinition() {
  auto def = std::make_shared<ScriptableTower>();
  def->prefabID = 4;
  def->towerName = "Archer";
  def->size = {1, 1};
  def->towerType->push_back(TowerType::Turret);
  for (int i = 0; i < 6; ++i) {
    TowerLevel l(i);
    l.cost = 100;
    l.range = 300;
    l.damage = 100;
    l.itemSlots.fill(true);
    l.defaults = std::make_shared<CharacterDefaults>();
    def->levels.push_back(l);
  }
  return def;
}

class ItemShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // AppManager is in the scene because the shop places its handlers for the opponent's messages
    // on app->match.
    eng.scenes().Register(0, "Match", [this](engine::Scene& s) {
      s.CreateObject("App")->AddComponent<AppManager>();
      s.CreateObject("Resources")->AddComponent<ResourcesManager>();
      s.CreateObject("Match")->AddComponent<MatchManager>();
      s.CreateObject("UI")->AddComponent<UIManager>();
      s.CreateObject("Items")->AddComponent<ItemManager>();
      engine::GameObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<engine::ui::Canvas>();
      buttons = BuildItemPanels(*s.CreateObject("MenuItems", &canvas->transform()), &canvas->transform());
    });
    eng.scenes().LoadScene(0);
    // The singletons are read only after the load and two frames. The frames have zero length, so
    // no match time passes.
    eng.Frame(0);
    eng.Frame(0);
    res = ResourcesManager::Instance();
    match = MatchManager::Instance();
    shop = ItemManager::Instance();
    panel = MenuItems::Instance();
    ui = UIManager::Instance();
    ASSERT_TRUE(res && match && shop && panel && ui);
    // Items 1 and 5 are weapons of equal price, for the tie rules, and item 2 is a dearer weapon
    // with a smaller bonus, which shows that choices follow price and not strength.
    SetItems({MakeItem(1, kWeapon, 20, 12), MakeItem(2, kWeapon, 30, 5), MakeItem(3, kArmor, 10),
              MakeItem(4, kAmulet, 3), MakeItem(5, kWeapon, 20)});
    match->SetGold(1000);
    match->playerInvetory.clear();
    // Init runs after the registry and the empty inventory are in place, so the panels start from
    // the test's items.
    panel->Init();
    towerDef = TowerDefinition();
    tower = MakeTower(1, true);
    // BuyItem and SwapInventoryEquipment take no tower argument. They act on the tower selected
    // here.
    ui->towerRuntimeSelected = tower;
  }

  // Replaces the asset-order list and the price-sorted list together, since a stale sorted list
  // would still offer the old items. The sort reads res->itemList because the parameter has
  // already been moved from.
  void SetItems(ItemList items) {
    res->itemList = std::move(items);
    res->itemListSortedGold = ResourcesManager::SortByPrice(res->itemList);
  }
  // The reference points into the registered definition, so it must not be kept across a SetItems
  // call, which replaces the definitions.
  const Item& I(int id) { return res->GetItem(id)->levels[0]; }

  // The child object, the hooks and the copied definition are in place before TowerRuntime is
  // added. The number is what the opponent's messages use to name a tower, and alied decides which
  // of the match's two lists it joins.
  TowerRuntime* MakeTower(int32_t number, bool alied) {
    engine::GameObject* go = engine::CreateObject(alied ? "Tower" : "EnemyTower");
    for (const char* n : {"Animation"}) engine::CreateObject(n, &go->transform());
    auto* data = go->AddComponent<TowerData>();
    data->match = std::make_shared<TowerMatchHooks>();
    data->CopyData(towerDef.get());
    data->instanceId = number;
    data->alied = alied;
    (alied ? match->aliedTowers : match->enemyTowers).push_back(data);
    return go->AddComponent<TowerRuntime>();
  }

  std::vector<int> Inventory() const {
    std::vector<int> ids;
    for (const ItemStruct& s : match->playerInvetory) ids.push_back(s.itemId);
    return ids;
  }
  // Returns 0 for a free slot, which works as a marker because the test items have ids from 1 up.
  int Equipped(TowerRuntime* t, ItemCategory c) const {
    const Equipment& e = t->equipment[static_cast<size_t>(c)];
    return e.empty() ? 0 : e.itemLevel->itemId;
  }
  // Writes straight to the list, past the shop's capacity check and sorting. Item 4 is the
  // cheapest of the default items, so entries added at the back do not break the descending price
  // order.
  void FillInventory(int count) {
    for (int i = 0; i < count; ++i) match->playerInvetory.push_back(ItemStruct{4, 0, 1});
  }

  // Members are destroyed in reverse order, so the content root outlives the engine that is
  // declared after it.
  testing::ContentFixtureRoot root;
  engine::Engine eng;
  ItemPanelButtons buttons;
  // These pointers are borrowed from the scene. They become invalid when their objects are
  // destroyed, as happens to shop at the end of the opponent test.
  ResourcesManager* res = nullptr;
  MatchManager* match = nullptr;
  ItemManager* shop = nullptr;
  MenuItems* panel = nullptr;
  UIManager* ui = nullptr;
  std::shared_ptr<ScriptableTower> towerDef;
  TowerRuntime* tower = nullptr;
};

// ------------------------------------------------------------ order

TEST_F(ItemShopTest, InventoryKeepsDescendingPriceWithTies) {
  // The ends are compared before the middle, and the first entry before the last. That is why a
  // tie with the only entry, which is both first and last, goes in front. The last row has no tie:
  // 35 lands between 40 and 30.
  struct Case {
    std::vector<std::pair<int, int64_t>> inserts;  // (id, price) in insertion order
    std::vector<int> expected;
  } cases[] = {
      {{{1, 5}, {2, 9}, {3, 7}, {4, 9}}, {4, 2, 3, 1}},   // equal to the first goes in front
      {{{1, 10}, {2, 5}, {3, 5}}, {1, 2, 3}},             // equal to the last goes behind
      {{{1, 9}, {2, 9}}, {2, 1}},                         // equal to the only entry goes in front
      {{{1, 30}, {2, 20}, {3, 10}, {4, 20}}, {1, 4, 2, 3}},  // equal to a probed middle goes before it
      {{{1, 50}, {2, 40}, {3, 30}, {4, 20}, {5, 10}, {6, 35}}, {1, 2, 6, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    ItemList items;
    for (auto [id, price] : c.inserts) items.push_back(MakeItem(id, kWeapon, price));
    // AddToListDesc receives only an id, so the prices it compares have to be in the registry
    // first.
    SetItems(items);
    std::vector<ItemStruct> list;
    for (auto [id, price] : c.inserts) ItemManager::AddToListDesc(ItemStruct{id, 0, 1}, list);
    std::vector<int> ids;
    for (const ItemStruct& s : list) ids.push_back(s.itemId);
    EXPECT_EQ(ids, c.expected) << ::testing::PrintToString(c.inserts);
  }
}

TEST_F(ItemShopTest, StoreListsOneCategoryInRegistryPriceOrder) {
  // Asset order 30, 10, 20, 10: the later-listed 10 comes first.
  SetItems({MakeItem(1, kWeapon, 30), MakeItem(2, kWeapon, 10), MakeItem(9, kArmor, 1), MakeItem(3, kWeapon, 20),
            MakeItem(4, kWeapon, 10)});
  panel->ShowStoreBox();
  std::vector<int> shown;
  // Slots are reused between categories, so only the active ones count as shown. The armour,
  // though cheapest of all, must not appear among the weapons.
  for (SlotState* s : panel->storeSlots)
    if (s->gameObject()->activeSelf()) shown.push_back(s->itemId);
  EXPECT_EQ(shown, (std::vector<int>{4, 2, 3, 1}));
  EXPECT_EQ(panel->storeSlots[0]->valueLabel->text, "10");
  // The content height follows the number of shown items: 150 for these four, and 10 when the
  // category is empty.
  EXPECT_FLOAT_EQ(panel->storeContent->sizeDelta.y, 150);
  EXPECT_TRUE(panel->itemStoreActive);

  // An empty category hides the slots already made; none is destroyed.
  panel->SetStoreCategory(ItemCategory::Ring);
  EXPECT_FLOAT_EQ(panel->storeContent->sizeDelta.y, 10);
  EXPECT_EQ(panel->storeSlots.size(), 4u);
  for (SlotState* s : panel->storeSlots) EXPECT_FALSE(s->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(panel->inventoryContent->sizeDelta.y, 425);  // 40 places, four to a row
}

// ------------------------------------------------------------ buying and selling

TEST(ItemRefund, ThreeQuartersFloorInSinglePrecision) {
  // The refund is price x 0.75 rounded down, so 3 gives 2.25 and pays 2, and 1 pays nothing. In
  // the last row a float cannot hold 16777219 and rounds it to 16777220, whose three quarters are
  // exactly 12582915. Exact arithmetic would give 12582914, so changing to double would change the
  // result.
  struct Case {
    int64_t price, refund;
  } cases[] = {{3, 2}, {10, 7}, {1, 0}, {0, 0}, {4, 3}, {16777219, 12582915}};  // the last: single precision
  for (const Case& c : cases) EXPECT_EQ(ItemRefundGold(c.price), c.refund) << c.price;
}

// A bought item goes onto the selected tower if its slot is open and free, otherwise into the
// inventory, which holds 40. If neither can take it the purchase fails and no gold is spent. A
// full inventory therefore does not block a purchase that can be worn at once.
TEST_F(ItemShopTest, BuyingChecksGoldSlotAndInventory) {
  struct Case {
    const char* name;
    int64_t gold;
    int occupied;      // weapon already on the tower (0: none)
    bool slotEnabled;
    int inventory;     // entries already held
    bool ok;
    int64_t goldAfter;
    int equipped;      // weapon on the tower after
    size_t inventoryAfter;
  } cases[] = {
      {"exact gold", 20, 0, true, 0, true, 0, 1, 0},
      {"too little gold", 19, 0, true, 0, false, 19, 0, 0},
      {"free slot, full inventory", 100, 0, true, 40, true, 80, 1, 40},
      {"occupied slot goes to inventory", 100, 2, true, 0, true, 80, 2, 1},
      {"occupied slot, full inventory", 100, 2, true, 40, false, 100, 2, 40},
      {"closed slot goes to inventory", 100, 0, false, 0, true, 80, 0, 1},
      {"closed slot, full inventory", 100, 0, false, 40, false, 100, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    match->playerInvetory.clear();
    FillInventory(c.inventory);
    // All cases share one tower, so its weapon slot is emptied and set up again each time. The
    // occupying weapon is put on directly and costs no gold.
    Equipment& slot = tower->equipment[static_cast<size_t>(kWeapon)];
    slot.SetEmpty();
    if (c.occupied) tower->AddEquipment(I(c.occupied), ItemStruct{c.occupied, 0, 1});
    slot.enabled = c.slotEnabled;
    match->SetGold(c.gold);
    EXPECT_EQ(shop->BuyItem(I(1)), c.ok);
    EXPECT_EQ(match->Gold(), c.goldAfter);
    EXPECT_EQ(Equipped(tower, kWeapon), c.equipped);
    EXPECT_EQ(match->playerInvetory.size(), c.inventoryAfter);
  }
}

TEST_F(ItemShopTest, SellingPaysTheRefundFromInventoryOrTower) {
  match->SetGold(0);
  // Adding items this way is free, so any gold seen later comes from sales.
  ASSERT_TRUE(shop->AddIventoryItem(I(3)));  // armour, 10
  ASSERT_TRUE(shop->AddEquipItem(I(4), tower));  // amulet, 3
  EXPECT_FALSE(shop->SellItem(I(3), SlotType::Store, 0));
  EXPECT_FALSE(shop->SellItem(I(3), SlotType::Inventory, 1));   // no such entry
  // The index is valid but holds another item. Id and index must agree, otherwise a stale
  // selection could sell the wrong entry.
  EXPECT_FALSE(shop->SellItem(I(1), SlotType::Inventory, 0));   // not the entry there
  EXPECT_FALSE(shop->SellItem(I(1), SlotType::Equipment, 0));   // not on the tower
  EXPECT_EQ(match->Gold(), 0);
  EXPECT_TRUE(shop->SellItem(I(3), SlotType::Inventory, 0));
  EXPECT_EQ(match->Gold(), 7);
  EXPECT_TRUE(Inventory().empty());
  EXPECT_TRUE(shop->SellItem(I(4), SlotType::Equipment, 0));
  // The amulet pays 2, rounded down from 2.25, on top of the 7 from the armour. Each sale is
  // rounded by itself.
  EXPECT_EQ(match->Gold(), 9);
  EXPECT_EQ(Equipped(tower, kAmulet), 0);
}

// ------------------------------------------------------------ equipping

TEST_F(ItemShopTest, EquipSwapAndUnequipMoveItemsAndBonuses) {
  ASSERT_TRUE(shop->AddIventoryItem(I(1)));  // weapon 20, +12 % damage
  ASSERT_TRUE(shop->SwapInventoryEquipment(I(1), 0));
  EXPECT_EQ(Equipped(tower, kWeapon), 1);
  EXPECT_TRUE(Inventory().empty());
  EXPECT_EQ(tower->dmgBonus.equip.percentage(), 12);

  // A dearer weapon swaps in; the old one returns to the inventory in price order.
  ASSERT_TRUE(shop->AddIventoryItem(I(3)));  // armour 10
  ASSERT_TRUE(shop->AddIventoryItem(I(2)));  // weapon 30, +5 %
  // The order is by price, 30 before 10, so the new weapon sits at index 0, the index passed to
  // the swap below.
  ASSERT_EQ(Inventory(), (std::vector<int>{2, 3}));
  ASSERT_TRUE(shop->SwapInventoryEquipment(I(2), 0));
  EXPECT_EQ(Equipped(tower, kWeapon), 2);
  EXPECT_EQ(Inventory(), (std::vector<int>{1, 3}));
  // The old weapon's 12 % is replaced, not added to: the result is 5, not 17.
  EXPECT_EQ(tower->dmgBonus.equip.percentage(), 5);

  // Unequip: back to the inventory, bonuses gone.
  ASSERT_TRUE(shop->RemoveEquipmentToInventory(I(2)));
  EXPECT_EQ(Equipped(tower, kWeapon), 0);
  EXPECT_EQ(Inventory(), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(tower->dmgBonus.equip.percentage(), 0);
  EXPECT_FALSE(shop->RemoveEquipmentToInventory(I(2)));  // the slot is free now

  // Auto-equip takes the dearest of each category; a tie keeps the earlier entry.
  shop->AutoEquip(tower);
  EXPECT_EQ(Equipped(tower, kWeapon), 2);
  EXPECT_EQ(Equipped(tower, kArmor), 3);
  EXPECT_EQ(Inventory(), (std::vector<int>{1}));
  ASSERT_TRUE(shop->AddIventoryItem(I(5)));  // weapon 20, same price as item 1
  ASSERT_TRUE(shop->RemoveEquipmentToInventory(I(2)));
  // Item 5 ties with the only entry, item 1, and went in front of it. Item 2 at 30 then returned
  // to the head of the list.
  ASSERT_EQ(Inventory(), (std::vector<int>{2, 5, 1}));
  shop->SwapInventoryEquipment(I(2), 0);
  // Equipped weapon 30 is the dearest: nothing changes.
  shop->AutoEquip(tower);
  EXPECT_EQ(Equipped(tower, kWeapon), 2);
  EXPECT_EQ(Inventory(), (std::vector<int>{5, 1}));
  // With the dearest weapon sold, two weapons of 20 remain. Item 5 stands earlier in the list, so
  // it is the one taken.
  ASSERT_TRUE(shop->SellItem(I(2), SlotType::Equipment, 0));
  shop->AutoEquip(tower);
  EXPECT_EQ(Equipped(tower, kWeapon), 5);
  EXPECT_EQ(Inventory(), (std::vector<int>{1}));
}

// A swap moves two items, so the closed slot must be noticed before either leaves its place. A
// refusal after the first move would lose an item.
TEST_F(ItemShopTest, SwapIntoClosedSlotKeepsEveryItem) {
  ASSERT_TRUE(shop->AddEquipItem(I(1), tower));
  ASSERT_TRUE(shop->AddIventoryItem(I(2)));
  tower->equipment[static_cast<size_t>(kWeapon)].enabled = false;  // a level that closes the slot
  EXPECT_FALSE(shop->SwapInventoryEquipment(I(2), 0));
  EXPECT_EQ(Equipped(tower, kWeapon), 1);
  EXPECT_EQ(Inventory(), (std::vector<int>{2}));
  shop->AutoEquip(tower);  // skips the closed slot
  EXPECT_EQ(Equipped(tower, kWeapon), 1);
  EXPECT_EQ(Inventory(), (std::vector<int>{2}));

  // A free closed slot refuses as well.
  ASSERT_TRUE(shop->RemoveEquipmentToInventory(I(1)));
  EXPECT_FALSE(shop->SwapInventoryEquipment(I(2), 0));
  EXPECT_EQ(Equipped(tower, kWeapon), 0);
  EXPECT_EQ(Inventory(), (std::vector<int>{2, 1}));
  EXPECT_FALSE(shop->SwapInventoryEquipment(I(2), 5));  // no such entry
}

// Damage percentages add up, 10 + 5 = 15, while critical rates combine as independent chances.
// Rates of 20 and 30 leave 80 % x 70 % = 56 % without a critical hit, so the total is 44 and not
// 50.
TEST_F(ItemShopTest, EquipmentBonusesComeFromEverySlotAndCombineCritAsChance) {
  SetItems({MakeItem(1, kWeapon, 20, 10), MakeItem(2, kArmor, 20, 5), MakeItem(3, kAmulet, 5)});
  // The rates are written into the definitions before the items are equipped, because the tower's
  // totals are worked out when an item goes on.
  res->GetItem(1)->levels[0].criticalRateBonus->percentage(20);
  res->GetItem(3)->levels[0].criticalRateBonus->percentage(30);
  ASSERT_TRUE(shop->AddEquipItem(I(1), tower));
  ASSERT_TRUE(shop->AddEquipItem(I(2), tower));
  EXPECT_EQ(tower->critRateBonus.equip.percentage(), 20);
  ASSERT_TRUE(shop->AddEquipItem(I(3), tower));
  EXPECT_EQ(tower->critRateBonus.equip.percentage(), 44);  // 100 - 80 x 70 / 100
  EXPECT_EQ(tower->dmgBonus.equip.percentage(), 15);
  // A slot that the level closes still counts.
  tower->equipment[static_cast<size_t>(kArmor)].enabled = false;
  // The flag is changed directly, so the totals have to be recalculated by hand before they are
  // checked.
  tower->UpdateEquipment();
  EXPECT_EQ(tower->dmgBonus.equip.percentage(), 15);
  shop->RemoveEquipedItem(I(1), tower);
  shop->RemoveEquipedItem(I(2), tower);
  shop->RemoveEquipedItem(I(3), tower);
  // Every bonus kind is checked, not just the two used here, so nothing may be left behind once
  // the slots are empty.
  for (BonusAttributes* b : tower->GetBonusAtrributes()) {
    EXPECT_EQ(b->equip.percentage(), 0);
    EXPECT_EQ(b->equip.absolute(), 0);
  }
}

// ------------------------------------------------------------ opponent's messages

TEST_F(ItemShopTest, OpponentMessagesEquipEnemyTowersAndIgnoreUnknownIds) {
  // The handlers take a tower number and an item id, and look the number up among the enemy
  // towers, so 7 is found and 8 is not.
  TowerRuntime* enemy = MakeTower(7, false);
  AppManager* app = AppManager::Instance();
  ASSERT_TRUE(app->match.SparkReceiveAddItem && app->match.SparkReceiveRemoveItem);
  {
    engine::LogCapture log;
    app->match.SparkReceiveAddItem(8, 1);    // no such tower
    app->match.SparkReceiveAddItem(7, 99);   // no such item
    app->match.SparkReceiveAddItem(7, 0);
    app->match.SparkReceiveRemoveItem(7, -3);
    // Each ignored message is logged once, for removals as well as additions. An id of zero or
    // below is treated like an unknown one.
    EXPECT_EQ(log.Count("Ignored the opponent's"), 4);
  }
  for (const Equipment& e : enemy->equipment) EXPECT_TRUE(e.empty());

  enemy->equipment[static_cast<size_t>(kWeapon)].enabled = false;  // not checked for the opponent
  app->match.SparkReceiveAddItem(7, 1);
  app->match.SparkReceiveAddItem(7, 2);  // replaces
  EXPECT_EQ(Equipped(enemy, kWeapon), 2);
  EXPECT_EQ(enemy->dmgBonus.equip.percentage(), 5);
  // Item 5 was not on the tower, but it is a weapon, so the weapon slot is cleared and item 2
  // goes.
  app->match.SparkReceiveRemoveItem(7, 5);  // only the category counts
  EXPECT_EQ(Equipped(enemy, kWeapon), 0);
  // The opponent's changes leave this player's side alone: the replaced and removed weapons do not
  // enter the inventory, and no gold moves.
  EXPECT_TRUE(Inventory().empty());
  EXPECT_EQ(match->Gold(), 1000);

  // The app object outlives the shop, so the shop must take its handlers back when it is
  // destroyed. Otherwise a late message would call into a destroyed object. The frame lets the
  // destruction run.
  engine::Destroy(shop->gameObject());
  eng.Frame(0);
  EXPECT_FALSE(app->match.SparkReceiveAddItem);
  EXPECT_FALSE(app->match.SparkReceiveRemoveItem);
}

// ------------------------------------------------------------ panels

TEST_F(ItemShopTest, PanelTapsSelectEquipAndRemove) {
  // The interface's wiring of the info box's equip and remove buttons.
  buttons.equipItemBt->onClick.AddListener([this] {
    // The first tap stores the item and its index in the panel, and the swap reads them from
    // there. The box closes only on success, so a refused swap keeps the selection on screen.
    if (shop->SwapInventoryEquipment(*panel->selectedItemInfo, panel->selectedIventoryIndex)) panel->HideItemInfoBox();
  });
  buttons.removeItemBt->onClick.AddListener([this] {
    if (shop->RemoveEquipmentToInventory(*panel->selectedItemInfo)) panel->HideItemInfoBox();
  });
  ASSERT_TRUE(shop->AddIventoryItem(I(1)));
  SlotState* first = panel->inventorySlots[0];
  EXPECT_EQ(first->itemId, 1);
  panel->inventorySlots[1]->OnClick();  // empty: nothing
  EXPECT_FALSE(panel->itemInfoActive);

  first->OnClick();
  EXPECT_TRUE(panel->itemInfoActive);
  // An owned item shows what selling it pays, 20 x 0.75 = 15. The store test below sees the full
  // price instead.
  EXPECT_EQ(panel->itemGoldLabel->text, "15");  // the refund
  EXPECT_EQ(panel->itemCategoryLabel->text, "Weapon");
  EXPECT_TRUE(panel->itemInfoEquipBt->activeSelf());
  EXPECT_FALSE(panel->itemInfoBuyBt->activeSelf());
  // Only bonuses that have an effect get a line, and this weapon has damage alone.
  ASSERT_EQ(panel->infoLineCount(), 1);
  EXPECT_EQ(panel->itemInfoLabelPooler[0]->text, "Dmg:");
  EXPECT_EQ(panel->itemInfoValuePooler[0]->text, "12 %");

  first->OnClick();  // second tap equips
  EXPECT_EQ(Equipped(tower, kWeapon), 1);
  EXPECT_FALSE(panel->itemInfoActive);
  EXPECT_EQ(panel->weaponSlot->itemId, 1);
  // The panel slots follow the shop's change without a refresh call from the test.
  EXPECT_EQ(first->itemId, 0);

  panel->weaponSlot->OnClick();
  panel->weaponSlot->OnClick();  // second tap moves it to the inventory
  EXPECT_EQ(Equipped(tower, kWeapon), 0);
  EXPECT_EQ(Inventory(), (std::vector<int>{1}));
  EXPECT_EQ(panel->weaponSlot->itemId, 0);
}

TEST_F(ItemShopTest, StoreSelectionFollowsGoldAndShowsPrice) {
  panel->ShowStoreBox();
  ASSERT_FALSE(panel->storeSlots.empty());
  // The store lists prices in ascending order, so the last slot holds the dearest weapon.
  SlotState* dear = panel->storeSlots.back();  // weapon 30
  ASSERT_EQ(dear->itemId, 2);
  match->SetGold(29);
  dear->OnClick();
  dear->OnClick();  // a second tap on a store slot buys nothing
  EXPECT_TRUE(panel->itemInfoActive);
  EXPECT_EQ(panel->itemGoldLabel->text, "30");
  EXPECT_FALSE(buttons.buyItemBt->interactable);
  EXPECT_EQ(match->Gold(), 29);
  match->SetGold(30);
  // The open box checks affordability again as frames pass, so the buy button becomes usable at
  // exactly 30 gold without another tap.
  eng.Frame(0.05);
  EXPECT_TRUE(buttons.buyItemBt->interactable);
}

}  // namespace
}  // namespace td
