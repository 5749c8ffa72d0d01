# SDL 1.2's patch step, run in its unpacked source folder (sdl_mingw.cmake):
#   cmake -P sdl_system_keys.cmake
# Both of SDL's Windows video drivers (SDL 1.2.16 at the pinned commit) end
# every WM_SYSKEYDOWN in their window procedure with 0, leaving Windows'
# default one nothing: windib (src/video/windib/SDL_dibevents.c) after
# taking it as a key of the program's, directx (src/video/windx5/
# SDL_dx5events.c, which reads keys through DirectInput) at once. Their
# pumps dispatch messages without TranslateMessage, so no WM_SYSCHAR comes
# either. So neither Alt+Space, the window menu (and with it Move and the
# arrow keys, the one way to move the window by keyboard), nor Alt+F4,
# Close, did anything in Ostrel's window. With the change the key still
# reaches SDL as before, and then these two go on to DefWindowProc as
# Windows gives them: Alt+F4 as the WM_SYSKEYDOWN it is, Alt+Space as the
# WM_SYSCHAR that TranslateMessage would have made of it (VK_SPACE is ' ').
include(${CMAKE_CURRENT_LIST_DIR}/source_patch.cmake)
set(system_keys
  "\t\tif ( msg == WM_SYSKEYDOWN && (wParam == VK_SPACE || wParam == VK_F4) ) {
\t\t\treturn(DefWindowProc(hwnd, wParam == VK_SPACE ? WM_SYSCHAR : msg,
\t\t\t\twParam, lParam));
\t\t}
")
set(windib_tail "\t\treturn(0);\n\n\t\tcase WM_SYSKEYUP:")
ostrel_patch_source(src/video/windib/SDL_dibevents.c "${windib_tail}"
                    "${system_keys}${windib_tail}")
set(directx_tail "\t\t\t/* Ignore windows keyboard messages */;\n\t\t}\n")
ostrel_patch_source(src/video/windx5/SDL_dx5events.c "${directx_tail}"
                    "${directx_tail}${system_keys}")
