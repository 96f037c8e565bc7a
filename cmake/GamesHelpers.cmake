# Small helpers shared by every component's CMakeLists.

# games_test(NAME name SOURCES ... LIBS ... [WORKDIR dir] [ENV VAR=VAL ...])
# A GoogleTest executable registered with CTest; runs headless.
function(games_test)
  cmake_parse_arguments(T "" "NAME;WORKDIR" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # test_files.h: a fresh folder of a test's own, a whole file read back.
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/platform/core/tests/support)
  if(NOT T_WORKDIR)
    set(T_WORKDIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${T_WORKDIR})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;QT_QPA_PLATFORM=offscreen;${T_ENV}"
    TIMEOUT 600)
endfunction()

# games_fuzz(NAME name SOURCES ... LIBS ... CORPUS dir [DICT file])
# With GAMES_FUZZ (clang) the target is a libFuzzer binary, run briefly by ./run-tests.
# Without it the same entry point is linked to a replay driver, and CTest replays the seed
# corpus through it, so every input that once crashed stays a regression test.
function(games_fuzz)
  cmake_parse_arguments(F "" "NAME;CORPUS;DICT" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  if(GAMES_FUZZ)
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    if(NOT TARGET fuzz_all)
      add_custom_target(fuzz_all)
    endif()
    add_dependencies(fuzz_all ${F_NAME})
    set(dict "")
    if(F_DICT)
      set(dict "-dict=${F_DICT}")
    endif()
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}|${F_CORPUS}|${dict}\n")
  else()
    target_sources(${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME ${F_NAME}_replay COMMAND ${F_NAME} ${F_CORPUS})
  endif()
endfunction()

# games_bench(NAME name SOURCES ... LIBS ...): a Google Benchmark executable (not a test).
function(games_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# games_program(target folder): put an executable into build/<folder>/ beside its data.
function(games_program target folder)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${folder}
                                             LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${folder})
endfunction()

# games_controller_table(target folder): puts the component's controller.txt (its controller
# mapping table) and keys.txt (its key table, which the player's menu lists) into
# build/<folder>/ beside the program, where platform/core reads them.
function(games_controller_table target folder)
  if(NOT TARGET ${folder}_controller_table)
    set(outputs)
    foreach(name controller.txt keys.txt)
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${name})
      if(EXISTS ${src})
        set(dst ${CMAKE_BINARY_DIR}/${folder}/${name})
        add_custom_command(OUTPUT ${dst} COMMAND ${CMAKE_COMMAND} -E copy ${src} ${dst} DEPENDS ${src})
        list(APPEND outputs ${dst})
      endif()
    endforeach()
    if(NOT outputs)
      return()
    endif()
    add_custom_target(${folder}_controller_table DEPENDS ${outputs})
  endif()
  add_dependencies(${target} ${folder}_controller_table)
endfunction()

# games_pad_script(OUT out TABLE table WIDTH w HEIGHT h SCRIPT in): at build time, the keyboard
# and mouse replay `in` turned into the same replay on a controller through `table`.
function(games_pad_script)
  cmake_parse_arguments(P "" "OUT;TABLE;WIDTH;HEIGHT;SCRIPT" "" ${ARGN})
  add_custom_command(OUTPUT ${P_OUT}
    COMMAND core_pad_script ${P_TABLE} ${P_WIDTH} ${P_HEIGHT} ${P_SCRIPT} ${P_OUT}
    DEPENDS core_pad_script ${P_TABLE} ${P_SCRIPT} VERBATIM)
  get_filename_component(stem ${P_OUT} NAME_WE)
  string(MAKE_C_IDENTIFIER "${CMAKE_CURRENT_BINARY_DIR}_${stem}" id)
  string(MD5 id "${id}")
  add_custom_target(pad_script_${id} ALL DEPENDS ${P_OUT})
endfunction()
