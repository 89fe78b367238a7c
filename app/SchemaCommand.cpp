#include "app/SchemaCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/assets/TemplateSchema.h"

namespace app {

int runSchema(const std::vector<std::string>& args) {
  std::filesystem::path out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" && i + 1 < args.size()) {
      out = args[++i];
    } else {
      std::fprintf(stderr, "critter-fusion schema: unexpected argument \"%s\"\nusage: critter-fusion schema [--out FILE]\n",
                   args[i].c_str());
      return 2;
    }
  }
  const std::string text = cf::templateSchemaText();
  if (out.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::error_code ec;
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  std::ofstream file(out, std::ios::binary);
  file << text;
  if (!file.flush()) {
    std::fprintf(stderr, "critter-fusion schema: cannot write %s\n", out.string().c_str());
    return 1;
  }
  return 0;
}

}  // namespace app
