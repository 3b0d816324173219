#!/usr/bin/env bash
# Regenerates the product's own pictures and sounds from scratch: every file is
# drawn (SVG via draw.py) or synthesised (sox) here, nothing is fetched.
# Same inputs give byte-identical files, so a rerun shows up in git only when a
# drawing or a sound recipe actually changed.
#
# Needs: python3, rsvg-convert (librsvg2-bin), ImageMagick (imagemagick), sox, lame.
set -euo pipefail

# Optional argument: "pictures" or "sounds" to redo only that half.
WHAT=${1:-all}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)

# Some machines put a look-alike "convert" first on PATH; only a real
# ImageMagick understands the operators used below.
IM=""
for c in magick convert-im6.q16 convert-im6 /usr/bin/convert convert; do
  if command -v "$c" >/dev/null 2>&1 && "$c" -version 2>/dev/null | grep -q '^Version: ImageMagick'; then
    IM=$c
    break
  fi
done
missing=()
[ -n "$IM" ] || missing+=("imagemagick")
for t in python3 rsvg-convert sox lame; do
  command -v "$t" >/dev/null 2>&1 || missing+=("$t")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "generate.sh: missing ${missing[*]}" >&2
  echo "  apt-get install -y imagemagick librsvg2-bin sox lame python3" >&2
  exit 1
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Keeps PNGs free of creation times and text chunks so reruns match byte for byte.
PNG_OPTS=(-strip -define "png:exclude-chunks=date,time,tEXt,zTXt,iTXt" -define png:compression-level=9
          -define png:compression-filter=5 -define png:compression-strategy=1)

out_path() {
  mkdir -p "$(dirname "$ROOT/$1")"
  printf '%s' "$ROOT/$1"
}

render() { # svg -> png at the size the SVG declares
  rsvg-convert "$1" -o "$2"
}

make_pictures() {
  echo "drawing..."
  python3 -B "$HERE/draw.py" "$WORK"

  echo "rendering pictures..."
  declare -A SIZE_PNG
  while IFS=$'\t' read -r kind a b rest; do
    case "$kind" in
      png)
        render "$a" "$WORK/tmp.png"
        "$IM" "$WORK/tmp.png" "${PNG_OPTS[@]}" "PNG32:$(out_path "$b")"
        ;;
      png8)
        render "$a" "$WORK/tmp.png"
        "$IM" "$WORK/tmp.png" +dither -colors 256 "${PNG_OPTS[@]}" "PNG8:$(out_path "$b")"
        ;;
      jpg)
        render "$a" "$WORK/tmp.png"
        # A touch of fixed-seed grain and softness makes the drawing read as a photo.
        "$IM" "$WORK/tmp.png" -background '#000000' -alpha remove -alpha off -seed 11 \
          -attenuate 0.2 +noise Gaussian -blur 0x0.4 -strip -sampling-factor 4:2:0 -quality 84 \
          -interlace none "$(out_path "$b")"
        ;;
      text)
        cp "$a" "$(out_path "$b")"
        ;;
      size)
        render "$a" "$WORK/logo-$b.png"
        SIZE_PNG[$b]="$WORK/logo-$b.png"
        ;;
      gif)
        # GIF has on/off transparency only: edge pixels are blended against the
        # chat panel colour, then alpha is cut at half so outlines stay smooth
        # on the dark UI instead of showing a jagged halo.
        dest=$a
        backdrop=$b
        args=()
        k=0
        IFS=$'\t' read -r -a cell_list <<<"$rest"
        for cell in "${cell_list[@]}"; do
          svg=${cell%:*}
          delay=${cell##*:}
          render "$svg" "$WORK/f$k.png"
          args+=( '(' "$WORK/f$k.png" '(' +clone -alpha extract -threshold 50% ')'
                  '(' -clone 0 -compose Over -background "$backdrop" -flatten ')' -delete 0 +swap -alpha off
                  -compose CopyOpacity -composite -set delay "$delay" ')' )
          k=$((k + 1))
        done
        # One shared 64-colour table for all frames: a 24 px emoji needs no more,
        # and a single global table halves the file. No dither, since flat emoji
        # colours would only get noisy; quantising here also keeps the GIF writer fast.
        "$IM" "${args[@]}" '(' -clone 0--1 +append +dither -colors 64 -unique-colors -write mpr:palette +delete ')' \
          +dither -remap mpr:palette -set dispose Background -loop 0 -strip "GIF:$(out_path "$dest")"
        ;;
    esac
  done <"$WORK/manifest.tsv"

  echo "packing icons..."
  for n in 16 24 32 48 64 128 256 512; do
    "$IM" "${SIZE_PNG[$n]}" "${PNG_OPTS[@]}" "PNG32:$WORK/icon-$n.png"
  done
  "$IM" "$WORK/icon-16.png" "$WORK/icon-32.png" "$WORK/icon-48.png" -strip "ICO:$(out_path web/public/favicon.ico)"
  # Windows takes the 256 px entry (stored as PNG) for every large view, so a
  # 128 px bitmap would only add weight.
  "$IM" "$WORK"/icon-{16,24,32,48,64,256}.png -strip "ICO:$(out_path src/icons/icon.ico)"
  python3 -B "$HERE/draw.py" icns "$(out_path src/icons/icon.icns)" \
    "icp4=$WORK/icon-16.png" "icp5=$WORK/icon-32.png" "icp6=$WORK/icon-64.png" "ic07=$WORK/icon-128.png" \
    "ic08=$WORK/icon-256.png" "ic09=$WORK/icon-512.png" "ic11=$WORK/icon-32.png" "ic12=$WORK/icon-64.png" \
    "ic13=$WORK/icon-256.png"
  # Raw, unpremultiplied RGBA rows for code that builds a window icon without an image decoder.
  "$IM" "$ROOT/src/icons/32x32.png" -depth 8 "RGBA:$(out_path src/icons/32x32.rgba)"
}

# ---- sound helpers

SR=44100
SND="$WORK/snd"
FLOAT=(-r "$SR" -c 1 -e floating-point -b 32)
n_tmp=0

# Sine layers and notes are mixed at a fixed low level so nothing clips inside
# sox; finish_wav then brings the peak back up.
MIXV=0.3

# mix OUT FILE...  sums files, padding the shorter ones with silence.
mix() {
  local out=$1
  shift
  if [ $# -eq 1 ]; then
    sox -R -D -v "$MIXV" "$1" "${FLOAT[@]}" "$out"
    return
  fi
  local args=() file
  for file in "$@"; do
    args+=(-v "$MIXV" "$file")
  done
  sox -R -D -m "${args[@]}" "${FLOAT[@]}" "$out"
}

# tone OUT DUR SHAPE FREQ[:LEVEL]...  one note built from a few stacked sines.
tone() {
  local out=$1 dur=$2 shape=$3
  shift 3
  local inputs=() layer freq lvl env
  case "$shape" in
    bell) env=(fade h 0.008 fade l 0 "$dur" "$dur") ;;
    blip) env=(fade h 0.006 "$dur" 0.04) ;;
    soft) env=(fade h 0.03 "$dur" 0.12) ;;
    flat) env=(fade h 0.02 "$dur" 0.02) ;;
  esac
  for layer in "$@"; do
    freq=${layer%%:*}
    lvl=1
    [ "$layer" != "$freq" ] && lvl=${layer#*:}
    n_tmp=$((n_tmp + 1))
    sox -R -D -n "${FLOAT[@]}" "$SND/p$n_tmp.wav" synth "$dur" sine "$freq" vol "$lvl"
    inputs+=("$SND/p$n_tmp.wav")
  done
  mix "$SND/mixed.wav" "${inputs[@]}"
  sox -R -D "$SND/mixed.wav" "${FLOAT[@]}" "$out" "${env[@]}"
}

# layout OUT TOTAL FILE@OFFSET...  places notes on a timeline and mixes them.
layout() {
  local out=$1 total=$2
  shift 2
  local inputs=() item file at
  for item in "$@"; do
    file=${item%@*}
    at=${item##*@}
    n_tmp=$((n_tmp + 1))
    if [ "$at" = 0 ]; then
      sox -R -D "$file" "${FLOAT[@]}" "$SND/p$n_tmp.wav"
    else
      sox -R -D "$file" "${FLOAT[@]}" "$SND/p$n_tmp.wav" pad "$at"
    fi
    inputs+=("$SND/p$n_tmp.wav")
  done
  # A silent bed of the full length, then a trim, fixes the exact duration so
  # loops keep a steady rhythm.
  sox -R -D -n "${FLOAT[@]}" "$SND/bed.wav" trim 0 "$total"
  mix "$SND/lay.wav" "$SND/bed.wav" "${inputs[@]}"
  sox -R -D "$SND/lay.wav" "${FLOAT[@]}" "$out" trim 0 "$total"
}

finish_wav() { # peak at -3 dBFS, plain 16-bit PCM, no dither noise in the silences
  sox -R -D "$1" -r "$SR" -c 1 -e signed-integer -b 16 "$2" gain -n -3
}

finish_mp3() {
  finish_wav "$1" "$SND/final.wav"
  lame --quiet --noreplaygain -m m -b 64 -q 2 "$SND/final.wav" "$(out_path "web/public/sounds/$2")"
}

make_sounds() {
  echo "synthesising sounds..."
  mkdir -p "$SND"

  # Mic up / down: two short blips, the second a fifth higher (or lower).
  tone "$SND/lo.wav" 0.10 blip 660 1320:0.15
  tone "$SND/hi.wav" 0.14 blip 990 1980:0.15
  layout "$SND/mic.wav" 0.26 "$SND/lo.wav@0" "$SND/hi.wav@0.11"
  finish_mp3 "$SND/mic.wav" Mic.mp3
  tone "$SND/hi2.wav" 0.10 blip 990 1980:0.15
  tone "$SND/lo2.wav" 0.14 blip 660 1320:0.15
  layout "$SND/micd.wav" 0.26 "$SND/hi2.wav@0" "$SND/lo2.wav@0.11"
  finish_mp3 "$SND/micd.wav" Mic_down.mp3

  # Direct message: two soft bell notes rising a fourth.
  tone "$SND/d1.wav" 0.30 bell 1175 2350:0.2 3525:0.05
  tone "$SND/d2.wav" 0.28 bell 1568 3136:0.2 4704:0.05
  layout "$SND/dm.wav" 0.42 "$SND/d1.wav@0" "$SND/d2.wav@0.12"
  finish_mp3 "$SND/dm.wav" dm.mp3

  # Hang up: three falling tones.
  tone "$SND/h1.wav" 0.17 flat 587 1174:0.2
  tone "$SND/h2.wav" 0.17 flat 494 988:0.2
  tone "$SND/h3.wav" 0.20 soft 392 784:0.2
  layout "$SND/hangup.wav" 0.62 "$SND/h1.wav@0" "$SND/h2.wav@0.2" "$SND/h3.wav@0.4"
  finish_mp3 "$SND/hangup.wav" hangup.mp3

  # Incoming call: two warbling bursts, then rest; 1.5 s so it repeats evenly.
  tone "$SND/wa.wav" 0.055 flat 784 1568:0.25
  tone "$SND/wb.wav" 0.055 flat 988 1976:0.25
  burst=()
  for at in 0 0.05 0.10 0.15 0.20 0.25 0.30 0.35; do
    case "$at" in 0|0.10|0.20|0.30) burst+=("$SND/wa.wav@$at") ;; *) burst+=("$SND/wb.wav@$at") ;; esac
  done
  layout "$SND/burst.wav" 0.42 "${burst[@]}"
  layout "$SND/incoming.wav" 1.5 "$SND/burst.wav@0" "$SND/burst.wav@0.55"
  finish_mp3 "$SND/incoming.wav" incoming.mp3

  # Mention: one bright ping with a fifth on top.
  tone "$SND/ping.wav" 0.30 bell 1568 2349:0.45 3136:0.12
  finish_mp3 "$SND/ping.wav" mention.mp3

  # Ringback heard by the caller: 1 s dual tone, 1 s silence.
  tone "$SND/rb.wav" 1.0 flat 440:0.5 480:0.5
  layout "$SND/ringing.wav" 2.0 "$SND/rb.wav@0"
  finish_mp3 "$SND/ringing.wav" ringing.mp3

  # Someone joins / leaves the room: a soft rising / falling triad.
  tone "$SND/c5.wav" 0.22 bell 523 1046:0.15
  tone "$SND/e5.wav" 0.22 bell 659 1318:0.15
  tone "$SND/g5.wav" 0.26 bell 784 1568:0.15
  layout "$SND/join.wav" 0.42 "$SND/c5.wav@0" "$SND/e5.wav@0.07" "$SND/g5.wav@0.14"
  finish_mp3 "$SND/join.wav" room_join.mp3
  tone "$SND/g5b.wav" 0.22 bell 784 1568:0.15
  tone "$SND/e5b.wav" 0.22 bell 659 1318:0.15
  tone "$SND/c5b.wav" 0.26 bell 523 1046:0.15
  layout "$SND/leave.wav" 0.42 "$SND/g5b.wav@0" "$SND/e5b.wav@0.07" "$SND/c5b.wav@0.14"
  # Uncompressed, so half the sample rate halves the file; the triad sits far below 11 kHz.
  sox -R -D "$SND/leave.wav" -r 22050 -c 1 -e signed-integer -b 16 "$(out_path web/public/sounds/room_leave.wav)" \
    rate -v 22050 gain -n -3
}

case "$WHAT" in
  all) make_pictures; make_sounds ;;
  pictures) make_pictures ;;
  sounds) make_sounds ;;
  *) echo "usage: generate.sh [pictures|sounds]" >&2; exit 2 ;;
esac
echo "done."
