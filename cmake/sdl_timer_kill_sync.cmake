# SDL 1.2's patch step, run in its unpacked source folder (sdl_mingw.cmake):
#   cmake -P sdl_timer_kill_sync.cmake
# SDL's Windows timer (src/timer/win32/SDL_systimer.c, SDL 1.2.16 at the
# pinned commit) drives SDL's timers from a multimedia timer started
# without TIME_KILL_SYNCHRONOUS. So SDL_SYS_TimerQuit's timeKillEvent
# returns while a call of it (HandleAlarm, SDL_ThreadedTimerCheck) may be
# under way, and SDL_TimerQuit (src/timer/SDL_timer.c) then destroys the
# timers' lock that the call takes: the program crashed at close now and
# then under Wine. With the flag, timeKillEvent waits for a call under way
# (Windows: no event occurs after timeKillEvent is called; Wine's
# dlls/winmm/time.c calls such a timer's callback inside a critical section
# that timeKillEvent enters). SDL_TimerQuit holds no lock of SDL's then, so
# the call it waits for can end.
include(${CMAKE_CURRENT_LIST_DIR}/source_patch.cmake)
ostrel_patch_source(src/timer/win32/SDL_systimer.c
  "HandleAlarm,0,TIME_PERIODIC)"
  "HandleAlarm,0,TIME_PERIODIC|TIME_KILL_SYNCHRONOUS)")
