#include "filter.h"

#include "platform.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace
{

// What the finish wait drops anyway; left to pile up while the pass reads
// nothing, it would fill SDL's queue and push a close request out.
constexpr SDL_EventType input[] = {SDL_KEYDOWN,       SDL_KEYUP,
                                   SDL_MOUSEMOTION,   SDL_MOUSEBUTTONDOWN,
                                   SDL_MOUSEBUTTONUP, SDL_ACTIVEEVENT};

// Set by the main thread; read wherever SDL calls the filter.
std::atomic<bool> input_dropped{false};

bool Input(Uint32 type)
{
    return std::any_of(
        std::begin(input), std::end(input),
        [type](SDL_EventType t) { return type == static_cast<Uint32>(t); });
}

} // namespace

int SDLCALL filter(const SDL_Event *ev)
{
    if (Input(ev->type)) {
        return input_dropped ? 0 : 1;
    }
    if (ev->type == SDL_VIDEOEXPOSE) {
        return Event_queued(SDL_VIDEOEXPOSE) ? 0 : 1;
    }
    return 1;
}

void Input_drop()
{
    input_dropped = true;
    for (const SDL_EventType type : input) {
        Events_remove(type);
    }
}
