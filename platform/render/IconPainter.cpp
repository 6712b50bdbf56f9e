/*
 * Draws dialog icons with cairo in one of two ways. An icon image, whose rows are strings of hex
 * digits, becomes an ARGB32 surface stretched to the icon square. Otherwise one of four built-in
 * system shapes is drawn as vector paths in a 32-by-32 box. DrawIcon saves the cairo state,
 * translates to the icon's position and restores the state afterwards.
 */
#include "platform/render/IconPainter.h"

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "platform/base/Palette.h"
#include "platform/render/Canvas.h"
#include "platform/render/Renderer.h"

namespace render {

namespace {

constexpr double kPi = std::numbers::pi;

// Fills the current path and draws a one-pixel outline around it.
void FillAndOutline(cairo_t* cr, DWORD fill, DWORD outline) {
  SetColor(cr, fill);
  // Preserve keeps the path, so the outline is stroked on exactly the shape just filled.
  cairo_fill_preserve(cr);
  SetColor(cr, outline);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The round outline shared by the information and question icons: a white
// bubble with a short tail at the lower left.
void SpeechBubble(cairo_t* cr) {
  cairo_new_path(cr);
  // The unit circle is scaled into a 14-by-12 ellipse centred at (16, 13.5); restoring before the
  // stroke keeps the outline one pixel wide instead of scaled with the ellipse.
  cairo_save(cr);
  cairo_translate(cr, 16, 13.5);
  cairo_scale(cr, 14, 12);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  // The tail triangle joins the same path, so one fill and one outline cover bubble and tail
  // together.
  cairo_move_to(cr, 8, 22);
  cairo_line_to(cr, 6, 30.5);
  cairo_line_to(cr, 14, 24.5);
  cairo_close_path(cr);
  FillAndOutline(cr, 0xFFFFFF, 0x000000);
  // The tail's join into the bubble should not show a line.
  cairo_move_to(cr, 8.6, 22.6);
  cairo_line_to(cr, 13.2, 23.6);
  SetColor(cr, 0xFFFFFF);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
}

void DrawStop(cairo_t* cr) {
  cairo_arc(cr, 16, 16, 14.5, 0, 2 * kPi);
  FillAndOutline(cr, 0xFF0000, 0x800000);
  SetColor(cr, 0xFFFFFF);
  cairo_set_line_width(cr, 3.5);
  // Square caps carry each bar half the line width past its end points, so the cross arms end
  // square.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_move_to(cr, 10.5, 10.5);
  cairo_line_to(cr, 21.5, 21.5);
  cairo_move_to(cr, 21.5, 10.5);
  cairo_line_to(cr, 10.5, 21.5);
  cairo_stroke(cr);
}

void DrawExclamation(cairo_t* cr) {
  cairo_move_to(cr, 16, 1.5);
  cairo_line_to(cr, 30.5, 29.5);
  cairo_line_to(cr, 1.5, 29.5);
  cairo_close_path(cr);
  FillAndOutline(cr, 0xFFFF00, 0x000000);
  // No colour is set here: the source is still the black outline colour that FillAndOutline left,
  // so the bar and the dot are filled black.
  cairo_rectangle(cr, 14.5, 10, 3, 11);
  cairo_rectangle(cr, 14.5, 23, 3, 3);
  cairo_fill(cr);
}

void DrawInformation(cairo_t* cr) {
  SpeechBubble(cr);
  SetColor(cr, 0x0000FF);
  cairo_rectangle(cr, 14.5, 5, 3, 3);
  cairo_rectangle(cr, 14.5, 10, 3, 11);
  // The small block left of the stem and the foot beneath it give the stem the serifs of an "i".
  cairo_rectangle(cr, 12.5, 10, 2, 2);
  cairo_rectangle(cr, 12.5, 19, 7, 2);
  cairo_fill(cr);
}

void DrawQuestion(cairo_t* cr) {
  SpeechBubble(cr);
  SetColor(cr, 0x0000FF);
  cairo_set_line_width(cr, 3);
  cairo_new_path(cr);
  // With cairo's y pointing down, the hook starts at the arc's left, passes over its top to the
  // right and curves 0.35 of a half-turn further down before the stem drops.
  cairo_arc(cr, 16, 10, 4.5, kPi, 2.35 * kPi);
  cairo_line_to(cr, 16, 15.5);
  cairo_line_to(cr, 16, 18);
  cairo_stroke(cr);
  cairo_rectangle(cr, 14.5, 20, 3, 3);
  cairo_fill(cr);
}

}  // namespace

cairo_surface_t* CreateIconSurface(const base::IconImage& image) {
  const int width = std::max(image.width, 0);
  const int height = std::max(image.height, 0);
  // Cairo starts a new image surface fully transparent, so any pixel not written below stays
  // transparent.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // A failed surface is still returned; the caller checks its status and destroys it either way.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
  // The data is flushed before it is written directly and marked dirty afterwards, so cairo sees
  // the new pixels.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int rows = std::min<int>(height, static_cast<int>(image.rows.size()));
  for (int y = 0; y < rows; ++y) {
    const char* row = image.rows[static_cast<std::size_t>(y)];
    if (!row) continue;
    auto* pixels = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // A short row leaves the rest transparent; a longer one is cut.
    const int length = static_cast<int>(strnlen(row, static_cast<std::size_t>(width)));
    for (int x = 0; x < length; ++x) {
      // Each character is one pixel. A hex digit picks one of the 16 palette colours and makes it
      // opaque, so "c" is index 12; any other character leaves the pixel transparent.
      const int index = g_ascii_xdigit_value(row[x]);
      if (index >= 0) pixels[x] = 0xFF000000u | base::kPalette16[index];
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

void DrawIcon(cairo_t* cr, int x, int y, const IconRef& icon) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  if (icon.image) {
    cairo_surface_t* surface = CreateIconSurface(*icon.image);
    // An empty or failed image draws nothing, but its surface is still destroyed below.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && icon.image->width > 0 &&
        icon.image->height > 0) {
      cairo_rectangle(cr, 0, 0, kIconSize, kIconSize);
      cairo_clip(cr);
      // Each axis is stretched on its own to fill the kIconSize square, and nearest filtering
      // keeps the image's pixels as hard-edged blocks.
      cairo_scale(cr, static_cast<double>(kIconSize) / icon.image->width,
                  static_cast<double>(kIconSize) / icon.image->height);
      cairo_set_source_surface(cr, surface, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
    }
    cairo_surface_destroy(surface);
  } else {
    // Without an image, the built-in shape is drawn unscaled in its 32-by-32 coordinates from the
    // translated origin; None draws nothing.
    switch (icon.system) {
      case SystemIcon::Stop: DrawStop(cr); break;
      case SystemIcon::Exclamation: DrawExclamation(cr); break;
      case SystemIcon::Information: DrawInformation(cr); break;
      case SystemIcon::Question: DrawQuestion(cr); break;
      case SystemIcon::None: break;
    }
  }
  cairo_restore(cr);
}

}  // namespace render
