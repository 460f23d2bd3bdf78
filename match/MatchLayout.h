#pragma once
// Where the match interface sits on the 960 x 540 reference canvas.
//
// The fitted main view (CameraLayout) leaves the board 84.375 % of the
// reference width, flush right, and a band of 11 % of the reference height
// along the top; the mini view hangs in the top-right corner 34 units below
// the top edge. The interface fills exactly that room: the build and send
// panel takes the column left of the board, the information bar runs along
// the top above the mini view, and the names sit in the rest of the band.
// The canvas matches the screen width up to 16:9 and the height beyond it,
// so these figures hold in canvas units at every window shape.
#include "engine/math.h"

namespace td::layout {

// Column left of the board: 960 x (1 - 0.84375).
inline constexpr float kBoardLeft = 960.0f * (1.0f - 0.84375f);
// The board's right edge on a pillar-boxed screen (the canvas is wider).
inline constexpr float kBoardRight = 960.0f;
// Band above the board: 0.22 of the orthographic size, that is 11 % of 540.
inline constexpr float kTopBand = 540.0f * 0.11f;
// The information bar: above the mini view, which starts 34 units down.
inline constexpr float kInfoBarHeight = 34.0f;
// Size of the mini view: 27 % of a 960-unit canvas wide, 1.7 times as wide
// as high (also on wider screens, where both shrink with the canvas' scale).
inline constexpr float kMiniViewWidth = 960.0f * 0.27f;
inline constexpr float kMiniViewHeight = kMiniViewWidth / 1.7f;

// The build and send panel: the column left of the board, below the bar.
inline constexpr float kPanelMargin = 2.0f;
inline constexpr float kPanelWidth = kBoardLeft - 2 * kPanelMargin;
inline constexpr float kPanelTop = kInfoBarHeight + kPanelMargin;
// Inside the panel: the button row on top, the settings row at the bottom,
// the scroll area of slots between them.
inline constexpr float kPanelButtonsHeight = 46.0f;
inline constexpr float kPanelSettingsHeight = 48.0f;
inline constexpr float kScrollInset = 4.0f;
inline constexpr float kScrollWidth = kPanelWidth - 2 * kScrollInset;
// Slot grids: build slots one per row, send slots two per row.
inline constexpr float kSlotPadding = 4.0f;
inline constexpr float kSlotSpacing = 4.0f;
inline constexpr engine::Vector2 kTowerCell{kScrollWidth - 2 * kSlotPadding, 52.0f};
inline constexpr engine::Vector2 kCreepCell{(kScrollWidth - 2 * kSlotPadding - kSlotSpacing) / 2, 88.0f};

// The names' row: the rest of the band, between the panel column and the
// mini view.
inline constexpr float kNamesLeft = kBoardLeft + 6.0f;
inline constexpr float kNamesRight = 960.0f - kMiniViewWidth - 6.0f;

}  // namespace td::layout
