# Fails when a source file includes a project header its library may not
# use, by the table of cmake/layers.cmake: a library includes its own folders
# and what its uses reach, siblings never each other.  The widget-free tier
# includes no Qt Widgets, Gui, Charts, Multimedia or Print Support header
# either.  The public headers of the trading API library (the shared record
# layouts, the lock wait) may be included from anywhere.
# Run as: cmake -DSOURCE_DIR=<project> -P check_layers.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

# The libraries each library reaches through its uses, itself included.
set(_names "")
foreach(row ${VELT_LAYERS})
  velt_layer_row("${row}" _r)
  set(_reach "${_r_NAME}")
  foreach(used ${_r_USES})
    if(NOT DEFINED _reach_${used})
      message(FATAL_ERROR "cmake/layers.cmake: ${_r_NAME} uses ${used}, which is not a row above it")
    endif()
    list(APPEND _reach ${_reach_${used}})
  endforeach()
  list(REMOVE_DUPLICATES _reach)
  set(_reach_${_r_NAME} "${_reach}")
  set(_tier_${_r_NAME} "${_r_TIER}")
  list(APPEND _names ${_r_NAME})
endforeach()

set(_globs "")
foreach(row ${VELT_LAYERS})
  velt_layer_row("${row}" _r)
  foreach(dir ${_r_DIRS})
    foreach(ext h cpp inc)
      list(APPEND _globs ${SOURCE_DIR}/${dir}/*.${ext})
    endforeach()
  endforeach()
endforeach()
file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR} ${_globs})
list(REMOVE_DUPLICATES _files)

# Widget types the widget-free tier may not name, not even declared ahead.
set(_widget_names "QLineEdit|QCheckBox|QComboBox|QWidget|QAbstractButton|QRadioButton|QSpinBox|QDateEdit|QLabel|QPlainTextEdit|QTextEdit|QPushButton|QDialog|QGroupBox|QListWidget|QTreeWidget|TRadioGroup")

set(_faults "")
foreach(file ${_files})
  velt_layer_owner("${file}" _own)
  if(_tier_${_own} STREQUAL "free")
    file(STRINGS ${SOURCE_DIR}/${file} _named REGEX "(^|[^A-Za-z0-9_])(${_widget_names})([^A-Za-z0-9_]|$)")
    foreach(line ${_named})
      string(REGEX MATCH "(${_widget_names})" _name "${line}")
      string(APPEND _faults "  ${file}: names the widget type ${_name} in the widget-free tier\n")
    endforeach()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${_includes})
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
      set(_inc "${CMAKE_MATCH_1}")
      if(_tier_${_own} STREQUAL "free"
         AND _inc MATCHES "^(QtWidgets|QtGui|QtCharts|QtMultimedia|QtPrintSupport)/|^(${_widget_names})$")
        string(APPEND _faults "  ${file}: includes <${_inc}> in the widget-free tier\n")
      endif()
      continue()
    endif()
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _inc "${line}")
    if(_inc STREQUAL "tradeapi/Vornalis.h" OR _inc STREQUAL "tradeapi/lock_wait.h"
       OR _inc STREQUAL "tokenlib/Idll.h")
      continue()
    endif()
    velt_layer_owner("${_inc}" _target)
    if(_target STREQUAL "")
      # A header beside the file, or a project folder outside the libraries.
      if(_inc MATCHES "^(tradeapi|tokenlib|updater|tests)/")
        string(APPEND _faults "  ${file}: includes ${_inc}\n")
      endif()
    elseif(NOT _target IN_LIST _reach_${_own})
      string(APPEND _faults "  ${file} (${_own}): includes ${_inc} of ${_target}, which it may not use\n")
    endif()
  endforeach()
endforeach()
if(_faults)
  message(FATAL_ERROR "Includes against the table of libraries (cmake/layers.cmake):\n${_faults}")
endif()
