# Version block of a program: a block with the layout of a Windows version
# resource (fixed part with the four file-version numbers, a string table with
# "FileVersion", a translation table), stored in the ELF section
# ".taller_version" of the executable. The program reads it from memory
# (VersionResource::ofRunningProgram, TVersionInfo); other programs read it
# from the file (VersionResource::fromElfFile).
#
# Usage:
#
#   include(${PROJECT_SOURCE_DIR}/cmake/VersionBlock.cmake)
#   taller_version_block(<target> VERSION <a.b.c.d>
#                        [PRODUCT_NAME <text>] [DESCRIPTION <text>] [COMPANY <text>]
#                        [LANGUAGE <number>] [CODEPAGE <number>])
#
#   taller_version_block(quimbral VERSION ${QUIMBRAL_VERSION}
#                        PRODUCT_NAME "Quimbral" DESCRIPTION "Gestión del taller")
#
# VERSION: one to four whole numbers 0..65535 joined by "." (missing ones are
# 0). The fixed numbers, "FileVersion" and "ProductVersion" are all made from it,
# so the status bar and the update checker read the same version.
# LANGUAGE / CODEPAGE: the translation and the string table's name, decimal or
# 0x hex; default 0x2C0A (Spanish, Argentina) and 0x04B0 (Unicode).
# "InternalName" and "OriginalFilename" are the target's output name.
#
# Call it once per program, in the directory that creates the target. A block
# linked into a library or into two objects of one program would be ambiguous.

include_guard(GLOBAL)

set(TALLER_VERSIONBLOCK_DIR ${CMAKE_CURRENT_LIST_DIR})

function(taller_version_block target)
  cmake_parse_arguments(VB "" "VERSION;PRODUCT_NAME;DESCRIPTION;COMPANY;LANGUAGE;CODEPAGE" "" ${ARGN})
  if(NOT TARGET ${target})
    message(FATAL_ERROR "taller_version_block: no target '${target}'")
  endif()
  if(NOT VB_VERSION MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$")
    message(FATAL_ERROR "taller_version_block: VERSION '${VB_VERSION}' is not up to four numbers joined by '.'")
  endif()
  if(NOT DEFINED VB_LANGUAGE)
    set(VB_LANGUAGE 0x2C0A)
  endif()
  if(NOT DEFINED VB_CODEPAGE)
    set(VB_CODEPAGE 0x04B0)
  endif()

  # The tool that writes the block, built once for all programs.
  if(NOT TARGET taller_versionblock_tool)
    add_executable(taller_versionblock_tool
        ${TALLER_VERSIONBLOCK_DIR}/versionblock_tool.cpp
        ${TALLER_VERSIONBLOCK_DIR}/../platform/core/versionresource.cpp)
    target_include_directories(taller_versionblock_tool PRIVATE ${TALLER_VERSIONBLOCK_DIR}/../platform/core)
    target_link_libraries(taller_versionblock_tool PRIVATE Qt6::Core)
    set_target_properties(taller_versionblock_tool PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    if(COMMAND taller_warnings)
      taller_warnings(taller_versionblock_tool)
    endif()
  endif()

  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(strings --string "InternalName=${name}" --string "OriginalFilename=${name}")
  if(DEFINED VB_COMPANY)
    list(APPEND strings --string "CompanyName=${VB_COMPANY}")
  endif()
  if(DEFINED VB_DESCRIPTION)
    list(APPEND strings --string "FileDescription=${VB_DESCRIPTION}")
  endif()
  if(DEFINED VB_PRODUCT_NAME)
    list(APPEND strings --string "ProductName=${VB_PRODUCT_NAME}")
  endif()

  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_versionblock.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND taller_versionblock_tool --out ${out} --version ${VB_VERSION}
            --language ${VB_LANGUAGE} --codepage ${VB_CODEPAGE} ${strings}
    DEPENDS taller_versionblock_tool
    COMMENT "Version block ${VB_VERSION} for ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  set_source_files_properties(${out} PROPERTIES SKIP_AUTOGEN ON)
endfunction()
