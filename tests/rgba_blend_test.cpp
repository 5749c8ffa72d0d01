// Why this architecture's package needs sdl12-compat
// (OSTREL_SDL12_COMPAT_ONLY, cmake/debian_cross.cmake): SDL_gfx draws each
// glyph as an RGBA surface with per-pixel alpha, blended onto the screen,
// and the classic SDL 1.2 here blends that with AltiVec code whose byte
// permutations are a big-endian POWER's (calc_swizzle32, SDL_blit_A.c).
// Run on the classic library the build links, and as compat/ on
// sdl12-compat: when the classic one blends right, the package can take it
// again.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

namespace ostrel::tests
{
namespace
{

// sdl12-compat calls itself 1.2.50 and later; classic SDL stopped at 1.2.15.
bool on_sdl12_compat()
{
    return SDL_Linked_Version()->patch >= 50;
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Opaque white from an RGBA surface with per-pixel alpha, as SDL_gfx's
// glyphs are, blitted onto black of the screen's XRGB format: the colour
// that lands, as 0xRRGGBB.
Uint32 blended_white()
{
    Surface glyph(SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, 8, 8, 32,
                                       0xFF000000, 0x00FF0000, 0x0000FF00,
                                       0x000000FF),
                  SDL_FreeSurface);
    Surface screen(SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0x00FF0000,
                                        0x0000FF00, 0x000000FF, 0),
                   SDL_FreeSurface);
    if (!glyph || !screen ||
        SDL_FillRect(glyph.get(), nullptr,
                     SDL_MapRGBA(glyph->format, 255, 255, 255, 255)) != 0 ||
        SDL_FillRect(screen.get(), nullptr, 0) != 0 ||
        SDL_BlitSurface(glyph.get(), nullptr, screen.get(), nullptr) != 0) {
        ADD_FAILURE() << "SDL: " << SDL_GetError();
        return 0;
    }
    // A pixel inside a row, where the vector code blends.
    const Uint32 pixel = static_cast<const Uint32 *>(screen->pixels)[9];
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(pixel, screen->format, &r, &g, &b);
    return (Uint32{r} << 16) | (Uint32{g} << 8) | b;
}

TEST(RgbaBlend, OpaqueWhiteLandsWhiteOnlyOnSdl12Compat)
{
    const Uint32 landed = blended_white();
    if (on_sdl12_compat()) {
        EXPECT_EQ(landed, 0xFFFFFFu)
            << std::hex << "sdl12-compat blended #" << landed;
    } else {
        EXPECT_NE(landed, 0xFFFFFFu)
            << "the classic SDL 1.2 here now blends RGBA onto XRGB right: "
               "the package may depend on it again (OSTREL_SDL12_COMPAT_ONLY)";
    }
}

} // namespace
} // namespace ostrel::tests
