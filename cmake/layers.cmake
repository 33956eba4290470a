# The libraries of the workstation, their folders and the includes allowed
# between them (docs/architecture.md).  Read by the top CMakeLists.txt, which
# makes one library of each row, and by check_layers.cmake, which fails the
# build on an include the table does not allow.
#
# One row per library:  <library> | <tier> | <folders> | <uses> | <links>
#   tier     free: widget-free, links Qt Core (Network, Sql) at most;
#            ui: the widget tier, precompiled Qt Widgets headers.
#   folders  the folders it is built from; a folder nested in another one
#            (trading/logic in trading) belongs to its own row only.
#   uses     the libraries it may include and links, directly; a library
#            may also include what those may, and nothing else.  Two
#            libraries that do not reach each other this way are siblings
#            and never include each other.
#   links    outside libraries.
# Rows go bottom to top: a row uses only rows above it in this list.
set(VELT_LAYERS
  "platform      |free| platform                                  | | Qt6::Core Threads::Threads"
  "velt_base     |free| core/values core/texts core/log core/wire | platform | ZLIB::ZLIB"
  "velt_settings |free| settings                                  | velt_base |"
  "velt_model    |free| core/model core/options core/columns core/logs | velt_settings |"
  "velt_session  |free| session                                   | velt_model | Qt6::Network"
  "velt_records  |free| records                                   | velt_session |"
  "velt_trading_logic |free| trading/logic                        | velt_records |"
  "velt_security |free| security                                  | velt_records |"
  "velt_exchange |free| exchange                                  | velt_trading_logic | Qt6::Sql pugixml::pugixml ${CMAKE_DL_LIBS}"
  "velt_ui_common |ui| ui/common                                  | velt_security | Qt6::Gui Qt6::Widgets"
  "velt_windows  |ui| windows                                     | velt_ui_common | Qt6::PrintSupport Qt6::Charts"
  "velt_trading  |ui| trading                                     | velt_ui_common velt_trading_logic |"
  "velt_admin    |ui| admin                                       | velt_ui_common |"
  "velt_security_ui |ui| security/ui                              | velt_ui_common velt_security velt_trading_logic | Qt6::PrintSupport Qt6::PdfWidgets"
  "velt_exchange_ui |ui| exchange/ui                              | velt_exchange | Qt6::Gui Qt6::Widgets"
  "velt_ui_main  |ui| ui/main   | velt_windows velt_trading velt_admin velt_security_ui velt_exchange_ui | Qt6::Multimedia"
  "client        |app| app                                        | velt_ui_main |")

# The libraries the fuzz targets exercise, instrumented for libFuzzer's
# coverage when the fuzz targets are built (VELT_FUZZ); every library there
# has code.  In the test programs linking them the instrumentation only
# counts: its callbacks do nothing without libFuzzer.
set(VELT_FUZZ_COVERED platform velt_base velt_settings velt_model velt_session velt_records
  velt_security)

# Splits row <row> into <prefix>_NAME, _TIER, _DIRS, _USES, _LINKS.
function(velt_layer_row row prefix)
  if(NOT row MATCHES "^([^|]*)[|]([^|]*)[|]([^|]*)[|]([^|]*)[|]([^|]*)$")
    message(FATAL_ERROR "cmake/layers.cmake: a row needs five cells: ${row}")
  endif()
  set(_cell_NAME "${CMAKE_MATCH_1}")
  set(_cell_TIER "${CMAKE_MATCH_2}")
  set(_cell_DIRS "${CMAKE_MATCH_3}")
  set(_cell_USES "${CMAKE_MATCH_4}")
  set(_cell_LINKS "${CMAKE_MATCH_5}")
  foreach(key NAME TIER DIRS USES LINKS)
    string(STRIP "${_cell_${key}}" _cell)
    string(REGEX REPLACE "[ \t]+" ";" _cell "${_cell}")
    set(${prefix}_${key} "${_cell}" PARENT_SCOPE)
  endforeach()
endfunction()

# The library owning a path relative to the project (the row of the longest
# folder that holds it), empty for a path outside every row.
function(velt_layer_owner path out)
  set(_best "")
  set(_best_len 0)
  foreach(row ${VELT_LAYERS})
    velt_layer_row("${row}" _r)
    foreach(dir ${_r_DIRS})
      string(LENGTH "${dir}/" _len)
      string(SUBSTRING "${path}" 0 ${_len} _head)
      if(_head STREQUAL "${dir}/" AND _len GREATER _best_len)
        set(_best ${_r_NAME})
        set(_best_len ${_len})
      endif()
    endforeach()
  endforeach()
  set(${out} "${_best}" PARENT_SCOPE)
endfunction()
