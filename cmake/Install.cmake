# What `cmake --install` puts where, and the .deb that CPack makes of it.
set(CF_APP_ID org.critterfusion.CritterFusion)
set(CF_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/critter-fusion)

if(CF_PACKAGE)
  # Debian keeps games in /usr/games; the link in /usr/bin finds it on any PATH.
  install(TARGETS critter-fusion RUNTIME DESTINATION games)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packaging)
  file(CREATE_LINK ../games/critter-fusion ${CMAKE_CURRENT_BINARY_DIR}/packaging/critter-fusion SYMBOLIC)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/critter-fusion DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
  install(TARGETS critter-fusion RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY Assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/critter-fusion)
install(FILES packaging/critter-fusion.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${CF_APP_ID}.desktop)
install(FILES packaging/critter-fusion.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME ${CF_APP_ID}.metainfo.xml)
foreach(size 64 256)
  install(FILES packaging/icon-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME critter-fusion.png)
endforeach()

# Debian wants the manual page and the changelog compressed, without a time stamp.
set(CF_PACKAGING_OUT ${CMAKE_CURRENT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${CF_PACKAGING_OUT})
foreach(pair "critter-fusion.6:critter-fusion.6.gz" "changelog:changelog.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 src)
  list(GET pair 1 dst)
  add_custom_command(OUTPUT ${CF_PACKAGING_OUT}/${dst}
    COMMAND gzip -9nc ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${src} > ${CF_PACKAGING_OUT}/${dst}
    DEPENDS packaging/${src} VERBATIM)
  list(APPEND CF_PACKAGING_GZ ${CF_PACKAGING_OUT}/${dst})
endforeach()
add_custom_target(packaging-files ALL DEPENDS ${CF_PACKAGING_GZ})
install(FILES ${CF_PACKAGING_OUT}/critter-fusion.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CF_PACKAGING_OUT}/changelog.gz packaging/copyright DESTINATION ${CF_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME critter-fusion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "CritterFusion developers <developers@critterfusion.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D game of merging creatures into heroes")
# CPack puts the summary first and a space before each of these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tap one or two spinning creatures onto the tables and press the merge button:
the mix turns your hero into a giant, a spider man, a big baby, a spirit or a
strip man, who then takes on the level's challenge: a duel with an armoured
giant, a coconut to get down from a palm tree, or an eating race. Pick the
right form and win coins.
.
Made for phone-shaped screens; plays with a mouse or a touch screen.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the fonts and the software renderer are read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# Folders the package owns are 0755 whatever the build machine's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
