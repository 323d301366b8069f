#pragma once

// The pages of the appearance window's PageControl1 in layout order (the
// drawing window's are TfrmDraw::TPage).
enum TAppPage : int { PenPage, BrushPage, FontPage };
