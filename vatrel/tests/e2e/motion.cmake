# Runs a game headless on a script that shoots every frame of a stretch of play, then checks the
# motion in those frames with motioncheck (shared by the games' tests).
#   cmake -DEXE=program [-DARGS=a|b] -DWORKDIR=dir [-DLEAD=script] -DSTART=ms -DCOUNT=n
#         -DMOTIONCHECK=tool -DCHECKS=check|check... -P motion.cmake
# LEAD: a script played first (for instance the menu clicks that start a game); then the run
# waits START ms and shoots COUNT consecutive frames. Each check is motioncheck's arguments
# before the frames, separated by commas: "colour,X,Y,W,H,RRGGBB,AXIS,MIN" or
# "shift,X,Y,W,H,AXIS,MIN".
file(REMOVE_RECURSE ${WORKDIR}/frames)
file(MAKE_DIRECTORY ${WORKDIR}/frames)
set(script "")
if(LEAD)
  file(READ ${LEAD} script)
  string(APPEND script "\n")
endif()
string(APPEND script "wait ${START}\n")
# Frames are 1000/60 ms apart: waits of 16, 17 and 17 ms land on one frame each.
set(frames "")
set(waits 17 16 17)
foreach(i RANGE 1 ${COUNT})
  if(i LESS 10)
    set(name f00${i}.png)
  elseif(i LESS 100)
    set(name f0${i}.png)
  else()
    set(name f${i}.png)
  endif()
  math(EXPR w "${i} % 3")
  list(GET waits ${w} ms)
  string(APPEND script "shot frames/${name}\nwait ${ms}\n")
  list(APPEND frames ${WORKDIR}/frames/${name})
endforeach()
file(WRITE ${WORKDIR}/motion.script "${script}")
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
          PLATFORM_SCRIPT=${WORKDIR}/motion.script PLATFORM_DRAW=shots ${EXE} ${ARGS}
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE rc
  ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game ended with ${rc}:\n${err}")
endif()
string(REPLACE "|" ";" CHECKS "${CHECKS}")
set(failed FALSE)
foreach(check IN LISTS CHECKS)
  string(REPLACE "," ";" args "${check}")
  execute_process(COMMAND ${MOTIONCHECK} ${args} ${frames} RESULT_VARIABLE crc OUTPUT_VARIABLE out
                  ERROR_VARIABLE cerr)
  message("${check}: ${out}${cerr}")
  if(NOT crc EQUAL 0)
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "uneven motion (frames in ${WORKDIR}/frames)")
endif()
