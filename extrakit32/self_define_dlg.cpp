#include "self_define_dlg.h"

#include <algorithm>
#include <cstdio>

#include "data_file.h"
#include "fw_gdi.h"
#include "fw_res.h"
#include "scrivlet_shared.h"
#include "user_data_folder.h"
#include "user_word_file.h"
#include "wordchain32.h"

namespace scv::extrakit {

namespace {

// The user word file, in the user's data folder.
std::string WordFile() {
  return userdata::UserDataPath(userword::kFileName);
}

struct ButtonHint {
  int id;
  UINT hint;
};
// The position here is also the index into m_buttons, so both must have the same length.
const ButtonHint kButtons[5] = {
    {IDC_ADD, 1}, {IDC_REMOVE, 2}, {IDC_MODIFY, 3}, {IDC_SEND, 4}, {IDOK, 5}};
const COLORREF kNavy = RGB(0, 0, 128);

// Shown after the dialog has appeared.
const UINT kTellLater = WM_APP + 20;
bool s_told[3] = {false, false, false};
// The list as the user left it while the file could not be read, for the next save that can.
std::vector<std::string> s_unsaved;
bool s_hasUnsaved = false;

// Adds to `words` those of `others` it does not hold yet (each as often as `others` has it more).
void JoinWords(std::vector<std::string>& words, const std::vector<std::string>& others) {
  std::vector<std::string> left = words;
  for (const std::string& w : others) {
    auto same = std::find(left.begin(), left.end(), w);
    if (same != left.end())
      left.erase(same);
    else
      words.push_back(w);
  }
}

void Message(HWND owner, const char* text) {
  MessageBoxA(owner, text, nullptr, MB_OK);
}

std::string ListText(HWND list, int index) {
  // The length leaves out the closing zero that LB_GETTEXT writes, hence the extra byte, cut off
  // again at the end. A bad index gives an empty text.
  const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n == LB_ERR) return std::string();
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(n));
  return text;
}

std::string WindowText(HWND hwnd) {
  const int n = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  // The length asked for beforehand may be larger than the real one, so the text is cut to what
  // was actually copied.
  const int got = GetWindowTextA(hwnd, &text[0], n + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

}  // namespace

// ---- the popup for long items ------------------------------------------------------------------

bool CExtendHint::Create() {
  fw::CWnd::RegisterClass("ScvExtendHint", CS_SAVEBITS, nullptr, nullptr, nullptr);
  // Created hidden and without size; Show gives it both place and size for each text.
  return CreateEx(WS_EX_TOPMOST, "ScvExtendHint", "ExtendHint", WS_POPUP, 0, 0, 0, 0, nullptr,
                  nullptr);
}

// Places the popup so that its text starts exactly at `at` in screen coordinates, with a one-pixel
// border around it. A 200 x 12 text at (50, 80) gets a 202 x 14 window at (49, 79), and Draw
// writes at (1, 1) inside it. Only the font handle is kept, so the font must live as long as the
// popup may repaint.
void CExtendHint::Show(const std::string& text, POINT at, HFONT font) {
  m_text = text;
  m_font = font;
  SIZE size = {0, 0};
  {
    fw::ClientDC dc(m_hWnd);
    fw::SelectGuard keep(dc, font);
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  }
  SetWindowPos(m_hWnd, HWND_TOP, at.x - 1, at.y - 1, size.cx + 2, size.cy + 2,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(m_hWnd, nullptr, FALSE);
  // Paints now instead of waiting for the message queue to run empty.
  UpdateWindow(m_hWnd);
}

void CExtendHint::Hide() {
  if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
}

void CExtendHint::Draw(HDC dc) const {
  RECT r;
  GetClientRect(m_hWnd, &r);
  fw::Pen black(CreatePen(PS_SOLID, 1, 0));
  fw::Brush navy(CreateSolidBrush(kNavy));
  // The guards are declared after the pen and brush, so they are destroyed before them; a GDI
  // object must not be deleted while it is selected into a device context.
  fw::SelectGuard keepPen(dc, black);
  fw::SelectGuard keepBrush(dc, navy);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  fw::SelectGuard keepFont(dc, m_font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, 0xFFFFFF);
  TextOutA(dc, 1, 1, m_text.data(), static_cast<int>(m_text.size()));
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

LRESULT CExtendHint::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      // A click on the popup must not take the activation away from the dialog.
      return MA_NOACTIVATE;
    case WM_PAINT: {
      fw::PaintDC dc(m_hWnd);
      Draw(dc);
      return 0;
    }
  }
  return Default(msg, wParam, lParam);
}

// ---- the word library --------------------------------------------------------------------------

CSelfDefineDlg::CSelfDefineDlg(HWND target, UINT message)
    : fw::CDialog(IDD_SELF_DEFINE), m_target(target), m_message(message) {}

std::vector<std::string> CSelfDefineDlg::Words() const {
  std::vector<std::string> words;
  HWND list = List();
  const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  // If the list box is missing, the count is no more than 0 and the result is empty.
  for (int i = 0; i < n; ++i) words.push_back(ListText(list, i));
  return words;
}

void CSelfDefineDlg::ReplaceButtons() {
  // The dialog's buttons become our own hinted buttons at the same places.
  for (int i = 0; i < 5; ++i) {
    HWND old = GetDlgItem(m_hWnd, kButtons[i].id);
    if (!old) continue;
    RECT r;
    GetWindowRect(old, &r);
    // The rectangle is passed as two points, turned from screen into dialog coordinates.
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    const std::string text = WindowText(old);
    const DWORD style = (GetWindowLongA(old, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED | WS_TABSTOP));
    // The previous sibling is looked up before the old button goes: putting the new one behind it
    // keeps the z-order, which is also the Tab order. With no previous sibling the button goes on
    // top.
    HWND after = GetWindow(old, GW_HWNDPREV);
    DestroyWindow(old);
    m_buttons[i].Create(text.c_str(), style, r, m_hWnd, static_cast<UINT>(kButtons[i].id));
    SetWindowPos(m_buttons[i], after ? after : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A newly created child does not take over the dialog's font by itself.
    SendMessageA(m_buttons[i], WM_SETFONT, SendMessageA(m_hWnd, WM_GETFONT, 0, 0), FALSE);
    m_buttons[i].SetHint(0, kButtons[i].hint);
  }
}

// Switches the buttons that need a selected word; Add and OK stay usable with an empty list. The
// replaced buttons are found because they kept the old control ids.
void CSelfDefineDlg::EnableEditing(bool on) {
  for (int id : {IDC_REMOVE, IDC_SEND, IDC_MODIFY})
    if (HWND b = GetDlgItem(m_hWnd, id)) EnableWindow(b, on);
}

BOOL CSelfDefineDlg::OnInitDialog() {
  // The application the user writes into is still in front: a click on our buttons gives it the
  // foreground back, so a word sent from here reaches it. Marked as ours, the dialog itself never
  // becomes that target.
  HWND front = GetForegroundWindow();
  if (front && !toolwin::IsOwnWindow(front)) toolwin::CPopupWnd::Family().targetWindow = front;
  SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, static_cast<LONG_PTR>(OWN_WINDOW_MARKER));
  SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE);
  ReplaceButtons();
  m_extendHint.Create();
  EnableEditing(false);
  HWND list = List();
  if (!list) {
    Message(m_hWnd, "cannot get List box");
    return TRUE;
  }
  std::vector<std::string> words;
  const bool wrote = TakeFile(words);
  for (const std::string& w : words)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
  if (!words.empty()) {
    EnableEditing(true);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
  }
  // What could be trusted of a damaged file, or the words kept from while it could not be read,
  // are written at once.
  if (wrote) Save();
  SetFocus(GetDlgItem(m_hWnd, IDC_ADD));
  return FALSE;
}

bool CSelfDefineDlg::TakeFile(std::vector<std::string>& words) {
  std::vector<std::string> read;
  bool damaged = false;
  std::vector<uint8_t> bytes;
  const userword::FileResult result = userword::ReadWords(WordFile(), read, &damaged, &bytes);
  // A file that exists but cannot be read is never replaced by what this run shows.
  if (result == userword::FileResult::kFailed) {
    m_keepFile = true;
    if (s_hasUnsaved) words = s_unsaved;
    Tell(IDS_WORDS_UNREADABLE, 0);
    return false;
  }
  // A damaged one is kept beside the new one before anything is written over it.
  if (damaged && !scv::KeepDamagedCopy(WordFile(), bytes)) {
    m_keepFile = true;
    words = read;
    Tell(IDS_WORDS_UNTOUCHED, 0);
    return false;
  }
  m_keepFile = false;
  words = read;
  if (damaged) Tell(IDS_WORDS_DAMAGED, read.size());
  const bool joined = s_hasUnsaved;
  if (s_hasUnsaved) JoinWords(words, s_unsaved);
  s_unsaved.clear();
  s_hasUnsaved = false;
  return damaged || joined;
}

void CSelfDefineDlg::Tell(UINT text, size_t kept) {
  bool& told = s_told[text - IDS_WORDS_DAMAGED];
  if (told) return;
  told = true;
  PostMessageA(m_hWnd, kTellLater, text, static_cast<LPARAM>(kept));
}

void CSelfDefineDlg::ShowTold(UINT text, size_t kept) {
  // Over the dialog, not before it: a modal dialog shows once its queue is first empty.
  if (!IsWindowVisible(m_hWnd)) ShowWindow(m_hWnd, SW_SHOW);
  const std::string format = fw::LoadResString(text, fw::ModuleInstance());
  const std::string bad = scv::DamagedCopyPath(WordFile());
  std::vector<char> message(format.size() + 2 * bad.size() + 64);
  if (text == IDS_WORDS_DAMAGED)
    std::snprintf(message.data(), message.size(), format.c_str(), WordFile().c_str(),
                  static_cast<unsigned>(kept), bad.c_str());
  else
    std::snprintf(message.data(), message.size(), format.c_str(), WordFile().c_str());
  // The box is the foreground while it shows; afterwards the application the user writes into
  // is the target again and gets the foreground back.
  HWND& target = toolwin::CPopupWnd::Family().targetWindow;
  const HWND before = target;
  MessageBoxA(m_hWnd, message.data(),
              fw::LoadResString(IDS_WORDS_CAPTION, fw::ModuleInstance()).c_str(),
              MB_OK | (text == IDS_WORDS_DAMAGED ? MB_ICONINFORMATION : MB_ICONWARNING));
  if (before && IsWindow(before)) {
    target = before;
    SetForegroundWindow(before);
  }
}

void CSelfDefineDlg::Save() {
  if (m_keepFile) {
    // Only once the file can be read again does what the user did here join what it holds.
    std::vector<std::string> onDisk;
    const std::vector<std::string> shown = Words();
    s_unsaved = shown;
    s_hasUnsaved = true;
    if (!TakeFile(onDisk) && m_keepFile) return;
    // The list becomes the file's words joined with these, the selected word still selected.
    std::string selected;
    const bool hadSelection = SelectedText(selected);
    HWND list = List();
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& w : onDisk)
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
    if (hadSelection) {
      const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(selected.c_str()));
      if (at != LB_ERR) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    EnableEditing(!onDisk.empty());
  }
  // Written whole through a temporary file: a failed save leaves the last good file in place.
  if (userword::SaveWords(WordFile(), Words())) ReReadSelfDef();
}

bool CSelfDefineDlg::SelectedText(std::string& text) const {
  HWND list = List();
  const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  // Without a selection, `text` is left as it was.
  if (sel == LB_ERR) return false;
  text = ListText(list, static_cast<int>(sel));
  return true;
}

void CSelfDefineDlg::OnAdd() {
  CWordEditDlg add(IDD_ADD_WORD, std::string());
  if (add.DoModal(m_hWnd) != IDOK) return;
  HWND list = List();
  const LRESULT at =
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(add.Text().c_str()));
  if (at == LB_ERR || at == LB_ERRSPACE) return;
  // The list box reports where it put the word, which in a sorted list need not be the end.
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  EnableEditing(true);
  Save();
}

void CSelfDefineDlg::OnModify() {
  HWND list = List();
  const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) return;
  CWordEditDlg modify(IDD_MODIFY_WORD, ListText(list, static_cast<int>(sel)));
  // Cancelling or emptying the text leaves the old word in place.
  if (modify.DoModal(m_hWnd) != IDOK || modify.Text().empty()) return;
  // A list box cannot change an item's text, so the word is deleted and added again; its index may
  // differ afterwards.
  SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  const LRESULT at =
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(modify.Text().c_str()));
  if (at >= 0) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  Save();
}

void CSelfDefineDlg::OnRemove() {
  HWND list = List();
  const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) return;
  SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  m_extendHint.Hide();
  const LRESULT left = SendMessageA(list, LB_GETCOUNT, 0, 0);
  if (left <= 0)
    EnableEditing(false);
  else
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(sel < left ? sel : left - 1), 0);
  Save();
}

void CSelfDefineDlg::OnSend() {
  std::string word;
  if (!SelectedText(word)) return;
  // Replaces whatever an earlier send still had waiting.
  m_pending = std::string(userword::ClipWord(word));
  // Started before the first delivery, so that a one-character word can stop the timer right away.
  SetTimer(m_hWnd, kSendTimer, 1, nullptr);
  DeliverNext();
  ShowCursor(TRUE);
}

void CSelfDefineDlg::DeliverNext() {
  if (m_pending.empty()) {
    KillTimer(m_hWnd, kSendTimer);
    return;
  }
  const bool wide = static_cast<unsigned char>(m_pending[0]) >= 0x80;
  if (wide && m_pending.size() < 2) {
    m_pending.clear();  // half a character is never sent
    return;
  }
  char text[3] = {m_pending[0], wide ? m_pending[1] : ' ', '\0'};
  m_pending.erase(0, wide ? 2 : 1);
  SendMessageA(m_target, m_message, UMN_LIBRARY_CHAR, LibraryCharParam(text));
  if (m_pending.empty()) KillTimer(m_hWnd, kSendTimer);
}

void CSelfDefineDlg::ShowFullItem() {
  m_extendHint.Hide();
  HWND list = List();
  const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (sel == LB_ERR) return;
  const std::string text = ListText(list, static_cast<int>(sel));
  RECT item;
  if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(sel),
                   reinterpret_cast<LPARAM>(&item)) == LB_ERR)
    return;
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
  SIZE size = {0, 0};
  {
    fw::ClientDC dc(m_hWnd);
    fw::SelectGuard keep(dc, font);
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  }
  // A word that fits needs no popup: at an item width of 120, a text 150 wide gets one and a text
  // 100 wide does not.
  if (item.right - item.left >= size.cx) return;
  // Over the item itself, the text where the list draws it.
  POINT at = {item.left + 1, item.top};
  ClientToScreen(list, &at);
  // Remembered before the popup is shown, since DialogProc compares it with the list's scroll
  // position at each repaint.
  m_hintTop = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  m_extendHint.Show(text, at, font);
}

void CSelfDefineDlg::OnOK() {
  // Add, modify and remove have already saved, so leaving the dialog another way does not undo
  // them.
  Save();
  EndDialog(IDOK);
}

INT_PTR CSelfDefineDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_ADD:
          OnAdd();
          return TRUE;
        case IDC_REMOVE:
          OnRemove();
          return TRUE;
        case IDC_MODIFY:
          OnModify();
          return TRUE;
        case IDC_SEND:
          OnSend();
          return TRUE;
        case IDC_WORD_LIST:
          if (HIWORD(wParam) == LBN_SELCHANGE) ShowFullItem();
          return TRUE;
      }
      break;
    case kTellLater:
      ShowTold(static_cast<UINT>(wParam), static_cast<size_t>(lParam));
      return TRUE;
    case WM_TIMER:
      if (wParam == kSendTimer) {
        DeliverNext();
        return TRUE;
      }
      break;
    case WM_MOVE:
    case WM_SIZE:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      m_extendHint.Hide();
      break;
    case WM_CTLCOLORLISTBOX:
      // The list repaints its selection right after the popup appears: only a scrolled list
      // makes the popup stale.
      if (SendMessageA(List(), LB_GETTOPINDEX, 0, 0) != m_hintTop) m_extendHint.Hide();
      break;
    case WM_DESTROY:
      KillTimer(m_hWnd, kSendTimer);
      m_extendHint.DestroyWindow();
      break;
  }
  return fw::CDialog::DialogProc(msg, wParam, lParam);
}

// ---- the word edit dialogs ---------------------------------------------------------------------

BOOL CWordEditDlg::OnInitDialog() {
  HWND edit = GetDlgItem(m_hWnd, IDC_WORD_EDIT);
  if (!edit) {
    Message(m_hWnd, "cannot get Edit box");
    return TRUE;
  }
  // This limits typing but not text set by the program; OnOK clips the result in either case.
  SendMessageA(edit, EM_LIMITTEXT, userword::kMaxWordBytes, 0);
  SetWindowTextA(edit, m_text.c_str());
  SetFocus(edit);
  // Selects everything, so that typing replaces the old word.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  return FALSE;
}

// Text() gives the new word only after OK; until then m_text holds the one passed in.
void CWordEditDlg::OnOK() {
  // The file holds words of at most 255 bytes: a longer text keeps its first whole characters.
  m_text = std::string(userword::ClipWord(WindowText(GetDlgItem(m_hWnd, IDC_WORD_EDIT))));
  EndDialog(IDOK);
}

INT_PTR CWordEditDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // In the add dialog each repaint puts the focus back into the edit box; the message still goes
  // to the base class.
  if (msg == WM_PAINT && m_templateId == IDD_ADD_WORD) {
    if (HWND edit = GetDlgItem(m_hWnd, IDC_WORD_EDIT)) SetFocus(edit);
  }
  return fw::CDialog::DialogProc(msg, wParam, lParam);
}

}  // namespace scv::extrakit
