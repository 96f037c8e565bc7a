// TView, how the drawing area shows the map: a zoom factor and the map point at the area's
// top left. Map coordinates are what the file holds; the view only changes what is drawn
// where, and turns pointer positions back into map points. Pure arithmetic, no Qt.
#pragma once

#include <algorithm>
#include <cmath>

#include "Vectors.h"

constexpr double kMinZoom = 1.0 / 16;
constexpr double kMaxZoom = 32;

struct TView {
  double Zoom = 1;    // area pixels per map pixel
  TVec Origin{0, 0};  // map point at the area's top left

  TVec ToScreen(TVec m) const { return {(m.X - Origin.X) * Zoom, (m.Y - Origin.Y) * Zoom}; }
  TVec ToMap(TVec s) const { return {s.X / Zoom + Origin.X, s.Y / Zoom + Origin.Y}; }
  // The whole map pixel under an area point: where a click puts a point or a marker.
  TVec MapPixel(TVec s) const {
    const TVec m = ToMap(s);
    return {std::round(m.X), std::round(m.Y)};
  }

  // Zoom to `zoom` (clamped) keeping the map point under the area point `s` where it is.
  void ZoomAbout(TVec s, double zoom) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (std::abs(zoom - 1) < 1e-9) zoom = 1;  // steps in and out again land on 1:1 exactly
    const TVec m = ToMap(s);
    Zoom = zoom;
    Origin = {m.X - s.X / zoom, m.Y - s.Y / zoom};
    // At 1:1 map pixels fall on area pixels, as in an unzoomed view.
    if (Zoom == 1) Origin = {std::round(Origin.X), std::round(Origin.Y)};
  }
  // Moves the picture by `d` area pixels.
  void PanBy(TVec d) { Origin = {Origin.X - d.X / Zoom, Origin.Y - d.Y / Zoom}; }
};
