# Fails when a source file includes a header of a layer above its own.
# Run as: cmake -DSOURCE_DIR=<project> -P check_layers.cmake
# The ranks follow docs/architecture.md: a folder may include its own rank
# and those below.  The public header of the trading API library holds the
# shared record layouts and may be included from anywhere.

set(_layers
  "platform=0"
  "core/values=1" "core/texts=1" "core/log=1" "core/wire=1"
  "settings=2"
  "core/model=3" "core/options=3" "core/columns=3" "core/logs=3" "session=3"
  "records=4"
  "ui/common=5"
  "windows=6"
  "trading=7"
  "admin=8"
  "security=9"
  "exchange=10"
  "ui/main=11"
  "app=12")

function(_rank_of path out)
  set(_best -1)
  set(_best_len 0)
  foreach(entry ${_layers})
    string(REPLACE "=" ";" _pair "${entry}")
    list(GET _pair 0 _dir)
    list(GET _pair 1 _rank)
    string(LENGTH "${_dir}/" _len)
    string(SUBSTRING "${path}" 0 ${_len} _head)
    if(_head STREQUAL "${_dir}/" AND _len GREATER _best_len)
      set(_best ${_rank})
      set(_best_len ${_len})
    endif()
  endforeach()
  set(${out} ${_best} PARENT_SCOPE)
endfunction()

set(_faults "")
file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
  ${SOURCE_DIR}/core/*.h ${SOURCE_DIR}/core/*.cpp ${SOURCE_DIR}/core/*.inc
  ${SOURCE_DIR}/settings/*.h ${SOURCE_DIR}/settings/*.cpp
  ${SOURCE_DIR}/session/*.h ${SOURCE_DIR}/session/*.cpp
  ${SOURCE_DIR}/records/*.h ${SOURCE_DIR}/records/*.cpp
  ${SOURCE_DIR}/ui/*.h ${SOURCE_DIR}/ui/*.cpp
  ${SOURCE_DIR}/windows/*.h ${SOURCE_DIR}/windows/*.cpp
  ${SOURCE_DIR}/trading/*.h ${SOURCE_DIR}/trading/*.cpp
  ${SOURCE_DIR}/admin/*.h ${SOURCE_DIR}/admin/*.cpp
  ${SOURCE_DIR}/security/*.h ${SOURCE_DIR}/security/*.cpp
  ${SOURCE_DIR}/exchange/*.h ${SOURCE_DIR}/exchange/*.cpp
  ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp)
foreach(file ${_files})
  _rank_of("${file}" _own)
  if(_own LESS 0)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${_includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _inc "${line}")
    if(_inc STREQUAL "tradeapi/Vornalis.h")
      continue()
    endif()
    _rank_of("${_inc}" _target)
    if(_target LESS 0)
      # A header beside the file, or a project folder outside the layers.
      if(_inc MATCHES "^(tradeapi|updater|tests)/")
        string(APPEND _faults "  ${file}: includes ${_inc}\n")
      endif()
    elseif(_target GREATER _own)
      string(APPEND _faults "  ${file}: includes ${_inc} from a layer above\n")
    endif()
  endforeach()
endforeach()
if(_faults)
  message(FATAL_ERROR "Includes against the layers (docs/architecture.md):\n${_faults}")
endif()
