# The business data modules: work orders, articles, customers (with fiscal
# conditions), makes and models.
add_library(workshop_datamodules STATIC
    ${CMAKE_CURRENT_LIST_DIR}/dmordenesTrabajo.h
    ${CMAKE_CURRENT_LIST_DIR}/dmordenesTrabajo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dmarticulos.h
    ${CMAKE_CURRENT_LIST_DIR}/dmarticulos.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dmclientes.h
    ${CMAKE_CURRENT_LIST_DIR}/dmclientes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dmmarcasmodelos.h
    ${CMAKE_CURRENT_LIST_DIR}/dmmarcasmodelos.cpp
)
target_include_directories(workshop_datamodules PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(workshop_datamodules PUBLIC workshop_general)
taller_warnings(workshop_datamodules)
