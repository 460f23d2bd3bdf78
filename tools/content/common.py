"""Shared helpers of the content generators: JSON output and the list of
sprite and sound paths that the content references."""
import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
DB = os.path.join(ASSETS, "DB")

_asset_names = set()


def ref(path):
    """Registers a sprite or sound path and returns it unchanged."""
    if path:
        _asset_names.add(path)
    return path


def sprite(path):
    return ref("Sprites/" + path)


def sound(name):
    return ref("Sounds/" + name)


def write_json(rel_path, data):
    """Writes assets/<rel_path>.json with a 2-space indent."""
    full = os.path.join(ASSETS, rel_path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=2, ensure_ascii=False)
        f.write("\n")


def write_asset_names():
    path = os.path.join(DB, "ASSET_NAMES.txt")
    with open(path, "w", encoding="utf-8") as f:
        for name in sorted(_asset_names):
            f.write(name + "\n")
    return len(_asset_names)


def color(r, g, b, a=1.0):
    return [round(r, 4), round(g, 4), round(b, 4), a]
