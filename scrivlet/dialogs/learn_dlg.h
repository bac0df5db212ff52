// CLearnDlg, "单字学习": the user types a character, writes it in his own hand in the writing
// area, and "开始学习" keeps the strokes as a personal sample of that character for the
// recognition kernel.
#pragma once
#include <windows.h>

#include <functional>

#include "dialog_rules.h"
#include "fw_dialog.h"

namespace scv {

class CAppSettings;

class CLearnDlg : public fw::CDialog {
 public:
  // Keeps a written character as a personal sample: the kernel's point buffer and the GBK
  // character; 1 when it was kept.
  using Learner = std::function<int(const short* points, const char* character)>;
  // Without a learner the recognition kernel learns.
  explicit CLearnDlg(const CAppSettings& settings, Learner learner = nullptr);

  const LearnStrokes& Strokes() const { return m_strokes; }
  // Shared by every learning dialog: the user chose to learn the character once more.
  static bool LearnAgainPending() { return s_learnAgain; }

 protected:
  BOOL OnInitDialog() override;
  // Button 2, "开始学习", which the Escape key reaches too.
  void OnCancel() override;
  INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Prompt(UINT id);
  void EraseWritingArea();
  void OnCharacterEdited();
  void CancelCharacter();
  void WaitForCharacter();
  void KeepSample(const char* character);
  void OnLeftDown(POINT p);
  void OnMouseMove(WPARAM keys, POINT p);
  void OnLeftUp();
  void Paint(HDC dc);
  RECT ItemRect(int control) const;

  const CAppSettings& m_settings;
  Learner m_learner;
  RECT m_area = {}, m_prompt = {};
  int m_entered = 0;
  bool m_drawing = false;
  POINT m_last = {0, 0};
  LearnStrokes m_strokes;
  static bool s_learnAgain;
};

}  // namespace scv
