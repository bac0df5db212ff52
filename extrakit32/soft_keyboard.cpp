#include "soft_keyboard.h"

#include <algorithm>

#include "fw_gdi.h"
#include "scrivlet_shared.h"

namespace scv::extrakit {

namespace {

const int kTypeMenuIds[kTypeCount] = {
    IDM_TYPE_PC_KEYS,  IDM_TYPE_MATHS,    IDM_TYPE_PINYIN,  IDM_TYPE_DIGITS,      IDM_TYPE_GREEK,
    IDM_TYPE_HIRAGANA, IDM_TYPE_KATAKANA, IDM_TYPE_RUSSIAN, IDM_TYPE_BOX_DRAWING, IDM_TYPE_OTHER};
const char kKeyboardClass[] = "ScvSoftKeyboard";
const COLORREF kFace = 0xC0C0C0;
const COLORREF kFunctionText = 0xFFFFFF;
const COLORREF kLatchedText = 0xFF0000;  // blue
const DWORD kKeyStyle = WS_CHILD | WS_VISIBLE | 5;
// The move handle: a 16 x 16 white disc with a black four-way cross.
const int kHandleX = 326, kHandleY = 81;

RECT KeyRect(const KeySpec& k) {
  return RECT{k.left, RowTop(k.row), k.right, RowTop(k.row) + kKeyHeight};
}

void DrawMoveHandle(HDC dc) {
  fw::Brush white(CreateSolidBrush(0xFFFFFF));
  fw::Pen black(CreatePen(PS_SOLID, 1, 0));
  fw::SelectGuard keepBrush(dc, white);
  fw::SelectGuard keepPen(dc, black);
  const int x = kHandleX, y = kHandleY;
  Ellipse(dc, x, y, x + 16, y + 16);
  MoveToEx(dc, x + 3, y + 8, nullptr);
  LineTo(dc, x + 14, y + 8);
  MoveToEx(dc, x + 8, y + 3, nullptr);
  LineTo(dc, x + 8, y + 14);
  // Arrow heads at the four ends.
  const POINT heads[4][3] = {{{x + 3, y + 8}, {x + 5, y + 6}, {x + 5, y + 10}},
                             {{x + 13, y + 8}, {x + 11, y + 6}, {x + 11, y + 10}},
                             {{x + 8, y + 3}, {x + 6, y + 5}, {x + 10, y + 5}},
                             {{x + 8, y + 13}, {x + 6, y + 11}, {x + 10, y + 11}}};
  fw::Brush fill(CreateSolidBrush(0));
  fw::SelectGuard keepFill(dc, fill);
  for (const auto& h : heads) Polygon(dc, h, 3);
}

// Latching a modifier saves its byte of the thread's key state and sets the `down` bits;
// releasing it puts the saved byte back.
void LatchKeyState(int vk, bool on, BYTE& saved, BYTE down) {
  BYTE state[256];
  if (!GetKeyboardState(state)) return;
  if (on) {
    // The byte is saved before the bits go in, so a second latch without a release would save the
    // latched value; SetShift and SetCtrl return early on an unchanged state to prevent that.
    saved = state[vk];
    state[vk] |= down;
  } else {
    state[vk] = saved;
  }
  SetKeyboardState(state);
}

// The key combination goes to the application in front (the keyboard never takes the focus).
void PressCombination(const std::vector<KeyEvent>& events) {
  for (const KeyEvent& e : events)
    keybd_event(e.virtualKey, static_cast<BYTE>(MapVirtualKeyA(e.virtualKey, MAPVK_VK_TO_VSC)),
                e.up ? KEYEVENTF_KEYUP : 0, 0);
}

}  // namespace

int TypeMenuId(int type) {
  return type >= 0 && type < kTypeCount ? kTypeMenuIds[type] : 0;
}

int TypeOfMenuId(int id) {
  for (int t = 0; t < kTypeCount; ++t)
    if (kTypeMenuIds[t] == id) return t;
  // -1 lets WM_COMMAND tell the type items from the other commands.
  return -1;
}

CSoftKeyboard::CSoftKeyboard() {
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  m_screenWidth = desktop.right - desktop.left;
  m_screenHeight = desktop.bottom - desktop.top;
}

CSoftKeyboard::~CSoftKeyboard() {
  DestroyWindow();
}

bool CSoftKeyboard::Create(HWND owner) {
  fw::CWnd::RegisterClass(kKeyboardClass, 0, LoadCursor(nullptr, IDC_SIZEALL),
                          static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)), nullptr);
  const Point at = InitialPosition(m_screenWidth, m_screenHeight);
  m_x = at.x;
  m_y = at.y;
  return CreateEx(WS_EX_TOPMOST | WS_EX_WINDOWEDGE, kKeyboardClass, "", WS_POPUP | WS_BORDER, m_x,
                  m_y, kKeyboardWidth, kKeyboardHeight, owner, nullptr);
}

void CSoftKeyboard::PostNcDestroy() {
  // Destroyed with its owner: the object stays, and the next call builds a new window.
  m_drag.Cancel();
}

void CSoftKeyboard::Use(HWND target, UINT message, bool show, int type) {
  m_target = target;
  m_message = message;
  SelectType(type);
  if (show)
    SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  else
    ShowWindow(m_hWnd, SW_HIDE);
}

std::string CSoftKeyboard::KeyText(int key) const {
  char text[16] = "";
  if (key >= 0 && key <= kKeyCount) GetWindowTextA(m_keys[key], text, sizeof text);
  return text;
}

void CSoftKeyboard::CreateKeys() {
  for (int k = 0; k <= kKeyCount; ++k) {
    const KeySpec spec = CharacterKey(k);
    // The space bar takes the last index and a fixed label, so Label is asked only about the
    // character keys. Shift is passed as false because WM_CREATE has just cleared it.
    const char* label = k == kKeyCount ? "  " : Label(m_type, k, ShowsShifted(k, m_caps, false));
    m_keys[k].Create(label, kKeyStyle, KeyRect(spec), m_hWnd, static_cast<UINT>(spec.id));
  }
  auto hinted = [this](toolwin::CHintButton& b, const KeySpec& spec, const char* label) {
    b.Create(label, kKeyStyle, KeyRect(spec), m_hWnd, static_cast<UINT>(spec.id));
    b.EnableHints(1);
    b.SetHint(0, static_cast<UINT>(spec.hintId));
    b.SetColors(kFunctionText, kFace);
  };
  for (int f = 0; f < kFunctionKeyCount; ++f) {
    const KeySpec& spec = FunctionKeySpec(static_cast<FunctionKey>(f));
    hinted(m_functions[f], spec, spec.label);
  }
  hinted(m_typeButton, TypeButton(), TypeName(m_type));
  SetLatchColour(FunctionKey::kCaps, m_caps);
}

void CSoftKeyboard::Relabel(int firstKey) {
  for (int k = firstKey; k < kKeyCount; ++k)
    SetWindowTextA(m_keys[k], Label(m_type, k, ShowsShifted(k, m_caps, m_shift)));
}

void CSoftKeyboard::SetLatchColour(FunctionKey key, bool latched) {
  m_functions[static_cast<int>(key)].SetColors(latched ? kLatchedText : kFunctionText, kFace);
}

void CSoftKeyboard::Notify(const std::string& text) {
  if (text.empty() || !m_target) return;
  char buffer[3] = {text[0], text.size() > 1 ? text[1] : ' ', '\0'};
  SendMessageA(m_target, m_message, UMN_LIBRARY_CHAR, LibraryCharParam(buffer));
}

void CSoftKeyboard::OnCharacterKey(int key) {
  char label[10] = "";
  GetWindowTextA(m_keys[key], label, sizeof label);
  if (m_ctrl || m_alt) {
    // Only type 0 latches them: its labels are one ASCII byte, the space bar two blanks. Like
    // Ctrl, Alt then holds for this one key.
    PressCombination(CombinationEvents(VkKeyScanA(label[0]), m_ctrl, m_alt));
    SetAlt(false);
  } else {
    Notify(NotificationText(label));
  }
  SetCtrl(false);
  if (m_shift) SetShift(false, true);
}

void CSoftKeyboard::OnFunctionKey(FunctionKey key) {
  switch (key) {
    case FunctionKey::kCaps:
      ToggleCaps();
      break;
    case FunctionKey::kShift:
      SetShift(!m_shift, true);
      break;
    case FunctionKey::kCtrl:
      SetCtrl(m_type == 0 && !m_ctrl);
      break;
    case FunctionKey::kAlt:
      SetAlt(m_type == 0 && !m_alt);
      break;
    case FunctionKey::kClose:
      ShowWindow(m_hWnd, SW_HIDE);
      break;
    default:
      Notify(KeyUnitText(key));
      break;
  }
}

void CSoftKeyboard::ToggleCaps() {
  m_caps = !m_caps;
  BYTE state[256];
  if (GetKeyboardState(state)) {
    // Only the low four bits change, the same ones WM_CREATE tests, so a rebuilt window picks the
    // state up again: 0x80 becomes 0x8F and then 0x80.
    if (m_caps)
      state[VK_CAPITAL] |= 0x0F;
    else
      state[VK_CAPITAL] &= 0xF0;
    SetKeyboardState(state);
  }
  SetLatchColour(FunctionKey::kCaps, m_caps);
  Relabel(kFirstCapsKey);
}

void CSoftKeyboard::SetShift(bool on, bool relabel) {
  if (on == m_shift) return;
  m_shift = on;
  LatchKeyState(VK_SHIFT, on, m_savedShift, 0xFF);
  SetLatchColour(FunctionKey::kShift, m_shift);
  if (relabel) Relabel(0);
}

void CSoftKeyboard::SetCtrl(bool on) {
  if (on == m_ctrl) return;
  m_ctrl = on;
  // 0x80 is the key-down bit: a saved 0x01 reads 0x81 while latched and 0x01 after release, so the
  // toggle bit survives.
  LatchKeyState(VK_CONTROL, on, m_savedCtrl, 0x80);
  SetLatchColour(FunctionKey::kCtrl, m_ctrl);
}

void CSoftKeyboard::SetAlt(bool on) {
  if (on == m_alt) return;
  m_alt = on;
  SetLatchColour(FunctionKey::kAlt, m_alt);
}

void CSoftKeyboard::SelectType(int type) {
  if (type < 0 || type >= kTypeCount) return;
  m_type = type;
  SetWindowTextA(m_typeButton, TypeName(type));
  Relabel(0);
  // Ctrl and Alt latch only in type 0, so leaving it releases them. Shift stays as it is, and the
  // labels above were chosen with it.
  if (type != 0) {
    SetCtrl(false);
    SetAlt(false);
  }
}

void CSoftKeyboard::OnTypeButton() {
  m_type = NextType(m_type);
  SetWindowTextA(m_typeButton, TypeName(m_type));
  // Unlike SelectType, this also releases Shift, and it must happen before Relabel(0) so that the
  // new labels are chosen without it.
  SetShift(false, false);
  Relabel(0);
  SetCtrl(false);
  SetAlt(false);
}

HMENU CSoftKeyboard::LoadTypeMenu() const {
  HMENU menu = LoadMenuA(fw::ModuleInstance(), MAKEINTRESOURCEA(IDM_KEYBOARD));
  if (!menu) return nullptr;
  // Checks by position, so the submenu must begin with the types in type order.
  if (HMENU sub = GetSubMenu(menu, 0))
    CheckMenuItem(sub, static_cast<UINT>(m_type), MF_BYPOSITION | MF_CHECKED);
  return menu;
}

void CSoftKeyboard::OpenMenu() {
  HMENU menu = LoadTypeMenu();
  if (!menu) {
    MessageBoxA(m_hWnd, "cannot load popup menu", nullptr, MB_OK);
    return;
  }
  POINT p;
  GetCursorPos(&p);
  // Without TPM_RETURNCMD the choice comes back as a WM_COMMAND to this window, so the menu can be
  // destroyed as soon as this call returns.
  TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, m_hWnd,
                 nullptr);
  DestroyMenu(menu);
}

void CSoftKeyboard::OpenProperties() {
  CKeyboardPropertiesDlg dlg(m_follow);
  if (dlg.DoModal(m_hWnd) == IDOK) m_follow = dlg.Follow();
}

// ---- dragging ----------------------------------------------------------------------------------

void CSoftKeyboard::DrawDragFrame() const {
  HDC screen = GetDC(nullptr);
  RECT r = {m_x, m_y, m_x + kKeyboardWidth, m_y + kKeyboardHeight};
  // DrawFocusRect inverts pixels, so a second call with the same rectangle removes the first. m_x
  // and m_y must not change between the two calls.
  DrawFocusRect(screen, &r);
  ReleaseDC(nullptr, screen);
}

void CSoftKeyboard::MoveTo(int x, int y) {
  SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void CSoftKeyboard::DragStart(POINT screen) {
  RECT r;
  GetWindowRect(m_hWnd, &r);
  m_x = r.left;
  m_y = r.top;
  m_drag.KeepWithin({0, 0, std::max(0, m_screenWidth - kKeyboardWidth),
                     std::max(0, m_screenHeight - kKeyboardHeight)});
  m_drag.Begin(m_hWnd, m_hWnd, screen);
  if (!m_follow) DrawDragFrame();
}

void CSoftKeyboard::DragMove(POINT screen) {
  if (!m_follow) DrawDragFrame();
  const POINT to = m_drag.Follow(screen);
  m_x = to.x;
  m_y = to.y;
  if (m_follow)
    MoveTo(m_x, m_y);
  else
    DrawDragFrame();
}

void CSoftKeyboard::DragEnd(POINT screen) {
  if (!m_follow) DrawDragFrame();
  const POINT to = m_drag.Follow(screen);  // the release too stays on the screen
  m_x = to.x;
  m_y = to.y;
  MoveTo(m_x, m_y);
  m_drag.End();
}

LRESULT CSoftKeyboard::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, static_cast<LONG_PTR>(OWN_WINDOW_MARKER));
      m_shift = m_ctrl = m_alt = false;
      BYTE state[256];
      m_caps = GetKeyboardState(state) && (state[VK_CAPITAL] & 0x0F) != 0;
      CreateKeys();
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_PAINT: {
      fw::PaintDC dc(m_hWnd);
      DrawMoveHandle(dc);
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id >= kCharacterKeyId && id <= kSpaceBarId) {
        OnCharacterKey(id - kCharacterKeyId);
      } else if (id >= 192 && id < 192 + kFunctionKeyCount) {
        OnFunctionKey(FunctionKeyOfId(id));
      } else if (id == kTypeButtonId) {
        OnTypeButton();
      } else if (TypeOfMenuId(id) >= 0) {
        SelectType(TypeOfMenuId(id));
      } else if (id == IDM_PROPERTIES) {
        OpenProperties();
      } else if (id == IDM_HIDE_KEYBOARD) {
        ShowWindow(m_hWnd, SW_HIDE);
      }
      return 0;
    }
    case WM_RBUTTONUP:
      if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != MK_LBUTTON) OpenMenu();
      return 0;
    case WM_LBUTTONDOWN: {
      POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(m_hWnd, &p);
      DragStart(p);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_drag.Active() && (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == MK_LBUTTON) {
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(m_hWnd, &p);
        DragMove(p);
      }
      return 0;
    case WM_LBUTTONUP:
      if (m_drag.Active()) {
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(m_hWnd, &p);
        DragEnd(p);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (m_drag.Active() && reinterpret_cast<HWND>(lParam) != m_hWnd) {
        if (!m_follow) DrawDragFrame();
        m_drag.Cancel();
      }
      break;
  }
  return Default(msg, wParam, lParam);
}

// ---- properties --------------------------------------------------------------------------------

BOOL CKeyboardPropertiesDlg::OnInitDialog() {
  CheckDlgButton(m_hWnd, IDC_WINDOW_FOLLOW, m_follow ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CKeyboardPropertiesDlg::OnOK() {
  // Read while the dialog's controls still exist; OpenProperties takes the value only after IDOK,
  // so cancelling changes nothing.
  m_follow = IsDlgButtonChecked(m_hWnd, IDC_WINDOW_FOLLOW) == BST_CHECKED;
  EndDialog(IDOK);
}

}  // namespace scv::extrakit
