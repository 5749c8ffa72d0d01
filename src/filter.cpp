#include "filter.h"

#include "platform.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace
{

// Which wait the queue is for.
enum class Wait { prompt, finish };

// What the filter does with an event that a wait keeps.
enum class Keep {
    queue, // queued
    one,   // queued unless one of its type is unread: one answers them all
    start, // queued; the first one's time is where the finish wait begins
    hold,  // held until the finish wait begins, then queued for it if given
           // after that start, or at no known time, and dropped if before
};

// The whole of what each wait keeps, and so of all that SDL may queue for
// it: an event of this type, with this key for a key press. Anything else
// is dropped as it comes, so that nothing fills SDL's queue and pushes out
// what a wait is waiting for.
struct Kept {
    Wait wait;
    SDL_EventType type;
    SDLKey sym; // SDLK_UNKNOWN: any, or no key
    Keep keep;
};

constexpr Kept kept[] = {
    {Wait::prompt, SDL_KEYDOWN, SDLK_RETURN, Keep::start},
    {Wait::prompt, SDL_VIDEOEXPOSE, SDLK_UNKNOWN, Keep::one},
    {Wait::prompt, SDL_QUIT, SDLK_UNKNOWN, Keep::hold},
    {Wait::finish, SDL_QUIT, SDLK_UNKNOWN, Keep::queue},
    {Wait::finish, SDL_VIDEOEXPOSE, SDLK_UNKNOWN, Keep::one},
};

// Set by the main thread; read wherever SDL calls the filter.
std::atomic<Wait> next_wait{Wait::prompt};

// The first start's time, and the event held last with the latest time
// held (Event_time; 0: none known). The filter runs on the main thread
// alone (Filter_install), as do the waits.
struct Marks {
    bool started = false;
    Uint32 start = 0;
    bool held = false;
    SDL_Event ev{};
    Uint32 latest = 0;
};
Marks marks;

// Whether time a is after time b, on a clock that wraps.
bool After(Uint32 a, Uint32 b)
{
    return static_cast<Sint32>(a - b) > 0;
}

const Kept *Row(Wait wait, const SDL_Event *ev)
{
    const Kept *row =
        std::find_if(std::begin(kept), std::end(kept), [&](const Kept &k) {
            return k.wait == wait && static_cast<Uint32>(k.type) == ev->type &&
                   (k.sym == SDLK_UNKNOWN || k.sym == ev->key.keysym.sym);
        });
    return row == std::end(kept) ? nullptr : row;
}

} // namespace

int SDLCALL filter(const SDL_Event *ev)
{
    const Kept *row = Row(next_wait, ev);
    if (row == nullptr) {
        return 0;
    }
    switch (row->keep) {
    case Keep::queue:
        return 1;
    case Keep::one:
        return Event_queued(static_cast<SDL_EventType>(ev->type)) ? 0 : 1;
    case Keep::start:
        if (!marks.started) {
            marks.started = true;
            marks.start = Event_time(ev);
        }
        return 1;
    case Keep::hold: {
        const Uint32 t = Event_time(ev);
        if (!marks.held || t == 0 ||
            (marks.latest != 0 && After(t, marks.latest))) {
            marks.latest = t;
        }
        marks.held = true;
        marks.ev = *ev;
        return 0;
    }
    }
    return 0;
}

void Filter_prompt()
{
    next_wait = Wait::prompt;
    marks = {};
    Filter_install(filter);
}

void Filter_finish()
{
    next_wait = Wait::finish;
    Events_remove(SDL_KEYDOWN);
    Marks at_start = marks;
    marks = {};
    if (at_start.held && (at_start.latest == 0 || at_start.start == 0 ||
                          !After(at_start.start, at_start.latest))) {
        SDL_PushEvent(&at_start.ev);
    }
}
