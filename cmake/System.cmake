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
