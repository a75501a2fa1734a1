# bootsim carries the two sample SSDTs of tests/data as byte arrays in a
# generated header, so that it runs with no file at hand.
set(bootsim_samples ${CMAKE_SOURCE_DIR}/tests/data/ssdt_zoqduvpg.aml
                    ${CMAKE_SOURCE_DIR}/tests/data/ssdt_zoqduvrn.aml)
set(bootsim_header ${CMAKE_BINARY_DIR}/generated/bootsim/SampleTables.h)
string(REPLACE ";" "|" bootsim_inputs "${bootsim_samples}")
add_custom_command(
  OUTPUT ${bootsim_header}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${bootsim_header} -DINPUTS=${bootsim_inputs}
          -P ${CMAKE_CURRENT_LIST_DIR}/EmbedTables.cmake
  DEPENDS ${bootsim_samples} ${CMAKE_CURRENT_LIST_DIR}/EmbedTables.cmake
  COMMENT "Embedding the sample SSDTs in bootsim"
  VERBATIM)
target_sources(bootsim PRIVATE ${bootsim_header})
target_include_directories(bootsim PRIVATE ${CMAKE_BINARY_DIR}/generated)
# bootsim --version prints the project's version.
target_compile_definitions(bootsim PRIVATE DEVPATH_VERSION="${PROJECT_VERSION}")
