# The article listings: their data module and selection window, on the report engine.
add_library(workshop_reports STATIC
    ${CMAKE_CURRENT_LIST_DIR}/dmrptarticulos.h
    ${CMAKE_CURRENT_LIST_DIR}/dmrptarticulos.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_seleccionlistadoarticulos.h
    ${CMAKE_CURRENT_LIST_DIR}/frm_seleccionlistadoarticulos.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_seleccionlistadoarticulos.ui
)
target_include_directories(workshop_reports PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(workshop_reports PUBLIC workshop_general platform_report platform_gui)
taller_warnings(workshop_reports)
