#!/usr/bin/env bash
# Memory (PSS) and CPU of the real program per scene-graph renderer, counting
# down above the warning zone. Run inside a display:
#   scripts/with-desktop bench/renderer.sh build/dev/app/quelvaro
set -u
exe=${1:?usage: renderer.sh PATH-TO-quelvaro}
measure() {
    local label=$1; shift
    env "$@" "$exe" >/dev/null 2>&1 &
    local pid=$!
    sleep 2
    xdotool search --sync --pid "$pid" >/dev/null 2>&1
    xdotool key space            # start counting
    sleep 1
    local t0 t1 pss
    t0=$(awk '{print $14+$15}' "/proc/$pid/stat")
    sleep 10
    t1=$(awk '{print $14+$15}' "/proc/$pid/stat")
    pss=$(awk '/^Pss:/{print $2}' "/proc/$pid/smaps_rollup")
    awk -v l="$label" -v p="$pss" -v d="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" \
        'BEGIN { printf "%-10s PSS %6.1f MiB   CPU %5.1f ms/s\n", l, p / 1024, d * 1000 / hz / 10 }'
    kill "$pid"; wait "$pid" 2>/dev/null
}
measure "OpenGL" QT_QUICK_BACKEND=rhi QSG_RHI_BACKEND=opengl
measure "software" QT_QUICK_BACKEND=software
