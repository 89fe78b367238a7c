/*
 * Collects the registered asset kinds in one list built on first use, so static initialisers may
 * register in any order.
 */
#include "engine/assets/AssetKinds.h"

namespace cf {
namespace {
std::vector<AssetKindInfo>& kinds() {
  static std::vector<AssetKindInfo> k;
  return k;
}
}  // namespace

bool registerAssetKind(AssetKindInfo info) {
  kinds().push_back(std::move(info));
  return true;
}

const std::vector<AssetKindInfo>& assetKinds() { return kinds(); }

}  // namespace cf
