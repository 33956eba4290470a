# Adds every .cpp of the calling folder to TARGET.  New files are picked up
# at the next build without touching the list.
function(velt_add_folder_sources target)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    target_sources(${target} PRIVATE ${_srcs})
  endif()
endfunction()

# One library of the table in cmake/layers.cmake: a static library of every
# .cpp its folders own (subfolders included, but not a subfolder that is a
# row of its own), linking the libraries it uses and its outside libraries.
# A library whose folders hold no code yet is an interface library, so the
# libraries above link it all the same.
function(velt_layer row)
  velt_layer_row("${row}" L)
  set(_srcs)
  foreach(dir ${L_DIRS})
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    foreach(src ${_found})
      file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${src})
      velt_layer_owner("${_rel}" _owner)
      if(_owner STREQUAL L_NAME)
        list(APPEND _srcs ${src})
      endif()
    endforeach()
  endforeach()
  if(_srcs)
    add_library(${L_NAME} STATIC ${_srcs})
    set_target_properties(${L_NAME} PROPERTIES AUTOMOC ON)
    target_include_directories(${L_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${L_NAME} PUBLIC ${L_USES} ${L_LINKS})
    if(L_TIER STREQUAL "ui")
      velt_qt_pch(${L_NAME})
    endif()
  else()
    add_library(${L_NAME} INTERFACE)
    target_link_libraries(${L_NAME} INTERFACE ${L_USES} ${L_LINKS})
  endif()
endfunction()

# One GoogleTest program per test folder: test_<name> from every .cpp in it.
#   velt_add_test(NAME <name> LIBS <libs...> [QT] [QTCORE] [UI] [CORE])
# QT programs get the shared main that sets up a headless QApplication;
# QTCORE ones the same main with a QCoreApplication and no Qt Widgets; UI
# programs also get the workstation's user-interface hosts installed.  CORE
# programs test the widget-free tier: an event loop, the session's hosts and
# a user without widgets (tests/support/test_dialogs.h); no Qt Widgets.
function(velt_add_test)
  cmake_parse_arguments(T "QT;QTCORE;UI;CORE" "NAME" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  set(_exe test_${T_NAME})
  add_executable(${_exe} ${_srcs})
  target_include_directories(${_exe} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  if(T_UI)
    set_target_properties(${_exe} PROPERTIES AUTOMOC ON)
    target_link_libraries(${_exe} PRIVATE test_velt_main)
  elseif(T_QT)
    set_target_properties(${_exe} PROPERTIES AUTOMOC ON)
    target_link_libraries(${_exe} PRIVATE test_qt_main)
  elseif(T_QTCORE)
    set_target_properties(${_exe} PROPERTIES AUTOMOC ON)
    target_link_libraries(${_exe} PRIVATE test_qt_core_main)
  elseif(T_CORE)
    set_target_properties(${_exe} PROPERTIES AUTOMOC ON)
    target_link_libraries(${_exe} PRIVATE test_core_main)
  else()
    target_link_libraries(${_exe} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${_exe} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(T_UI OR T_QT)
    velt_shared_pch(${_exe} VELT_TEST_PCH_OWNER ${VELT_QT_PCH} <gtest/gtest.h>)
  endif()
  gtest_discover_tests(${_exe} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Unity batches (VELT_UNITY) join several units of a target into one, and
# which units share a batch shifts whenever a file is added.  So a file-local
# name (anonymous namespace, static function or constant, macro) is unique
# within its library or test program: named after its file where a plain
# name would repeat another unit's.  A test file with helpers of its own
# keeps its whole body in a namespace named after the file instead.

# Precompiled Qt Widgets headers for the user-interface layers and the Qt
# test programs: the headers most of their units include, parsed once per
# target instead of once per unit.
set(VELT_QT_PCH <QApplication> <QCheckBox> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit>
  <QMessageBox> <QPushButton> <QTimer> <QVBoxLayout> <QWidget> <memory> <string> <vector>)
# GCC 12 reports bogus bounds and overflow faults inside std::string's
# inlined copies once the library headers come from a precompiled header
# (fixed in GCC 13); the sanitizer build checks bounds at run time.
set(_gcc12 $<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>)
set(VELT_PCH_FLAGS $<${_gcc12}:-Wno-array-bounds> $<${_gcc12}:-Wno-stringop-overflow>
  $<${_gcc12}:-Wno-stringop-overread>)
function(velt_qt_pch)
  foreach(target ${ARGN})
    get_target_property(_type ${target} TYPE)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      velt_shared_pch(${target} VELT_LIB_PCH_OWNER ${VELT_QT_PCH})
    endif()
  endforeach()
endfunction()

# One precompiled header per kind of target instead of one per target: the
# first target of a kind compiles it, the later ones reuse its file (a
# library's, built position independent, would not fit a program).  The
# reusers' own Qt modules' defines do not reach these headers, and the build
# refuses a header that does not fit (-Winvalid-pch with -Werror).
#   velt_shared_pch(<target> <owner property> <headers...>)
function(velt_shared_pch target owner)
  get_property(_owner GLOBAL PROPERTY ${owner})
  if(_owner)
    target_precompile_headers(${target} REUSE_FROM ${_owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY ${owner} ${target})
  endif()
  target_compile_options(${target} PRIVATE ${VELT_PCH_FLAGS})
endfunction()
