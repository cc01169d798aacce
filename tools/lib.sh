# shellcheck shell=bash disable=SC2034 # the paths are for the scripts that source this
# Shared helpers for the authoring scripts. Source it; do not run it.
# Every script renders into a scratch folder first and only replaces a committed file when the
# new result really differs, so running a script twice leaves git clean.

set -euo pipefail

TOOLS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT_DIR=$(cd "$TOOLS_DIR/.." && pwd)
CONTENT_DIR="$ROOT_DIR/Content"

# Installs whichever of the given Debian packages are missing (as root, or through sudo).
EnsurePackages() {
    local missing=() pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Fails with a clear line when the local sox cannot write Ogg Vorbis (the format plug-in is missing).
RequireSoxOgg() {
    if ! sox -h 2>/dev/null | grep -A1 'AUDIO FILE FORMATS' | grep -qw ogg; then
        echo "error: sox here cannot write .ogg; install libsox-fmt-base or libsox-fmt-all" >&2
        exit 1
    fi
}

# A scratch folder removed when the script ends.
MakeScratch() {
    SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/borrik-art.XXXXXX")
    trap 'rm -rf "$SCRATCH"' EXIT
}

# Vorbis streams carry a random serial number, so two encodes of the same sound differ byte for
# byte. Compare the decoded samples instead and keep the committed file when they match.
InstallAudio() {
    local new=$1 dest=$2
    mkdir -p "$(dirname "$dest")"
    if [[ -f "$dest" ]] &&
        cmp -s <(sox "$new" -t s16 - 2>/dev/null) <(sox "$dest" -t s16 - 2>/dev/null); then
        rm -f "$new"
        return 0
    fi
    mv -f "$new" "$dest"
    echo "wrote ${dest#"$ROOT_DIR"/}"
}

# Byte comparison for outputs that encode deterministically (video, copied files).
InstallFile() {
    local new=$1 dest=$2
    mkdir -p "$(dirname "$dest")"
    if [[ -f "$dest" ]] && cmp -s "$new" "$dest"; then
        rm -f "$new"
        return 0
    fi
    mv -f "$new" "$dest"
    echo "wrote ${dest#"$ROOT_DIR"/}"
}
