# The one time every packaged file carries, so two builds of one commit give the same bytes:
# SOURCE_DATE_EPOCH when the caller set it, otherwise the time of the last commit. Empty outside
# a git checkout with no SOURCE_DATE_EPOCH (the packages then carry the build's own times).
function(compattatore_source_date_epoch out source_dir)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY "${source_dir}"
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND epoch MATCHES "^[0-9]+$")
    set(${out} "${epoch}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()
