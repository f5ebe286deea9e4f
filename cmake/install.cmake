# The installed game: the program in bin/, the modules it loads in lib/herd/, its data in
# share/herd/, a desktop entry and icons where the desktop's menu looks for them; and a
# Debian package of the same tree.
include(GNUInstallDirs)
# Modules only the game loads are private files, not libraries for others: lib/herd/ on any
# system, not the multiarch folder GNUInstallDirs picks under /usr.
set(HERD_INSTALL_MODULEDIR lib/herd)
set(HERD_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/herd)
# The program finds its parts from its own folder, so the tree works under any prefix.
file(RELATIVE_PATH HERD_DATA_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${HERD_INSTALL_DATADIR})
file(RELATIVE_PATH HERD_MODULES_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${HERD_INSTALL_MODULEDIR})
set_source_files_properties(src/platform/core/install_layout.cpp PROPERTIES COMPILE_DEFINITIONS
  "HERD_DATA_FROM_BIN=\"${HERD_DATA_FROM_BIN}\";HERD_MODULES_FROM_BIN=\"${HERD_MODULES_FROM_BIN}\"")

install(TARGETS herd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS herd_http LIBRARY DESTINATION ${HERD_INSTALL_MODULEDIR})
if(HERD_WINDOW)
  install(TARGETS herd_window LIBRARY DESTINATION ${HERD_INSTALL_MODULEDIR})
endif()
install(DIRECTORY data/ DESTINATION ${HERD_INSTALL_DATADIR} PATTERN README.md EXCLUDE)
install(FILES packaging/herd.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Drawn by the game: scripts/make_icon.sh renders and cuts them.
foreach(size 48 64 128 256)
  install(FILES packaging/icons/herd_${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME herd.png)
endforeach()

set(CPACK_PACKAGE_NAME herd)
set(CPACK_PACKAGE_VENDOR "Herd")
set(CPACK_PACKAGE_CONTACT "Herd developers <herd@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D game: steer a line of rescued animals to the treasure")
set(CPACK_PACKAGE_DESCRIPTION "Drag, press the arrow keys or push a gamepad's stick to lead a herd of rescued \
animals past hunters, traps and locked doors to a treasure chest, then spend the coins on skins and a town.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries come from what the program and its modules link; the fonts, the GLX library
# SDL opens for the window's context and the software GL driver are read at run time, so no
# link names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-comfortaa, libgl1-mesa-dri")
include(CPack)
