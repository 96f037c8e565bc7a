# Runs Kimbrel headless on a script in a program folder of its own and checks what a player would
# see or keep.
#   cmake -DEXE=prog -DDATA=build/kimbrel -DSCRIPT=... -DWORKDIR=... [-DMUSIC=0] [-DSCORES=file]
#         [-DEXPECT=re|...] [-DREJECT=re|...] [-DEXIT=code] [-DSHOTCHECK=tool]
#         [-DPIXELS=file,x,y,w,h,rrggbb,min[,max]|...] [-DSCORES_AFTER=file]
#         [-DFOLDER_FOR=data/file] -P run.cmake
# The folder gets the program, the engine and links to the data (without "music" when MUSIC is
# 0), and SCORES as its "scores.top" (none when not given). The program runs from WORKDIR/run,
# not its own folder, so the data must be found beside the program. EXPECT: regular expressions
# standard error must match; REJECT: ones it must not match. PIXELS: screenshot checks.
# SCORES_AFTER: the file "scores.top" must then equal. PUT: "file>name|..." files put into the
# program folder; AFTER: "name>file|..." files there that must then equal the given ones;
# ABSENT: "name|..." files there that must then be gone. DAMAGE: "data/file>how|..." changes a
# shipped data file in this folder only (the rest of its folder is linked file by file): how is
# "missing" (no such file), "cut:N" (its first N bytes), or the path of a file to put there.
include(${CMAKE_CURRENT_LIST_DIR}/../../../../cmake/RunChecks.cmake)
run_checks_split(EXPECT REJECT PIXELS PUT AFTER ABSENT DAMAGE)
set(prog ${WORKDIR}/program)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${prog} ${WORKDIR}/run)
file(COPY ${DATA}/${EXE} ${DATA}/libomega.so DESTINATION ${prog})
set(folders pictures fonts sounds levels)
if(NOT MUSIC STREQUAL "0")
  list(APPEND folders music)
endif()
# A data folder of this program's own: its files linked one by one, so that one can be changed.
function(own_folder dir)
  list(FIND folders "${dir}" at)
  if(at EQUAL -1)
    return()
  endif()
  list(REMOVE_ITEM folders ${dir})
  set(folders ${folders} PARENT_SCOPE)
  file(MAKE_DIRECTORY ${prog}/${dir})
  file(GLOB entries RELATIVE ${DATA}/${dir} ${DATA}/${dir}/*)
  foreach(e ${entries})
    file(CREATE_LINK ${DATA}/${dir}/${e} ${prog}/${dir}/${e} SYMBOLIC)
  endforeach()
endfunction()
# FOLDER_FOR=levels/levelN.map puts a folder in that data file's place.
if(FOLDER_FOR)
  get_filename_component(blocked_dir ${FOLDER_FOR} DIRECTORY)
  own_folder(${blocked_dir})
  file(REMOVE ${prog}/${FOLDER_FOR})
  file(MAKE_DIRECTORY ${prog}/${FOLDER_FOR})
endif()
foreach(damage ${DAMAGE})
  string(REPLACE ">" ";" damage "${damage}")
  list(GET damage 0 name)
  list(GET damage 1 how)
  get_filename_component(dir ${name} DIRECTORY)
  own_folder(${dir})
  file(REMOVE ${prog}/${name})
  if(how MATCHES "^cut:([0-9]+)$")
    execute_process(COMMAND head -c ${CMAKE_MATCH_1} ${DATA}/${name} OUTPUT_FILE ${prog}/${name})
  elseif(NOT how STREQUAL "missing")
    file(COPY_FILE ${how} ${prog}/${name})
  endif()
endforeach()
foreach(f ${folders})
  file(CREATE_LINK ${DATA}/${f} ${prog}/${f} SYMBOLIC)
endforeach()
if(SCORES)
  file(COPY_FILE ${SCORES} ${prog}/scores.top)
endif()
foreach(put ${PUT})
  string(REPLACE ">" ";" put "${put}")
  list(GET put 0 from)
  list(GET put 1 name)
  file(COPY_FILE ${from} ${prog}/${name})
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
          PLATFORM_SCRIPT=${SCRIPT} PLATFORM_DRAW=shots KIMBREL_TRACE=1 ${prog}/${EXE}
  WORKING_DIRECTORY ${WORKDIR}/run
  RESULT_VARIABLE rc
  ERROR_VARIABLE err
  OUTPUT_VARIABLE out
  TIMEOUT 300)
file(WRITE ${WORKDIR}/stderr.txt "${err}")
set(failed "")
run_checks(failed "${rc}" "${err}" ${WORKDIR}/run)
if(SCORES_AFTER)
  file(READ ${SCORES_AFTER} want)
  if(EXISTS ${prog}/scores.top)
    file(READ ${prog}/scores.top got)
  else()
    set(got "(no file)")
  endif()
  if(NOT got STREQUAL want)
    string(APPEND failed "scores.top is:\n${got}\nexpected:\n${want}\n")
  endif()
endif()
foreach(after ${AFTER})
  string(REPLACE ">" ";" after "${after}")
  list(GET after 0 name)
  list(GET after 1 wantfile)
  file(READ ${wantfile} want HEX)
  set(got "(no file)")
  if(EXISTS ${prog}/${name})
    file(READ ${prog}/${name} got HEX)
  endif()
  if(NOT got STREQUAL want)
    string(APPEND failed "${name} differs from ${wantfile}\n")
  endif()
endforeach()
foreach(name ${ABSENT})
  if(EXISTS ${prog}/${name})
    string(APPEND failed "${name} is still there\n")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed}full standard error: ${WORKDIR}/stderr.txt\n${err}")
endif()
