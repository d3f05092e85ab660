# TVersionInfo: the fixed version numbers of the running program's version
# block (cmake/VersionBlock.cmake makes the block). Include from
# workshop/general/CMakeLists.txt and link quimbral's code to workshop_versioninfo.
include_guard(GLOBAL)

add_library(workshop_versioninfo STATIC
    ${CMAKE_CURRENT_LIST_DIR}/versioninfo.h
    ${CMAKE_CURRENT_LIST_DIR}/versioninfo.cpp)
target_include_directories(workshop_versioninfo PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(workshop_versioninfo PUBLIC platform_core)
taller_warnings(workshop_versioninfo)
