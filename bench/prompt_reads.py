#!/usr/bin/env python3
"""Lists the files that `classify_ai_prompts` reads under a home folder.

usage: bench/prompt_reads.py HOME WHOLE_LIST HEAD_LIST

Writes two NUL-separated lists of paths: the files the command reads whole,
and the HTTP cache entries whose first 4096 bytes it reads to test their
head (an entry that passes is in both lists, as the command reads it twice).
It follows the command's own choice of files: the Claude desktop IndexedDB
stores, the AI apps' cache folders walked for files of 200 bytes to 50 MiB
(links never followed, at most 2000 folders a walk), and for Chrome, Brave
and Edge the AI sites' IndexedDB stores, the Local Storage files and the
cache entries that name an AI site in their head. bench/prompt_extraction.sh
cats exactly these bytes as the floor, and prints the bytes that both sides
read so that the two can be compared. History stores (copied, not read) are
left out: the bench fixtures have none.
"""
import os
import re
import struct
import sys

MAX_FILE = 52428800
MIN_WALKED = 200
MAX_FOLDERS = 2000
HEAD = 4096
MAGIC = 0xFCFB6D1BA7725C30
SITES = ["claude.ai", "chat.openai.com", "chatgpt.com", "gemini.google.com", "bard.google.com", "perplexity.ai",
         "you.com", "phind.com", "poe.com", "character.ai", "copilot.microsoft.com"]
CHATGPT = "com.openai.chat"
CLAUDE = "com.anthropic.claudefordesktop"
CACHE_DIRS = ["Library/Caches/" + CHATGPT, "Library/Caches/ChatGPTHelper", "Library/WebKit/" + CHATGPT,
              "Library/Caches/Claude", "Library/WebKit/" + CLAUDE, "Library/Caches/Cursor",
              "Library/Caches/Perplexity"]
BROWSERS = ["AppData/Local/Google/Chrome/User Data/Default",
            "AppData/Local/BraveSoftware/Brave-Browser/User Data/Default",
            "AppData/Local/Microsoft/Edge/User Data/Default"]


def size_or_none(path):
    try:
        return os.stat(path).st_size
    except OSError:
        return None


def leveldb_files(folder):
    out = []
    try:
        entries = list(os.scandir(folder))
    except OSError:
        return out
    for e in entries:
        if e.name.rsplit(".", 1)[-1] not in ("ldb", "log") or "." not in e.name:
            continue
        size = size_or_none(e.path)
        if size is None or size <= MAX_FILE:
            out.append(e.path)
    return out


def walk(root, whole):
    if size_or_none(root) is None:
        return
    stack, folders = [root], 0
    while stack:
        folder = stack.pop()
        folders += 1
        if folders > MAX_FOLDERS:
            return
        try:
            entries = list(os.scandir(folder))
        except OSError:
            continue
        for e in entries:
            if e.is_symlink():
                continue
            if e.is_dir():
                stack.append(e.path)
                continue
            size = size_or_none(e.path)
            if size is not None and MIN_WALKED <= size <= MAX_FILE:
                whole.append(e.path)


def indexeddb_site(name):
    name = name.lower()
    m = re.match(r"^[a-z]+_(.+)_\d+\.indexeddb\.(leveldb|blob)$", name)
    for site in SITES:
        if m and (m.group(1) == site or m.group(1).endswith("." + site)):
            return site
        if site.replace(".", "_") in name:
            return site
    return None


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    home, whole_list, head_list = sys.argv[1:]
    whole, heads = [], []

    claude = os.path.join(home, "Library/Application Support/Claude/IndexedDB")
    if os.path.isdir(claude):
        for e in os.scandir(claude):
            if os.path.isdir(e.path) and "claude" in e.name.lower():
                whole += leveldb_files(e.path)
    for rel in CACHE_DIRS:
        walk(os.path.join(home, rel), whole)

    for profile in (os.path.join(home, b) for b in BROWSERS):
        if not os.path.exists(profile):
            continue
        idb = os.path.join(profile, "IndexedDB")
        if os.path.isdir(idb):
            for e in os.scandir(idb):
                if os.path.isdir(e.path) and indexeddb_site(e.name):
                    whole += leveldb_files(e.path)
        whole += leveldb_files(os.path.join(profile, "Local Storage/leveldb"))
        cache = os.path.join(profile, "Cache/Cache_Data")
        if os.path.isdir(cache):
            for e in os.scandir(cache):
                if not e.name.endswith("_0") or not os.path.isfile(e.path):
                    continue
                heads.append(e.path)
                with open(e.path, "rb") as f:
                    head = f.read(HEAD)
                if len(head) < 32 or struct.unpack("<Q", head[:8])[0] != MAGIC:
                    continue
                text = head.decode("utf-8", "replace")
                size = size_or_none(e.path)
                if any(site in text for site in SITES) and (size is None or size <= MAX_FILE):
                    whole.append(e.path)

    for path, items in ((whole_list, whole), (head_list, heads)):
        with open(path, "wb") as f:
            f.write(b"".join(p.encode() + b"\0" for p in items))


if __name__ == "__main__":
    main()
