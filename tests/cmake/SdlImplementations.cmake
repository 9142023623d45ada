# The SDL 1.2 implementations that the whole-program tests run on, told apart by the
# version each reports when it is loaded: the one the system gives every program, and,
# where that is the classic library, Debian's sdl12-compat from its private directory.
#   SDL_IMPLEMENTATIONS             the names, "classic" and/or "sdl12compat"
#   SDL_IMPLEMENTATION_<name>_PATH  the directory to put first on LD_LIBRARY_PATH, or empty
set(_probe "${CMAKE_BINARY_DIR}/sdl_version_probe")
try_compile(_probe_built "${CMAKE_BINARY_DIR}/sdl_version_probe_build"
  SOURCES "${CMAKE_CURRENT_LIST_DIR}/sdl_version_probe.cpp"
  LINK_LIBRARIES PkgConfig::SDL12
  CXX_STANDARD 20
  COPY_FILE "${_probe}"
  OUTPUT_VARIABLE _probe_log)
if(NOT _probe_built)
  message(FATAL_ERROR "Could not build a program against SDL 1.2:\n${_probe_log}")
endif()

# The implementation the probe loads with the given library directory first ("" for none).
# A cross build runs it through the emulator that runs its tests.
function(_sdl_implementation_with directory result)
  set(command ${CMAKE_CROSSCOMPILING_EMULATOR} "${_probe}")
  if(directory)
    set(command ${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${directory}" ${command})
  endif()
  execute_process(COMMAND ${command} OUTPUT_VARIABLE version RESULT_VARIABLE status
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT version MATCHES "^1\\.2\\.([0-9]+)$")
    set(${result} "" PARENT_SCOPE)
  elseif(CMAKE_MATCH_1 GREATER_EQUAL 50)
    set(${result} sdl12compat PARENT_SCOPE)
  else()
    set(${result} classic PARENT_SCOPE)
  endif()
endfunction()

_sdl_implementation_with("" _system)
if(NOT _system)
  message(FATAL_ERROR "A program built against SDL 1.2 does not start: ${_probe}")
endif()
set(SDL_IMPLEMENTATIONS ${_system})
set(SDL_IMPLEMENTATION_${_system}_PATH "")

if(_system STREQUAL "classic")
  # The directory of the sdl12-compat library that the launcher loads there too.
  get_filename_component(_compat_directory "${KULIBRIX_COMPAT_LIBRARY}" DIRECTORY)
  _sdl_implementation_with("${_compat_directory}" _private)
  if(_private STREQUAL "sdl12compat")
    list(APPEND SDL_IMPLEMENTATIONS sdl12compat)
    set(SDL_IMPLEMENTATION_sdl12compat_PATH "${_compat_directory}")
  endif()
endif()
message(STATUS "SDL 1.2 implementations for the whole-program tests: ${SDL_IMPLEMENTATIONS}")
