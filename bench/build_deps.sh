#!/usr/bin/env bash
# How much of the build a header reaches, and how long a clean build takes on two cores.
#
# usage: bench/build_deps.sh [--no-clean] [--top N] [--cores A,B] [--times N] BUILD [HEADER...]
#   BUILD    a configured build folder (build/asan for `make test`'s, build/release, ...)
#   HEADER   repository paths; default engine/core/GameObject.h and the JSON library
#
# Unless --no-clean, a fresh folder configured like BUILD (generator, build type,
# sanitizers, tests, benches) is built from nothing with -j2 on two cores (--cores,
# default 2,3), and that build is timed and counted. --times N also times every
# compile and link of that build and lists the N slowest, with the sums by kind. With --no-clean, BUILD's own depfiles are read (build it
# first). A header's reach is the number of objects whose depfile lists it: exactly what
# make or ninja rebuild when it is touched. --top N lists the N project headers that
# reach the most objects.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
clean=1
top=0
cores=2,3
times=0
while [ $# -gt 0 ]; do
  case "$1" in
    --no-clean) clean=0; shift ;;
    --top) top="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --times) times="$2"; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { sed -n 4,6p "$0" >&2; exit 2; }
build=$(cd "$1" && pwd)
shift
[ -f "$build/CMakeCache.txt" ] || { echo "$build is not a configured build folder" >&2; exit 2; }
headers=("$@")
[ ${#headers[@]} -gt 0 ] || headers=(engine/core/GameObject.h nlohmann/json.hpp)

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

if [ "$clean" = 1 ]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/cf-build-deps.XXXXXX")
  trap 'rm -rf "$scratch" "$scratch.log" "$scratch.cpu" "$scratch.times"' EXIT
  args=(-G "$(cache CMAKE_GENERATOR)" -DCMAKE_BUILD_TYPE="$(cache CMAKE_BUILD_TYPE)")
  for opt in CF_SANITIZE CF_TESTS CF_BENCH CF_PACKAGE CF_UNITY CF_UNITY_BATCH CF_LINKER; do
    v=$(cache $opt)
    [ -n "$v" ] && args+=(-D$opt="$v")
  done
  if [ "$times" != 0 ]; then
    # Each compile and link runs under /usr/bin/time, which appends its seconds and command.
    launcher="/usr/bin/time;-a;-o;$scratch.times;-f;%e %C"
    args+=("-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher" "-DCMAKE_CXX_LINKER_LAUNCHER=$launcher")
  fi
  t0=$(date +%s.%N)
  cmake -S "$root" -B "$scratch" "${args[@]}" >/dev/null
  t1=$(date +%s.%N)
  # CPU time too: on a shared machine it moves less with the load than the wall time.
  /usr/bin/time -f "%U %S" -o "$scratch.cpu" taskset -c "$cores" cmake --build "$scratch" -j2 >"$scratch.log" 2>&1 ||
    { tail -n 40 "$scratch.log" >&2; exit 1; }
  t2=$(date +%s.%N)
  cpu=$(awk '{print $1 + $2}' "$scratch.cpu")
  rm -f "$scratch.log" "$scratch.cpu"
  echo "clean build of $(basename "$build")'s configuration ($(cache CMAKE_BUILD_TYPE)$([ "$(cache CF_SANITIZE)" = ON ] && echo ', ASan+UBSan')$([ "$(cache CF_TESTS)" = ON ] && echo ', tests')) on cores $cores with -j2:" \
       "$(echo "$t2 - $t1" | bc) s, $cpu CPU s (configure $(echo "$t1 - $t0" | bc) s); load average $(cut -d' ' -f1-3 /proc/loadavg)"
  [ "$times" = 0 ] || python3 - "$scratch.times" "$times" "$root" <<'PY'
import re, sys
path, n, root = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rows = []
for line in open(path):
    parts = line.split()
    if len(parts) < 2 or not parts[0].replace(".", "").isdigit():
        continue  # a failing step's status line
    secs, cmd = float(parts[0]), parts[1:]
    out = cmd[cmd.index("-o") + 1] if "-o" in cmd else "?"
    kind = "link" if "-c" not in cmd else "precompiled header" if out.endswith((".gch", ".pch")) else "compile"
    src = next((a for a in reversed(cmd) if a.endswith((".cpp", ".cxx", ".cc"))), out) if kind != "link" else out
    # A unity batch is named by its target's folder and the batch (.../app_objects.dir/Unity/unity_app_objects_rest_0_cxx.cxx).
    batch = re.search(r"/(\w[\w-]*)\.dir/Unity/unity_(.*)_cxx\.cxx$", src)
    if batch:
        folder = "app" if batch.group(1) in ("app_objects", "critter-fusion") else batch.group(1)
        src = f"{folder}/{batch.group(2)} (unity batch)"
    rows.append((secs, kind, src.replace(root + "/", "")))
total = sum(r[0] for r in rows)
print(f"{len(rows)} steps, {total:.0f} s summed:", ", ".join(
    f"{k} {sum(r[0] for r in rows if r[1] == k):.0f} s ({sum(1 for r in rows if r[1] == k)})"
    for k in ("compile", "precompiled header", "link")))
folders = {}
for secs, kind, what in rows:
    if kind == "compile":
        top = what.split("/")[0] if "/" in what else "other"
        folders[top] = folders.get(top, 0) + secs
print("compile by folder:", ", ".join(f"{k} {v:.0f} s" for k, v in sorted(folders.items(), key=lambda kv: -kv[1])))
for secs, kind, what in sorted(rows, reverse=True)[:n]:
    print(f"  {secs:7.1f} s  {kind:7s}  {what}")
PY
  build="$scratch"
fi

python3 - "$build" "$root" "$top" "${headers[@]}" <<'PY'
import os, sys
build, root, top, headers = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
deps = {}
for d, _, files in os.walk(build):
    for f in files:
        if not f.endswith(".o.d"):
            continue
        text = open(os.path.join(d, f)).read().replace("\\\n", " ")
        _, _, rest = text.partition(":")
        paths = rest.split()
        deps[os.path.relpath(os.path.join(d, f), build)] = set(paths)
if not deps:
    sys.exit(f"no depfiles under {build}: build it first")
n = len(deps)
def reach(h):
    suffix = "/" + h.lstrip("/")
    return sum(1 for ps in deps.values() if any(p.endswith(suffix) for p in ps))
print(f"{n} objects")
for h in headers:
    r = reach(h)
    print(f"{h}: reaches {r} of {n} objects ({100 * r / n:.0f}%)")
if top:
    count = {}
    for ps in deps.values():
        for p in ps:
            if p.startswith(root + "/") and p.endswith(".h"):
                rel = p[len(root) + 1:]
                count[rel] = count.get(rel, 0) + 1
    print(f"project headers reaching the most objects:")
    for h, c in sorted(count.items(), key=lambda kv: (-kv[1], kv[0]))[:top]:
        print(f"  {c:4d}  {h}")
PY
