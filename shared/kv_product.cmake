# The product's shared sources (outside the class library): one library that the program and
# the shell extension link. It may use the class library, never the reverse: its headers are
# seen as "<area>/<file>.h" only through its own include view, which no class-library target
# has on its path.
#   settings/  the settings records of entries and of the program, and their tables
#   program/   the program-wide configuration and the splash rule
#   filters/   the record filters of skipping iterators and the send button's drawer
#   entries/   the phonebook entry, its table and entry files, and the one rule for entry names
#   icons/     the entry icons, their table and id counter, drawing with the state marks
#   keys/      the key operations of the security settings (key sets, export, backup)
#   queue/     the send queue of each entry: queued files, their iterator and estimates
#   locator/   the entry locator: directory addresses of the phonebook kept current
#   delivery/  the rules of the delivery settings' pages: enabling, deadline, proposed addresses
#   settings_pages/  the pages, wizard pages and dialogs of the settings records
#   helpsetup/       the instructions a user writes for somebody who does not use the program
#                    yet, the wizard pages that ask for them, and what Finish does with them
#   entry_pages/     the entry's sheets and the new-entry wizard
#   notification/   the result of a delivery counted by outcome, its pop-up and its mail
#   commands/       the entry commands (start the program on an entry, disconnect, its address,
#                   properties, rename, deliveries log) and the program's own commands, with
#                   the entry chooser: the program and the shell extension register the same
#   backup/         the phonebook's Backup and Restore commands and their file
set(KV_PRODUCT_AREAS settings program filters entries icons keys queue locator delivery settings_pages helpsetup entry_pages
                     notification commands backup)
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
# crypt32: the user's data protection of stored passwords; comctl32: the icons' image lists.
target_link_libraries(kv_product PUBLIC kv_classes crypt32 comctl32)
kv_precompile_headers(kv_product)

# The entry icons are drawn at build time into the build's images/ folder, where the resource
# scripts that include icons/aps_entry_icons.rc find them as "images/<name>".
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KV_ENTRY_ICONS_STAMP ${CMAKE_BINARY_DIR}/images/.entry_icons_drawn)
add_custom_command(OUTPUT ${KV_ENTRY_ICONS_STAMP}
                   COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/images/draw_entry_icons.py
                           ${CMAKE_BINARY_DIR}/images
                   COMMAND ${CMAKE_COMMAND} -E touch ${KV_ENTRY_ICONS_STAMP}
                   DEPENDS ${CMAKE_SOURCE_DIR}/tools/images/draw_entry_icons.py ${CMAKE_SOURCE_DIR}/tools/images/draw_images.py
                   COMMENT "Drawing the entry icons")
add_custom_target(kv_entry_icons DEPENDS ${KV_ENTRY_ICONS_STAMP})
# The pages' pictures are the program's images (tools/images/draw_images.py).
add_dependencies(kv_product kv_entry_icons kv_images)
target_include_directories(kv_product PUBLIC $<$<COMPILE_LANGUAGE:RC>:${CMAKE_BINARY_DIR}>)
