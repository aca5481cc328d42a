# Writes the window icon's 16-pixel bitmap as an SVG of one black square per
# '#' pixel on a white ground, so that rsvg-convert renders the 16x16 desktop
# icon pixel for pixel as the window icon (the scalable drawing blurs at that
# size). Usage: cmake -DXPM=yamikaze.xpm -DSVG=out.svg -P bitmap_to_svg.cmake
file(STRINGS ${XPM} rows REGEX "^\"[.#]+\",?$")
list(LENGTH rows height)
if(NOT height EQUAL 16)
  message(FATAL_ERROR "${XPM}: expected 16 rows of '.' and '#', found ${height}")
endif()

set(squares "")
set(y 0)
foreach(row ${rows})
  string(REGEX REPLACE "^\"([.#]+)\",?$" "\\1" pixels "${row}")
  string(LENGTH "${pixels}" width)
  math(EXPR last "${width} - 1")
  foreach(x RANGE ${last})
    string(SUBSTRING "${pixels}" ${x} 1 pixel)
    if(pixel STREQUAL "#")
      string(APPEND squares "<rect x=\"${x}\" y=\"${y}\" width=\"1\" height=\"1\"/>")
    endif()
  endforeach()
  math(EXPR y "${y} + 1")
endforeach()

file(WRITE ${SVG}
  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\" shape-rendering=\"crispEdges\">"
  "<rect width=\"16\" height=\"16\" fill=\"#fff\"/><g fill=\"#000\">${squares}</g></svg>\n")
