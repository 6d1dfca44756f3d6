#!/usr/bin/env bash
# Builds the Debian package and checks its control fields and files, then runs
# lintian (no error allowed) and the AppStream validator on it.
#   deb_test.sh SOURCE-DIR BUILD-DIR VERSION UNPACK-DIR
set -u
src=$1
build=$2
version=$3
root=$4
failures=0
passes=0
check() {
    if eval "$2"; then
        passes=$((passes + 1))
    else
        echo "FAIL $1"
        failures=$((failures + 1))
    fi
}

deb=$(bash "$src/packaging/deb.sh" "$build" | tail -n 1) || { echo "FAIL packaging/deb.sh"; exit 1; }
check file-name '[ "$deb" = "$build/kestrove_${version}_amd64.deb" ] && [ -f "$deb" ]'
rm -rf "$root"
dpkg-deb -x "$deb" "$root" || { echo "FAIL dpkg-deb -x $deb"; exit 1; }

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
check package '[ "$(field Package)" = kestrove ]'
check version '[ "$(field Version)" = "$version" ]'
check architecture '[ "$(field Architecture)" = amd64 ]'
check section '[ "$(field Section)" = games ]'
check priority '[ "$(field Priority)" = optional ]'
# Depends comes from the libraries the programs load: "libc6 (>= 2.34), ...".
depends=", $(field Depends),"
check depends-fltk '[[ "$depends" =~ ,\ libfltk1\.3[\ ,] ]]'
check depends-libc '[[ "$depends" =~ ,\ libc6[\ ,] ]]'

# The programs, stripped, where Debian keeps games; the packaged driver runs.
for program in kestrove kestrove-sim kestrove-relay; do
    check "$program" '[ -x "$root/usr/games/$program" ]'
    check "$program-stripped" 'file -b "$root/usr/games/$program" | grep -q ", stripped"'
done
check nothing-in-usr-bin '[ ! -e "$root/usr/bin" ]'
state=$(printf 'new\ndown 13\ntick 3\ndump\n' | "$root/usr/games/kestrove-sim" --seed 1)
check sim-runs '[ $? = 0 ] && [[ "$state" == *"\"type\":\"state\""* ]]'

# The relay, started by hand from the package, serves a page and stops on SIGTERM.
mkdir -p "$root.web"
echo '<!doctype html><title>Kestrove relay check</title>' >"$root.web/index.html"
for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 30000))
    "$root/usr/games/kestrove-relay" --port "$port" --bind 127.0.0.1 --web "$root.web" \
        >"$root.relay.log" 2>&1 &
    relay=$!
    for _ in $(seq 50); do
        grep -q listening "$root.relay.log" && break
        kill -0 "$relay" 2>/dev/null || break
        sleep 0.1
    done
    grep -q listening "$root.relay.log" && break
    wait "$relay" 2>/dev/null
    relay=
done
check relay-listens '[ -n "$relay" ]'
page=$( { exec 3<>"/dev/tcp/127.0.0.1/$port" &&
    printf 'GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' >&3 && timeout 5 cat <&3; } 2>&1)
check relay-serves-page '[[ "$page" == "HTTP/1.1 200 OK"* ]] && [[ "$page" == *"Kestrove relay check"* ]]'
[ -n "$relay" ] && kill -TERM "$relay" && wait "$relay"
check relay-stops '[ $? = 0 ]'
# Its default page is where the package's prefix puts it.
check relay-default-web 'grep -q -- "(default /usr/share/kestrove/web)" <<<"$("$root/usr/games/kestrove-relay" --help)"'

# The relay's unit: sandboxed, unprivileged, checked by systemd where it is at hand.
unit=$root/usr/lib/systemd/system/kestrove-relay.service
check relay-unit '[ -f "$unit" ] && grep -qx "ExecStart=/usr/games/kestrove-relay" "$unit"'
for setting in DynamicUser=yes ProtectSystem=strict NoNewPrivileges=yes PrivateTmp=yes \
    ProtectHome=yes "RestrictAddressFamilies=AF_INET AF_INET6" CapabilityBoundingSet=; do
    check "relay-unit $setting" 'grep -qx "$setting" "$unit"'
done
if command -v systemd-analyze >/dev/null && [ -d /lib/systemd/system ]; then
    # A root of its own holding the package's program and unit and the
    # system's targets the unit names.
    verify=$root.verify
    rm -rf "$verify"
    mkdir -p "$verify/usr/games" "$verify/usr/lib/systemd/system"
    cp "$root/usr/games/kestrove-relay" "$verify/usr/games/"
    cp "$unit" /lib/systemd/system/sysinit.target /lib/systemd/system/multi-user.target \
        /lib/systemd/system/network.target "$verify/usr/lib/systemd/system/"
    # It warns about what it ignores and still exits 0: its output must be empty too.
    verified=$(systemd-analyze verify --man=no --root="$verify" kestrove-relay.service 2>&1)
    check relay-unit-verify '[ $? = 0 ] && [ -z "$verified" ] || { echo "$verified"; false; }'
    security=$(systemd-analyze security --offline=yes --root="$verify" kestrove-relay.service 2>&1)
    exposure=$(sed -n "s/.*Overall exposure level for kestrove-relay.service: \([0-9.]*\).*/\1/p" <<<"$security")
    echo "kestrove-relay.service exposure: ${exposure:-unknown}"
    check relay-unit-security '[ -n "$exposure" ] && awk -v e="$exposure" "BEGIN { exit !(e <= 2.0) }"'
else
    echo "SKIP relay-unit-verify: systemd-analyze is not available"
fi

# The launcher entry with its double-size action, and the icon at every size.
desktop=$root/usr/share/applications/kestrove.desktop
check desktop-entry 'desktop-file-validate "$desktop"'
check double-size 'grep -A3 -x "\[Desktop Action double-size\]" "$desktop" |
    grep -qx "Exec=kestrove --scale 2"'
for size in 16 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/kestrove.png
    check "icon-$size" '[[ "$(file -b "$icon")" == "PNG image data, $size x $size, 8-bit/color RGBA"* ]]'
done

# AppStream metadata naming the launcher entry.
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml 2>/dev/null)
check metainfo '[ -n "$metainfo" ] && grep -q "<launchable type=\"desktop-id\">kestrove.desktop<" "$metainfo"'
check appstream 'appstreamcli validate --no-net "$metainfo" >"$root.appstream.txt" 2>&1 ||
    { cat "$root.appstream.txt"; false; }'

# Manual pages, compressed, naming every option and every script command.
man6=$root/usr/share/man/man6
page() { zcat "$man6/$1.6.gz" | man -l -Tutf8 - 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g; s/.\x08//g'; }
check man-pages-gzipped 'gzip -t "$man6/kestrove.6.gz" "$man6/kestrove-sim.6.gz" "$man6/kestrove-relay.6.gz"'
relay_page=$(page kestrove-relay)
for option in $("$root/usr/games/kestrove-relay" --help | grep -o -- "^  --[a-z-]*"); do
    check "kestrove-relay.6$option" 'grep -q -- "^ *$option" <<<"$relay_page"'
done
game_page=$(page kestrove)
for option in --help --scale --computer --host --join --delay --relay --watch; do
    check "kestrove.6$option" 'grep -q -- "^ *$option" <<<"$game_page"'
done
check kestrove.6-exit-codes 'grep -A12 "^EXIT STATUS" <<<"$game_page" | grep -q "^ *0 " &&
    grep -A12 "^EXIT STATUS" <<<"$game_page" | grep -q "^ *2 "'
sim_page=$(page kestrove-sim)
commands=$(sed -n 's/^| `\([a-z]*\)[ `].*/\1/p' "$src/docs/kestrove-sim.md")
check sim-commands-listed '[ "$(wc -w <<<"$commands")" -ge 8 ]'
for word in --seed --help $commands; do
    check "kestrove-sim.6 $word" 'grep -q -- "^ *$word\b" <<<"$sim_page"'
done

# Copyright and the changelog, whose latest entry is this version.
doc=$root/usr/share/doc/kestrove
check copyright 'grep -q "^Files: \*" "$doc/copyright"'
check changelog '[ "$(zcat "$doc/changelog.gz" | head -n 1 | sed -n "s/^kestrove (\(.*\)) .*/\1/p")" = "$version" ]'

# lintian fails on errors only; its other tags are shown.
lintian --fail-on error --display-info "$deb" >"$root.lintian.txt" 2>&1
status=$?
grep -v "^running with root privileges" "$root.lintian.txt"
check lintian-no-error '[ $status = 0 ]'

echo "$passes passed, $failures failed"
[ $failures = 0 ]
