# The Debian package of the application: `cpack -G DEB` in the build folder packs what the install
# rules put under the prefix, at /usr. The executable finds its resource files relative to its
# own folder, so the package's prefix need not be the one the build was configured with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrixset)
set(CPACK_PACKAGE_VENDOR TavrixSet)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Set editor, simulator and transfer tool for a modular synthesizer")
# The summary is the synopsis line; these lines are the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "TavrixSet edits the configuration (set) of a hardware modular synthesizer
as a diagram of parts and wires, plays it in an 8-voice software simulation
from MIDI, and writes it to and reads it from the device over the network.")
# A builder who publishes the package names a contact of its own (-DCPACK_PACKAGE_CONTACT=...).
if(NOT CPACK_PACKAGE_CONTACT)
  set(CPACK_PACKAGE_CONTACT "TavrixSet developers <tavrixset@localhost>")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_STRIP_FILES ON)
# The libraries the executable links (Qt's X11 platform plugin comes with its Gui library).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop's caches (menus, file types, icons) are refreshed by the file triggers of their
# own packages, so the package needs no maintainer scripts.
include(CPack)
