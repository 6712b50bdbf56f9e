// The list box: an unsorted list of lines with one selection, a caret line,
// the keyboard and the mouse to move them, and a vertical scroll bar that
// appears when the lines do not fit. Selection changes made by the user are
// reported to the dialog as LBN_SELCHANGE when the box asks to notify.

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/base/AsciiCase.h"
#include "platform/render/ControlGeometry.h"
#include "platform/win/Internals.h"

namespace win {

namespace {

int Count(const Window* w) {
  return static_cast<int>(w->items.size());
}

// Sends WM_COMMAND with the box's id in the low word and `code` in the high word; a box without
// LBS_NOTIFY or without a parent sends nothing.
void Notify(Window* w, UINT code) {
  if (!(w->style & LBS_NOTIFY) || !w->parent) return;
  SendMessageA(w->parent->handle, WM_COMMAND,
               MAKELONG(static_cast<WORD>(w->id), static_cast<WORD>(code)),
               reinterpret_cast<LPARAM>(w->handle));
}

// Keeps the top line where a page is still filled: with 10 lines and a page of 4, topIndex stays
// within 0..6; with fewer lines than a page it is 0.
void ClampTop(Window* w) {
  int page = ListBoxPage(w);
  int maxTop = std::max(0, Count(w) - page);
  w->topIndex = std::clamp(w->topIndex, 0, maxTop);
}

void EnsureVisible(Window* w, int index) {
  if (index < 0) return;
  int page = ListBoxPage(w);
  // Scrolls only as far as needed: with a page of 4 and topIndex 0, index 8 makes topIndex 5, so
  // the line is the last one shown.
  if (index < w->topIndex)
    w->topIndex = index;
  else if (index >= w->topIndex + page)
    w->topIndex = index - page + 1;
  ClampTop(w);
}

// Moves selection and caret to line `index` and scrolls it into view;
// true when the selection changed.
bool Select(Window* w, int index) {
  const bool changed = w->selected != index;
  w->selected = index;
  w->caretIndex = index;
  EnsureVisible(w, index);
  InvalidateTopLevel(w);
  if (changed) NotifyAccessible(w, host::AccessibleEventKind::SelectionChanged);
  return changed;
}

// Moves selection and caret to `index` as the user did it.
void SelectByUser(Window* w, int index) {
  if (Count(w) > 0 && Select(w, std::clamp(index, 0, Count(w) - 1))) Notify(w, LBN_SELCHANGE);
}

void ScrollTo(Window* w, int top) {
  int old = w->topIndex;
  w->topIndex = top;
  ClampTop(w);
  if (old != w->topIndex) InvalidateTopLevel(w);
}

// Mouse position in the top-level's client pixels.
POINT ToTop(Window* w, LPARAM lParam) {
  RECT r = RectInTopLevel(w);
  return POINT{GET_X_LPARAM(lParam) + r.left, GET_Y_LPARAM(lParam) + r.top};
}

int LineAt(Window* w, POINT p) {
  render::ItemView view = DescribeControl(w);
  RECT lines = render::ListLinesRect(view);
  // Points beside the lines, such as on the scroll bar, hit no line; a y above or below the lines
  // is clamped to the first or last visible row.
  if (view.itemHeight <= 0 || p.x < lines.left || p.x >= lines.right) return -1;
  int y = std::clamp(static_cast<int>(p.y), static_cast<int>(lines.top),
                     static_cast<int>(lines.bottom) - 1);
  // With itemHeight 16 and y 40 pixels below lines.top, the hit is topIndex + 2; a row past the
  // last line gives -1.
  int index = w->topIndex + (y - lines.top) / view.itemHeight;
  return index < Count(w) ? index : -1;
}

bool OnScrollBar(Window* w, POINT p, render::ScrollPart* part, render::ScrollBarLayout* layout) {
  render::ItemView view = DescribeControl(w);
  // The layout is filled only when the bar shows, and the part only when the point lies on the
  // bar; callers read them only after a true return.
  if (!view.vscroll.visible) return false;
  *layout = render::ComputeScrollBar(view);
  if (p.x < layout->bar.left || p.x >= layout->bar.right || p.y < layout->bar.top ||
      p.y >= layout->bar.bottom)
    return false;
  *part = render::HitTestScrollBar(*layout, p);
  return true;
}

void ScrollByPart(Window* w, render::ScrollPart part) {
  int page = ListBoxPage(w);
  switch (part) {
    case render::ScrollPart::LineUp: ScrollTo(w, w->topIndex - 1); break;
    case render::ScrollPart::LineDown: ScrollTo(w, w->topIndex + 1); break;
    case render::ScrollPart::PageUp: ScrollTo(w, w->topIndex - page); break;
    case render::ScrollPart::PageDown: ScrollTo(w, w->topIndex + page); break;
    default: break;
  }
}

// Shows a change of the lines: at once, or once redrawing is on again.
void LinesChanged(Window* w) {
  // Records a change made while redrawing is off, so that WM_SETREDRAW TRUE can show it later; a
  // change made with redrawing on clears the record.
  w->linesChangedWhileOff = w->redrawOff;
  if (w->redrawOff) return;
  InvalidateTopLevel(w);
  NotifyAccessible(w, host::AccessibleEventKind::ChildrenChanged);
}

}  // namespace

LRESULT ListBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FromHandle(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // Goes through LPARAM so that a wParam of (WPARAM)-1 reads as -1, which, like any index past
      // the end, appends.
      int index = static_cast<int>(static_cast<LPARAM>(wParam));
      if (message == LB_ADDSTRING || index < 0 || index > Count(w)) index = Count(w);
      if (!w->items.Insert(static_cast<size_t>(index), text ? text : "")) return LB_ERRSPACE;
      // Inserting at or above the selected line pushes it down one, so the same text stays
      // selected.
      if (w->selected >= index && message == LB_INSERTSTRING) ++w->selected;
      LinesChanged(w);
      return index;
    }
    case LB_DELETESTRING: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= Count(w)) return LB_ERR;
      w->items.Erase(static_cast<size_t>(index));
      // Deleting the selected line leaves no selection; lines below shift up, and a selection
      // below moves up with them.
      if (w->selected == index)
        w->selected = -1;
      else if (w->selected > index)
        --w->selected;
      // The caret stays on an existing line, and becomes -1 when the list is emptied.
      if (w->caretIndex >= Count(w)) w->caretIndex = Count(w) - 1;
      ClampTop(w);
      LinesChanged(w);
      return Count(w);
    }
    case LB_RESETCONTENT:
      // The block stays for the lines that usually follow at once.
      w->items.RemoveAll();
      w->selected = -1;
      w->caretIndex = -1;
      w->topIndex = 0;
      LinesChanged(w);
      return 0;
    case WM_SETREDRAW:
      w->redrawOff = wParam == FALSE;
      if (!w->redrawOff && w->linesChangedWhileOff) LinesChanged(w);
      return 0;
    case LB_INITSTORAGE:
      w->items.Reserve(static_cast<size_t>(wParam), static_cast<size_t>(lParam));
      return Count(w) + static_cast<LRESULT>(wParam);
    case LB_GETCOUNT: return Count(w);
    case LB_GETCURSEL: return w->selected >= 0 ? w->selected : LB_ERR;
    case LB_SETCURSEL: {
      int index = static_cast<int>(static_cast<LPARAM>(wParam));
      // Any out-of-range index, -1 included, clears the selection and returns LB_ERR without
      // notifying the dialog; the caret is left where it was.
      if (index < 0 || index >= Count(w)) {
        const bool changed = w->selected != -1;
        w->selected = -1;
        InvalidateTopLevel(w);
        if (changed) NotifyAccessible(w, host::AccessibleEventKind::SelectionChanged);
        return LB_ERR;
      }
      Select(w, index);
      return index;
    }
    case LB_GETTEXTLEN: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= Count(w)) return LB_ERR;
      return static_cast<LRESULT>(w->items[static_cast<size_t>(index)].size());
    }
    case LB_GETTEXT: {
      int index = static_cast<int>(wParam);
      char* buffer = reinterpret_cast<char*>(lParam);
      if (index < 0 || index >= Count(w) || !buffer) return LB_ERR;
      const std::string_view text = w->items[static_cast<size_t>(index)];
      // No buffer size is passed, so the caller must give room for LB_GETTEXTLEN bytes plus the
      // NUL.
      std::memcpy(buffer, text.data(), text.size());
      buffer[text.size()] = '\0';
      return static_cast<LRESULT>(text.size());
    }
    case LB_GETTOPINDEX: return w->topIndex;
    case LB_SETTOPINDEX: ScrollTo(w, static_cast<int>(wParam)); return 0;
    case LB_GETITEMHEIGHT: return FontOf(w).Height();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!w->Enabled()) return 0;
      SetFocus(hwnd);
      POINT p = ToTop(w, lParam);
      render::ScrollPart part = render::ScrollPart::None;
      render::ScrollBarLayout layout;
      // A press on the scroll bar scrolls or starts a thumb drag and captures the mouse, but
      // leaves the selection as it is.
      if (OnScrollBar(w, p, &part, &layout)) {
        w->scrollPressed = part;
        if (part == render::ScrollPart::Thumb)
          w->thumbDragOffset = p.y - layout.thumb.top;
        else
          ScrollByPart(w, part);
        SetCapture(hwnd);
        InvalidateTopLevel(w);
        return 0;
      }
      int index = LineAt(w, p);
      if (index >= 0) {
        SelectByUser(w, index);
        if (message == WM_LBUTTONDBLCLK) Notify(w, LBN_DBLCLK);
      }
      // Selecting and capture start even when the press hits no line, so dragging onto a line then
      // selects it.
      w->selecting = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE: {
      POINT p = ToTop(w, lParam);
      if (w->scrollPressed == render::ScrollPart::Thumb) {
        render::ItemView view = DescribeControl(w);
        render::ScrollBarLayout layout = render::ComputeScrollBar(view);
        ScrollTo(w, render::ScrollPositionForThumb(layout, view.vscroll, p.y - w->thumbDragOffset));
      } else if (w->selecting && (wParam & MK_LBUTTON)) {
        render::ItemView view = DescribeControl(w);
        RECT lines = render::ListLinesRect(view);
        // Dragging above the lines selects the line before the top one, and dragging below selects
        // the one after the last shown; Select scrolls it into view, so each move while there
        // scrolls one line.
        if (p.y < lines.top)
          SelectByUser(w, w->topIndex - 1);
        else if (p.y >= lines.bottom)
          SelectByUser(w, w->topIndex + ListBoxPage(w));
        else if (int index = LineAt(w, POINT{lines.left, p.y}); index >= 0)
          SelectByUser(w, index);
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      // Ends a thumb drag or a drag selection, also when another window takes the capture; the
      // capture is released only on button-up.
      if (w->scrollPressed != render::ScrollPart::None || w->selecting) {
        w->scrollPressed = render::ScrollPart::None;
        w->selecting = false;
        InvalidateTopLevel(w);
        if (message == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_MOUSEWHEEL: {
      if (!w->Enabled()) return 0;
      // One notch is WHEEL_DELTA and scrolls three lines: a delta of 240 moves topIndex up by 6,
      // and a delta under one notch scrolls nothing.
      int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
      ScrollTo(w, w->topIndex - notches * 3);
      return 0;
    }
    case WM_KEYDOWN: {
      if (Count(w) == 0) return DefWindowProcA(hwnd, message, wParam, lParam);
      int current = w->caretIndex >= 0 ? w->caretIndex : -1;
      int page = ListBoxPage(w);
      switch (wParam) {
        case VK_UP: SelectByUser(w, current < 0 ? 0 : current - 1); return 0;
        case VK_DOWN: SelectByUser(w, current + 1); return 0;
        case VK_PRIOR: SelectByUser(w, current < 0 ? 0 : current - (page - 1)); return 0;
        case VK_NEXT: SelectByUser(w, current + (page - 1)); return 0;
        case VK_HOME: SelectByUser(w, 0); return 0;
        case VK_END: SelectByUser(w, Count(w) - 1); return 0;
        default: return DefWindowProcA(hwnd, message, wParam, lParam);
      }
    }
    case WM_CHAR: {
      // Type-ahead: the next line that starts with the typed letter.
      if (wParam >= 0x80 || !std::isprint(static_cast<int>(wParam)) || Count(w) == 0) return 0;
      const int ch = base::FoldAscii(static_cast<int>(wParam));
      for (int step = 1; step <= Count(w); ++step) {
        // The search starts after the caret and wraps: with 5 lines and the caret on 3 it tries 4,
        // 0, 1, 2 and last 3 itself; with no caret it starts at 0.
        int i = (std::max(w->caretIndex, -1) + step) % Count(w);
        const std::string_view line = w->items[static_cast<size_t>(i)];
        if (!line.empty() &&
            base::FoldAscii(static_cast<int>(static_cast<unsigned char>(line[0]))) == ch) {
          SelectByUser(w, i);
          break;
        }
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Gives a non-empty list a caret when focus changes, so the keys have a line to start from;
      // the selection is left as it is.
      if (w->caretIndex < 0 && Count(w) > 0) w->caretIndex = 0;
      Notify(w, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace win
