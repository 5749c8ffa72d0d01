# Stops the configuration with a clear message when a board size can't work:
# pixel coordinates are signed 16-bit and the numbers signed 32-bit, and no
# display takes a window larger than 16384 pixels a side. Otherwise sets, in
# the caller's scope, what follows from the size: OSTREL_WIDTH and
# OSTREL_HEIGHT, the window's in pixels, and OSTREL_LASTNUMBER, the board's
# last number.
function(ostrel_check_board_size count size)
  foreach(pair "OSTREL_SQUARECOUNT;${count}" "OSTREL_SQUARESIZE;${size}")
    list(GET pair 0 name)
    list(GET pair 1 value)
    if(NOT value MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${name} must be a whole number, not '${value}'")
    endif()
  endforeach()
  if(count LESS 1)
    message(FATAL_ERROR "OSTREL_SQUARECOUNT must be at least 1, not ${count}")
  endif()
  if(size LESS 2)
    message(FATAL_ERROR "OSTREL_SQUARESIZE must be at least 2, not ${size}")
  endif()
  # Compared before multiplying, so that the products below cannot overflow.
  if(count GREATER 16384 OR size GREATER 16384)
    message(FATAL_ERROR "OSTREL_SQUARECOUNT ${count} x OSTREL_SQUARESIZE "
                        "${size} makes a window larger than 16384 pixels")
  endif()
  math(EXPR width "${count} * ${size} + 1")
  math(EXPR height "${count} * ${size} + 10")
  if(height GREATER 16384)
    message(FATAL_ERROR "OSTREL_SQUARECOUNT ${count} x OSTREL_SQUARESIZE "
                        "${size} makes a window of ${height} pixels a side; "
                        "at most 16384 can be opened")
  endif()
  math(EXPR last "${count} * ${count} * 10 - 1")
  if(last GREATER 2147483647)
    message(FATAL_ERROR "OSTREL_SQUARECOUNT ${count}: the board's last "
                        "number ${last} does not fit a 32-bit integer")
  endif()
  set(OSTREL_WIDTH ${width} PARENT_SCOPE)
  set(OSTREL_HEIGHT ${height} PARENT_SCOPE)
  set(OSTREL_LASTNUMBER ${last} PARENT_SCOPE)
endfunction()
