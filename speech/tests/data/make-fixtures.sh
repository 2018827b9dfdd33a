#!/usr/bin/env bash
# Makes the spoken fixtures once (they are checked in; the tests need no synthesiser):
# each word said by espeak-ng's US English voice, resampled by sox to the line's
# 8000 samples a second, mono, with 0.5 s of silence before and 2 s after.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for word in yes no banana seven; do
  espeak-ng -v en-us -w "$tmp/$word.wav" "$word"
  sox "$tmp/$word.wav" -r 8000 -c 1 -b 8 -e unsigned-integer "$word.wav" pad 0.5 2.0
done
espeak-ng -v en-us -w "$tmp/yes.wav" yes
sox "$tmp/yes.wav" -r 8000 -c 1 -b 16 -e signed-integer yes16.wav pad 0.5 2.0
