#include "writing/fix_write_wnd.h"

#include <cmath>

#include "app_settings.h"
#include "fw_gdi.h"
#include "fw_rect.h"
#include "fw_res.h"
#include "res/resource.h"
#include "scrivlet_shared.h"
#include "writing/ink_store.h"
#include "writing/recognition.h"

namespace scv {

namespace {
const char kWindowClass[] = "FixWriteWnd";
const char kBoxClass[] = "WriteWindow";

// The casts to short keep the sign: with the mouse captured, a point left of the box can have the
// low word 0xFFFB, which must read as -5 and not as 65531.
POINT PointOf(LPARAM lParam) {
  return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}
}  // namespace

// ---- a writing box ---------------------------------------------------------------------------

CWriteWindow::CWriteWindow(CAppSettings& settings, CInkStore& store)
    : m_settings(settings), m_store(store) {}

bool CWriteWindow::Create(HWND parent, const RECT& rect, UINT id, HWND mainWindow) {
  m_mainWindow = mainWindow;
  // Cursors 216..220 by pen index; another index names none, and the box has no cursor.
  HCURSOR cursor =
      LoadCursorA(fw::ModuleInstance(), MAKEINTRESOURCEA(IDC_PEN_FIRST + m_settings.boxPen));
  const char* cls =
      RegisterNamedClass(0, cursor, toolwin::ClassBrush(WritingBoxColour(m_settings.boxColorIndex)),
                         nullptr, kBoxClass);
  return CreateEx(0, cls, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

bool CWriteWindow::Inside(POINT p) const {
  RECT client;
  GetClientRect(m_hWnd, &client);
  return PtInRect(&client, p) != 0;
}

// InkPenFor takes m_previousWidth by reference and leaves this segment's width in it for the next
// one, so segments have to be drawn in the order they were written.
void CWriteWindow::DrawSegment(POINT from, POINT to) {
  const double distance = std::hypot(to.x - from.x, to.y - from.y);
  const InkPen pen = InkPenFor(m_settings.brushPen, m_settings.penWidth,
                               static_cast<uint32_t>(m_settings.penColor), kInkWidthBox, distance,
                               m_previousWidth, m_colours);
  fw::ClientDC dc(m_hWnd);
  fw::Pen ink(CreatePen(PS_SOLID, pen.width, pen.colour));
  fw::SelectGuard keep(dc, ink);
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
}

void CWriteWindow::PenDownAt(POINT p) {
  // The pause timer may not have come yet, but the pause was long enough: the character ends.
  if (m_pausing && !m_penDown &&
      PauseEndsCharacter(m_penUpTime, static_cast<DWORD>(GetMessageTime()), m_settings.writePace)) {
    Finish();
    UpdateWindow(m_hWnd);  // the finished ink goes before the new stroke is drawn
  }
  m_pausing = false;
  m_previousWidth = 0;
  if (!m_captured) {
    SetCapture(m_hWnd);
    m_captured = 1;
  }
  if (!m_penDown) {
    KillTimer(m_hWnd, kPauseTimer);
    m_last = p;
    m_penDown = 1;
    m_store.BeginStroke();
    m_store.AddPoint(p.x, p.y);
  }
}

void CWriteWindow::MoveTo(POINT p) {
  if (Inside(p)) {
    // While the pen is down, points outside the box are neither drawn nor stored and m_last stays
    // put; on coming back, one straight segment joins the last inside point to the new one.
    if (!m_penDown) return;
    DrawSegment(m_last, p);
    m_last = p;
    m_store.AddPoint(p.x, p.y);
  } else if (m_captured && !m_penDown) {
    // The pen left the box between strokes: into the next box, the character ends at once.
    Finish();
  }
}

void CWriteWindow::PenUpAt(POINT p) {
  if (!m_penDown) return;
  m_previousWidth = 0;
  m_penDown = 0;
  m_store.EndStroke(false);
  if (Inside(p)) {
    SetTimer(m_hWnd, kPauseTimer, static_cast<UINT>(m_settings.writePace), nullptr);
    m_pausing = true;
    m_penUpTime = static_cast<DWORD>(GetMessageTime());
  } else
    Finish();
}

void CWriteWindow::Finish() {
  KillTimer(m_hWnd, kPauseTimer);
  m_pausing = false;
  m_captured = m_penDown = 0;
  ReleaseCapture();
  InvalidateRect(m_hWnd, nullptr, TRUE);
  // The worker gets its own copy: the store is reset and written again at once.
  std::vector<int16_t> points = m_store.PointBuffer(0);
  m_store.Reset();
  RecognizeOne(std::move(points), m_settings.matchRange, m_mainWindow);
}

void CWriteWindow::Abandon() {
  if (!m_captured) return;
  KillTimer(m_hWnd, kPauseTimer);
  m_pausing = false;
  m_captured = m_penDown = 0;
  ReleaseCapture();
  m_store.Reset();
}

LRESULT CWriteWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      PenDownAt(PointOf(lParam));
      break;
    case WM_MOUSEMOVE:
      MoveTo(PointOf(lParam));
      break;
    case WM_LBUTTONUP:
      PenUpAt(PointOf(lParam));
      break;
    case WM_TIMER:
      if (wParam == kPauseTimer) Finish();
      break;
    case WM_PAINT: {
      fw::PaintDC dc(m_hWnd);
      RECT client;
      GetClientRect(m_hWnd, &client);
      toolwin::DrawFrame(dc, client, 0);
      return 0;
    }
  }
  return CPopupWnd::WindowProc(msg, wParam, lParam);
}

// ---- the writing window ----------------------------------------------------------------------

CFixWriteWnd::CFixWriteWnd(CAppSettings& settings, CInkStore& store)
    : m_settings(settings), m_store(store) {
  // The box objects live as long as this object; Relayout destroys and creates just their windows.
  for (CWriteWindow*& box : m_boxes) box = new CWriteWindow(settings, store);
}

CFixWriteWnd::~CFixWriteWnd() {
  // Has to happen here: while this destructor runs, WM_DESTROY still reaches this class's
  // WindowProc, which saves the position, and the child windows go before the box objects they
  // belong to are deleted.
  DestroyWindow();
  for (CWriteWindow* box : m_boxes) delete box;
}

bool CFixWriteWnd::Create(CBoardWindow* board, HWND mainWindow) {
  m_board = board;
  m_mainWindow = mainWindow;
  m_gap = 2;
  // The window always opens here, whatever the file held.
  m_settings.fixWindow = {200, 200, 500, 500};
  const char* cls =
      RegisterNamedClass(CS_HREDRAW | CS_VREDRAW, LoadCursorA(fw::ModuleInstance(), "PENHAND"),
                         static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)),
                         LoadIconA(fw::ModuleInstance(), MAKEINTRESOURCEA(IDI_APP)), kWindowClass);
  const scv::Rect& r = m_settings.fixWindow;
  return CreateEx(m_settings.fixWindowState == 1 ? WS_EX_TOPMOST : 0, cls,
                  fw::LoadResString(IDS_WRITE_WINDOW_TITLE, fw::ModuleInstance()).c_str(),
                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, r.left,
                  r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr);
}

void CFixWriteWnd::OnCreated() {
  CPopupWnd::OnCreated();
  EditSystemMenu();
}

void CFixWriteWnd::EditSystemMenu() {
  HMENU menu = GetSystemMenu(m_hWnd, FALSE);
  if (!menu) return;
  DeleteMenu(menu, 0, MF_BYPOSITION);  // restore
  DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
  InsertMenuA(menu, 3, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  InsertMenuA(
      menu, 4, MF_BYPOSITION | MF_STRING | (m_settings.fixWindowState == 1 ? MF_CHECKED : 0),
      kAlwaysOnTopCommand, fw::LoadResString(IDS_ALWAYS_ON_TOP, fw::ModuleInstance()).c_str());
  // The number of boxes, one of three, below it.
  InsertMenuA(menu, 5, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  for (int n = 1; n <= kMaxBoxes; ++n)
    InsertMenuA(menu, 5 + n, MF_BYPOSITION | MF_STRING, ID_BOXES_FIRST + n - 1,
                fw::LoadResString(IDS_MENU_BOXES_FIRST + n - 1, fw::ModuleInstance()).c_str());
  // The boxes themselves come at the first showing.
  CheckBoxCountItem(m_settings.boxCount);
}

void CFixWriteWnd::CheckBoxCountItem(int n) {
  if (HMENU menu = GetSystemMenu(m_hWnd, FALSE))
    CheckMenuRadioItem(menu, ID_BOXES_FIRST, ID_BOXES_FIRST + kMaxBoxes - 1, ID_BOXES_FIRST + n - 1,
                       MF_BYCOMMAND);
}

void CFixWriteWnd::ToggleAlwaysOnTop() {
  HMENU menu = GetSystemMenu(m_hWnd, FALSE);
  // The check mark in the menu decides the present state; the setting and the window's place in
  // the order are then brought in line with it.
  const bool checked = (GetMenuState(menu, kAlwaysOnTopCommand, MF_BYCOMMAND) & MF_CHECKED) != 0;
  m_settings.fixWindowState = checked ? 0 : 1;
  SetWindowPos(m_hWnd, checked ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CheckMenuItem(menu, kAlwaysOnTopCommand, MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
}

void CFixWriteWnd::SetBoxCount(int n) {
  m_settings.boxCount = n;
  Relayout();  // the boxes go and come back, n of them
}

void CFixWriteWnd::Relayout() {
  for (int i = 0; i < m_boxCount; ++i) {
    m_boxes[i]->Abandon();
    m_boxes[i]->DestroyWindow();
  }
  // The settings keep the count within 1..3; guard against anything else all the same.
  int n = m_settings.boxCount;
  if (n < 1) n = 1;
  if (n > kMaxBoxes) n = kMaxBoxes;
  RECT client;
  GetClientRect(m_hWnd, &client);
  const std::vector<scv::Rect> boxes = LayoutWritingBoxes(client.right, client.bottom, m_gap, n);
  m_boxCount = 0;
  for (int i = 0; i < n; ++i) {
    m_boxRects[i] = {boxes[i].left, boxes[i].top, boxes[i].right, boxes[i].bottom};
    if (m_boxes[i]->Create(m_hWnd, m_boxRects[i], kFirstBoxId + i, m_mainWindow)) ++m_boxCount;
  }
  m_boxWidth = n ? boxes[0].right - boxes[0].left : 0;
  m_boxHeight = client.bottom;
  CheckBoxCountItem(n);
}

LRESULT CFixWriteWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SYSCOMMAND:
      if (wParam == kAlwaysOnTopCommand) ToggleAlwaysOnTop();
      if (wParam >= ID_BOXES_FIRST && wParam < ID_BOXES_FIRST + kMaxBoxes) {
        SetBoxCount(static_cast<int>(wParam - ID_BOXES_FIRST) + 1);
        // The user's choice is kept at once: it is the count every later opening shows.
        m_settings.Save();
      }
      break;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) Relayout();
      break;
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
      // Moving or sizing the window leaves the keyboard focus with the target application.
      HandBackForeground();
      break;
    case WM_DESTROY: {
      RECT r;
      GetWindowRect(m_hWnd, &r);
      m_settings.fixWindow = fw::FromRECT(r);
      const LRESULT result = CPopupWnd::WindowProc(msg, wParam, lParam);
      if (m_mainWindow) SendMessageA(m_mainWindow, UM_NOTIFY, UMN_WRITE_WINDOW_CLOSED, 0);
      return result;
    }
  }
  return CPopupWnd::WindowProc(msg, wParam, lParam);
}

}  // namespace scv
