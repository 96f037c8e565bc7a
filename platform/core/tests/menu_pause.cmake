# Plays a game's script twice, headless: as it is, and with the player's menu opened (F1) at a
# moment of it, left open for a while, paged through and closed again. The two runs must give
# the same game: the same standard error (the games' traces), the same last picture and the
# same files left in the player's folder. Also checks that the menu was on screen meanwhile.
#   cmake -DPROGRAM_DIR=build/vatrel -DEXE=vatrel [-DARGS=windowed] -DSCRIPT=... -DAT=ms
#         -DWORKDIR=... [-DTRACE=VATREL_TRACE] [-DESCAPE=1] -P menu_pause.cmake
# ESCAPE=1: the menu is opened by an Escape the game gives no meaning (it opens once the press
# has gone unread for 50 ms, four frames, at the start of the fifth), closed with F1.
set(open_ms 1500)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})

# The script's lines, with a shot at its end; the menu goes in after the first wait that
# reaches AT.
file(STRINGS ${SCRIPT} lines)
set(plain "")
set(menu "")
set(ms 0)
set(placed FALSE)
foreach(line IN LISTS lines)
  string(APPEND plain "${line}\n")
  string(APPEND menu "${line}\n")
  if(line MATCHES "^wait ([0-9]+)")
    math(EXPR ms "${ms} + ${CMAKE_MATCH_1}")
    if(NOT placed AND NOT ms LESS AT)
      set(placed TRUE)
      # (A shot is taken once the frame's commands are all given: a wait comes after each.)
      if(ESCAPE)
        string(APPEND plain "wait 66\n")
        string(APPEND menu "key tap Escape\nwait 300\nshot ${WORKDIR}/menu.png\nwait ${open_ms}\nkey tap F1\n")
      else()
        string(APPEND menu "key tap F1\nwait 300\nshot ${WORKDIR}/menu.png\nwait 50\nkey tap Down\n"
                           "wait 100\nkey tap Return\nwait 300\nshot ${WORKDIR}/menu-keys.png\nwait 50\n"
                           "key tap Escape\nwait ${open_ms}\nkey tap F1\n")
      endif()
    endif()
  endif()
endforeach()
if(NOT placed)
  message(FATAL_ERROR "the script ends before ${AT} ms")
endif()

function(play name text)
  set(dir ${WORKDIR}/${name})
  file(MAKE_DIRECTORY ${dir}/home)
  # The program from a folder of its own (what it writes beside itself stays there).
  file(GLOB entries RELATIVE ${PROGRAM_DIR} ${PROGRAM_DIR}/*)
  foreach(e IN LISTS entries)
    if(IS_DIRECTORY ${PROGRAM_DIR}/${e})
      file(CREATE_LINK ${PROGRAM_DIR}/${e} ${dir}/${e} SYMBOLIC)
    else()
      file(COPY ${PROGRAM_DIR}/${e} DESTINATION ${dir})
    endif()
  endforeach()
  file(WRITE ${dir}/script.txt "${text}shot ${dir}/end.png\n")
  set(trace)
  if(TRACE)
    set(trace ${TRACE}=1)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PLATFORM_DRAW=shots HOME=${dir}/home
            XDG_DATA_HOME=${dir}/home/data XDG_CONFIG_HOME=${dir}/home/config PLATFORM_SCRIPT=${dir}/script.txt
            ${trace} ${dir}/${EXE} ${ARGS}
    WORKING_DIRECTORY ${dir}
    RESULT_VARIABLE rc
    ERROR_FILE ${dir}/stderr.txt
    OUTPUT_QUIET TIMEOUT 600)
  if(NOT rc EQUAL 0)
    file(READ ${dir}/stderr.txt err)
    message(FATAL_ERROR "${name} run: exit ${rc}\n${err}")
  endif()
endfunction()

play(plain "${plain}")
play(menu "${menu}")

# Shots the script itself takes land in the run's folder.
file(GLOB shots RELATIVE ${WORKDIR}/plain ${WORKDIR}/plain/*.png)
foreach(f stderr.txt end.png ${shots})
  # A game that quits by itself before the script's end takes no last shot in either run.
  if(NOT EXISTS ${WORKDIR}/plain/${f} AND NOT EXISTS ${WORKDIR}/menu/${f})
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORKDIR}/plain/${f} ${WORKDIR}/menu/${f}
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "the run with the menu differs in ${f} (see ${WORKDIR}/plain and ${WORKDIR}/menu)")
  endif()
endforeach()
file(GLOB_RECURSE kept RELATIVE ${WORKDIR}/plain/home ${WORKDIR}/plain/home/*)
file(GLOB_RECURSE kept2 RELATIVE ${WORKDIR}/menu/home ${WORKDIR}/menu/home/*)
if(NOT kept STREQUAL kept2)
  message(FATAL_ERROR "the player's folders differ: '${kept}' and '${kept2}'")
endif()
foreach(f IN LISTS kept)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORKDIR}/plain/home/${f} ${WORKDIR}/menu/home/${f}
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "the run with the menu left ${f} otherwise")
  endif()
endforeach()
if(ESCAPE)
  if(NOT EXISTS ${WORKDIR}/menu.png)
    message(FATAL_ERROR "no shot of the menu")
  endif()
  message(STATUS "same game with the menu opened by Escape")
  return()
endif()
# The menu was there: its shots differ from the game's picture.
foreach(f menu.png menu-keys.png)
  if(NOT EXISTS ${WORKDIR}/${f})
    message(FATAL_ERROR "no shot ${f} of the menu")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORKDIR}/menu.png ${WORKDIR}/menu-keys.png
                RESULT_VARIABLE differ)
if(NOT differ)
  message(FATAL_ERROR "the menu's Keys page looks as its first page")
endif()
message(STATUS "same game with the menu open for ${open_ms} ms")
