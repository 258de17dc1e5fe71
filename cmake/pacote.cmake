# The Debian package velmo-arvelim_<version>_<arch>.deb, made by scripts/package with CPack from
# the install() rules of a release build. The package is the whole program, so a build without
# the Qt program has none.
if(NOT VELMO_GUI)
  return()
endif()

set(VELMO_PACOTE velmo-arvelim)
set(VELMO_PACOTE_DOC ${CMAKE_INSTALL_DATADIR}/doc/${VELMO_PACOTE})

# Debian wants the copyright notice and a compressed changelog in the package's doc folder; the
# sample scans go beside them so that both programs can be tried at once after installing.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/pacote-doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/cmake/pacote/changelog
          ${PROJECT_BINARY_DIR}/pacote-doc/changelog
  COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/pacote-doc/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/pacote/changelog
  VERBATIM)
add_custom_target(pacote-doc ALL DEPENDS ${PROJECT_BINARY_DIR}/pacote-doc/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/pacote/copyright
              ${PROJECT_BINARY_DIR}/pacote-doc/changelog.gz
        DESTINATION ${VELMO_PACOTE_DOC})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/exemplos/ DESTINATION ${VELMO_PACOTE_DOC}/exemplos)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VELMO_PACOTE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VELMO - Arvelim")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "leaf area and loin-eye area on scanned images")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/cmake/pacote/descricao.txt)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/pacote)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders made while staging the package would otherwise follow the umask of whoever packs it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(VELMO_MANTENEDOR "Equipe VELMO - Arvelim <velmo@arvelim.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMO_MANTENEDOR}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries that dpkg-shlibdeps finds: the fonts the pages and the report are laid out
# for, and Qt's own translations for its dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-wine, qt6-translations-l10n")
# The manual and the report's PDF open in the desktop's viewer through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
