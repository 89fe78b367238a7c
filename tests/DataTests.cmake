# Checks on the files under Assets/ that need no C++: generated files agree with
# the tools that make them, and every template file follows the schema (the
# schema itself is compared with a fresh `critter-fusion schema` in app_tests).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
foreach(tool make_meshes make_sprites)
  add_test(NAME generated.${tool}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/${tool}.py --check)
endforeach()
set(CF_VALIDATE ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/validate_templates.py)
add_test(NAME schema.shipped_templates_validate COMMAND ${CF_VALIDATE})
# A level with a misspelt field, missing required links and a short position: all are named.
add_test(NAME schema.typos_are_named
  COMMAND ${CF_VALIDATE} --assets ${CMAKE_CURRENT_SOURCE_DIR}/data/schema
          --schema ${PROJECT_SOURCE_DIR}/Assets/schema/template.schema.json)
set_tests_properties(schema.typos_are_named PROPERTIES
  PASS_REGULAR_EXPRESSION "level01.json: /components\\[0\\]: .*'levelTyp' was unexpected.*\n.*'selectProp' is a required property.*2 template files checked, 6 problem")
