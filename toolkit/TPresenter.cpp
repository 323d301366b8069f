#include "TPresenter.h"

#include "TQtPresenter.h"
#include "TXcbPresenter.h"

#include <algorithm>

TPresenter::TBatch::~TBatch()
{
    --FDepth;
    // Showing adds no changes, so the list stays as it is until cleared.
    for (TPresenter* presenter : FWaiting)
        presenter->ShowPending();
    FWaiting.clear();
}

std::unique_ptr<TPresenter> TPresenter::Make(QWidget& form, const QImage& surface)
{
    if (TXcbPresenter::Transport() != TXcbPresenter::TTransport::None)
        return std::make_unique<TXcbPresenter>(form, surface);
    return std::make_unique<TQtPresenter>(form);
}

TPresenter::~TPresenter()
{
    std::erase(TBatch::FWaiting, this);
}

void TPresenter::Changed(QWidget* control, const QRegion& region)
{
    if (FPending.empty() && TBatch::FDepth > 0)
        TBatch::FWaiting.push_back(this);
    FPending.push_back({control, region});
    if (TBatch::FDepth == 0)
        ShowPending();
}

void TPresenter::ShowPending()
{
    // One region per control: the strips that two operations share are shown once.
    while (!FPending.empty()) {
        QWidget* control = FPending.front().Control;
        QRegion region;
        const auto sameControl = [control](const TChange& change) {
            return change.Control == control;
        };
        for (const TChange& change : FPending) {
            if (sameControl(change))
                region += change.Region;
        }
        std::erase_if(FPending, sameControl);
        if (control)
            Show(control, region);
    }
    Sent();
}
