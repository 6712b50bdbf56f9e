/*
 * Turns an ItemView into the rectangles of its parts, for painting and for hit-testing alike.
 * InteriorRect strips the edge, and the scroll bar, list lines and edit text origin are all
 * measured from it. The scroll bar is laid out top-down: the bar at the interior's right, an arrow
 * at each end, the track between them, then a thumb sized and placed from page, maximum and
 * position. HitTestScrollBar and ScrollPositionForThumb map a point or a thumb position back
 * through that same layout. Menu line sizes come from the font's measured text.
 */
#include "platform/render/ControlGeometry.h"

#include <algorithm>
#include <cstdint>

#include "platform/render/Canvas.h"

namespace render {

namespace {

bool Contains(const RECT& r, POINT pt) {
  return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

// a * b / c rounded to nearest, without overflow for any int inputs.
int MulDiv(int a, int b, int c) {
  const std::int64_t p = static_cast<std::int64_t>(a) * b;
  // (2p + c) / 2c is p/c plus one half, truncated: 7*1/2 gives 16/4 = 4. Each caller here passes a
  // positive c.
  return static_cast<int>((2 * p + c) / (2 * static_cast<std::int64_t>(c)));
}

}  // namespace

RECT InteriorRect(const ItemView& item) {
  // A sunken client edge is two pixels wide, a border one.
  const RECT inner = Inset(item.rect, item.clientEdge ? 2 : item.border ? 1 : 0);
  // An item smaller than its edge collapses to zero size at the inset corner instead of turning
  // inverted.
  return RECT{inner.left, inner.top, std::max(inner.left, inner.right),
              std::max(inner.top, inner.bottom)};
}

ScrollBarLayout ComputeScrollBar(const ItemView& list) {
  const RECT inner = InteriorRect(list);
  const ScrollBarView& view = list.vscroll;
  ScrollBarLayout layout;
  layout.bar = RECT{std::max(inner.left, inner.right - kScrollBarWidth), inner.top, inner.right,
                    inner.bottom};
  // A bar shorter than two arrows splits its height between them: at 20 pixels each arrow is 10
  // and the track is empty.
  const int arrow = std::min(kScrollArrowHeight, Height(layout.bar) / 2);
  const RECT& bar = layout.bar;
  layout.upArrow = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
  layout.downArrow = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
  layout.track = RECT{bar.left, layout.upArrow.bottom, bar.right, layout.downArrow.top};
  // This empty thumb is what is returned when there is no thumb.
  layout.thumb = RECT{bar.left, layout.track.top, bar.right, layout.track.top};

  // A negative page counts as 0.
  const int range = view.maximum - std::max(view.page, 0);
  const int trackHeight = Height(layout.track);
  if (!view.enabled || range <= 0) return layout;
  // Track 100, page 10, maximum 50 gives a 20-pixel thumb; with no page it is arrow-high. It is
  // never under 8.
  const int thumbHeight =
      std::max(view.page > 0 ? MulDiv(trackHeight, view.page, view.maximum) : kScrollArrowHeight,
               kMinThumbHeight);
  if (thumbHeight > trackHeight) return layout;
  const int position = std::clamp(view.position, 0, range);
  // Range 40 and position 20 put the top 40 of the 80 free pixels down the track.
  const int top = layout.track.top + MulDiv(trackHeight - thumbHeight, position, range);
  layout.thumb = RECT{bar.left, top, bar.right, top + thumbHeight};
  layout.hasThumb = true;
  return layout;
}

ScrollPart HitTestScrollBar(const ScrollBarLayout& layout, POINT pt) {
  if (Contains(layout.upArrow, pt)) return ScrollPart::LineUp;
  if (Contains(layout.downArrow, pt)) return ScrollPart::LineDown;
  if (!layout.hasThumb || !Contains(layout.track, pt)) return ScrollPart::None;
  // The arrows are tested first, so they win over the track.
  if (pt.y < layout.thumb.top) return ScrollPart::PageUp;
  if (pt.y >= layout.thumb.bottom) return ScrollPart::PageDown;
  return ScrollPart::Thumb;
}

int ScrollPositionForThumb(const ScrollBarLayout& layout, const ScrollBarView& view, int thumbTop) {
  const int range = view.maximum - std::max(view.page, 0);
  const int travel = Height(layout.track) - Height(layout.thumb);
  if (!layout.hasThumb || range <= 0 || travel <= 0) return 0;
  // The inverse of the placement above: offset 40 of 80 free pixels with range 40 gives 20.
  const int offset = std::clamp(thumbTop - static_cast<int>(layout.track.top), 0, travel);
  return std::clamp(MulDiv(offset, range, travel), 0, range);
}

RECT ListLinesRect(const ItemView& list) {
  RECT lines = InteriorRect(list);
  // Lines stop at the scroll bar's left edge.
  if (list.vscroll.visible) lines.right = ComputeScrollBar(list).bar.left;
  return lines;
}

POINT EditTextOrigin(const ItemView& edit, const Font& font) {
  const RECT inner = InteriorRect(edit);
  // Centres one line vertically, never above the interior's top; scrollX shifts the text left.
  return POINT{inner.left + kEditTextIndent - edit.scrollX,
               inner.top + std::max((Height(inner) - font.Height()) / 2, 0)};
}

int MenuLineWidth(const Font& font, std::string_view text) {
  const std::size_t tab = text.find('\t');
  // Without a tab, substr takes the whole text and no accelerator gap is added.
  int width = kMenuTextIndent + font.MeasureLine(text.substr(0, tab), true).cx + kMenuRightMargin;
  if (tab != std::string_view::npos)
    width += kMenuAccelGap + font.MeasureLine(text.substr(tab + 1), true).cx;
  return width;
}

int MenuLineHeight(const Font& font, bool separator) {
  return separator ? kMenuSeparatorHeight : font.Height() + 6;
}

}  // namespace render
