# Adds every .cpp of the calling folder to TARGET.  New files are picked up
# at the next build without touching the list.
function(velt_add_folder_sources target)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_srcs)
    target_sources(${target} PRIVATE ${_srcs})
  endif()
endfunction()

# One GoogleTest program per test folder: test_<name> from every .cpp in it.
#   velt_add_test(NAME <name> LIBS <libs...> [QT])
# QT programs get the shared main that sets up a headless QApplication.
function(velt_add_test)
  cmake_parse_arguments(T "QT" "NAME" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  set(_exe test_${T_NAME})
  add_executable(${_exe} ${_srcs})
  target_include_directories(${_exe} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  if(T_QT)
    set_target_properties(${_exe} PROPERTIES AUTOMOC ON)
    target_link_libraries(${_exe} PRIVATE test_qt_main)
  else()
    target_link_libraries(${_exe} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${_exe} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${_exe} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
