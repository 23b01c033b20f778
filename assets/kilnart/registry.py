"""Recipe registry and in-process image cache.

A recipe turns one manifest entry into the file's content: a Pillow image for "png", bytes for
every other kind. Recipes may use other images of the pack (a button shows its tool, a hint
shows tool and target); `image(name)` renders those once per process.
"""

import random

RECIPES = {}
_manifest = {}
_cache = {}


def recipe(name):
    def register(fn):
        if name in RECIPES:
            raise ValueError(f"recipe {name} registered twice")
        RECIPES[name] = fn
        return fn
    return register


def set_manifest(by_name):
    _manifest.clear()
    _manifest.update(by_name)
    _cache.clear()


def asset(name):
    return _manifest[name]


def image(name):
    """The final image of pack entry `name` (rendered once per process)."""
    if name not in _cache:
        a = _manifest[name]
        im = RECIPES[a.recipe](a)
        if im.size != tuple(a.size):
            raise ValueError(f"{name}: recipe drew {im.size}, the manifest says {a.size}")
        _cache[name] = im
    return _cache[name]


def rng(*key):
    """A random generator seeded from `key` only, so drawings repeat exactly."""
    return random.Random("/".join(str(k) for k in key))
