// Preloaded into the program under test: records the SDL calls the program
// makes, in order, into the file named by OSTREL_TRACE, and passes every
// call on unchanged. It links no SDL of its own, so the runtime the program
// loads is the one that answers.
//
// One record a line: the thread ("main" or "other"), the mark ("enter" as a
// wait begins, "return" when a call is done, "hold" where the run is held),
// the call, its arguments, and after "=" its result:
//
//   main return Init 33 = 0
//   main enter WaitEvent
//   main return WaitEvent = 1 type=2 sym=13
//   other return PushEvent 24 = -1
//   main return EventState 2 0 = 1
//   main hold flip 20
//   other return timer 50 = 50
//   main return filter 4 = 0
//
// The filter's records are SDL asking the program's event filter about an
// event it is about to queue (type, and the answer: 1 queues it).
//
// OSTREL_HOLD names points where the program is held, separated by commas:
// "flip:K" stops it (SIGSTOP) after the K-th flip from the heartbeat's start
// until it is continued; "stall:K:N" keeps the main thread inside the K-th
// flip, as a slow machine would, while SDL's timer goes on firing, until
// the heartbeat has fired N more times, or, with "released" for N, until
// the process gets SIGUSR1. Its records are "main enter stall K N" and
// "main return stall K = N". "return" keeps the main thread inside the
// first SDL call it makes after the prompt wait took Return, before the
// call goes on, until SIGUSR1: "main enter stall return CALL", "main return
// stall return = 0". "beat" holds a call of the heartbeat's callback under
// way, before the program's callback runs, from the finish wait's taking of
// the quit request until the main thread waits on a semaphore (as it waits
// for the heartbeat to stop) or makes an SDL call after SDL_RemoveTimer:
// "other enter beat", "other return beat = 0".

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Calls SDL makes into itself are not the program's.
thread_local int depth = 0;

struct Depth {
    Depth()
    {
        depth++;
    }
    ~Depth()
    {
        depth--;
    }
    Depth(const Depth &) = delete;
    Depth &operator=(const Depth &) = delete;
    bool outermost() const
    {
        return depth == 1;
    }
};

// Set up before main, so that no call made later (from a signal handler,
// say) waits on the lock of a first-time initialisation.
int fd = -1;
constexpr int max_flip_holds = 64;
long hold_flips[max_flip_holds];
int flip_holds = 0;
long stall_flip = 0; // none
long stall_firings = 0;
bool stall_released_by_signal = false; // "stall:K:released"
bool stall_after_return = false;
bool hold_beat = false;
// The firings of the wrapped heartbeat, and the firing that ends a stall;
// the timer thread posts the semaphore when it comes.
std::atomic<long> firings{0};
std::atomic<long> stall_until{-1};
sem_t stall_over;
// Set by SIGUSR1, which ends a stall that waits to be released.
std::atomic<bool> released{false};
// The held call of the heartbeat has begun; the main thread lets it go on.
sem_t beat_entered;
sem_t beat_go;
std::atomic<bool> beat_wanted{false};

void read_holds(const char *points)
{
    while (points != nullptr && *points != '\0') {
        if (std::strncmp(points, "flip:", 5) == 0 &&
            flip_holds < max_flip_holds) {
            hold_flips[flip_holds++] = std::strtol(points + 5, nullptr, 10);
        } else if (std::strncmp(points, "stall:", 6) == 0) {
            char *end = nullptr;
            stall_flip = std::strtol(points + 6, &end, 10);
            stall_released_by_signal = std::strncmp(end, ":released", 9) == 0;
            stall_firings = *end == ':' && !stall_released_by_signal
                                ? std::strtol(end + 1, nullptr, 10)
                                : 0;
        } else if (std::strncmp(points, "return", 6) == 0) {
            stall_after_return = true;
        } else if (std::strncmp(points, "beat", 4) == 0) {
            hold_beat = true;
        }
        points = std::strchr(points, ',');
        points = points != nullptr ? points + 1 : nullptr;
    }
}

// Both calls are async-signal-safe.
void release(int /*sig*/)
{
    released.store(true);
    sem_post(&stall_over);
}

__attribute__((constructor)) void open_trace()
{
    const char *path = std::getenv("OSTREL_TRACE");
    if (path != nullptr) {
        fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
    read_holds(std::getenv("OSTREL_HOLD"));
    sem_init(&stall_over, 0, 0);
    sem_init(&beat_entered, 0, 0);
    sem_init(&beat_go, 0, 0);
    if (stall_released_by_signal || stall_after_return) {
        struct sigaction sa {
        };
        sa.sa_handler = release;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGUSR1, &sa, nullptr);
    }
}

bool on_main_thread()
{
    return syscall(SYS_gettid) == getpid();
}

void record(const char *format, ...) __attribute__((format(printf, 1, 2)));
void record(const char *format, ...)
{
    char line[200];
    const int lead = std::snprintf(line, sizeof line, "%s ",
                                   on_main_thread() ? "main" : "other");
    va_list args;
    va_start(args, format);
    const int n =
        std::vsnprintf(line + lead, sizeof line - 1 - lead, format, args);
    va_end(args);
    if (n <= 0 || fd < 0) {
        return;
    }
    const auto len = std::strlen(line);
    line[len] = '\n';
    // One write per line keeps lines from two threads whole, and takes no
    // lock that a signal landing here could wait for.
    const ssize_t written = write(fd, line, len + 1);
    (void)written;
}

template <typename F> F next(const char *name)
{
    void *sym = dlsym(RTLD_NEXT, name);
    if (sym == nullptr) {
        std::fprintf(stderr, "sdl_trace: no %s\n", name);
        std::abort();
    }
    F f = nullptr;
    std::memcpy(&f, &sym, sizeof f);
    return f;
}

void record_event(const char *call, int result, const SDL_Event *ev)
{
    if (result == 0 || ev == nullptr) {
        record("return %s = %d", call, result);
    } else if (ev->type == SDL_KEYDOWN || ev->type == SDL_KEYUP) {
        record("return %s = %d type=%d sym=%d", call, result, ev->type,
               ev->key.keysym.sym);
    } else {
        record("return %s = %d type=%d", call, result, ev->type);
    }
}

// Where the run stands, as the main thread's calls tell it.
bool timer_started = false;
long pass_flips = 0;

void hold(long flip)
{
    record("hold flip %ld", flip);
    kill(getpid(), SIGSTOP);
}

// The main thread sleeps until done() holds, woken by whoever may make it
// hold; a signal's handler may interrupt the sleep, which then goes on.
template <typename Done> void sleep_until(Done done)
{
    while (!done()) {
        if (sem_wait(&stall_over) != 0 && errno != EINTR) {
            break;
        }
    }
}

// Until SIGUSR1 has come.
void wait_released()
{
    sleep_until([] { return released.load(); });
    released.store(false);
}

// Inside the K-th flip: until SIGUSR1 ("released"), or until the timer
// thread has fired N more times.
void stall(long flip)
{
    if (stall_released_by_signal) {
        record("enter stall %ld released", flip);
        wait_released();
        record("return stall %ld = %ld", flip, 0L);
        return;
    }
    record("enter stall %ld %ld", flip, stall_firings);
    const long from = firings.load();
    stall_until.store(from + stall_firings);
    sleep_until([from] { return firings.load() >= from + stall_firings; });
    stall_until.store(-1);
    record("return stall %ld = %ld", flip, firings.load() - from);
}

// What the main thread's calls have shown so far, for the holds that wait
// on it.
bool return_taken = false;
bool beat_held = false;
bool timer_removed = false;

// At the start of each of the main thread's own calls, before it goes on.
void before_call(const char *call)
{
    if (!on_main_thread()) {
        return;
    }
    if (stall_after_return && return_taken) {
        stall_after_return = false;
        record("enter stall return %s", call);
        wait_released();
        record("return stall return = 0");
    }
    if (beat_held && timer_removed) {
        beat_held = false;
        sem_post(&beat_go);
    }
}

// The main thread is about to sleep on a semaphore: a held call of the
// heartbeat goes on.
void before_wait()
{
    if (on_main_thread() && beat_held) {
        beat_held = false;
        sem_post(&beat_go);
    }
}

// The finish wait has taken a quit request: the next call of the heartbeat
// is held, and the main thread goes on once it is.
void hold_next_beat()
{
    beat_wanted.store(true);
    timespec limit{};
    clock_gettime(CLOCK_REALTIME, &limit);
    limit.tv_sec += 10;
    while (sem_timedwait(&beat_entered, &limit) != 0 && errno == EINTR) {
    }
    beat_held = true;
}

// What a wait of the main thread took decides the holds that follow it.
void event_taken(const SDL_Event *ev)
{
    if (!on_main_thread()) {
        return;
    }
    if (!timer_started && ev->type == SDL_KEYDOWN &&
        ev->key.keysym.sym == SDLK_RETURN) {
        return_taken = true;
    }
    if (timer_started && hold_beat && ev->type == SDL_QUIT) {
        hold_beat = false;
        hold_next_beat();
    }
}

void flip_done()
{
    if (!timer_started || !on_main_thread()) {
        return;
    }
    pass_flips++;
    for (int k = 0; k < flip_holds; k++) {
        if (hold_flips[k] == pass_flips) {
            hold(pass_flips);
        }
    }
    if (stall_flip == pass_flips) {
        stall(pass_flips);
    }
}

// The program's timer callback, counted on each firing. One timer is
// wrapped, the heartbeat; any later one is passed on as it is.
SDL_NewTimerCallback wrapped_callback = nullptr;

Uint32 SDLCALL counted_callback(Uint32 ms, void *param)
{
    if (beat_wanted.exchange(false)) {
        record("enter beat");
        sem_post(&beat_entered);
        while (sem_wait(&beat_go) != 0 && errno == EINTR) {
        }
        record("return beat = 0");
    }
    const Uint32 next_ms = wrapped_callback(ms, param);
    record("return timer %u = %u", ms, next_ms);
    const long n = firings.fetch_add(1) + 1;
    if (n == stall_until.load()) {
        sem_post(&stall_over);
    }
    return next_ms;
}

// The program's event filter, its answers recorded.
SDL_EventFilter wrapped_filter = nullptr;

int SDLCALL recorded_filter(const SDL_Event *ev)
{
    const int r = wrapped_filter(ev);
    record("return filter %d = %d", ev->type, r);
    return r;
}

} // namespace

extern "C" {

int SDL_Init(Uint32 flags)
{
    static auto real = next<int (*)(Uint32)>("SDL_Init");
    const Depth d;
    if (d.outermost()) {
        before_call("Init");
    }
    const int r = real(flags);
    if (d.outermost()) {
        record("return Init %u = %d", flags, r);
    }
    return r;
}

SDL_Surface *SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    static auto real =
        next<SDL_Surface *(*)(int, int, int, Uint32)>("SDL_SetVideoMode");
    const Depth d;
    if (d.outermost()) {
        before_call("SetVideoMode");
    }
    SDL_Surface *r = real(width, height, bpp, flags);
    if (d.outermost()) {
        record("return SetVideoMode %d %d %d %u = %d", width, height, bpp,
               flags, r != nullptr ? 1 : 0);
    }
    return r;
}

void SDL_WM_SetCaption(const char *title, const char *icon)
{
    static auto real =
        next<void (*)(const char *, const char *)>("SDL_WM_SetCaption");
    const Depth d;
    if (d.outermost()) {
        before_call("WM_SetCaption");
    }
    real(title, icon);
    if (d.outermost()) {
        record("return SetCaption \"%s\" \"%s\"", title != nullptr ? title : "",
               icon != nullptr ? icon : "");
    }
}

int SDL_Flip(SDL_Surface *screen)
{
    static auto real = next<int (*)(SDL_Surface *)>("SDL_Flip");
    const Depth d;
    if (d.outermost()) {
        before_call("Flip");
    }
    const int r = real(screen);
    if (d.outermost()) {
        record("return Flip = %d", r);
        flip_done();
    }
    return r;
}

int SDL_WaitEvent(SDL_Event *ev)
{
    static auto real = next<int (*)(SDL_Event *)>("SDL_WaitEvent");
    const Depth d;
    if (d.outermost()) {
        before_call("WaitEvent");
        record("enter WaitEvent");
    }
    const int r = real(ev);
    if (d.outermost()) {
        record_event("WaitEvent", r, ev);
        if (r == 1) {
            event_taken(ev);
        }
    }
    return r;
}

int SDL_PollEvent(SDL_Event *ev)
{
    static auto real = next<int (*)(SDL_Event *)>("SDL_PollEvent");
    const Depth d;
    if (d.outermost()) {
        before_call("PollEvent");
    }
    const int r = real(ev);
    if (d.outermost()) {
        record_event("PollEvent", r, ev);
    }
    return r;
}

void SDL_PumpEvents(void)
{
    static auto real = next<void (*)(void)>("SDL_PumpEvents");
    const Depth d;
    if (d.outermost()) {
        before_call("PumpEvents");
    }
    real();
    if (d.outermost()) {
        record("return PumpEvents");
    }
}

int SDL_PushEvent(SDL_Event *ev)
{
    static auto real = next<int (*)(SDL_Event *)>("SDL_PushEvent");
    const Depth d;
    if (d.outermost()) {
        before_call("PushEvent");
    }
    const int type = ev != nullptr ? ev->type : -1;
    const int r = real(ev);
    if (d.outermost()) {
        record("return PushEvent %d = %d", type, r);
    }
    return r;
}

Uint8 SDL_EventState(Uint8 type, int state)
{
    static auto real = next<Uint8 (*)(Uint8, int)>("SDL_EventState");
    const Depth d;
    if (d.outermost()) {
        before_call("EventState");
    }
    const Uint8 r = real(type, state);
    if (d.outermost()) {
        record("return EventState %d %d = %d", type, state, r);
    }
    return r;
}

SDL_TimerID SDL_AddTimer(Uint32 interval, SDL_NewTimerCallback callback,
                         void *param)
{
    static auto real =
        next<SDL_TimerID (*)(Uint32, SDL_NewTimerCallback, void *)>(
            "SDL_AddTimer");
    const Depth d;
    if (d.outermost()) {
        before_call("AddTimer");
    }
    if (d.outermost() && wrapped_callback == nullptr && callback != nullptr) {
        wrapped_callback = callback;
        callback = counted_callback;
    }
    SDL_TimerID r = real(interval, callback, param);
    if (d.outermost()) {
        record("return AddTimer %u %d = %d", interval, param != nullptr ? 1 : 0,
               r != nullptr ? 1 : 0);
        timer_started = timer_started || on_main_thread();
    }
    return r;
}

SDL_bool SDL_RemoveTimer(SDL_TimerID t)
{
    static auto real = next<SDL_bool (*)(SDL_TimerID)>("SDL_RemoveTimer");
    const Depth d;
    if (d.outermost()) {
        before_call("RemoveTimer");
    }
    const SDL_bool r = real(t);
    if (d.outermost()) {
        record("return RemoveTimer = %d", r == SDL_TRUE ? 1 : 0);
        timer_removed = timer_removed || on_main_thread();
    }
    return r;
}

int SDL_PeepEvents(SDL_Event *events, int numevents, SDL_eventaction action,
                   Uint32 mask)
{
    static auto real = next<int (*)(SDL_Event *, int, SDL_eventaction, Uint32)>(
        "SDL_PeepEvents");
    const Depth d;
    const bool recorded = d.outermost() && on_main_thread();
    if (recorded) {
        before_call("PeepEvents");
    }
    const int r = real(events, numevents, action, mask);
    if (recorded) {
        record("return PeepEvents %d %d %u = %d", numevents,
               static_cast<int>(action), mask, r);
    }
    return r;
}

void SDL_SetEventFilter(SDL_EventFilter filter)
{
    static auto real = next<void (*)(SDL_EventFilter)>("SDL_SetEventFilter");
    const Depth d;
    if (d.outermost()) {
        before_call("SetEventFilter");
        if (filter != nullptr) {
            wrapped_filter = filter;
            filter = recorded_filter;
        }
    }
    real(filter);
    if (d.outermost()) {
        record("return SetEventFilter %d", filter != nullptr ? 1 : 0);
    }
}

// Not recorded: SDL waits on semaphores of its own too.
int SDL_SemWait(SDL_sem *sem)
{
    static auto real = next<int (*)(SDL_sem *)>("SDL_SemWait");
    const Depth d;
    if (d.outermost()) {
        before_wait();
    }
    return real(sem);
}

int SDL_SemWaitTimeout(SDL_sem *sem, Uint32 ms)
{
    static auto real = next<int (*)(SDL_sem *, Uint32)>("SDL_SemWaitTimeout");
    const Depth d;
    if (d.outermost()) {
        before_wait();
    }
    return real(sem, ms);
}

void SDL_QuitSubSystem(Uint32 flags)
{
    static auto real = next<void (*)(Uint32)>("SDL_QuitSubSystem");
    const Depth d;
    if (d.outermost()) {
        before_call("QuitSubSystem");
    }
    real(flags);
    if (d.outermost()) {
        record("return QuitSubSystem %u", flags);
    }
}

void SDL_Quit(void)
{
    static auto real = next<void (*)(void)>("SDL_Quit");
    const Depth d;
    if (d.outermost()) {
        record("enter Quit");
        before_call("Quit");
    }
    real();
}

} // extern "C"
