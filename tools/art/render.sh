#!/usr/bin/env bash
# Renders the program's pictures from their hand-written SVG sources.
#
# Every line of pictures.tsv (next to this script) names one picture:
#     <svg source, relative to tools/art>  <target, relative to src/resource>  <width>  <height>
# The target's extension decides the format:
#     .png  rendered by rsvg-convert at exactly width x height
#     .jpg  rendered to PNG, flattened on white and written with quality 92
#     .gif  a spinner: the SVG is turned in 12 steps of 30 degrees, one frame each; edges are
#           smoothed against white and the white ground is left transparent
#
# Usage: tools/art/render.sh [word ...]
#     With words, only the lines whose source or target contains one of them are rendered.
# The script can be run from any folder and as often as wanted: the same sources
# always give the same files.
set -euo pipefail

ART_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
REPO_DIR="$(cd "$ART_DIR/../.." && pwd)"
RES_DIR="$REPO_DIR/src/resource"
TABLE="$ART_DIR/pictures.tsv"
# /usr/local/bin/convert may be something else: use ImageMagick's own.
CONVERT=/usr/bin/convert
IDENTIFY=/usr/bin/identify

command -v rsvg-convert >/dev/null 2>&1 || { echo "render.sh: rsvg-convert missing (package librsvg2-bin)" >&2; exit 1; }
[ -x "$CONVERT" ] || { echo "render.sh: $CONVERT missing (package imagemagick)" >&2; exit 1; }
[ -x "$IDENTIFY" ] || { echo "render.sh: $IDENTIFY missing (package imagemagick)" >&2; exit 1; }

TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

wanted() {
    [ "$#" -gt 1 ] || return 0
    local line="$1"; shift
    local w
    for w in "$@"; do
        case "$line" in *"$w"*) return 0 ;; esac
    done
    return 1
}

render_png() { # svg out w h
    rsvg-convert -w "$3" -h "$4" -o "$TMP/out.png" "$1"
    # rewrite only when the bytes change, so that an unchanged picture keeps its time stamp
    if ! cmp -s "$TMP/out.png" "$2"; then cp "$TMP/out.png" "$2"; fi
}

render_jpg() { # svg out w h
    rsvg-convert -w "$3" -h "$4" -o "$TMP/out.png" "$1"
    "$CONVERT" "$TMP/out.png" -background white -alpha remove -alpha off -strip \
        -sampling-factor 4:2:0 -quality 92 "$TMP/out.jpg"
    if ! cmp -s "$TMP/out.jpg" "$2"; then cp "$TMP/out.jpg" "$2"; fi
}

render_gif() { # svg out w h
    local big_w=$(( $3 * 4 )) big_h=$(( $4 * 4 )) i frames=()
    rsvg-convert -w "$big_w" -h "$big_h" -o "$TMP/big.png" "$1"
    for i in $(seq 0 11); do
        "$CONVERT" "$TMP/big.png" -background none -virtual-pixel transparent \
            -distort SRT "$(( i * 30 ))" -resize "${3}x${4}!" \
            -background white -alpha remove -alpha off -transparent white "$TMP/frame$i.png"
        frames+=("$TMP/frame$i.png")
    done
    "$CONVERT" -delay 8 -loop 0 -dispose background "${frames[@]}" -strip "$TMP/out.gif"
    if ! cmp -s "$TMP/out.gif" "$2"; then cp "$TMP/out.gif" "$2"; fi
}

count=0
failed=0
while IFS=$'\t' read -r src target width height _rest || [ -n "${src:-}" ]; do
    case "$src" in ''|'#'*) continue ;; esac
    wanted "$src $target" "$@" || continue
    svg="$ART_DIR/$src"
    out="$RES_DIR/$target"
    if [ ! -f "$svg" ]; then
        echo "render.sh: missing source $src for $target" >&2
        failed=$(( failed + 1 )); continue
    fi
    mkdir -p "$(dirname "$out")"
    case "$target" in
        *.png) kind=png ;;
        *.jpg) kind=jpg ;;
        *.gif) kind=gif ;;
        *) echo "render.sh: unknown picture type: $target" >&2; failed=$(( failed + 1 )); continue ;;
    esac
    if ! "render_$kind" "$svg" "$out" "$width" "$height"; then
        echo "render.sh: could not render $src" >&2
        failed=$(( failed + 1 )); continue
    fi
    size="$("$IDENTIFY" -format '%wx%h\n' "$out" | head -n 1)"
    if [ "$size" != "${width}x${height}" ]; then
        echo "render.sh: $target is $size, expected ${width}x${height}" >&2
        failed=$(( failed + 1 )); continue
    fi
    count=$(( count + 1 ))
done < "$TABLE"

echo "render.sh: $count pictures rendered under src/resource"
[ "$failed" -eq 0 ] || { echo "render.sh: $failed failed" >&2; exit 1; }
