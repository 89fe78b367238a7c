#!/usr/bin/env python3
"""Validates every template file under Assets/ (scene.json, levels/, prefabs/)
against the schema `critter-fusion schema` wrote to Assets/schema/, the way an
editor does while a designer types, and checks that each file points at it with
"$schema" so the editor finds it. Prints one line a problem; exits 1 on any."""
import argparse, glob, json, os, sys

import jsonschema

SCHEMA = "schema/template.schema.json"


def template_files(assets):
    files = [os.path.join(assets, "scene.json")]
    for sub in ("levels", "prefabs"):
        files += glob.glob(os.path.join(assets, sub, "**", "*.json"), recursive=True)
    return sorted(f for f in files if os.path.isfile(f))


def where(error):
    return "".join("[%d]" % p if isinstance(p, int) else "/" + p for p in error.absolute_path) or "/"


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets"))
    p.add_argument("--schema", help="the schema file (default: the data folder's own)")
    args = p.parse_args()
    assets = os.path.normpath(args.assets)
    schema = args.schema or os.path.join(assets, SCHEMA)
    with open(schema) as f:
        validator = jsonschema.Draft7Validator(json.load(f))
    problems = 0
    files = template_files(assets)
    for path in files:
        rel = os.path.relpath(path, assets)
        try:
            with open(path) as f:
                data = json.load(f)
        except ValueError as e:
            print("%s: invalid JSON: %s" % (rel, e))
            problems += 1
            continue
        want = os.path.relpath(schema, os.path.dirname(path))
        if isinstance(data, dict) and data.get("$schema") != want:
            print('%s: "$schema" should be "%s" so editors find the schema' % (rel, want))
            problems += 1
        for e in sorted(validator.iter_errors(data), key=lambda e: list(map(str, e.absolute_path))):
            print("%s: %s: %s" % (rel, where(e), e.message[:300]))
            problems += 1
    print("%d template files checked, %d problem(s)" % (len(files), problems), file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
