# The libraries the desktop game runs on, built for the browser from Debian's source
# packages (unpacked by tools/web/fetch-sources.sh into WEB_DEPS): SDL 2 with its own
# browser back-ends, the SDL 1.2 interface over it, SDL_mixer 1.2 with libmikmod for the
# tune, and SDL_image 1.2's XPM reader. Their own build systems would spend minutes
# probing a compiler whose answers are known; the configuration each needs is given here.

set(SDL2_DIR ${WEB_DEPS}/libsdl2-2.26.5+dfsg)
set(SDL12_DIR ${WEB_DEPS}/sdl12-compat-1.2.68)
set(MIXER_DIR ${WEB_DEPS}/sdl-mixer1.2-1.2.12)
set(MIKMOD_DIR ${WEB_DEPS}/libmikmod-3.3.11.1)
set(IMAGE_DIR ${WEB_DEPS}/sdl-image1.2-1.2.12)
set(GENERATED ${CMAKE_CURRENT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${GENERATED}/sdl2 ${GENERATED}/SDL ${GENERATED}/mikmod)

# Generated files keep their time when their text is the same, so that configuring
# again rebuilds nothing.
function(write_if_changed path text)
  file(WRITE ${path}.new "${text}")
  file(COPY_FILE ${path}.new ${path} ONLY_IF_DIFFERENT)
  file(REMOVE ${path}.new)
endfunction()

# Third-party code is built as its makers wrote it; its warnings are theirs.
set(THIRD_PARTY_FLAGS -w)

# ---- SDL 2
# Its headers, with the browser configuration it ships, less OpenGL: the picture goes
# through SDL's software renderer onto a 2D canvas, which keeps pixels exact and the
# download small.
file(GLOB SDL2_HEADERS ${SDL2_DIR}/include/*.h)
list(FILTER SDL2_HEADERS EXCLUDE REGEX "/SDL_config_emscripten\\.h$")
file(COPY ${SDL2_HEADERS} DESTINATION ${GENERATED}/sdl2)
file(READ ${SDL2_DIR}/include/SDL_config_emscripten.h sdl2_config)
string(REGEX REPLACE "#define SDL_VIDEO_(RENDER_OGL_ES2|OPENGL_ES2|OPENGL_EGL) 1" "" sdl2_config "${sdl2_config}")
write_if_changed(${GENERATED}/sdl2/SDL_config_emscripten.h "${sdl2_config}")

# The SDL 1.2 interface defines the SDL 1.2 names, many of which SDL 2 uses too, so
# every public SDL 2 function is renamed SDL2_... in SDL 2 itself, as its own list of
# exported functions names them.
file(STRINGS ${SDL2_DIR}/src/dynapi/SDL_dynapi_procs.h sdl2_procs REGEX "^SDL_DYNAPI_PROC\\(")
set(renames "/* Generated from SDL 2's list of its functions. */\n#pragma once\n#define SDL2_FUNCTIONS_RENAMED 1\n")
foreach(line IN LISTS sdl2_procs)
  string(REGEX REPLACE "^SDL_DYNAPI_PROC\\([^,]*,SDL_([A-Za-z0-9_]+),.*" "\\1" name "${line}")
  string(APPEND renames "#define SDL_${name} SDL2_${name}\n")
endforeach()
write_if_changed(${GENERATED}/sdl2_renames.h "${renames}")

set(SDL2_SOURCE_DIRS
  . atomic audio audio/dummy audio/disk audio/emscripten cpuinfo events file
  filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten libm
  loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten
  render render/software sensor sensor/dummy stdlib thread thread/generic timer
  timer/unix video video/emscripten video/yuv2rgb)
set(SDL2_SOURCES)
foreach(dir IN LISTS SDL2_SOURCE_DIRS)
  file(GLOB found ${SDL2_DIR}/src/${dir}/*.c)
  list(APPEND SDL2_SOURCES ${found})
endforeach()
add_library(web_sdl2 STATIC ${SDL2_SOURCES})
target_include_directories(web_sdl2 PRIVATE ${GENERATED}/sdl2 ${SDL2_DIR}/src)
target_compile_options(web_sdl2 PRIVATE ${THIRD_PARTY_FLAGS} -include ${GENERATED}/sdl2_renames.h)

# ---- The SDL 1.2 interface over SDL 2
# It finds SDL 2 by name at run time; here SDL 2 is linked into the same program, so
# the names it looks up come from a table of the renamed functions (patched in).
write_if_changed(${GENERATED}/sdl2_linked.c "\
/* Generated: SDL 2's functions by their own names, for the SDL 1.2 interface. */
#include \"sdl2_renames.h\"
#include \"SDL.h\"
#include \"SDL_syswm.h\"
#include <string.h>
#define SDL20_SYM(rc,fn,params,args,ret) { \"SDL_\" #fn, (void *) SDL_##fn },
#define SDL20_SYM_PASSTHROUGH(rc,fn,params,args,ret) SDL20_SYM(rc,fn,params,args,ret)
#define SDL20_SYM_VARARGS(rc,fn,params) SDL20_SYM(rc,fn,params,,)
static const struct { const char *name; void *function; } linked[] = {
#include \"SDL20_syms.h\"
};
void *SDL12COMPAT_LookupLinkedSDL20(const char *name) {
    for (size_t i = 0; i < sizeof linked / sizeof linked[0]; i++) {
        if (strcmp(linked[i].name, name) == 0) return linked[i].function;
    }
    return NULL;
}
")
add_library(web_sdl12 STATIC ${SDL12_DIR}/src/SDL12_compat.c ${GENERATED}/sdl2_linked.c)
set_source_files_properties(${GENERATED}/sdl2_linked.c PROPERTIES
  INCLUDE_DIRECTORIES "${GENERATED};${GENERATED}/sdl2;${SDL12_DIR}/src")
set_source_files_properties(${SDL12_DIR}/src/SDL12_compat.c PROPERTIES
  INCLUDE_DIRECTORIES "${SDL12_DIR}/include;${GENERATED}/sdl2")
target_compile_options(web_sdl12 PRIVATE ${THIRD_PARTY_FLAGS})
target_link_libraries(web_sdl12 PUBLIC web_sdl2)
# What links the SDL 1.2 interface sees its headers as <SDL/SDL.h> and as "SDL.h".
file(GLOB SDL12_HEADERS ${SDL12_DIR}/include/SDL/*.h ${MIXER_DIR}/SDL_mixer.h ${IMAGE_DIR}/SDL_image.h)
file(COPY ${SDL12_HEADERS} DESTINATION ${GENERATED}/SDL)
target_include_directories(web_sdl12 INTERFACE ${GENERATED} ${GENERATED}/SDL)

# ---- libmikmod: the module player, with its loaders and the driver that plays nowhere
# (SDL_mixer takes the mixed samples itself).
file(GLOB MIKMOD_SOURCES ${MIKMOD_DIR}/mmio/*.c ${MIKMOD_DIR}/playercode/*.c
  ${MIKMOD_DIR}/loaders/*.c ${MIKMOD_DIR}/depackers/*.c ${MIKMOD_DIR}/drivers/drv_nos.c
  ${MIKMOD_DIR}/posix/strcasecmp.c)
write_if_changed(${GENERATED}/mikmod/config.h "\
#define HAVE_FCNTL_H 1
#define HAVE_INTTYPES_H 1
#define HAVE_LIMITS_H 1
#define HAVE_MEMCMP 1
#define HAVE_MEMORY_H 1
#define HAVE_SETENV 1
#define HAVE_SNPRINTF 1
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRCASECMP 1
#define HAVE_STRDUP 1
#define HAVE_STRINGS_H 1
#define HAVE_STRING_H 1
#define HAVE_STRSTR 1
#define HAVE_SYS_STAT_H 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_UNISTD_H 1
#define MIKMOD_UNIX 1
#define STDC_HEADERS 1
")
add_library(web_mikmod STATIC ${MIKMOD_SOURCES})
target_include_directories(web_mikmod PRIVATE ${GENERATED}/mikmod PUBLIC ${MIKMOD_DIR}/include)
target_compile_definitions(web_mikmod PRIVATE HAVE_CONFIG_H MIKMOD_BUILD)
target_compile_options(web_mikmod PRIVATE ${THIRD_PARTY_FLAGS})

# ---- SDL_mixer 1.2: WAV effects and the MOD tune through libmikmod, linked in.
add_library(web_mixer STATIC
  ${MIXER_DIR}/mixer.c ${MIXER_DIR}/music.c ${MIXER_DIR}/effect_position.c
  ${MIXER_DIR}/effect_stereoreverse.c ${MIXER_DIR}/effects_internal.c
  ${MIXER_DIR}/load_aiff.c ${MIXER_DIR}/load_voc.c ${MIXER_DIR}/wavestream.c
  ${MIXER_DIR}/music_mod.c ${MIXER_DIR}/dynamic_mod.c)
target_compile_definitions(web_mixer PRIVATE WAV_MUSIC MOD_MUSIC)
target_include_directories(web_mixer PRIVATE ${GENERATED}/SDL)
target_compile_options(web_mixer PRIVATE ${THIRD_PARTY_FLAGS})
target_link_libraries(web_mixer PUBLIC web_sdl12 web_mikmod)

# ---- SDL_image 1.2: its XPM reader alone, the one picture format the game has.
add_library(web_image STATIC ${IMAGE_DIR}/IMG.c ${IMAGE_DIR}/IMG_xpm.c)
target_compile_definitions(web_image PRIVATE LOAD_XPM)
target_include_directories(web_image PRIVATE ${GENERATED}/SDL)
target_compile_options(web_image PRIVATE ${THIRD_PARTY_FLAGS})
target_link_libraries(web_image PUBLIC web_sdl12)
