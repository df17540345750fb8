#!/usr/bin/env bash
# Synthesises the five case knocks (mono, 48 kHz, Ogg Vorbis) into resources/.
# Each knock is a short noise impact ringing three body resonances, with a little
# room and a slow tail so the file ends in silence. Needs sox and oggenc.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# length seconds | impact noise colour | three resonances in Hz | their Q | room size
knocks=(
    "2.8 brownnoise 180 410 1230 14 18"
    "3.0 pinknoise  230 520 1480 12 22"
    "2.9 brownnoise 150 360 980  16 15"
    "3.3 pinknoise  270 640 1720 10 26"
    "3.1 brownnoise 200 470 1350 13 20"
)

index=0
for knock in "${knocks[@]}"; do
    read -r length colour f1 f2 f3 q room <<< "$knock"
    impact="$work/impact$index.wav"
    sox -R -n -r 48000 -c 1 -b 24 "$impact" synth 0.006 "$colour" fade q 0.0005 0.006 0.004 pad 0 "$length"

    parts=()
    for f in "$f1" "$f2" "$f3"; do
        part="$work/part$index-$f.wav"
        sox "$impact" "$part" bandpass "$f" "${q}q" bandpass "$f" "${q}q"
        parts+=("$part")
    done

    mixed="$work/mixed$index.wav"
    sox -m "$impact" "${parts[@]}" "$mixed"
    sox "$mixed" -b 16 "$work/knock$index.wav" highpass 60 reverb "$room" 50 40 \
        trim 0 "$length" fade t 0 "$length" 1.2 norm -4 remix 1

    oggenc -Q -q 4 -o "resources/CaseSound$index.ogg" "$work/knock$index.wav"
    index=$((index + 1))
done
