# The icon files of the Data folder: each Ambrel drawing of editor/editing/icons compiled by the
# build's vorlicon into Data/<name>.vorl, one command per file. vorlicon exits with 1 on any
# failure, so the build fails when a drawing does not compile. Later icon files join the list.
# "Tools": the source drawing with the line and shape tools' pictures drawn by the tools' own objects
# (make_tool_icons), so that a picture cannot drift from what its tool draws.
add_executable(make_tool_icons ${CMAKE_CURRENT_SOURCE_DIR}/make_tool_icons.cpp)
target_link_libraries(make_tool_icons PRIVATE editor_drawing)
set(tool_icons_drawing ${CMAKE_CURRENT_BINARY_DIR}/icons/Tools.ambrel)
add_custom_command(
    OUTPUT ${tool_icons_drawing}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
    COMMAND make_tool_icons ${PROJECT_SOURCE_DIR}/editor/editing/icons/Tools.ambrel ${tool_icons_drawing}
    DEPENDS make_tool_icons ${PROJECT_SOURCE_DIR}/editor/editing/icons/Tools.ambrel
    COMMENT "Drawing the tool pictures of the Tools icons"
    VERBATIM)
set(data_icon_sources ${tool_icons_drawing})
# The structure palettes' and the dialog pickers' icons (tools/make_palette_icons.py writes them).
foreach(name Spaces Marks Brackets Structures Iterations Integrals Widemarks Arrows Bonds Matrices Charms BondTypes)
    list(APPEND data_icon_sources ${PROJECT_SOURCE_DIR}/editor/editing/icons/${name}.ambrel)
endforeach()
# "Design": the design dialogs' pictures, laid out by the editor's layout with the Data fonts
# (make_design_icons over the design_pictures library, which the picture tests link too).
# The marks of a row's picture: one file per kind of mark in design_marks, chosen in MarkRules.cpp.
set(design_mark_sources)
foreach(name InkParts PictureStrokes MarkRules PictureDrawing ChangedPartMarks GapMarks ReshapedMarks CornerMarks RingMarks
        SignMarks SlashMarks LevelMarks SpacingMarks LabelMarks LimitMarks ClearanceMarks RailMarks AngleMarks AxisMarks GlyphBoxMarks
        SizeMarks)
    list(APPEND design_mark_sources ${CMAKE_CURRENT_SOURCE_DIR}/design_marks/${name}.cpp)
endforeach()
add_library(design_pictures STATIC ${CMAKE_CURRENT_SOURCE_DIR}/DesignSampleInk.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/DesignPictureSamples.cpp ${CMAKE_CURRENT_SOURCE_DIR}/DesignPictures.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/DesignPictureRaster.cpp ${design_mark_sources})
target_include_directories(design_pictures PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(design_pictures PUBLIC editor_structures editor_drawing editor_document)
add_executable(make_design_icons ${CMAKE_CURRENT_SOURCE_DIR}/make_design_icons.cpp)
target_link_libraries(make_design_icons PRIVATE design_pictures)
set(design_icons_drawing ${CMAKE_CURRENT_BINARY_DIR}/icons/Design.ambrel)
add_custom_command(
    OUTPUT ${design_icons_drawing}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
    COMMAND make_design_icons ${PROJECT_BINARY_DIR}/Data ${design_icons_drawing}
    DEPENDS make_design_icons ${data_fonts}
    COMMENT "Drawing the design dialogs' pictures"
    VERBATIM)
list(APPEND data_icon_sources ${design_icons_drawing})
# The About box's logo.
list(APPEND data_icon_sources ${PROJECT_SOURCE_DIR}/editor/dialogs/icons/OrlendoQuist.ambrel)

set(data_icons)
foreach(source ${data_icon_sources})
    get_filename_component(name ${source} NAME_WE)
    set(output ${PROJECT_BINARY_DIR}/Data/${name}.vorl)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/Data
        COMMAND vorlicon ${source} -o ${output}
        DEPENDS vorlicon ${source}
        COMMENT "Compiling the ${name} icons"
        VERBATIM)
    list(APPEND data_icons ${output})
endforeach()
add_custom_target(data_icons ALL DEPENDS ${data_icons})
