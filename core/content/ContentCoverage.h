#pragma once
// Which enum members and skills the loaded content uses, and which none does.
#include <string>
#include <vector>

namespace td {

class ResourcesManager;

struct CoverageRow {
  std::string enumName;  // e.g. "SkillType"
  std::string member;    // e.g. "Splash"
  int uses = 0;          // records or fields that use it
};

std::vector<CoverageRow> ContentCoverage(const ResourcesManager& rm);
// A text table: enum | member | uses, unused members marked, and a summary.
std::string FormatCoverageTable(const std::vector<CoverageRow>& rows);

}  // namespace td
