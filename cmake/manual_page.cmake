# Writes the manual page from the program's own --help and --version, compressed as Debian
# wants it. Run as:
#   cmake -DHELP2MAN=<help2man> -DGZIP=<gzip> -DPROGRAM=<built program> -DINCLUDE=<.h2m>
#         -DNAME=<what it is, in a few words> -DSOURCE_DIR=<source tree> -DOUTPUT=<page.1.gz>
#         -P manual_page.cmake
# help2man runs the program by its bare name from the path, so the page says "compattatore"
# rather than the build folder; it dates the page by SOURCE_DATE_EPOCH, set from the last
# commit, so the page is the same in every build of one commit.
include("${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake")
compattatore_source_date_epoch(epoch "${SOURCE_DIR}")
if(epoch)
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
get_filename_component(program_dir "${PROGRAM}" DIRECTORY)
get_filename_component(program_name "${PROGRAM}" NAME)
set(ENV{PATH} "${program_dir}:$ENV{PATH}")
# The help's words do not depend on the builder's language settings.
set(ENV{LC_ALL} C.UTF-8)
string(REGEX REPLACE "\\.gz$" "" page "${OUTPUT}")
execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 --include=${INCLUDE}
          "--name=${NAME}" --output=${page}
          ${program_name}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man could not write ${page} from ${PROGRAM} --help")
endif()
# -n: no file name or time in the gzip header.
execute_process(COMMAND "${GZIP}" -9nf "${page}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${page}")
endif()
