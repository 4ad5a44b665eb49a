"""Reads DXF files with ezdxf, audits them and prints what the tests check as JSON: the audit's
errors, the header's units, the layers with their colours, and every entity of the model space."""
import json
import sys

import ezdxf


def point(p):
    return [p[0], p[1]]


out = []
for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    layers = {}
    for layer in doc.layers:
        layers[layer.dxf.name] = {
            "rgb": list(layer.rgb) if layer.rgb else None,
            "aci": layer.dxf.color,
        }
    entities = []
    for e in doc.modelspace():
        item = {"type": e.dxftype(), "layer": e.dxf.layer}
        if e.dxftype() == "LWPOLYLINE":
            item["points"] = [point(p) for p in e.get_points("xy")]
            item["closed"] = bool(e.closed)
        elif e.dxftype() == "CIRCLE":
            item["center"] = point(e.dxf.center)
            item["radius"] = e.dxf.radius
        elif e.dxftype() == "TEXT":
            # Characters beyond the drawing's code page come as \U+XXXX, as AutoCAD writes them.
            item["text"] = ezdxf.decode_dxf_unicode(e.dxf.text)
        elif e.dxftype() == "LINE":
            item["points"] = [point(e.dxf.start), point(e.dxf.end)]
        entities.append(item)
    out.append(
        {
            "version": doc.dxfversion,
            "errors": [str(err.message) for err in auditor.errors],
            "fixes": len(auditor.fixes),
            "insunits": doc.header.get("$INSUNITS", None),
            "layers": layers,
            "entities": entities,
        }
    )
json.dump(out, sys.stdout, ensure_ascii=True)
