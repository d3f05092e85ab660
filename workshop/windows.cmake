# The windows of Quimbral and the program itself.

add_library(workshop_lib STATIC
    inicio.h inicio.cpp
    frm_main.h frm_main.cpp
    frm_textonovedades.h frm_textonovedades.cpp frm_textonovedades.ui
)
target_include_directories(workshop_lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(workshop_lib PUBLIC workshop_general workshop_versioninfo workshop_datamodules workshop_reports)
target_compile_definitions(workshop_lib PRIVATE
    TALLER_WEB_URL="${TALLER_WEB_URL}"
    TALLER_DONATION_URL="${TALLER_DONATION_URL}")
taller_warnings(workshop_lib)

add_executable(quimbral main.cpp)
target_link_libraries(quimbral PRIVATE workshop_lib)
taller_program(quimbral)
include(${PROJECT_SOURCE_DIR}/cmake/VersionBlock.cmake)
taller_version_block(quimbral VERSION ${QUIMBRAL_VERSION}
                     PRODUCT_NAME "Quimbral" DESCRIPTION "Gestión del taller")
add_dependencies(quimbral starting_database)
