# Read by cpack before it packs: CPack stamps every file of the .deb and the zip (and the
# archives themselves) with SOURCE_DATE_EPOCH, so it is set here from the last commit when the
# caller did not set it.
include("${CPACK_COMPATTATORE_SOURCE_DIR}/cmake/source_date_epoch.cmake")
compattatore_source_date_epoch(epoch "${CPACK_COMPATTATORE_SOURCE_DIR}")
if(epoch)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
