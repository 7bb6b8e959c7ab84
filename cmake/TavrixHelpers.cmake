# Shared build helpers: one library per folder, one test target per test file.

# tavrix_library(<name> SOURCES <files...> [DEPS <targets...>] [PUBLIC_DEPS <targets...>])
# Sources are listed explicitly; the project root is the include root, so headers are
# included as "foundation/LStr.h".
function(tavrix_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A layer with no sources yet is a header-only interface, so its users still configure.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_PUBLIC_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS})
  endif()
  if(ARG_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
endfunction()

# tavrix_private_runtime_dir(<test>)
# Gives a test its own XDG_RUNTIME_DIR (mode 0700), so the private temporary files of tests
# running in parallel never meet, and the user's own runtime folder is never touched.
function(tavrix_private_runtime_dir test)
  set(dir ${CMAKE_BINARY_DIR}/test-runtime/${test})
  file(MAKE_DIRECTORY ${dir})
  file(CHMOD ${dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "XDG_RUNTIME_DIR=${dir}")
endfunction()

# tavrix_test_artifacts(<test>)
# Tells a test where to save what it shows (images of drawing, screenshots): the build's
# test-artifacts folder, for a person to look at.
function(tavrix_test_artifacts test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
    "TAVRIX_ARTIFACT_DIR=${CMAKE_BINARY_DIR}/test-artifacts")
endfunction()

# tavrix_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [TIMEOUT <s>]
#             [QT_APP | QT_GUI_APP | NO_GTEST_MAIN])
# Builds one GoogleTest executable and registers it with CTest. Label "headless" marks
# tests that need no display; the sanitizer run executes those. QT_APP and QT_GUI_APP link
# the shared main of tests/support/QtTestMain.cpp, which makes Qt's application object (the
# one without windows, or the one with windows) before the tests run. NO_GTEST_MAIN: the test
# brings a main of its own.
function(tavrix_test name)
  cmake_parse_arguments(ARG "NO_GTEST_MAIN;QT_APP;QT_GUI_APP" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_QT_APP)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} tavrix_test_main_qt)
  elseif(ARG_QT_GUI_APP)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} tavrix_test_main_qt_gui)
  elseif(ARG_NO_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVRIX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  tavrix_private_runtime_dir(${name})
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# tavrix_fuzzer(<name> SOURCES <files...> LIBS <targets...> CORPUS <dir>)
# A libFuzzer target; CTest runs it once over its seed corpus.
function(tavrix_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  add_test(NAME ${name}_corpus COMMAND ${name} -runs=0 ${ARG_CORPUS})
  set_tests_properties(${name}_corpus PROPERTIES LABELS "headless;fuzz" TIMEOUT 300)
endfunction()
