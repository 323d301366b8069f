# plenk_add_room(<room> SOURCES <files...> [FORM <layout.ui>] [LINKS <targets...>])
#
# One room of the program: the static library plenk_<room> made of the room's
# folder. Its public interface is the headers of that folder, and, for a window,
# the header that its Designer form in forms/ generates (the window class derives
# from it). It links only what LINKS names: the rooms below it and Qt. A room
# that includes a header of a room it does not link fails to build.
function(plenk_add_room room)
    cmake_parse_arguments(PARSE_ARGV 1 ROOM "" "FORM" "SOURCES;LINKS")
    set(target plenk_${room})
    add_library(${target} STATIC ${ROOM_SOURCES})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ROOM_LINKS})
    if(ROOM_FORM)
        # uic by a rule that names the header it writes, so that a changed form rebuilds all
        # code that includes the header in the same build. AUTOUIC tells Ninja of a header in
        # a folder named after the form's path from the room (forms/ beside include/), while
        # uic writes it into include/: the code was rebuilt only by the build after.
        qt_wrap_ui(form_header ${PROJECT_SOURCE_DIR}/forms/${ROOM_FORM})
        target_sources(${target} PRIVATE ${form_header})
        target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
    endif()
endfunction()
