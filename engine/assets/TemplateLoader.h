#pragma once
// Builds one template file into a prototype tree, in two passes: first every
// object, nested template copy and component of the tree, then the fields.
// References ("@Path", "@Path#Type", "template:...") are resolved while the
// fields load, when every object they may name already exists.
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/FileContext.h"

namespace cf {

class GameObject;
class Scene;
class Transform;
struct ComponentType;

class TemplateLoader : public FileContext {
 public:
  TemplateLoader(AssetStore& store, std::string file);

  /// The prototype root, or nullptr when `data` is not an object. A root without
  /// a name is called `defaultName`.
  GameObject* build(const Json& data, const std::string& defaultName);

  void deferRef(const std::string& text, ObjectId* slot, Convert convert, std::string wanted) override;

 private:
  struct PendingFields {
    GameObject* object;     // the object as written in this file, for messages
    Component* component;   // the component whose fields load
    const Json* fields;
    std::string label;      // "components[PropTable]"
  };

  void buildObject(const Json& entry, GameObject& go, int depth);
  bool nest(const Json& entry, GameObject& go);
  void checkKeys(const Json& entry, bool nested, bool fileRoot);
  void checkName(const std::string& name, const std::string& field);
  void readProps(const Json& entry, GameObject& go, const std::string& prefix);
  void readTransform(const Json& data, Transform& t);
  void addComponents(const Json& list, GameObject& go);
  void addChildren(const Json& list, GameObject& go, int depth);
  void applyOverrides(const Json& overrides, GameObject& instance);
  void applyOverride(const Json& body, GameObject& target, GameObject& instance, const std::string& label);
  void loadFields(const PendingFields& p);
  void checkRules(const PendingFields& p, const ComponentType& type, const std::vector<std::string>& failed);
  /// Loads one value through its codec; false (target untouched) when it reported a problem.
  template <class V> bool loadValue(const Json& j, V& target, const std::string& field);
  void at(const GameObject& go);

  Scene& scene_;
  GameObject* root_ = nullptr;
  std::vector<PendingFields> pending_;
};

/// The object at `path` below `base` ("" or "." is `base` itself), or nullptr.
GameObject* findRelative(GameObject& base, std::string_view path);

}  // namespace cf
