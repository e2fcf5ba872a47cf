# The folders a user installs, assembled under build/install/ by every build (copies and one
# objcopy, no compiling): Tovenal/ as X-Plane expects it in Resources/plugins/ (lin_x64/Tovenal.xpl
# without its debug sections, fonts/ with the plugin's own fonts and their licences, and the udev
# rule that gives a user its X-keys keypads), and the companion's Stream Deck plugin folder beside it.
set(TOVENAL_INSTALL_FOLDER ${CMAKE_BINARY_DIR}/install)
set(installed_plugin ${TOVENAL_INSTALL_FOLDER}/Tovenal)
set(installed_companion ${TOVENAL_INSTALL_FOLDER}/org.tovenal.streamdeck.sdPlugin)
set(built_companion ${CMAKE_BINARY_DIR}/SD-Tovenal/org.tovenal.streamdeck.sdPlugin)
file(GLOB companion_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/SD-Tovenal/sdPlugin/*)

add_custom_command(OUTPUT ${installed_plugin}/lin_x64/Tovenal.xpl
  COMMAND ${CMAKE_COMMAND} -E make_directory ${installed_plugin}/lin_x64
  COMMAND ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:Tovenal> ${installed_plugin}/lin_x64/Tovenal.xpl
  DEPENDS Tovenal VERBATIM)
set(installed_fonts)
foreach(font ${TOVENAL_PLUGIN_FONT_FILES})
  get_filename_component(name ${font} NAME)
  add_custom_command(OUTPUT ${installed_plugin}/fonts/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font} ${installed_plugin}/fonts/${name}
    DEPENDS ${font} VERBATIM)
  list(APPEND installed_fonts ${installed_plugin}/fonts/${name})
endforeach()
set(xkeys_rule ${PROJECT_SOURCE_DIR}/platform/piehid/70-xkeys.rules)
add_custom_command(OUTPUT ${installed_plugin}/70-xkeys.rules
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${xkeys_rule} ${installed_plugin}/70-xkeys.rules
  DEPENDS ${xkeys_rule} VERBATIM)
add_custom_command(OUTPUT ${installed_companion}/SD-Tovenal
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${installed_companion}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${built_companion} ${installed_companion}
  COMMAND ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:SD-Tovenal> ${installed_companion}/SD-Tovenal
  DEPENDS SD-Tovenal ${companion_sources} VERBATIM)

add_custom_target(tovenal_install ALL
  DEPENDS ${installed_plugin}/lin_x64/Tovenal.xpl ${installed_fonts} ${installed_plugin}/70-xkeys.rules
          ${installed_companion}/SD-Tovenal)
add_dependencies(tovenal_install tovenal_fonts)
