# cmake --install BUILD --prefix P puts:
#   P/lib/lib__quorl_dll.so.1.0.0 (SONAME lib__quorl_dll.so.1) and its links
#   P/include/quorl/  analyzer.h types.h status.h api.h version.h, and the
#                     KAVRO interface header as quorl_dll.h
#   P/share/quorl/    the data folder as configured (QUORL_DATA_DIR), read at
#                     install time: what scripts/setup.sh put there, the
#                     models it copies included; the lexicon cache is left out,
#                     the library rebuilds it
#   P/bin/            quorl, test_quorl_dll, quorl_logcheck (RPATH $ORIGIN/../lib)
#   P/lib/cmake/quorl/ the package for find_package(quorl CONFIG)
#   P/lib/pkgconfig/quorl.pc
#   P/share/doc/quorl/README.md
include(CMakePackageConfigHelpers)

set(QUORL_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/quorl")
set(QUORL_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/quorl")

configure_file("${PROJECT_SOURCE_DIR}/include/quorl/version.h.in"
               "${PROJECT_BINARY_DIR}/include/quorl/version.h" @ONLY)

if(TARGET __quorl_dll)
  set_target_properties(__quorl_dll PROPERTIES
      VERSION ${PROJECT_VERSION}
      SOVERSION ${PROJECT_VERSION_MAJOR}
      EXPORT_NAME quorl)
  install(TARGETS __quorl_dll EXPORT quorlTargets
          LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
  install(FILES
            "${PROJECT_SOURCE_DIR}/include/quorl/analyzer.h"
            "${PROJECT_SOURCE_DIR}/include/quorl/types.h"
            "${PROJECT_SOURCE_DIR}/include/quorl/status.h"
            "${PROJECT_SOURCE_DIR}/include/quorl/api.h"
            "${PROJECT_BINARY_DIR}/include/quorl/version.h"
            "${PROJECT_SOURCE_DIR}/analysis/quorl_dll.h"
          DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/quorl")
  install(EXPORT quorlTargets NAMESPACE quorl:: DESTINATION "${QUORL_INSTALL_CMAKEDIR}")

  configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/quorlConfig.cmake.in"
      "${PROJECT_BINARY_DIR}/quorlConfig.cmake"
      INSTALL_DESTINATION "${QUORL_INSTALL_CMAKEDIR}"
      PATH_VARS QUORL_INSTALL_DATADIR)
  write_basic_package_version_file("${PROJECT_BINARY_DIR}/quorlConfigVersion.cmake"
      VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES "${PROJECT_BINARY_DIR}/quorlConfig.cmake"
                "${PROJECT_BINARY_DIR}/quorlConfigVersion.cmake"
          DESTINATION "${QUORL_INSTALL_CMAKEDIR}")

  file(RELATIVE_PATH QUORL_PC_TO_PREFIX "${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig"
       "${CMAKE_INSTALL_PREFIX}")
  string(REGEX REPLACE "/$" "" QUORL_PC_TO_PREFIX "${QUORL_PC_TO_PREFIX}")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/quorl.pc.in" "${PROJECT_BINARY_DIR}/quorl.pc" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/quorl.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

  # The data goes with the library; a folder not filled yet installs nothing
  # (configuring has warned of it).
  install(DIRECTORY "${QUORL_DATA_DIR}/" DESTINATION "${QUORL_INSTALL_DATADIR}" OPTIONAL
          PATTERN "quorl_lexicon.cache" EXCLUDE)
endif()

# The tools find the library beside them wherever the prefix is moved.
file(RELATIVE_PATH _quorl_bin_to_lib "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
set(_quorl_tools quorl_logcheck)
if(TARGET quorl)
  list(APPEND _quorl_tools quorl)
endif()
# The driver goes with our library only, not with another build it was linked to.
if(TARGET test_quorl_dll AND NOT QUORL_LIBRARY)
  list(APPEND _quorl_tools test_quorl_dll)
endif()
foreach(tool IN LISTS _quorl_tools)
  if(TARGET ${tool})
    set_target_properties(${tool} PROPERTIES INSTALL_RPATH "$ORIGIN/${_quorl_bin_to_lib}")
    install(TARGETS ${tool} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()
endforeach()

install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/quorl")
