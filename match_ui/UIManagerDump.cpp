/*
 * Gathers UIManager's visible labels and the selected tower and creep into one JSON value.
 */
#include "match_ui/UIManagerDump.h"

#include "battle/CreepData.h"
#include "battle/TowerData.h"
#include "match_ui/UIManager.h"

namespace td {

nlohmann::json DumpInfoBoxes() {
  UIManager* ui = UIManager::Instance();
  if (!ui) return nullptr;
  // Starting from an explicit object makes an empty label list come out as {} and not null.
  nlohmann::json labels = nlohmann::json::object();
  for (const auto& [name, text] : ui->VisibleLabels()) labels[name] = text;
  nlohmann::json j;
  j["labels"] = std::move(labels);
  j["tower"] = ui->towerDataSelected ? nlohmann::json(ui->towerDataSelected->instanceId) : nlohmann::json(nullptr);
  j["creep"] = ui->creepDataSelected ? nlohmann::json(ui->creepDataSelected->instanceID) : nlohmann::json(nullptr);
  return j;
}

}  // namespace td
