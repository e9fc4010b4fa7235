# Fails when a file under src/ includes a header of a folder that lies above its own:
#
#   common <- env <- titles
#                 <- geology <- records <- driver <- cli, app
#   common <- plot <- cli, app
#
# titles and geology do not include each other. Run: cmake -DSRC=<repo>/src -P include_direction.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SRC)
  message(FATAL_ERROR "SRC is not set")
endif()

set(allowed_common  common)
set(allowed_plot    common plot)
set(allowed_env     common env)
set(allowed_titles  common env titles)
set(allowed_geology common env geology)
set(allowed_records common env geology records)
set(allowed_driver  common env titles geology records driver)
set(allowed_cli     common env titles geology records driver plot cli)
set(allowed_app     common env titles geology records driver plot app)

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SRC} ${SRC}/*)
set(faults "")
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${SRC}/${folder})
    continue()
  endif()
  if(NOT DEFINED allowed_${folder})
    string(APPEND faults "\n  src/${folder}: a folder without a place in the layers (add it here and in CMakeLists.txt)")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/${folder}/*.cpp ${SRC}/${folder}/*.hpp ${SRC}/${folder}/*.h)
  foreach(file ${files})
    file(STRINGS ${SRC}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      if(line MATCHES "\"([^/\"]+)/[^\"]*\"")
        set(target ${CMAKE_MATCH_1})
        if(IS_DIRECTORY ${SRC}/${target} AND NOT target IN_LIST allowed_${folder})
          string(STRIP "${line}" line)
          string(APPEND faults "\n  src/${file}: ${line} (src/${folder} may include only: ${allowed_${folder}})")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes against the layer direction:${faults}")
endif()
message(STATUS "Include direction: no include against it")
