// `check` finds sounds that animation clips name but the data lacks; a
// SoundPlayer's missing clip is reported by the template loader itself.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "engine/assets/DataCheck.h"
#include "engine/audio/AudioClip.h"
#include "engine/io/Files.h"

namespace cf {
namespace {

// Descends to clips, then a clip's events, then an event's sound, checking the JSON type at each
// level before going deeper. A level with another shape is skipped without a report, so a
// half-written controller cannot make the walk throw.
void checkController(AssetStore& store, const std::string& file, const Json& data, const DataReport& report) {
  if (!data.is_object() || !data.contains("clips") || !data["clips"].is_object()) return;
  for (auto clip = data["clips"].begin(); clip != data["clips"].end(); ++clip) {
    if (!clip->is_object() || !clip->contains("events") || !(*clip)["events"].is_array()) continue;
    const Json& events = (*clip)["events"];
    for (size_t i = 0; i < events.size(); ++i) {
      const Json& e = events[i];
      if (!e.is_object() || !e.contains("sound") || !e["sound"].is_string()) continue;
      const std::string ref = e["sound"].get<std::string>();
      if (ref.rfind("sound:", 0) != 0) continue;  // the controller's own loader reports the form
      // The prefix is six characters long, so "sound:click" is looked up as "click".
      const std::string name = ref.substr(6);
      if (!store.find("sound", name))
        report(file, "clips." + clip.key(), "events[" + std::to_string(i) + "].sound", "unknown sound \"" + name + "\"");
    }
  }
}

[[maybe_unused]] const bool soundChecksRegistered = registerDataCheck([](AssetStore& store, const DataReport& report) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = store.folder() / "animators";
  if (!fs::is_directory(base, ec)) return;
  for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    const auto text = Files::read(it->path());
    if (!text) continue;  // reported when the controller loads
    const Json data = Json::parse(*text, nullptr, false, true);
    if (data.is_discarded()) continue;  // reported when the controller loads
    checkController(store, it->path().lexically_relative(store.folder()).generic_string(), data, report);
  }
});

}  // namespace
}  // namespace cf
