#!/usr/bin/env bash
# Draws the section pictures (1200 × 360 WebP): a soft sky, a moon glow, layered hills and one
# small motif per section. Re-run after changing a palette; the output is committed.
set -euo pipefail
cd "$(dirname "$0")"

W=1200
H=360

# name sky-left sky-right hill-colour glow-colour motif
SECTIONS=(
  "today #f6c89f #8fb4e3 #3a6ea5 #fff3d6 sun"
  "goals #b8d3f0 #3a6ea5 #1f3f66 #e8f1fb peaks"
  "tasks #d8e6f5 #7da4d1 #2f5a88 #ffffff lines"
  "habits #c9ead9 #6fa6c9 #2b6b5a #f2fff7 rings"
  "health #cdeedd #7cc4a8 #1f7a4d #f4fff9 leaf"
  "finance #f3e3b5 #9dbbd8 #33567d #fff8e0 bars"
  "calendar #dfe4f7 #8d9fd8 #3d4f91 #ffffff grid"
  "business #e6dccd #8aa0b8 #3c4d63 #fff6ea bars"
  "support #e9d5ec #8e9fd6 #4b4a86 #fff0fb stars"
  "account #d5e1ee #6f9bcf #13263d #eef5ff umbrella"
  "relationships #f6d0d6 #c9a0d6 #7d3d6a #fff1f4 hearts"
  "friends #fbe3c4 #e7a98d #8a4b3a #fff6ea rings"
  "travel #c8e7f3 #5fa5c9 #1c5877 #f3fbff peaks"
  "journal #ece3d3 #a9b7cc #49566b #fffaf0 lines"
  "login #1a2a40 #3a6ea5 #0e1a2b #a9c8ec umbrella"
)

motif() {
  local kind=$1 c=$2
  case $kind in
    sun) echo "fill $c fill-opacity 0.55 circle 930,120 990,120" ;;
    peaks) echo "fill $c fill-opacity 0.45 polygon 700,300 860,90 1010,300 fill-opacity 0.3 polygon 880,300 1010,140 1150,300" ;;
    lines) echo "fill-opacity 0 stroke $c stroke-opacity 0.35 stroke-width 6 line 760,110 1080,110 line 760,150 1040,150 line 760,190 1100,190" ;;
    rings) echo "fill-opacity 0 stroke $c stroke-opacity 0.4 stroke-width 8 circle 940,150 1010,150 circle 940,150 980,150" ;;
    leaf) echo "fill $c fill-opacity 0.4 path 'M 860,230 C 880,100 1010,70 1080,80 C 1070,170 990,250 860,230 Z'" ;;
    bars) echo "fill $c fill-opacity 0.35 rectangle 820,190 860,280 rectangle 890,150 930,280 rectangle 960,110 1000,280 rectangle 1030,70 1070,280" ;;
    grid) echo "fill-opacity 0 stroke $c stroke-opacity 0.3 stroke-width 3 rectangle 800,70 1100,250 line 875,70 875,250 line 950,70 950,250 line 1025,70 1025,250 line 800,130 1100,130 line 800,190 1100,190" ;;
    stars) echo "fill $c fill-opacity 0.7 circle 820,80 824,80 circle 900,130 903,130 circle 1010,70 1015,70 circle 1100,140 1103,140 circle 960,190 963,190" ;;
    umbrella) echo "fill $c fill-opacity 0.45 path 'M 800,190 A 150,130 0 0 1 1100,190 Z' fill-opacity 0 stroke $c stroke-opacity 0.5 stroke-width 8 path 'M 950,190 L 950,285 A 20,20 0 0 1 910,285'" ;;
    hearts) echo "fill $c fill-opacity 0.4 path 'M 950,250 C 830,170 860,80 950,130 C 1040,80 1070,170 950,250 Z'" ;;
  esac
}

for row in "${SECTIONS[@]}"; do
  read -r name left right hill glow kind <<<"$row"
  convert -size ${W}x${H} xc: \
    -sparse-color Barycentric "0,0 $left $W,$H $right" \
    \( -size ${W}x${H} xc:none -fill "$glow" -draw "circle 960,140 1120,140" -blur 0x60 \) \
    -compose screen -composite \
    -draw "$(motif "$kind" "$glow")" \
    -draw "fill $hill fill-opacity 0.25 path 'M 0,280 C 220,220 420,300 640,250 C 860,200 1020,260 1200,230 L 1200,360 L 0,360 Z'" \
    -draw "fill $hill fill-opacity 0.45 path 'M 0,320 C 260,280 480,340 720,300 C 940,270 1080,320 1200,300 L 1200,360 L 0,360 Z'" \
    -quality 82 -define webp:method=6 "$name.webp"
done
