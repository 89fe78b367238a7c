# Links with mold, else lld, when the compiler can use one: linking the test
# programs and the game is a good part of a build. CF_LINKER picks one by name
# ("mold", "lld"), or "default" for the system's ld.
set(CF_LINKER "auto" CACHE STRING "Linker: auto (mold, else lld, else the default), mold, lld or default")
if(NOT CF_LINKER STREQUAL "default")
  include(CheckLinkerFlag)
  set(cf_linker_candidates mold lld)
  if(NOT CF_LINKER STREQUAL "auto")
    set(cf_linker_candidates ${CF_LINKER})
  endif()
  foreach(cf_ld IN LISTS cf_linker_candidates)
    check_linker_flag(CXX "-fuse-ld=${cf_ld}" CF_LINKER_${cf_ld}_WORKS)
    if(CF_LINKER_${cf_ld}_WORKS)
      add_link_options("-fuse-ld=${cf_ld}")
      message(STATUS "Linking with ${cf_ld}")
      break()
    endif()
  endforeach()
endif()
