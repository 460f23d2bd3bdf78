"""Regenerates every content file under assets/DB/ (run: python3 tools/content/build_all.py)."""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from common import DB, write_json, write_asset_names  # noqa: E402
import bullets  # noqa: E402
import towers  # noqa: E402
import creeps  # noqa: E402
import items  # noqa: E402
import maps  # noqa: E402
import rooms_waves  # noqa: E402
import lang  # noqa: E402


def main():
    for sub in ("Towers", "Bullets", "Creeps", "Items", "Rooms", "Waves", "Maps", "Lang"):
        shutil.rmtree(os.path.join(DB, sub), ignore_errors=True)
    bullet_paths = bullets.build()
    write_json("DB/BulletDB", {"bulletList": bullet_paths})
    write_json("DB/TowerDB", {"towerList": towers.build()})
    write_json("DB/CreepDB", {"creepList": creeps.build()})
    write_json("DB/ItemDB", {"itemList": items.build()})
    write_json("DB/MapDB", {"mapList": maps.build()})
    write_json("DB/RoomDB", {"roomList": rooms_waves.build_rooms()})
    write_json("DB/WaveDB", {"waveList": rooms_waves.build_waves()})
    write_json("DB/LangDB", {"langList": lang.build()})
    n = write_asset_names()
    print("content written; %d sprite/sound paths listed" % n)


if __name__ == "__main__":
    main()
