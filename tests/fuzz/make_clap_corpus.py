#!/usr/bin/env python3
"""Writes the CLAP fuzzer's seed corpus (tests/fuzz/corpus/clap) in the input format described at
the top of ClapFuzzer.cpp: every saved configuration of the state corpus, each handed over in
different read sizes and played through a few blocks, plus event sequences a host may send."""

import struct
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
STATES = HERE / "corpus" / "state"
OUT = HERE / "corpus" / "clap"

# Operation and event-kind numbers, in the order of the fuzzer's enums.
PROCESS, FLUSH, SAVE, MAIN, TEXT, RESET, TOGGLE, RESTART, TRACK, QUERY = 0, 4, 5, 6, 7, 8, 9, 10, 11, 12
LISTED, SPECIAL, RAW, NOTE_ON, NOTE_OFF, MIDI, SYSEX, OTHER = range(8)

# Indices into the fuzzer's specialValues.
ZERO, ONE, HALF, NAN, INF, NEG_INF, MINUS_ONE, TWO, HUGE = 0, 1, 2, 4, 5, 6, 7, 8, 9

IN_PLACE, NO_EXTENSIONS, LOAD_WHILE_PROCESSING, USE_64 = 0x10, 0x20, 0x40, 0x08


def header(rate=0, frames=0, use64=False, in_place=False, load_late=False, level=0, input_off=False,
           output_off=False, reads=b"", state=b""):
    setup = rate | (USE_64 if use64 else 0) | (IN_PLACE if in_place else 0) | (LOAD_WHILE_PROCESSING if load_late else 0)
    layout = frames | (level << 3) | (0x20 if input_off else 0) | (0x40 if output_off else 0)
    return bytes([setup, layout, len(reads)]) + reads + struct.pack("<H", len(state)) + state


def listed(index, value, time=0):
    return struct.pack("<BHHd", LISTED, time, index, value)


def special(index, which, time=0):
    return struct.pack("<BHHB", SPECIAL, time, index, which)


def raw(param_id, value, time=0):
    return struct.pack("<BHId", RAW, time, param_id, value)


def note(key, velocity=HALF, time=0, channel=0, on=True):
    return struct.pack("<BHhhB", NOTE_ON if on else NOTE_OFF, time, key, channel, velocity)


def midi(status, data1, data2, time=0):
    return struct.pack("<BHBBB", MIDI, time, status, data1, data2)


def sysex(data, time=0):
    return struct.pack("<BHB", SYSEX, time, len(data)) + data


def other(event_type, payload=b"", size_byte=0, core=True, time=0):
    return struct.pack("<BHBB", OTHER, time, event_type, 0 if core else 1) + payload.ljust(40, b"\0")[:40] + bytes([size_byte])


def events(*items):
    return bytes([len(items)]) + b"".join(items)


def process(frames, *items, transport=None):
    body = struct.pack("<HB", frames, 1 if transport is not None else 0)
    if transport is not None:
        body += transport
    return bytes([PROCESS]) + body + events(*items)


def flush(*items):
    return bytes([FLUSH]) + events(*items)


def save(write_units):
    return bytes([SAVE, write_units])


def text(index, value, display_size, string):
    return struct.pack("<BHdBB", TEXT, index, value, display_size, len(string)) + string


def track(flags, name, colour=b"\xff\x10\x20\x30"):
    return bytes([TRACK, flags, len(name)]) + name + colour


def query(render_mode, port_index):
    return struct.pack("<BII", QUERY, render_mode, port_index)


def transport(flags, beats=0, seconds=0, tempo=120.0):
    return struct.pack("<I4xqqddqqqqqiHH", flags, beats, seconds, tempo, 0.0, 0, 4 << 31, 0, 0, 0, 0, 4, 4)


def main():
    if not STATES.is_dir():
        sys.exit(f"no state corpus at {STATES}")

    OUT.mkdir(parents=True, exist_ok=True)
    for old in OUT.iterdir():
        if old.name.startswith("seed_"):
            old.unlink()

    corpus = {}

    # The saved configurations, each read back in its own chunking and played.
    chunkings = [b"", b"\x7f", b"\x01\x80", b"\x90\x10\x05", b"\xfe"]
    for number, path in enumerate(sorted(STATES.glob("*_xml"))):
        state = path.read_bytes()
        body = header(rate=number % 3, frames=number % 3, use64=number % 2 == 1, in_place=number % 4 == 0,
                      load_late=number % 5 == 4, reads=chunkings[number % len(chunkings)], state=state)
        body += process(256, note(60, time=17), listed(number, 0.25, time=3))
        body += process(64, note(60, on=False, time=10))
        body += save(number % 64)
        body += process(128)
        corpus[f"seed_config_{path.stem.removesuffix('_xml').lower()}"] = body

    mid = (STATES / "valid_mid").read_bytes()

    # A state whose stream ends early, fails part-way, or gives zero bytes at once.
    corpus["seed_state_ends_early"] = header(reads=b"\x40\x00", state=mid) + process(256)
    corpus["seed_state_read_fails"] = header(reads=b"\x20\xff", state=mid) + process(256)
    corpus["seed_state_empty_read"] = header(reads=b"\x00", state=mid) + process(256)
    corpus["seed_state_over_reported"] = header(reads=b"\x20\xfd", state=mid) + process(256) + save(255) + save(1)

    # Values no host should send, on listed and unknown parameters, in blocks and flushes.
    bad_values = [special(i * 7, which, time=i * 5) for i, which in enumerate([NAN, INF, NEG_INF, MINUS_ONE, TWO, HUGE])]
    corpus["seed_bad_values"] = (header() + process(256, *bad_values) + flush(*bad_values) + bytes([MAIN])
                                 + process(256))
    corpus["seed_unknown_ids"] = header() + process(128, raw(0, 0.5), raw(0xFFFFFFFF, float("nan")), raw(0x7FFFFFFF, 1.0))

    # Notes at unsorted times, out of range, and in the MIDI dialect.
    corpus["seed_notes_unsorted"] = header(frames=2) + process(
        512, note(60, time=400), note(62, time=3), note(64, ONE, time=9999), note(60, on=False, time=1),
        note(-1), note(128), note(60, channel=16), note(60, NAN), note(61, ZERO))
    corpus["seed_notes_midi"] = header() + process(
        256, midi(0x90, 60, 100, time=200), midi(0x80, 60, 0, time=20), midi(0x90, 64, 0, time=30),
        midi(0xF8, 0, 0), midi(0x40, 1, 2), sysex(b"\xf0\x7e\x7f\x09\x01\xf7", time=5))

    # Automation across many blocks of odd sizes, with transport and a 64-bit in-place host.
    ramp = b"".join(process(frames, listed(3, value, time=frames // 2), transport=transport(0x1F))
                    for frames, value in [(1, 0.0), (7, 0.2), (255, 0.9), (0, 0.5), (256, 1.0)])
    corpus["seed_automation"] = header(use64=True, in_place=True) + ramp

    # Stops, restarts at other rates and sizes, resets, flushes while stopped.
    corpus["seed_life_cycle"] = (header(state=mid) + process(256, note(60)) + bytes([TOGGLE])
                                 + flush(listed(2, 0.1), listed(5, 0.9)) + bytes([MAIN, TOGGLE, RESET])
                                 + process(100) + bytes([RESTART, 0x3D]) + process(2048, note(50))
                                 + bytes([RESTART, 0x18]) + process(1) + save(0))

    # A host that offers no extensions at all, with ports switched off.
    corpus["seed_bare_host"] = (bytes([NO_EXTENSIONS]) + header(input_off=True)[1:] + process(256, note(60))
                                + bytes([MAIN]) + save(3))
    corpus["seed_output_off"] = header(output_off=True, level=3) + process(256) + flush(listed(0, 0.3))

    # Values to text and back, with small display buffers and odd texts.
    corpus["seed_text"] = header() + b"".join(
        text(index, value, size, string) for index, value, size, string in [
            (0, 0.5, 64, b"0.25"), (1, float("nan"), 1, b"nan"), (2, 2.0, 3, b"inf"),
            (3, -1.0, 255, b"-1e308"), (4, 0.75, 0, b""), (5, 0.1, 16, b"\xff\xfe bad utf-8")])

    # Track names from the host, valid and malformed UTF-8.
    corpus["seed_track"] = header() + track(3, "Bass é".encode()) + track(1, b"Bass \xc3") + track(2, b"\xff\xfe") + process(64)

    # Offline rendering, odd render modes and port indices, latency and tail along the way.
    corpus["seed_queries"] = (header(state=mid) + query(1, 0) + process(256, note(60)) + query(7, 1)
                              + query(0, 0xFFFFFFFF) + process(256))

    # Events whose header claims less than their type needs (a host fault), and other event types.
    corpus["seed_short_events"] = header() + process(
        128, *[other(t, b"\x01" * 40, size_byte=0) for t in (0, 1, 5, 10, 11)],
        other(5, struct.pack("<I", 0) + b"\0" * 28 + struct.pack("<d", 0.5), size_byte=23),
        other(6), other(7, core=False), other(9, size_byte=88))

    for name, body in corpus.items():
        (OUT / name).write_bytes(body)

    print(f"{len(corpus)} inputs in {OUT}")


if __name__ == "__main__":
    main()
