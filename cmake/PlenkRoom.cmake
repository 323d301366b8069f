# plenk_add_room(<room> SOURCES <files...> [FORM <layout.ui>] [LINKS <targets...>] [XCB])
#
# One room of the program: the static library plenk_<room> made of the room's
# folder. Its public interface is the headers in the folder's include/, and, for
# a window, the header that its Designer form in forms/ generates (the window
# class derives from it). The other headers of the folder are private: the
# room's sources include them with quotes from beside them, and only the room's
# white-box tests reach them, through plenk_<room>_private. It links only what
# LINKS names: the rooms below it and Qt. A room that includes a header of a
# room it does not link, or a private header of another room, fails to build.
# Only a room marked XCB may use xcb; in any other an xcb header fails to build.
function(plenk_add_room room)
    cmake_parse_arguments(PARSE_ARGV 1 ROOM "XCB" "FORM" "SOURCES;LINKS")
    set(target plenk_${room})
    add_library(${target} STATIC ${ROOM_SOURCES})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${target} PUBLIC ${ROOM_LINKS})
    if(ROOM_FORM)
        # uic by a rule that names the header it writes, so that a changed form rebuilds all
        # code that includes the header in the same build. AUTOUIC tells Ninja of a header at
        # <autogen>/include/../forms/, after the form's path from the room, while uic writes
        # <autogen>/include/: the code was rebuilt only by the build after.
        qt_wrap_ui(form_header ${PROJECT_SOURCE_DIR}/forms/${ROOM_FORM})
        target_sources(${target} PRIVATE ${form_header})
        target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    if(NOT ROOM_XCB)
        target_compile_options(${target} PRIVATE -include ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/NoXcb.h)
    endif()
    add_library(${target}_private INTERFACE)
    target_include_directories(${target}_private INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target}_private INTERFACE ${target})
endfunction()
