# Writes a square XPM bitmap as an SVG of one square per run of pixels of a
# colour along a row, pixels of the colour None left out, so that rsvg-convert
# renders a small icon pixel for pixel as drawn (a scalable drawing blurs at
# such sizes). Used for the window icon's bitmap (the web page's icon) and the
# 16- and 32-pixel desktop icons. Usage: cmake -DXPM=in.xpm -DSVG=out.svg -P bitmap_to_svg.cmake
file(STRINGS ${XPM} quoted REGEX "^\"[^\"]*\",?$")
list(POP_FRONT quoted values)
string(REGEX MATCH "^\"([0-9]+) ([0-9]+) ([0-9]+) 1\"" matched "${values}")
if(NOT matched OR NOT CMAKE_MATCH_1 EQUAL CMAKE_MATCH_2)
  message(FATAL_ERROR "${XPM}: expected a square XPM with one character a pixel")
endif()
set(size ${CMAKE_MATCH_1})
set(colour_count ${CMAKE_MATCH_3})

# The colour lines: one character, then "c" and the colour.
foreach(i RANGE 1 ${colour_count})
  list(POP_FRONT quoted line)
  if(NOT line MATCHES "^\"(.) c ([^\"]+)\"")
    message(FATAL_ERROR "${XPM}: cannot read the colour line ${line}")
  endif()
  string(HEX "${CMAKE_MATCH_1}" key)
  set(colour_${key} "${CMAKE_MATCH_2}")
endforeach()
list(LENGTH quoted height)
if(NOT height EQUAL size)
  message(FATAL_ERROR "${XPM}: expected ${size} rows of pixels, found ${height}")
endif()

set(squares "")
set(y 0)
foreach(row ${quoted})
  string(REGEX REPLACE "^\"(.*)\",?$" "\\1" pixels "${row}")
  set(x 0)
  while(x LESS size)
    string(SUBSTRING "${pixels}" ${x} 1 pixel)
    set(end ${x})
    set(next_pixel "${pixel}")
    while(end LESS size AND next_pixel STREQUAL pixel)
      math(EXPR end "${end} + 1")
      if(end LESS size)
        string(SUBSTRING "${pixels}" ${end} 1 next_pixel)
      endif()
    endwhile()
    string(HEX "${pixel}" key)
    if(NOT DEFINED colour_${key})
      message(FATAL_ERROR "${XPM}: pixel '${pixel}' in row ${y} has no colour")
    endif()
    if(NOT colour_${key} STREQUAL "None")
      math(EXPR width "${end} - ${x}")
      string(APPEND squares
        "<rect x=\"${x}\" y=\"${y}\" width=\"${width}\" height=\"1\" fill=\"${colour_${key}}\"/>")
    endif()
    set(x ${end})
  endwhile()
  math(EXPR y "${y} + 1")
endforeach()

file(WRITE ${SVG}
  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"${size}\" height=\"${size}\" viewBox=\"0 0 ${size} ${size}\" shape-rendering=\"crispEdges\">"
  "${squares}</svg>\n")
