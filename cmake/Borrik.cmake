# Shared build rules: one library target per layer, every source file found by folder, so adding a
# file to a layer needs no edit here.

# Warnings are errors only where developers and CI build (scripts/ turn BORRIK_WERROR on): a plain
# cmake build on a newer or older compiler must not fail on a warning nobody here has seen yet.
function(borrik_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(BORRIK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# borrik_layer(NAME FOLDERS folder... [EXCLUDE regex] [LAYERS lower layers...] [DEPS external targets...])
function(borrik_layer name)
    cmake_parse_arguments(L "" "EXCLUDE" "FOLDERS;LAYERS;DEPS" ${ARGN})
    set(sources "")
    foreach(folder ${L_FOLDERS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(L_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
    endif()
    add_library(${name} STATIC ${sources} "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    # Position-independent so the test programs can share the layers as one library
    # (borrik_shared_layers); without semantic interposition the compiler still inlines and binds
    # calls within the layer as it does for the program.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${name} PRIVATE -fno-semantic-interposition)
    set_property(GLOBAL APPEND PROPERTY BORRIK_LAYER_DEPS ${L_DEPS})
    foreach(layer ${L_LAYERS})
        target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
    endforeach()
    borrik_warnings(${name})
endfunction()

# A target that can load the modules builds them, so they are found beside the program as built.
function(borrik_depend_on_modules target)
    get_property(modules GLOBAL PROPERTY BORRIK_MODULES)
    if(modules)
        add_dependencies(${target} ${modules})
    endif()
endfunction()

# Components register themselves by type name from static initialisers, so every object file of a
# layer must reach the program even when nothing names it directly.
function(borrik_link_layers target)
    foreach(layer ${ARGN})
        target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
    endforeach()
    borrik_depend_on_modules(${target})
endfunction()

# borrik_shared_layers(NAME layers...): libNAME.so holding the layers whole, for the test programs.
# Linking every layer whole into each of some fifty test programs wrote the same 180 MB of code and
# debug information fifty times (9 GB a build); one shared copy keeps a build folder a few GB in all.
# Its users get the layers' headers and external libraries, never the static layers themselves, which
# would put a second copy of every object in the program.
function(borrik_shared_layers name)
    add_library(${name} SHARED "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
    foreach(layer ${ARGN})
        target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
    endforeach()
    get_property(deps GLOBAL PROPERTY BORRIK_LAYER_DEPS)
    list(REMOVE_DUPLICATES deps)
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${deps})
    borrik_depend_on_modules(${name})
endfunction()

# borrik_module(NAME FOLDER folder [DEPS external targets...]): libNAME.so, a shared module the
# program loads on first use (Engine/Modules), built into the app's own folder so the program as
# built finds it beside itself. Only its versioned entry is exported, and it may not lean on the
# program's symbols: everything it needs from the engine comes through its interface.
function(borrik_module name)
    cmake_parse_arguments(M "" "FOLDER" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${M_FOLDER}/*.cpp")
    add_library(${name} MODULE ${sources})
    set_target_properties(${name} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/App"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PRIVATE ${M_DEPS})
    # Sanitizer runtimes leave their symbols to the program, so the check only holds without them.
    if(NOT BORRIK_SANITIZE)
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    borrik_warnings(${name})
    set_property(GLOBAL APPEND PROPERTY BORRIK_MODULES ${name})
endfunction()
