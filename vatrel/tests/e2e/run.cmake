# Runs Vatrel headless on a script and checks what a player would see or what it reports.
#   cmake -DEXE=... -DSCRIPT=... -DWORKDIR=... [-DARGS=a|b] [-DEXPECT=re1|re2] [-DREJECT=re|...]
#         [-DEXIT=code] [-DVIDEO=sdl-video-driver] [-DSHOTCHECK=tool] [-DPIXELS=file,x,y,w,h,rrggbb,min[,max]|...]
#         [-DLAND=n -DLIFE_MIN=x -DFUEL_MIN=y] -P run.cmake
# EXPECT: regular expressions standard error must match; REJECT: ones it must not match.
# PIXELS: screenshot checks, at least `min` (and at most `max`) pixels of the colour in the
# rectangle. LAND with LIFE_MIN / FUEL_MIN: the margin a run kept on land n, from the ticks the
# trace shows on it: its life never below x, its fuel never below y.
# [-DBASE=folder [-DPUT=dest=src|...] [-DREMOVE=file|...] [-DAPPEND=file=text|...]]: the run uses a
# fresh copy of the program folder BASE (EXE is then the name of the program in it), with files
# replaced, removed or added to (names relative to the folder). [-DLIMIT=seconds]: the time the
# run may take (1700 s when not given).
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/RunChecks.cmake)
run_checks_split(EXPECT REJECT ARGS PIXELS PUT REMOVE APPEND)
if(NOT VIDEO)
  set(VIDEO offscreen)
endif()
if(NOT LIMIT)
  set(LIMIT 1700)
endif()
file(MAKE_DIRECTORY ${WORKDIR})
if(BASE)
  set(program ${WORKDIR}/program)
  file(REMOVE_RECURSE ${program})
  file(COPY ${BASE}/ DESTINATION ${program})
  foreach(item ${PUT})
    string(REGEX REPLACE "=.*" "" dest "${item}")
    string(REGEX REPLACE "^[^=]*=" "" src "${item}")
    configure_file(${src} ${program}/${dest} COPYONLY)
  endforeach()
  foreach(item ${REMOVE})
    file(REMOVE ${program}/${item})
  endforeach()
  foreach(item ${APPEND})
    string(REGEX REPLACE "=.*" "" dest "${item}")
    string(REGEX REPLACE "^[^=]*=" "" text "${item}")
    file(APPEND ${program}/${dest} "${text}")
  endforeach()
  set(EXE ${program}/${EXE})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=${VIDEO} SDL_AUDIODRIVER=dummy
          PLATFORM_SCRIPT=${SCRIPT} VATREL_TRACE=1 ${EXE} ${ARGS}
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE rc
  ERROR_VARIABLE err
  OUTPUT_VARIABLE out
  TIMEOUT ${LIMIT})
file(WRITE ${WORKDIR}/stderr.txt "${err}")
set(failed "")
run_checks(failed "${rc}" "${err}" ${WORKDIR})
if(DEFINED LAND)
  string(REGEX MATCHALL "land ${LAND} x [^\n]* fuel [-0-9.]+ life [-0-9.]+" ticks "${err}")
  if(NOT ticks)
    string(APPEND failed "no tick on land ${LAND} in the trace\n")
  endif()
  set(lowest_fuel "")
  set(lowest_life "")
  foreach(t IN LISTS ticks)
    string(REGEX MATCH "fuel ([-0-9.]+) life ([-0-9.]+)$" _ "${t}")
    if(lowest_fuel STREQUAL "" OR CMAKE_MATCH_1 LESS lowest_fuel)
      set(lowest_fuel ${CMAKE_MATCH_1})
    endif()
    if(lowest_life STREQUAL "" OR CMAKE_MATCH_2 LESS lowest_life)
      set(lowest_life ${CMAKE_MATCH_2})
    endif()
  endforeach()
  if(DEFINED LIFE_MIN AND ticks AND lowest_life LESS LIFE_MIN)
    string(APPEND failed "life fell to ${lowest_life} on land ${LAND}, below the margin ${LIFE_MIN}\n")
  endif()
  if(DEFINED FUEL_MIN AND ticks AND lowest_fuel LESS FUEL_MIN)
    string(APPEND failed "fuel fell to ${lowest_fuel} on land ${LAND}, below the margin ${FUEL_MIN}\n")
  endif()
endif()
run_checks_report("${failed}" vatrel "${err}" ${WORKDIR}/stderr.txt)
