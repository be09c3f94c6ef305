#!/usr/bin/env bash
# The sound that comes out: the game under Xvfb with SDL's disk audio driver, which writes the mix
# to a file, at about 23 times the real pace so that a run of seconds holds the music twice over.
# The first track must be in it, sample for sample (it is made at the device's own 44.1 kHz, so
# nothing converts it while it plays), and go on from its start after its end without a gap: the
# mix repeats with the track's period.
set -euo pipefail
bin=$1
build=$2
work=$(mktemp -d)
trap '"$(dirname "$0")/lib/remove-work" "$work"' EXIT
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw" SDL_DISKAUDIODELAY=1 SDL_RENDER_DRIVER=software

timeout 60 "$(dirname "$0")/lib/with-xvfb" "$bin" --software --data-dir "$work/data" --seconds 3 2> "$work/log" ||
  { cat "$work/log"; echo "the game failed"; exit 1; }
! grep -q "no sound device" "$work/log" || { cat "$work/log"; echo "the disk driver did not open"; exit 1; }

python3 - "$work/mix.raw" "$build/assets/Audio/BGM/bgm1.wav" <<'PY'
import struct, sys, wave
raw = open(sys.argv[1], 'rb').read()
mix = struct.unpack('<%dh' % (len(raw) // 2), raw)
with wave.open(sys.argv[2]) as w:
    assert (w.getframerate(), w.getnchannels(), w.getsampwidth()) == (44100, 1, 2), 'the track is not 44.1 kHz mono'
    track = struct.unpack('<%dh' % w.getnframes(), w.readframes(w.getnframes()))
start = next((i for i, v in enumerate(mix) if v != 0), None)
assert start is not None, 'the mix is silent'
period = len(track)
assert len(mix) >= start + 2 * period, 'the mix holds %d samples, too few for two plays of the track' % len(mix)
worst = max(abs(mix[start + i] - track[i]) for i in range(len(track)))
assert worst <= 64, 'the mix is not the track: off by up to %d' % worst
# The second play is sample for sample the first.
seam = max(abs(mix[i] - mix[i + period]) for i in range(start + 64, start + period))
assert seam <= 2, 'the second play differs from the first by up to %d' % seam
print('sound ok: %d samples, music from sample %d, looped after %d' % (len(mix), start, period))
PY
