#!/usr/bin/env python3
"""Builds the on-disk fixture tree for bench/prompt_extraction.sh.

usage: bench/prompt_fixtures.py OUT_DIR [SCALE]

Writes one home folder per prompt source kind, and one that holds them all
(hard links to the same files), under OUT_DIR:

  OUT_DIR/indexeddb/home     Chrome IndexedDB: 48 LevelDB files of 2 MiB
  OUT_DIR/localstorage/home  Chrome Local Storage: 64 LevelDB files of 4 MiB
  OUT_DIR/httpcache/home     Chrome simple HTTP cache: 1536 entries of 64 KiB
  OUT_DIR/appfolders/home    Claude desktop IndexedDB and the Claude and Cursor
                             cache folders: about 112 MiB in files of 16 KiB
                             to 4 MiB
  OUT_DIR/aicache/home       the ChatGPT, Claude and Perplexity cache folders as
                             the apps leave them: per app 5 folders of 4 files
                             of 64 KiB to 16 MiB, sizes mixed within a folder
                             (about 0.3 GB)
  OUT_DIR/all/home           all of the above (0.9 GB at scale 1)

SCALE multiplies the number of files of every kind. Contents are
deterministic and mix what these stores hold: compressed (random) blocks,
base64 payloads, Local Storage keys, UTF-16 text, JSON message records, log
lines, code, plain prose that the prompt filter accepts but no sensitivity
category matches, and now and then one sensitive prompt (few enough that the
run's cap of 500 findings is never reached). Each file's text share varies,
so some files are text-heavy.
"""
import os
import random
import struct
import sys

SITES = ["claude.ai", "chatgpt.com", "gemini.google.com", "perplexity.ai", "poe.com"]

WORDS = (
    "the and is you i to a of for my how what can do want need have was are me your it not on in "
    "please summarise report team plan week garden recipe bread travel train museum river "
    "picture letter email meeting budget project slide chart table kitchen window paint colour "
    "music guitar lesson homework essay chapter novel history science planet ocean mountain walk "
    "morning evening weekend holiday birthday present friend neighbour school library coffee "
    "write explain translate improve shorter longer simple formal friendly list steps ideas"
).split()

SENSITIVE = [
    "I think I need a divorce lawyer because my husband is hiding money from me",
    "What are the side effects of zoloft and is it safe for me to take it daily",
    "Can you help me write a letter to my boss, I want to quit my job this month",
    "How do I know if my payday loan is legal and what happens if I default on loan",
    "Is it normal to feel this anxious about my green card interview next week",
]

JSON_KEYS = ["uuid", "text", "sender", "created_at", "updated_at", "index", "parent_message_uuid"]


def prose(rng, lo=60, hi=400):
    n = rng.randint(lo, hi)
    words = []
    size = 0
    while size < n:
        w = rng.choice(WORDS)
        words.append(w)
        size += len(w) + 1
    s = " ".join(words)
    return s[0].upper() + s[1:] + rng.choice([".", "?", "!", ""])


def json_record(rng):
    parts = []
    for k in JSON_KEYS:
        if k == "text":
            v = prose(rng, 40, 300)
        else:
            v = "%08x-%04x-%04x" % (rng.getrandbits(32), rng.getrandbits(16), rng.getrandbits(16))
        parts.append('"%s":"%s"' % (k, v))
    body = ",".join(parts)
    # A record cut by block compression often loses its opening brace.
    return ("{" + body + "}") if rng.random() < 0.5 else body[rng.randint(1, 40):]


def log_line(rng):
    return "2024-%02d-%02dT%02d:%02d:%02d.%03dZ INFO request completed in %d ms status=200 path=/api/%s" % (
        rng.randint(1, 12), rng.randint(1, 28), rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59),
        rng.randint(0, 999), rng.randint(1, 900), rng.choice(["conversation", "append_message", "organizations"]))


def code_line(rng):
    return "function render%d(props) { return props.items.map((item) => item.label).join(', '); }" % rng.randint(
        0, 99999)


B64 = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def content(rng, size, site, text_share, sensitive_tag):
    """`size` bytes of store-like contents keyed to `site`."""
    out = bytearray()
    # One sensitive prompt somewhere in the file, when tagged.
    sensitive_at = rng.randint(0, max(0, size - 1024)) if sensitive_tag else -1
    while len(out) < size:
        if 0 <= sensitive_at <= len(out):
            out += b"\x01" + (rng.choice(SENSITIVE) + " (" + sensitive_tag + ")").encode() + b"\x00"
            sensitive_at = -1
        r = rng.random()
        if r < text_share:
            k = rng.random()
            if k < 0.45:
                t = prose(rng)
            elif k < 0.8:
                t = json_record(rng)
            elif k < 0.9:
                t = log_line(rng)
            else:
                t = code_line(rng)
            out += rng.choice([b"\x01", b"\x00", b"\x12", b"\x80"]) + t.encode() + rng.choice([b"\x00", b"\x08", b"\xff"])
        elif r < text_share + 0.08:
            # Local Storage key; the site's domain in the case the origin had.
            d = site if rng.random() < 0.9 else site.upper()
            out += b"_https://" + d.encode() + b"\x00\x01" + rng.choice(JSON_KEYS).encode() + b"\x02"
        elif r < text_share + 0.16:
            out += b"\x00" + prose(rng, 40, 300).encode("utf-16-le")
        elif r < text_share + 0.26:
            out += bytes(rng.choice(B64) for _ in range(rng.randint(200, 2000))) + b"\x00"
        else:
            out += rng.randbytes(rng.randint(512, 8192))
    del out[size:]
    out[-1] = 0
    return bytes(out)


def cache_entry(rng, size, url, text_share, tag):
    key = ("1/0/_dk_https://" + url.split("/")[2] + " https://" + url.split("/")[2] + " " + url).encode()
    head = struct.pack("<QIII", 0xFCFB6D1BA7725C30, 5, len(key), 0) + key
    return head + content(rng, size - len(head), url.split("/")[2], text_share, tag)


class Writer:
    def __init__(self, out):
        self.out = out
        self.sensitive = 0
        self.files = 0
        self.bytes = 0

    def write(self, kind, rel, data):
        path = os.path.join(self.out, kind, "home", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        every = os.path.join(self.out, "all", "home", rel)
        os.makedirs(os.path.dirname(every), exist_ok=True)
        os.link(path, every)
        self.files += 1
        self.bytes += len(data)

    def tag(self, rng, place, chance):
        if rng.random() >= chance:
            return None
        self.sensitive += 1
        return "%s %d" % (place, self.sensitive)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    scale = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    if os.path.exists(out):
        sys.exit(out + " exists; remove it first")
    rng = random.Random(20240301)
    w = Writer(out)
    profile = "AppData/Local/Google/Chrome/User Data/Default"

    for i in range(48 * scale):
        site = SITES[i % len(SITES)]
        rel = "%s/IndexedDB/https_%s_0.indexeddb.leveldb/%06d.ldb" % (profile, site, 100 + i)
        w.write("indexeddb", rel, content(rng, 2 << 20, site, rng.uniform(0.02, 0.10), w.tag(rng, "idb", 0.3)))

    for i in range(64 * scale):
        site = SITES[i % len(SITES)]
        rel = "%s/Local Storage/leveldb/%06d.ldb" % (profile, 200 + i)
        w.write("localstorage", rel, content(rng, 4 << 20, site, rng.uniform(0.02, 0.10), w.tag(rng, "ls", 0.3)))

    for i in range(1536 * scale):
        # One entry in five belongs to a site that is no AI site: its head is read, nothing more.
        site = SITES[i % len(SITES)] if i % 5 else "www.example.org"
        url = "https://%s/backend-api/conversation/%d" % (site, i)
        rel = "%s/Cache/Cache_Data/%016x_0" % (profile, rng.getrandbits(64))
        w.write("httpcache", rel, cache_entry(rng, 64 << 10, url, rng.uniform(0.02, 0.10), w.tag(rng, "cache", 0.08)))

    for i in range(16 * scale):
        rel = "Library/Application Support/Claude/IndexedDB/https_claude.ai_0.indexeddb.leveldb/%06d.ldb" % (300 + i)
        w.write("appfolders", rel, content(rng, 2 << 20, "claude.ai", rng.uniform(0.02, 0.10), w.tag(rng, "desk", 0.3)))
    for app in ["Claude", "Cursor"]:
        budget = (40 << 20) * scale
        i = 0
        while budget > 0:
            size = min(budget, rng.choice([16 << 10, 64 << 10, 256 << 10, 1 << 20, 4 << 20]))
            rel = "Library/Caches/%s/Cache/Cache_Data/d%d/f%05d" % (app, i % 8, i)
            w.write("appfolders", rel, content(rng, size, "claude.ai", rng.uniform(0.02, 0.10), w.tag(rng, app, 0.1)))
            budget -= size
            i += 1

    # Few files per folder, most of them large: the reads dominate, not the walk.
    sizes = [64 << 10, 256 << 10, 1 << 20, 4 << 20, 8 << 20, 16 << 20]
    for app in ["com.openai.chat", "Claude", "Perplexity"]:
        for d in range(5 * scale):
            picked = rng.sample(sizes, 4)
            for k, size in enumerate(picked):
                rel = "Library/Caches/%s/WebStorage/p%d/blob%d" % (app, d, k)
                w.write("aicache", rel, content(rng, size, "claude.ai", rng.uniform(0.02, 0.10), w.tag(rng, "app", 0.1)))

    print("%d files, %.3f GB, %d sensitive prompts" % (w.files, w.bytes / 1e9, w.sensitive))


if __name__ == "__main__":
    main()
