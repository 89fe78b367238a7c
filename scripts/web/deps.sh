#!/usr/bin/env bash
# Builds the browser build's libraries once into build/web-deps/prefix from
# Debian's own sources: SDL2 and Bullet with emcmake, SQLite's amalgamation
# with emcc. Each library is skipped when its stamp is there, so later runs
# (and CI after the first) reuse them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deps=${WEB_DEPS:-$root/build/web-deps}
src=$deps/src
prefix=$deps/prefix
jobs=${JOBS:-$(nproc)}
. "$root/scripts/web/env.sh"

bash "$root/scripts/web/sources.sh" "$src"
mkdir -p "$prefix/lib" "$prefix/include"
one() { compgen -G "$src/$1-[0-9]*/" | head -1; }
stamp() { [ -f "$prefix/.$1" ]; }

# The stamp names the patches built in: a new patch builds SDL2 again.
if ! stamp sdl2-canvas-size; then
  echo "web: building SDL2 for the browser"
  sdl=$(one libsdl2)
  for p in "$root/web/sdl2-canvas-size.patch"; do
    patch -d "$sdl" -p1 -R -s -f --dry-run <"$p" >/dev/null 2>&1 || patch -d "$sdl" -p1 -s <"$p"
  done
  emcmake cmake -S "$sdl" -B "$deps/build-sdl2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF >"$deps/sdl2.log" 2>&1
  cmake --build "$deps/build-sdl2" -j"$jobs" >>"$deps/sdl2.log" 2>&1
  cmake --install "$deps/build-sdl2" >>"$deps/sdl2.log" 2>&1
  touch "$prefix/.sdl2-canvas-size"
fi

if ! stamp bullet; then
  echo "web: building Bullet for the browser"
  emcmake cmake -S "$(one bullet)" -B "$deps/build-bullet" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_EGL=OFF -DINSTALL_LIBS=ON \
    >"$deps/bullet.log" 2>&1
  cmake --build "$deps/build-bullet" -j"$jobs" --target BulletDynamics BulletCollision LinearMath \
    >>"$deps/bullet.log" 2>&1
  mkdir -p "$prefix/include/bullet"
  for lib in BulletDynamics BulletCollision LinearMath; do
    find "$deps/build-bullet" -name "lib$lib.a" -exec cp {} "$prefix/lib/" \;
  done
  (cd "$(one bullet)/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  touch "$prefix/.bullet"
fi

if ! stamp sqlite3; then
  echo "web: building SQLite for the browser"
  # The amalgamation is made by SQLite's own build on the host (it needs tclsh).
  mkdir -p "$deps/build-sqlite3"
  (cd "$deps/build-sqlite3" && "$(one sqlite3)/configure" >/dev/null && make sqlite3.c >/dev/null) \
    >"$deps/sqlite3.log" 2>&1
  # No threads in the browser; no WAL either (it needs shared memory), so the
  # store's journal_mode=WAL request keeps the rollback journal.
  emcc -O2 -c "$deps/build-sqlite3/sqlite3.c" -o "$deps/build-sqlite3/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$deps/build-sqlite3/sqlite3.o"
  cp "$deps/build-sqlite3/sqlite3.h" "$prefix/include/"
  touch "$prefix/.sqlite3"
fi
