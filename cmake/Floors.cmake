# The system's own code (subsystems 1-13) stands on floors, lowest first: each floor is a
# static library of its folders' sources that links PUBLIC only the floors below it. A file
# may include the headers of its own floor, of the floors its floor uses (directly or
# through another) and of platform/ and resources/; tools/check-floors reads the
# tavelin_floor lines below and fails the build of CI on any other include.
#
# Below the application nothing reaches the application object: what a lower floor needs of
# the running program it asks of the agency (model/Agency.h).
function(tavelin_floor name)
    cmake_parse_arguments(FLOOR "" "" "FOLDERS;USES" ${ARGN})
    set(sources)
    foreach(dir ${FLOOR_FOLDERS})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        set(sources ${CMAKE_SOURCE_DIR}/platform/core/Empty.cpp)
    endif()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${FLOOR_USES})
    set_property(GLOBAL APPEND PROPERTY TAVELIN_FLOORS ${name})
endfunction()

tavelin_floor(tavelin_model FOLDERS model USES platform)
tavelin_floor(tavelin_toolkit FOLDERS toolkit USES tavelin_model)
tavelin_floor(tavelin_print FOLDERS print USES tavelin_toolkit)
tavelin_floor(tavelin_net FOLDERS net USES tavelin_print)
tavelin_floor(tavelin_ledger FOLDERS ledger USES tavelin_toolkit)
tavelin_floor(tavelin_bank FOLDERS bank USES tavelin_ledger tavelin_print)
tavelin_floor(tavelin_documents FOLDERS documents USES tavelin_ledger tavelin_print tavelin_net)
tavelin_floor(tavelin_search FOLDERS search USES tavelin_documents)
tavelin_floor(tavelin_placeholders FOLDERS documents/placeholders
              USES tavelin_documents tavelin_bank)
# The windows: the editors, the maintenance and water windows, and the application shell.
tavelin_floor(tavelin_editors FOLDERS editors USES tavelin_search tavelin_bank tavelin_net)
tavelin_floor(tavelin_maintenance FOLDERS maintenance USES tavelin_editors)
tavelin_floor(tavelin_water FOLDERS water USES tavelin_ledger tavelin_net tavelin_documents)
tavelin_floor(tavelin_app FOLDERS app
              USES tavelin_placeholders tavelin_maintenance tavelin_water release_signature)

# The starter documents a new agency is given (resources/templates), built into the generator's
# floor so that the program and the tests install the same set.
set(starter_dir ${CMAKE_SOURCE_DIR}/resources/templates)
file(GLOB starter_inputs CONFIGURE_DEPENDS ${starter_dir}/*.TXT ${starter_dir}/*.txt
     ${starter_dir}/*.rtf)
set(starter_output ${CMAKE_BINARY_DIR}/starter_templates.cpp)
add_custom_command(
    OUTPUT ${starter_output}
    COMMAND ${CMAKE_COMMAND} -DDIR=${starter_dir} -DOUTPUT=${starter_output}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedTemplates.cmake
    DEPENDS ${starter_inputs} ${CMAKE_SOURCE_DIR}/cmake/EmbedTemplates.cmake
    COMMENT "Embedding the starter documents")
target_sources(tavelin_documents PRIVATE ${starter_output})

# The ZIP archive writer deflates with zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(tavelin_print PUBLIC ZLIB::ZLIB)

# DOCX and XLSX templates and backup archives are read with minizip. Only the library is
# linked: its include folder holds a "crypt.h" that would hide the system's, so sources
# include <minizip/unzip.h>.
find_library(MINIZIP_LIBRARY minizip REQUIRED)
find_path(MINIZIP_INCLUDE minizip/unzip.h REQUIRED)
target_link_libraries(tavelin_documents PUBLIC ${MINIZIP_LIBRARY})
target_link_libraries(tavelin_app PUBLIC ${MINIZIP_LIBRARY})

# The main program. Its classes are all in the floors; the program adds the screen and the
# embedded resources.
if(TARGET platform_wx)
    add_executable(tavelin ${CMAKE_SOURCE_DIR}/app/program/TavelinMain.cpp)
    # Every floor whole: the application object, the dialogs and the record classes register
    # themselves from the libraries.
    target_link_libraries(tavelin PRIVATE tavelin_app platform_wx platform)
    get_property(floors GLOBAL PROPERTY TAVELIN_FLOORS)
    string(REPLACE ";" "," floors "${floors}")
    set_property(TARGET tavelin PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${floors}")
    tavelin_embed_resources(tavelin ${CMAKE_SOURCE_DIR}/resources/tavelin tavelin.rc)
    # The release the program states of itself; a release is built with the version it is
    # signed with (tools/signing), so the updater never takes it for an older one.
    set(TAVELIN_RELEASE_VERSION "2.0.0" CACHE STRING "Release version the main program states")
    target_compile_definitions(tavelin PRIVATE
                               TAVELIN_RELEASE_VERSION="${TAVELIN_RELEASE_VERSION}")
endif()
