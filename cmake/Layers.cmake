# Layers: what each target may include.
#
# Includes are written from the project root ("platform/CString.h",
# "model/Tarif.h"), so an include line names the layer it reaches into. No
# target sees the root itself: each layer's library exposes an include
# directory of its own in the build tree, build/include/<layer>/, holding
# nothing but a link named after the layer's folder and pointing at it
#
#   build/include/model/model -> model/
#
# The library exposes it PUBLIC, so the directory reaches exactly the targets
# that link the layer, directly or through a layer above. An include from a
# layer into one it does not link (model/ including "ui/DlgVilles.h") names a
# file its compiler cannot find, and the build stops there.
#
# A folder that holds the folder of another layer (platform/ holds
# platform/ui/, a subfolder with a CMakeLists.txt of its own) gets a real
# folder of links instead, one per entry, leaving that subfolder out; the
# entries are read at configure time and again before each build, so that a
# new header is seen at once.
#
#   kestrane_layer(<target> PUBLIC|PRIVATE|INTERFACE <folder> [BUILD_TREE])
#
# BUILD_TREE shows the folder of that name in the build tree instead, where
# the headers generated from the resources live ("res/dialogs/DlgVilles.h").
function(kestrane_layer target scope folder)
  cmake_parse_arguments(PARSE_ARGV 3 arg "BUILD_TREE" "" "")
  string(MAKE_C_IDENTIFIER "${folder}" view_name)
  if(arg_BUILD_TREE)
    set(real "${PROJECT_BINARY_DIR}/${folder}")
    string(APPEND view_name "_generated")
    file(MAKE_DIRECTORY "${real}")
  else()
    set(real "${PROJECT_SOURCE_DIR}/${folder}")
  endif()
  set(view "${PROJECT_BINARY_DIR}/include/${view_name}")
  set(link "${view}/${folder}")

  set(entries "")
  set(nested FALSE)
  if(NOT arg_BUILD_TREE)
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE "${real}" "${real}/*")
    foreach(entry IN LISTS entries)
      if(EXISTS "${real}/${entry}/CMakeLists.txt")
        list(REMOVE_ITEM entries "${entry}")
        set(nested TRUE)
      endif()
    endforeach()
  endif()

  if(nested)
    # A folder of links, one per entry; links left by entries since removed go.
    if(IS_SYMLINK "${link}")
      file(REMOVE "${link}")
    endif()
    file(MAKE_DIRECTORY "${link}")
    file(GLOB present LIST_DIRECTORIES true RELATIVE "${link}" "${link}/*")
    foreach(entry IN LISTS present)
      if(NOT entry IN_LIST entries)
        file(REMOVE "${link}/${entry}")
      endif()
    endforeach()
    foreach(entry IN LISTS entries)
      kestrane_layer_link("${real}/${entry}" "${link}/${entry}")
    endforeach()
  else()
    if(IS_DIRECTORY "${link}" AND NOT IS_SYMLINK "${link}")
      file(REMOVE_RECURSE "${link}")  # a folder of links: removing it leaves their targets alone
    endif()
    get_filename_component(parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    kestrane_layer_link("${real}" "${link}")
  endif()
  target_include_directories(${target} ${scope} "${view}")
endfunction()

# Makes <link> a symbolic link to <real>, unless it already is one.
function(kestrane_layer_link real link)
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" current)
    if(current STREQUAL real)
      return()
    endif()
  endif()
  file(CREATE_LINK "${real}" "${link}" SYMBOLIC)
endfunction()
