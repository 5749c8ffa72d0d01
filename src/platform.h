#ifndef OSTREL_PLATFORM_H
#define OSTREL_PLATFORM_H

#include <SDL.h>

// What differs between the systems the program runs on. One of the
// platform_*.cpp files is built with the program; each keeps the run's steps
// as SDL has them there.

// Ctrl+C and the system's other requests to stop end the run at once, in
// every phase. Called before SDL_Init, which leaves such handlers alone.
void Signals_catch();

// Called before SDL_Init: keeps the fallback drivers that SDL tries when it
// reaches no display from writing to the terminal, unless the user chose
// the video driver.
void Fallback_mute();

// Called after SDL_Init: whether SDL's video started, with a driver that
// shows a window and not a fallback that shows none or draws into the
// terminal. A driver the user chose counts as one, once it has started.
bool Driver_shows_window();

// Called before the window opens: gives SDL the window's icon, where the
// window takes its icon from the program.
void Icon_give();

// Puts the error line where the user will read it.
void Error_report(const char *line);

// The next event, as SDL_WaitEvent gives it: 0 when SDL's event handling
// fails.
int Event_wait(SDL_Event *ev);

// Whether an event of this type waits unread in SDL's queue. Safe on SDL's
// timer thread.
bool Event_queued(SDL_EventType type);

// Takes every event of this type out of SDL's queue, reading nothing new
// from the window system.
void Events_remove(SDL_EventType type);

// Has SDL pass each event it is about to queue to filter first, and queue
// it only when filter returns 1. Where SDL keeps no filter of its own (the
// web), the waits apply it as they take events. Installing it may drop what
// is queued so far (classic SDL does).
using Event_filter = int(SDLCALL *)(const SDL_Event *ev);
void Filter_install(Event_filter filter);

// Asked by the filter about the event it is given: the time the system
// gave it, which orders it among the others as the user gave them. In
// milliseconds on the system's clock, wrapping (compare by signed
// difference); where the system hands the filter its events in the order
// given, a count of these calls will do. 0 when the system gives none.
Uint32 Event_time(const SDL_Event *ev);

// After each cell's flip, so that the screen shows the cell now.
void Frame_show();

// The run's phases as the window shows them: the prompt, the board being
// drawn, the done line.
enum class Phase { prompt, pass, done };

// Once a phase is on the screen, for a platform that says more about it than
// the window does (the page's status line); nothing on the desktop.
void Phase_begin(Phase phase);

// The heartbeat: a timer calling callback every ms milliseconds for as long
// as it asks to be called again (it takes the interval and the timer's user
// pointer, and returns the next interval, or 0 to be called no more). A
// firing while an SDL_USEREVENT is unread calls nothing: one unread beat
// wakes the finish wait, and more would fill SDL's queue during a long
// pass, where SDL drops what comes to a full queue, a close request among
// it. One such timer at a time.
using Timer_callback = Uint32(SDLCALL *)(Uint32 ms, void *param);
SDL_TimerID Timer_add(Uint32 ms, Timer_callback callback);
// Returns once no call of the callback is under way nor will be, so that
// SDL may shut down. Should no call come for a second (the timer's thread
// held off, or gone), it returns all the same, leaving the timer to end at
// its next call without calling the callback.
void Timer_remove(SDL_TimerID id);

#endif
