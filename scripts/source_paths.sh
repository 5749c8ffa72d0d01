# Sourced by the scripts that build SDL 1.2 or SDL_gfx from source, before
# they change into the tree: a relative OSTREL_THIRD_PARTY_DIR,
# OSTREL_SDL_SOURCE or OSTREL_SDL_GFX_SOURCE, in the environment or as
# -DNAME=VALUE among the script's arguments, is made absolute against the
# folder the script was started in, where it was given.
ostrel_absolute() {
    case "$1" in
        "" | /*) printf '%s' "$1" ;;
        *) realpath -ms -- "$PWD/$1" ;;
    esac
}

for ostrel_name in OSTREL_THIRD_PARTY_DIR OSTREL_SDL_SOURCE \
    OSTREL_SDL_GFX_SOURCE; do
    if [[ -n "${!ostrel_name:-}" ]]; then
        export "$ostrel_name=$(ostrel_absolute "${!ostrel_name}")"
    fi
done
unset ostrel_name

ostrel_setting='^(-DOSTREL_(THIRD_PARTY_DIR|SDL_SOURCE|SDL_GFX_SOURCE)(:[A-Z]+)?=)'
ostrel_args=()
for ostrel_arg in "$@"; do
    if [[ "$ostrel_arg" =~ $ostrel_setting(.+)$ ]]; then
        ostrel_arg="${BASH_REMATCH[1]}$(ostrel_absolute "${BASH_REMATCH[4]}")"
    fi
    ostrel_args+=("$ostrel_arg")
done
set -- "${ostrel_args[@]}"
unset ostrel_setting ostrel_arg ostrel_args
