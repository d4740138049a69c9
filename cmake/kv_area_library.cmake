# One library per area folder, each seeing only the headers of the libraries it links: the
# class library's areas (shared/CMakeLists.txt) and the main program's (kstravon/) are built
# this way.
#
# A library's public include folder is its view, a folder of links to its own headers at
# their include path (PREFIX<area>/name.h: "classes/transport/link/name.h", "connection/name.h"),
# never the source tree. A folder that includes a header of a folder it does not link (a
# higher one) does not compile, and kv_check_area_include_views names every such include
# when the build is configured.

# kv_area_library(target FOLDER folder ROOT root VIEWS views GROUP group [PREFIX prefix]
#                 [MAPPED_TO path] [LINKS libraries...]): the library of the area folder. Its
# area is the folder's path from root; its sources are the folder's .cpp files (a folder of
# headers alone makes an interface library), its view (under views) holds the folder's
# headers, inline files, resource scripts and icons at PREFIX<area>/; it links the given
# libraries (the ones it uses) PUBLIC. GROUP names the libraries that are checked together
# (kv_check_area_include_views). MAPPED_TO: the folder of the source tree that the view's top
# stands for, so that a header reached through the view names itself in exception records by
# its path in the source tree, as its sources do.
function(kv_area_library target)
  cmake_parse_arguments(L "" "FOLDER;ROOT;VIEWS;GROUP;PREFIX;MAPPED_TO" "LINKS" ${ARGN})
  file(RELATIVE_PATH area ${L_ROOT} ${L_FOLDER})
  set(view ${L_VIEWS}/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${L_FOLDER}/*.h ${L_FOLDER}/*.inl ${L_FOLDER}/*.rc ${L_FOLDER}/*.ico)
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view}/${L_PREFIX}${area})
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${view}/${L_PREFIX}${area}/${name} SYMBOLIC)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${L_FOLDER}/*.cpp)
  if(sources)
    set(scope PUBLIC)
    add_library(${target} STATIC ${sources})
  else()
    set(scope INTERFACE)
    add_library(${target} INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${view})
  # The view's map comes after the repository's, and the last that fits wins; the path from
  # the build folder is the compiler cache's.
  if(DEFINED L_MAPPED_TO)
    file(RELATIVE_PATH view_from_build ${CMAKE_BINARY_DIR} ${view})
    target_compile_options(${target} ${scope} $<$<COMPILE_LANGUAGE:CXX,C>:-fmacro-prefix-map=${view}/=${L_MAPPED_TO}>
                                              $<$<COMPILE_LANGUAGE:CXX,C>:-fmacro-prefix-map=${view_from_build}/=${L_MAPPED_TO}>)
  endif()
  target_link_libraries(${target} ${scope} ${L_LINKS})
  set_property(GLOBAL APPEND PROPERTY KV_AREA_LIBRARIES_${L_GROUP} ${target})
  set_target_properties(${target} PROPERTIES KV_AREA ${area} KV_AREA_FOLDER ${L_FOLDER} KV_AREA_GROUP ${L_GROUP})
endfunction()

# kv_check_area_include_views(GROUP group [PREFIX prefix] [DESCRIPTION text]): fails the
# configuration when a file of a library of the group names a file of another area of the group
# (#include "PREFIX<area>/name.h", a resource script's icon) that its library does not see:
# only its own area and those of the libraries it links, with what they pass on, are in its
# view. The compiler refuses such an include too, but only once it compiles that file; this
# names every one at once, before anything is built. With a PREFIX every include under it
# counts (an area that does not exist is seen by nobody); without one, only the group's areas
# do (the other libraries' headers have include paths of their own).
function(kv_check_area_include_views)
  cmake_parse_arguments(C "" "GROUP;PREFIX;DESCRIPTION" "" ${ARGN})
  get_property(libraries GLOBAL PROPERTY KV_AREA_LIBRARIES_${C_GROUP})
  set(areas "")
  foreach(library ${libraries})
    get_target_property(area ${library} KV_AREA)
    list(APPEND areas ${area})
  endforeach()
  set(faults "")
  foreach(library ${libraries})
    # The areas it sees: its own, and along what it links, what each passes on (a link
    # wrapped in LINK_ONLY passes no headers on).
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${library} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(direct ${library} LINK_LIBRARIES)
    endif()
    set(visible "")
    set(seen "")
    set(pending ${library} ${direct})
    while(pending)
      list(POP_FRONT pending current)
      if(current IN_LIST seen OR NOT TARGET ${current})
        continue()
      endif()
      list(APPEND seen ${current})
      get_target_property(group ${current} KV_AREA_GROUP)
      if(NOT group STREQUAL C_GROUP)
        continue()
      endif()
      get_target_property(area ${current} KV_AREA)
      list(APPEND visible ${area})
      get_target_property(passed ${current} INTERFACE_LINK_LIBRARIES)
      if(passed)
        list(FILTER passed EXCLUDE REGEX "^\\$<LINK_ONLY:")
        list(APPEND pending ${passed})
      endif()
    endwhile()
    get_target_property(folder ${library} KV_AREA_FOLDER)
    file(GLOB files ${folder}/*.h ${folder}/*.inl ${folder}/*.cpp ${folder}/*.rc)
    foreach(file ${files})
      file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"${C_PREFIX}|\"${C_PREFIX}[^\"]+\\.(ico|bmp)\"")
      foreach(line ${lines})
        if(NOT line MATCHES "\"${C_PREFIX}(.+)/[^/\"]+\"" OR CMAKE_MATCH_1 IN_LIST visible)
          continue()
        endif()
        if(C_PREFIX OR CMAKE_MATCH_1 IN_LIST areas)
          file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${file})
          list(APPEND faults "  ${shown} (${library}): ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n" text)
    message(FATAL_ERROR "Files of ${C_DESCRIPTION} that name a file of an area their library does not "
                        "see (a higher one, or one it does not link):\n${text}")
  endif()
endfunction()
