# Turns a PNG into the uncompressed 24-bit BMP that NSIS's pages take:
#   cmake -DPNGTOPNM=<pngtopnm> -DPPMTOBMP=<ppmtobmp> -DPNG=<in.png>
#         -DBMP=<out.bmp> -P installer_picture.cmake
# netpbm writes to its standard output; execute_process pipes its commands
# one into the next, so no shell is needed in between.
execute_process(
  COMMAND ${PNGTOPNM} ${PNG}
  COMMAND ${PPMTOBMP} -quiet -bpp 24
  OUTPUT_FILE ${BMP}
  RESULTS_VARIABLE results)
foreach(rc IN LISTS results)
  if(NOT rc EQUAL 0)
    file(REMOVE ${BMP})
    message(FATAL_ERROR "${PNG}: pngtopnm | ppmtobmp failed: ${results}")
  endif()
endforeach()
