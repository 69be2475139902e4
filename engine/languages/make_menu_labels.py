#!/usr/bin/env python3
"""Writes the plug-in's menu labels in code page 932, read from the menu
entries of the language records: each entry's ids and labels stand as
`ID, u"LABEL", "Name"` in its file.

Usage: make_menu_labels.py OUTPUT LANGUAGE_FILE...
"""
import re
import sys

ENTRY = re.compile(r'(\d+),\s*u"([^"\\]*)",\s*"(\w+)"')


def main():
    output, sources = sys.argv[1], sys.argv[2:]
    labels = {}
    for path in sources:
        with open(path, encoding="utf-8") as f:
            for number, label, name in ENTRY.findall(f.read()):
                labels[int(number)] = (label, name)
    ids = sorted(labels)
    if ids != list(range(1, len(ids) + 1)):
        sys.exit(f"make_menu_labels: the menu ids are not 1 to N: {ids}")
    lines = ["// Made by make_menu_labels.py from the language records: the menu",
             "// label of each catalogue id, in code page 932, in id order."]
    for number in ids:
        label, name = labels[number]
        escaped = "".join(
            c if 0x20 <= b < 0x7F and c not in '"\\?' else f'\\x{b:02X}'
            for b in label.encode("cp932") for c in [chr(b)])
        # A hex escape would swallow a following hex digit: close the string there.
        escaped = re.sub(r'(\\x[0-9A-F]{2})(?=[0-9A-Fa-f])', r'\1" "', escaped)
        lines.append(f'"{escaped}",  // {number} {name}: {label}')
    text = "\n".join(lines) + "\n"
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
