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
set(file src/timer/win32/SDL_systimer.c)
set(old "HandleAlarm,0,TIME_PERIODIC)")
set(new "HandleAlarm,0,TIME_PERIODIC|TIME_KILL_SYNCHRONOUS)")
file(READ ${file} text)
string(FIND "${text}" "${new}" done)
if(done GREATER_EQUAL 0)
  return()
endif()
string(FIND "${text}" "${old}" at)
if(at LESS 0)
  message(FATAL_ERROR "${file} does not start its timer as SDL 1.2.16 does; "
                      "is this the pinned SDL 1.2?")
endif()
string(REPLACE "${old}" "${new}" text "${text}")
file(WRITE ${file} "${text}")
