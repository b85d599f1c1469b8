# The system's own folders (subsystems 1-13) form one static library; each folder joins
# it once it has sources.
set(TAVELIN_SYSTEM_FOLDERS toolkit model app editors ledger bank maintenance water print
    documents documents/placeholders search net)
set(system_sources)
foreach(dir ${TAVELIN_SYSTEM_FOLDERS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND system_sources ${found})
endforeach()
if(system_sources)
    add_library(tavelin_system STATIC ${system_sources})
    target_link_libraries(tavelin_system PUBLIC platform)
endif()

# The ZIP archive writer deflates with zlib.
if(TARGET tavelin_system)
    find_package(ZLIB REQUIRED)
    target_link_libraries(tavelin_system PUBLIC ZLIB::ZLIB)
endif()

# The main program. Its classes are all in the system library; the program adds the screen
# and the embedded resources.
if(TARGET tavelin_system AND TARGET platform_wx)
    add_executable(tavelin ${CMAKE_SOURCE_DIR}/app/program/TavelinMain.cpp)
    # Whole: the application object and the dialogs register themselves from the library.
    target_link_libraries(tavelin PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tavelin_system>"
                          platform_wx platform)
    tavelin_embed_resources(tavelin ${CMAKE_SOURCE_DIR}/resources/tavelin tavelin.rc)
    # The release the program states of itself; a release is built with the version it is
    # signed with (tools/signing), so the updater never takes it for an older one.
    set(TAVELIN_RELEASE_VERSION "2.0.0" CACHE STRING "Release version the main program states")
    target_compile_definitions(tavelin PRIVATE
                               TAVELIN_RELEASE_VERSION="${TAVELIN_RELEASE_VERSION}")
endif()

# Backup archives are read back with minizip. Only the library is linked: its include
# folder holds a "crypt.h" that would hide the system's, so sources include <minizip/unzip.h>.
if(TARGET tavelin_system)
    find_library(MINIZIP_LIBRARY minizip REQUIRED)
    find_path(MINIZIP_INCLUDE minizip/unzip.h REQUIRED)
    target_link_libraries(tavelin_system PUBLIC ${MINIZIP_LIBRARY})
endif()
