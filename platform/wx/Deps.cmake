# The window back end is a library of its own: only it includes wxWidgets (GTK3).
find_program(TAVELIN_WX_CONFIG wx-config)
if(TAVELIN_WX_CONFIG)
    execute_process(COMMAND ${TAVELIN_WX_CONFIG} --cxxflags
                    OUTPUT_VARIABLE wx_cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${TAVELIN_WX_CONFIG} --libs std
                    OUTPUT_VARIABLE wx_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(wx_cxxflags UNIX_COMMAND "${wx_cxxflags}")
    separate_arguments(wx_libs UNIX_COMMAND "${wx_libs}")
    file(GLOB wx_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
    add_library(platform_wx STATIC ${wx_sources})
    target_compile_options(platform_wx PUBLIC ${wx_cxxflags})
    target_link_libraries(platform_wx PUBLIC platform ${wx_libs} ${CMAKE_DL_LIBS})
    # tests/wx links it (see tests/CMakeLists.txt: TAVELIN_TEST_LIBS_<folder>).
    set(TAVELIN_TEST_LIBS_wx platform_wx PARENT_SCOPE)
endif()
if(TARGET platform_wx)
    include(${CMAKE_SOURCE_DIR}/tools/render/Render.cmake OPTIONAL)
endif()
