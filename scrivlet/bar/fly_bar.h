// CFlyBar: the floating command bar. A topmost tool window with a row of hinted bitmap buttons
// laid out from the ButtonIndex list, draggable by its own area, that saves its position when
// asked to close. What a button does is the derived window's business (OnBarButton).
#pragma once
#include <windows.h>

#include <memory>
#include <vector>

#include "bar_rules.h"
#include "buttons.h"
#include "popup_wnd.h"
#include "resource.h"
#include "window_drag.h"

namespace scv {

class CAppSettings;

class CFlyBar : public toolwin::CPopupWnd {
 public:
  enum {
    kFirstButtonId = IDC_BAR_FIRST_BUTTON,
    kCommandButtons = 8,
    kRerecogniseButtonId = IDC_BAR_RERECOGNISE
  };

  explicit CFlyBar(CAppSettings& settings);
  ~CFlyBar() override;

  int ItemCount() const { return static_cast<int>(m_items.size()); }
  int ItemType(int index) const { return m_items[index].type; }
  // The item's button, or null when its type has none or its window could not be made.
  toolwin::CHintBmpButton* Button(int index) const;
  // The hint and bitmap of one item from its type and the pen state now.
  void RefreshButton(int index);
  // The close request's saving: InitX, InitY and BarType.
  void SaveBarPosition();

 protected:
  // A click on the button of item `index` (0..7).
  virtual void OnBarButton(int index) { (void)index; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnCreated() override;
  CAppSettings& m_settings;

 private:
  // Places come from LayOutBar; an item keeps its type and its button.
  struct BarItem {
    int type = 0;
    std::unique_ptr<toolwin::CHintBmpButton> button;
  };
  void LayOut();
  // Puts the bar where the pointer has taken it since the press.
  void FollowDrag();
  std::vector<BarItem> m_items;
  std::vector<int> m_offered;  // ButtonIndexWhole, read but not otherwise used
  int m_layoutType = 0;
  toolwin::CWindowDrag m_drag;
};

}  // namespace scv
