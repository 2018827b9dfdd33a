#!/bin/sh
# Makes speech-8k8.wav once: a synthetic voice, 8-bit unsigned mono at 8000 samples/s, a plain 44-byte header.
set -e
espeak-ng -v en -s 150 -w /tmp/speech-raw.wav "Good morning, this is the office of Miller and Sons. How can I help you today?"
sox /tmp/speech-raw.wav -r 8000 -c 1 -b 8 -e unsigned-integer "$(dirname "$0")/speech-8k8.wav"
rm -f /tmp/speech-raw.wav
