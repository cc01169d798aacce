# `cmake --install` lays the program out as a desktop app (bin/, share/borrik/Content, the desktop
# entry, the icon and the AppStream metadata), and `cpack -G DEB` packs that same tree. The program
# finds its content beside its install prefix (Engine/Storage/ContentLocator), so an install can be
# moved or packaged.
include(GNUInstallDirs)

set(BORRIK_APP_ID org.borrik.Borrik)

# The source-tree fallback is for the program as built only: the build tells the locator where it
# puts the program, and an installed copy, living elsewhere, never reads the source tree.
set_source_files_properties("${PROJECT_SOURCE_DIR}/Engine/Storage/ContentLocator.cpp" PROPERTIES
    COMPILE_DEFINITIONS "BORRIK_BUILD_PROGRAM_DIR=\"${PROJECT_BINARY_DIR}/App\"")

# The modules the program loads on first use live in lib/borrik (multiarch lib dir where the
# platform has one); the program finds them there relative to its own folder, so a moved install
# still works. The build tree's modules sit beside the built program, and the build's own programs
# (tests, benchmarks) fall back to them.
set(BORRIK_MODULE_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/borrik")
file(RELATIVE_PATH borrik_module_dir_from_bin "/${CMAKE_INSTALL_BINDIR}" "/${BORRIK_MODULE_INSTALL_DIR}")
set_source_files_properties("${PROJECT_SOURCE_DIR}/Engine/Modules/Modules.cpp" PROPERTIES
    COMPILE_DEFINITIONS "BORRIK_MODULE_INSTALL_DIR=\"${borrik_module_dir_from_bin}\";BORRIK_BUILD_DIR=\"${PROJECT_BINARY_DIR}\";BORRIK_BUILD_APP_DIR=\"${PROJECT_BINARY_DIR}/App\"")

install(TARGETS borrik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
get_property(borrik_modules GLOBAL PROPERTY BORRIK_MODULES)
install(TARGETS ${borrik_modules} LIBRARY DESTINATION ${BORRIK_MODULE_INSTALL_DIR})
if(TARGET borrik-ads-server)
    install(TARGETS borrik-ads-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY "${PROJECT_SOURCE_DIR}/Content" DESTINATION ${CMAKE_INSTALL_DATADIR}/borrik
        PATTERN "README.md" EXCLUDE)
install(FILES "${PROJECT_SOURCE_DIR}/Packaging/${BORRIK_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_SOURCE_DIR}/Packaging/${BORRIK_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${PROJECT_SOURCE_DIR}/Packaging/borrik.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${BORRIK_APP_ID}.svg)
install(FILES "${PROJECT_SOURCE_DIR}/Packaging/borrik-256.png"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME ${BORRIK_APP_ID}.png)

set(CPACK_PACKAGE_NAME borrik)
set(CPACK_PACKAGE_VENDOR "Borrik developers")
set(CPACK_PACKAGE_CONTACT "Borrik developers <maintainers@borrik.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Learning games for young children with Borrik the wolf cub")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The runtime libraries the programs link (SDL2 and its family, FFmpeg, libcurl, OpenSSL...) become
# the package's dependencies through dpkg-shlibdeps, so they always match what was linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
