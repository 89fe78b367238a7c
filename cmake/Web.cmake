# The browser build (emcmake): the same targets as the desktop build, with the
# libraries built from Debian's sources by scripts/web/deps.sh and the
# header-only ones taken from the installed Debian -dev packages.
set(CF_WEB_PREFIX "${CMAKE_CURRENT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built for the browser")
if(NOT EXISTS "${CF_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no browser libraries in ${CF_WEB_PREFIX}: run `make web`")
endif()

# Only the header-only libraries' folders, never the host's /usr/include itself.
set(CF_WEB_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
foreach(dir glm nlohmann spdlog fmt stb fast_float)
  if(NOT EXISTS "${CF_WEB_HEADERS}/${dir}")
    file(MAKE_DIRECTORY "${CF_WEB_HEADERS}")
    file(CREATE_LINK "/usr/include/${dir}" "${CF_WEB_HEADERS}/${dir}" SYMBOLIC)
  endif()
endforeach()

# Whole archives, as on the desktop (components register from static initialisers).
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Exceptions are part of the engine's error handling (missing references, bad data).
set(CF_WEB_FLAGS -fwasm-exceptions)
add_compile_options(${CF_WEB_FLAGS})
# The coroutine shim uses what this clang calls deprecated (engine/async/Coroutine.h).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(${CF_WEB_FLAGS})

# An imported stand-in for a desktop package's target: cf_web_library(NAME
# [INCLUDE dirs...] [LINK libs...] [DEFINE defs...] [LINK_OPTIONS opts...]).
function(cf_web_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "INCLUDE;LINK;DEFINE;LINK_OPTIONS")
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} INTERFACE ${arg_INCLUDE})
  target_link_libraries(${name} INTERFACE ${arg_LINK})
  target_compile_definitions(${name} INTERFACE ${arg_DEFINE})
  target_link_options(${name} INTERFACE ${arg_LINK_OPTIONS})
endfunction()
set(lib "${CF_WEB_PREFIX}/lib")
cf_web_library(glm::glm INCLUDE "${CF_WEB_HEADERS}")
cf_web_library(nlohmann_json::nlohmann_json INCLUDE "${CF_WEB_HEADERS}")
cf_web_library(fmt::fmt INCLUDE "${CF_WEB_HEADERS}" DEFINE FMT_HEADER_ONLY)
cf_web_library(spdlog::spdlog INCLUDE "${CF_WEB_HEADERS}" DEFINE SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL)
cf_web_library(SDL2::SDL2 INCLUDE "${CF_WEB_PREFIX}/include" "${CF_WEB_PREFIX}/include/SDL2" LINK "${lib}/libSDL2.a")
# Ahead of emscripten's own SDL headers, which its compiler puts on the system path.
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_NO_SYSTEM TRUE)
cf_web_library(PkgConfig::BULLET INCLUDE "${CF_WEB_PREFIX}/include/bullet"
  LINK "${lib}/libBulletDynamics.a" "${lib}/libBulletCollision.a" "${lib}/libLinearMath.a")
cf_web_library(PkgConfig::SQLITE INCLUDE "${CF_WEB_PREFIX}/include" LINK "${lib}/libsqlite3.a")
# WebGL 2 through emscripten's GLES 3 and EGL emulation.
# No extension is used: enabling every one the browser offers costs a round trip to its GPU
# process each as the context opens.
cf_web_library(PkgConfig::GLES LINK_OPTIONS "-sMIN_WEBGL_VERSION=2" "-sMAX_WEBGL_VERSION=2"
  "-sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0"
  # The page makes the context while the code downloads (web/shell.html).
  "-sGL_PREINITIALIZED_CONTEXT=1")
cf_web_library(PkgConfig::EGL)
# stb's implementations, which Debian ships compiled for the host only.
add_library(cf_stb STATIC "${CMAKE_CURRENT_SOURCE_DIR}/web/stb.c")
target_include_directories(cf_stb PUBLIC "${CF_WEB_HEADERS}")
# The code that reads the data once at the start is compiled for size: -O3 inlines it into
# functions of 7 to 20 KB (the PNG decoder, the animator controllers' and materials' parsers),
# which V8 optimises again on each visit as they run hot while the page starts, on the same two
# cores; for size they optimise several times quicker. The rest stays -O3: V8 keeps the page's
# code for the next visit only once enough of it has been optimised (everything for size lost it).
target_compile_options(cf_stb PRIVATE -Os)
set_source_files_properties("${CMAKE_CURRENT_SOURCE_DIR}/engine/anim/AnimatorController.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/engine/assets/MaterialFile.cpp" PROPERTIES COMPILE_OPTIONS -Os)
cf_web_library(PkgConfig::STB INCLUDE "${CF_WEB_HEADERS}" LINK cf_stb)
cf_web_library(Threads::Threads)

# The page: index.html, index.{js,wasm,data}. The data folder is packed at
# /Assets (found as ./Assets from /), the UI fonts at the paths the renderer
# opens, and saved settings live in /save, kept in IndexedDB. The data is a
# file of its own (scripts/web/pack.mjs) so that the page fetches it alongside
# the code instead of after it.
set(CF_WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(CF_WEB_LINK
  "-sALLOW_MEMORY_GROWTH=1" "-sINITIAL_MEMORY=67108864" "-sMINIFY_HTML=0" "-sEXIT_RUNTIME=0"
  "-sEXPORTED_RUNTIME_METHODS=['addRunDependency','removeRunDependency','UTF8ToString']"
  "-lidbfs.js"
  # Binaryen inlines every function that has one caller, whatever its size, so the start's
  # decoders and parsers had become single functions of 13 to 60 KB (all of stb_image inside
  # loadPng, the animator controllers' parsers): V8 optimises such a function again on each
  # visit once it runs hot, loadPng alone 0.15 s on the page's two cores, while it starts.
  "-sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=2000"
  "SHELL:--shell-file ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js")
find_program(CF_NODE NAMES node nodejs REQUIRED)

# The page's program, and the same program for node (critter-fusion-node.js,
# reading the real file system), whose simulate runs are compared with the
# desktop build's: the same game must play the same on both.
# Every strtod (the JSON data's numbers) through fast_float (web/FastStrtod.cpp), on the
# page and in the node program that checks it plays the same.
set(CF_WEB_STRTOD "${CMAKE_CURRENT_SOURCE_DIR}/web/FastStrtod.cpp")
function(cf_web_page target)
  target_sources(${target} PRIVATE "${CF_WEB_STRTOD}")
  target_link_options(${target} PRIVATE "-Wl,--wrap=strtod")
  get_target_property(sources ${target} SOURCES)
  add_executable(${target}-node ${sources})
  target_link_options(${target}-node PRIVATE "-Wl,--wrap=strtod")
  target_compile_options(${target}-node PRIVATE ${CF_WARNINGS})
  target_link_libraries(${target}-node PRIVATE cf_all)
  target_compile_definitions(${target}-node PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_link_options(${target}-node PRIVATE "-sNODERAWFS=1" "-sENVIRONMENT=node" "-sEXIT_RUNTIME=1"
    "-sALLOW_MEMORY_GROWTH=1" "-O1")  # -O1: a quicker link; it only has to play the same

  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/Assets/*")
  set(packed)
  foreach(font ${CF_WEB_FONTS})
    list(APPEND packed "${font}@${font}")
  endforeach()
  add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/index.data"
    COMMAND ${CF_NODE} "${CMAKE_CURRENT_SOURCE_DIR}/scripts/web/pack.mjs" "${CMAKE_CURRENT_BINARY_DIR}/index.data"
      "${CMAKE_CURRENT_SOURCE_DIR}/Assets@/Assets" ${packed}
    DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/scripts/web/pack.mjs" ${assets} ${CF_WEB_FONTS}
    COMMENT "Packing the page's data")
  add_custom_target(${target}-data DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/index.data")
  add_dependencies(${target} ${target}-data)
  # Linked again when the data changes: the page is told the data's size.
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html"
    LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html;${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js;${CMAKE_CURRENT_BINARY_DIR}/index.data")
  target_sources(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/web/PageHooks.cpp")
  target_link_options(${target} PRIVATE ${CF_WEB_LINK})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} "-DPAGE=$<TARGET_FILE_DIR:${target}>" -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/WebPageSizes.cmake"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_CURRENT_SOURCE_DIR}/packaging/icon-256.png" "$<TARGET_FILE_DIR:${target}>/icon.png")
endfunction()
