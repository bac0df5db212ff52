// The association popup's rules: its place beside the owner at the screen edges, the row under a
// point, the scrolling limits and how a picked word becomes character notifications.
#include "popup_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scv::wordchain;
using scv::Rect;

const Rect kDesktop = {0, 0, 1024, 768};
const Rect kPopup = {0, 0, 90, 110};  // w = 91, h = 111 with the extra pixel

TEST(PopupPlace, BesideTheOwner) {
  const struct {
    Rect owner;
    Spot at;
  } cases[] = {
      // Room on the left: the popup ends where the owner begins, level with its top.
      {{400, 200, 605, 275}, {400 - 91 + 1, 200}},
      // Closer than w to the left edge: at the owner's right edge.
      {{90, 200, 295, 275}, {295, 200}},
      {{91, 200, 296, 275}, {1, 200}},
      // Near the bottom: aligned with the owner's bottom edge.
      {{400, 700, 605, 760}, {310, 760 - 111 + 1}},
      // Exactly h left below the owner's top is not enough.
      {{400, 768 - 111, 605, 768}, {310, 768 - 111 + 1}},
      {{400, 768 - 112, 605, 768}, {310, 768 - 112}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlaceBesideOwner(kPopup, c.owner, kDesktop), c.at)
        << c.owner.left << "," << c.owner.top;
}

TEST(PopupPlace, KeepsTheWritingBoxClear) {
  const Rect owner = {400, 200, 605, 275};
  const Spot beside = {310, 200};
  // A box elsewhere: the place beside the owner.
  EXPECT_EQ(PlaceClearOf(kPopup, owner, {600, 400, 800, 600}, kDesktop), beside);
  // A box where the popup would go: the owner's other side.
  EXPECT_EQ(PlaceClearOf(kPopup, owner, {250, 150, 399, 400}, kDesktop), (Spot{605, 200}));
  // Boxes on both sides of the owner: below the box on the left.
  EXPECT_EQ(PlaceClearOf(kPopup, owner, {200, 150, 800, 300}, kDesktop), (Spot{310, 300}));
  // Whatever the box, the popup never covers it while some place is free.
  for (int x = 0; x < 1024; x += 97)
    for (int y = 0; y < 768; y += 89) {
      const Rect box = {x, y, x + 200, y + 120};
      const Spot s = PlaceClearOf(kPopup, owner, box, kDesktop);
      const bool overlaps =
          s.x < box.right && box.left < s.x + 91 && s.y < box.bottom && box.top < s.y + 111;
      EXPECT_FALSE(overlaps) << x << "," << y;
    }
}

TEST(PopupList, RowUnderPoint) {
  EXPECT_EQ(RowUnderPoint(0, 0, 3), 0);
  EXPECT_EQ(RowUnderPoint(0, 17, 3), 0);
  EXPECT_EQ(RowUnderPoint(0, 18, 3), 1);
  EXPECT_EQ(RowUnderPoint(0, 54, 3), -1);  // below the last item
  EXPECT_EQ(RowUnderPoint(2, 18, 5), 3);   // scrolled
  EXPECT_EQ(RowUnderPoint(0, -1, 3), -1);  // above the list
  EXPECT_EQ(RowUnderPoint(0, 0, 0), -1);   // empty list
  EXPECT_EQ(RowsPerPage(108), 6);
  EXPECT_EQ(RowsPerPage(107), 5);
  EXPECT_TRUE(NeedsScrollBar(7, 108));
  EXPECT_FALSE(NeedsScrollBar(6, 108));
}

TEST(PopupList, ScrollingStaysWithinTheItems) {
  const struct {
    int top;
    Scroll request;
    int position, count, want;
  } cases[] = {
      {0, Scroll::kLineUp, 0, 10, 0},   {0, Scroll::kLineDown, 0, 10, 1},
      {9, Scroll::kLineDown, 0, 10, 9},  // the last item as top row, no further
      {3, Scroll::kPageUp, 0, 10, 0},   {3, Scroll::kPageDown, 0, 10, 9},
      {1, Scroll::kPageDown, 0, 10, 7}, {5, Scroll::kTop, 0, 10, 0},
      {0, Scroll::kBottom, 0, 10, 9},   {2, Scroll::kThumb, 4, 10, 4},
      {2, Scroll::kThumb, 40, 10, 9},   {2, Scroll::kEnd, 0, 10, 2},
      {0, Scroll::kLineDown, 0, 0, 0},  {0, Scroll::kBottom, 0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScrollTop(c.top, c.request, c.position, 6, c.count), c.want)
        << c.top << " " << static_cast<int>(c.request) << " " << c.count;
  // Dragging below the list: one row per move until the last item is the top row.
  int top = 0;
  for (int move = 0; move < 20; ++move) top = ScrollTop(top, Scroll::kLineDown, 0, 6, 8);
  EXPECT_EQ(top, 7);
}

// The notifications a word becomes, as the popup sends them.
std::vector<std::string> Notifications(const std::string& word) {
  std::vector<std::string> out;
  for (size_t at = 0; size_t n = CharacterBytes(word, at); at += n) {
    char text[3];
    NotificationText(word.data() + at, n, text);
    out.push_back(std::string(text, 3));
  }
  return out;
}

TEST(PopupDelivery, OneNotificationPerCharacter) {
  using V = std::vector<std::string>;
  const std::string z("\0", 1);
  EXPECT_EQ(Notifications("中国"), (V{"中" + z, "国" + z}));
  EXPECT_EQ(Notifications("a中"), (V{"a " + z, "中" + z}));
  EXPECT_EQ(Notifications(""), V{});
  // A lead byte without its trail byte is never sent.
  EXPECT_EQ(Notifications(std::string("中\xD6", 3)), V{"中" + z});
}

}  // namespace
