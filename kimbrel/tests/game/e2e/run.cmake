# Runs Kimbrel headless on a script, from a folder of its own (a copy of the program beside the
# shipped data and a fresh champions table), and checks what it reports and keeps.
#   cmake -DPROGRAM_DIR=... -DEXE=name -DSCRIPT=... -DWORKDIR=... [-DEXPECT=re1|re2]
#         [-DREJECT=re|...] [-DSCORES=re|...] [-DEXIT=code] [-DDRAW=all]
#         [-DSHOTS=ms:file.png|...] [-DSHOTCHECK=tool -DPIXELS=file,x,y,w,h,rrggbb,min[,max]|...]
#         -P run.cmake
# EXPECT / REJECT: regular expressions standard error must / must not match; SCORES: ones the
# champions table "scores.top" must match afterwards. DRAW=all draws every frame (else only
# the frames shot). SHOTS: screenshots taken once the script's time reaches ms; PIXELS: checks
# of them (see the shell's shotcheck).
include(${CMAKE_CURRENT_LIST_DIR}/../../../../cmake/RunChecks.cmake)
run_checks_split(EXPECT REJECT SCORES SHOTS PIXELS)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
# The program finds its data beside itself: copy the executable (so its folder is this one) and
# link the data folders; the champions table is a copy, since the game rewrites it.
file(COPY ${PROGRAM_DIR}/${EXE} ${PROGRAM_DIR}/libomega.so ${PROGRAM_DIR}/scores.top
     DESTINATION ${WORKDIR})
if(EXISTS ${PROGRAM_DIR}/controller.txt)
  file(COPY ${PROGRAM_DIR}/controller.txt DESTINATION ${WORKDIR})
endif()
foreach(dir pictures sounds fonts levels music)
  if(EXISTS ${PROGRAM_DIR}/${dir})
    file(CREATE_LINK ${PROGRAM_DIR}/${dir} ${WORKDIR}/${dir} SYMBOLIC)
  endif()
endforeach()
set(draw PLATFORM_DRAW=shots)
if(DRAW STREQUAL "all")
  set(draw PLATFORM_DRAW=all)
endif()
if(SHOTS)
  # A copy of the script with the shots after the waits that reach their times.
  file(STRINGS ${SCRIPT} lines)
  set(ms 0)
  set(copy "")
  foreach(line IN LISTS lines)
    string(APPEND copy "${line}\n")
    if(line MATCHES "^wait ([0-9]+)")
      math(EXPR ms "${ms} + ${CMAKE_MATCH_1}")
      while(SHOTS)
        list(GET SHOTS 0 shot)
        string(REPLACE ":" ";" shot "${shot}")
        list(GET shot 0 at)
        list(GET shot 1 png)
        if(ms LESS at)
          break()
        endif()
        string(APPEND copy "shot ${png}\n")
        list(REMOVE_AT SHOTS 0)
      endwhile()
    endif()
  endforeach()
  set(SCRIPT ${WORKDIR}/script.txt)
  file(WRITE ${SCRIPT} "${copy}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
          PLATFORM_SCRIPT=${SCRIPT} ${draw} KIMBREL_TRACE=1 ${WORKDIR}/${EXE}
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE rc
  ERROR_VARIABLE err
  OUTPUT_VARIABLE out
  TIMEOUT 1700)
file(WRITE ${WORKDIR}/stderr.txt "${err}")
set(failed "")
run_checks(failed "${rc}" "${err}" ${WORKDIR})
if(SCORES)
  file(READ ${WORKDIR}/scores.top table)
  foreach(re ${SCORES})
    if(NOT table MATCHES "${re}")
      string(APPEND failed "scores.top lacks: ${re}\n")
    endif()
  endforeach()
endif()
run_checks_report("${failed}" kimbrel "${err}" ${WORKDIR}/stderr.txt)
