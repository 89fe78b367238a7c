# Sourced by the web scripts: Debian's emscripten with a writable cache of its
# own under the build folder (the packaged cache is frozen) and node as the
# packaged emscripten expects it.
web_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
web_em=${WEB_DEPS:-$web_root/build/web-deps}/emscripten
if [ ! -f "$web_em/config" ]; then
  mkdir -p "$web_em"
  sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten > "$web_em/config.tmp"
  printf '\nCACHE = "%s"\n' "$web_em/cache" >> "$web_em/config.tmp"
  if [ ! -d "$web_em/cache" ]; then
    cp -r /usr/share/emscripten/cache "$web_em/cache.tmp"
    rm -f "$web_em/cache.tmp/cache.lock"
    mv "$web_em/cache.tmp" "$web_em/cache"
  fi
  mv "$web_em/config.tmp" "$web_em/config"
fi
export EM_CONFIG=$web_em/config
export EM_CACHE=$web_em/cache
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS="${NODE_OPTIONS:-} --no-experimental-fetch"
