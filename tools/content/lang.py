"""Text tables: the key list and the English and Portuguese tables."""
import json
import os

from common import write_json

HERE = os.path.dirname(os.path.abspath(__file__))


def build():
    with open(os.path.join(HERE, "text_keys.txt")) as f:
        keys = [k.strip() for k in f if k.strip()]
    paths = []
    for pid, (name, own, module) in enumerate([("English", "English", "text_en"),
                                               ("Portuguese", "Português", "text_pt")]):
        texts = __import__(module).TEXTS
        missing = [k for k in keys if k not in texts]
        extra = [k for k in texts if k not in keys]
        assert not missing and not extra, (name, missing, extra)
        data = {"prefabID": pid, "Name": name, "languageTrans": own}
        for k in keys:
            data[k] = texts[k]
        write_json("DB/Lang/" + name, data)
        paths.append("DB/Lang/" + name)
    return paths
