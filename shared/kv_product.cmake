# The product's shared sources (outside the class library): one library that the program and
# the shell extension link. It may use the class library, never the reverse: its headers are
# seen as "<area>/<file>.h" only through its own include view, which no class-library target
# has on its path.
#   settings/  the settings records of entries and of the program, and their tables
#   program/   the program-wide configuration and the splash rule
#   filters/   the record filters of skipping iterators and the send button's drawer
set(KV_PRODUCT_AREAS settings program filters)
set(KV_PRODUCT_VIEW ${CMAKE_CURRENT_BINARY_DIR}/product_view)
file(REMOVE_RECURSE ${KV_PRODUCT_VIEW})
set(KV_PRODUCT_SOURCES)
foreach(area ${KV_PRODUCT_AREAS})
  file(MAKE_DIRECTORY ${KV_PRODUCT_VIEW}/${area})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.rc)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${KV_PRODUCT_VIEW}/${area}/${name} SYMBOLIC)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp)
  list(APPEND KV_PRODUCT_SOURCES ${sources})
endforeach()

add_library(kv_product STATIC ${KV_PRODUCT_SOURCES})
target_include_directories(kv_product PUBLIC ${KV_PRODUCT_VIEW})
target_link_libraries(kv_product PUBLIC kv_classes)
kv_precompile_headers(kv_product)
