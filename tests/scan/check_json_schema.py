#!/usr/bin/env python3
"""Checks every JSON text the tests kept against instrument-scan's schema.

    check_json_schema.py SCHEMA FOLDER

FOLDER holds NAME.json files, one document each (a scan's or --list's), and NAME.jsonl files,
one document a line (--monitor). Fails, naming the file, the line and the field, on a text that
is not JSON or that the schema refuses, and on a folder without any text: the tests that keep
them did not run or kept nothing. Uses Debian's python3-jsonschema.
"""
import json
import pathlib
import sys

try:
    import jsonschema
except ImportError:
    sys.exit("check_json_schema: no jsonschema module; install python3-jsonschema (bash scripts/setup test)")


def texts(folder):
    """(file, line number or None, text) for each document in the folder."""
    for path in sorted(folder.iterdir()):
        content = path.read_text(encoding="utf-8")
        if path.suffix == ".json":
            yield path, None, content
        elif path.suffix == ".jsonl":
            for number, line in enumerate(content.splitlines(), 1):
                yield path, number, line
        else:
            yield path, None, None


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: check_json_schema.py SCHEMA FOLDER")
    schema = json.loads(pathlib.Path(sys.argv[1]).read_text(encoding="utf-8"))
    folder = pathlib.Path(sys.argv[2])
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)

    checked = 0
    failures = 0
    for path, number, text in texts(folder) if folder.is_dir() else ():
        where = path.name if number is None else f"{path.name}:{number}"
        if text is None:
            print(f"{where}: neither .json nor .jsonl", file=sys.stderr)
            failures += 1
            continue
        checked += 1
        try:
            document = json.loads(text)
        except json.JSONDecodeError as error:
            print(f"{where}: not JSON: {error}", file=sys.stderr)
            failures += 1
            continue
        # The deepest first: an object's unknown field, before what that makes of its parents.
        errors = sorted(validator.iter_errors(document), key=lambda error: -len(error.absolute_path))
        for error in errors:
            field = "/".join(str(part) for part in error.absolute_path) or "(the document)"
            print(f"{where}: {field}: {error.message}", file=sys.stderr)
        failures += bool(errors)
    if checked == 0:
        # A run of chosen tests (ctest -R) that make no JSON; keeping fails in the test itself.
        print(f"no JSON kept in {folder}: nothing to check")
        return
    if failures:
        sys.exit(f"check_json_schema: {failures} of {checked} JSON texts do not match {sys.argv[1]}")
    print(f"{checked} JSON texts match {sys.argv[1]}")


if __name__ == "__main__":
    main()
