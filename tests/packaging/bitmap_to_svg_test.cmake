# The small icons are traced from their bitmaps by bitmap_to_svg.cmake: the
# desktop icon's plate (with transparent corners and three colours) and the
# window icon's two colours. Each traced SVG, read back square by square, must
# paint every pixel in its bitmap's colour and leave the transparent ones
# unpainted: a lost run, a shifted square, a wrong colour or a painted corner
# fails here.
#   cmake -DTREE=<source tree> -DWORK=<scratch folder> -P bitmap_to_svg_test.cmake

function(check_traced xpm)
  get_filename_component(name ${xpm} NAME_WE)
  set(svg ${WORK}/${name}.svg)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DXPM=${TREE}/${xpm} -DSVG=${svg} -P ${TREE}/packaging/bitmap_to_svg.cmake
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${xpm}: tracing failed")
  endif()

  # The squares of the SVG, each run of a row, into one colour per pixel.
  file(READ ${svg} text)
  string(REGEX MATCHALL "<rect [^>]*/>" squares "${text}")
  foreach(square ${squares})
    if(NOT square MATCHES "x=\"([0-9]+)\" y=\"([0-9]+)\" width=\"([0-9]+)\" height=\"1\" fill=\"([^\"]+)\"")
      message(FATAL_ERROR "${xpm}: a square the check cannot read: ${square}")
    endif()
    set(y ${CMAKE_MATCH_2})
    set(fill ${CMAKE_MATCH_4})
    math(EXPR last "${CMAKE_MATCH_1} + ${CMAKE_MATCH_3} - 1")
    foreach(x RANGE ${CMAKE_MATCH_1} ${last})
      if(DEFINED painted_${x}_${y})
        message(FATAL_ERROR "${xpm}: pixel ${x},${y} painted twice")
      endif()
      set(painted_${x}_${y} ${fill})
    endforeach()
  endforeach()

  # The bitmap itself: its colours, then its rows.
  file(STRINGS ${TREE}/${xpm} quoted REGEX "^\"[^\"]*\",?$")
  list(POP_FRONT quoted values)
  string(REGEX MATCH "^\"([0-9]+) [0-9]+ ([0-9]+) 1\"" ignored "${values}")
  set(size ${CMAKE_MATCH_1})
  math(EXPR last_column "${size} - 1")
  foreach(i RANGE 1 ${CMAKE_MATCH_2})
    list(POP_FRONT quoted line)
    string(REGEX MATCH "^\"(.) c ([^\"]+)\"" ignored "${line}")
    string(HEX "${CMAKE_MATCH_1}" key)
    set(colour_${key} "${CMAKE_MATCH_2}")
  endforeach()
  set(y 0)
  foreach(row ${quoted})
    string(REGEX REPLACE "^\"(.*)\",?$" "\\1" pixels "${row}")
    foreach(x RANGE ${last_column})
      string(SUBSTRING "${pixels}" ${x} 1 pixel)
      string(HEX "${pixel}" key)
      set(expected "${colour_${key}}")
      if(expected STREQUAL "None")
        set(expected "(unpainted)")
      endif()
      set(seen "(unpainted)")
      if(DEFINED painted_${x}_${y})
        set(seen "${painted_${x}_${y}}")
      endif()
      if(NOT seen STREQUAL expected)
        message(FATAL_ERROR "${xpm}: pixel ${x},${y} is ${seen}, drawn as ${expected}")
      endif()
    endforeach()
    math(EXPR y "${y} + 1")
  endforeach()
  if(NOT y EQUAL size)
    message(FATAL_ERROR "${xpm}: ${y} rows read")
  endif()
endfunction()

file(MAKE_DIRECTORY ${WORK})
check_traced(packaging/yamikaze-16.xpm)
check_traced(packaging/yamikaze-32.xpm)
check_traced(ui/icons/yamikaze.xpm)
