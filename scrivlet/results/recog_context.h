// What the recognition kernel is told of the text around the next character: the character the
// result line sent last, the window it went to, and whether "利用联想调整结果状态" lets the
// results follow what was written before.
#pragma once
#include <windows.h>

#include <string>

namespace scv {

// After a unit went out to `target`: a GBK character is what the next one follows; a key
// (Backspace, Enter) or a single-byte character leaves nothing to follow.
void PassRecognitionContext(const std::string& unit, HWND target, int adjustByAssoc);
// The setting changed (or is read at start): it applies from the next character on, with the
// character before it kept.
void PassRecognitionSetting(int adjustByAssoc);

}  // namespace scv
