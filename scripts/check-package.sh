#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root and checks it:
# lintian finds nothing (pedantic tags are shown but pass), the files land
# where a desktop looks for them and nothing else is packed, the desktop entry
# and the AppStream metadata are valid and agree, the licence in the copyright
# file is the project's, the program is hardened (full RELRO, PIE, stack
# protector), the dependencies name the Qt libraries and the SVG plugin and are
# all installed here, and the packaged program, started through its desktop
# entry's command line, is still running a few seconds later.
set -euo pipefail
cd "$(dirname "$0")/.."

deb=$(bash scripts/package.sh | tail -n 1)
echo "Checking $deb"

root=$(mktemp -d)
pid=
cleanup() {
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; wait "$pid" || true; fi
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

# Lintian, as strict as it goes: errors, warnings and information fail the
# check; pedantic and experimental tags are shown. Each override in
# packaging/lintian-overrides says why it is there.
lintian --info --display-info --pedantic --display-experimental --fail-on error,warning,info "$deb" \
  || fail "lintian found faults in the package"

dpkg-deb -x "$deb" "$root"

# Exactly these files, nothing more.
sizes=(16 24 32 48 64 128 256)
id=org.example.quorvel
expected=(
  usr/bin/quorvel
  usr/share/applications/$id.desktop
  usr/share/doc/quorvel/changelog.gz
  usr/share/doc/quorvel/copyright
  usr/share/icons/hicolor/scalable/apps/quorvel.svg
  usr/share/lintian/overrides/quorvel
  usr/share/man/man1/quorvel.1.gz
  usr/share/metainfo/$id.metainfo.xml
)
for s in "${sizes[@]}"; do expected+=("usr/share/icons/hicolor/${s}x${s}/apps/quorvel.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) \
  || fail "the package holds other files than expected (< expected, > packed)"

[[ -x "$root/usr/bin/quorvel" ]] || fail "usr/bin/quorvel is not executable"

desktop="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
field() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(field Name) == Quorvel ]] || fail "desktop entry Name is not Quorvel"
[[ $(field Icon) == quorvel ]] || fail "desktop entry Icon is not quorvel"
[[ $(field Terminal) == false ]] || fail "desktop entry Terminal is not false"
[[ $(field Categories) == "Utility;Archiving;Qt;" ]] || fail "desktop entry Categories differ"
exec_line=$(field Exec)
[[ -x "$root/usr/bin/$exec_line" ]] || fail "desktop entry Exec '$exec_line' is no program in usr/bin"

# The AppStream metadata, alone and with the desktop entry and icons it
# refers to. The homepage is a placeholder and this check runs offline, so no
# address is fetched.
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --strict --pedantic --explain "$metainfo" \
  || fail "the AppStream metadata does not validate"
appstreamcli validate-tree --no-net --strict --pedantic --explain "$root" \
  || fail "the installed tree's AppStream metadata does not validate"
grep -q "<id>$id</id>" "$metainfo" || fail "the AppStream id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
  || fail "the AppStream metadata does not launch $id.desktop"
grep -q "<release version=\"$(dpkg-deb -f "$deb" Version)\"" "$metainfo" \
  || fail "the AppStream metadata has no release of the package's version"
grep -aq "$id" "$root/usr/bin/quorvel" || fail "the program does not name its desktop entry $id"

# The copyright file carries the LICENSE file's terms word for word.
diff <(sed -n '/^Permission is hereby granted/,$p' LICENSE) \
     <(sed -n '/^ Permission is hereby granted/,$p' "$root/usr/share/doc/quorvel/copyright" \
       | sed 's/^ \.$//; s/^ //') \
  || fail "the licence in the copyright file differs from LICENSE"

# Hardening, as readelf sees it. (Its output is read whole before grep looks
# at it: a grep -q that stops early would fail the pipe.)
bin="$root/usr/bin/quorvel"
header=$(readelf -h "$bin")
dynamic=$(readelf -d "$bin")
segments=$(readelf -lW "$bin")
sections=$(readelf -SW "$bin")
symbols=$(readelf --dyn-syms -W "$bin")
grep -q 'Type: *DYN' <<<"$header" || fail "usr/bin/quorvel is not position-independent"
grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "usr/bin/quorvel is not flagged PIE"
grep -q 'GNU_RELRO' <<<"$segments" || fail "usr/bin/quorvel has no RELRO segment"
grep -q 'BIND_NOW' <<<"$dynamic" || fail "usr/bin/quorvel is not bound at load (partial RELRO only)"
grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "usr/bin/quorvel has no stack protector"
if grep -q ' \.comment ' <<<"$sections"; then fail "usr/bin/quorvel keeps its .comment section"; fi

cmp "$root/usr/share/icons/hicolor/scalable/apps/quorvel.svg" resources/quorvel.svg \
  || fail "the installed SVG icon is not the program's own icon"
for s in "${sizes[@]}"; do
  file -b "$root/usr/share/icons/hicolor/${s}x${s}/apps/quorvel.png" | grep -q "^PNG image data, $s x $s," \
    || fail "the ${s}x${s} icon is not a PNG of that size"
done

# Dependencies: shlibdeps found the Qt libraries, the SVG plugin is added, and
# each one (or one of its alternatives) is installed in a fitting version.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for need in libqt6widgets6 libqt6gui6 libqt6core6 libqt6svg6 libc6 'libstdc\+\+6'; do
  grep -Eq "(^|, |\| )$need( |,|$)" <<<"$depends" || fail "Depends lacks $need"
done
IFS=',' read -ra groups <<<"$depends"
for group in "${groups[@]}"; do
  ok=
  IFS='|' read -ra alternatives <<<"$group"
  for alt in "${alternatives[@]}"; do
    read -r name op version <<<"$(tr -d '()' <<<"$alt")"
    have=$(dpkg-query -W -f='${Status} ${Version}\n' "$name" 2>/dev/null | sed -n 's/^install ok installed //p' | head -n 1)
    [[ -n "$have" ]] || continue
    if [[ -z "${op:-}" ]] || dpkg --compare-versions "$have" "$op" "$version"; then ok=1; break; fi
  done
  [[ -n "$ok" ]] || fail "dependency not installed here: $group"
done

# Start the packaged program as the desktop would, offscreen and with settings
# of its own, and see that it is still running after the splash window.
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$root/config"
PATH="$root/usr/bin:$PATH" $exec_line >"$root/run.log" 2>&1 &
pid=$!
sleep 8
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid" && status=0 || status=$?
  pid=
  cat "$root/run.log" >&2
  fail "the installed program ended on start (status $status)"
fi
echo "check-package: $deb is good"
