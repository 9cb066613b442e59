# The settings of a build with emscripten (emcmake cmake ...), read by the
# top-level CMakeLists before any target is made.

if(QADREL_PROGRAM OR QADREL_BENCH)
  message(FATAL_ERROR "The program and the benchmarks need curses and Google Benchmark, which the browser "
                      "lacks: configure the web build with -DQADREL_PROGRAM=OFF -DQADREL_BENCH=OFF")
endif()

# The runner reports its errors by exceptions, which emscripten leaves off
# unless asked at compile and link time.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# emcc's optimiser runs on node and needs acorn, which Debian keeps outside
# node's own search path.
if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

# Tests run on node; its built-in fetch breaks the loader of this emscripten
# when it reads the .wasm file beside the script.
find_program(QADREL_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QADREL_NODE} --no-experimental-fetch)

# Programs run on node reach the real file system (the golden scripts read
# and write files, the unit tests their fixtures) and end with their status.
set(QADREL_NODE_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node)

# GoogleTest for the unit tests, built from its sources (Debian's googletest
# package keeps them in /usr/src/googletest), since the machine's libraries
# are not WebAssembly.
set(QADREL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for the tests of a web build")
macro(qadrel_web_gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QADREL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endmacro()
