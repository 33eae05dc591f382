# Every dependency comes from Debian's packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(UNIBREAK REQUIRED IMPORTED_TARGET libunibreak)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
find_package(OpenGL REQUIRED)

if(MIRU_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(MIRU_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Helper for our libraries: one static library per folder, explicit sources.
function(miru_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  miru_warnings(${name})
endfunction()

# Helper for test executables: one per source folder, discovered by ctest.
function(miru_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/SanitizerDefaults.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} miru_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  miru_warnings(${name})
  # The sanitizers' settings are compiled into the program (SanitizerDefaults.cpp).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()

# Mono (mono-runtime, mono-mcs) lets a test check the mission dictionary
# against .NET's own reader; without it that test is skipped.
find_program(MIRU_MONO mono)
find_program(MIRU_MCS mcs)
if(MIRU_BUILD_TESTS AND (NOT MIRU_MONO OR NOT MIRU_MCS))
  message(STATUS "Mono not found: the .NET dictionary test will be skipped")
endif()
