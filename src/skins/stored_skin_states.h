#pragma once
// The two stored facts of a list of skins, read back and checked against the list: which
// are unlocked (PrefsUtility map text id -> unlocked) and which one is selected (an int).
// Shared by the skin collection and the image-only SkinImageSetter; `owner` starts their
// warnings.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace herd {

// The stored id, or firstId with a warning when it is not in `ids` (ids in list order,
// not empty).
int ReadStoredSelectedId(const std::string& owner, const std::string& key, const std::vector<int>& ids);
// The stored map with every listed id present (new ones locked), or the first id alone
// unlocked when nothing readable is stored. Stored ids that are not listed are kept with a
// warning, counted nowhere.
std::shared_ptr<std::map<int, bool>> ReadStoredUnlockMap(const std::string& owner, const std::string& key,
                                                         const std::vector<int>& ids);

}  // namespace herd
