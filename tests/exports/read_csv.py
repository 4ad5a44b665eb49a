"""Reads CSV files the way a script that is not a spreadsheet would: Python's csv module, ";" as
separator, UTF-8 with its byte-order mark. Prints every file's records as JSON."""
import csv
import json
import sys

out = []
for path in sys.argv[1:]:
    with open(path, newline="", encoding="utf-8-sig") as f:
        out.append(list(csv.reader(f, delimiter=";", quotechar='"', strict=True)))
json.dump(out, sys.stdout, ensure_ascii=True)
