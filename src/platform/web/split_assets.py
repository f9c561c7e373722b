#!/usr/bin/python3
# Splits the game's assets into what the page loads before its first frame
# and what comes after it, by one rule, so that a new room's files fall into
# the later part without a list to edit:
#
#   first (the bundle the program starts with): every file the program reads
#     (the scenes, the language tables, the texts, the settings), the shared
#     UI's pictures (textures/UI/) and every picture the title scene names;
#   a language's part (lang-CODE.data, one file beside the page for each
#     language with drawings of its own): that language's own copies of the
#     first part's pictures (textures/CODE/UI/..., its words drawn in them),
#     fetched before the first frame only by a page that speaks it, after it
#     by any other;
#   later (one file beside the page, later.data, fetched once the first frame
#     is up): every other picture (the level's, a second room's, a language's
#     own drawings of them);
#   beside the page: the sounds, one file each, fetched after the first frame
#     (the music of the title and of the scenes it leads to first); the fonts
#     are the page's own files (web.cmake).
#
# textures/ is the pictures' folder: anything else in it (the lettering table
# the tests check the drawings by) is the tools', never read by the game, and
# not shipped.
#
# The scenes stay in the first part, small as they are once compressed (the
# level's 237 KB is 15 KB in brotli): the engine finds a scene by the name its
# file declares, reading every scene file at its launch, and the title's
# transitions check that the scene they lead to is shipped. The bundle's JSON
# files go without their indentation (the same values in the same order, as
# the engine reads them): half their size to unpack, a quarter less to send.
#
# Writes, each only when its bytes change (so that an unchanged tree relinks
# nothing):
#   STAGE/first/...      the first part's files, for the bundle
#   STAGE/assets.txt     the engine's index: "bundle PATH", "part PATH",
#                        "later PATH" or "page PATH" for every asset
#                        (web::PageAssets)
#   STAGE/later.txt      the page's list of what comes in parts: "OFFSET SIZE
#                        PATH" for each file in later.data, "part CODE OFFSET
#                        SIZE PATH" for each in lang-CODE.data, "sound PATH"
#                        for each sound to fetch with later.data (the rest
#                        come after it)
#   STAGE/page-words.json  the page's own words (the "page" section) of each language
#                        table, by code, for seal_site.js to write into the
#                        page: it shows them before the program is there
#   STAGE/stamp          touched when any of these or SITE's files changed
#   SITE/later.data      the later part's files, one after another
#   SITE/lang-CODE.data  each language's part, alike
#   SITE/assets/PATH     each sound
#
#   /usr/bin/python3 split_assets.py ASSET_DIR TITLE_SCENE STAGE SITE
import json
import os
import re
import shutil
import sys

PICTURE = re.compile(r"\.(png|jpe?g)$", re.IGNORECASE)
SOUND = re.compile(r"\.(wav|ogg)$", re.IGNORECASE)
FONT = re.compile(r"\.(ttf|otf)$", re.IGNORECASE)


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def values_of(value, key):
    """Every string under `key` anywhere in a scene."""
    if isinstance(value, dict):
        for k, v in value.items():
            if k == key and isinstance(v, str):
                yield v
            else:
                yield from values_of(v, key)
    elif isinstance(value, list):
        for v in value:
            yield from values_of(v, key)


def json_files(asset_dir, sub):
    """(file name, parsed file) for each .json file of a folder of the assets,
    sorted by name; none when the folder is missing."""
    folder = os.path.join(asset_dir, sub)
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if name.endswith(".json"):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                yield name, json.load(f)


def scenes(asset_dir):
    """Scene name -> its parsed file, as the engine finds them (by the name
    each file declares, sorted by file)."""
    found = {}
    for name, data in json_files(asset_dir, "scenes"):
        if isinstance(data, dict) and isinstance(data.get("scene"), str):
            found.setdefault(data["scene"], data)
    return found


def all_assets(asset_dir):
    paths = []
    for top, dirs, files in os.walk(asset_dir):
        dirs.sort()
        for name in files:
            paths.append(os.path.relpath(os.path.join(top, name), asset_dir).replace(os.sep, "/"))
    return sorted(paths)


def picture_name(path):
    """"textures/mate1/lamp.png" -> "mate1/lamp"; a language's own copy
    ("textures/zh-Hans/UI/menu.png") -> "UI/menu" and the language."""
    inner = PICTURE.sub("", path[len("textures/"):])
    parts = inner.split("/")
    return inner, "/".join(parts[1:]) if len(parts) > 2 else None


def language_of(path, languages):
    """The language whose own copy a picture is ("textures/zh-Hans/UI/menu.png"
    -> "zh-Hans"), else None."""
    parts = path.split("/")
    return parts[1] if len(parts) > 3 and parts[1] in languages else None


def split(asset_dir, title_scene):
    """(kind by path, sounds to fetch first); a language's part is "part CODE"."""
    known = scenes(asset_dir)
    if title_scene not in known:
        sys.exit(f"split_assets: no scene named \"{title_scene}\" in {asset_dir}/scenes")
    title = known[title_scene]
    named = set(strings(title))
    languages = set(page_words(asset_dir))
    kinds = {}
    for path in all_assets(asset_dir):
        if FONT.search(path):
            continue
        if SOUND.search(path):
            kinds[path] = "page"
        elif path.startswith("textures/") and not PICTURE.search(path):
            continue
        elif PICTURE.search(path) and path.startswith("textures/"):
            name, own = picture_name(path)
            shared = name.startswith("UI/") or (own or "").startswith("UI/")
            first = shared or name in named or own in named
            language = language_of(path, languages)
            kinds[path] = ("part " + language if language else "bundle") if first else "later"
        else:
            kinds[path] = "bundle"
    # The title's music and that of the scenes it leads to: what the first
    # taps hear.
    music = []
    for scene in [title] + [known[s] for s in values_of(title, "scene") if s in known]:
        for clip in values_of(scene, "clip"):
            for path, kind in kinds.items():
                if kind == "page" and SOUND.sub("", path) == "sounds/" + clip and path not in music:
                    music.append(path)
    return kinds, music


def page_words(asset_dir):
    """Code -> the page's texts of its table (its "page" section), for every
    table in lang/."""
    words = {}
    for name, table in json_files(asset_dir, "lang"):
        texts = table.get("page", {})
        words[name[:-len(".json")]] = dict(sorted(texts.items()))
    return words


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return True


def copy_if_changed(source, target):
    with open(source, "rb") as f:
        data = f.read()
    if source.endswith(".json"):
        # Kept as they are: Python's numbers read back as the same doubles.
        data = json.dumps(json.loads(data), ensure_ascii=False, separators=(",", ":")).encode()
    return write_if_changed(target, data)


def main():
    asset_dir, title_scene, stage, site = sys.argv[1:5]
    kinds, music = split(asset_dir, title_scene)
    changed = False
    index = "".join(f"{kind.split(' ')[0]} {path}\n" for path, kind in kinds.items())
    changed |= write_if_changed(os.path.join(stage, "assets.txt"), index.encode())
    words = json.dumps(page_words(asset_dir), ensure_ascii=False, sort_keys=True, separators=(",", ":"))
    changed |= write_if_changed(os.path.join(stage, "page-words.json"), words.encode())

    first = os.path.join(stage, "first")
    wanted = set()
    for path, kind in kinds.items():
        if kind == "bundle":
            wanted.add(os.path.normpath(os.path.join(first, path)))
            changed |= copy_if_changed(os.path.join(asset_dir, path), os.path.join(first, path))
        elif kind == "page":
            changed |= copy_if_changed(os.path.join(asset_dir, path), os.path.join(site, "assets", path))
    for top, dirs, files in os.walk(first, topdown=False):
        for name in files:
            if os.path.normpath(os.path.join(top, name)) not in wanted:
                os.remove(os.path.join(top, name))
                changed = True
        if not os.listdir(top) and top != first:
            os.rmdir(top)

    # Each part's files one after another, listed by where they are in it.
    packed = {}
    listing = []
    for path, kind in kinds.items():
        if kind == "later" or kind.startswith("part "):
            data = packed.setdefault(kind, bytearray())
            with open(os.path.join(asset_dir, path), "rb") as f:
                bytes_ = f.read()
            where = "" if kind == "later" else kind + " "
            listing.append(f"{where}{len(data)} {len(bytes_)} {path}\n")
            data += bytes_
    listing += [f"sound {path}\n" for path in music]
    later = packed.get("later", bytearray())
    changed |= write_if_changed(os.path.join(stage, "later.txt"), "".join(listing).encode())
    changed |= write_if_changed(os.path.join(site, "later.data"), bytes(later))
    parts = {kind[len("part "):]: data for kind, data in packed.items() if kind != "later"}
    for code, data in parts.items():
        changed |= write_if_changed(os.path.join(site, f"lang-{code}.data"), bytes(data))
    # A language that has no part any more leaves none behind.
    for name in os.listdir(site) if os.path.isdir(site) else []:
        match = re.fullmatch(r"lang-(.+)\.data", name)
        if match and match.group(1) not in parts:
            os.remove(os.path.join(site, name))
            changed = True
    stamp = os.path.join(stage, "stamp")
    if changed or not os.path.exists(stamp):
        write_if_changed(stamp, b"")
        os.utime(stamp)
    counts = {k: sum(1 for v in kinds.values() if v.split(" ")[0] == k) for k in ("bundle", "part", "later", "page")}
    shares = ", ".join(f"{code} {len(data) // 1024} KB" for code, data in sorted(parts.items()))
    print(f"split_assets: {counts['bundle']} files first, {counts['part']} in languages' parts "
          f"({shares or 'none'}), {counts['later']} later ({len(later) // 1024} KB), "
          f"{counts['page']} sounds ({len(music)} first)")


if __name__ == "__main__":
    main()
