// Rules of a level's fusion data that no single field can state: every offered
// kind merges into a form the hero has a model for, both tables show every
// offered kind, and the hide lists make the same pairs possible in either tap
// order. They run with the loader's data checks, so `check` lists them and the
// game refuses to start on a level that cannot play as designed.
#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/DataCheck.h"
#include "engine/core/GameObject.h"
#include "game/flow/Level.h"
#include "game/fusion/FusionRecords.h"
#include "game/fusion/PlayerMove.h"
#include "game/fusion/PropObj.h"
#include "game/fusion/PropSlider.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectObj.h"
#include "game/fusion/SelectPlayer.h"
#include "game/fusion/SelectProp.h"

namespace {

using Kinds = std::vector<MaterialType>;

// Report messages print kinds and forms through cf::enumName, so they show the same spelling that
// CF_ENUM lists for them.
std::string nameOf(MaterialType k) { return std::string(cf::enumName(k)); }
std::string nameOf(PlayerType p) { return std::string(cf::enumName(p)); }

/// One level template's report: the file is fixed, the object and field vary.
class LevelReport {
 public:
  // The callback is kept by reference, so a LevelReport must not outlive the `report` it was
  // given; the file name is its own copy.
  LevelReport(std::string file, const cf::DataReport& report) : file_(std::move(file)), report_(report) {}
  // `at` is the object the message is about and only its path is passed on, so a rule picks the
  // object whose data has to be edited: the fusion root, a table, the hero or the level.
  void operator()(const cf::GameObject& at, const std::string& field, const std::string& message) const {
    report_(file_, at.path(), field, message);
  }

 private:
  std::string file_;
  const cf::DataReport& report_;
};

// Prefix of the field paths on the fusion root; the checks append the entry's index and field, for
// example "[2].go" for the third row entry.
constexpr const char* kMaterials = "components[SelectProp].selectMaterials";

// Runs the cross-field rules on one level's fusion data. It reads and reports but changes nothing,
// and it holds references only, so the level, its SelectProp and the LevelReport must all live
// until run() returns.
class FusionCheck {
 public:
  FusionCheck(const Level& level, const SelectProp& sp, const LevelReport& report)
      : level_(level), sp_(sp), report_(report) {
    // offered_ keeps each kind once, in order of first appearance: a row of Spider, Fire, Spider
    // gives Spider, Fire. The rules that loop over it therefore report a missing recipe once per
    // kind, not once per entry.
    for (const SelectMaterial& m : sp.selectMaterials)
      if (std::find(offered_.begin(), offered_.end(), m.materialType) == offered_.end()) offered_.push_back(m.materialType);
  }

  // No check depends on the result of another, so a failed rule does not hold back the later ones
  // and one run lists every problem found. The order here only sets the order of the reports.
  void run() {
    checkRowModels();
    checkRecipes();
    checkHideLists();
    checkTables();
    checkSlider();
    checkHero();
  }

 private:
  // The first entry of a kind answers for it, null when the row has none. If a kind is listed
  // twice, the hide list of the later entry is not consulted.
  const SelectMaterial* entry(MaterialType k) const {
    for (const SelectMaterial& m : sp_.selectMaterials)
      if (m.materialType == k) return &m;
    return nullptr;
  }
  // The 0 at the end is only a fallback: callers pass kinds taken from offered_, which was built
  // from this same list, so a match is found. It picks the first entry, the same one entry()
  // reads.
  size_t indexOf(MaterialType k) const {
    for (size_t i = 0; i < sp_.selectMaterials.size(); ++i)
      if (sp_.selectMaterials[i].materialType == k) return i;
    return 0;
  }
  // One direction only: true when a's list names b. Whether two kinds can really be picked
  // together needs the question asked both ways. A kind without an entry hides nothing.
  bool hides(MaterialType a, MaterialType b) const {
    const SelectMaterial* e = entry(a);
    return e && std::find(e->hideMaterialList.begin(), e->hideMaterialList.end(), b) != e->hideMaterialList.end();
  }
  bool offers(MaterialType k) const { return std::find(offered_.begin(), offered_.end(), k) != offered_.end(); }
  // The first recipe of a kind counts; null means the kind cannot merge alone.
  const Synthetic* recipe(MaterialType k) const {
    for (const Synthetic& s : sp_.syntheticsList)
      if (s.materialType == k) return &s;
    return nullptr;
  }
  const cf::GameObject& root() const { return sp_.gameObject(); }

  // Each row model stands for its entry's kind and sits on a strip under the fusion root.
  void checkRowModels() const {
    // Walks the entries themselves rather than offered_, because each repeated entry links its own
    // model and the index goes into the reported field.
    for (size_t i = 0; i < sp_.selectMaterials.size(); ++i) {
      const SelectMaterial& m = sp_.selectMaterials[i];
      const cf::GameObject* go = m.go.get();
      const SelectObj* obj = go ? go->getComponent<SelectObj>() : nullptr;
      if (!obj) continue;  // the field's own rule reports it
      const std::string field = fmt::format("{}[{}].go", kMaterials, i);
      if (obj->materialType != m.materialType)
        report_(root(), field,
                fmt::format("the row model {} stands for {} but the entry is for {}; link the {} model or change its "
                            "SelectObj.materialType",
                            go->path(), nameOf(obj->materialType), nameOf(m.materialType), nameOf(m.materialType)));
      // The model's grandparent must be the fusion root: root, then strip, then model. Hanging the
      // model directly on the root, or one level deeper, is reported.
      const cf::GameObject* strip = go->parent();
      if (!strip || strip->parent() != &root())
        report_(root(), field,
                fmt::format("the row model {} is not on a strip directly under {}; a row model's SelectObj finds the "
                            "SelectProp on its parent's parent",
                            go->path(), root().path()));
    }
  }

  // Every offered kind merges: alone by its recipe, Fire with some partner.
  void checkRecipes() const {
    if (sp_.syntheticsList.empty()) return;  // the field's own rule reports it
    for (MaterialType k : offered_) {
      // Fire is left out because its forms come from SelectProp::pairForm with a partner, not from
      // a recipe of its own.
      if (k == MaterialType::Fire) continue;
      if (!recipe(k))
        report_(root(), "components[SelectProp].syntheticsList",
                fmt::format("no recipe for {}, which the row offers; add {{\"materialType\": \"{}\", \"mixPlayerType\": "
                            "...}} or take {} out of the row",
                            nameOf(k), nameOf(k), nameOf(k)));
    }
    if (!offers(MaterialType::Fire)) return;
    // A partner has to be open in both directions. With Spider, Hippo and Fire in the row, if Fire
    // hides Spider and Hippo hides Fire, neither qualifies and Fire is reported. A row offering
    // Fire alone fails as well.
    const bool partner = std::any_of(offered_.begin(), offered_.end(), [&](MaterialType k) {
      return k != MaterialType::Fire && !hides(MaterialType::Fire, k) && !hides(k, MaterialType::Fire);
    });
    if (!partner)
      report_(root(), fmt::format("{}[{}].hideMaterialList", kMaterials, indexOf(MaterialType::Fire)),
              "Fire can never be merged: every other kind in the row hides it or is hidden by it; leave at least one "
              "partner open both ways or take Fire out of the row");
  }

  // The same pairs in either tap order, and only pairs with Fire.
  void checkHideLists() const {
    // The inner loop starts after the outer index, so each unordered pair is visited once and no
    // kind is compared with itself; three kinds give three pairs.
    for (size_t ia = 0; ia < offered_.size(); ++ia)
      for (size_t ib = ia + 1; ib < offered_.size(); ++ib) {
        const MaterialType a = offered_[ia], b = offered_[ib];
        const bool ab = hides(a, b), ba = hides(b, a);
        if (ab != ba) {
          // The report goes to the list that lacks the entry. If a is Spider and b is Hippo and
          // only Spider hides Hippo, ab is true, so open is Hippo and closed is Spider: Hippo then
          // Spider merges, Spider then Hippo does not, and Hippo's list is named.
          const MaterialType open = ab ? b : a, closed = ab ? a : b;
          report_(root(), fmt::format("{}[{}].hideMaterialList", kMaterials, indexOf(open)),
                  fmt::format("{} does not hide {}, but {} hides {}: {} then {} merges while {} then {} cannot; hide "
                              "both ways or neither",
                              nameOf(open), nameOf(closed), nameOf(closed), nameOf(open), nameOf(open), nameOf(closed),
                              nameOf(closed), nameOf(open)));
        } else if (!ab && a != MaterialType::Fire && b != MaterialType::Fire) {
          // Reached only when neither kind hides the other. The report names the list of the kind
          // that comes first in the row, but the message asks for an entry on both sides.
          report_(root(), fmt::format("{}[{}].hideMaterialList", kMaterials, indexOf(a)),
                  fmt::format("{} and {} can be picked together, but only a pair with Fire has a recipe; each must "
                              "hide the other",
                              nameOf(a), nameOf(b)));
        }
      }
  }

  // Holds both tables to the same rules: their place under the root, a model for each offered
  // kind, and models that can find their way back to the table.
  void checkTables() const {
    const PropTable* tables[] = {sp_.firstPropTable.get(), sp_.secondPropTable.get()};
    for (const PropTable* table : tables) {
      if (!table) continue;  // the field's own rule reports it
      const cf::GameObject& at = table->gameObject();
      if (at.parent() != &root())
        report_(root(), table == tables[0] ? "components[SelectProp].firstPropTable" : "components[SelectProp].secondPropTable",
                fmt::format("the table {} is not directly under {}; a PropTable finds the SelectProp on its parent",
                            at.path(), root().path()));
      for (MaterialType k : offered_) {
        const bool has = std::any_of(table->selectPropMaterials.begin(), table->selectPropMaterials.end(),
                                     [&](const SelectPropMaterial& m) { return m.materialType == k; });
        if (!has)
          report_(at, "components[PropTable].selectPropMaterials",
                  fmt::format("no model for {}, which the row offers; a pick of {} would leave the table empty",
                              nameOf(k), nameOf(k)));
      }
      // Goes through the table's own entries, so a model for a kind the row does not offer is
      // checked too.
      for (size_t i = 0; i < table->selectPropMaterials.size(); ++i) {
        const SelectPropMaterial& m = table->selectPropMaterials[i];
        const cf::GameObject* go = m.go.get();
        // An unset model is left to the required() mark on SelectPropMaterial's "go".
        if (!go) continue;
        const std::string field = fmt::format("components[PropTable].selectPropMaterials[{}].go", i);
        const PropObj* prop = go->getComponent<PropObj>();
        if (!prop)
          report_(at, field, fmt::format("{} has no PropObj; a table model needs one to be tapped back", go->path()));
        else if (prop->materialType != m.materialType)
          report_(at, field,
                  fmt::format("{} is a {} model (PropObj.materialType) but the entry is for {}", go->path(),
                              nameOf(prop->materialType), nameOf(m.materialType)));
        // Tested apart from the PropObj chain above, so one model can be reported both for its
        // component and for its place.
        if (go->parent() != &at)
          report_(at, field, fmt::format("{} is not a direct child of the table; its PropObj finds the table on its parent",
                                         go->path()));
      }
    }
  }

  void checkSlider() const {
    // Only direct children of the fusion root are searched for a slider.
    for (const auto& child : root().children()) {
      const PropSlider* slider = child->getComponent<PropSlider>();
      if (!slider) continue;
      // Compares each stop with the one before it, so an empty list or a single stop passes, and
      // so do two stops with equal x. For x values -2, 0, -1 the third stop is reported, as -1 is
      // left of 0.
      for (size_t i = 1; i < slider->fixedPoint.size(); ++i)
        if (slider->fixedPoint[i].x < slider->fixedPoint[i - 1].x)
          report_(*child, fmt::format("components[PropSlider].fixedPoint[{}]", i),
                  fmt::format("x {} is left of the stop before it ({}); stops go in ascending x, the first and last "
                              "are the limits of the drag",
                              slider->fixedPoint[i].x, slider->fixedPoint[i - 1].x));
    }
  }

  // Every form the recipes make has a hero model with an animator.
  void checkHero() const {
    const SelectPlayer* hero = level_.selectPlayer.get();
    if (!hero || hero->selectMan.empty()) return;  // the fields' own rules report it
    if (!hero->gameObject().getComponent<PlayerMove>())
      report_(level_.gameObject(), "components[Level].selectPlayer",
              fmt::format("{} carries no PlayerMove; the hero's root carries both", hero->gameObject().path()));
    // Each form is paired with the words for what makes it, so a report can tell the level's
    // editor which recipe or pair leads there.
    std::vector<std::pair<PlayerType, std::string>> forms;
    for (MaterialType k : offered_)
      if (const Synthetic* s = recipe(k)) forms.emplace_back(s->mixPlayerType, "the recipe for " + nameOf(k));
    if (offers(MaterialType::Fire))
      for (MaterialType k : offered_)
        if (k != MaterialType::Fire && !hides(MaterialType::Fire, k))
          forms.emplace_back(SelectProp::pairForm(MaterialType::Fire, k), "Fire with " + nameOf(k));
    std::vector<PlayerType> reported;
    for (const auto& [form, why] : forms) {
      // Several ingredients may lead to the same form. It is checked once, and a report names the
      // first source found, single recipes before pairs with Fire.
      if (std::find(reported.begin(), reported.end(), form) != reported.end()) continue;
      reported.push_back(form);
      // None is what a Synthetic holds when its "mixPlayerType" was never given, so a recipe left
      // incomplete ends up here. The continue keeps None from being looked up as if it were a real
      // model.
      if (form == PlayerType::None) {
        report_(root(), "components[SelectProp].syntheticsList",
                fmt::format("{} makes the form None; name the form it merges into", why));
        continue;
      }
      const SelectMan* man = nullptr;
      // The loop runs to the end, so when a form has several entries the last one is the one
      // examined.
      for (const SelectMan& m : hero->selectMan)
        if (m.playerType == form) man = &m;
      // An entry whose model is unset gives a null here and no report below; required() on
      // SelectMan's "go" covers that case.
      const cf::GameObject* model = man ? man->go.get() : nullptr;
      if (!man)
        report_(hero->gameObject(), "components[SelectPlayer].selectMan",
                fmt::format("no model for the form {}, which {} makes; add a selectMan entry for {}", nameOf(form), why,
                            nameOf(form)));
      else if (model && !model->getComponentInChildren<cf::Animator>())
        report_(hero->gameObject(), "components[SelectPlayer].selectMan",
                fmt::format("the {} model {} has no Animator; the hero plays its challenge through it", nameOf(form),
                            model->path()));
    }
  }

  const Level& level_;
  const SelectProp& sp_;
  const LevelReport& report_;
  // Distinct kinds of the row, filled by the constructor before any check runs.
  Kinds offered_;
};

[[maybe_unused]] const bool fusionChecksRegistered = cf::registerDataCheck([](cf::AssetStore& store, const cf::DataReport& report) {
  for (const std::string& path : store.templatePaths()) {
    const cf::GameObject* root = store.loadTemplate(path);
    const Level* level = root ? root->getComponent<Level>() : nullptr;
    const SelectProp* sp = level ? level->selectProp.get() : nullptr;
    if (!sp) continue;  // not a level, or the field's own rule reports it
    const LevelReport at(path, report);
    // The temporary FusionCheck keeps a reference to `at`, which is why `at` is a named local that
    // outlives the call.
    FusionCheck(*level, *sp, at).run();
  }
});

}  // namespace
