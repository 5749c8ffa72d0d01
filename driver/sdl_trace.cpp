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
//
// OSTREL_HOLD names points where the program is held, separated by commas:
// "flip:K" stops it (SIGSTOP) after the K-th flip from the heartbeat's start
// until it is continued; "stall:K:N" keeps the main thread inside the K-th
// flip, as a slow machine would, while SDL's timer goes on firing, until
// the heartbeat has fired N more times. Its records are "main enter stall
// K N" and "main return stall K = N".

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/syscall.h>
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
// The firings of the wrapped heartbeat, and the firing that ends a stall;
// the timer thread posts the semaphore when it comes.
std::atomic<long> firings{0};
std::atomic<long> stall_until{-1};
sem_t stall_over;

void read_holds(const char *points)
{
    while (points != nullptr && *points != '\0') {
        if (std::strncmp(points, "flip:", 5) == 0 &&
            flip_holds < max_flip_holds) {
            hold_flips[flip_holds++] = std::strtol(points + 5, nullptr, 10);
        } else if (std::strncmp(points, "stall:", 6) == 0) {
            char *end = nullptr;
            stall_flip = std::strtol(points + 6, &end, 10);
            stall_firings = *end == ':' ? std::strtol(end + 1, nullptr, 10) : 0;
        }
        points = std::strchr(points, ',');
        points = points != nullptr ? points + 1 : nullptr;
    }
}

__attribute__((constructor)) void open_trace()
{
    const char *path = std::getenv("OSTREL_TRACE");
    if (path != nullptr) {
        fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
    read_holds(std::getenv("OSTREL_HOLD"));
    sem_init(&stall_over, 0, 0);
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

// The main thread sleeps until the timer thread has fired N more times;
// a signal's handler may interrupt the sleep, which then goes on.
void stall(long flip)
{
    record("enter stall %ld %ld", flip, stall_firings);
    const long from = firings.load();
    stall_until.store(from + stall_firings);
    while (firings.load() < from + stall_firings) {
        if (sem_wait(&stall_over) != 0 && errno != EINTR) {
            break;
        }
    }
    stall_until.store(-1);
    record("return stall %ld = %ld", flip, firings.load() - from);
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
    const Uint32 next_ms = wrapped_callback(ms, param);
    record("return timer %u = %u", ms, next_ms);
    const long n = firings.fetch_add(1) + 1;
    if (n == stall_until.load()) {
        sem_post(&stall_over);
    }
    return next_ms;
}

} // namespace

extern "C" {

int SDL_Init(Uint32 flags)
{
    static auto real = next<int (*)(Uint32)>("SDL_Init");
    const Depth d;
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
        record("enter WaitEvent");
    }
    const int r = real(ev);
    if (d.outermost()) {
        record_event("WaitEvent", r, ev);
    }
    return r;
}

int SDL_PollEvent(SDL_Event *ev)
{
    static auto real = next<int (*)(SDL_Event *)>("SDL_PollEvent");
    const Depth d;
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
    real();
    if (d.outermost()) {
        record("return PumpEvents");
    }
}

int SDL_PushEvent(SDL_Event *ev)
{
    static auto real = next<int (*)(SDL_Event *)>("SDL_PushEvent");
    const Depth d;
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
    const SDL_bool r = real(t);
    if (d.outermost()) {
        record("return RemoveTimer = %d", r == SDL_TRUE ? 1 : 0);
    }
    return r;
}

void SDL_Quit(void)
{
    static auto real = next<void (*)(void)>("SDL_Quit");
    const Depth d;
    if (d.outermost()) {
        record("enter Quit");
    }
    real();
}

} // extern "C"
