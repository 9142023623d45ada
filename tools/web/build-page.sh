#!/usr/bin/env bash
# Builds the web page into build/web/: fetches and patches the pinned Debian sources,
# builds them and the game with Emscripten in build/web-build/, and copies out the
# page, what it loads and its service worker.
#   tools/web/build-page.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${1:-$(nproc)}
# Debian's Emscripten finds its JavaScript helpers (acorn, terser) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

tools/web/fetch-sources.sh >/dev/null
emcmake cmake -S src/web -B build/web-build -DWEB_DEPS="$PWD/build/web-deps/src" >/dev/null
cmake --build build/web-build -j "$jobs"

rm -rf build/web
mkdir -p build/web
cp src/web/page/index.html src/web/page/page.js src/web/page/page_levels.js src/web/page/page.css src/web/page/manifest.webmanifest \
    src/web/page/icon-192.png src/web/page/icon-512.png build/web/
cp build/web-build/kulibrix.js build/web-build/kulibrix.wasm build/web-build/kulibrix.data build/web/
# The service worker keeps this build's files in a cache named by their contents, so a
# new build is a new worker that replaces them whole.
build_name=$(cat build/web/* | sha256sum | cut -c1-16)
sed "s/BUILD_NAME/$build_name/" src/web/page/service-worker.js > build/web/service-worker.js
# What the page downloads, each file compressed as a server sends it.
gzipped=0
for file in build/web/*; do gzipped=$((gzipped + $(gzip -9c "$file" | wc -c))); done
echo "build/web: $(du -sk build/web | cut -f1) KiB, $((gzipped / 1024)) KiB gzipped"
