# `make package`: a Debian package of what the install rules install (the
# stand-in site and the tests have no install rules, so they stay out).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VENDOR "Kestrel developers")
# Kestrel has no web address or mail address of its own yet: the package
# names no homepage, and its maintainer field only the developers.
set(CPACK_PACKAGE_CONTACT "Kestrel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "download whole on-line photo albums")
# Lines of the package's long description, as `apt show` prints them.
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrel downloads whole on-line photo albums in one go: name an owner on\n\
one of the supported sites, pick albums and a save folder, and it downloads\n\
every picture, one folder per album, with file names made by rules set per\n\
site. kestrel-cli is the same engine for terminals and scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The libraries the programs link (libcurl, zlib, exiv2 for the information
# written into pictures), and through them Qt's plugins and the browser's
# helper process, come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's texts are Chinese: without a CJK font they show as boxes,
# and without Qt's own translations Qt's buttons ("Yes", "No", "Cancel")
# speak English among them. dpkg-shlibdeps adds the libraries to these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-translations-l10n, fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, qt6-wayland, qt6-image-formats-plugins")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_LIST_DIR}/../LICENSE)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")

include(CPack)
