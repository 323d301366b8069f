#pragma once

#include "TEvents.h"

#include <TCanvas.h>

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

class TMouseRouter;
class TPresenter;

// The form base. A form is a top-level window whose layout comes from a Qt
// Designer form (set up by the derived constructor), whose handlers are bound in
// one table by the derived class, and whose client area is the window surface.
//
// Forms are made with Create (or TApplication::CreateForm) and ended with Free,
// never with new and delete: OnCreate runs once the layout is loaded, and
// OnDestroy runs before the forms it owns are freed.
//
// Window surface: a backing image of the client size that grows and shrinks
// with the window, new area in the window colour (Color),
// with one canvas drawing into it for the form's whole life. A drawing operation
// shows only the region it touched and never runs OnPaint: the form's presenter
// (TPresenter) takes it to the screen. A repaint the program did not ask for
// (expose, uncover, resize: Qt repaints a resized window as a whole on X11)
// clears that area to the window colour and then runs OnPaint.
//
// Settings a Designer form cannot express are dynamic properties, applied
// when the form is loaded:
//   position (QPoint, on the form)  screen position of the window
//   color (string, on the form)     the window colour by name: "clWhite",
//                                   "clBackground" (the default)
//   fontHeight (int)                the widget's font height in pixels
//   align ("bottom", on a control)  keeps the control's distance to the bottom
//                                   edge and the full width as the form resizes
//   scrollRange (QSize, on the form) the client size the layout needs: in a
//                                   smaller window the other controls scroll,
//                                   in the area above the bottom-aligned ones
//   activeControl (string)          name of the control that has the focus first
class TForm : public QWidget, public TMouseEvents
{
    Q_OBJECT

public:
    // What a form needs from its owner beyond the owner itself comes after it,
    // in the order of the form's constructor.
    template <class T, class... Args>
    static T* Create(TForm* owner, Args&&... args)
    {
        T* form = Construct<T>(owner, std::forward<Args>(args)...);
        RunOnCreate(*form);
        return form;
    }
    // Made and loaded, OnCreate not run yet.
    template <class T, class... Args>
    static T* Construct(TForm* owner, Args&&... args)
    {
        T* form = new T(owner, std::forward<Args>(args)...);
        form->Loaded();
        return form;
    }
    static void RunOnCreate(TForm& form) { Fire(form.OnCreate, &form); }
    // Runs OnDestroy, frees the forms this one owns, last created first, and
    // then the form itself.
    void Free();

    TForm* Owner() const { return FOwner; }

    // Shows the window and brings it to the front.
    void Show();
    // Hides the window (and raises closed()).
    void Close() { close(); }
    // Raises the window in the stack; a hidden window stays hidden. An open
    // modal window is raised again above it.
    void BringToFront();
    // Sets the window colour; the widgets' Window role shows it too.
    void SetColor(TColor colour);
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    // The window surface, and the pixels it draws into.
    TCanvas& Canvas() { return FCanvas; }
    const QImage& SurfaceImage() const { return FBacking; }

    // Shows a region of one of this form's controls that the program changed,
    // through the form's presenter; its repaint is no system repaint of the form.
    static void Flush(QWidget* control, const QRegion& region);
    // How the form's surfaces reach the screen.
    const char* PresentationPath() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnPaint;

signals:
    void broughtToFront();
    // The window was closed, by Close(), from the window manager, or by another
    // client destroying it.
    void closed();

protected:
    explicit TForm(TForm* owner);
    ~TForm() override;

    // Binding table helpers for the derived form. Handler makes an event out of a
    // member function; Bind connects a Qt signal to one, the control as Sender and
    // the signal's arguments after it, run under the guard.
    template <class Form, class... Args>
    std::function<void(Args...)> Handler(void (Form::*handler)(Args...))
    {
        Form* self = static_cast<Form*>(this);
        return [self, handler](Args... args) { (self->*handler)(args...); };
    }
    template <class Form, class Sender, class Signal, class... Args>
    void Bind(Sender* sender, Signal signal, void (Form::*handler)(QObject*, Args...))
    {
        Form* self = static_cast<Form*>(this);
        connect(sender, signal, this, [self, sender, handler](Args... args) {
            RunGuarded([&] { (self->*handler)(sender, args...); });
        });
    }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct TBottomAligned
    {
        QWidget* Control;
        int Gap;
    };

    void Loaded();
    void ApplyFontHeights();
    void FitLabels();
    void ApplyAlignment();
    void ApplyScrollRange();
    void ArrangeAligned();
    void ResizeBacking();
    void Erase(const QRegion& region);

    TForm* FOwner;
    TColor FColor = clBackground;
    std::vector<TForm*> FOwned;
    std::unique_ptr<TMouseRouter> FRouter;
    QImage FBacking;
    TCanvas FCanvas;
    std::unique_ptr<TPresenter> FPresenter;
    std::vector<TBottomAligned> FBottomAligned;
    // The area the controls scroll in, when the form has a scroll range.
    QWidget* FScrolled = nullptr;
    bool FWatchingExposes = false;
};
