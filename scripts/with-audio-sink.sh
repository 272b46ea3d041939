#!/usr/bin/env bash
# Runs a command with a private PulseAudio server whose only output is a null sink, so that tests of the real
# audio output run on a machine without sound hardware. The command sees SONVIRA_AUDIO_SINK=1, which the
# output tests require (outside this script they skip).
# Usage: scripts/with-audio-sink.sh COMMAND [ARGS...]
# Needs pulseaudio, pulseaudio-utils and libasound2-plugins (scripts/install-deps.sh installs them).
set -euo pipefail

for tool in pulseaudio pactl pacat; do
  command -v "$tool" >/dev/null || { echo "with-audio-sink: $tool is not installed" >&2; exit 2; }
done

# A private runtime folder (and home, for the server's cookie) so that parallel runs never share a server.
SINK_DIR="$(mktemp -d)"
chmod 700 "$SINK_DIR"
export XDG_RUNTIME_DIR="$SINK_DIR" HOME="$SINK_DIR"
unset PULSE_SERVER
KEEP=""
cleanup() {
  [[ -n "$KEEP" ]] && kill "$KEEP" 2>/dev/null || true
  pulseaudio --kill 2>/dev/null || true
  # The server removes its own files as it ends: the folder can go once it has, and its removal never decides
  # how the run ended.
  for _ in $(seq 50); do pulseaudio --check 2>/dev/null || break; sleep 0.1; done
  rm -rf "$SINK_DIR" 2>/dev/null || { sleep 0.5; rm -rf "$SINK_DIR" 2>/dev/null || true; }
}
trap cleanup EXIT

pulseaudio -D --exit-idle-time=-1 -n -L module-null-sink -L module-native-protocol-unix --log-target=stderr 2>/dev/null
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { echo "with-audio-sink: the PulseAudio server did not start" >&2; exit 2; }

# Keep the null sink running at low latency; otherwise a new stream's callbacks stall about 2 s after its
# prefill.
pacat -p --latency-msec=20 /dev/zero &
KEEP=$!
sleep 2.5

# Under LeakSanitizer: the audio service's PulseAudio back end leaks its device-list entries on every probe,
# inside the PulseAudio client library (its allocations carry no frame pointers, so the stack ends there). Our
# code never allocates through that library; only its allocations are excused.
printf 'leak:RtApiPulse::collectDeviceInfo\nleak:libpulse.so\n' >"$SINK_DIR/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$SINK_DIR/lsan.supp"

export SONVIRA_AUDIO_SINK=1
set +e
"$@"
rc=$?
set -e
exit $rc
