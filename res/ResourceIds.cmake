# The names of resource ids, generated from the resources themselves.
#
# A dialog template, the menu, the string table and the picture list each carry a "name", and
# every control, command, string or picture that the code refers to carries a "name"
# beside its "id". kestrane_resource_ids() turns one such file into a header
# holding one struct of constants, named after the resource:
#
#   res/dialogs/136.json  ("name": "DlgVilles")  ->  #include "res/dialogs/DlgVilles.h"
#     struct res::DlgVilles { IDD = 136; IDC_LISTE = 1026; ... }
#   res/menus/133.json    ("name": "MenuAdmin")  ->  #include "res/menus/MenuAdmin.h"
#     struct res::MenuAdmin { IDR = 133; ID_BASE_VILLES = 32771; ... }
#   res/strings.json      ("name": "Strings")    ->  #include "res/Strings.h"
#     struct res::Strings { IDS_A_PROPOS = 101; ... }
#   res/pictures.json     ("name": "Pictures")   ->  #include "res/Pictures.h"
#     struct res::Pictures { IDI_KESTRANE = 128; ... }
#
# The header lands in the build tree, in the folder that mirrors the
# resource's own, and is written again whenever the resource changes (CMake
# re-runs before the build). So an id is written in exactly one place, the
# resource, and code and template can never disagree. A name given twice, or
# two names for one id, in the same resource stops the configuration.

function(kestrane_resource_ids json_path)
  get_filename_component(json_path "${json_path}" ABSOLUTE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${json_path}")
  file(READ "${json_path}" json)
  string(JSON struct ERROR_VARIABLE error GET "${json}" name)
  if(error)
    message(FATAL_ERROR "${json_path}: the resource has no \"name\"")
  endif()

  set(names "")
  set(ids "")
  set(body "")
  # Adds "static constexpr int <name> = <id>;", refusing a name or an id seen before.
  macro(add_constant name id)
    if("${name}" IN_LIST names)
      message(FATAL_ERROR "${json_path}: the name ${name} is given twice")
    endif()
    if(NOT "${name}" MATCHES "^ID[DR]$" AND "${id}" IN_LIST ids)
      message(FATAL_ERROR "${json_path}: the id ${id} has two names")
    endif()
    list(APPEND names "${name}")
    if(NOT "${name}" MATCHES "^ID[DR]$")
      list(APPEND ids "${id}")
    endif()
    string(APPEND body "  static constexpr int ${name} = ${id};\n")
  endmacro()
  # Adds the constant of entry i of a JSON array (control, menu item, string)
  # if it is named. The array is passed by variable name: its text must not go
  # through a macro argument, which would read its escapes as CMake's.
  macro(add_named_entry array_var i)
    string(JSON entry_name ERROR_VARIABLE no_name GET "${${array_var}}" ${i} name)
    if(NOT no_name)
      string(JSON entry_id ERROR_VARIABLE no_id GET "${${array_var}}" ${i} id)
      if(no_id)
        message(FATAL_ERROR "${json_path}: ${entry_name} has no id")
      endif()
      add_constant("${entry_name}" "${entry_id}")
    endif()
  endmacro()

  # Adds the constants of every named entry of a JSON array.
  macro(add_named_entries array_var)
    string(JSON entry_count LENGTH "${${array_var}}")
    if(entry_count GREATER 0)
      math(EXPR last_entry "${entry_count} - 1")
      foreach(i RANGE ${last_entry})
        add_named_entry(${array_var} ${i})
      endforeach()
    endif()
  endmacro()

  string(JSON own_id ERROR_VARIABLE no_own_id GET "${json}" id)
  string(JSON controls ERROR_VARIABLE no_controls GET "${json}" controls)
  string(JSON popups ERROR_VARIABLE no_popups GET "${json}" popups)
  string(JSON strings ERROR_VARIABLE no_strings GET "${json}" strings)
  string(JSON pictures ERROR_VARIABLE no_pictures GET "${json}" pictures)
  if(NOT no_controls)
    set(what "dialog ${own_id} and its controls")
    add_constant(IDD "${own_id}")
    add_named_entries(controls)
  elseif(NOT no_popups)
    set(what "menu ${own_id} and its commands")
    add_constant(IDR "${own_id}")
    string(JSON popup_count LENGTH "${popups}")
    math(EXPR last_popup "${popup_count} - 1")
    foreach(p RANGE ${last_popup})
      string(JSON items GET "${popups}" ${p} items)
      add_named_entries(items)
    endforeach()
  elseif(NOT no_strings)
    set(what "the string table")
    add_named_entries(strings)
  elseif(NOT no_pictures)
    set(what "the pictures")
    add_named_entries(pictures)
  else()
    message(FATAL_ERROR "${json_path}: not a dialog template, a menu, a string table or a picture list")
  endif()

  file(RELATIVE_PATH source_name "${PROJECT_SOURCE_DIR}" "${json_path}")
  get_filename_component(source_dir "${source_name}" DIRECTORY)
  set(header "${PROJECT_BINARY_DIR}/${source_dir}/${struct}.h")
  set(text "// The ids of ${what}, generated from ${source_name}.\n")
  string(APPEND text "// Edit the resource, not this file: it is written again from it.\n")
  string(APPEND text "#pragma once\n\nnamespace res {\n\nstruct ${struct} {\n${body}};\n\n}  // namespace res\n")
  # Written only when it changes, so nothing is rebuilt for nothing.
  set(old "")
  if(EXISTS "${header}")
    file(READ "${header}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${header}" "${text}")
  endif()
endfunction()
