# The numbered fonts of the Data folder: Data/N.vorl for every built-in row of the master font
# table, compiled by the build's vorlfont with the import's switches from fonts of Debian packages
# (`make deps`; sources and licences in docs/data-fonts.md). One command per file, so Ninja
# compiles them in parallel and recompiles a file only when vorlfont, its source or the script
# changes. File 21 holds two faces: a collection of two copies of one math font that share every
# table but 'name', made by make_shared_collection.py and compiled whole (no -f). Files 0 (the
# built-in math font) and 57 (the interface font) are compiled from Ambrel text: the primary font
# written as Ambrel by vorlfont -g, with the glyphs it lacks appended by make_builtin_math_font.py
# (standard code points from other free fonts; for file 0 also the editor's own characters, drawn
# by the script).

set(OQ_FONTTOOLS_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with fontTools (python3-fonttools), for the Data fonts")
execute_process(COMMAND ${OQ_FONTTOOLS_PYTHON} -c "import fontTools" RESULT_VARIABLE fonttools_result OUTPUT_QUIET ERROR_QUIET)
if(NOT fonttools_result EQUAL 0)
    message(FATAL_ERROR "${OQ_FONTTOOLS_PYTHON} cannot import fontTools: run `make deps` (python3-fonttools) or set OQ_FONTTOOLS_PYTHON")
endif()

set(liberation /usr/share/fonts/truetype/liberation2)
set(caladea /usr/share/fonts/truetype/crosextra)
set(stix /usr/share/fonts/opentype/stix-word)
set(texgyre /usr/share/texmf/fonts/opentype/public/tex-gyre)
set(texgyre_math /usr/share/texmf/fonts/opentype/public/tex-gyre-math)
set(lm_math /usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf)
set(lm_bold /usr/share/texmf/fonts/opentype/public/lm/lmroman10-bold.otf)

# File number and source font (package in the comment).
set(data_font_sources
    "0|${lm_math}"                                                            # fonts-lmodern
    "2|${liberation}/LiberationSerif-Regular.ttf"                             # fonts-liberation2
    "3|${liberation}/LiberationSerif-Italic.ttf"
    "4|${liberation}/LiberationSerif-Bold.ttf"
    "5|${liberation}/LiberationSerif-BoldItalic.ttf"
    "21|${stix}/STIXMath-Regular.otf"                                         # fonts-stix, two faces
    "22|${caladea}/Caladea-Italic.ttf"                                        # fonts-crosextra-caladea
    "23|${caladea}/Caladea-Bold.ttf"
    "24|${caladea}/Caladea-BoldItalic.ttf"
    "30|${liberation}/LiberationMono-Regular.ttf"                             # fonts-liberation2
    "31|${liberation}/LiberationMono-Italic.ttf"
    "32|${liberation}/LiberationMono-Bold.ttf"
    "33|${liberation}/LiberationMono-BoldItalic.ttf"
    "47|/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"           # fonts-symbola
    "48|${texgyre_math}/texgyretermes-math.otf"                               # fonts-texgyre-math
    "49|${stix}/STIX-Regular.otf"                                             # fonts-stix
    "50|${stix}/STIX-Italic.otf"
    "51|${stix}/STIX-Bold.otf"
    "52|${stix}/STIX-BoldItalic.otf"
    "53|${texgyre}/texgyretermes-regular.otf"                                 # fonts-texgyre
    "54|${texgyre}/texgyretermes-italic.otf"
    "55|${texgyre}/texgyretermes-bold.otf"
    "56|${texgyre}/texgyretermes-bolditalic.otf"
    "57|/usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf")             # fonts-noto-core

# A font written as Ambrel text by vorlfont -g, with the import's switches.
function(add_ambrel_text output source comment)
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND vorlfont ${source} -g ${output} -no-poly -contours -math
        DEPENDS vorlfont ${source}
        COMMENT "${comment}"
        VERBATIM)
endfunction()

set(data_dir ${PROJECT_BINARY_DIR}/Data)
set(collection_dir ${PROJECT_BINARY_DIR}/data_fonts)
set(collection_script ${CMAKE_CURRENT_SOURCE_DIR}/make_shared_collection.py)
set(builtin_script ${CMAKE_CURRENT_SOURCE_DIR}/make_builtin_math_font.py)
# Fonts whose Ambrel text lends a file the code points of a range that its primary lacks: file 0
# (which also takes the drawn glyphs, and the combining marks Latin Modern Math lacks: the cedilla,
# the ogonek, the tie) and the interface font, file 57 (Noto Sans Math has no
# typographic quotes, degree sign, dashes or ellipsis; Noto Sans lends every text character).
set(lenders_0 "symbols2|/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf|2B00-2BFF")   # fonts-noto-core
list(APPEND lenders_0 "marks|${stix}/STIX-Regular.otf|0300-036F")                                 # fonts-stix
set(lenders_57 "text|/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf|0000-FFFF")              # fonts-noto-core
# Files 4, 3 and 5 (the Times New Roman stand-ins the bold and italic Greek styles draw with) take
# Latin Modern Math's bold, italic and bold italic Greek, which the compiler's -math makes the
# styled alternates of their Greek letters: Greek in an equation then matches file 0's Latin.
# A "tag:ranges" lender gives the file's glyphs of those code points its own as alternates of that
# feature: file 4's binary operators and relations whose text forms sit off the math axis
# (+ < = > × ÷ ← → −) take Latin Modern Roman Bold's math-sized forms, centred on file 0's axis,
# as their bold style alternates (bold symbols in an equation, as \boldmath sets them).
set(lenders_4 "lmgreek|${lm_math}|1D6A8-1D6E1"
              "lmbold|${lm_bold}|ms02:002B,003C-003E,00D7,00F7,2190,2192,2212")
set(lenders_3 "lmgreek|${lm_math}|1D6E2-1D71B")
set(lenders_5 "lmgreek|${lm_math}|1D71C-1D755")
set(data_fonts)
set(data_font_list)
foreach(entry ${data_font_sources})
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 number)
    list(GET entry 1 source)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "Data font ${number}: ${source} is missing: run `make deps`")
    endif()
    set(output ${data_dir}/${number}.vorl)
    if(number EQUAL 21)
        # Face 0 is row 21 (text), face 1 row 25 (math).
        set(collection ${collection_dir}/21.otc)
        add_custom_command(
            OUTPUT ${collection}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${collection_dir}
            COMMAND ${OQ_FONTTOOLS_PYTHON} -B ${collection_script} ${source} ${collection} "OQ Data Text" "OQ Data Math"
            DEPENDS ${collection_script} ${source}
            COMMENT "Making the two-face collection of Data font 21"
            VERBATIM)
        set(source ${collection})
    endif()
    string(APPEND data_font_list "${number} ${source}\n")
    set(compiled ${source})
    if(DEFINED lenders_${number})
        set(primary ${collection_dir}/${number}-primary.amb)
        add_ambrel_text(${primary} ${source} "Writing the primary of Data font ${number} as Ambrel text")
        set(merge_arguments)
        set(merge_inputs)
        foreach(lender ${lenders_${number}})
            string(REPLACE "|" ";" lender "${lender}")
            list(GET lender 0 lender_name)
            list(GET lender 1 lender_font)
            list(GET lender 2 lender_range)
            if(NOT EXISTS ${lender_font})
                message(FATAL_ERROR "Data font ${number}: ${lender_font} is missing: run `make deps`")
            endif()
            set(lender_text ${collection_dir}/${number}-${lender_name}.amb)
            add_ambrel_text(${lender_text} ${lender_font} "Writing ${lender_name} for Data font ${number} as Ambrel text")
            list(APPEND merge_arguments ${lender_text} ${lender_range})
            list(APPEND merge_inputs ${lender_text})
        endforeach()
        set(compiled ${collection_dir}/${number}.amb)
        set(drawn -)
        if(number EQUAL 0)
            set(drawn ${collection_dir}/0-drawn.amb)
        endif()
        add_custom_command(
            OUTPUT ${compiled}
            COMMAND ${OQ_FONTTOOLS_PYTHON} -B ${builtin_script} ${primary} ${drawn} ${compiled} ${merge_arguments}
            DEPENDS ${builtin_script} ${primary} ${merge_inputs}
            COMMENT "Adding glyphs to Data font ${number}"
            VERBATIM)
    endif()
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${data_dir}
        COMMAND vorlfont ${compiled} -o ${output} -no-poly -contours -math
        DEPENDS vorlfont ${compiled}
        COMMENT "Compiling Data font ${number}"
        VERBATIM)
    list(APPEND data_fonts ${output})
endforeach()
add_custom_target(data_fonts ALL DEPENDS ${data_fonts})
# What each file was compiled from, for the tests that compare the files with their sources.
file(GENERATE OUTPUT ${collection_dir}/sources.txt CONTENT "${data_font_list}")
