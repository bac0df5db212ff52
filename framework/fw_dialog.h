// Modal dialogs and property sheets from dialog templates in the resources. Each dialog or page
// object receives its messages in one virtual DialogProc; returning FALSE gives default handling.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace fw {

template <class Owner, class FromInit>
INT_PTR Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, FromInit fromInit);

class CDialog {
 public:
  explicit CDialog(UINT templateId) : m_templateId(templateId) {}
  virtual ~CDialog() = default;
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Runs the dialog modally; returns the EndDialog code, or -1 when it could not be created.
  INT_PTR DoModal(HWND parent);
  void EndDialog(INT_PTR result);
  HWND GetSafeHwnd() const { return m_hWnd; }

 protected:
  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  virtual INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  UINT m_templateId;

 private:
  template <class Owner, class FromInit>
  friend INT_PTR Dispatch(HWND, UINT, WPARAM, LPARAM, FromInit);
  static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

class CPropertyPage {
 public:
  explicit CPropertyPage(UINT templateId) : m_templateId(templateId) {}
  virtual ~CPropertyPage() = default;
  CPropertyPage(const CPropertyPage&) = delete;
  CPropertyPage& operator=(const CPropertyPage&) = delete;
  HWND GetSafeHwnd() const { return m_hWnd; }
  UINT TemplateId() const { return m_templateId; }
  // Marks the page changed (enabling the sheet's apply button) or unchanged.
  void SetModified(bool changed = true);

 protected:
  friend class CPropertySheet;
  virtual BOOL OnInitDialog() { return TRUE; }
  // OK or Apply: the page takes its values; false keeps the sheet open.
  virtual bool OnApply() { return true; }
  virtual void OnCancel() {}
  virtual INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  UINT m_templateId;

 private:
  template <class Owner, class FromInit>
  friend INT_PTR Dispatch(HWND, UINT, WPARAM, LPARAM, FromInit);
  static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

class CPropertySheet {
 public:
  explicit CPropertySheet(std::string caption) : m_caption(std::move(caption)) {}
  void AddPage(CPropertyPage* page) { m_pages.push_back(page); }
  // With an apply button (enabled while a page is marked modified); without one by default.
  void ShowApplyButton(bool show) { m_applyButton = show; }
  // Runs the sheet modally; returns IDOK when it was closed with OK, IDCANCEL otherwise.
  INT_PTR DoModal(HWND parent);
  HWND GetSafeHwnd() const { return m_hWnd; }

 private:
  static int CALLBACK SheetCallback(HWND hwnd, UINT msg, LPARAM lParam);
  std::string m_caption;
  std::vector<CPropertyPage*> m_pages;
  bool m_applyButton = false;
  HWND m_hWnd = nullptr;
};

}  // namespace fw
