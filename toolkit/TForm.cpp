#include "TForm.h"

#include "TFormProperties.h"
#include "TMouseRouter.h"
#include "TPresenter.h"
#include "TWindowSurface.h"

#include <TXEvents.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPaintEvent>
#include <algorithm>

TForm::TForm(TForm* owner)
    : FOwner(owner)
    , FRouter(std::make_unique<TMouseRouter>(this))
    , FSurface(std::make_unique<TWindowSurface>(
          *this, [this](const QRegion& region) { Flush(this, region); }))
    , FPresenter(std::make_unique<TPresenter>(*this, FSurface->Image()))
    , FProperties(new TFormProperties(*this))
{
    if (FOwner)
        FOwner->FOwned.push_back(this);
    // The paint event copies every pixel it is asked for from the backing image,
    // so Qt need not fill them with the window colour first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TForm::~TForm() = default;

void TForm::Free()
{
    Fire(OnDestroy, this);
    while (!FOwned.empty()) {
        TForm* owned = FOwned.back();
        FOwned.pop_back();
        owned->FOwner = nullptr;
        owned->Free();
    }
    if (FOwner)
        std::erase(FOwner->FOwned, this);
    delete this;
}

// A window that is made by showing it is already in front: raising it too
// would cost a round trip to the server for nothing.
void TForm::Show()
{
    const bool made = testAttribute(Qt::WA_WState_Created);
    show();
    if (made)
        raise();
}

void TForm::BringToFront()
{
    raise();
    // An open modal window stays in front: behind this one it would take every
    // click unseen, and the program would look hung.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this)
        modal->raise();
    emit broughtToFront();
}

void TForm::Loaded()
{
    FProperties->Apply();
    FRouter->Add(this, this);
    for (QWidget* child : findChildren<QWidget*>()) {
        if (auto* events = dynamic_cast<TMouseEvents*>(child))
            FRouter->Add(child, events);
    }
}

void TForm::SetColor(TColor colour)
{
    TFormProperties::SetWindowColor(*this, colour);
}

TCanvas& TForm::Canvas()
{
    return FSurface->Canvas();
}

const QImage& TForm::SurfaceImage() const
{
    return FSurface->Image();
}

void TForm::Flush(QWidget* control, const QRegion& region)
{
    if (auto* form = qobject_cast<TForm*>(control->window()))
        form->FPresenter->Changed(control, region);
    else
        control->update(region);
}

const char* TForm::PresentationPath() const
{
    return FPresenter->Path();
}

void TForm::paintEvent(QPaintEvent* event)
{
    const QRegion& region = event->region();
    if (const QRegion system = FPresenter->SystemPart(region); !system.isEmpty()) {
        FSurface->Erase(system);
        Fire(OnPaint, this);
    }
    FSurface->Paint(region);
}

void TForm::resizeEvent(QResizeEvent* event)
{
    FSurface->Resize();
    QWidget::resizeEvent(event);
}

void TForm::showEvent(QShowEvent* event)
{
    FSurface->WatchExposes();
    QWidget::showEvent(event);
}

void TForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}

// Qt's xcb platform passes the DestroyNotify of a window another client
// destroyed on and acts on it nowhere: the form would stay shown on a window
// that is gone. So it closes, as if from the window manager, once Qt is done
// with the event: the main form ends the program, a tool window is hidden.
// Qt drops a closed form's native window, so a later Show makes a new one.
bool TForm::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    if (TXEvents::IsDestroyOf(eventType, message, internalWinId()))
        QMetaObject::invokeMethod(this, &TForm::Close, Qt::QueuedConnection);
    return QWidget::nativeEvent(eventType, message, result);
}
