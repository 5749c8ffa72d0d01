#include "filter.h"

#include "platform.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace
{

// Which wait the queue is for.
enum class Wait { prompt, finish };

// What each wait takes, and so all that SDL may queue for it: an event of
// this type, with this key for a key press.
struct Kept {
    Wait wait;
    SDL_EventType type;
    SDLKey sym; // SDLK_UNKNOWN: any, or no key
};

constexpr Kept kept[] = {
    {Wait::prompt, SDL_KEYDOWN, SDLK_RETURN},
    {Wait::prompt, SDL_VIDEOEXPOSE, SDLK_UNKNOWN},
    {Wait::finish, SDL_QUIT, SDLK_UNKNOWN},
    {Wait::finish, SDL_VIDEOEXPOSE, SDLK_UNKNOWN},
};

// Set by the main thread; read wherever SDL calls the filter.
std::atomic<Wait> next_wait{Wait::prompt};
// A close request given after Return but met at the prompt, for the finish
// wait.
std::atomic<bool> quit_after_return{false};

bool Taken_by(Wait wait, const SDL_Event *ev)
{
    return std::any_of(std::begin(kept), std::end(kept), [&](const Kept &k) {
        return k.wait == wait && static_cast<Uint32>(k.type) == ev->type &&
               (k.sym == SDLK_UNKNOWN || k.sym == ev->key.keysym.sym);
    });
}

} // namespace

int SDLCALL filter(const SDL_Event *ev)
{
    const Wait wait = next_wait;
    // A close request at the prompt is without effect, unless Return came
    // before it: unread in the queue, or still held by the window system,
    // which may hand the close out first (Return_pending).
    if (wait == Wait::prompt && ev->type == SDL_QUIT &&
        (Event_queued(SDL_KEYDOWN) || Return_pending())) {
        quit_after_return = true;
        return 0;
    }
    if (!Taken_by(wait, ev)) {
        return 0;
    }
    if (ev->type == SDL_VIDEOEXPOSE) {
        return Event_queued(SDL_VIDEOEXPOSE) ? 0 : 1;
    }
    return 1;
}

void Filter_prompt()
{
    next_wait = Wait::prompt;
    quit_after_return = false;
    Filter_install(filter);
}

void Filter_finish()
{
    next_wait = Wait::finish;
    Events_remove(SDL_KEYDOWN);
    if (quit_after_return.exchange(false)) {
        SDL_Event ev{};
        ev.type = SDL_QUIT;
        SDL_PushEvent(&ev);
    }
}
