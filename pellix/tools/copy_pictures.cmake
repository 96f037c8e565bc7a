# Copies the pictures (png, bmp, jpg) found under the other games' build folders into the
# editor's textures folder, so the texture list offers them. Run at every build; games not
# built yet are skipped. A name already taken by a different picture gets the game's prefix.
# The tests' folders are left out (their screenshots are not textures), and so are links (a
# test's program folder links the game's data).
# Usage: cmake -DBUILD_ROOT=<build> -DDEST=<build>/Textures -P copy_pictures.cmake
cmake_policy(SET CMP0009 NEW)
foreach(game rozidiz vatrel kimbrel orvane)
  set(root "${BUILD_ROOT}/${game}")
  if(NOT IS_DIRECTORY "${root}")
    continue()
  endif()
  file(GLOB_RECURSE pictures LIST_DIRECTORIES false
       "${root}/*.png" "${root}/*.PNG" "${root}/*.bmp" "${root}/*.BMP"
       "${root}/*.jpg" "${root}/*.JPG" "${root}/*.jpeg" "${root}/*.JPEG")
  foreach(pic ${pictures})
    file(RELATIVE_PATH rel "${root}" "${pic}")
    if(rel MATCHES "(^|/)tests/")
      continue()
    endif()
    get_filename_component(name "${pic}" NAME)
    set(dest "${DEST}/${name}")
    if(EXISTS "${dest}")
      file(SHA256 "${pic}" a)
      file(SHA256 "${dest}" b)
      if(NOT a STREQUAL b)
        set(dest "${DEST}/${game}_${name}")
      endif()
    endif()
    file(COPY_FILE "${pic}" "${dest}" ONLY_IF_DIFFERENT)
  endforeach()
endforeach()
