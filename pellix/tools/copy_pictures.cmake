# Copies the pictures (png, bmp, jpg) found under the other games' build folders into the
# editor's textures folder, so the texture list offers them. Run at every build; games not
# built yet are skipped. A name already taken by a different picture gets the game's prefix.
# Usage: cmake -DBUILD_ROOT=<build> -DDEST=<build>/Textures -P copy_pictures.cmake
foreach(game rozidiz vatrel kimbrel orvane)
  set(root "${BUILD_ROOT}/${game}")
  if(NOT IS_DIRECTORY "${root}")
    continue()
  endif()
  file(GLOB_RECURSE pictures LIST_DIRECTORIES false
       "${root}/*.png" "${root}/*.PNG" "${root}/*.bmp" "${root}/*.BMP"
       "${root}/*.jpg" "${root}/*.JPG" "${root}/*.jpeg" "${root}/*.JPEG")
  foreach(pic ${pictures})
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
