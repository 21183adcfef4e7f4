#!/usr/bin/env python3
"""Checks design files against the JSON Schema of the format.

    check_design_schema.py SCHEMA FILE_OR_FOLDER...

Each fault is one line naming the file and the place in it; the exit status
is 1 when there is any, 2 when the schema itself is not valid. A folder
stands for every file in it.
"""
import json
import os
import sys

from jsonschema import Draft202012Validator
from jsonschema.exceptions import SchemaError


def files(paths):
    for path in paths:
        if os.path.isdir(path):
            for name in sorted(os.listdir(path)):
                yield os.path.join(path, name)
        else:
            yield path


def main(schema_path, paths):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    try:
        Draft202012Validator.check_schema(schema)
    except SchemaError as e:
        print(f"{schema_path}: not a valid JSON Schema: {e.message}")
        return 2
    validator = Draft202012Validator(schema)
    faults = 0
    for path in files(paths):
        try:
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
        except (OSError, ValueError) as e:
            print(f"{path}: not a JSON text: {e}")
            faults += 1
            continue
        for error in sorted(validator.iter_errors(doc), key=lambda e: [str(p) for p in e.path]):
            where = "/".join(str(p) for p in error.path) or "(the document)"
            print(f"{path}: {where}: {error.message}")
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
