/*
 * Connects dialog templates to C++ objects, so that each dialog or page gets its messages in a
 * virtual DialogProc. DoModal passes the object's address through the creation parameter; the
 * static procedure hands it to Dispatch, which stores it as a window property at WM_INITDIALOG and
 * looks it up for later messages. The base DialogProc versions turn these into OnInitDialog, OnOK,
 * OnApply and OnCancel calls. Objects must outlive their windows, because only raw pointers are
 * kept.
 */
#include "fw_dialog.h"

#include "fw_wnd.h"

namespace fw {

namespace {
const char kDialogProp[] = "ScvFrameworkDialog";
// The sheet now being run on this thread; SheetCallback gets no object pointer, so it finds its
// sheet here.
thread_local CPropertySheet* t_sheet = nullptr;
}  // namespace

// The one dialog thunk: WM_INITDIALOG names the object (`fromInit` reads it from lParam), which is
// then kept as a window property until WM_NCDESTROY.
template <class Owner, class FromInit>
INT_PTR Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, FromInit fromInit) {
  Owner* self = static_cast<Owner*>(GetPropA(hwnd, kDialogProp));
  if (msg == WM_INITDIALOG) {
    self = fromInit();
    self->m_hWnd = hwnd;
    SetPropA(hwnd, kDialogProp, self);
  }
  // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no object yet and get default
  // handling.
  if (!self) return FALSE;
  INT_PTR result = self->DialogProc(msg, wParam, lParam);
  // The object is detached only after DialogProc has seen this last message, so m_hWnd is still
  // set there.
  if (msg == WM_NCDESTROY) {
    RemovePropA(hwnd, kDialogProp);
    self->m_hWnd = nullptr;
  }
  return result;
}

INT_PTR CDialog::DoModal(HWND parent) {
  return DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(m_templateId), parent, StaticDialogProc,
                         reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(INT_PTR result) {
  if (m_hWnd) ::EndDialog(m_hWnd, result);
}

INT_PTR CDialog::DialogProc(UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        OnOK();
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        return TRUE;
      }
      break;
  }
  return FALSE;
}

INT_PTR CALLBACK CDialog::StaticDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Dispatch<CDialog>(hwnd, msg, wParam, lParam,
                           [lParam] { return reinterpret_cast<CDialog*>(lParam); });
}

INT_PTR CPropertyPage::DialogProc(UINT msg, WPARAM, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_NOTIFY: {
      const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->code == static_cast<UINT>(PSN_APPLY)) {
        // A dialog procedure answers a notification through DWLP_MSGRESULT; the TRUE returned
        // below only says that an answer was stored.
        SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT,
                          OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
        return TRUE;
      }
      if (hdr->code == static_cast<UINT>(PSN_RESET)) {
        OnCancel();
        return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

void CPropertyPage::SetModified(bool changed) {
  if (!m_hWnd) return;
  HWND sheet = GetParent(m_hWnd);
  SendMessageA(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

INT_PTR CALLBACK CPropertyPage::StaticDialogProc(HWND hwnd, UINT msg, WPARAM wParam,
                                                 LPARAM lParam) {
  return Dispatch<CPropertyPage>(hwnd, msg, wParam, lParam, [lParam] {
    // For a page, the lParam of WM_INITDIALOG points to a PROPSHEETPAGEA, whose own lParam holds
    // the object set in DoModal.
    return reinterpret_cast<CPropertyPage*>(reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
  });
}

int CALLBACK CPropertySheet::SheetCallback(HWND hwnd, UINT msg, LPARAM) {
  if (msg == PSCB_INITIALIZED && t_sheet) t_sheet->m_hWnd = hwnd;
  return 0;
}

INT_PTR CPropertySheet::DoModal(HWND parent) {
  static bool commonControls = [] {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)commonControls;
  std::vector<PROPSHEETPAGEA> pages(m_pages.size());
  for (size_t i = 0; i < m_pages.size(); ++i) {
    PROPSHEETPAGEA& p = pages[i];
    p = PROPSHEETPAGEA();
    p.dwSize = sizeof p;
    p.hInstance = GetModuleHandleA(nullptr);
    p.pszTemplate = MAKEINTRESOURCEA(m_pages[i]->TemplateId());
    p.pfnDlgProc = CPropertyPage::StaticDialogProc;
    p.lParam = reinterpret_cast<LPARAM>(m_pages[i]);
  }
  PROPSHEETHEADERA header = {};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | (m_applyButton ? 0 : PSH_NOAPPLYNOW);
  header.hwndParent = parent;
  header.hInstance = GetModuleHandleA(nullptr);
  header.pszCaption = m_caption.c_str();
  header.nPages = static_cast<UINT>(pages.size());
  header.ppsp = pages.data();
  header.pfnCallback = SheetCallback;
  // Keeping the previous value lets a sheet opened from within another one put it back on return.
  CPropertySheet* outer = t_sheet;
  t_sheet = this;
  INT_PTR result = PropertySheetA(&header);
  t_sheet = outer;
  m_hWnd = nullptr;
  // Both 0 (cancelled) and -1 (failed) become IDCANCEL.
  return result > 0 ? IDOK : IDCANCEL;
}

}  // namespace fw
