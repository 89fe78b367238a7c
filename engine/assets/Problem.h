#pragma once
// One thing wrong with the editor data, located well enough for the designer
// to find it: the file, the object inside it, and the field of that object.
#include <string>

namespace cf {

struct Problem {
  std::string file;    // relative to the data folder: "levels/level01.json"
  std::string object;  // "Level01/SelectProp/Table1", or "" for the file itself
  std::string field;   // "components[PropTable].selectPropMaterials[2].go", or ""
  std::string message;

  /// "<file>: <object>: <field>: <message>", with "-" for an empty part.
  std::string line() const;
};

}  // namespace cf
