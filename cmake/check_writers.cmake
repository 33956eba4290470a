# Fails when product code writes a file or makes a folder by a call of its
# own instead of through platform/private_file.h or platform/atomic_file.h,
# which make files 0600 and folders 0700 whatever the umask, never follow a
# link in the file's place and replace files whole.  Reading is not looked at
# (fopen "rb", ifstream).  A memory buffer opens with QBuffer::WriteOnly.
# The trading API library makes its own folders and shared tables, relative
# to an opened folder and refusing links, and is looked at for the rest.
# Run as: cmake -DSOURCE_DIR=<project> -P check_writers.cmake

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

set(_folders updater tradeapi tokenlib)
foreach(row ${VELT_LAYERS})
  velt_layer_row("${row}" _r)
  list(APPEND _folders ${_r_DIRS})
endforeach()
list(REMOVE_ITEM _folders platform)

set(_globs "")
foreach(dir ${_folders})
  foreach(ext h cpp inc)
    list(APPEND _globs ${SOURCE_DIR}/${dir}/*.${ext})
  endforeach()
endforeach()
file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR} ${_globs})
list(REMOVE_DUPLICATES _files)

set(_writes "fopen[ \t]*\\([^;]*\"(w|a|r[bt]?\\+)|std::(basic_)?o?fstream|BIO_new_file[ \t]*\\([^;]*\"[wa]|QSaveFile|(QFile|QIODevice)::(WriteOnly|Append|ReadWrite)|create_director(y|ies)[ \t]*\\(|mkpath[ \t]*\\(|[^A-Za-z0-9_]open(at)?[ \t]*\\([^;]*O_CREAT")
set(_folder_calls "(^|[^A-Za-z0-9_])mkdir[ \t]*\\(")

set(_faults "")
foreach(file ${_files})
  set(_pattern "${_writes}")
  if(NOT file MATCHES "^tradeapi/")
    string(APPEND _pattern "|${_folder_calls}")
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} _lines REGEX "${_pattern}")
  foreach(line ${_lines})
    if(file MATCHES "^tradeapi/" AND line MATCHES "openat[ \t]*\\(dirFd, name, O_RDWR \\| O_CREAT \\| O_EXCL \\| O_NOFOLLOW")
      continue()
    endif()
    string(STRIP "${line}" line)
    string(APPEND _faults "  ${file}: ${line}\n")
  endforeach()
endforeach()
if(_faults)
  message(FATAL_ERROR "Files written or folders made past platform/private_file.h and platform/atomic_file.h:\n${_faults}")
endif()
