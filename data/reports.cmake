# The report templates go into the run folder, where the programs open them by
# their bare names. Copied on every build, so an edited template is delivered.
file(GLOB TALLER_REPORT_TEMPLATES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/reports/*.lrf)
foreach(template IN LISTS TALLER_REPORT_TEMPLATES)
  get_filename_component(name ${template} NAME)
  list(APPEND TALLER_REPORT_OUTPUTS ${TALLER_RUN_DIR}/${name})
  add_custom_command(
      OUTPUT ${TALLER_RUN_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${template} ${TALLER_RUN_DIR}/${name}
      DEPENDS ${template}
      COMMENT "Delivering report template ${name}")
endforeach()
add_custom_target(report_templates ALL DEPENDS ${TALLER_REPORT_OUTPUTS})
