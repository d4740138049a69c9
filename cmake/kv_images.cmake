# kv_use_images(target): the target's resource scripts (its .rc sources, in the calling
# folder) may name the drawn images as "images/<name>" (tools/images/draw_images.py), and are
# compiled again when the drawings change.
function(kv_use_images target)
  add_dependencies(${target} kv_images)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR})
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    if(source MATCHES "\\.rc$")
      set_property(SOURCE ${source} APPEND PROPERTY OBJECT_DEPENDS ${KV_IMAGES_STAMP})
    endif()
  endforeach()
endfunction()
