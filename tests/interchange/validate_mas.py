#!/usr/bin/env python3
"""Validates MAS documents against the MAS JSON Schemas (draft 2020-12).

usage: validate_mas.py SCHEMA_DIR FILE...

Every schema under SCHEMA_DIR is registered by its $id, so that the
references between them resolve without fetching anything. A document that
declares a masConformance class is also held to that class's schema. One
line per file: "valid FILE", or "invalid FILE: MEMBER: REASON" naming the
member (the path of keys and indices from the document's top, "(top)" for
the document itself) that fails. Exit status 0 when every file is valid, 1
when one is not, 2 for a usage error or a file that is no JSON.
"""
import json
import pathlib
import sys

import jsonschema
from jsonschema import Draft202012Validator
from jsonschema.exceptions import best_match


def load_schemas(folder):
    schemas = {}
    for path in sorted(pathlib.Path(folder).rglob("*.json")):
        with open(path, encoding="utf-8") as f:
            schema = json.load(f)
        schemas[schema["$id"]] = schema
    return schemas


def validator_for(schemas, schema_id):
    """A 2020-12 validator of one schema, its references looked up by $id."""
    schema = schemas[schema_id]
    try:
        # jsonschema 4.18 and later resolve through a registry.
        from referencing import Registry, Resource

        registry = Registry().with_resources(
            (sid, Resource.from_contents(s)) for sid, s in schemas.items())
        return Draft202012Validator(schema, registry=registry)
    except ImportError:
        # Debian's python3-jsonschema 4.10: a resolver with the same store.
        resolver = jsonschema.RefResolver.from_schema(schema, store=dict(schemas))
        return Draft202012Validator(schema, resolver=resolver)


def member(error):
    path = "/".join(str(p) for p in error.absolute_path)
    return path or "(top)"


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    schemas = load_schemas(argv[1])
    base = "https://psma.com/mas/MAS.json"
    for sid in schemas:
        Draft202012Validator.check_schema(schemas[sid])
    validators = {None: validator_for(schemas, base)}
    failed = False
    for name in argv[2:]:
        try:
            with open(name, encoding="utf-8") as f:
                document = json.load(f)
        except (OSError, ValueError) as e:
            print(f"unreadable {name}: {e}")
            return 2
        conformance = document.get("masConformance") if isinstance(document, dict) else None
        if conformance not in validators:
            cid = f"https://psma.com/mas/conformance/class-{conformance}.json"
            validators[conformance] = validator_for(schemas, cid) if cid in schemas else None
        error = best_match(validators[None].iter_errors(document))
        if error is None and validators[conformance] is not None:
            error = best_match(validators[conformance].iter_errors(document))
        if error is None:
            print(f"valid {name}")
        else:
            failed = True
            message = " ".join(error.message.split())
            if len(message) > 200:
                message = message[:200] + "..."
            print(f"invalid {name}: {member(error)}: {message}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
