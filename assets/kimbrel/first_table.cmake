# Puts the starting champions table beside the program only when there is none yet: once the
# game has run, that file is the player's table, and no build may replace it.
#   cmake -DSRC=scores.top -DDST=build/kimbrel/scores.top -P first_table.cmake
if(NOT EXISTS ${DST})
  get_filename_component(dir ${DST} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${SRC} ${DST})
endif()
