"""Particle-emitter plists (one flat dict, the keys of the emitter format).

Each preset gives the emitter a look that fits its use: short bursts for rewards, endless
emitters (duration -1) for foam, shower, spray and fire. Textures are white images of the
pack tinted by the particle colours; some files also embed their texture (Base64 of the PNG
compressed with gzip or zlib), and two carry only the embedded copy.
"""

import base64
import gzip
import zlib
from xml.sax.saxutils import escape

ADDITIVE = (770, 1)
NORMAL = (770, 771)


def _colour(prefix, rgba, var=(0, 0, 0, 0)):
    out = {}
    for ch, v, dv in zip(("Red", "Green", "Blue", "Alpha"), rgba, var):
        out[prefix + ch] = float(v)
        out[prefix.replace("Color", "ColorVariance") + ch] = float(dv)
    return out


def _base(name, texture, duration, max_particles, life, life_var, blend):
    d = {
        "configName": name.rsplit(".", 1)[0],
        "duration": float(duration),
        "maxParticles": int(max_particles),
        "particleLifespan": float(life),
        "particleLifespanVariance": float(life_var),
        "emitterType": 0,
        "positionType": 0,
        "sourcePositionx": 0.0, "sourcePositiony": 0.0,
        "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
        "yCoordFlipped": 1,
        "rotationIsDir": False,
        "blendFuncSource": blend[0],
        "blendFuncDestination": blend[1],
        "textureFileName": texture,
        "gravityx": 0.0, "gravityy": 0.0,
        "speed": 0.0, "speedVariance": 0.0,
        "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
        "rotationStart": 0.0, "rotationStartVariance": 0.0,
        "rotationEnd": 0.0, "rotationEndVariance": 0.0,
        "angle": 90.0, "angleVariance": 0.0,
    }
    return d


def preset(a):
    p = a.p
    tex = p["texture"]
    kind = a.recipe
    col = tuple(p.get("colour", (1, 1, 1)))
    if kind == "burst":
        life, duration = 1.0, 0.15
        count = p.get("count", 100)
        d = _base(a.name, tex, duration, round(count * life / duration), life, 0.3,
                  NORMAL if tex == "brush_bubble.png" else ADDITIVE)
        speed = p.get("speed", 200)
        size = p.get("size", 30)
        d.update(angle=90.0, angleVariance=180.0, speed=float(speed),
                 speedVariance=float(speed) * 0.4, gravityy=float(p.get("gravity", -260)),
                 startParticleSize=float(size), startParticleSizeVariance=size * 0.35,
                 finishParticleSize=size * 0.25, finishParticleSizeVariance=2.0,
                 rotationStart=0.0, rotationStartVariance=180.0, rotationEnd=360.0,
                 rotationEndVariance=180.0, sourcePositionVariancex=10.0,
                 sourcePositionVariancey=10.0)
        var = (0.5, 0.5, 0.5, 0.0) if p.get("confetti") else (0.1, 0.1, 0.1, 0.0)
        d.update(_colour("startColor", col + (1.0,), var))
        d.update(_colour("finishColor", col + (0.0,), var))
    elif kind == "orbit":
        d = _base(a.name, tex, -1, 36, 1.5, 0.3, ADDITIVE)
        d.update(emitterType=1, maxRadius=105.0, maxRadiusVariance=12.0, minRadius=-1.0,
                 minRadiusVariance=0.0, rotatePerSecond=120.0, rotatePerSecondVariance=20.0,
                 angle=0.0, angleVariance=180.0, startParticleSize=24.0,
                 startParticleSizeVariance=6.0, finishParticleSize=6.0,
                 rotationEnd=180.0, rotationEndVariance=90.0)
        d.update(_colour("startColor", col + (1.0,), (0.1, 0.1, 0.1, 0)))
        d.update(_colour("finishColor", (1.0, 1.0, 1.0, 0.0)))
    elif kind == "foam":
        d = _base(a.name, tex, -1, 40, 0.7, 0.2, NORMAL)
        d.update(speed=40.0, speedVariance=20.0, angle=90.0, angleVariance=60.0, gravityy=30.0,
                 sourcePositionVariancex=10.0, sourcePositionVariancey=10.0,
                 startParticleSize=14.0, startParticleSizeVariance=6.0,
                 finishParticleSize=26.0, finishParticleSizeVariance=8.0)
        d.update(_colour("startColor", (1.0, 1.0, 1.0, 0.95)))
        d.update(_colour("finishColor", (0.85, 0.95, 1.0, 0.0)))
    elif kind == "shower":
        d = _base(a.name, tex, -1, 120, 0.55, 0.1, NORMAL)
        d.update(speed=220.0, speedVariance=40.0, angle=250.0, angleVariance=12.0,
                 gravityy=-500.0, sourcePositionVariancex=12.0, sourcePositionVariancey=6.0,
                 startParticleSize=12.0, startParticleSizeVariance=3.0, finishParticleSize=8.0)
        d.update(_colour("startColor", (0.55, 0.8, 1.0, 1.0), (0.05, 0.05, 0, 0)))
        d.update(_colour("finishColor", (0.7, 0.9, 1.0, 0.3)))
    elif kind == "mist":
        d = _base(a.name, tex, -1, 90, 0.9, 0.2, NORMAL)
        d.update(speed=140.0, speedVariance=40.0, angle=float(p.get("angle", 90)),
                 angleVariance=18.0, gravityy=20.0, startParticleSize=18.0,
                 startParticleSizeVariance=6.0, finishParticleSize=70.0,
                 finishParticleSizeVariance=14.0, rotationEnd=90.0, rotationEndVariance=90.0)
        d.update(_colour("startColor", col + (0.75,)))
        d.update(_colour("finishColor", col + (0.0,)))
    elif kind == "fire":
        d = _base(a.name, tex, -1, 140, 0.6, 0.15, ADDITIVE)
        d.update(speed=170.0, speedVariance=40.0, angle=160.0, angleVariance=20.0,
                 gravityy=200.0, sourcePositionVariancex=14.0, sourcePositionVariancey=8.0,
                 startParticleSize=40.0, startParticleSizeVariance=10.0,
                 finishParticleSize=12.0, finishParticleSizeVariance=4.0)
        d.update(_colour("startColor", (1.0, 0.75, 0.2, 1.0), (0, 0.1, 0.1, 0)))
        d.update(_colour("finishColor", (1.0, 0.15, 0.0, 0.0)))
    elif kind == "yummy":
        d = _base(a.name, tex, -1, 30, 1.0, 0.2, NORMAL)
        d.update(speed=90.0, speedVariance=30.0, angle=90.0, angleVariance=35.0,
                 gravityy=-60.0, sourcePositionVariancex=20.0, startParticleSize=26.0,
                 startParticleSizeVariance=8.0, finishParticleSize=16.0,
                 rotationStartVariance=20.0, rotationEndVariance=20.0)
        d.update(_colour("startColor", (1.0, 0.45, 0.65, 1.0), (0.0, 0.2, 0.2, 0)))
        d.update(_colour("finishColor", (1.0, 0.6, 0.8, 0.0)))
    else:
        raise ValueError(f"{a.name}: unknown particle preset {kind}")

    if p.get("embed"):
        from .output import png_bytes
        from .registry import image
        raw = png_bytes(image(tex))
        packed = gzip.compress(raw, 9, mtime=0) if p["embed"] == "gzip" else \
            zlib.compress(raw, 9)
        d["textureImageData"] = base64.b64encode(packed).decode("ascii")
        if p.get("only_embedded"):
            d["textureFileName"] = ""
    return d


def _value(v):
    if isinstance(v, bool):
        return "<true/>" if v else "<false/>"
    if isinstance(v, int):
        return f"<integer>{v}</integer>"
    if isinstance(v, float):
        return f"<real>{v!r}</real>"
    return f"<string>{escape(v)}</string>"


def plist_xml(d):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">']

    def emit(obj, indent):
        pad = "\t" * indent
        if isinstance(obj, dict):
            lines.append(pad + "<dict>")
            for k in sorted(obj):
                lines.append(pad + f"\t<key>{escape(k)}</key>")
                emit(obj[k], indent + 1)
            lines.append(pad + "</dict>")
        elif isinstance(obj, (list, tuple)):
            lines.append(pad + "<array>")
            for v in obj:
                emit(v, indent + 1)
            lines.append(pad + "</array>")
        else:
            lines.append(pad + _value(obj))

    emit(d, 0)
    lines.append("</plist>")
    return ("\n".join(lines) + "\n").encode("utf-8")


def plist_bytes(a):
    return plist_xml(preset(a))
