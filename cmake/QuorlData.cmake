# Where the analysis library finds its linguistic data when QUORL_DATA_DIR is
# not set in its environment. scripts/setup.sh fills the default folder.
set(_quorl_default_data "/usr/local/share/quorl")
if(DEFINED ENV{QUORL_DATA_DIR} AND NOT "$ENV{QUORL_DATA_DIR}" STREQUAL "")
  set(_quorl_default_data "$ENV{QUORL_DATA_DIR}")
endif()
set(QUORL_DATA_DIR "${_quorl_default_data}" CACHE PATH
    "Folder with the dictionary, Markov tables and sense dictionary")
if(NOT EXISTS "${QUORL_DATA_DIR}/dict.txt")
  message(WARNING "No dictionary in ${QUORL_DATA_DIR}; run scripts/setup.sh. "
                  "The analysis passes will report missing data until then.")
endif()

# An installed library reads the data installed beside it: this folder,
# relative to the library's own. (GNUInstallDirs gives the two folders.)
file(RELATIVE_PATH QUORL_DATA_DIR_FROM_LIBRARY "${CMAKE_INSTALL_FULL_LIBDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/quorl")
