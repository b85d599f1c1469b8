# The render tool: any dialog of a resource script to a PNG, in real windows (under Xvfb
# when there is no display). Built with the window back end.
add_executable(tavelin_render ${CMAKE_SOURCE_DIR}/tools/render/RenderMain.cpp)
target_link_libraries(tavelin_render PRIVATE platform_wx platform)
