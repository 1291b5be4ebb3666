# The Debian package (`make package`), made by CPack from the install rules, and the files that
# go with it: the AppStream description, the manual pages, the changelog and the copyright.
# The version comes from project(), the release date from QF40_RELEASE_DATE beside it.

set(QF40_APPSTREAM_ID com.kvx.qf40editor)
# No maintainer address has been published: the .invalid one stands in until it is set.
set(QF40_PACKAGE_MAINTAINER "KVX <packages@kvx.invalid>" CACHE STRING
    "The package's Maintainer field and changelog signature: Name <address>")
set(QF40_SCREENSHOTS_URL "" CACHE STRING
    "Web folder where docs/shipped-view.png and docs/service-view.png are published; \
the AppStream screenshots are left out while it is empty")

set(package_dir ${CMAKE_BINARY_DIR}/package)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/qf40-editor)

# Writes the AppStream description to OUTPUT; the screenshots are left out while SCREENSHOTS_URL
# is empty. AppStream wants them as web addresses.
function(qf40_configure_metainfo output screenshots_url)
  set(QF40_APPSTREAM_SCREENSHOTS "")
  if(screenshots_url)
    if(NOT screenshots_url MATCHES "^https?://[^<>&\"' ]+$")
      message(FATAL_ERROR "QF40_SCREENSHOTS_URL must be an http(s) address without <>&\"' or "
                          "spaces: ${screenshots_url}")
    endif()
    string(REGEX REPLACE "/+$" "" screenshots_url "${screenshots_url}")
    string(CONCAT QF40_APPSTREAM_SCREENSHOTS
      "  <screenshots>\n"
      "    <screenshot type=\"default\">\n"
      "      <caption>The editor window</caption>\n"
      "      <caption xml:lang=\"zh_TW\">編輯器視窗</caption>\n"
      "      <image>${screenshots_url}/shipped-view.png</image>\n"
      "    </screenshot>\n"
      "    <screenshot>\n"
      "      <caption>The service view for technicians</caption>\n"
      "      <caption xml:lang=\"zh_TW\">技術人員的維修檢視</caption>\n"
      "      <image>${screenshots_url}/service-view.png</image>\n"
      "    </screenshot>\n"
      "  </screenshots>\n")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/data/qf40-editor.metainfo.xml.in ${output} @ONLY)
endfunction()

set(QF40_METAINFO ${package_dir}/${QF40_APPSTREAM_ID}.metainfo.xml)
qf40_configure_metainfo(${QF40_METAINFO} "${QF40_SCREENSHOTS_URL}")

# The changelog's date is the release date in the form Debian's changelogs take.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${QF40_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE QF40_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
configure_file(data/changelog.in ${package_dir}/changelog @ONLY)

# Debian wants the changelog and the manual pages compressed, without a time stamp inside.
find_program(QF40_GZIP gzip REQUIRED)
set(man_pages qf40-editor.1 qf40-cli.1 qf40-panel-sim.1)
set(compressed ${package_dir}/changelog.gz)
add_custom_command(OUTPUT ${package_dir}/changelog.gz
  COMMAND ${QF40_GZIP} -9nc ${package_dir}/changelog > ${package_dir}/changelog.gz
  DEPENDS ${package_dir}/changelog ${CMAKE_SOURCE_DIR}/data/changelog.in)
foreach(page IN LISTS man_pages)
  add_custom_command(OUTPUT ${package_dir}/${page}.gz
    COMMAND ${QF40_GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/man/${page} > ${package_dir}/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/data/man/${page})
  list(APPEND compressed ${package_dir}/${page}.gz)
endforeach()
add_custom_target(qf40_package_docs ALL DEPENDS ${compressed})

install(FILES ${QF40_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/copyright ${package_dir}/changelog.gz DESTINATION ${doc_dir})
install(FILES data/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME qf40-editor)
list(TRANSFORM man_pages PREPEND ${package_dir}/ OUTPUT_VARIABLE installed_pages)
list(TRANSFORM installed_pages APPEND .gz)
install(FILES ${installed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qf40-editor)
set(CPACK_PACKAGE_VENDOR KVX)
set(CPACK_PACKAGE_CONTACT "${QF40_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and uploader for KVX QF40 RS-232 keypad panels")
# Wrapped by hand: the lines go into the control file as they are.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "KVX QF40 Editor configures the programmable RS-232 keypad panels of the M305\n"
  "and M705 families in 14 keypad layouts. For each key it defines the bytes the\n"
  "panel sends, the replies it expects, a relay action and its schedule; projects\n"
  "are saved as .qfe files and uploaded to a panel over a serial port.\n"
  "\n"
  "The package also holds qf40-cli, which makes, checks, uploads and compares\n"
  "project files from the command line, and qf40-panel-sim, a panel simulator for\n"
  "trying an upload without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps. The platform plugin is loaded, not linked, so it is
# named here, as is a font with the traditional Chinese the windows are written in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wqy-zenhei | fonts-noto-cjk")
# Qt's own dialog buttons in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The debug symbols go to qf40-editor-dbgsym_<version>_<arch>.ddeb; CPack strips the programs
# as it moves them out (CPACK_STRIP_FILES would strip them first and leave nothing to move).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
include(CPack)
