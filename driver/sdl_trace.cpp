// Preloaded into the program under test: records, one line each, the SDL
// calls the program makes, in order, into the file named by OSTREL_TRACE,
// and passes every call on unchanged. It links no SDL of its own, so the
// runtime the program loads is the one that answers.

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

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

// Opened before main, so that no call made later (from a signal handler,
// say) waits on the lock of a first-time initialisation.
int fd = -1;

__attribute__((constructor)) void open_trace()
{
    const char *path = std::getenv("OSTREL_TRACE");
    if (path != nullptr) {
        fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
}

void record(const char *format, ...) __attribute__((format(printf, 1, 2)));
void record(const char *format, ...)
{
    char line[160];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line - 1, format, args);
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
        record("%s 0", call);
    } else if (ev->type == SDL_KEYDOWN || ev->type == SDL_KEYUP) {
        record("%s 1 type=%d sym=%d", call, ev->type, ev->key.keysym.sym);
    } else {
        record("%s 1 type=%d", call, ev->type);
    }
}

} // namespace

extern "C" {

int SDL_Init(Uint32 flags)
{
    static auto real = next<int (*)(Uint32)>("SDL_Init");
    const Depth d;
    const int r = real(flags);
    if (d.outermost()) {
        record("Init 0x%x", flags);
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
        record("SetVideoMode %d %d %d 0x%x %s", width, height, bpp, flags,
               r != nullptr ? "ok" : "null");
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
        record("SetCaption %s|%s", title != nullptr ? title : "(null)",
               icon != nullptr ? icon : "(null)");
    }
}

int SDL_Flip(SDL_Surface *screen)
{
    static auto real = next<int (*)(SDL_Surface *)>("SDL_Flip");
    const Depth d;
    const int r = real(screen);
    if (d.outermost()) {
        record("Flip");
    }
    return r;
}

int SDL_WaitEvent(SDL_Event *ev)
{
    static auto real = next<int (*)(SDL_Event *)>("SDL_WaitEvent");
    const Depth d;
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
        record("PumpEvents");
    }
}

int SDL_PushEvent(SDL_Event *ev)
{
    static auto real = next<int (*)(SDL_Event *)>("SDL_PushEvent");
    const Depth d;
    const int type = ev != nullptr ? ev->type : -1;
    const int r = real(ev);
    if (d.outermost()) {
        record("PushEvent type=%d -> %d", type, r);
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
    SDL_TimerID r = real(interval, callback, param);
    if (d.outermost()) {
        record("AddTimer %u %s %s", interval,
               param == nullptr ? "null" : "param",
               r != nullptr ? "ok" : "null");
    }
    return r;
}

SDL_bool SDL_RemoveTimer(SDL_TimerID t)
{
    static auto real = next<SDL_bool (*)(SDL_TimerID)>("SDL_RemoveTimer");
    const Depth d;
    const SDL_bool r = real(t);
    if (d.outermost()) {
        record("RemoveTimer %s", r == SDL_TRUE ? "ok" : "failed");
    }
    return r;
}

void SDL_Quit(void)
{
    static auto real = next<void (*)(void)>("SDL_Quit");
    const Depth d;
    if (d.outermost()) {
        record("Quit");
    }
    real();
}

} // extern "C"
