#include "TPresenter.h"

#include "TLayer.h"

#include <TXTransport.h>

#include <QThread>
#include <QTransform>
#include <QWindow>
#include <algorithm>

namespace {

int LoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// The window's device pixel ratio when the transport can scale to it; else 0.
int DirectScale(const QWindow& window)
{
    const qreal ratio = window.devicePixelRatio();
    const int scale = int(ratio);
    return scale == ratio && scale <= TXTransport::MaxScale ? scale : 0;
}

} // namespace

TPresenter::TBatch::TBatch()
    : FEnclosing(*FOpen)
{
    const int loop = LoopLevel();
    FOpen.Set({loop, FOpen->Loop == loop ? FOpen->Depth + 1 : 1});
}

TPresenter::TBatch::~TBatch()
{
    const bool outermost = FOpen->Depth == 1;
    FOpen.Set(FEnclosing);
    if (outermost)
        ShowWaiting();
}

bool TPresenter::TBatch::Open()
{
    return FOpen->Depth > 0 && FOpen->Loop == LoopLevel();
}

void TPresenter::TBatch::ShowWaiting()
{
    // Showing adds no changes, so the list stays as it is until cleared.
    for (TPresenter* presenter : *FWaiting)
        presenter->ShowPending();
    // The forms share the connection: the first flush sends them all.
    for (TPresenter* presenter : *FWaiting) {
        if (presenter->FTransport)
            presenter->FTransport->Flush();
    }
    FWaiting.Change().clear();
}

TPresenter::TPresenter(QWidget& form, const QImage& surface)
    : FForm(form)
    , FSurface(surface)
    , FQt(form)
    , FTransport(TXTransport::OfQt())
{
}

TPresenter::~TPresenter()
{
    std::erase(TBatch::FWaiting.Change(), this);
}

void TPresenter::Changed(QWidget* control, const QRegion& region)
{
    if (FPending.empty())
        TBatch::FWaiting.Change().push_back(this);
    FPending.push_back({control, region});
    if (!TBatch::Open())
        TBatch::ShowWaiting();
}

const char* TPresenter::Path() const
{
    const QWindow* window = FForm.windowHandle();
    if (FTransport && window && DirectScale(*window)) {
        if (const char* path = FTransport->Path(window->winId()))
            return path;
    }
    return TQtPresenter::PathName;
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
}

void TPresenter::Show(QWidget* control, const QRegion& region)
{
    if (!FTransport) {
        FQt.Show(control, region);
        return;
    }
    QWindow* window = FForm.windowHandle();
    // An unexposed window shows nothing; exposing it repaints.
    if (!window || !window->isExposed())
        return;
    if (!PutDirectly(*window, control, region))
        FQt.Show(control, region);
}

bool TPresenter::PutDirectly(QWindow& window, QWidget* control, const QRegion& region)
{
    const int scale = DirectScale(window);
    const std::optional<TLayer> layer = LayerOf(FForm, FSurface, *control);
    if (!scale || !layer || scale % layer->Ratio != 0)
        return false;
    const QRegion changed = region.translated(layer->Origin) & layer->Shown;
    const QRegion uncovered = (changed - layer->Covered).translated(-layer->Origin);
    // Pixels drawn at the device pixel ratio go as they are, a surface's as blocks.
    const int ratio = layer->Ratio;
    if (!FTransport->Put(window.winId(), *layer->Pixels,
                         QTransform::fromScale(ratio, ratio).map(uncovered), layer->Origin * ratio,
                         scale / ratio))
        return false;
    if (const QRegion underOthers = changed & layer->Covered; !underOthers.isEmpty())
        FQt.Show(control, underOthers.translated(-layer->Origin));
    return true;
}
