#pragma once
// Checks of the loaded content as a whole: unique ids, references between
// records, level counts and sums. Problems inside single files are found
// while reading them (ContentStore).
#include <string>

#include "core/content/ContentError.h"

namespace td {

class ResourcesManager;

// The cross-record checks of a loaded registry.
ContentErrors ValidateReferences(const ResourcesManager& rm);

// Reads all content from the current asset root afresh and returns every
// problem: file problems and cross-record ones (each also logged once).
// Empty means the content is sound.
ContentErrors ValidateContent();

}  // namespace td
