# Sourced by scripts/deb and scripts/debian13: an APT of one Debian
# architecture and release beside the machine's, and folders laid out from
# the packages it fetches. The caller sets arch (a Debian architecture),
# suite (bookworm, trixie) and apt_dir (where its lists, cache and empty
# package database go).

# An APT of that architecture and release alone, with its own sources,
# lists, cache and an empty package database: Debian's libsdl1.2-dev is not
# Multi-Arch: same, so its files of another architecture cannot be
# installed beside the machine's own, and another release's packages are
# never installed here at all.
apt_setup() {
    export APT_CONFIG="$apt_dir/apt.conf"
    mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
    touch "$apt_dir/state/status"
    cat >"$apt_dir/sources.list" <<SOURCES
deb http://deb.debian.org/debian $suite main
deb http://deb.debian.org/debian $suite-updates main
deb http://deb.debian.org/debian-security $suite-security main
SOURCES
    cat >"$APT_CONFIG" <<CONFIG
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
APT::Install-Recommends "false";
APT::Sandbox::User "root";
Dir::State "$apt_dir/state";
Dir::State::status "$apt_dir/state/status";
Dir::Cache "$apt_dir/cache";
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
CONFIG
    mkdir -p "$apt_dir/sources.list.d"
}

# unpack DIR DEB...: every package's files into DIR, its absolute symbolic
# links made relative so that they stay inside it.
unpack() {
    local dir="$1" deb link target
    shift
    mkdir -p "$dir"
    for deb in "$@"; do
        dpkg-deb -x "$deb" "$dir"
    done
    while IFS= read -r -d '' link; do
        target="$(readlink "$link")"
        if [[ "$target" == /* ]]; then
            ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" \
                "$dir$target")" "$link"
        fi
    done < <(find "$dir" -type l -print0)
    # Debian 13's packages ship nothing in /lib: base-files links it to
    # usr/lib, where their linker scripts' /lib paths lead.
    for link in lib lib64; do
        if [[ ! -e $dir/$link && -d $dir/usr/$link ]]; then
            ln -s "usr/$link" "$dir/$link"
        fi
    done
}

# fetch_closure DIR PACKAGE...: the packages (names, or paths of .deb files)
# and everything they depend on (Depends and Pre-Depends, no Recommends), as
# an empty system would be given them, into DIR.
fetch_closure() {
    local dir="$1"
    shift
    rm -rf "$dir"
    mkdir -p "$dir/partial"
    apt-get install -qq -y --download-only -o Dir::Cache::archives="$dir" \
        "$@" >/dev/null
}

# depends_of DEB: the packages its Depends names, without their versions.
depends_of() {
    dpkg-deb -f "$1" Depends | sed -e 's/([^)]*)//g' -e 's/,/ /g' \
        -e 's/  */ /g' -e 's/^ //' -e 's/ $//'
}
