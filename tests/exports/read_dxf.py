"""Reads DXF files with ezdxf, audits them and prints what the tests check as JSON: the audit's
errors, the header's units, the layers with their colours, and every entity of the model space;
for a text, its placement as written and the box ezdxf lays it out in with a real font."""
import json
import logging
import sys

import ezdxf
import ezdxf.bbox

# Font look-ups report on the error stream; the tests read the JSON alone.
logging.disable(logging.WARNING)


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
        item = {
            "type": e.dxftype(),
            "layer": e.dxf.layer,
            "aci": e.dxf.color,
            "trueColor": e.dxf.hasattr("true_color"),
        }
        if e.dxftype() == "LWPOLYLINE":
            item["points"] = [point(p) for p in e.get_points("xy")]
            item["closed"] = bool(e.closed)
        elif e.dxftype() == "CIRCLE":
            item["center"] = point(e.dxf.center)
            item["radius"] = e.dxf.radius
        elif e.dxftype() == "TEXT":
            # Characters beyond the drawing's code page come as \U+XXXX, as AutoCAD writes them.
            item["text"] = ezdxf.decode_dxf_unicode(e.dxf.text)
            item["insert"] = point(e.dxf.insert)
            item["height"] = e.dxf.height
            item["rotation"] = e.dxf.rotation
            item["halign"] = e.dxf.halign
            item["valign"] = e.dxf.valign
            item["alignPoint"] = e.dxf.hasattr("align_point")
            # Measured on the decoded text: ezdxf would measure "\U+0141" as seven letters.
            measured = e.copy()
            measured.dxf.text = item["text"]
            box = ezdxf.bbox.extents([measured], fast=False)
            item["box"] = [box.extmin[0], box.extmin[1], box.extmax[0], box.extmax[1]]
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
