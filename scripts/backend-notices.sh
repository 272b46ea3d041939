#!/bin/sh
# Writes licenses/backend-notices.txt: the copyright and licence statements of the libraries the backend
# programs link or compile in, taken whole from the Debian packages they are built against, followed by
# the full texts of the GNU licences those statements name. Run it again after the set of libraries or
# their Debian versions change, and commit the result; the build only copies the committed file.
set -eu

out="$(dirname "$0")/../licenses/backend-notices.txt"

# library name | Debian package whose copyright file applies | the shared objects the programs load from it
# (their NEEDED names; a test checks every one the built programs need is named here) | how the programs use it
libraries='fmt|libfmt9|libfmt.so.9|text formatting, linked
ICU|libicu72|libicuuc.so.72|Unicode white space, lower-casing and code points, linked
Brotli|libbrotli1|libbrotlidec.so.1|decompression of the embedded interface files, linked
WebKitGTK|libwebkit2gtk-4.1-0|libwebkit2gtk-4.1.so.0 libjavascriptcoregtk-4.1.so.0|the desktop window'"'"'s web view (with its JavaScriptCore), linked
libsoup 3|libsoup-3.0-0|libsoup-3.0.so.0|the headers of the desktop window'"'"'s page requests and answers, linked
GTK 3|libgtk-3-0|libgtk-3.so.0 libgdk-3.so.0|the desktop window, linked
GLib and GIO|libglib2.0-0|libglib-2.0.so.0 libgobject-2.0.so.0 libgio-2.0.so.0|the desktop window'"'"'s main loop and opening outside pages, linked
libmicrohttpd|libmicrohttpd12|libmicrohttpd.so.12|the loopback web shell'"'"'s HTTP server (sonvira-web), linked
Asio|libasio-dev||the worker pool, compiled in from its headers
libFLAC|libflac12|libFLAC.so.12|FLAC decoding, linked
mpg123|libmpg123-0|libmpg123.so.0|MP3 frame decoding, linked
kissfft|libkissfft-float131|libkissfft-float.so.131|the spectrum'"'"'s FFT, linked
RtAudio|librtaudio6|librtaudio.so.6|audio output, linked'

version_of() {
  dpkg-query -W -f '${Version}' "$1" 2>/dev/null || echo unknown
}

{
  echo "Sonvira backend: notices of the linked libraries"
  echo
  echo "The Sonvira programs (sonvira, sonvira-web, sonvira-invoke) use the libraries listed below. Each"
  echo "section gives the library's copyright and licence statement as its Debian package states it; the"
  echo "full texts of the GNU licences named there follow at the end."
  echo
  echo "$libraries" | while IFS='|' read -r name package objects use; do
    printf '  %-14s %s %s: %s%s\n' "$name" "$package" "$(version_of "$package")" "$use" "${objects:+ ($objects)}"
  done
  echo "$libraries" | while IFS='|' read -r name package objects use; do
    copyright="/usr/share/doc/$package/copyright"
    [ -r "$copyright" ] || { echo "missing $copyright" >&2; exit 1; }
    echo
    echo "=============================================================================="
    echo "$name ($package $(version_of "$package"))"
    echo "=============================================================================="
    echo
    cat "$copyright"
  done
  for licence in LGPL-2.1 LGPL-2; do
    echo
    echo "=============================================================================="
    echo "Full text: $licence"
    echo "=============================================================================="
    echo
    cat "/usr/share/common-licenses/$licence"
  done
} >"$out"
echo "wrote $out"
