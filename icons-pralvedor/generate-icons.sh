#!/usr/bin/env bash
# Draws the bundle's icon files from mark.svg. Run it after changing the mark and commit
# what it writes; the build embeds 128x128@2x.png as the default window icon.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() {  # size, output
  rsvg-convert --width "$1" --height "$1" --keep-aspect-ratio "$here/mark.svg" --output "$2"
}

render 32 "$here/32x32.png"
render 128 "$here/128x128.png"
render 256 "$here/128x128@2x.png"

# Windows icon: six 32-bit images.
ico_sizes=(16 24 32 48 64 256)
ico_images=()
for s in "${ico_sizes[@]}"; do
  render "$s" "$work/ico-$s.png"
  ico_images+=("$work/ico-$s.png")
done
convert "${ico_images[@]}" -define png:exclude-chunks=date,time "$work/icon.ico"
mv "$work/icon.ico" "$here/icon.ico"

# Apple icon: a header and one PNG per size, each under its four-letter type code;
# lengths are big-endian and include the eight bytes of their own header.
be32() { printf "\\x$(printf %02x $(($1 >> 24 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 & 255)))"; }
icns_types=(icp4:16 icp5:32 icp6:64 ic07:128 ic08:256 ic09:512)
body="$work/icns-body"
: > "$body"
for entry in "${icns_types[@]}"; do
  type=${entry%%:*} size=${entry##*:}
  render "$size" "$work/icns-$size.png"
  { printf '%s' "$type"; be32 $(($(stat -c %s "$work/icns-$size.png") + 8)); cat "$work/icns-$size.png"; } >> "$body"
done
{ printf 'icns'; be32 $(($(stat -c %s "$body") + 8)); cat "$body"; } > "$here/icon.icns"
