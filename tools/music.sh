# shellcheck shell=bash
# The five music loops, sourced by make-sounds (it needs Sx, Gen, W, RATE, OUT_RATE and MUSIC_DIR from there).
# A tune is written as tracks of "note:beats" tokens (C5:1, F#4:0.5, Bb3:2, R:1 for a rest; drum
# tracks use K kick, S clap, H hat, T tick, B bubble). Each track is rendered by one sox run, every
# note one synth chain whose length is counted in samples so the tracks never drift apart.
# Track index in the "SoundData" bgm list: 0 Menu, 1 Boat, 2 ChangeClothes, 3 CleanClassroom,
# 4 CleanBathroom.

# Chord table: bass root, three pad notes, bass fifth.
declare -A CHORD=(
    [C]="C3 C4 E4 G4 G2" [F]="F2 A3 C4 F4 C3" [G]="G2 B3 D4 G4 D3" [Am]="A2 A3 C4 E4 E3"
    [Dm]="D3 A3 D4 F4 A2" [Em]="E3 G3 B3 E4 B2" [D]="D3 A3 D4 F#4 A2" [A]="A2 A3 C#4 E4 E3"
    [Bb]="Bb2 Bb3 D4 F4 F3" [Eb]="Eb3 G3 Bb3 Eb4 Bb2" [Ab]="Ab2 Ab3 C4 Eb4 Eb3"
    [Cm]="C3 G3 C4 Eb4 G2" [Gm]="G2 G3 Bb3 D4 D3" [Fm]="F2 Ab3 C4 F4 C3" [Bm]="B2 B3 D4 F#4 F#2"
)

# Expands a chord list over a per-bar pattern. Pattern tokens: r (root), f (fifth), o (root an
# octave up), p1 p2 p3 (pad notes), R (rest), each with :beats.
Chords() {
    local chords=$1 pattern=$2 out="" ch tok sym beats notes
    for ch in $chords; do
        [[ -n "${CHORD[$ch]:-}" ]] || { echo "error: music.sh: unknown chord '$ch'" >&2; exit 1; }
        read -r -a notes <<<"${CHORD[$ch]}"
        for tok in $pattern; do
            sym=${tok%%:*}
            beats=${tok#*:}
            case $sym in
                r) out+="${notes[0]}:$beats " ;;
                f) out+="${notes[4]}:$beats " ;;
                o) out+="$(OctaveUp "${notes[0]}"):$beats " ;;
                p1) out+="${notes[1]}:$beats " ;;
                p2) out+="${notes[2]}:$beats " ;;
                p3) out+="${notes[3]}:$beats " ;;
                R) out+="R:$beats " ;;
            esac
        done
    done
    echo "$out"
}
OctaveUp() {
    local n=$1
    echo "${n%?}$((${n: -1} + 1))"
}

# Renders one track: Track out.wav bpm instrument "tokens".
Track() {
    local out=$1 bpm=$2 inst=$3 tokens=$4 args=()
    mapfile -t args < <(echo "$tokens" | awk -v bpm="$bpm" -v rate="$RATE" -v inst="$inst" '
        function semis(name,   pc, acc, oct, base) {
            base = substr(name, 1, 1)
            pc = index("C D EF G A B", base) - 1
            acc = substr(name, 2, 1)
            if (acc == "#") { pc++; name = substr(name, 3) }
            else if (acc == "b") { pc--; name = substr(name, 3) }
            else name = substr(name, 2)
            oct = name + 0
            return (oct - 4) * 12 + pc - 9
        }
        function arg(a) { print a }
        function chainEnd() { if (!first) arg(":"); first = 0 }
        function silence(s) { arg("synth"); arg(s "s"); arg("sine"); arg("100"); arg("vol"); arg("0") }
        BEGIN { spb = rate * 60 / bpm; beat = 0; first = 1 }
        {
            for (i = 1; i <= NF; i++) {
                split($i, p, ":")
                start = int(beat * spb + 0.5); beat += p[2]; len = int(beat * spb + 0.5) - start
                secs = len / rate
                chainEnd()
                sym = p[1]
                if (sym == "R") { silence(len); continue }
                if (sym == "K") { n = int(0.16 * rate); if (n > len) n = len
                    arg("synth"); arg(n "s"); arg("sine"); arg("150:45"); arg("fade"); arg("q"); arg("0.002"); arg(n "s"); arg(int(n * 0.8) "s")
                    if (len > n) { arg("pad"); arg("0"); arg((len - n) "s") } continue }
                if (sym == "S" || sym == "H" || sym == "T" || sym == "B") {
                    d = (sym == "S") ? 0.12 : (sym == "H") ? 0.04 : 0.06
                    n = int(d * rate); if (n > len) n = len
                    arg("synth"); arg(n "s")
                    if (sym == "S") { arg("whitenoise"); arg("fade"); arg("q"); arg("0.001"); arg(n "s"); arg(int(n * 0.9) "s"); arg("bandpass"); arg("1500"); arg("1q"); arg("vol"); arg("0.5") }
                    if (sym == "H") { arg("whitenoise"); arg("vol"); arg("0.35"); arg("fade"); arg("q"); arg("0.001"); arg(n "s"); arg(int(n * 0.9) "s"); arg("highpass"); arg("7000") }
                    if (sym == "T") { arg("sine"); arg("1250"); arg("fade"); arg("q"); arg("0.001"); arg(n "s"); arg(int(n * 0.9) "s"); arg("vol"); arg("0.45") }
                    if (sym == "B") { arg("sine"); arg("450:1300"); arg("fade"); arg("q"); arg("0.002"); arg(n "s"); arg(int(n * 0.8) "s"); arg("vol"); arg("0.4") }
                    if (len > n) { arg("pad"); arg("0"); arg((len - n) "s") } continue }
                f = "%" semis(sym)
                gate = 1; wave = "sine"; fin = 0.005; fout = secs * 0.85; extra = ""
                if (inst == "pluck") { wave = "pluck"; fin = 0; fout = 0.04 }
                else if (inst == "bell") { wave = "sine"; fout = secs * 0.9 }
                else if (inst == "vibe") { wave = "sine"; fout = secs * 0.8; extra = "tremolo 5.5 35" }
                else if (inst == "reed") { wave = "square"; fin = 0.02; fout = 0.06 }
                else if (inst == "clar") { wave = "square"; gate = 0.6; fin = 0.01; fout = 0.04 }
                else if (inst == "saw") { wave = "sawtooth"; gate = 0.8; fin = 0.02; fout = 0.05 }
                else if (inst == "tri") { wave = "triangle"; fin = 0.01; fout = 0.08 }
                else if (inst == "tristac") { wave = "triangle"; gate = 0.55; fin = 0.005; fout = 0.05 }
                else if (inst == "sqbass") { wave = "square"; gate = 0.6; fin = 0.005; fout = 0.05 }
                else if (inst == "pad") { wave = "sine"; fin = 0.15; fout = 0.3 }
                n = int(len * gate)
                if (fout > n / rate) fout = n / rate
                if (fin + fout > n / rate) fin = 0
                arg("synth"); arg(n "s"); arg(wave); arg(f)
                if (extra != "") { m = split(extra, e, " "); for (k = 1; k <= m; k++) arg(e[k]) }
                arg("fade"); arg("q"); arg(sprintf("%.4f", fin)); arg(n "s"); arg(sprintf("%.4f", fout))
                if (len > n) { arg("pad"); arg("0"); arg((len - n) "s") }
            }
        }')
    Gen "$out" "${args[@]}"
}

# Turns a render of one loop plus its ringing tail into a seamless loop: the tail past the loop's
# end is added onto its start, which is what a listener hears when the loop wraps.
Fold() {
    local in=$1 out=$2 length=$3 total tail
    total=$(soxi -s "$in")
    tail=$((total - length))
    Sx "$in" "$W/fold_head.wav" trim 0 "${tail}s"
    Sx "$in" "$W/fold_tail.wav" trim "${length}s"
    Sx -m -v 1 "$W/fold_head.wav" -v 1 "$W/fold_tail.wav" "$W/fold_joint.wav"
    Sx "$in" "$W/fold_rest.wav" trim "${tail}s" "$((length - tail))s"
    Sx "$W/fold_joint.wav" "$W/fold_rest.wav" "$out"
}

# Mixes rendered tracks at the given levels, adds the room, folds the loop and encodes it quietly:
# music peaks at -9 dB so voices and effects stay on top of it.
# Song Name bpm beats "effects" file:level ...
Song() {
    local name=$1 bpm=$2 beats=$3 room=$4 length args=() part
    shift 4
    length=$(awk -v b="$beats" -v t="$bpm" -v r="$RATE" 'BEGIN { printf "%d", int(b * 60 / t * r + 0.5) }')
    # The levels are relative; a third of them leaves the sum of all tracks room below full scale.
    for part in "$@"; do
        args+=(-v "$(awk -v l="${part#*:}" 'BEGIN { print l / 3 }')" "$W/${part%%:*}.wav")
    done
    Sx -m "${args[@]}" "$W/song_dry.wav" trim 0 "${length}s"
    # shellcheck disable=SC2086
    Sx "$W/song_dry.wav" "$W/song_wet.wav" gain -3 pad 0 2 $room
    Fold "$W/song_wet.wav" "$W/song.wav" "$length"
    Sx "$W/song.wav" -r "$OUT_RATE" -C 3 "$W/$name.ogg" norm -9
    InstallAudio "$W/$name.ogg" "$MUSIC_DIR/$name.ogg"
    MADE_MUSIC+=("$name")
}
MADE_MUSIC=()
# Repeats a token string n times.
Rep() {
    local i out=""
    for ((i = 0; i < $1; i++)); do out+="$2 "; done
    echo "$out"
}

# ------------------------------------------------ 0 Menu: cheerful, C major, 116 bpm, marimba
A="E5:1 G5:1 C6:1 G5:1 A5:1 G5:1 E5:2 F5:1 A5:1 G5:1 E5:1 D5:3 R:1"
A2="E5:1 G5:1 C6:1 G5:1 A5:1 C6:1 D6:2 E6:1 D6:1 C6:1 A5:1 C6:3 R:1"
B="F5:1 A5:1 F5:1 A5:1 G5:1 E5:1 C5:2 D5:1 F5:1 E5:1 D5:1 G5:3 R:1"
chords="C Am F G C F G C F C Dm G C F G C"
Track "$W/mel.wav" 116 pluck "$A $A2 $B $A2"
Track "$W/bass.wav" 116 tri "$(Chords "$chords" "r:1 f:1 r:1 f:1")"
Track "$W/p1.wav" 116 pad "$(Chords "$chords" "p1:4")"
Track "$W/p2.wav" 116 pad "$(Chords "$chords" "p2:4")"
Track "$W/p3.wav" 116 pad "$(Chords "$chords" "p3:4")"
Track "$W/drum.wav" 116 drum "$(Rep 16 "K:1 T:0.5 T:0.5 K:1 T:1")"
Song Menu 116 64 "reverb 30 50 50" mel:1 bass:0.7 p1:0.15 p2:0.15 p3:0.15 drum:0.35

# ------------------------------------------------ 1 Boat: sea shanty, D minor, 6/8, accordion
# Beats here are eighth notes (240 per minute: a lilting dotted-quarter pulse of 80).
A="D5:2 D5:1 D5:2 D5:1 D5:2 A4:1 D5:3 F5:2 E5:1 D5:2 C5:1 C5:2 A4:1 C5:3"
B="D5:2 D5:1 D5:2 D5:1 D5:2 E5:1 F5:3 G5:2 F5:1 E5:2 C5:1 D5:6"
C="F5:2 G5:1 A5:2 F5:1 G5:2 A5:1 Bb5:3 A5:2 G5:1 F5:2 E5:1 F5:2 D5:1 C5:3"
D="A5:2 G5:1 F5:2 E5:1 D5:2 C5:1 A4:3 D5:2 E5:1 F5:2 E5:1 D5:6"
chords="Dm Dm C C Dm Dm Gm Dm F C Gm F Dm Am Dm Dm"
Track "$W/mel.wav" 240 reed "$A $B $C $D"
Track "$W/bass.wav" 240 tristac "$(Chords "$chords" "r:3 f:3")"
Track "$W/p1.wav" 240 reed "$(Chords "$chords" "R:1 p1:1 p1:1 R:1 p1:1 p1:1")"
Track "$W/p2.wav" 240 reed "$(Chords "$chords" "R:1 p3:1 p3:1 R:1 p3:1 p3:1")"
Sx "$W/mel.wav" "$W/mel2.wav" lowpass 1800 tremolo 6 25
Sx "$W/p1.wav" "$W/p1f.wav" lowpass 1200
Sx "$W/p2.wav" "$W/p2f.wav" lowpass 1200
Track "$W/drum.wav" 240 drum "$(Rep 16 "K:3 S:3")"
Song Boat 240 96 "reverb 25 50 40" mel2:0.9 bass:0.8 p1f:0.25 p2f:0.25 drum:0.3

# ------------------------------------------------ 2 ChangeClothes: playful, F major, 132 bpm
A="C5:0.5 F5:0.5 A5:0.5 F5:0.5 C5:1 R:1 D5:0.5 G5:0.5 Bb5:0.5 G5:0.5 E5:1 R:1 F5:0.5 A5:0.5 C6:0.5 A5:0.5 Bb5:0.5 G5:0.5 E5:0.5 C5:0.5 F5:2 R:2"
B="A5:0.5 A5:0.5 Bb5:0.5 A5:0.5 G5:1 F5:1 G5:0.5 G5:0.5 A5:0.5 G5:0.5 F5:1 E5:1 D5:0.5 E5:0.5 F5:0.5 G5:0.5 A5:0.5 Bb5:0.5 A5:0.5 G5:0.5 C5:2 R:2"
chords="F C C F F Bb C F Dm Gm C F Bb Gm C C"
Track "$W/mel.wav" 132 clar "$A $B $A $B"
Track "$W/bass.wav" 132 pluck "$(Chords "$chords" "r:1 o:1 f:1 o:1")"
Track "$W/p1.wav" 132 tristac "$(Chords "$chords" "R:1 p2:1 R:1 p2:1")"
Track "$W/p2.wav" 132 tristac "$(Chords "$chords" "R:1 p3:1 R:1 p3:1")"
Sx "$W/mel.wav" "$W/mel2.wav" lowpass 2200
Track "$W/drum.wav" 132 drum "$(Rep 16 "K:0.5 H:0.5 H:0.5 H:0.5 S:0.5 H:0.5 H:0.5 H:0.5")"
Song ChangeClothes 132 64 "reverb 20 50 30" mel2:1 bass:0.9 p1:0.3 p2:0.3 drum:0.35

# ------------------------------------------------ 3 CleanClassroom: bouncy, G major, 144 bpm
A="G5:0.5 G5:0.5 B5:0.5 D6:0.5 B5:1 G5:1 A5:0.5 A5:0.5 C6:0.5 A5:0.5 F#5:2 G5:0.5 B5:0.5 A5:0.5 G5:0.5 E5:1 D5:1 G5:0.5 A5:0.5 B5:1 G5:2"
B="E5:1 G5:1 E5:1 G5:1 D5:1 F#5:1 A5:2 C6:1 B5:1 A5:1 G5:1 A5:2 D5:2"
chords="G D G G C D D D G D Em G C D G G"
Track "$W/mel.wav" 144 bell "$A $B $A $B"
Track "$W/bass.wav" 144 sqbass "$(Chords "$chords" "r:0.5 o:0.5 r:0.5 o:0.5 f:0.5 o:0.5 r:0.5 o:0.5")"
Track "$W/p1.wav" 144 pad "$(Chords "$chords" "p1:4")"
Track "$W/p2.wav" 144 pad "$(Chords "$chords" "p3:4")"
Sx "$W/bass.wav" "$W/bass2.wav" lowpass 900
Track "$W/drum.wav" 144 drum "$(Rep 16 "K:1 S:1 K:1 S:0.5 T:0.5")"
Song CleanClassroom 144 64 "reverb 15 50 30" mel:1.6 bass2:0.5 p1:0.15 p2:0.15 drum:0.45

# ------------------------------------------------ 4 CleanBathroom: bubbly waltz, Eb major, 3/4
A="Bb4:1 Eb5:1 G5:1 Bb5:2 G5:1 Ab5:1 G5:1 F5:1 G5:3 Ab5:1 C6:1 Ab5:1 G5:2 Eb5:1 F5:1 G5:1 F5:1 Eb5:3"
B="G5:1 Bb5:1 Eb6:1 D6:2 Bb5:1 C6:1 Bb5:1 Ab5:1 G5:3 F5:1 G5:1 Ab5:1 Bb5:2 G5:1 F5:2 D5:1 Eb5:3"
chords="Eb Eb Ab Eb Ab Eb Bb Eb Eb Eb Ab Eb Bb Eb Bb Eb"
Track "$W/mel.wav" 108 vibe "$A $B"
Track "$W/bass.wav" 108 pluck "$(Chords "$chords" "r:1 R:2")"
Track "$W/p1.wav" 108 tristac "$(Chords "$chords" "R:1 p1:1 p1:1")"
Track "$W/p2.wav" 108 tristac "$(Chords "$chords" "R:1 p3:1 p3:1")"
Track "$W/drum.wav" 108 drum "$(Rep 8 "R:1 B:1 R:1 R:1 B:0.5 B:0.5 R:1")"
Song CleanBathroom 108 48 "reverb 45 50 70" mel:1.6 bass:0.6 p1:0.25 p2:0.25 drum:0.3

for f in "$MUSIC_DIR"/*.ogg; do
    [[ -e "$f" ]] || continue
    base=$(basename "$f" .ogg)
    if [[ ! " ${MADE_MUSIC[*]} " == *" $base "* ]]; then
        rm -f "$f"
        echo "removed ${f#"$ROOT_DIR"/}"
    fi
done
echo "music: ${#MADE_MUSIC[@]} loops in ${MUSIC_DIR#"$ROOT_DIR"/}"
