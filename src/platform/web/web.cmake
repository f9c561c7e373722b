# The browser build (emcmake; `make web`): the game as index.html, .js, .wasm and
# .data in build-web/, and the headless runner as a program for node. No SDL,
# no tests of its own here: the browser tests drive the page from outside.
enable_language(C)

# Header-only JSON from the system, without the rest of /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/include/nlohmann SYMBOLIC)

set(ESCAPE_SQLITE_DIR ${CMAKE_SOURCE_DIR}/.deps/sqlite)
if(NOT EXISTS ${ESCAPE_SQLITE_DIR}/sqlite3.c)
  message(FATAL_ERROR "no SQLite source in ${ESCAPE_SQLITE_DIR}: run scripts/install-deps --web")
endif()

# Exceptions are the engine's errors (a bad scene file throws): they must be
# caught, not abort the page.
# What is shipped is built for speed (-O2: at -Oz a frame's work takes twice
# as long) and linked for size; SQLite, off the frame's path, is built for
# size too, and so are the game's classes (below), which keeps the wasm under
# 2 MB. A quick build (CI's -O1) builds and links everything alike.
set(ESCAPE_WEB_OPT -O2 CACHE STRING "Optimisation of the browser build")
if(ESCAPE_WEB_OPT MATCHES "^-O[23]$")
  set(ESCAPE_WEB_SIZE_OPT -Oz)
else()
  set(ESCAPE_WEB_SIZE_OPT ${ESCAPE_WEB_OPT})
endif()
add_compile_options(-fwasm-exceptions ${ESCAPE_WEB_OPT})
# Its standard library keeps the coroutine types in std::experimental
# (engine/coroutine.h), which the compiler warns is going away.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fwasm-exceptions ${ESCAPE_WEB_SIZE_OPT} -sALLOW_MEMORY_GROWTH=1)

add_library(escape_sqlite STATIC ${ESCAPE_SQLITE_DIR}/sqlite3.c)
target_include_directories(escape_sqlite PUBLIC ${ESCAPE_SQLITE_DIR})
# One thread, no extensions, no shared cache: what a page needs of it; nor the
# SQL functions and interfaces the store never uses (JSON, dates, UTF-16,
# tracing, the authorizer...): 47 KB less wasm to download and compile.
target_compile_definitions(escape_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_OMIT_DEPRECATED SQLITE_OMIT_SHARED_CACHE SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DQS=0
  SQLITE_OMIT_JSON SQLITE_OMIT_DATETIME_FUNCS SQLITE_OMIT_COMPLETE SQLITE_OMIT_DECLTYPE
  SQLITE_OMIT_PROGRESS_CALLBACK SQLITE_OMIT_GET_TABLE SQLITE_OMIT_TRACE SQLITE_OMIT_UTF16
  SQLITE_OMIT_AUTHORIZATION SQLITE_OMIT_INTROSPECTION_PRAGMAS SQLITE_UNTESTABLE)
target_compile_options(escape_sqlite PRIVATE -w ${ESCAPE_WEB_SIZE_OPT})

file(GLOB ENGINE_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp)
add_library(escape_engine STATIC ${ENGINE_SOURCES})
target_include_directories(escape_engine PUBLIC src ${CMAKE_BINARY_DIR}/include)
target_link_libraries(escape_engine PUBLIC escape_sqlite)
# What the engine runs as it launches and as a scene loads, never on a frame
# (the class tables, the scene reader, the preference store, the language
# tables), is built for size too: the launch is mostly the browser compiling
# each function met for the first time, and smaller code compiles sooner (96
# KB less wasm, the first frame about 5 ms sooner). A new file is built for
# speed until it is named here. (Their own flags: the target's precompiled
# header is built for speed.)
set_source_files_properties(
  src/engine/builtin_classes.cpp src/engine/scene_loader.cpp src/engine/json_input.cpp
  src/engine/resources.cpp src/engine/prefs.cpp src/engine/prefs_log.cpp src/engine/codec.cpp
  src/engine/languages.cpp src/engine/registry.cpp src/engine/launch.cpp src/engine/files.cpp
  PROPERTIES COMPILE_OPTIONS ${ESCAPE_WEB_SIZE_OPT} SKIP_PRECOMPILE_HEADERS ON)

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS ${ESCAPE_GAME_GLOBS})
add_library(escape_game STATIC ${GAME_SOURCES})
target_link_libraries(escape_game PUBLIC escape_engine)
# Most of the game's classes' code is what a scene's load runs once (their
# fields' and operations' tables, reading their scene data); a frame runs the
# engine's drawing and a few behaviours' updates. Built for size: 240 KB less
# wasm, the frame's work as it was.
target_compile_options(escape_game PRIVATE ${ESCAPE_WEB_SIZE_OPT})

file(GLOB HEADLESS_SOURCES CONFIGURE_DEPENDS src/platform/headless/*.cpp)
add_library(escape_headless STATIC ${HEADLESS_SOURCES})
target_link_libraries(escape_headless PUBLIC escape_engine)

# The game in a page: the app's browser front end on the browser's back end.
set(WEB_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)

# What the page's assets are, and where each goes (split_assets.py, by one
# rule: the title and what every scene shares before the first frame, the
# rest after it): the bundle the page waits for before it starts holds the
# files the program reads and the title's pictures; the other pictures come
# in one file (later.data) once the first frame is up; the sounds stay beside
# the page (WebAudio decodes them, the program never reads them). The fonts
# are files of their own (below). The split runs at every build and rewrites
# only what changed; the index it writes names every asset and where it is.
set(ESCAPE_PAGE_STAGE ${CMAKE_BINARY_DIR}/page-assets)
set(ESCAPE_WEB_OUTPUT ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page goes")
set(ESCAPE_SPLIT_ASSETS /usr/bin/python3 ${CMAKE_SOURCE_DIR}/src/platform/web/split_assets.py
  ${CMAKE_SOURCE_DIR}/assets start ${ESCAPE_PAGE_STAGE} ${ESCAPE_WEB_OUTPUT})
# Once now, so that the bundle's folder is there for the link's options.
execute_process(COMMAND ${ESCAPE_SPLIT_ASSETS} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
add_custom_target(escape_web_assets COMMAND ${ESCAPE_SPLIT_ASSETS}
  BYPRODUCTS ${ESCAPE_PAGE_STAGE}/stamp VERBATIM)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${WEB_DIR}/*.cpp)
add_executable(escape_web src/app/web_main.cpp ${WEB_SOURCES})
target_link_libraries(escape_web PRIVATE escape_game)
add_dependencies(escape_web escape_web_assets)
set_target_properties(escape_web PROPERTIES OUTPUT_NAME index SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${ESCAPE_WEB_OUTPUT})
target_link_options(escape_web PRIVATE
  # This emscripten's HTML minifier step is broken (it passes its options as a
  # list); the page is small anyway.
  -sENVIRONMENT=web -lidbfs.js -sMINIFY_HTML=0
  # The page makes the program's memory before the program arrives: the saved
  # game read back from the browser's storage goes into files there.
  -sIMPORTED_MEMORY=1
  "SHELL:--js-library ${WEB_DIR}/web_library.js" "SHELL:--js-library ${WEB_DIR}/web_tabs.js"
  --shell-file ${WEB_DIR}/shell.html
  # The bundle is unpacked into /assets (the later part joins it there when
  # it comes); the page decodes pictures itself (web_library.js), as frames
  # ask for them.
  "--preload-file=${ESCAPE_PAGE_STAGE}/first@/assets"
  "--preload-file=${ESCAPE_PAGE_STAGE}/assets.txt@/page/assets.txt"
  "--preload-file=${ESCAPE_PAGE_STAGE}/later.txt@/page/later.txt"
  "-sEXPORTED_FUNCTIONS=['_main','_web_launch','_web_pointer','_web_set_hidden','_web_run','_web_node_pixel','_web_node_active','_web_node_texture','_web_scene','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','stringToUTF8','HEAPF32']")
file(GLOB ESCAPE_WEB_ICONS CONFIGURE_DEPENDS ${WEB_DIR}/icons/*.png)
set_property(TARGET escape_web APPEND PROPERTY LINK_DEPENDS
  ${WEB_DIR}/web_library.js ${WEB_DIR}/web_tabs.js ${WEB_DIR}/shell.html
  ${ESCAPE_PAGE_STAGE}/stamp ${WEB_DIR}/split_assets.py
  ${WEB_DIR}/manifest.webmanifest ${WEB_DIR}/service_worker.js ${WEB_DIR}/seal_site.js
  ${WEB_DIR}/subset_font.py
  ${ESCAPE_WEB_ICONS})
# The font beside the page is the shipped one cut down to the characters of
# the game's texts (subset_font.py; 760 KB to about 40 KB), and its CJK face
# cut by the same rule, the page's own words with the rest.
add_custom_command(TARGET escape_web POST_BUILD COMMAND /usr/bin/python3
  ${WEB_DIR}/subset_font.py ${CMAKE_SOURCE_DIR}/assets/fonts/DejaVuSans.ttf ${CMAKE_SOURCE_DIR}/assets
  ${ESCAPE_WEB_OUTPUT}/DejaVuSans.ttf
  COMMAND /usr/bin/python3 ${WEB_DIR}/subset_font.py --cjk ${CMAKE_SOURCE_DIR}/assets
    ${CMAKE_SOURCE_DIR}/assets/fonts/NotoSansSC-Subset.otf ${ESCAPE_WEB_OUTPUT}/NotoSansSC-Subset.otf)
# What a phone needs to install the page as an app: its manifest and icons
# (drawn by make_icons.py), and the service worker that keeps the game for
# offline play, written last with the hashes of all the rest.
find_program(ESCAPE_NODE node REQUIRED)
add_custom_command(TARGET escape_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_DIR}/manifest.webmanifest
    ${ESCAPE_WEB_OUTPUT}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${WEB_DIR}/icons ${ESCAPE_WEB_OUTPUT}/icons
  COMMAND ${ESCAPE_NODE} ${WEB_DIR}/seal_site.js --words ${ESCAPE_PAGE_STAGE}/page-words.json
    ${WEB_DIR}/service_worker.js ${ESCAPE_WEB_OUTPUT})

# The headless program for node, on the real file system: the app without the
# window, as `escape-headless` is natively.
file(GLOB APP_LIB_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(FILTER APP_LIB_SOURCES EXCLUDE REGEX ".*/(main|headless_main|autoplay|window_game|web_main)\\.cpp$")
add_library(escape_app STATIC ${APP_LIB_SOURCES})
target_link_libraries(escape_app PUBLIC escape_game escape_headless)
set_property(SOURCE src/app/game_files.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ESCAPE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_executable(escape_runner src/app/headless_main.cpp)
target_link_libraries(escape_runner PRIVATE escape_app)
set_target_properties(escape_runner PROPERTIES SUFFIX .js)
target_link_options(escape_runner PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# Headers every file includes are parsed once per target.
foreach(target escape_engine escape_game escape_headless escape_app escape_web escape_runner)
  target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <functional> <map> <memory> <string> <vector>)
endforeach()

