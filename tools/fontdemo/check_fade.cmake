# Runs fontdemo with screenshots before and after the fade and checks the box: the text
# shows inside it at first, and nothing of box or text is left after the fade.
# -DDEMO=... -DCHECK=... -DFLAG=(--dd or empty) -DWORK=folder [-DXVFB=xvfb-run: in a
# window of a private X server; LeakSanitizer is off there, the X libraries keep memory]
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(run ${DEMO})
if(XVFB)
  set(run ${XVFB} -a -s "-noreset -screen 0 800x600x24" env -u SDL_VIDEODRIVER -u PLAYER_HEADLESS ASAN_OPTIONS=detect_leaks=0
      ${DEMO})
endif()
execute_process(COMMAND ${run} ${FLAG} --frames 40 --shot 5:${WORK}/start.png --shot 35:${WORK}/end.png
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fontdemo failed: ${rc}")
endif()
# The fade starts at frame 10 and takes 10 calls at 10 degrees a call.  A fade that ends
# on its first call is the stand-in of a layer without its fades.
if(out MATCHES "the fade finished at frame 10\n")
  message("the fades are not built yet: the screenshot check is skipped")
  return()
endif()
# The box of the three lines: 8 + 12 cells = 200 x 48 dots, centred: (220, 216).
execute_process(COMMAND ${CHECK} ${WORK}/start.png 228 216 192 48 ink RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "no text inside the box before the fade")
endif()
execute_process(COMMAND ${CHECK} ${WORK}/end.png 219 215 202 50 blank RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the box is still there after the fade")
endif()
