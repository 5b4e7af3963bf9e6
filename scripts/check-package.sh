#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root and checks it:
# the files land where a desktop looks for them and nothing else is packed, the
# desktop entry is valid, the dependencies name the Qt libraries and the SVG
# plugin and are all installed here, and the packaged program, started through
# its desktop entry's command line, is still running a few seconds later.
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

dpkg-deb -x "$deb" "$root"

# Exactly these files, nothing more.
sizes=(16 24 32 48 64 128 256)
expected=(
  usr/bin/quorvel
  usr/share/applications/quorvel.desktop
  usr/share/icons/hicolor/scalable/apps/quorvel.svg
)
for s in "${sizes[@]}"; do expected+=("usr/share/icons/hicolor/${s}x${s}/apps/quorvel.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) \
  || fail "the package holds other files than expected (< expected, > packed)"

[[ -x "$root/usr/bin/quorvel" ]] || fail "usr/bin/quorvel is not executable"

desktop="$root/usr/share/applications/quorvel.desktop"
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
field() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(field Name) == Quorvel ]] || fail "desktop entry Name is not Quorvel"
[[ $(field Icon) == quorvel ]] || fail "desktop entry Icon is not quorvel"
[[ $(field Terminal) == false ]] || fail "desktop entry Terminal is not false"
[[ $(field Categories) == "Utility;Archiving;Qt;" ]] || fail "desktop entry Categories differ"
exec_line=$(field Exec)
[[ -x "$root/usr/bin/$exec_line" ]] || fail "desktop entry Exec '$exec_line' is no program in usr/bin"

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
