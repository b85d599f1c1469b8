# tavelin_embed_resources(<target> <folder> <main .rc>): builds the resource scripts of a
# program's folder (resources/tavelin/, resources/quillet/) into the program; the parser of
# platform/ui reads them from memory at the first use of AfxGetResources().
function(tavelin_embed_resources target dir main)
    get_filename_component(dir ${dir} ABSOLUTE)
    file(GLOB inputs CONFIGURE_DEPENDS ${dir}/*.rc ${dir}/*.h ${dir}/*.bmp ${dir}/*.png
         ${dir}/*.ico ${dir}/res/*.bmp ${dir}/res/*.png ${dir}/res/*.ico)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DMAIN=${main} -DOUTPUT=${output}
                -P ${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake
        DEPENDS ${inputs} ${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake
        COMMENT "Embedding the resources of ${dir}")
    target_sources(${target} PRIVATE ${output})
endfunction()
