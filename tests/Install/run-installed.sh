#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and runs the installed program from an unrelated working
# directory: it must find its content in the install alone and reach the home screen (past the
# intro film, which runs its whole length headless). A copy of the
# program with no install tree around it must stop with one error naming every place it looked at.
# The installed desktop entry and AppStream metadata are validated where the tools are present.
# usage: run-installed.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work/cwd" "$work/data" "$work/lonely/bin"
DESTDIR="$work/dest" cmake --install "$build" --prefix /usr > "$work/install.log"
dest="$work/dest/usr"
for f in bin/borrik share/borrik/Content/Scenes/BuildList.json \
         share/applications/org.borrik.Borrik.desktop share/metainfo/org.borrik.Borrik.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.borrik.Borrik.svg \
         share/icons/hicolor/256x256/apps/org.borrik.Borrik.png; do
    [[ -e "$dest/$f" ]] || { echo "not installed: $f"; exit 1; }
done

cd "$work/cwd"
env -u BORRIK_CONTENT "$dest/bin/borrik" --headless --frames 720 --data-dir "$work/data" \
    --dump-scene "$work/dump.json" --log "$work/run.log" > /dev/null
grep -qF "Content folder: $dest/share/borrik/Content" "$work/run.log" ||
    { echo "the installed program did not read the installed content:"; grep -F "Content folder" "$work/run.log"; exit 1; }
grep -q '"StartPanel' "$work/dump.json" || { echo "the installed program did not reach the home screen"; exit 1; }

cp "$dest/bin/borrik" "$work/lonely/bin/borrik"
if env -u BORRIK_CONTENT "$work/lonely/bin/borrik" --headless --frames 1 > "$work/lonely.out" 2>&1; then
    echo "a program without content started"; exit 1
fi
grep -qF "no content folder found; looked at:" "$work/lonely.out" &&
    grep -qF "$work/lonely/share/borrik/Content" "$work/lonely.out" ||
    { echo "unexpected error:"; cat "$work/lonely.out"; exit 1; }

if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$dest/share/applications/org.borrik.Borrik.desktop"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$dest/share/metainfo/org.borrik.Borrik.metainfo.xml" > /dev/null
fi
echo "installed program ran from $dest"
