#!/usr/bin/env python3
"""Writes the wave file fixtures of the audio tests, each named after what it shows."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def fmt(bits=8, rate=8000, channels=1):
    align = channels * (bits // 8)
    return struct.pack('<HHIIHH', 1, channels, rate, rate * align, align, bits)


def chunk(cid, body):
    return cid + struct.pack('<I', len(body)) + body + (b'\0' if len(body) % 2 else b'')


def riff(form, chunks):
    body = form + chunks
    return b'RIFF' + struct.pack('<I', len(body)) + body


def ramp(n, start=0):
    return bytes((start + i * 7 + i // 256) & 0xFF for i in range(n))


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


LIST = chunk(b'LIST', b'INFO' + chunk(b'ICMT', b'note'))

# What the writer leaves.
write('recording-odd-5-bytes.wav', riff(b'WAVE', chunk(b'fmt ', fmt()) + chunk(b'data', b'\x01\x02\x03\x04\x05')))
write('recording-two-buffers.wav', riff(b'WAVE', chunk(b'fmt ', fmt()) + chunk(b'data', b'abcdefgh')))
# A recording that was never closed: the placeholders stand, the samples run to the end.
write('recording-unfinished.wav',
      b'RIFF' + struct.pack('<I', 4 + 24 + 8 + 1234) + b'WAVE' + b'fmt ' + struct.pack('<I', 16) + fmt() +
      b'data' + struct.pack('<I', 1234) + ramp(1500))

# What the reader is given.
write('text-file.wav', b'This is a text file, not a recording.\r\n')
write('riff-avi-form.wav', riff(b'AVI ', chunk(b'fmt ', fmt()) + chunk(b'data', ramp(100))))
write('list-before-data.wav', riff(b'WAVE', chunk(b'fmt ', fmt()) + LIST + chunk(b'data', ramp(300))))
write('fmt-40-bytes.wav', riff(b'WAVE', chunk(b'fmt ', fmt() + b'\xee' * 24) + chunk(b'data', ramp(200))))
write('fmt-14-bytes.wav', riff(b'WAVE', chunk(b'fmt ', fmt()[:14]) + chunk(b'data', ramp(200))))
write('no-fmt-chunk.wav', riff(b'WAVE', chunk(b'data', ramp(200))))
write('no-data-chunk.wav', riff(b'WAVE', chunk(b'fmt ', fmt()) + LIST))
write('cut-in-fmt.wav', riff(b'WAVE', chunk(b'fmt ', fmt()) + chunk(b'data', ramp(200)))[:30])
write('cut-in-data.wav',
      b'RIFF' + struct.pack('<I', 4 + 24 + 8 + 1000) + b'WAVE' + chunk(b'fmt ', fmt()) + b'data' +
      struct.pack('<I', 1000) + ramp(300))
write('data-then-list.wav', riff(b'WAVE', chunk(b'fmt ', fmt()) + chunk(b'data', ramp(100)) + LIST))
